// Starts the console's window in a throw-away user profile, waits, and saves
// the window as a PNG, so that a person can look at it without a desktop.
//
//   screenshot --out shot.png [--size 1280x800] [--delay 1500]
//              [--theme light|dark|system] [--preferences file] [--splash]
//
// --preferences copies a file in as the preferences store (a broken one shows
// the start-up message); --splash keeps the start-up splash on.
//
// The temporary profile keeps the operator's real preferences and control
// key out of reach; the console still talks to whatever listens on 5038 and
// 5045 (the sandbox backend, for instance).

#include "app/StartupApp.h"
#include "services/StartupPreferences.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <QCoroTimer>

namespace {
QCoro::Task<varno::StartupPreferencesLoadResult> neverLoads()
{
    co_await QCoro::sleepFor(std::chrono::hours(1));
    co_return varno::StartupPreferencesLoadResult();
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    qputenv("APPDATA", QDir(profile.path()).filePath(QStringLiteral("AppData")).toLocal8Bit());
    qputenv("ProgramData", QDir(profile.path()).filePath(QStringLiteral("ProgramData")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(profile.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size, WxH."),
        QStringLiteral("size"), QStringLiteral("1280x800"));
    const QCommandLineOption delayOption(QStringLiteral("delay"), QStringLiteral("Wait before the shot, in ms."),
        QStringLiteral("ms"), QStringLiteral("1500"));
    const QCommandLineOption themeOption(
        QStringLiteral("theme"), QStringLiteral("Stored theme mode."), QStringLiteral("mode"));
    const QCommandLineOption preferencesOption(
        QStringLiteral("preferences"), QStringLiteral("File to use as the preferences store."), QStringLiteral("file"));
    const QCommandLineOption splashOption(QStringLiteral("splash"), QStringLiteral("Keep the start-up splash on."));
    parser.addOptions({ outOption, sizeOption, delayOption, themeOption, preferencesOption, splashOption });
    parser.process(app);

    QTextStream err(stderr);
    const QString out = parser.value(outOption);
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    bool widthOk = false, heightOk = false, delayOk = false;
    const int width = size.value(0).toInt(&widthOk);
    const int height = size.value(1).toInt(&heightOk);
    const int delay = parser.value(delayOption).toInt(&delayOk);
    if (out.isEmpty() || size.size() != 2 || !widthOk || !heightOk || width <= 0 || height <= 0 || !delayOk
        || delay < 0) {
        err << "Usage: screenshot --out file.png [--size WxH] [--delay ms] [--theme mode] [--preferences file] "
               "[--splash]\n";
        return 2;
    }

    if (parser.isSet(preferencesOption)) {
        QDir().mkpath(varno::StartupPreferences::storeFolder());
        if (!QFile::copy(parser.value(preferencesOption), varno::StartupPreferences::storeFilePath())) {
            err << "Could not copy " << parser.value(preferencesOption) << "\n";
            return 2;
        }
    }
    if (parser.isSet(themeOption)) {
        auto store = varno::PreferencesStore::open(varno::StartupPreferences::storeFolder());
        store->setString(QStringLiteral("theme_mode"), parser.value(themeOption));
    }

    varno::StartupApp::configureToolkit();
    varno::StartupSteps steps = varno::StartupSteps::standard();
    if (parser.isSet(splashOption))
        steps.loadPreferences = [] { return neverLoads(); };
    auto *window = new varno::StartupApp(steps);
    window->resize(width, height);
    window->show();

    int status = 0;
    QTimer::singleShot(delay, window, [window, out, &status, &err] {
        if (!window->grab().save(out, "PNG")) {
            err << "Could not write " << out << "\n";
            status = 1;
        } else {
            QTextStream(stdout) << out << ": " << window->width() << "x" << window->height() << ", title \""
                                << window->windowTitle() << "\"\n";
        }
        window->close();
        window->deleteLater();
        QCoreApplication::exit(status);
    });
    return app.exec();
}
