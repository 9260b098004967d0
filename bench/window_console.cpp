// What the operator feels in the running window, measured inside it: the
// console (or, with --bare, a bare Qt Widgets window of the same size built
// to look alike) is driven the way an operator would and times its own
// frames.
//
//   window_console [--bare] [--view label[*n]]... [--size WxH] [--settle s]
//                  [--wheel steps] [--rows n] [--press label]
//                  [--from-reply text] [--until-painted name]
//                  [--fetch path [--flat]]
//                  [--xserver pid]
//
// Each --view presses a control first (n times with *n), one a second from
// the start on; after --settle seconds (the screen's data have come) --wheel
// sends that many wheel steps, 60 ms apart, over the page's scroll area, and
// --press presses a control once. A frame is the window's repaint, from the
// input to the end of the update request that draws it. With --from-reply it
// is timed from the end of the reply whose address holds that text instead
// (the first to end after the press, or from the start without one), and the
// driven part starts there. With --until-painted the frame is the first in
// which that widget (class or object name), or one inside it, was painted.
// Printed, tab-separated: the frames' median and longest in ms, the window
// thread's longest stall in ms (the longest event delivered), the process's
// processor time over the driven part in ms, the X server's (--xserver) over
// the same part, and the widgets' paint events per frame.
// VARNO_WINDOW_TRACE=1 prints the end of every reply and of every frame
// driven on the error output, and
// VARNO_WINDOW_SHOT=file.png saves the window as driving starts.
//
// The bare window: a scroll of --rows framed rows (two texts each) for
// --wheel, and for --press a button that opens a frameless translucent
// window-sized dialog (--press dialog) or swaps a page of --rows rows
// (--press page). With --fetch it asks the monitor for that path after
// --settle, and shows the reply's longest array in a table (`bareTable`), a
// row per element, or with --flat a row per plain value of the reply.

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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTableWidget>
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
#include <cstdio>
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

// The class name without its namespace.
QString shortClassName(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

bool isNamed(const QObject *object, const QString &name)
{
    return object->objectName() == name || shortClassName(object) == name;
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
        if (event->type() == QEvent::Paint && receiver->isWidgetType()) {
            if (counting)
                ++paints;
            if (!paintedTarget.isEmpty() && !targetPainted)
                for (const QObject *widget = receiver; widget && !targetPainted; widget = widget->parent())
                    targetPainted = isNamed(widget, paintedTarget);
        }
        // The replies' ends come as queued calls from the network thread.
        QPointer<QNetworkReply> reply;
        if ((!watchedReply.isEmpty() || trace) && event->type() == QEvent::MetaCall)
            reply = qobject_cast<QNetworkReply *>(receiver);
        const qint64 start = clock_.nsecsElapsed();
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        const qint64 end = clock_.nsecsElapsed();
        // The stall: the longest delivery of an event from the loop itself.
        if (counting && depth_ == 0)
            longestNs = std::max(longestNs, end - start);
        if (reply && reply->isFinished() && !reply->property("benchEnded").toBool()) {
            reply->setProperty("benchEnded", true);
            if (trace)
                fprintf(stderr, "%.1f ms: %s\n", double(end) / 1e6, qPrintable(reply->url().toString()));
            if (!watchedReply.isEmpty() && reply->url().toString().contains(watchedReply) && onReplyEnded)
                onReplyEnded(end);
        }
        if (frame) {
            if (trace && counting)
                fprintf(stderr, "%.1f ms: frame of %.1f ms, %s\n", double(end) / 1e6, double(end - start) / 1e6,
                    targetPainted ? "the widget painted" : "");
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
    // Set once a widget of that name, or one inside it, has been painted;
    // cleared by the driver where its figure starts.
    QString paintedTarget;
    bool targetPainted = false;
    // Called with the end of each reply whose address holds the text.
    QString watchedReply;
    std::function<void(qint64)> onReplyEnded;
    // VARNO_WINDOW_TRACE: every reply's end on the error output.
    const bool trace = qEnvironmentVariableIsSet("VARNO_WINDOW_TRACE");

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

// The longest array in a reply, looked for one level down too.
QJsonArray longestArray(const QJsonValue &value)
{
    if (value.isArray())
        return value.toArray();
    QJsonArray best;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray inner =
            longestArray(it.value().isObject() || it.value().isArray() ? it.value() : QJsonValue());
        if (inner.size() > best.size())
            best = inner;
    }
    return best;
}

// Every plain value of a reply, with its key, in order.
void plainValues(const QJsonValue &value, const QString &key, QList<std::pair<QString, QString>> &into)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            plainValues(it.value(), it.key(), into);
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            plainValues(element, key, into);
    } else {
        into.append({ key, value.toVariant().toString() });
    }
}

// A table of a row per plain value of the reply: its key and the value.
QTableWidget *bareFlatTable(const QJsonValue &reply, QWidget *parent)
{
    QList<std::pair<QString, QString>> values;
    plainValues(reply, QString(), values);
    auto *table = new QTableWidget(int(values.size()), 2, parent);
    table->setObjectName(QStringLiteral("bareTable"));
    for (int row = 0; row < values.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(values[row].first));
        table->setItem(row, 1, new QTableWidgetItem(values[row].second));
    }
    return table;
}

// A table of the elements' first six plain values, a row per element.
QTableWidget *bareTable(const QJsonArray &elements, QWidget *parent)
{
    auto *table = new QTableWidget(int(elements.size()), 6, parent);
    table->setObjectName(QStringLiteral("bareTable"));
    for (int row = 0; row < elements.size(); ++row) {
        const QJsonObject element = elements[row].toObject();
        int column = 0;
        for (auto it = element.begin(); it != element.end() && column < 6; ++it) {
            if (it.value().isObject() || it.value().isArray())
                continue;
            table->setItem(row, column++, new QTableWidgetItem(it.value().toVariant().toString()));
        }
    }
    return table;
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
    const QCommandLineOption viewOption(QStringLiteral("view"),
        QStringLiteral("Control pressed first (n times with *n), a second apart."), QStringLiteral("label"));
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
    const QCommandLineOption replyOption(QStringLiteral("from-reply"),
        QStringLiteral("Time from the end of the reply whose address holds this."), QStringLiteral("text"));
    const QCommandLineOption paintedOption(QStringLiteral("until-painted"),
        QStringLiteral("The frame in which this widget was painted."), QStringLiteral("name"));
    const QCommandLineOption fetchOption(QStringLiteral("fetch"),
        QStringLiteral("The bare window asks the monitor for this path."), QStringLiteral("path"));
    const QCommandLineOption flatOption(
        QStringLiteral("flat"), QStringLiteral("The fetched table: a row per plain value."));
    const QCommandLineOption xOption(QStringLiteral("xserver"), QStringLiteral("The X server's process."),
        QStringLiteral("pid"), QStringLiteral("0"));
    parser.addOptions({ bareOption, viewOption, sizeOption, settleOption, wheelOption, rowsOption, pressOption,
        replyOption, paintedOption, fetchOption, flatOption, xOption });
    parser.process(app);
    const QStringList sizeParts = parser.value(sizeOption).split(QLatin1Char('x'));
    const QSize size(sizeParts.value(0).toInt(), sizeParts.value(1).toInt());
    const bool bare = parser.isSet(bareOption);
    const int steps = parser.value(wheelOption).toInt();
    const int rows = parser.value(rowsOption).toInt();
    const QString pressed = parser.value(pressOption);
    const QString fetched = parser.value(fetchOption);
    const bool flat = parser.isSet(flatOption);
    const qint64 xPid = parser.value(xOption).toLongLong();
    app.watchedReply = parser.value(replyOption);
    app.paintedTarget = parser.value(paintedOption);

    QWidget *window = nullptr;
    QStackedWidget *bareStack = nullptr;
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
        bareStack = stack;
        auto *scroll = new QScrollArea(stack);
        scroll->setWidgetResizable(true);
        scroll->setWidget(barePage(fetched.isEmpty() ? rows : 0, scroll));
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
            auto *page = barePage(rows, stack);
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
    int pressAt = 1000;
    for (const QString &entry : parser.values(viewOption)) {
        if (bare)
            break;
        // "label*n": pressed n times.
        const qsizetype star = entry.lastIndexOf(QLatin1Char('*'));
        const QString label = star > 0 ? entry.left(star) : entry;
        const int times = star > 0 ? std::max(1, entry.mid(star + 1).toInt()) : 1;
        pressAt += 500;
        QTimer::singleShot(pressAt, window, [window, label, times, &err] {
            QWidget *target = findLabelled(window, label);
            if (!target) {
                err << "Nothing visible is labelled " << label << "\n";
                return;
            }
            for (int i = 0; i < times; ++i)
                press(target);
        });
        pressAt += 500;
    }

    Figures figures;
    const auto finish = [&figures, &app, xPid, bare] {
        const double cpu = processMs() - figures.cpuStart;
        const double x = xPid > 0 ? otherProcessMs(xPid) - figures.xStart : 0;
        const double longest =
            figures.framesMs.empty() ? 0 : *std::max_element(figures.framesMs.begin(), figures.framesMs.end());
        QTextStream(stdout) << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                                   .arg(bare ? QStringLiteral("bare") : QStringLiteral("console"))
                                   .arg(median(figures.framesMs), 0, 'f', 2)
                                   .arg(longest, 0, 'f', 2)
                                   .arg(double(app.longestNs) / 1e6, 0, 'f', 2)
                                   .arg(cpu, 0, 'f', 1)
                                   .arg(x, 0, 'f', 1)
                                   .arg(double(app.paints) / double(std::max<size_t>(1, figures.framesMs.size())), 0,
                                       'f', 1);
        QCoreApplication::exit(0);
    };
    const auto startCounting = [&figures, &app, xPid] {
        figures.cpuStart = processMs();
        figures.xStart = otherProcessMs(xPid);
        app.counting = true;
        app.longestNs = 0;
        app.paints = 0;
    };

    // The one frame of a press or a reply: the first drawn after `start`,
    // the first in which the named widget was painted with --until-painted,
    // of the window the press opened when it opened one. The stall counts
    // what it set going, up to a quiet second later.
    auto awaitFrame = [&figures, &app, &finish, window](qint64 start, QSet<QWidget *> before) {
        app.targetPainted = false;
        // Checked at the end of each frame, not polled: a poll would keep the
        // window thread busy and count in the figures.
        auto found = std::make_shared<bool>(false);
        app.onFrame = [&figures, &app, &finish, found, before, start, window] {
            if (*found || !app.lastFrameWindow)
                return;
            if (!app.paintedTarget.isEmpty()) {
                if (!app.targetPainted)
                    return;
            } else {
                QWidget *opened = nullptr;
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && !before.contains(top) && top->width() > window->width() / 2)
                        opened = top;
                if (opened && app.lastFrameWindow != opened->windowHandle())
                    return;
            }
            *found = true;
            figures.framesMs.push_back(double(app.lastFrameEndNs - start) / 1e6);
            QTimer::singleShot(1000, window, finish);
        };
        QTimer::singleShot(30000, window, [found] {
            if (*found)
                return;
            QTextStream(stderr) << "No frame came within 30 s\n";
            QCoreApplication::exit(1);
        });
    };

    // Timed from a reply: the driven part starts at its end.
    bool replyArmed = app.watchedReply.isEmpty() ? false : pressed.isEmpty();
    app.onReplyEnded = [&](qint64 end) {
        if (!replyArmed)
            return;
        replyArmed = false;
        startCounting();
        const QWidgetList tops = QApplication::topLevelWidgets();
        awaitFrame(end, QSet<QWidget *>(tops.cbegin(), tops.cend()));
    };

    const int settleMs = int(parser.value(settleOption).toDouble() * 1000);
    QTimer::singleShot(settleMs, window, [&, window] {
        // VARNO_WINDOW_SHOT=file.png: the window as it stands when driving
        // starts, to see what a case drives.
        if (const QString shot = qEnvironmentVariable("VARNO_WINDOW_SHOT"); !shot.isEmpty())
            window->grab().save(shot);
        if (!fetched.isEmpty()) {
            // The bare window's own request, parse and table.
            auto *network = new QNetworkAccessManager(window);
            QNetworkReply *reply =
                network->get(QNetworkRequest(QUrl(QStringLiteral("http://localhost:5038/") + fetched)));
            QObject::connect(reply, &QNetworkReply::finished, window, [&, reply] {
                const qint64 end = app.now();
                startCounting();
                awaitFrame(end, {});
                const QJsonDocument parsed = QJsonDocument::fromJson(reply->readAll());
                const QJsonValue document = parsed.isArray() ? QJsonValue(parsed.array()) : QJsonValue(parsed.object());
                QWidget *table =
                    flat ? bareFlatTable(document, bareStack) : bareTable(longestArray(document), bareStack);
                bareStack->addWidget(table);
                bareStack->setCurrentWidget(table);
                reply->deleteLater();
            });
            return;
        }
        if (!app.watchedReply.isEmpty() && pressed.isEmpty())
            return;
        if (!pressed.isEmpty()) {
            QWidget *target = findLabelled(window, pressed);
            if (!target) {
                err << "Nothing visible is labelled " << pressed << "\n";
                QCoreApplication::exit(1);
                return;
            }
            const QWidgetList tops = QApplication::topLevelWidgets();
            const QSet<QWidget *> before(tops.cbegin(), tops.cend());
            if (!app.watchedReply.isEmpty()) {
                replyArmed = true;
                press(target);
                return;
            }
            startCounting();
            const qint64 start = app.now();
            press(target);
            awaitFrame(start, before);
            return;
        }
        startCounting();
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
