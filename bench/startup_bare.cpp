// A bare Qt Widgets window of the console's size, quitting at its first
// frame: the yardstick for the console's own start.

#include "FirstFrame.h"

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QuitAtFirstFrame<QLabel> firstFrame;
    app.installEventFilter(&firstFrame);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLabel window(QStringLiteral("Janela"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
