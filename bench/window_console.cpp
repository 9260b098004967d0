// What the operator feels in the running window, measured inside it: the
// console (or, with --bare, a bare Qt Widgets window of the same size built
// to look alike) is driven the way an operator would and times its own
// frames.
//
//   window_console [--bare] [--view label] [--size WxH] [--settle s]
//                  [--wheel steps] [--rows n] [--press label]
//                  [--xserver pid]
//
// --view presses a navigation entry first; after --settle seconds (the
// screen's data have come) --wheel sends that many wheel steps, 60 ms apart,
// over the page's scroll area, and --press presses a control once. A frame
// is the window's repaint, from the input to the end of the update request
// that draws it. Printed, tab-separated: the frames' median and longest in
// ms, the window thread's longest stall in ms (the longest event delivered),
// the process's processor time over the driven part in ms, the X server's
// (--xserver) over the same part, and the widgets' paint events per frame.
//
// The bare window: a scroll of --rows framed rows (two texts each) for
// --wheel, and for --press a button that opens a frameless translucent
// window-sized dialog (--press dialog) or swaps a page of --rows rows
// (--press page).

#include "app/StartupApp.h"

#include "ConsoleDriving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

double processMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// User and system time of another process, from /proc; 0 when unknown.
double otherProcessMs(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = file.readAll();
    // The fields after the command's closing parenthesis, from the state on.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Times every event the application delivers: the frames (update requests
// of top-level windows) and the longest delivery of all, the stall.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // The console's workers deliver their own events through here too.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // A window's frame: its update request, delivered to the widget or
        // (from the platform) to its window, at whatever depth it comes.
        QWindow *frame = nullptr;
        if (event->type() == QEvent::UpdateRequest) {
            if (receiver->isWindowType())
                frame = static_cast<QWindow *>(receiver);
            else if (receiver->isWidgetType() && static_cast<QWidget *>(receiver)->isWindow())
                frame = static_cast<QWidget *>(receiver)->windowHandle();
        }
        if (counting && event->type() == QEvent::Paint && receiver->isWidgetType())
            ++paints;
        const qint64 start = clock_.nsecsElapsed();
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        const qint64 end = clock_.nsecsElapsed();
        // The stall: the longest delivery of an event from the loop itself.
        if (counting && depth_ == 0)
            longestNs = std::max(longestNs, end - start);
        if (frame) {
            lastFrameEndNs = end;
            lastFrameWindow = frame;
            ++frames;
            if (onFrame)
                onFrame();
        }
        return handled;
    }

    qint64 now() const { return clock_.nsecsElapsed(); }
    void startClock() { clock_.start(); }

    bool counting = false;
    qint64 longestNs = 0;
    qint64 lastFrameEndNs = 0;
    QPointer<QWindow> lastFrameWindow;
    int frames = 0;
    // Widgets' paint events while counting.
    qint64 paints = 0;
    std::function<void()> onFrame;

private:
    QElapsedTimer clock_;
    int depth_ = 0;
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// The page's scroll: the visible scroll area with the longest range.
QScrollArea *pageScroll(QWidget *root)
{
    QScrollArea *best = nullptr;
    for (QScrollArea *scroll : root->findChildren<QScrollArea *>())
        if (scroll->isVisible()
            && (!best || scroll->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum()))
            best = scroll;
    return best;
}

QFrame *bareRow(int index, QWidget *parent)
{
    auto *row = new QFrame(parent);
    row->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Documento %1").arg(index), row), 1);
    layout->addWidget(new QLabel(QStringLiteral("R$ %1,00").arg(index * 7), row));
    return row;
}

QWidget *barePage(int rows, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    for (int i = 0; i < rows; ++i)
        column->addWidget(bareRow(i, page));
    return page;
}

struct Figures {
    std::vector<double> framesMs;
    double cpuStart = 0;
    double xStart = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    usePrivateProfile(profile);

    TimedApplication app(argc, argv);
    app.startClock();
    QCommandLineParser parser;
    const QCommandLineOption bareOption(QStringLiteral("bare"), QStringLiteral("A bare Qt window instead."));
    const QCommandLineOption viewOption(
        QStringLiteral("view"), QStringLiteral("Navigation label of the screen."), QStringLiteral("label"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"), QStringLiteral("1366x768"));
    const QCommandLineOption settleOption(
        QStringLiteral("settle"), QStringLiteral("Seconds before driving."), QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption wheelOption(
        QStringLiteral("wheel"), QStringLiteral("Wheel steps."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption rowsOption(
        QStringLiteral("rows"), QStringLiteral("Rows of the bare page."), QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption pressOption(
        QStringLiteral("press"), QStringLiteral("Control pressed once."), QStringLiteral("label"));
    const QCommandLineOption xOption(QStringLiteral("xserver"), QStringLiteral("The X server's process."),
        QStringLiteral("pid"), QStringLiteral("0"));
    parser.addOptions(
        { bareOption, viewOption, sizeOption, settleOption, wheelOption, rowsOption, pressOption, xOption });
    parser.process(app);
    const QStringList sizeParts = parser.value(sizeOption).split(QLatin1Char('x'));
    const QSize size(sizeParts.value(0).toInt(), sizeParts.value(1).toInt());
    const bool bare = parser.isSet(bareOption);
    const int steps = parser.value(wheelOption).toInt();
    const int rows = parser.value(rowsOption).toInt();
    const QString pressed = parser.value(pressOption);
    const qint64 xPid = parser.value(xOption).toLongLong();

    QWidget *window = nullptr;
    std::unique_ptr<QWidget> bareWindow;
    if (bare) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        bareWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(bareWindow.get());
        auto *button = new QPushButton(QStringLiteral("dialog"), bareWindow.get());
        button->setObjectName(QStringLiteral("dialog"));
        auto *swap = new QPushButton(QStringLiteral("page"), bareWindow.get());
        swap->setObjectName(QStringLiteral("page"));
        auto *top = new QHBoxLayout;
        top->addWidget(button);
        top->addWidget(swap);
        layout->addLayout(top);
        auto *stack = new QStackedWidget(bareWindow.get());
        auto *scroll = new QScrollArea(stack);
        scroll->setWidgetResizable(true);
        scroll->setWidget(barePage(rows, scroll));
        stack->addWidget(scroll);
        layout->addWidget(stack, 1);
        QWidget *host = bareWindow.get();
        QObject::connect(button, &QPushButton::clicked, host, [host] {
            auto *dialog = new QDialog(host, Qt::FramelessWindowHint | Qt::Dialog);
            dialog->setAttribute(Qt::WA_TranslucentBackground);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto *card = new QFrame(dialog);
            card->setFrameShape(QFrame::StyledPanel);
            card->setAutoFillBackground(true);
            auto *cardLayout = new QVBoxLayout(dialog);
            cardLayout->setContentsMargins(80, 60, 80, 60);
            cardLayout->addWidget(card);
            dialog->setGeometry(host->geometry());
            dialog->show();
        });
        QObject::connect(swap, &QPushButton::clicked, host, [stack, rows] {
            QWidget *old = stack->currentWidget();
            auto *page = barePage(std::min(rows, 60), stack);
            stack->addWidget(page);
            stack->setCurrentWidget(page);
            old->deleteLater();
        });
        bareWindow->resize(size);
        bareWindow->show();
        window = bareWindow.get();
    } else {
        varno::StartupApp::configureToolkit();
        window = varno::StartupApp::openWindow();
        window->resize(size);
    }

    QTextStream err(stderr);
    const QString view = parser.value(viewOption);
    if (!view.isEmpty() && !bare)
        QTimer::singleShot(1500, window, [window, view, &err] {
            // The settings open first at a start; their close button leads
            // to the application view.
            if (QWidget *target = findLabelled(window, view))
                press(target);
            else
                err << "Nothing visible is labelled " << view << "\n";
        });

    Figures figures;
    const auto finish = [&figures, &app, xPid, &parser] {
        const double cpu = processMs() - figures.cpuStart;
        const double x = xPid > 0 ? otherProcessMs(xPid) - figures.xStart : 0;
        const double longest =
            figures.framesMs.empty() ? 0 : *std::max_element(figures.framesMs.begin(), figures.framesMs.end());
        QTextStream(stdout) << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                                   .arg(parser.isSet(QStringLiteral("bare")) ? QStringLiteral("bare")
                                                                             : QStringLiteral("console"))
                                   .arg(median(figures.framesMs), 0, 'f', 2)
                                   .arg(longest, 0, 'f', 2)
                                   .arg(double(app.longestNs) / 1e6, 0, 'f', 2)
                                   .arg(cpu, 0, 'f', 1)
                                   .arg(x, 0, 'f', 1)
                                   .arg(double(app.paints) / double(std::max<size_t>(1, figures.framesMs.size())), 0,
                                       'f', 1);
        QCoreApplication::exit(0);
    };

    const int settleMs = int(parser.value(settleOption).toDouble() * 1000);
    QTimer::singleShot(settleMs, window, [&, window] {
        figures.cpuStart = processMs();
        figures.xStart = otherProcessMs(xPid);
        app.counting = true;
        app.longestNs = 0;
        app.paints = 0;
        if (!pressed.isEmpty()) {
            QWidget *target = findLabelled(window, pressed);
            if (!target) {
                err << "Nothing visible is labelled " << pressed << "\n";
                QCoreApplication::exit(1);
                return;
            }
            const QWidgetList tops = QApplication::topLevelWidgets();
            const QSet<QWidget *> before(tops.cbegin(), tops.cend());
            const qint64 start = app.now();
            const int framesBefore = app.frames;
            press(target);
            // The first frame after the press: of the window it opened, when
            // it opened one, else of the window pressed.
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [&, poll, before, start, framesBefore, window] {
                if (app.frames == framesBefore || !app.lastFrameWindow)
                    return;
                QWidget *opened = nullptr;
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && !before.contains(top) && top->width() > window->width() / 2)
                        opened = top;
                if (opened && app.lastFrameWindow != opened->windowHandle())
                    return;
                poll->stop();
                figures.framesMs.push_back(double(app.lastFrameEndNs - start) / 1e6);
                // The stall counts what the press set going, up to a quiet
                // second later.
                QTimer::singleShot(1000, window, finish);
            });
            poll->start(0);
            return;
        }
        QScrollArea *scroll = pageScroll(window);
        if (!scroll || steps <= 0) {
            err << "No page to scroll\n";
            QCoreApplication::exit(1);
            return;
        }
        // One step every 60 ms, each sent once the frame of the one before
        // has been drawn, and timed from the input to the end of its frame.
        auto *stepper = new QTimer(window);
        auto direction = std::make_shared<int>(-120);
        auto done = std::make_shared<int>(0);
        auto sentAt = std::make_shared<qint64>(-1);
        app.onFrame = [&, window, sentAt, done, stepper] {
            if (*sentAt < 0)
                return;
            figures.framesMs.push_back(double(app.lastFrameEndNs - *sentAt) / 1e6);
            *sentAt = -1;
            if (++*done >= steps) {
                stepper->stop();
                QTimer::singleShot(0, window, finish);
            }
        };
        QObject::connect(stepper, &QTimer::timeout, window, [&, scroll, direction, sentAt] {
            if (*sentAt >= 0)
                return;
            QScrollBar *bar = scroll->verticalScrollBar();
            if ((*direction < 0 && bar->value() >= bar->maximum()) || (*direction > 0 && bar->value() <= 0))
                *direction = -*direction;
            QWidget *viewport = scroll->viewport();
            const QPointF at(viewport->rect().center());
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, *direction), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            *sentAt = app.now();
            QApplication::sendEvent(viewport, &wheel);
        });
        stepper->start(60);
    });
    return app.exec();
}
