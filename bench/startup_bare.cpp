// A bare Qt Widgets window of the console's size, quitting at its first
// frame: the yardstick for the console's own start.

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QTimer>

namespace {
class FirstFrame final : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QLabel *>(watched) && !seen_) {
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
    QApplication app(argc, argv);
    FirstFrame firstFrame;
    app.installEventFilter(&firstFrame);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLabel window(QStringLiteral("Janela"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
