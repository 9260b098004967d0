/*
 * Tests the three pressable controls, OButton, OIconButton and OActionButton, each built from a
 * PressHandler that is either a plain function or a coroutine returning a QCoro task. A handler
 * suspended on a Gate keeps its control busy until the test calls release. While busy, the control
 * shows loading, ignores clicks and keys and shows the forbidden cursor. makeControl and addKinds
 * run one data-driven case for each of the three kinds. Other cases cover failure logging,
 * owner-set loading, the logical disabled flag, theme-dependent colours, deletion during a press,
 * and the shared AnimationClock that drives busy animations.
 */
#include "support/PaintLog.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"

#include "helpers/Failures.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"

#include <QCoroSignal>
#include <QDir>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QRegularExpression>

using namespace varno;
using varno::testing::PaintLog;

namespace {

// Lets a test decide when a handler's task ends.
class Gate final : public QObject {
    Q_OBJECT
public:
    // Each emission resumes every handler suspended on opened at that moment.
    void release() { emit opened(); }
signals:
    void opened();
};

enum class Kind { button, iconButton, actionButton };

// Returned through the OPressable base, so a case can treat all kinds alike.
std::unique_ptr<OPressable> makeControl(Kind kind, PressHandler handler)
{
    switch (kind) {
    case Kind::button:
        return std::make_unique<OButton>(QStringLiteral("Atualizar"), std::move(handler));
    case Kind::iconButton:
        return std::make_unique<OIconButton>(
            QStringLiteral("settings"), std::move(handler), QStringLiteral("Configurar"));
    case Kind::actionButton:
        return std::make_unique<OActionButton>(
            QStringLiteral("outlined/delete"), std::move(handler), QStringLiteral("Excluir"));
    }
    // Reached only for a value outside the three cases.
    return nullptr;
}

void click(QWidget *widget)
{
    // Clicks the widget's centre.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// One row per control kind, for the cases whose data function calls this.
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("OButton") << Kind::button;
    QTest::newRow("OIconButton") << Kind::iconButton;
    QTest::newRow("OActionButton") << Kind::actionButton;
}

} // namespace

// Needed so Kind can be stored in a data column and read back with QFETCH.
Q_DECLARE_METATYPE(Kind)

class OrvellaButtonsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // A handler that is not a task never makes the control busy, and each click calls it once.
    void plainHandlerNeverShowsTheSpinner()
    {
        int calls = 0;
        OButton button(QStringLiteral("Salvar"), [&calls] { ++calls; });
        button.show();
        click(&button);
        QVERIFY(!button.isBusy());
        QVERIFY(!button.isLoading());
        click(&button);
        QCOMPARE(calls, 2);
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    }

    void busyControlIgnoresPressesUntilItsTaskEnds_data() { addKinds(); }
    void busyControlIgnoresPressesUntilItsTaskEnds()
    {
        QFETCH(Kind, kind);
        Gate gate;
        int calls = 0;
        auto control = makeControl(kind, [&gate, &calls]() -> QCoro::Task<> {
            ++calls;
            co_await qCoro(&gate, &Gate::opened);
        });
        control->show();

        click(control.get());
        // The first click starts the task and suspends it on the gate.
        QCOMPARE(calls, 1);
        QVERIFY(control->isBusy());
        QVERIFY(control->isLoading());
        QCOMPARE(control->cursor().shape(), Qt::ForbiddenCursor);
        click(control.get());
        QTest::keyClick(control.get(), Qt::Key_Space);
        // Neither the second click nor Space reached the handler.
        QCOMPARE(calls, 1);
        // Only OButton fades its caption while busy.
        if (auto *button = qobject_cast<OButton *>(control.get()))
            QTRY_COMPARE(button->contentOpacity(), 0.0);

        gate.release();
        QTRY_VERIFY(!control->isBusy());
        QCOMPARE(control->cursor().shape(), Qt::PointingHandCursor);
        click(control.get());
        QCOMPARE(calls, 2);
        // Lets the second task finish too, so none is left suspended when the case ends.
        gate.release();
        QTRY_VERIFY(!control->isBusy());
    }

    void failingHandlerLeavesTheControlReady_data() { addKinds(); }
    void failingHandlerLeavesTheControlReady()
    {
        QFETCH(Kind, kind);
        Gate gate;
        int calls = 0;
        auto control = makeControl(kind, [&gate, &calls]() -> QCoro::Task<> {
            ++calls;
            co_await qCoro(&gate, &Gate::opened);
            throw OperationError(QStringLiteral("Falha ao consultar"));
        });
        control->show();
        click(control.get());
        QVERIFY(control->isBusy());
        // The handler's message can be a reply's body: the log names the
        // kind of failure only.
        QTest::ignoreMessage(QtCriticalMsg, "Button handler failed: Exception (mensagem omitida)");
        gate.release();
        QTRY_VERIFY(!control->isBusy());
        click(control.get());
        QCOMPARE(calls, 2);
        QTest::ignoreMessage(QtCriticalMsg, "Button handler failed: Exception (mensagem omitida)");
        gate.release();
        QTRY_VERIFY(!control->isBusy());
    }

    // The throw happens before any suspension, so the control never turns busy and the log is
    // written during the click itself.
    void handlerThatFailsAtOnceIsLoggedAndNeverBusy()
    {
        int calls = 0;
        OButton button(QStringLiteral("Enviar"), [&calls]() -> QCoro::Task<> {
            ++calls;
            throw OperationError(QStringLiteral("sem conexao"));
            // Never reached, but co_return makes the lambda a coroutine returning QCoro::Task<>,
            // the task form of the handler.
            co_return;
        });
        button.show();
        QTest::ignoreMessage(QtCriticalMsg, "Button handler failed: Exception (mensagem omitida)");
        click(&button);
        QVERIFY(!button.isBusy());
        QTest::ignoreMessage(QtCriticalMsg, "Button handler failed: Exception (mensagem omitida)");
        click(&button);
        QCOMPARE(calls, 2);
    }

    void ownerLoadingShowsTheSpinnerAndIgnoresPresses()
    {
        int calls = 0;
        OButton button(QStringLiteral("Atualizando"), [&calls] { ++calls; });
        // Loading set by the owner shows the spinner and blocks presses, but isBusy stays false
        // because no task is running.
        button.setLoading(true);
        button.show();
        click(&button);
        QCOMPARE(calls, 0);
        QVERIFY(button.isLoading());
        QVERIFY(!button.isBusy());
        QCOMPARE(button.cursor().shape(), Qt::ForbiddenCursor);
        button.setLoading(false);
        click(&button);
        QCOMPARE(calls, 1);
    }

    // A load that starts and ends before the fade has painted a frame must
    // leave the caption shown, not faded out.
    void loadingEndedWithinOneFrameKeepsTheCaption()
    {
        OButton button(
            QStringLiteral("Atualizar"), [] {}, QString(), OButtonVariant::filled);
        button.show();
        QCOMPARE(button.contentOpacity(), 1.0);
        button.setLoading(true);
        button.setLoading(false);
        // Gives the fade time to run; the caption must still be fully shown.
        QTest::qWait(200);
        QCOMPARE(button.contentOpacity(), 1.0);
        button.setLoading(true);
        // A load that stays on fades the caption out completely.
        QTRY_COMPARE(button.contentOpacity(), 0.0);
    }

    void disabledControlsKeepTheirLookAndIgnorePresses()
    {
        // No handler: the filled button keeps the primary fill and white caption.
        OButton idle(QStringLiteral("Salvar"));
        idle.show();
        click(&idle);
        // The filled look and the white caption stay even though there is no handler.
        QCOMPARE(idle.resolvedForeground(), QColor(Qt::white));
        QCOMPARE(idle.cursor().shape(), Qt::ForbiddenCursor);
        // The widget is not disabled; only presses are refused.
        QVERIFY(idle.isEnabled());

        OActionButton action(QStringLiteral("outlined/delete"), {}, QStringLiteral("Excluir"));
        action.show();
        click(&action);
        QCOMPARE(action.cursor().shape(), Qt::ForbiddenCursor);
        QCOMPARE(action.toolTip(), QStringLiteral("Excluir"));

        // The logical flag: presses ignored, widget and tooltip untouched.
        int calls = 0;
        OIconButton icon(
            QStringLiteral("settings"), [&calls] { ++calls; }, QStringLiteral("Configurar voriderado"));
        icon.setLogicalEnabled(false);
        icon.show();
        click(&icon);
        QTest::keyClick(&icon, Qt::Key_Return);
        QCOMPARE(calls, 0);
        // The logical flag leaves QWidget's enabled state and the tooltip as they were.
        QVERIFY(icon.isEnabled());
        QCOMPARE(icon.toolTip(), QStringLiteral("Configurar voriderado"));
        QCOMPARE(icon.cursor().shape(), Qt::ForbiddenCursor);
        icon.setLogicalEnabled(true);
        click(&icon);
        QCOMPARE(calls, 1);
    }

    void foregroundFollowsVariantAndTheme()
    {
        std::unique_ptr<OButton> outlined(
            OButton::outlined(QStringLiteral("round/refresh"), QStringLiteral("Buscar respostas"), [] {}));
        QCOMPARE(outlined->variant(), OButtonVariant::outlined);
        QCOMPARE(outlined->resolvedForeground(), brandColor());
        // An explicit colour overrides the brand colour of the outlined variant.
        outlined->setForegroundColor(QColor::fromRgba(0xFFC83C3C));
        QCOMPARE(outlined->resolvedForeground(), QColor::fromRgba(0xFFC83C3C));

        OButton filled(QStringLiteral("Salvar"), [] {});
        // The filled caption follows the theme in force when it is read: onBrand in dark, white in
        // light.
        applyApplicationTheme(Brightness::dark);
        QCOMPARE(filled.resolvedForeground(), AppOrvellaColors::dark().onBrand);
        applyApplicationTheme(Brightness::light);
        QCOMPARE(filled.resolvedForeground(), QColor(Qt::white));
        QVERIFY(filled.sizeHint().height() >= 46);
    }

    void controlRemovedWhileBusyIsNotTouchedAgain()
    {
        Gate gate;
        auto button = std::make_unique<OButton>(
            QStringLiteral("Enviar"), [&gate]() -> QCoro::Task<> { co_await qCoro(&gate, &Gate::opened); });
        button->show();
        click(button.get());
        QVERIFY(button->isBusy());
        // The button is deleted while its task is still suspended.
        button.reset();
        gate.release();
        // Lets the resumed task finish. The case asserts nothing further; it fails only if the
        // deleted button is touched.
        QTest::qWait(20);
    }

    // Any task is asynchronous, whatever it yields: the spinner, the guard
    // against a second press and the failure report hold for Task<bool> too.
    void taskOfAnyResultKeepsTheControlBusy_data() { addKinds(); }
    void taskOfAnyResultKeepsTheControlBusy()
    {
        QFETCH(Kind, kind);
        Gate gate;
        int calls = 0;
        auto control = makeControl(kind, [&gate, &calls]() -> QCoro::Task<bool> {
            ++calls;
            co_await qCoro(&gate, &Gate::opened);
            // The second call throws after the gate, so its failure is logged once the task
            // resumes.
            if (calls == 2)
                throw OperationError(QStringLiteral("Falha ao aprovar"));
            co_return true;
        });
        control->show();
        click(control.get());
        QVERIFY(control->isBusy());
        click(control.get());
        QCOMPARE(calls, 1);
        gate.release();
        QTRY_VERIFY(!control->isBusy());

        click(control.get());
        QVERIFY(control->isBusy());
        QTest::ignoreMessage(QtCriticalMsg, "Button handler failed: Exception (mensagem omitida)");
        gate.release();
        QTRY_VERIFY(!control->isBusy());
    }

    // A screen that rebuilds from the handler deletes the button inside its
    // own press: the handler runs to its end with its captures, and the
    // button is not touched afterwards.
    void handlerMayDeleteItsButton_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("plain handler") << false;
        QTest::newRow("task handler") << true;
    }

    void handlerMayDeleteItsButton()
    {
        QFETCH(bool, async);
        // Statics: nothing is read through the handler's captures once its
        // button is gone, whether or not they survived.
        static OButton *victim = nullptr;
        static std::weak_ptr<int> observed;
        static long usesAfterDelete = 0;
        static Gate *gate = nullptr;
        Gate localGate;
        gate = &localGate;
        usesAfterDelete = 0;
        // After the reset below, the handler's capture holds the only reference, so use_count
        // shows whether its captures are still alive.
        auto token = std::make_shared<int>(1);
        observed = token;
        PressHandler handler;
        // Each form deletes the button from inside its own press and records the count.
        if (async)
            handler = [token]() -> QCoro::Task<> {
                delete victim;
                victim = nullptr;
                usesAfterDelete = observed.use_count();
                co_await qCoro(gate, &Gate::opened);
            };
        else
            handler = [token] {
                delete victim;
                victim = nullptr;
                usesAfterDelete = observed.use_count();
            };
        victim = new OButton(QStringLiteral("Excluir"), std::move(handler));
        token.reset();
        victim->show();
        click(victim);
        QVERIFY(!victim);
        // The handler ran to its end with its capture alive, even though its button was already
        // gone.
        QVERIFY2(usesAfterDelete >= 1, "the handler's captures went with its button");
        localGate.release();
        QTest::qWait(10);
        // Once the task ends, the captures are freed too.
        QTRY_VERIFY(observed.expired());
    }

    // Every busy look runs on one shared clock, which stops when none is
    // shown; a busy button's frames repaint its spinner, not the button.
    void busyLooksShareOneClockAndRepaintOnlyTheirSpinner()
    {
        Gate gate;
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *button = new OButton(
            QStringLiteral("Consultar agora"), [&gate]() -> QCoro::Task<> { co_await qCoro(&gate, &Gate::opened); });
        auto *icon = new OIconButton(
            QStringLiteral("sync"), [&gate]() -> QCoro::Task<> { co_await qCoro(&gate, &Gate::opened); },
            QStringLiteral("Sincronizar"));
        auto *spinner = new CircularSpinner(&window);
        auto *bar = new LinearProgressBar(&window);
        for (QWidget *w : std::initializer_list<QWidget *> { button, icon, spinner, bar })
            layout->addWidget(w);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AnimationClock &clock = AnimationClock::instance();
        // The spinner and the bar each tick from the start.
        QCOMPARE(clock.tickingCount(), 2); // the spinner and the bar
        click(button);
        click(icon);
        // Each busy control adds one.
        QCOMPARE(clock.tickingCount(), 4);
        QVERIFY(clock.isActive());

        // Records the rectangles repainted on the button from now on.
        PaintLog log(button);
        QTest::qWait(AnimationClock::nominalFrameMs * 4 + 200); // past the caption's fade-out as well
        log.rects.clear();
        QTRY_VERIFY(log.rects.size() >= 2);
        for (const QRect &rect : std::as_const(log.rects))
            QVERIFY2(rect.width() <= 24 && rect.height() <= 24, "a frame repainted more than the spinner");

        // A bar with a fraction set stops animating, which brings the count down to 3.
        bar->setFraction(0.5); // a determinate bar stands still
        QCOMPARE(clock.tickingCount(), 3);
        window.hide();
        // Hiding the window stops every animation, and the clock goes idle.
        QCOMPARE(clock.tickingCount(), 0);
        QVERIFY(!clock.isActive());
        gate.release();
        QTRY_VERIFY(!button->isBusy());
    }

    void runningHandlerOutlivesItsReplacement()
    {
        Gate gate;
        QString seen;
        OButton button(QStringLiteral("Enviar"));
        {
            const QString captured = QStringLiteral("primeiro");
            // The string is captured by value, so the copy lives in the handler even after this
            // scope ends.
            button.setOnPressed([&gate, &seen, captured]() -> QCoro::Task<> {
                co_await qCoro(&gate, &Gate::opened);
                seen = captured;
            });
        }
        button.show();
        click(&button);
        // Replacing the handler while the first one is suspended does not end the running task.
        button.setOnPressed([] {});
        gate.release();
        // The first handler still finished with its own captured copy, and the button is ready
        // again.
        QTRY_COMPARE(seen, QStringLiteral("primeiro"));
        QVERIFY(!button.isBusy());
    }

    // One row of every variant per theme, including a loading button, saved as images.
    void screenshots()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            QWidget panel;
            testing::fillBackground(panel, AppOrvellaTheme::forBrightness(brightness).scaffoldBackground);
            auto *layout = new QHBoxLayout(&panel);
            layout->addWidget(new OButton(
                QStringLiteral("Atualizar"), [] {}, QStringLiteral("round/refresh"), OButtonVariant::filled));
            layout->addWidget(
                OButton::outlined(QStringLiteral("cloud_download"), QStringLiteral("Buscar respostas"), [] {}));
            layout->addWidget(new OButton(
                QStringLiteral("Depois"), [] {}, QString(), OButtonVariant::text));
            layout->addWidget(new OButton(
                QStringLiteral("Carregando"), [] {}, QString(), OButtonVariant::filled, std::nullopt, true));
            layout->addWidget(new OIconButton(
                QStringLiteral("settings"), [] {}, QStringLiteral("Configurar")));
            layout->addWidget(new OActionButton(
                QStringLiteral("outlined/delete"), [] {}, QStringLiteral("Excluir")));
            panel.resize(panel.sizeHint());
            panel.show();
            // Waits for the animations to settle before the image is taken.
            QTest::qWait(400);
            const QString name = brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
            QVERIFY(testing::saveScreen(panel, QStringLiteral("buttons-") + name));
        }
        applyApplicationTheme(Brightness::light);
    }
};

VARNO_TEST_MAIN(OrvellaButtonsTest)
#include "tst_orvella_buttons.moc"
