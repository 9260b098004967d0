/*
 * Makes plain-text QLabels with a given theme font and colour, and caps a label's height to a
 * number of lines.
 */
#include "widgets/ViewLabels.h"

#include "helpers/PlainText.h"

namespace varno {

QLabel *viewLabel(QWidget *parent, const QString &text, const TextStyle &style, const QColor &color, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    // A wrapping label expands across its row, so it breaks at the width it is given.
    label->setSizePolicy(wrap ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setFont(style.font());
    QPalette palette = label->palette();
    // The colour is set in every palette group, so the label keeps it while the window is inactive
    // or the label is disabled.
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void limitLines(QLabel *label, int lines)
{
    const QFontMetrics metrics(label->font());
    // Example: 3 lines at 17 px line spacing give a 53 px cap.
    label->setMaximumHeight(metrics.lineSpacing() * lines + 2);
    setPlainToolTip(label, label->text());
}

} // namespace varno
