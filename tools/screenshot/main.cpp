// Starts the console's window in a throw-away user profile, waits, and saves
// the window as a PNG, so that a person can look at it without a desktop.
//
//   screenshot --out shot.png [--size 1280x800] [--delay 1500]
//              [--theme light|dark|system] [--preferences file] [--splash]
//              [--click label]... [--click-gap ms] [--scroll-to name]
//
// --click presses, halfway through the wait, the visible control announced
// with that label (a navigation entry such as "Eventos") or that objectName
// ("eventsBranchFilter"), one after another; --click-gap waits that long
// between two clicks, so that what the first one loads has arrived (a
// screen's list) before the next one presses into it. --scroll-to scrolls,
// just before the shot, every scroll area around the visible widget of that
// objectName so that it shows (a box low in a long section).
// A label may be found far down a scrolling screen: when nothing visible
// carries it, the screen's scroll goes down a page at a time (so that lists
// built as they near the view build it) until it shows. "A>B" presses the
// control B that stands nearest A: the first ancestor of A that holds a
// visible B (the "Lancar no Vireveve" button of the tile whose note line
// reads A); "show:A" only scrolls A to the top of its scroll, for a picture
// of something far down. A label also matches a plain text label showing
// exactly that text. While a modal dialog is open, what it holds is looked
// for first. "type:A=text" types the text into the field A (replacing what
// it held), as the operator would. With SCREENSHOT_TRACE set, each press
// names on stderr the widget it reached.
// Every other visible top-level window (a dialog, a toast, a dropdown list,
// a tooltip) is written beside the main one as shot-1-<objectName>.png,
// shot-2-..., so that what a click opened can be looked at too; older files
// of that pattern beside the shot are removed first.
// --preferences copies a file in as the preferences store (a broken one shows
// the start-up message); --splash keeps the start-up splash on.
//
// The temporary profile keeps the operator's real preferences and control
// key out of reach; the console still talks to whatever listens on 5038 and
// 5045 (the sandbox backend, for instance).

#include "app/StartupApp.h"
#include "services/StartupPreferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <QCoroTimer>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {
QCoro::Task<varno::StartupPreferencesLoadResult> neverLoads()
{
    co_await QCoro::sleepFor(std::chrono::hours(1));
    co_return varno::StartupPreferencesLoadResult();
}
bool announces(const QWidget *widget, const QString &label)
{
    if (widget->accessibleName() == label || widget->objectName() == label)
        return true;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && button->text() == label)
        return true;
    const auto *text = qobject_cast<const QLabel *>(widget);
    return text && text->text() == label;
}

// The visible widget announced with the label, showing it as its text, or
// named so (its objectName: a dropdown announces no label of its own).
QWidget *findLabelled(QWidget *root, const QString &label, const QWidget *except = nullptr)
{
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget == except || !widget->isVisible())
            continue;
        if (announces(widget, label))
            return widget;
    }
    return nullptr;
}

// The open modal dialog first, then the whole window.
QWidget *findAnywhere(QWidget *window, const QString &label)
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
        if (QWidget *found = findLabelled(modal, label))
            return found;
    return findLabelled(window, label);
}

// The visible scroll areas of the window, outermost first.
QList<QScrollArea *> visibleScrolls(QWidget *window)
{
    QList<QScrollArea *> scrolls;
    const auto areas = window->findChildren<QScrollArea *>();
    for (QScrollArea *area : areas)
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            scrolls.append(area);
    return scrolls;
}

// Finds the label, paging the window's scrolls down while it is not shown.
QWidget *findScrolling(QWidget *window, const QString &label)
{
    if (QWidget *found = findAnywhere(window, label))
        return found;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window)
        return nullptr;
    const auto scrolls = visibleScrolls(window);
    for (QScrollArea *area : scrolls) {
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(0);
        QCoreApplication::processEvents();
        for (int page = 0; page < 2000; ++page) {
            if (QWidget *found = findLabelled(window, label))
                return found;
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + std::max(40, area->viewport()->height() / 2));
            QCoreApplication::processEvents();
        }
    }
    return nullptr;
}

// Scrolls every scroll around the widget so that it stands at the top of
// the shown part (or as near as the scroll goes).
void scrollToTop(QWidget *widget)
{
    // Again while it moves: what a scroll builds above it (tiles measured at
    // last) may shift it after the first try.
    const QPointer<QWidget> target(widget);
    for (int attempt = 0; attempt < 4 && target; ++attempt) {
        bool moved = false;
        for (QWidget *up = target->parentWidget(); up; up = up->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(up);
            if (!area || !area->widget())
                continue;
            const int top = target->mapTo(area->widget(), QPoint(0, 0)).y();
            QScrollBar *bar = area->verticalScrollBar();
            const int wanted = std::clamp(top - 12, 0, bar->maximum());
            if (bar->value() != wanted) {
                bar->setValue(wanted);
                moved = true;
            }
            QCoreApplication::processEvents();
            if (!target)
                return;
        }
        if (!moved)
            break;
    }
}

// Scrolls only as far as it takes for the widget to show whole.
void bringIntoView(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget()) {
            area->ensureWidgetVisible(widget, 0, 40);
            QCoreApplication::processEvents();
        }
}

// "A>B": the B nearest A, looked for in A's ancestors from A upwards.
QWidget *findNear(QWidget *anchor, const QString &label)
{
    for (QWidget *up = anchor; up; up = up->parentWidget())
        if (QWidget *found = findLabelled(up, label, anchor))
            return found;
    return nullptr;
}

void press(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return;
    }
    // A row of an open dropdown list is chosen with the key the list takes:
    // the list's own window never sees the pointer on a headless screen.
    if (widget->focusPolicy() != Qt::NoFocus && widget->objectName() == QLatin1String("dropdownItem")) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(widget, &down);
        return;
    }
    // To what lies under the centre, as a real click would: a labelled
    // control passes it on to its trigger, or up to itself.
    const QPoint middle = widget->rect().center();
    QWidget *target = widget->childAt(middle);
    if (!target)
        target = widget;
    const QPointF global = widget->mapToGlobal(QPointF(middle));
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

// Brings the visible widget of that objectName into view in each scroll
// area around it, innermost first; false when no such widget shows.
bool scrollIntoView(const QString &name)
{
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget *top : topLevels) {
        if (!top->isVisible())
            continue;
        const auto widgets = top->findChildren<QWidget *>(name);
        for (QWidget *widget : widgets) {
            if (!widget->isVisible())
                continue;
            for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
                if (auto *scroll = qobject_cast<QScrollArea *>(up))
                    scroll->ensureWidgetVisible(widget, 0, 0);
            return true;
        }
    }
    return false;
}

// The visible windows other than the main one, in an order that does not
// change from run to run: by name, then top to bottom, left to right.
QList<QWidget *> otherWindows(const QWidget *main)
{
    QList<QWidget *> windows;
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels)
        if (widget != main && widget->isVisible() && !widget->size().isEmpty())
            windows.append(widget);
    auto key = [](const QWidget *widget) {
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        return std::make_tuple(name, widget->y(), widget->x());
    };
    std::stable_sort(windows.begin(), windows.end(), [&](QWidget *a, QWidget *b) { return key(a) < key(b); });
    return windows;
}

// shot.png gives shot-1-<name>.png: the name is the window's objectName (its
// class when it has none), reduced to characters every file system takes.
QString otherWindowPath(const QString &out, int index, const QWidget *window)
{
    const QFileInfo info(out);
    QString name =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    return info.dir().filePath(QStringLiteral("%1-%2-%3.png").arg(info.completeBaseName()).arg(index).arg(name));
}

// A run that opens fewer windows than the last one must not leave the last
// run's dialogs beside the new shot.
void removeOldOtherWindows(const QString &out)
{
    const QFileInfo info(out);
    const QRegularExpression pattern(
        QStringLiteral("^%1-[0-9]+-[A-Za-z0-9_-]+\\.png$").arg(QRegularExpression::escape(info.completeBaseName())));
    const auto files = info.dir().entryList({ info.completeBaseName() + QStringLiteral("-*.png") }, QDir::Files);
    for (const QString &file : files)
        if (pattern.match(file).hasMatch())
            QFile::remove(info.dir().filePath(file));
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
    const QCommandLineOption clickOption(QStringLiteral("click"),
        QStringLiteral("Press the control with this label or objectName first."), QStringLiteral("label"));
    const QCommandLineOption clickGapOption(QStringLiteral("click-gap"),
        QStringLiteral("Wait between two clicks, in ms."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption scrollOption(QStringLiteral("scroll-to"),
        QStringLiteral("Scroll the widget with this objectName into view before the shot."), QStringLiteral("name"));
    const QCommandLineOption stallsOption(QStringLiteral("stalls"),
        QStringLiteral("Print the longest time the window did not answer, from start to the shot."));
    parser.addOptions({ outOption, sizeOption, delayOption, themeOption, preferencesOption, splashOption, clickOption,
        clickGapOption, scrollOption, stallsOption });
    parser.process(app);

    QTextStream err(stderr);
    const QString out = parser.value(outOption);
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    bool widthOk = false, heightOk = false, delayOk = false;
    const int width = size.value(0).toInt(&widthOk);
    const int height = size.value(1).toInt(&heightOk);
    const int delay = parser.value(delayOption).toInt(&delayOk);
    bool gapOk = false;
    const int clickGap = parser.value(clickGapOption).toInt(&gapOk);
    if (out.isEmpty() || size.size() != 2 || !widthOk || !heightOk || width <= 0 || height <= 0 || !delayOk || delay < 0
        || !gapOk || clickGap < 0) {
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
    const QStringList clicks = parser.values(clickOption);
    // The clicks may run the event loop (scrolling, waiting for a list);
    // the shot waits until none is under way, and none starts after it.
    int pressing = 0;
    bool shot = false;
    const auto pressOne = [window, &status, &err](const QString &label) {
        if (status != 0)
            return;
        if (label.startsWith(QLatin1String("type:"))) {
            const qsizetype equals = label.indexOf(QLatin1Char('='));
            QWidget *field = equals < 0 ? nullptr : findScrolling(window, label.mid(5, equals - 5));
            auto *edit = field ? qobject_cast<QLineEdit *>(field) : nullptr;
            if (field && !edit)
                edit = field->findChild<QLineEdit *>();
            if (!edit) {
                err << "No field to type into: " << label << "\n";
                status = 1;
                return;
            }
            bringIntoView(edit);
            edit->setFocus();
            edit->selectAll();
            edit->insert(label.mid(equals + 1));
            QCoreApplication::processEvents();
            return;
        }
        const bool showOnly = label.startsWith(QLatin1String("show:"));
        const QString clickLabel = showOnly ? label.mid(5) : label;
        const qsizetype near = clickLabel.indexOf(QLatin1Char('>'));
        const QString anchorLabel = near < 0 ? clickLabel : clickLabel.left(near);
        QWidget *target = findScrolling(window, anchorLabel);
        if (target && near >= 0)
            target = findNear(target, clickLabel.mid(near + 1));
        if (!target) {
            err << "Nothing visible is labelled " << label << "\n";
            status = 1;
            return;
        }
        if (showOnly) {
            scrollToTop(target);
        } else {
            bringIntoView(target);
            if (qEnvironmentVariableIsSet("SCREENSHOT_TRACE"))
                err << "press " << label << ": " << target->metaObject()->className() << " " << target->objectName()
                    << " in " << target->window()->metaObject()->className() << "\n";
            press(target);
        }
        QCoreApplication::processEvents();
    };
    const auto pressLabelled = [&pressing, &shot, pressOne](const QString &label) {
        if (shot)
            return;
        ++pressing;
        pressOne(label);
        --pressing;
    };
    if (clickGap == 0) {
        QTimer::singleShot(delay / 2, window, [clicks, pressLabelled] {
            for (const QString &label : clicks)
                pressLabelled(label);
        });
    } else {
        for (int i = 0; i < clicks.size(); ++i)
            QTimer::singleShot(
                delay / 2 + i * clickGap, window, [label = clicks.at(i), pressLabelled] { pressLabelled(label); });
    }
    const QString scrollTo = parser.value(scrollOption);
    if (!scrollTo.isEmpty())
        QTimer::singleShot(qMax(0, delay - 100), window, [scrollTo, &status, &err] {
            if (status == 0 && !scrollIntoView(scrollTo)) {
                err << "Nothing visible is named " << scrollTo << "\n";
                status = 1;
            }
        });
    // A tick every 20 ms that comes late tells how long the window's thread
    // was busy: a hostile reply must not hold it for more than a moment.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer stallWatch;
    if (parser.isSet(stallsOption)) {
        stallWatch.setInterval(20);
        QObject::connect(&stallWatch, &QTimer::timeout, &stallWatch,
            [&sinceTick, &longestStall] { longestStall = std::max(longestStall, sinceTick.restart() - 20); });
        sinceTick.start();
        stallWatch.start();
    }
    std::function<void()> takeShot;
    takeShot = [window, out, &status, &err, &pressing, &shot, &takeShot, &stallWatch, &longestStall] {
        if (stallWatch.isActive())
            QTextStream(stdout) << "longest stall: " << longestStall << " ms\n";
        if (pressing > 0) {
            QTimer::singleShot(50, window, takeShot);
            return;
        }
        shot = true;
        if (status != 0) {
            // A control named by --click was missing: no picture of the wrong screen.
        } else if (!window->grab().save(out, "PNG")) {
            err << "Could not write " << out << "\n";
            status = 1;
        } else {
            QTextStream(stdout) << out << ": " << window->width() << "x" << window->height() << ", title \""
                                << window->windowTitle() << "\"\n";
            removeOldOtherWindows(out);
            int index = 0;
            const auto windows = otherWindows(window);
            for (QWidget *other : windows) {
                const QString path = otherWindowPath(out, ++index, other);
                if (!other->grab().save(path, "PNG")) {
                    err << "Could not write " << path << "\n";
                    status = 1;
                    continue;
                }
                QTextStream(stdout) << path << ": " << other->metaObject()->className() << ' ' << other->width() << "x"
                                    << other->height() << ", title \"" << other->windowTitle() << "\"\n";
            }
        }
        window->close();
        window->deleteLater();
        QCoreApplication::exit(status);
    };
    QTimer::singleShot(delay, window, takeShot);
    return app.exec();
}
