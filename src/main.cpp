#include "app/StartupApp.h"

#include <QApplication>

// Creates the application first, configures the toolkit, opens the window, then runs the event
// loop until it quits.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    varno::StartupApp::configureToolkit();
    varno::StartupApp::openWindow();
    return app.exec();
}
