// The processor time a window takes while it only waits: the console on one
// screen (selected by its navigation label) against whatever backend listens,
// or a bare Qt Widgets window of the same size as the yardstick. After a
// warm-up it counts the process's user and system time (all threads) over a
// window of wall time and prints it as a share of one core.
//
//   idle_console [--bare] [--view label] [--warmup s] [--seconds s]

#include "app/StartupApp.h"

#include "ConsoleDriving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

namespace {

double processSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    usePrivateProfile(profile);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption bareOption(QStringLiteral("bare"), QStringLiteral("A bare Qt window instead."));
    const QCommandLineOption viewOption(
        QStringLiteral("view"), QStringLiteral("Navigation label of the screen."), QStringLiteral("label"));
    const QCommandLineOption warmupOption(
        QStringLiteral("warmup"), QStringLiteral("Seconds before counting."), QStringLiteral("s"), QStringLiteral("8"));
    const QCommandLineOption secondsOption(
        QStringLiteral("seconds"), QStringLiteral("Seconds counted."), QStringLiteral("s"), QStringLiteral("60"));
    parser.addOptions({ bareOption, viewOption, warmupOption, secondsOption });
    parser.process(app);
    const int warmup = parser.value(warmupOption).toInt();
    const int seconds = std::max(1, parser.value(secondsOption).toInt());
    const QString view = parser.value(viewOption);

    QWidget *window = nullptr;
    QLabel bare(QStringLiteral("Janela"));
    if (parser.isSet(bareOption)) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        bare.setAlignment(Qt::AlignCenter);
        bare.resize(1280, 800);
        bare.show();
        window = &bare;
    } else {
        varno::StartupApp::configureToolkit();
        window = varno::StartupApp::openWindow();
    }

    int status = 0;
    QTextStream err(stderr);
    if (!view.isEmpty())
        QTimer::singleShot(1500, window, [window, view, &status, &err] {
            QWidget *target = findLabelled(window, view);
            if (!target) {
                err << "Nothing visible is labelled " << view << "\n";
                status = 1;
                QCoreApplication::exit(1);
                return;
            }
            press(target);
        });

    double startCpu = 0;
    QElapsedTimer wall;
    QTimer::singleShot(warmup * 1000, &app, [&] {
        startCpu = processSeconds();
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const double cpu = processSeconds() - startCpu;
            const double elapsed = double(wall.elapsed()) / 1000.0;
            const QString name = parser.isSet(bareOption) ? QStringLiteral("bare window")
                                                          : (view.isEmpty() ? QStringLiteral("Produtos") : view);
            QTextStream(stdout) << QStringLiteral("%1\t%2\t%3\n")
                                       .arg(name)
                                       .arg(cpu * 1000.0, 0, 'f', 1)
                                       .arg(100.0 * cpu / elapsed, 0, 'f', 3);
            QCoreApplication::exit(status);
        });
    });
    return app.exec();
}
