// The console's start exactly as main() does it, quitting at the first frame
// of the application view, in a throw-away user profile.

#include "app/IntegrationMonitor.h"
#include "app/StartupApp.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {
class FirstFrame final : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<varno::IntegrationMonitor *>(watched) && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    qputenv("APPDATA", QDir(profile.path()).filePath(QStringLiteral("AppData")).toLocal8Bit());
    qputenv("ProgramData", QDir(profile.path()).filePath(QStringLiteral("ProgramData")).toLocal8Bit());

    QApplication app(argc, argv);
    FirstFrame firstFrame;
    app.installEventFilter(&firstFrame);
    varno::StartupApp::configureToolkit();
    varno::StartupApp::openWindow();
    return app.exec();
}
