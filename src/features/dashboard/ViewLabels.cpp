/*
 * Builds the plain-text labels the views share, and caps a label's height to a number of lines
 * while keeping its full text in the tooltip.
 */
#include "features/dashboard/ViewLabels.h"

#include "widgets/ViewText.h"

namespace varno {

QLabel *viewLabel(QWidget *parent, const QString &text, const TextStyle &style, const QColor &color, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setSizePolicy(wrap ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    styleLabel(label, style, color);
    return label;
}

void limitLines(QLabel *label, int lines)
{
    const QFontMetrics metrics(label->font());
    // Two lines at a 16 px line spacing cap the label at 34 px. Text past the cap is cut off, so
    // the tooltip carries the whole of it.
    label->setMaximumHeight(metrics.lineSpacing() * lines + 2);
    label->setToolTip(label->text());
}

} // namespace varno
