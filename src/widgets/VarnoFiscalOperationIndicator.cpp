#include "widgets/VarnoFiscalOperationIndicator.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/PlainText.h"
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
int linesHeight(const QString &text, const QFont &font, int width)
{
    return int(std::ceil(elidedLines(text, font, width, 2).size() * QFontMetricsF(font).height()));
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
    if (phase == phase_ && confirmed == confirmed_ && detail == detail_)
        return;
    phase_ = phase;
    confirmed_ = confirmed;
    detail_ = detail;
    refreshTexts();
    updateGeometry();
    update();
}

QString VarnoFiscalOperationIndicator::phaseTitle() const
{
    return operationPhaseTitle(phase_);
}

QString VarnoFiscalOperationIndicator::secondLine() const
{
    return confirmed_ ? detail_ : QStringLiteral("Sem confirmação atual do Monitor. Último estado conhecido.");
}

void VarnoFiscalOperationIndicator::refreshTexts()
{
    setPlainToolTip(this,
        secondLine() + QLatin1Char('\n')
            + QStringLiteral("Envio: prepara e envia produtos. Retornos: consulta, recebe e processa itens. "
                             "Parado: nenhuma dessas rotinas ativa. Atividade desta instalação."));
    // One live region: the phase and whether it is confirmed, nothing else.
    setAccessibleName(phaseTitle() + QStringLiteral(". ")
        + (confirmed_ ? QStringLiteral("Estado confirmado.") : QStringLiteral("Sem confirmação atual do Monitor.")));
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QColor VarnoFiscalOperationIndicator::iconColor() const
{
    const AppOrvellaColors &colors = orvella(this);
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
    const int textWidth =
        std::min(width, indicatorMaxWidth) - 2 * indicatorHorizontalPadding - indicatorIconSize - iconGap;
    const int texts =
        linesHeight(phaseTitle(), titleFont(), textWidth) + lineGap + linesHeight(secondLine(), lineFont(), textWidth);
    return std::max(indicatorMinHeight, texts + 2 * indicatorVerticalPadding);
}

QSize VarnoFiscalOperationIndicator::sizeHint() const
{
    const int textWidth = std::max(QFontMetrics(titleFont()).horizontalAdvance(phaseTitle()),
        QFontMetrics(lineFont()).horizontalAdvance(secondLine()));
    const int width =
        std::min(indicatorMaxWidth, textWidth + 2 * indicatorHorizontalPadding + indicatorIconSize + iconGap + 1);
    return { width, heightForWidth(width) };
}

QSize VarnoFiscalOperationIndicator::minimumSizeHint() const
{
    const int width = 2 * indicatorHorizontalPadding + indicatorIconSize + iconGap + 80;
    return { width, heightForWidth(width) };
}

void VarnoFiscalOperationIndicator::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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
    const int textWidth = int(content.right() - textLeft);
    const QFont title = titleFont();
    const QFont line = lineFont();
    const int titleHeight = linesHeight(phaseTitle(), title, textWidth);
    const int blockHeight = titleHeight + lineGap + linesHeight(secondLine(), line, textWidth);
    const qreal top = content.top() + std::max<qreal>(0, (content.height() - blockHeight) / 2);
    paintLines(painter, elidedLines(phaseTitle(), title, textWidth, 2), title, colors.text, QPointF(textLeft, top));
    paintLines(painter, elidedLines(secondLine(), line, textWidth, 2), line, colors.textSoft,
        QPointF(textLeft, top + titleHeight + lineGap));
}

} // namespace varno
