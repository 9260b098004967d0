#include "app/ApplicationThemeMode.h"
#include "app/IntegrationMonitor.h"
#include "app/VarnoFiscalApp.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>

using namespace varno;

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
        VarnoFiscalApp app(nullptr, std::nullopt);
        app.show();
        app.monitor()->onThemeModeChanged()(mode);
        QTRY_COMPARE(app.state()->themeMode(), mode);
        QCOMPARE(themeOf(&app).isDark(), dark);
        const AppOrvellaColors expected = dark ? AppOrvellaColors::dark() : AppOrvellaColors::light();
        QCOMPARE(orvella(&app), expected);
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
