/*
 * Measures one line of text against a width and cuts it with a trailing ellipsis when it does not
 * fit, then builds tooltips from what was cut. elideLine is the single measure; setToolTipOfCut
 * and showCutCellToolTip decide tooltips from its cut flag. ElidedLabel paints with elideLine and
 * rebuilds its tooltip whenever its text, font or width changes.
 */
#include "widgets/ElidedLabel.h"

#include "helpers/PlainText.h"
#include "theme/AppOrvellaTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace varno {

ElidedLine elideLine(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // A text exactly as wide as the width counts as fitting and stays whole.
    if (metrics.horizontalAdvance(text) <= width)
        return { text, false };
    // A negative width is clamped to 0 before eliding, and the result is still flagged as cut.
    return { metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(width, 0)), true };
}

void setToolTipOfCut(QWidget *widget, const QStringList &cutTexts, const QString &ownToolTip)
{
    QStringList lines = cutTexts;
    if (!lines.isEmpty() && !ownToolTip.isEmpty())
        lines.append(ownToolTip);
    const QString tip = plainToolTip(lines.isEmpty() ? ownToolTip : lines.join(QLatin1Char('\n')));
    // Only a changed tip is set, so repeated calls with the same result do nothing.
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

bool showCutCellToolTip(QHelpEvent *event, QAbstractItemView *view, const QString &text, const QFont &font, qreal width)
{
    // Hiding here also closes a tooltip still showing from another cell.
    if (!elideLine(text, font, width).cut) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), plainToolTip(text), view);
    return true;
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    // Ignored horizontally lets layouts squeeze the label below its text width, which is what
    // makes eliding happen; the height stays fixed.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateToolTip();
    updateGeometry();
    update();
}

void ElidedLabel::setTextFont(const QFont &font)
{
    setFont(font);
    updateToolTip();
    updateGeometry();
    update();
}

bool ElidedLabel::isElided() const
{
    // Recomputed from the current width on each call.
    return elideLine(text_, font(), width()).cut;
}

void ElidedLabel::updateToolTip()
{
    setToolTipOfCut(this, isElided() ? QStringList { text_ } : QStringList {});
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can cut or uncut the text, so the tooltip is rebuilt after every resize.
    updateToolTip();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text_), metrics.height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { 0, QFontMetrics(font()).height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    // A colour callback set through setColorRole takes precedence over the theme's text colour.
    painter.setPen(color_ ? color_(this) : orvella(this).text);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, elideLine(text_, font(), width()).shown);
}

} // namespace varno
