/*
 * Tests the application theme layer. It covers per-widget overrides and how descendants inherit or
 * derive from them, the rounding and blending of the colour helpers, and the light and dark
 * application themes built over the generated schemes. It also checks that Qt's own controls paint
 * with the theme's colours. init() resets to the light application theme before every test,
 * because applying a theme changes application-wide state. The pixel checks grab a shown widget
 * and compare the colour of one sampled point. The screenshot test writes pictures for a person to
 * compare.
 */
#include "support/ScreenGrab.h"
#include "support/TestMain.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/GeneratedScheme.h"
#include "orvella_gallery/theme/OrvellaTheme.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

using namespace varno;

namespace {

// Counts the theme-change events a widget receives.
class Probe final : public QWidget {
public:
    using QWidget::QWidget;
    // Tests compare it before and after a theme switch, so only its growth matters.
    int themeChanges = 0;

protected:
    // Counts before forwarding, so the base class still handles every event; isThemeChange decides
    // which events count.
    bool event(QEvent *event) override
    {
        if (isThemeChange(event))
            ++themeChanges;
        return QWidget::event(event);
    }
};

// Starts from the plain light theme and changes only the primary role, so an override shows in
// that one role against the brand colour.
Theme themeWithPrimary(QRgb primary)
{
    Theme theme = OrvellaTheme::light();
    theme.scheme.primary = QColor::fromRgba(primary);
    return theme;
}

// One of Qt's controls on a plain window, and the point of it whose colour
// tells whether it took the theme (a fill or an outline, away from texts and
// rounded corners).
struct QtControlSample {
    QWidget *widget = nullptr;
    std::function<QPoint(QWidget *)> point;
};

// Adds one control of the named kind to window's new layout, which takes ownership of it, and
// pairs the control with the point to sample. An unknown kind returns a sample with a null widget.
QtControlSample qtControlSample(const QString &kind, QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    // Near the right edge, past the short text "123", so the sample lands on the field's fill
    // rather than on its glyphs.
    const auto rightOfText = [](QWidget *w) { return QPoint(w->width() - 8, w->height() / 2); };
    if (kind == QLatin1String("line edit")) {
        auto *edit = new QLineEdit(QStringLiteral("123"));
        layout->addWidget(edit);
        return { edit, rightOfText };
    }
    if (kind == QLatin1String("combo box")) {
        auto *combo = new QComboBox;
        combo->addItems({ QStringLiteral("A"), QStringLiteral("B") });
        // Widened so the centre point falls in the fill rather than on the short item text.
        combo->setMinimumWidth(160);
        layout->addWidget(combo);
        return { combo, [](QWidget *w) { return QPoint(w->width() / 2, w->height() / 2); } };
    }
    if (kind == QLatin1String("spin box")) {
        auto *spin = new QSpinBox;
        spin->setMinimumWidth(160);
        layout->addWidget(spin);
        return { spin, [](QWidget *w) { return QPoint(w->width() / 2, w->height() / 2); } };
    }
    if (kind == QLatin1String("date edit")) {
        auto *date = new QDateEdit(QDate(2026, 3, 12));
        date->setCalendarPopup(true);
        date->setMinimumWidth(200);
        layout->addWidget(date);
        // Sixty pixels from the right of a field at least 200 wide: meant to fall between the date
        // text and the popup arrow.
        return { date, [](QWidget *w) { return QPoint(w->width() - 60, w->height() / 2); } };
    }
    if (kind == QLatin1String("check box")) {
        auto *box = new QCheckBox(QStringLiteral("Ativa"));
        box->setChecked(true);
        layout->addWidget(box);
        // Asks the style where it draws the indicator rather than assuming a position, then steps
        // three pixels in to stay off its rounded corner.
        return { box, [](QWidget *w) {
                    QStyleOptionButton option;
                    option.initFrom(w);
                    const QRect indicator = w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, w);
                    return indicator.topLeft() + QPoint(3, 3);
                } };
    }
    if (kind == QLatin1String("default button")) {
        auto *button = new QPushButton(QStringLiteral("Salvar"));
        button->setDefault(true);
        layout->addWidget(button);
        // Eight pixels in from the left edge: on the default button's fill, beside its label.
        return { button, [](QWidget *w) { return QPoint(8, w->height() / 2); } };
    }
    if (kind == QLatin1String("dialog's cancel button")) {
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        // The outline's top edge, half way along.
        return { buttons->button(QDialogButtonBox::Cancel), [](QWidget *w) { return QPoint(w->width() / 2, 1); } };
    }
    if (kind == QLatin1String("tab bar")) {
        auto *tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Geral"));
        tabs->addTab(QStringLiteral("Filiais"));
        layout->addWidget(tabs);
        // The selected tab's indicator along its lower edge.
        return { tabs, [](QWidget *w) {
                    const QRect tab = static_cast<QTabBar *>(w)->tabRect(0);
                    return QPoint(tab.center().x(), tab.bottom() - 1);
                } };
    }
    return {};
}

} // namespace

class ThemeTest final : public QObject {
    Q_OBJECT

private slots:
    // Every test starts from the light application theme, since a previous test may have left the
    // application dark.
    void init() { applyApplicationTheme(Brightness::light); }

    // An override set on card governs card and its descendants only; its sibling and the window
    // above keep the application theme's brand colour.
    void subtreeOverrideGovernsOnlyItsDescendants()
    {
        QWidget window;
        auto *card = new QWidget(&window);
        auto *inside = new QWidget(card);
        auto *sibling = new QWidget(&window);

        setThemeOverride(card, themeWithPrimary(0xFF1565C0));
        QCOMPARE(themeOf(inside).scheme.primary, QColor::fromRgba(0xFF1565C0));
        QCOMPARE(themeOf(card).scheme.primary, QColor::fromRgba(0xFF1565C0));
        QCOMPARE(themeOf(sibling).scheme.primary, brandColor());
        QCOMPARE(themeOf(&window).scheme.primary, brandColor());

        // A widget moved out of the subtree stops reading its override.
        inside->setParent(sibling);
        QCOMPARE(themeOf(inside).scheme.primary, brandColor());

        // Clearing removes the override itself, so hasThemeOverride turns false and card falls
        // back to the window's theme.
        clearThemeOverride(card);
        QVERIFY(!hasThemeOverride(card));
        QCOMPARE(themeOf(card).scheme.primary, brandColor());
    }

    // An override given as a function of the inherited theme is evaluated against whatever it
    // inherits now. After the dark switch, the descendant receives theme-change events and its
    // primary flips from the light shade to the dark one.
    void derivedOverrideFollowsTheInheritedTheme()
    {
        QWidget window;
        auto *card = new QWidget(&window);
        auto *inside = new Probe(card);
        setThemeOverride(card, [](const Theme &inherited) {
            Theme theme = inherited;
            theme.scheme.primary = inherited.isDark() ? QColor::fromRgba(0xFF90CAF9) : QColor::fromRgba(0xFF1565C0);
            return theme;
        });
        QCOMPARE(themeOf(inside).scheme.primary, QColor::fromRgba(0xFF1565C0));
        // The derived theme starts as a copy of the inherited one, so it keeps the application's
        // colour set while changing only the primary.
        QCOMPARE(orvella(inside), AppOrvellaColors::light());

        const int before = inside->themeChanges;
        applyApplicationTheme(Brightness::dark);
        QVERIFY(inside->themeChanges > before);
        QCOMPARE(themeOf(inside).scheme.primary, QColor::fromRgba(0xFF90CAF9));
        QCOMPARE(orvella(inside), AppOrvellaColors::dark());

        // Nested overrides derive from the one above them.
        auto *nested = new QWidget(inside);
        setThemeOverride(nested, [](const Theme &inherited) {
            Theme theme = inherited;
            theme.scheme.onPrimary = inherited.scheme.primary;
            return theme;
        });
        // nested derives from inside's result, so its onPrimary is the dark primary that inside's
        // override produced.
        QCOMPARE(themeOf(nested).scheme.onPrimary, QColor::fromRgba(0xFF90CAF9));
    }

    // A theme carrying no colour set, as OrvellaTheme::light does (its extensions are empty),
    // makes orvella return the dark set, even under a light theme.
    void aThemeWithoutColourSetReadsTheDarkSet()
    {
        QWidget window;
        auto *part = new QWidget(&window);
        QCOMPARE(orvella(part), AppOrvellaColors::light());
        setThemeOverride(part, OrvellaTheme::light());
        QCOMPARE(orvella(part), AppOrvellaColors::dark());
    }

    // Alpha is 255 times the opacity, rounded to the nearest whole number and clamped at 255. For
    // example, 0.045 gives about 11.475, which rounds down to 11, and 0.10 gives about 25.5, which
    // rounds up to 26.
    void opacityRoundsLikeTheToolkit_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("alpha");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("3.5%") << 0.035 << 9;
        QTest::newRow("4.5%") << 0.045 << 11;
        QTest::newRow("10% rounds up") << 0.10 << 26;
        QTest::newRow("28%") << 0.28 << 71;
        QTest::newRow("42%") << 0.42 << 107;
        // 255 x 0.7 is exactly 178.5: halves round away from zero.
        QTest::newRow("70% half rounds up") << 0.70 << 179;
        QTest::newRow("100%") << 1.0 << 255;
        QTest::newRow("above 1 clamps") << 1.5 << 255;
    }

    void opacityRoundsLikeTheToolkit()
    {
        QFETCH(double, opacity);
        QFETCH(int, alpha);
        // The input's own alpha is discarded: the result takes its alpha from opacity alone and
        // keeps the RGB channels.
        const QColor color = withOpacity(QColor::fromRgba(0x3329A38E), opacity);
        QCOMPARE(color.alpha(), alpha);
        QCOMPARE(color.rgb(), QColor::fromRgba(0xFF29A38E).rgb());
    }

    // alphaBlend composes the first colour over the second. A 3.5% accent barely tints white,
    // giving (246, 249, 252). A fully transparent colour leaves white as it was. Over a
    // transparent background, the result keeps the foreground's alpha of 128 instead of becoming
    // opaque.
    void alphaBlendComposesOverOpaqueAndTranslucent()
    {
        const QColor accent = withOpacity(QColor::fromRgba(0xFF1565C0), 0.035);
        QCOMPARE(alphaBlend(accent, QColor(Qt::white)), QColor(246, 249, 252));
        QCOMPARE(alphaBlend(QColor(0, 0, 0, 0), QColor(Qt::white)), QColor(Qt::white));
        QCOMPARE(alphaBlend(QColor(255, 0, 0, 128), QColor(0, 0, 255, 0)).alpha(), 128);
    }

    // For each brightness, the secondary role, its on-colour and two elevations that the
    // application theme sets in place of the generated values.
    void applicationThemesReplaceTheSeededRoles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("secondary");
        QTest::addColumn<QRgb>("onSecondary");
        QTest::addColumn<qreal>("cardElevation");
        QTest::addColumn<qreal>("filledElevation");
        QTest::newRow("light") << false << QRgb(0xFF0F766E) << QRgb(0xFFFFFFFF) << qreal(2) << qreal(1);
        QTest::newRow("dark") << true << QRgb(0xFF2DD4BF) << QRgb(0xFF0B0E14) << qreal(1) << qreal(0);
    }

    void applicationThemesReplaceTheSeededRoles()
    {
        QFETCH(bool, dark);
        QFETCH(QRgb, secondary);
        QFETCH(QRgb, onSecondary);
        QFETCH(qreal, cardElevation);
        QFETCH(qreal, filledElevation);
        // The built theme, its colour set and the generated scheme it starts from, all of the same
        // brightness.
        const Theme theme = dark ? AppOrvellaTheme::dark() : AppOrvellaTheme::light();
        const AppOrvellaColors colors = dark ? AppOrvellaColors::dark() : AppOrvellaColors::light();
        const ColorScheme seeded = dark ? seededDarkScheme() : seededLightScheme();

        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(theme.scheme.primary, brandColor());
        QCOMPARE(theme.scheme.onPrimary, colors.onBrand);
        QCOMPARE(theme.scheme.secondary, QColor::fromRgba(secondary));
        QCOMPARE(theme.scheme.onSecondary, QColor::fromRgba(onSecondary));
        QCOMPARE(theme.scheme.error, colors.danger);
        QCOMPARE(theme.scheme.surfaceContainerHighest, colors.surfaceMuted);
        // Roles the builder does not name keep the generated values.
        QCOMPARE(theme.scheme.errorContainer, seeded.errorContainer);
        QCOMPARE(theme.scheme.secondaryContainer, seeded.secondaryContainer);
        // Keeps the primary check meaningful: if the generated primary already were the brand
        // colour, that check would pass without the builder replacing anything.
        QVERIFY(seeded.primary != brandColor());

        // card and filledButton are optional parts that the builder fills in; the base theme
        // leaves card empty, as the next test checks.
        QCOMPARE(theme.card->elevation.value(), cardElevation);
        QCOMPARE(theme.filledButton->elevation.value(), filledElevation);
        QCOMPARE(theme.text.bodyMedium.color, colors.text);
        QCOMPARE(theme.text.labelMedium.color, colors.textSoft);
        QCOMPARE(theme.text.labelMedium.size, qreal(12));
        QCOMPARE(theme.text.titleMedium.weight, 500);
        QVERIFY(theme.input.dense);
        QCOMPARE(theme.input.fillColor, colors.surfaceMuted);
        // The builder adds exactly one extension, where the base theme has none.
        QCOMPARE(theme.extensions.size(), size_t(1));
        QCOMPARE(theme.fontFamilies.value(0), QStringLiteral("Segoe UI"));
    }

    // The builder leaves its base untouched. After a dark theme is built from it, the base still
    // has no extensions, a white fill, an 8-pixel border radius and no card. The built theme has
    // the 12-pixel radius.
    void baseThemeIsNotChangedByTheBuilder()
    {
        const Theme base = OrvellaTheme::light();
        const Theme built = AppOrvellaTheme::build(AppOrvellaColors::dark(), Brightness::dark, base);
        QCOMPARE(base.extensions.size(), size_t(0));
        QCOMPARE(base.input.fillColor, QColor(Qt::white));
        QCOMPARE(base.input.enabledBorder.radius, qreal(8));
        QCOMPARE(built.input.enabledBorder.radius, qreal(12));
        QVERIFY(!base.card.has_value());
    }

    // lerp does not blend the two sets. Below t = 0.5 it yields the starting set and from 0.5 the
    // target. Without a target it stays on the starting set even at 0.9.
    void colourSetsSwitchAtHalfWay()
    {
        const AppOrvellaColors light = AppOrvellaColors::light();
        const AppOrvellaColors dark = AppOrvellaColors::dark();
        QCOMPARE(light.lerp(&dark, 0.49), light);
        QCOMPARE(light.lerp(&dark, 0.5), dark);
        QCOMPARE(light.lerp(nullptr, 0.9), light);
        QCOMPARE(light.navIndicator.alpha(), 0x33);
        QCOMPARE(dark.shadow, QColor::fromRgba(0x66000000));
    }

    // Every control kind in both brightnesses, each with the slot whose colour its sampled point
    // should show: the fields sample their fill, the other controls their brand-coloured accent.
    void qtControlsTakeTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("slot");
        for (const bool dark : { false, true }) {
            const char *theme = dark ? "dark" : "light";
            const auto add = [&](const char *kind, const char *slot) {
                QTest::addRow("%s, %s", theme, kind) << dark << QString::fromLatin1(kind) << QString::fromLatin1(slot);
            };
            add("line edit", "surfaceMuted");
            add("combo box", "surfaceMuted");
            add("spin box", "surfaceMuted");
            add("date edit", "surfaceMuted");
            add("check box", "brand");
            add("default button", "brand");
            add("dialog's cancel button", "brand");
            add("tab bar", "brand");
        }
    }

    // Qt's own controls draw the builder's slots, with one accent, the brand
    // colour, in both themes.
    void qtControlsTakeTheTheme()
    {
        QFETCH(bool, dark);
        QFETCH(QString, kind);
        QFETCH(QString, slot);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        const AppOrvellaColors colors = dark ? AppOrvellaColors::dark() : AppOrvellaColors::light();
        // Any slot name other than brand reads as surfaceMuted here.
        const QColor expected = slot == QLatin1String("brand") ? brandColor() : colors.surfaceMuted;

        QWidget window;
        const QtControlSample sample = qtControlSample(kind, &window);
        QVERIFY(sample.widget);
        // The window must be shown and exposed before grab paints the control as it appears on
        // screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = sample.widget->grab().toImage();
        // The sample point is in logical pixels, and scaling by the image's device pixel ratio
        // finds the same spot in a high-density grab; for example, (50, 10) at ratio 2 is pixel
        // (100, 20).
        const QPoint point = sample.point(sample.widget) * image.devicePixelRatio();
        // Compared as #AARRGGBB text, so alpha counts too and a failure prints both colours
        // readably.
        QCOMPARE(image.pixelColor(point).name(QColor::HexArgb), expected.name(QColor::HexArgb));
    }

    void qtFieldsAreAsTallAsTheThemesFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << QStringLiteral("line edit");
        QTest::newRow("combo box") << QStringLiteral("combo box");
        QTest::newRow("spin box") << QStringLiteral("spin box");
        QTest::newRow("date edit") << QStringLiteral("date edit");
    }

    void qtFieldsAreAsTallAsTheThemesFields()
    {
        QFETCH(QString, kind);
        QWidget window;
        const QtControlSample sample = qtControlSample(kind, &window);
        // 36 pixels is the least preferred height the test accepts for every field kind; the
        // sample's point is not used here.
        QVERIFY(sample.widget->sizeHint().height() >= 36);
    }

    // A focused field takes the focused outline of the theme that governs
    // it: the brand colour, or a routine card's accent inside that card.
    void focusedQtFieldShowsTheGoverningThemesOutline()
    {
        QWidget window;
        auto *card = new QWidget(&window);
        Theme accented = AppOrvellaTheme::light();
        accented.scheme.primary = QColor::fromRgba(0xFF1565C0);
        // The card's theme carries the accent in both its primary and its focused border, so the
        // outline's colour shows which theme drew it.
        accented.input.focusedBorder = OutlineBorder { 12, BorderSide { QColor::fromRgba(0xFF1565C0), 2 } };
        setThemeOverride(card, accented);
        auto *plain = new QLineEdit(&window);
        auto *inside = new QLineEdit(card);
        for (QLineEdit *edit : { plain, inside }) {
            edit->resize(200, 40);
            // The option is built by hand with the focus flag set, so the focused look is drawn
            // without real focus and without showing the window.
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = 1;
            option.state |= QStyle::State_HasFocus;
            // The canvas starts transparent, so any pixel the primitive does not paint stays clear
            // and the sample reads only the outline.
            QImage image(edit->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            edit->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, edit);
            painter.end();
            // Row 0, half way along the 200-pixel width: on the outline's top edge.
            const QColor outline = image.pixelColor(100, 0);
            QCOMPARE(outline.name(QColor::HexArgb),
                (edit == inside ? QColor::fromRgba(0xFF1565C0) : brandColor()).name(QColor::HexArgb));
        }
    }

    void applicationThemeSetsThePalette()
    {
        // Created before the switch, so the style is then asked about a live widget that inherits
        // the dark theme.
        Probe widget;
        applyApplicationTheme(Brightness::dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppOrvellaColors::dark().surface);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), brandColor());
        QCOMPARE(QApplication::palette().color(QPalette::Link), brandColor());
        // The style answers the table grid hint with an int holding the RGB value, which must
        // match the dark set's border slot.
        QCOMPARE(QColor::fromRgba(QRgb(widget.style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, &widget))),
            AppOrvellaColors::dark().border);
        QVERIFY(themeOf(&widget).isDark());
        applyApplicationTheme(Brightness::light);
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppOrvellaColors::light().surface);
    }

    void iconsRenderTinted()
    {
        // Names are found both with the round/ prefix and without it; an unknown name is not
        // found.
        QVERIFY(hasMaterialIcon(QStringLiteral("round/warning")));
        QVERIFY(hasMaterialIcon(QStringLiteral("error")));
        QVERIFY(!hasMaterialIcon(QStringLiteral("round/no_such_icon")));
        const QImage image = materialPixmap(QStringLiteral("check"), QColor(255, 0, 0), 24).toImage();
        // Scans until the first fully opaque pixel, which must be exactly the tint, so the icon is
        // recoloured rather than drawn in its own colour; pixels with partial alpha are skipped.
        bool sawTint = false;
        for (int y = 0; y < image.height() && !sawTint; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    QCOMPARE(pixel.rgb(), QColor(255, 0, 0).rgb());
                    sawTint = true;
                    // break leaves only the inner loop; the outer loop's condition stops on
                    // sawTint.
                    break;
                }
            }
        QVERIFY(sawTint);
        QVERIFY(!materialIcon(QStringLiteral("settings"), Qt::black).pixmap(16).isNull());
    }

    // Lays out a table, a calendar, dialog buttons and an icon menu in each brightness and saves
    // them under build/screens. The only checks are that the windows appear and the pictures save.
    void screenshotsOfQtWidgets()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            QWidget panel;
            // Fills with the palette's window colour, so the picture shows the theme's surface
            // rather than a transparent background.
            panel.setAutoFillBackground(true);
            auto *layout = new QHBoxLayout(&panel);
            QStandardItemModel model(40, 3);
            model.setHorizontalHeaderLabels(
                { QStringLiteral("Produto"), QStringLiteral("Filial"), QStringLiteral("Status") });
            for (int row = 0; row < 40; ++row)
                for (int column = 0; column < 3; ++column)
                    model.setItem(row, column, new QStandardItem(QStringLiteral("Item %1.%2").arg(row).arg(column)));
            auto *table = new QTableView;
            table->setModel(&model);
            table->setAlternatingRowColors(true);
            // A selected row makes the highlight colour appear in the picture.
            table->selectRow(2);
            table->setFixedSize(340, 260);
            layout->addWidget(table);
            auto *column = new QVBoxLayout;
            auto *calendar = new QCalendarWidget;
            calendar->setSelectedDate(QDate(2026, 3, 12));
            column->addWidget(calendar);
            auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            buttons->button(QDialogButtonBox::Ok)->setDefault(true);
            column->addWidget(buttons);
            layout->addLayout(column);
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            const QString name = brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
            QVERIFY(testing::saveScreen(panel, QStringLiteral("qt-widgets-") + name));

            QMenu menu;
            // The icons are tinted with the text colour of the menu's current colour set.
            menu.addAction(materialIcon(QStringLiteral("dark_mode"), orvella(&menu).text), QStringLiteral("Escuro"));
            menu.addAction(materialIcon(QStringLiteral("light_mode"), orvella(&menu).text), QStringLiteral("Claro"));
            menu.addSeparator();
            menu.addAction(
                materialIcon(QStringLiteral("brightness_auto"), orvella(&menu).text), QStringLiteral("Sistema"));
            menu.popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            // Marks the second entry active, so the picture shows the highlighted entry too.
            menu.setActiveAction(menu.actions().value(1));
            QVERIFY(testing::saveScreen(menu, QStringLiteral("qt-menu-") + name));
            menu.close();
        }
        // Leaves the application light, as init would, for whatever runs next.
        applyApplicationTheme(Brightness::light);
    }
};

// Runs ThemeTest with the test environment in place before the application starts.
VARNO_TEST_MAIN(ThemeTest)
#include "tst_theme.moc"
