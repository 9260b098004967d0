#include "theme/ApplicationStyle.h"

#include "orvella_gallery/theme/ColorMath.h"
#include "platform/SystemAppearance.h"
#include "theme/AppOrvellaTheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace varno {

namespace {

QString css(const QColor &color)
{
    return cssColor(color);
}

const AppOrvellaColors &colorsOf(const Theme &theme)
{
    if (const AppOrvellaColors *colors = theme.extension<AppOrvellaColors>())
        return *colors;
    static const AppOrvellaColors fallback = AppOrvellaColors::dark();
    return fallback;
}

} // namespace

Brightness systemBrightness()
{
    const std::optional<bool> dark = platform::systemPrefersDarkColors();
    return dark.value_or(false) ? Brightness::dark : Brightness::light;
}

QPalette applicationPalette(const Theme &theme)
{
    const AppOrvellaColors &c = colorsOf(theme);
    const ColorScheme &s = theme.scheme;
    QPalette palette;
    auto all = [&palette](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
        palette.setColor(QPalette::Disabled, role, color);
    };
    all(QPalette::Window, c.surface);
    all(QPalette::WindowText, c.text);
    all(QPalette::Base, c.panel);
    all(QPalette::AlternateBase, c.surfaceMuted);
    all(QPalette::ToolTipBase, s.inverseSurface);
    all(QPalette::ToolTipText, s.onInverseSurface);
    all(QPalette::PlaceholderText, c.textHint);
    all(QPalette::Text, c.text);
    all(QPalette::Button, c.surfaceMuted);
    all(QPalette::ButtonText, c.text);
    all(QPalette::BrightText, QColor(Qt::white));
    all(QPalette::Light, c.panel);
    all(QPalette::Midlight, c.surfaceMuted);
    all(QPalette::Mid, c.border);
    all(QPalette::Dark, c.borderStrong);
    all(QPalette::Shadow, QColor(0, 0, 0, theme.isDark() ? 160 : 60));
    all(QPalette::Highlight, s.primary);
    all(QPalette::HighlightedText, s.onPrimary);
    all(QPalette::Link, theme.isDark() ? s.secondary : s.primary);
    all(QPalette::LinkVisited, theme.isDark() ? s.secondary : s.primary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::Base, c.disabledFill);
    return palette;
}

QString applicationStyleSheet(const Theme &theme)
{
    const AppOrvellaColors &c = colorsOf(theme);
    const ColorScheme &s = theme.scheme;
    const QColor brand = s.primary;
    QString sheet = QStringLiteral(R"(
QDialog { background: @surface; color: @text; }
QToolTip { background: @tipBg; color: @tipText; border: none; padding: 4px 8px; }

QMenu { background: @panel; color: @text; border: 1px solid @border; padding: 6px 4px; }
QMenu::item { padding: 7px 20px 7px 12px; border-radius: 6px; margin: 0 2px; }
QMenu::item:selected { background: @hover; color: @text; }
QMenu::item:disabled { color: @textMuted; }
QMenu::separator { height: 1px; background: @border; margin: 4px 8px; }
QMenu::icon { padding-left: 6px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @thumb; border-radius: 3px; min-height: 28px; }
QScrollBar::handle:horizontal { background: @thumb; border-radius: 3px; min-width: 28px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @thumbHover; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QTableView, QTreeView, QListView { background: @panel; color: @text; border: 1px solid @border;
    gridline-color: @border; alternate-background-color: @alternate;
    selection-background-color: @selection; selection-color: @text; }
QTableView::item:selected, QTreeView::item:selected, QListView::item:selected { background: @selection; color: @text; }
QHeaderView { background: @surfaceMuted; border: none; }
QHeaderView::section { background: @surfaceMuted; color: @textSoft; font-weight: 700; padding: 6px 8px;
    border: none; border-right: 1px solid @border; border-bottom: 1px solid @border; }
QHeaderView::section:last { border-right: none; }
QTableCornerButton::section { background: @surfaceMuted; border: none; border-bottom: 1px solid @border; }

QCalendarWidget QWidget#qt_calendar_navigationbar { background: @surfaceMuted; border-bottom: 1px solid @border; }
QCalendarWidget QToolButton { color: @accentText; background: transparent; font-weight: 700; padding: 4px 8px;
    border: none; border-radius: 6px; }
QCalendarWidget QToolButton:hover { background: @hover; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }
QCalendarWidget QSpinBox { color: @accentText; background: @panel; font-weight: 700; border: 1px solid @border;
    border-radius: 6px; selection-background-color: @brand; selection-color: @onBrand; }
QCalendarWidget QAbstractItemView { background: @panel; color: @text; border: none; outline: 0;
    selection-background-color: @brand; selection-color: @onBrand; }
QCalendarWidget QAbstractItemView::item:selected { background: @brand; color: @onBrand; }
QCalendarWidget QAbstractItemView:disabled { color: @textMuted; }

QDateEdit { background: @panel; color: @text; border: 1px solid @border; border-radius: 8px; padding: 6px 8px; }
QDateEdit:focus { border: 2px solid @brand; padding: 5px 7px; }

QDialogButtonBox QPushButton, QMessageBox QPushButton { background: transparent; color: @accentText;
    border: 1px solid @brand42; border-radius: 8px; padding: 8px 16px; font-weight: 700; min-width: 64px; }
QDialogButtonBox QPushButton:hover, QMessageBox QPushButton:hover { background: @hover; }
QDialogButtonBox QPushButton:pressed, QMessageBox QPushButton:pressed { background: @brand16; }
QDialogButtonBox QPushButton:default, QMessageBox QPushButton:default { background: @brand; color: @onBrand; border-color: @brand; }
QDialogButtonBox QPushButton:disabled, QMessageBox QPushButton:disabled { color: @textMuted; border-color: @border; }
)");
    const QList<std::pair<QString, QColor>> values = {
        { QStringLiteral("@surfaceMuted"), c.surfaceMuted },
        { QStringLiteral("@surface"), c.surface },
        { QStringLiteral("@textSoft"), c.textSoft },
        { QStringLiteral("@textMuted"), c.textMuted },
        { QStringLiteral("@text"), c.text },
        { QStringLiteral("@tipBg"), s.inverseSurface },
        { QStringLiteral("@tipText"), s.onInverseSurface },
        { QStringLiteral("@panel"), c.panel },
        { QStringLiteral("@border"), c.border },
        { QStringLiteral("@accentText"), theme.isDark() ? s.secondary : brand },
        { QStringLiteral("@hover"), withOpacity(brand, theme.isDark() ? 0.24 : 0.10) },
        { QStringLiteral("@brand16"), withOpacity(brand, 0.16) },
        { QStringLiteral("@brand42"), withOpacity(brand, 0.42) },
        { QStringLiteral("@brand"), brand },
        { QStringLiteral("@onBrand"), s.onPrimary },
        { QStringLiteral("@thumbHover"), c.borderStrong },
        { QStringLiteral("@thumb"), withOpacity(c.borderStrong, 0.55) },
        { QStringLiteral("@alternate"), withOpacity(c.surfaceMuted, 0.5) },
        { QStringLiteral("@selection"), withOpacity(brand, theme.isDark() ? 0.28 : 0.14) },
    };
    // The brand colour is dark for text on the dark theme's surfaces: text
    // accents there take the dark theme's secondary teal instead.
    // Longer names first in the list above, so "@surfaceMuted" is never read as "@surface".
    for (const auto &[name, color] : values)
        sheet.replace(name, css(color));
    return sheet;
}

void applyApplicationTheme(Brightness brightness)
{
    Theme theme = AppOrvellaTheme::forBrightness(brightness);
    if (qApp) {
        // Once: with a style sheet in place, style() is the sheet's wrapper.
        static bool fusionInstalled = false;
        if (!fusionInstalled) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            fusionInstalled = true;
        }
        QFont font = QApplication::font();
        font.setFamilies(interfaceFontFamilies());
        font.setPixelSize(14);
        QApplication::setFont(font);
        QApplication::setPalette(applicationPalette(theme));
        qApp->setStyleSheet(applicationStyleSheet(theme));
    }
    setApplicationTheme(std::move(theme));
}

QFont scaledFont(QFont font, qreal factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace varno
