// The console's start exactly as main() does it, in a throw-away user
// profile, up to its first frame and to the first frame after the products
// page has come (see StartMarks).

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
    StartMarks<varno::IntegrationMonitor> marks({}, QStringLiteral("/api/monitor/products?"));
    app.installEventFilter(&marks);
    varno::StartupApp::configureToolkit();
    varno::StartupApp::openWindow();
    return app.exec();
}
