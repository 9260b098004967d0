/*
 * Paints the side panel's buttons. NavButton is a checkable entry whose selection changes only
 * through setSelected; its icon and label boxes depend on the collapsed and dense flags, and its
 * tooltip is recomputed whenever the label may be cut, including on resize, show and theme change.
 * selectedNavIconColor picks the selected icon's colour against the same tinted ground that
 * paintEvent draws. The collapse and status buttons share paintSquareButton and keep tooltip and
 * accessible name equal.
 */
#include "layout/NavButton.h"

#include "layout/ShellValues.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace varno {

namespace {
// The side-panel picture under its veils behind the entries, at its lightest:
// the ground the selected entry's icon must stand out from.
const QColor navPanelGround = QColor::fromRgba(0xFF176A5B);
// Also the opacity of the selected icon box's brand tint in paintEvent, so the contrast check and
// the drawn box match.
constexpr double navIconTint = 0.18;

// A square of the side panel's small buttons, with a faint white fill.
void paintSquareButton(QAbstractButton *button, const QString &icon)
{
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres.
    const QRectF box = QRectF(button->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed wins over hover: 0.22 while down, 0.16 under the mouse, 0.10 otherwise.
    const qreal fill = button->isDown() ? 0.22 : button->underMouse() ? 0.16 : 0.10;
    painter.setPen(QPen(withOpacity(Qt::white, 0.18), 1));
    painter.setBrush(withOpacity(Qt::white, fill));
    painter.drawRoundedRect(box, 8, 8);
    const QRectF iconRect(box.center() - QPointF(10, 10), QSizeF(20, 20));
    paintMaterialIcon(painter, iconRect, QStringLiteral("outlined/") + icon, Qt::white);
}
} // namespace

QColor selectedNavIconColor(const Theme &theme, const AppOrvellaColors &colors)
{
    const QColor brand = brandColor();
    // The ground is layered as painted: the brand tint over the indicator over the panel's
    // lightest ground.
    const QColor ground = alphaBlend(withOpacity(brand, navIconTint), alphaBlend(colors.navIndicator, navPanelGround));
    // Candidates are tried in order and invalid ones skipped, so the first to reach 3:1 wins;
    // white is the last resort.
    for (const QColor &candidate : { brand, theme.scheme.primaryFixedDim, theme.scheme.primaryFixed })
        if (candidate.isValid() && contrastRatio(candidate, ground) >= 3.0)
            return candidate;
    return QColor(Qt::white);
}

NavButton::NavButton(QString icon, QString label, QWidget *parent)
    : QAbstractButton(parent)
    , icon_(std::move(icon))
    , label_(std::move(label))
{
    // Checkable so isChecked carries the selection, while the empty nextCheckState keeps a click
    // from toggling it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    setFocusPolicy(Qt::StrongFocus);
    // Hover events repaint the button on enter and leave, which the hover fill needs.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavButton::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    // The selected label is bolder, so it may be cut where it was not.
    updateToolTip();
}

void NavButton::setCollapsed(bool collapsed)
{
    if (collapsed == collapsed_)
        return;
    collapsed_ = collapsed;
    updateToolTip();
    update();
}

void NavButton::setDense(bool dense)
{
    if (dense == dense_)
        return;
    dense_ = dense;
    updateToolTip();
    // The height hint changes between 46 and 40, so the layout must ask again.
    updateGeometry();
    update();
}

QFont NavButton::labelFont() const
{
    return themeOf(this).text.labelLarge.withWeight(isChecked() ? 800 : 600).font();
}

QRectF NavButton::labelRect() const
{
    const qreal left = iconRect().right() + 10;
    // Starts 10 px right of the icon box and keeps 8 px at the right: expanded and not dense, the
    // box spans 8 to 40, so a 200-wide button gives the label 50 to 192, 142 wide.
    return { left, 0, width() - left - 8, qreal(height()) };
}

bool NavButton::isLabelCut() const
{
    return !collapsed_ && elideLine(label_, labelFont(), labelRect().width()).cut;
}

void NavButton::updateToolTip()
{
    if (collapsed_)
        setToolTip(label_);
    // A hidden button has no width of its own yet (the panel is being
    // built): it is measured when it is shown, at the width it has then.
    else if (isVisible())
        setToolTipOfCut(this, isLabelCut() ? QStringList { label_ } : QStringList {});
}

QSize NavButton::sizeHint() const
{
    return { collapsed_ ? 48 : 200, dense_ ? 40 : 46 };
}

bool NavButton::event(QEvent *event)
{
    // The base handles the event first, so the visibility read in updateToolTip is already current
    // on Show.
    const bool result = QAbstractButton::event(event);
    // A theme change can change the label font, so the cut, size hint and painting are all redone.
    if (isThemeChange(event)) {
        updateToolTip();
        updateGeometry();
        update();
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        updateToolTip();
    }
    return result;
}

QRectF NavButton::iconRect() const
{
    const qreal iconBox = dense_ ? 28 : 32;
    // Collapsed, the box is centred: a 48-wide button puts a 32 box at 8 and a 28 box at 10;
    // vertically, 46 high with 32 gives 7.
    const qreal left = collapsed_ ? (width() - iconBox) / 2 : 8;
    return { left, (height() - iconBox) / 2, iconBox, iconBox };
}

void NavButton::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    const Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (selected) {
        // A slight elevation under the indicator.
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::black, 0.16));
        painter.drawRoundedRect(box.translated(0, 1.5), 10, 10);
        painter.setBrush(colors.navIndicator);
        painter.drawRoundedRect(box, 10, 10);
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, 0.06));
        painter.drawRoundedRect(box, 10, 10);
    }
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(Qt::white, 0.5), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10, 10);
    }

    const QRectF iconRect = this->iconRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? withOpacity(brandColor(), navIconTint) : withOpacity(colors.surface, 0.08));
    painter.drawRoundedRect(iconRect, 8, 8);
    const qreal glyph = dense_ ? 18 : 20;
    paintMaterialIcon(painter, QRectF(iconRect.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
        QStringLiteral("outlined/") + icon_, selected ? selectedNavIconColor(theme, colors) : colors.sidebarText);

    if (collapsed_)
        return;
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(selected ? QColor(Qt::white) : colors.sidebarText);
    const QRectF textRect = labelRect();
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, elideLine(label_, font, textRect.width()).shown);
}

SidebarCollapseButton::SidebarCollapseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sidebarCollapseButton"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    collapsed_ = true; // so that the first call below sets the texts
    setCollapsed(false);
}

void SidebarCollapseButton::setCollapsed(bool collapsed)
{
    if (collapsed == collapsed_)
        return;
    collapsed_ = collapsed;
    // The text names what a click does: expand while collapsed, collapse while expanded.
    const QString text = collapsed ? QStringLiteral("Expandir menu") : QStringLiteral("Recolher menu");
    setToolTip(text);
    setAccessibleName(text);
    update();
}

void SidebarCollapseButton::paintEvent(QPaintEvent *)
{
    paintSquareButton(this, collapsed_ ? QStringLiteral("menu") : QStringLiteral("menu_open"));
}

SidebarStatusButton::SidebarStatusButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sidebarStatusButton"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    // A count of zero at once gives the button a tooltip and accessible name before the first real
    // count.
    setBranchCount(0);
}

void SidebarStatusButton::setBranchCount(qsizetype count)
{
    const QString text =
        QString::number(count) + QStringLiteral(" filiais cadastradas. Versão ") + applicationVersionText();
    setToolTip(text);
    setAccessibleName(text);
}

void SidebarStatusButton::paintEvent(QPaintEvent *)
{
    paintSquareButton(this, QStringLiteral("monitor_heart"));
}

} // namespace varno
