/*
 * Shows which service routine runs, as a rounded box with a phase icon, a bold title and a second
 * line. Each text is cut to at most two lines. State arrives through setState, which refreshes the
 * tooltip and the accessible name and lays the widget out again only when its size would change.
 * linesFor breaks the texts into lines lazily and caches them by text width, so heightForWidth,
 * both size hints and paintEvent share one breaking. The cache is cleared whenever the state, the
 * theme or the font changes. An unconfirmed state turns the icon and the border to the warning
 * colour and replaces the second line with a fixed text.
 */
#include "widgets/VarnoFiscalOperationIndicator.h"

#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

constexpr int indicatorMaxWidth = 440;
constexpr int indicatorMinHeight = 48;
constexpr int indicatorHorizontalPadding = 12;
constexpr int indicatorVerticalPadding = 8;
constexpr int indicatorIconSize = 24;
constexpr int iconGap = 10;
constexpr int lineGap = 2;

// stopped, and any value outside the two named cases, falls through to the stop icon.
QString phaseIcon(VarnoFiscalOperationPhase phase)
{
    switch (phase) {
    case VarnoFiscalOperationPhase::sending:
        return QStringLiteral("upload");
    case VarnoFiscalOperationPhase::receiving:
        return QStringLiteral("download");
    case VarnoFiscalOperationPhase::stopped:
        break;
    }
    return QStringLiteral("outlined/stop_circle");
}

// Both texts take at most two lines.
int linesHeight(const QStringList &lines, const QFont &font)
{
    // Example: two lines of a font 15.6 px high give ceil(31.2) = 32.
    return int(std::ceil(lines.size() * QFontMetricsF(font).height()));
}

int textWidthFor(int width)
{
    // Example: a 300 px widget leaves 300 - 24 - 24 - 10 = 242 px for text. A widget wider than
    // 440 is treated as 440.
    return std::min(width, indicatorMaxWidth) - 2 * indicatorHorizontalPadding - indicatorIconSize - iconGap;
}

} // namespace

VarnoFiscalOperationIndicator::VarnoFiscalOperationIndicator(
    VarnoFiscalOperationPhase phase, bool confirmed, const QString &detail, QWidget *parent)
    : QWidget(parent)
    , phase_(phase)
    , confirmed_(confirmed)
    , detail_(detail)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMaximumWidth(indicatorMaxWidth);
    refreshTexts();
}

void VarnoFiscalOperationIndicator::setState(VarnoFiscalOperationPhase phase, bool confirmed, const QString &detail)
{
    // An identical state returns early, so there is no relayout, no repaint and no accessibility
    // event.
    if (phase == phase_ && confirmed == confirmed_ && detail == detail_)
        return;
    // The routine's texts change every second; the bar around the pill is
    // laid out again only when the pill's size would change with them.
    const QSize hint = sizeHint();
    // Both the size hint and the height are measured before the fields change, so they can be
    // compared with the new ones below.
    const int height = heightForWidth(width());
    phase_ = phase;
    confirmed_ = confirmed;
    detail_ = detail;
    // The cached lines belong to the old texts, and they must go before refreshTexts and the new
    // measurements.
    lines_.clear();
    refreshTexts();
    if (sizeHint() != hint || heightForWidth(width()) != height)
        updateGeometry();
    update();
}

bool VarnoFiscalOperationIndicator::event(QEvent *event)
{
    if (isThemeChange(event) || event->type() == QEvent::FontChange) {
        // Either change can alter the title and line fonts, so lines broken with the old fonts are
        // dropped and a new layout is requested.
        lines_.clear();
        updateGeometry();
    }
    return QWidget::event(event);
}

const VarnoFiscalOperationIndicator::Lines &VarnoFiscalOperationIndicator::linesFor(int textWidth) const
{
    // The layout asks at the hinted and the minimum width, the paint at the
    // real one: a few widths are kept, the oldest going first.
    for (const Lines &lines : lines_)
        if (lines.textWidth == textWidth)
            return lines;
    // At most three widths are kept. The oldest entry is erased before a fourth is added.
    if (lines_.size() >= 3)
        lines_.erase(lines_.begin());
    const QFont title = titleFont();
    const QFont line = lineFont();
    Lines lines;
    lines.textWidth = textWidth;
    // Each text is broken at this width into at most two lines.
    lines.title = elidedLines(phaseTitle(), title, textWidth, 2);
    lines.second = elidedLines(secondLine(), line, textWidth, 2);
    lines.titleHeight = linesHeight(lines.title, title);
    lines.blockHeight = lines.titleHeight + lineGap + linesHeight(lines.second, line);
    lines_.push_back(std::move(lines));
    // The returned reference points into lines_. It stays valid only until the next call that adds
    // a width or clears the cache.
    return lines_.back();
}

QString VarnoFiscalOperationIndicator::phaseTitle() const
{
    return operationPhaseTitle(phase_);
}

QString VarnoFiscalOperationIndicator::secondLine() const
{
    // Without confirmation, the detail is replaced by a fixed notice.
    return confirmed_ ? detail_ : QStringLiteral("Sem confirmação atual do Monitor. Último estado conhecido.");
}

void VarnoFiscalOperationIndicator::refreshTexts()
{
    // The tooltip is the current second line followed by a fixed explanation of the three phases.
    setPlainToolTip(this,
        secondLine() + QLatin1Char('\n')
            + QStringLiteral("Envio: prepara e envia produtos. Retornos: consulta, recebe e processa itens. "
                             "Parado: nenhuma dessas rotinas ativa. Atividade desta instalação."));
    // One live region: the phase and whether it is confirmed, nothing else,
    // announced when that changes and not at every new detail.
    const QString name = phaseTitle() + QStringLiteral(". ")
        + (confirmed_ ? QStringLiteral("Estado confirmado.") : QStringLiteral("Sem confirmação atual do Monitor."));
    // An equal name returns early, so no NameChanged event is sent.
    if (name == accessibleName())
        return;
    setAccessibleName(name);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QColor VarnoFiscalOperationIndicator::iconColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    // A lack of confirmation takes priority over the phase: every unconfirmed phase shows the
    // warning colour.
    if (!confirmed_)
        return colors.warning;
    switch (phase_) {
    case VarnoFiscalOperationPhase::sending:
        return colors.info;
    case VarnoFiscalOperationPhase::receiving:
        return colors.success;
    case VarnoFiscalOperationPhase::stopped:
        break;
    }
    return colors.textSoft;
}

QColor VarnoFiscalOperationIndicator::borderColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    return confirmed_ ? colors.border : colors.warning;
}

QFont VarnoFiscalOperationIndicator::titleFont() const
{
    return themeOf(this).text.labelLarge.withWeight(700).font();
}

QFont VarnoFiscalOperationIndicator::lineFont() const
{
    return themeOf(this).text.labelSmall.font();
}

int VarnoFiscalOperationIndicator::heightForWidth(int width) const
{
    // Example: a 40 px text block gives 40 + 16 = 56. A block of 32 px or less gives the 48 px
    // floor.
    return std::max(indicatorMinHeight, linesFor(textWidthFor(width)).blockHeight + 2 * indicatorVerticalPadding);
}

QSize VarnoFiscalOperationIndicator::sizeHint() const
{
    // The preferred width is the wider of the two texts on one unbroken line, plus padding, icon,
    // gap and one spare pixel, capped at 440.
    const int textWidth = std::max(QFontMetrics(titleFont()).horizontalAdvance(phaseTitle()),
        QFontMetrics(lineFont()).horizontalAdvance(secondLine()));
    const int width =
        std::min(indicatorMaxWidth, textWidth + 2 * indicatorHorizontalPadding + indicatorIconSize + iconGap + 1);
    return { width, heightForWidth(width) };
}

QSize VarnoFiscalOperationIndicator::minimumSizeHint() const
{
    // The minimum leaves 80 px for text: 24 + 24 + 10 + 80 = 138.
    const int width = 2 * indicatorHorizontalPadding + indicatorIconSize + iconGap + 80;
    return { width, heightForWidth(width) };
}

void VarnoFiscalOperationIndicator::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px antialiased outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, colors.surface);
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(shape);

    const QRectF content = QRectF(rect()).adjusted(
        indicatorHorizontalPadding, indicatorVerticalPadding, -indicatorHorizontalPadding, -indicatorVerticalPadding);
    paintMaterialIcon(painter,
        QRectF(content.left(), content.center().y() - indicatorIconSize / 2.0, indicatorIconSize, indicatorIconSize),
        phaseIcon(phase_), iconColor());

    const qreal textLeft = content.left() + indicatorIconSize + iconGap;
    // This is the real width, which may match none of the widths cached for the hints. In that
    // case it fills a new cache entry.
    const int textWidth = int(content.right() - textLeft);
    const Lines &lines = linesFor(textWidth);
    // The text block is centred vertically. It never rises above the top padding, even when it is
    // taller than the content area.
    const qreal top = content.top() + std::max<qreal>(0, (content.height() - lines.blockHeight) / 2);
    paintLines(painter, lines.title, titleFont(), colors.text, QPointF(textLeft, top));
    paintLines(
        painter, lines.second, lineFont(), colors.textSoft, QPointF(textLeft, top + lines.titleHeight + lineGap));
}

} // namespace varno
