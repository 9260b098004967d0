/*
 * Shows the current theme mode as an icon and a label inside a rounded box. A click opens a popup
 * menu of the three modes, built as exclusive checkable actions. Choosing one only calls
 * onSelected_. The displayed mode changes only when setThemeMode is called back, for example by
 * the owner after the controller applies it. The menu exists only while it is open: it is deleted
 * after it hides, and the next click builds a fresh one that checks the current mode.
 */
#include "layout/ThemeModeButton.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

namespace varno {

namespace {
// The order in which the menu lists the modes, independent of the enum's own order.
constexpr ThemeMode menuOrder[] = { ThemeMode::dark, ThemeMode::light, ThemeMode::system };

} // namespace

ThemeModeButton::ThemeModeButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("themeModeButton"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &ThemeModeButton::showMenu);
    // setThemeMode returns early on an equal mode. mode_ starts as light, so forcing it to dark
    // makes the light call below go through and set the text, tooltip and accessible name.
    mode_ = ThemeMode::dark; // so that the call below sets the texts
    setThemeMode(ThemeMode::light);
}

QString ThemeModeButton::label(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::dark:
        return QStringLiteral("Escuro");
    case ThemeMode::light:
        return QStringLiteral("Claro");
    case ThemeMode::system:
        return QStringLiteral("Sistema");
    }
    return {};
}

QString ThemeModeButton::iconName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::dark:
        return QStringLiteral("dark_mode");
    case ThemeMode::light:
        return QStringLiteral("light_mode");
    case ThemeMode::system:
        return QStringLiteral("brightness_auto");
    }
    return {};
}

void ThemeModeButton::setThemeMode(ThemeMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    setText(label(mode));
    setToolTip(QStringLiteral("Tema: ") + label(mode));
    // The accessible name copies the tooltip, for example "Tema: Claro".
    setAccessibleName(toolTip());
    // The width depends on the text, so the layout is asked to query sizeHint again.
    updateGeometry();
    update();
}

QSize ThemeModeButton::sizeHint() const
{
    const QFontMetrics metrics(themeOf(this).text.labelLarge.withWeight(700).font());
    // The width is 12 of padding, 18 for the icon, 6 for the gap, the text and 12 more; text 40 px
    // wide gives 88. The height is at least 34.
    return { 12 + 18 + 6 + metrics.horizontalAdvance(text()) + 12, std::max(34, metrics.height() + 14) };
}

bool ThemeModeButton::event(QEvent *event)
{
    if (isThemeChange(event)) {
        // A theme change can change the label font, so the hint and the painting are refreshed.
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

void ThemeModeButton::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels instead of blurring it across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.border, 1));
    // underMouse is kept current through WA_Hover, set in the constructor, so hovering repaints
    // with the darker fill.
    painter.setBrush(isDown() || underMouse() ? colors.surfaceMuted.darker(104) : colors.surfaceMuted);
    painter.drawRoundedRect(box, 10, 10);
    const QRectF iconRect(12, (height() - 18) / 2.0, 18, 18);
    paintMaterialIcon(painter, iconRect, QStringLiteral("outlined/") + iconName(mode_), colors.text);
    painter.setFont(themeOf(this).text.labelLarge.withWeight(700).font());
    painter.setPen(colors.text);
    painter.drawText(QRectF(iconRect.right() + 6, 0, width() - iconRect.right() - 6, height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}

void ThemeModeButton::showMenu()
{
    // While a menu is open, a further click is ignored rather than stacking a second menu.
    if (menu_)
        return;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("themeModeMenu"));
    menu_->setToolTip(QStringLiteral("Tema"));
    auto *group = new QActionGroup(menu_);
    const QColor iconColor = orvella(this).text;
    for (ThemeMode mode : menuOrder) {
        QAction *action =
            menu_->addAction(materialIcon(QStringLiteral("outlined/") + iconName(mode), iconColor), label(mode));
        action->setCheckable(true);
        action->setChecked(mode == mode_);
        group->addAction(action);
        // The mode is only reported; mode_ and the label stay as they are until setThemeMode is
        // called.
        connect(action, &QAction::triggered, this, [this, mode] {
            if (onSelected_)
                onSelected_(mode);
        });
    }
    // After deleteLater the QPointer menu_ becomes null, which lets the next click open a new
    // menu.
    connect(menu_, &QMenu::aboutToHide, menu_, &QObject::deleteLater);
    // The menu pops up under the button's left edge, 4 px below its bottom.
    menu_->popup(mapToGlobal(QPoint(0, height() + 4)));
}

} // namespace varno
