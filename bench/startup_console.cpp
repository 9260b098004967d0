// The console's start exactly as main() does it, quitting at the first frame
// of the application view, in a throw-away user profile.

#include "app/IntegrationMonitor.h"
#include "app/StartupApp.h"

#include "ConsoleDriving.h"
#include "FirstFrame.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    usePrivateProfile(profile);

    QApplication app(argc, argv);
    QuitAtFirstFrame<varno::IntegrationMonitor> firstFrame;
    app.installEventFilter(&firstFrame);
    varno::StartupApp::configureToolkit();
    varno::StartupApp::openWindow();
    return app.exec();
}
