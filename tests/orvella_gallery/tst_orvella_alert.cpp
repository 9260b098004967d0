/*
 * Tests toast alerts raised through OAlert's static functions. Each show call opens an
 * OAlertOverlay window, OAlert::openToasts lists the open ones oldest first, and each closes on
 * its timer or on a click on its card. init switches Clock to manual time and short animations, so
 * timers fire on Clock::advance rather than real time. cleanup advances 3 s so that leftovers
 * close, waits until none are open, and only then resets the clock. The card's height and
 * line-cutting helpers are checked directly, and screenshots save both themes.
 */
#include "support/ScreenGrab.h"
#include "support/TestMain.h"

#include "helpers/Clock.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/Painting.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace varno;
using namespace std::chrono_literals;

namespace {

// cardGeometry is in global coordinates, so its centre is mapped into the toast before the click.
void clickCard(OAlertOverlay *toast)
{
    const QPoint centre = toast->mapFromGlobal(toast->cardGeometry().center());
    QTest::mouseClick(toast, Qt::LeftButton, {}, centre);
}

// Each QPointer turns null when its toast is deleted, so tests can check that toasts are gone
// without holding dangling pointers.
QList<QPointer<OAlertOverlay>> tracked(const QList<OAlertOverlay *> &toasts)
{
    QList<QPointer<OAlertOverlay>> result;
    for (OAlertOverlay *toast : toasts)
        result.append(toast);
    return result;
}

} // namespace

class OrvellaAlertTest final : public QObject {
    Q_OBJECT

private slots:
    // Expected colours depend on the theme; tests that switch to dark switch back to light at
    // their end.
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // Toasts close on the manual clock, and fade in and out at once.
    void init()
    {
        Clock::useManualTime();
        Clock::useShortAnimations();
        // A 1000 by 700 window whose top edge the toasts are placed against.
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(100, 100, 1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup()
    {
        // What a case left on screen closes on its timer.
        Clock::advance(3s);
        // The long timeout allows for a slow machine; the clock is reset only once every toast is
        // gone.
        QTRY_VERIFY_WITH_TIMEOUT(OAlert::openToasts().isEmpty(), 30000);
        window_.reset();
        Clock::reset();
    }

    // Three errors stack at one place, each with its own timer.
    void toastsStackAndEachClosesOnItsOwnTimer()
    {
        OAlert::showError(window_.get(), QStringLiteral("primeiro"));
        OAlert::showError(window_.get(), QStringLiteral("segundo"));
        OAlert::showError(window_.get(), QStringLiteral("terceiro"));
        const QList<OAlertOverlay *> open = OAlert::openToasts();
        QCOMPARE(open.size(), 3);
        QCOMPARE(open.last()->message(), QStringLiteral("terceiro"));
        for (OAlertOverlay *toast : open) {
            QCOMPARE(toast->title(), QStringLiteral("Aviso"));
            QCOMPARE(toast->color(), QColor::fromRgba(0xFFD32F2F));
            // Every card has the same geometry, so newer toasts cover older ones.
            QCOMPARE(toast->cardGeometry(), open.first()->cardGeometry());
            QVERIFY(toast->isVisible());
            // Toasts appear without becoming the active window.
            QVERIFY(!toast->isActiveWindow());
        }
        // Top centre of the window: 520 wide, 8 below its top edge.
        const QRect card = open.first()->cardGeometry();
        QCOMPARE(card.width(), 520);
        QVERIFY(qAbs(card.center().x() - window_->geometry().center().x()) <= 1);
        QVERIFY(qAbs(card.top() - (window_->geometry().top() + 8)) <= 1);

        const auto watched = tracked(open);
        // At 2999 ms all three are still open; the next millisecond reaches 3 s, and their
        // deletion then follows asynchronously, hence the wait.
        Clock::advance(2999ms);
        QCOMPARE(OAlert::openToasts().size(), 3);
        Clock::advance(1ms);
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(watched.begin(), watched.end(), [](auto &t) { return bool(t); }), 30000);
    }

    void clickClosesOnlyTheToastClicked()
    {
        OAlert::showWarning(window_.get(), QStringLiteral("mais antigo"));
        OAlert::showWarning(window_.get(), QStringLiteral("mais novo"));
        QList<OAlertOverlay *> open = OAlert::openToasts();
        QCOMPARE(open.size(), 2);
        QPointer<OAlertOverlay> newest = open.last();
        clickCard(newest);
        // Right after the click the newest toast is either already deleted or marked dismissed;
        // the wait then sees it deleted.
        QVERIFY(!newest || newest->isDismissed());
        QTRY_VERIFY(!newest);
        open = OAlert::openToasts();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first()->message(), QStringLiteral("mais antigo"));
        QCOMPARE(open.first()->icon(), QStringLiteral("round/warning"));
        QCOMPARE(open.first()->color(), QColor::fromRgba(0xFFFFC107));
    }

    // A success ends either on its timer or on a click.
    void successCompletesWhenTheToastIsGone_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("timer") << false;
        QTest::newRow("click") << true;
    }

    void successCompletesWhenTheToastIsGone()
    {
        QFETCH(bool, byClick);
        // The returned task completes only once the toast is gone.
        QCoro::Task<> shown = OAlert::showSuccess(window_.get(), QStringLiteral("Configuracao salva."));
        QPointer<OAlertOverlay> toast = OAlert::openToasts().value(0);
        QVERIFY(toast);
        QCOMPARE(toast->color(), QColor::fromRgba(0xFF43A047));
        if (byClick)
            clickCard(toast);
        else
            Clock::advance(3s);
        // Waits up to 30 s for the task after the timer or the click.
        testing::awaitTask(std::move(shown), 30000);
        QVERIFY(!toast || toast->isDismissed());
        QVERIFY(OAlert::openToasts().isEmpty());
    }

    // A toast is a window of its own that nothing else deletes: the ones
    // still on screen when the application shuts down are freed then, and
    // what awaits them ends instead of staying suspended.
    void toastsStillShowingAtExitAreFreed()
    {
        QCoro::Task<> shown = OAlert::showSuccess(window_.get(), QStringLiteral("Eventos limpos da base."));
        OAlert::showError(window_.get(), QStringLiteral("Opa! A comunicação não funcionou."));
        const auto watched = tracked(OAlert::openToasts());
        QCOMPARE(watched.size(), 2);
        QVERIFY(!shown.isReady());
        // Deletes every open toast at once; the pending task completes instead of staying
        // suspended.
        OAlert::releaseAll();
        QVERIFY(std::none_of(watched.begin(), watched.end(), [](auto &t) { return bool(t); }));
        QVERIFY(shown.isReady());
        QVERIFY(OAlert::openToasts().isEmpty());

        // Deleted by anyone before it faded out: the same.
        QCoro::Task<> again = OAlert::showSuccess(window_.get(), QStringLiteral("Configuracao salva."));
        // Deleting the toast directly completes its task the same way.
        delete OAlert::openToasts().value(0);
        QVERIFY(again.isReady());
    }

    void infoCarriesTheCallersTitleAndThePrimaryColour()
    {
        applyApplicationTheme(Brightness::dark);
        // The caller's title replaces the default "Aviso"; the colour follows the theme's brand
        // colour, here in dark.
        OAlert::showInfo(window_.get(), QStringLiteral("Texto copiado."), QStringLiteral("Copiado"));
        OAlertOverlay *toast = OAlert::openToasts().value(0);
        QVERIFY(toast);
        QCOMPARE(toast->title(), QStringLiteral("Copiado"));
        QCOMPARE(toast->color(), brandColor());
        applyApplicationTheme(Brightness::light);
    }

    void toastStaysClickableAboveAModalDialog_data()
    {
        QTest::addColumn<bool>("toastFirst");
        QTest::newRow("toast raised from the dialog") << false;
        QTest::newRow("dialog opened over a toast") << true;
    }

    void toastStaysClickableAboveAModalDialog()
    {
        QFETCH(bool, toastFirst);
        QDialog dialog(window_.get());
        // Application modality makes Qt block input to every other window, the toasts included
        // unless they are exempt.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.resize(300, 200);
        if (toastFirst)
            OAlert::showError(window_.get(), QStringLiteral("Falha ao salvar"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (!toastFirst)
            OAlert::showError(&dialog, QStringLiteral("Falha ao salvar"));
        QPointer<OAlertOverlay> toast = OAlert::openToasts().value(0);
        QVERIFY(toast);
        if (!toastFirst) // placed for the window of the calling widget: the dialog
            QVERIFY(qAbs(toast->cardGeometry().center().x() - dialog.geometry().center().x()) <= 1);
        // Through the window system, where Qt drops input to blocked windows.
        const QPoint centre = toast->mapFromGlobal(toast->cardGeometry().center());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // A toast closed while still fading in fades out at once and may be
                // gone already; its 3 s timer cannot have closed it by now.
                if (toast && !toast->isDismissed())
                    QTest::mouseClick(toast->windowHandle(), Qt::LeftButton, {}, centre);
                return !toast || toast->isDismissed();
            }(),
            1000);
        QTRY_VERIFY(!toast);
        dialog.reject();
    }

    void toastOutlivesTheWidgetThatRaisedIt()
    {
        auto *screen = new QWidget(window_.get());
        // The toast's parent widget is deleted right after.
        OAlert::showError(screen, QStringLiteral("screen gone"));
        delete screen;
        // The toast is still open; cleanup closes it on its timer.
        QCOMPARE(OAlert::openToasts().size(), 1);
    }

    // A failure's reason comes after a fixed text and must not be lost: the
    // card grows with the message up to eight lines, and beyond that the
    // message is cut and reads whole in the toast's tooltip.
    void longReasonsWrapUpToEightLinesThenReadWholeInTheTooltip()
    {
        const QString reason = QStringLiteral("Nao foi possivel lancar a nota 48213. Motivo: CFOP 5403 sem regra de "
                                              "entrada cadastrada para a filial Loja Centro; cadastre a regra em "
                                              "Configuracoes e tente novamente.");
        // Twenty copies of the reason, plus markup at the end that the tooltip must keep as text.
        const QString huge = reason.repeated(20) + QStringLiteral("<b>fim</b>");
        const qreal oneLine = ONotificationCard::heightFor(520, QStringLiteral("Aviso"), QStringLiteral("curta"));
        const qreal wrapped = ONotificationCard::heightFor(520, QStringLiteral("Aviso"), reason);
        const qreal cut = ONotificationCard::heightFor(520, QStringLiteral("Aviso"), huge);
        QVERIFY(wrapped > oneLine);
        QVERIFY(cut > wrapped);
        // Doubling the message leaves the height unchanged, because the card stops growing at
        // eight lines.
        QCOMPARE(ONotificationCard::heightFor(520, QStringLiteral("Aviso"), huge + huge), cut);
        QVERIFY(!ONotificationCard::cutsMessage(520, reason));
        QVERIFY(ONotificationCard::cutsMessage(520, huge));

        const QFont font = applicationTheme().text.bodyMedium.font();
        // At width 300, eight lines of the huge text are returned, and the last one ends with an
        // ellipsis.
        const QStringList lines = elidedLines(huge, font, 300, 8);
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));

        OAlert::showError(window_.get(), reason);
        OAlert::showError(window_.get(), huge);
        const QList<OAlertOverlay *> open = OAlert::openToasts();
        QCOMPARE(open.size(), 2);
        // A message that fits whole gets no tooltip.
        QVERIFY(open[0]->toolTip().isEmpty());
        QTextDocument shown;
        shown.setHtml(open[1]->toolTip());
        // The tooltip is HTML, yet its plain text equals the source, "<b>fim</b>" included, so the
        // markup is shown as text rather than applied.
        QCOMPARE(shown.toPlainText(), huge);
        // The taller card stacks at the same place, over the older one.
        QCOMPARE(open[1]->cardGeometry().top(), open[0]->cardGeometry().top());
        QVERIFY(open[1]->cardGeometry().height() > open[0]->cardGeometry().height());
    }

    // A reason of 100,000 characters: of it only a bound that eight lines of
    // the card cannot exceed is laid out, and the lines read as before.
    void aHugeReasonLaysOutOnlyWhatItsLinesShow()
    {
        const QFont font = applicationTheme().text.bodyMedium.font();
        // 16 characters repeated 6250 times make 100,000.
        const QString huge = QStringLiteral("Motivo sem fim; ").repeated(6250);
        QCOMPARE(huge.size(), 100000);
        // The bound depends only on the font, the width and the line count, not on the text.
        const qsizetype bound = elidedLinesTextBound(font, 300, 8);
        QVERIFY2(bound < 10000, qPrintable(QString::number(bound)));
        const QStringList lines = elidedLines(huge, font, 300, 8);
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        // The first line is the same as when only the first 200 characters are given.
        QCOMPARE(lines.first(), elidedLines(huge.left(200), font, 300, 8).first());
        qsizetype shown = 0;
        for (const QString &line : lines)
            shown += line.size();
        QVERIFY(shown < bound);
        // The height computed from the whole text equals the height from its first bound
        // characters.
        QCOMPARE(ONotificationCard::heightFor(520, QStringLiteral("Aviso"), huge),
            ONotificationCard::heightFor(520, QStringLiteral("Aviso"), huge.left(bound)));
    }

    // Four sample cards per theme, saved as images named by brightness.
    void screenshots()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            QWidget panel;
            testing::fillBackground(panel, AppOrvellaTheme::forBrightness(brightness).scaffoldBackground);
            auto *layout = new QVBoxLayout(&panel);
            const QString longText =
                QStringLiteral("A rotina de envio nao respondeu. Verifique a conexao com o monitor "
                               "e tente novamente em alguns minutos; se persistir, consulte o "
                               "registro de eventos para ver o motivo detalhado. Motivo: CFOP 5403 sem "
                               "regra de entrada cadastrada para a filial Loja Centro (operacao de compra "
                               "para comercializacao em substituicao tributaria); cadastre a regra em "
                               "Configuracoes, aba Fiscal, e tente novamente.");
            layout->addWidget(new ONotificationCard(
                QStringLiteral("Aviso"), longText, QStringLiteral("error"), QColor::fromRgba(0xFFD32F2F)));
            layout->addWidget(new ONotificationCard(QStringLiteral("Aviso"), QStringLiteral("Preencha a filial."),
                QStringLiteral("round/warning"), QColor::fromRgba(0xFFFFC107)));
            layout->addWidget(new ONotificationCard(QStringLiteral("Aviso"), QStringLiteral("Configuracao salva."),
                QStringLiteral("check"), QColor::fromRgba(0xFF43A047)));
            layout->addWidget(new ONotificationCard(QStringLiteral("Copiado"), QStringLiteral("Texto copiado."),
                QStringLiteral("round/notifications_active"), brandColor()));
            // 560 wide, and exactly as tall as the four cards need.
            panel.resize(560, panel.sizeHint().height());
            panel.show();
            const QString name = brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
            QVERIFY(testing::saveScreen(panel, QStringLiteral("toasts-") + name));
        }
        applyApplicationTheme(Brightness::light);
    }

private:
    // Created in init and destroyed in cleanup, after every toast has closed.
    std::unique_ptr<QWidget> window_;
};

VARNO_TEST_MAIN(OrvellaAlertTest)
#include "tst_orvella_alert.moc"
