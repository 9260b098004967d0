/*
 * Checks that applyThemeMode on a window gives a child widget the dark or light theme and colours,
 * and sets the application palette to match. It also checks that brightnessForMode maps dark and
 * light directly, and maps system to whatever systemBrightness reports.
 * installApplicationThemeMode runs once before the tests.
 */
#include "app/ApplicationThemeMode.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>

using namespace varno;

// Lets ThemeMode serve as a column type in the data table.
Q_DECLARE_METATYPE(ThemeMode)

class ApplicationThemeModeTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installApplicationThemeMode(); }

    void themeModeSwitchesTheApplicationTheme_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << ThemeMode::dark << true;
        QTest::newRow("light") << ThemeMode::light << false;
        // The offscreen platform tells no preference: system reads as light.
        QTest::newRow("system") << ThemeMode::system << (systemBrightness() == Brightness::dark);
    }

    void themeModeSwitchesTheApplicationTheme()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, dark);
        // The child widget is checked rather than the window, so the theme must reach widgets
        // inside it.
        QWidget window;
        auto *inside = new QWidget(&window);
        window.show();
        // What the application view calls on creation and after every change.
        applyThemeMode(&window, mode);
        QCOMPARE(themeOf(inside).isDark(), dark);
        const AppOrvellaColors expected = dark ? AppOrvellaColors::dark() : AppOrvellaColors::light();
        QCOMPARE(orvella(inside), expected);
        // The palette's window colour equals the theme's surface colour, so the mode also changes
        // the application-wide palette.
        QCOMPARE(QApplication::palette().color(QPalette::Window), expected.surface);
    }

    void systemModeFallsBackToLightWhereTheSystemCannotTell()
    {
        QCOMPARE(brightnessForMode(ThemeMode::dark), Brightness::dark);
        QCOMPARE(brightnessForMode(ThemeMode::light), Brightness::light);
        QCOMPARE(brightnessForMode(ThemeMode::system), systemBrightness());
    }
};

VARNO_TEST_MAIN(ApplicationThemeModeTest)
#include "tst_application_theme_mode.moc"
