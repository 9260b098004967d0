/*
 * Checks the fiscal entry screen piece by piece: the header's five buttons under each combination
 * of busy flags and at wide and narrow widths, the donut geometry and segment colours, the summary
 * card's line and legend, and the help dialog. It also checks the whole view loading from a fake
 * backend. The fixture is started once for the class. Before each test it is reset and the four
 * GET routes the view loads are answered again from JSON fixture files, so a route replaced inside
 * one test does not reach the next. The donut cases compare exact sweep angles built from a full
 * turn and a fixed gap between arcs.
 */
#include "features/fiscal_entry/FiscalEntryDonutSummary.h"
#include "features/fiscal_entry/FiscalEntryHeader.h"
#include "features/fiscal_entry/FiscalEntryHelpSection.h"
#include "features/fiscal_entry/FiscalEntryView.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "support/BackendFixture.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QDialog>
#include <QScrollArea>

#include <numbers>

using namespace varno;
using namespace varno::testing;

// QTest data columns and QFETCH can only carry types known to the meta-type system, so both types
// used as columns are declared here.
Q_DECLARE_METATYPE(FiscalEntryHeader::Flags)
Q_DECLARE_METATYPE(FiscalEntryDonutSegment)

namespace {

// A whole circle in radians; each expected sweep below is a fraction of it, such as a quarter for
// one of four entries.
constexpr double fullTurn = 2 * std::numbers::pi;
// The angle the geometry is expected to leave between arcs: each arc's sweep is its share of the
// turn minus this gap, and the next arc starts one sweep plus one gap later.
constexpr double gap = 0.035;
// Bounds for the ring: with an 18-wide stroke the circle is inset by half the stroke on each side,
// so 150 - 18 gives the 132 diameter checked at offset 9.
const QRectF square(0, 0, 150, 150);

// Builds the donut segments from status counts and the number launched today, so data rows stay
// short.
QList<FiscalEntryDonutSegment> segmentsFrom(QHash<QString, int> counts, qint64 launchedToday)
{
    return fiscalEntryDonutSegments(counts, launchedToday);
}

// Collects the legend texts in the order the summary holds its items.
QStringList legendTexts(const FiscalEntryDonutSummary &summary)
{
    QStringList texts;
    for (const FiscalEntryDonutLegendItem *item : summary.legendItems())
        texts.append(item->text());
    return texts;
}

// "label|loading|canPress" of each of the five buttons, in order.
QStringList buttonStates(const FiscalEntryHeader &header)
{
    QStringList states;
    // The order sync, upload, launch, refresh, help is the order of the expected lists in
    // headerButtons_data, so index 3 is the refresh button.
    for (const OButton *button : { header.syncButton(), header.uploadButton(), header.launchButton(),
             header.refreshButton(), header.helpButton() })
        states.append(QStringLiteral("%1|%2|%3")
                          .arg(button->label(), button->isLoading() ? "spin" : "-", button->canPress() ? "on" : "off"));
    return states;
}

// The header needs five press handlers; these tests only read button state, so each handler does
// nothing.
PressHandler noop()
{
    return [] {};
}

} // namespace

class FiscalEntryViewTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Declared after fixture_ so the reference binds to an already constructed fixture, since
    // members are initialised in declaration order.
    FakeBackend &backend_ = fixture_.backend;

private slots:
    // Runs once: the light theme is set for the whole class and a fixture that fails to start
    // stops every test.
    void initTestCase()
    {
        applyApplicationTheme(Brightness::light);
        QVERIFY(fixture_.start());
    }
    // Runs before each test, so every test starts from the same canned replies for documents,
    // summary, operation rules and operations.
    void init()
    {
        QVERIFY(fixture_.reset());
        backend_.on("GET", QStringLiteral("/api/monitor/fiscal-entry/documents"),
            FakeReply::fixture("fiscal_entry/documents.json"));
        backend_.on("GET", QStringLiteral("/api/monitor/fiscal-entry/summary"),
            FakeReply::fixture("fiscal_entry/summary.json"));
        backend_.on("GET", QStringLiteral("/api/monitor/fiscal-entry/operation-rules"),
            FakeReply::fixture("fiscal_entry/operation-rules.json"));
        backend_.on("GET", QStringLiteral("/api/monitor/fiscal-entry/operations"),
            FakeReply::fixture("fiscal_entry/operations.json"));
    }

    // Flags are given positionally as loading, syncing, uploading, launching. The rows show that a
    // busy button shows its progress label, spins and cannot be pressed. Syncing also blocks
    // upload, uploading blocks refresh, launching blocks upload and refresh, and help stays
    // pressable in every row.
    void headerButtons_data()
    {
        QTest::addColumn<FiscalEntryHeader::Flags>("flags");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("idle") << FiscalEntryHeader::Flags {}
                              << QStringList { "Consultar classificadas|-|on", "Enviar XML a VarnoFiscal|-|on",
                                     "Importar XML no Vireveve|-|on", "Atualizar|-|on", "Ajuda|-|on" };
        QTest::newRow("loading") << FiscalEntryHeader::Flags { true, false, false, false }
                                 << QStringList { "Consultar classificadas|-|on", "Enviar XML a VarnoFiscal|-|on",
                                        "Importar XML no Vireveve|-|on", "Atualizando|spin|off", "Ajuda|-|on" };
        QTest::newRow("syncing") << FiscalEntryHeader::Flags { false, true, false, false }
                                 << QStringList { "Consultando|spin|off", "Enviar XML a VarnoFiscal|-|off",
                                        "Importar XML no Vireveve|-|on", "Atualizar|-|on", "Ajuda|-|on" };
        QTest::newRow("uploading") << FiscalEntryHeader::Flags { false, false, true, false }
                                   << QStringList { "Consultar classificadas|-|on", "Enviando XML|spin|off",
                                          "Importar XML no Vireveve|-|on", "Atualizar|-|off", "Ajuda|-|on" };
        QTest::newRow("launching") << FiscalEntryHeader::Flags { false, false, false, true }
                                   << QStringList { "Consultar classificadas|-|on", "Enviar XML a VarnoFiscal|-|off",
                                          "Lancando entrada|spin|off", "Atualizar|-|off", "Ajuda|-|on" };
        QTest::newRow("everything") << FiscalEntryHeader::Flags { true, true, true, true }
                                    << QStringList { "Consultando|spin|off", "Enviando XML|spin|off",
                                           "Lancando entrada|spin|off", "Atualizando|spin|off", "Ajuda|-|on" };
    }
    // After each flag set the flags are cleared again, and the refresh button at index 3 must
    // return to its idle label and be pressable.
    void headerButtons()
    {
        QFETCH(FiscalEntryHeader::Flags, flags);
        QFETCH(QStringList, states);
        FiscalEntryHeader header({ noop(), noop(), noop(), noop(), noop() });
        header.setFlags(flags);
        QCOMPARE(buttonStates(header), states);
        header.setFlags({});
        QCOMPARE(buttonStates(header).at(3), QStringLiteral("Atualizar|-|on"));
    }

    // Sync and refresh carry no tooltip, while upload and launch explain where the XML goes.
    void headerTooltipsAndWidths()
    {
        FiscalEntryHeader header({ noop(), noop(), noop(), noop(), noop() });
        QVERIFY(header.syncButton()->toolTip().isEmpty());
        QCOMPARE(header.uploadButton()->toolTip(),
            QStringLiteral("Envia o XML para o Coletor XML da VarnoFiscal (POST /coletor/xml) para processamento "
                           "antes da escrituração."));
        QCOMPARE(header.launchButton()->toolTip(),
            QStringLiteral("Seleciona um XML local e tenta gravar a entrada fiscal diretamente no Vireveve, sem "
                           "passar pelo Coletor XML."));
        QVERIFY(header.refreshButton()->toolTip().isEmpty());

        // At 1200 wide the header reports wide: title and button group share a row, with the group
        // about twice the title's width.
        header.resize(1200, 200);
        header.show();
        QTRY_VERIFY(header.isWide());
        QWidget *title = header.findChild<QWidget *>(QStringLiteral("fiscalEntryTitle"));
        QWidget *buttons = header.findChild<QWidget *>(QStringLiteral("fiscalEntryHeaderButtons"));
        // QTRY is needed because the layout settles after show; the 2:1 ratio is allowed 24 pixels
        // of slack.
        QTRY_VERIFY(qAbs(title->width() * 2 - buttons->width()) <= 24);
        QCOMPARE(title->y(), buttons->y());
        // The buttons sit at the right edge.
        QTRY_VERIFY(header.helpButton()->mapTo(&header, QPoint(header.helpButton()->width(), 0)).x() >= 1190);

        // At 700 wide the buttons move below the title and start at the header's left edge.
        header.resize(700, 300);
        QTRY_VERIFY(!header.isWide());
        QTRY_VERIFY(buttons->y() >= title->y() + title->height());
        QCOMPARE(header.syncButton()->mapTo(&header, QPoint(0, 0)).x(), 0);
    }

    // Segment indexes follow the legend order, from CFOP without operation (0) to launched today
    // (6). A received count alone draws no arc. Three launched today fill one arc of a full turn
    // less one gap. Product 1 and ready 3 give a total of 4, so they get a quarter and three
    // quarters. The ready_to_launch count does not add an arc.
    void donutArcs_data()
    {
        QTest::addColumn<QList<FiscalEntryDonutSegment>>("segments");
        QTest::addColumn<QList<int>>("arcSegments");
        QTest::addColumn<QList<double>>("sweeps");
        QTest::newRow("two received, nothing else")
            << segmentsFrom({ { "received", 2 } }, 0) << QList<int> {} << QList<double> {};
        QTest::newRow("three launched today")
            << segmentsFrom({}, 3) << QList<int> { 6 } << QList<double> { fullTurn - gap };
        QTest::newRow("one product, three ready")
            << segmentsFrom({ { "waiting_product_link", 1 }, { "ready", 3 }, { "ready_to_launch", 4 } }, 0)
            << QList<int> { 1, 3 } << QList<double> { fullTurn / 4 - gap, fullTurn * 3 / 4 - gap };
    }
    // Stroke and circle depend only on the bounds, so they match in every row.
    void donutArcs()
    {
        QFETCH(QList<FiscalEntryDonutSegment>, segments);
        QFETCH(QList<int>, arcSegments);
        QFETCH(QList<double>, sweeps);
        const FiscalEntryDonutGeometry geometry = fiscalEntryDonutGeometry(segments, square);
        QCOMPARE(geometry.strokeWidth, 18.0);
        QCOMPARE(geometry.circle, QRectF(9, 9, 132, 132));
        QCOMPARE(geometry.arcs.size(), arcSegments.size());
        // Arcs start at the top of the circle, -pi/2. In the product-and-ready row the first arc
        // sweeps pi/2 - gap, and the second starts at -pi/2 + pi/2 = 0.
        double start = -std::numbers::pi / 2;
        for (int i = 0; i < arcSegments.size(); ++i) {
            QCOMPARE(geometry.arcs[i].segment, arcSegments[i]);
            QVERIFY(qAbs(geometry.arcs[i].start - start) < 1e-9);
            QVERIFY(qAbs(geometry.arcs[i].sweep - sweeps[i]) < 1e-9);
            start += sweeps[i] + gap;
        }
        // A small square keeps the ring at least 14 wide.
        QCOMPARE(fiscalEntryDonutGeometry(segments, QRectF(0, 0, 60, 80)).strokeWidth, 14.0);
    }

    // Eight status counts plus launched today give seven segments. ready_to_launch and launched
    // add no segment of their own, and ready's 4 is the "Prontas para lancar" value. The values
    // read 1 to 7, the last being the launched-today count passed in.
    void segmentsAndColours()
    {
        const QList<FiscalEntryDonutSegment> segments = segmentsFrom(
            { { "waiting_operation_link", 1 }, { "waiting_product_link", 2 }, { "waiting_tax_rule", 3 }, { "ready", 4 },
                { "ready_to_launch", 9 }, { "rejected", 5 }, { "already_registered", 6 }, { "launched", 9 } },
            7);
        QStringList labels;
        QList<qint64> values;
        for (const FiscalEntryDonutSegment &segment : segments) {
            labels.append(segment.label);
            values.append(segment.value);
        }
        QCOMPARE(labels,
            QStringList({ "CFOP sem operacao", "Aguardando produto", "Revisar ICMS", "Prontas para lancar",
                "Rejeitadas", "Ja lancadas", "Lancadas hoje" }));
        QCOMPARE(values, QList<qint64>({ 1, 2, 3, 4, 5, 6, 7 }));
        // Each brightness gets its own widget with a theme override, so the colour lookup follows
        // the widget's theme and not the application's.
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            QWidget widget;
            setThemeOverride(&widget, AppOrvellaTheme::forBrightness(brightness));
            const AppOrvellaColors &colors = orvella(&widget);
            // The already-registered tone uses a fixed ARGB colour in both brightnesses instead of
            // a theme colour; rejected uses the scheme's error container.
            const QList<QColor> expected { colors.warning, colors.danger, colors.warning, colors.success,
                themeOf(&widget).scheme.errorContainer, QColor::fromRgba(0xFF0F7C66), colors.info };
            for (int i = 0; i < segments.size(); ++i)
                QCOMPARE(fiscalEntryDonutColor(&widget, segments[i].tone), expected[i]);
        }
    }

    // The legend lists only non-zero segments, in segment order. A received-only set shows a
    // single "Sem pendencias: 0" row and the placeholder line. Once a pending segment exists, the
    // line gives the launched-today count even at 0.
    void summaryLineAndLegend_data()
    {
        QTest::addColumn<QList<FiscalEntryDonutSegment>>("segments");
        QTest::addColumn<qint64>("launchedToday");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("legend");
        QTest::newRow("nothing") << segmentsFrom({ { "received", 2 } }, 0) << qint64(0)
                                 << "Nenhuma nota pendente ou lancada hoje pelo monitor."
                                 << QStringList { "Sem pendencias: 0" };
        QTest::newRow("launched today only") << segmentsFrom({}, 3) << qint64(3) << "3 lancada(s) hoje pelo monitor."
                                             << QStringList { "Lancadas hoje: 3" };
        QTest::newRow("rejected, none today") << segmentsFrom({ { "rejected", 2 } }, 0) << qint64(0)
                                              << "0 lancada(s) hoje pelo monitor." << QStringList { "Rejeitadas: 2" };
        QTest::newRow("tax rule and product")
            << segmentsFrom({ { "waiting_tax_rule", 1 }, { "waiting_product_link", 4 } }, 2) << qint64(2)
            << "2 lancada(s) hoje pelo monitor."
            << QStringList { "Aguardando produto: 4", "Revisar ICMS: 1", "Lancadas hoje: 2" };
    }
    // The total passed to setData (2 here) is what the chart shows in its centre, whatever the
    // segments add up to.
    void summaryLineAndLegend()
    {
        QFETCH(QList<FiscalEntryDonutSegment>, segments);
        QFETCH(qint64, launchedToday);
        QFETCH(QString, line);
        QFETCH(QStringList, legend);
        FiscalEntryDonutSummary summary;
        summary.setData(2, launchedToday, segments);
        QCOMPARE(summary.chart()->totalText(), QStringLiteral("2"));
        QCOMPARE(summary.lineText(), line);
        QCOMPARE(legendTexts(summary), legend);
        // The placeholder widget must exist exactly when the legend is the single no-pending row.
        const bool placeholder = legend == QStringList { "Sem pendencias: 0" };
        QCOMPARE(bool(summary.findChild<QWidget *>(QStringLiteral("fiscalEntryDonutPlaceholder"))), placeholder);
    }

    // The view is built with empty options and null collaborators and loads from the fake
    // backend's fixture files, which give a total of 7 and 3 launched today with one entry in each
    // pending segment.
    void theViewShowsTheLoadedSummaryAndRedrawsOnlyTheDonut()
    {
        FiscalEntryView view({}, nullptr, nullptr);
        view.resize(1200, 800);
        view.show();
        QTRY_VERIFY(!view.state().loading());
        // The summary pointer is taken before the reload and used after it, so the same card must
        // show the new values.
        FiscalEntryDonutSummary *summary = view.summary();
        QCOMPARE(summary->total(), 7);
        QCOMPARE(summary->launchedToday(), 3);
        QCOMPARE(summary->lineText(), QStringLiteral("3 lancada(s) hoje pelo monitor."));
        QCOMPARE(legendTexts(*summary),
            QStringList({ "CFOP sem operacao: 1", "Aguardando produto: 1", "Revisar ICMS: 1", "Prontas para lancar: 1",
                "Rejeitadas: 1", "Ja lancadas: 1", "Lancadas hoje: 3" }));
        QCOMPARE(buttonStates(*view.header()).at(3), QStringLiteral("Atualizar|-|on"));
        saveScreen(view, QStringLiteral("fiscal_entry_top_light"));

        // A summary reply tells the view that only the summary changed, and
        // the card shows the new count.
        QSignalSpy changes(&view.state(), &FiscalEntryViewState::changed);
        backend_.on("GET", QStringLiteral("/api/monitor/fiscal-entry/summary"),
            FakeReply::json(Json { { "launchedToday", 4 } }));
        // Awaiting the load makes the spy count final: one changed signal whose flags name only
        // the summary.
        awaitTask(view.state().loadSummary());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.front().at(0).value<FiscalEntryChanges>(), FiscalEntryChanges(FiscalEntryChange::summary));
        QCOMPARE(summary->launchedToday(), 4);
        // The reply carries only launchedToday, and the total stays at 7.
        QCOMPARE(summary->total(), 7);
        QCOMPARE(summary->legendItems().last()->text(), QStringLiteral("Lancadas hoje: 4"));
    }

    // At 761 wide the details sit right of the chart; at 759 they move below it.
    void theSummaryStacksBelow760()
    {
        FiscalEntryDonutSummary summary;
        summary.setData(3, 0, segmentsFrom({ { "ready", 3 } }, 0));
        // The card's own width decides, on either side of 760.
        summary.resize(761, 300);
        summary.show();
        QTRY_VERIFY(summary.isWide());
        QWidget *details = summary.findChild<QWidget *>(QStringLiteral("fiscalEntryDonutDetails"));
        QTRY_VERIFY(details->x() >= summary.chart()->x() + summary.chart()->width());
        summary.resize(759, 500);
        QTRY_VERIFY(!summary.isWide());
        QTRY_VERIFY(details->y() >= summary.chart()->y() + summary.chart()->height());
        // The ring is centred above the texts.
        const int chartCentre = summary.chart()->mapTo(&summary, summary.chart()->rect().center()).x();
        // Stacked, the chart's centre must be within 2 pixels of the card's horizontal centre.
        QVERIFY(qAbs(chartCentre - summary.width() / 2) <= 2);
    }

    // The coroutine is started at once with the window and the flag. It sets closed only when
    // showFiscalEntryHelp finishes, so closed becoming true shows that closing the dialog ends the
    // await.
    void helpOpensWithItsSectionsAndCloses()
    {
        QWidget window;
        window.resize(900, 700);
        window.show();
        bool closed = false;
        auto opened = [](QWidget *parent, bool *done) -> QCoro::Task<> {
            co_await showFiscalEntryHelp(parent);
            *done = true;
        }(&window, &closed);
        QDialog *dialog = nullptr;
        // The dialog is found by object name among the window's children; QTRY waits until it has
        // been created.
        QTRY_VERIFY((dialog = window.findChild<QDialog *>(QStringLiteral("fiscalEntryHelpDialog"))));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ajuda da Escrituracao Fiscal"));
        QVERIFY(dialog->isModal());
        const QList<FiscalEntryHelpSection *> sections = dialog->findChildren<FiscalEntryHelpSection *>();
        QStringList titles;
        for (const FiscalEntryHelpSection *section : sections)
            titles.append(section->title());
        QCOMPARE(titles,
            QStringList({ "Para que serve esta tela", "Como trazer notas", "O que significa Vincular CFOP",
                "Tratamento do ICMS/CST", "O que significa Vincular produto", "Quando usar Liberar",
                "Como ler os status" }));
        // Third section, second line: the worked CFOP example text.
        QCOMPARE(sections.at(2)->lines().at(1),
            QStringLiteral("Exemplo: se o XML veio com CFOP 5403, informe qual CFOP de entrada deve ser gravado no "
                           "item, como 1403 quando for a regra correta."));
        // The status section holds six lines.
        QCOMPARE(sections.at(6)->lines().size(), 6);
        QWidget *note = dialog->findChild<QWidget *>(QStringLiteral("fiscalEntryHelpNote"));
        QVERIFY(note);
        QCOMPARE(note->findChild<ThemedText *>()->text(),
            QStringLiteral("Caminho recomendado: consulte ou adicione a nota, resolva os avisos da lista de notas, "
                           "salve os vinculos necessarios e use Revalidar ate a nota ficar pronta."));
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("fiscalEntryHelpScroll"));
        // The scroll area is fixed at 720 wide and may not grow beyond 620 high inside a 900x700
        // window.
        QCOMPARE(scroll->width(), 720);
        QVERIFY(scroll->height() <= 620);
        saveScreen(*dialog, QStringLiteral("fiscal_entry_help_light"));
        applyApplicationTheme(Brightness::dark);
        // A short wait lets the theme change repaint before the dark capture.
        QTest::qWait(20);
        saveScreen(*dialog, QStringLiteral("fiscal_entry_help_dark"));
        // The light theme is restored so later tests see the theme set in initTestCase.
        applyApplicationTheme(Brightness::light);

        auto *close = dialog->findChild<OButton *>(QStringLiteral("fiscalEntryHelpClose"));
        QCOMPARE(close->label(), QStringLiteral("Fechar"));
        QTest::mouseClick(close, Qt::LeftButton);
        // Clicking Fechar must finish the awaited help and remove the dialog from the window.
        QTRY_VERIFY(closed);
        QTRY_VERIFY(!window.findChild<QDialog *>(QStringLiteral("fiscalEntryHelpDialog")));
    }

    // The help button on the loaded view opens the same dialog as a child of the view.
    void theHeadersHelpButtonOpensTheHelp()
    {
        FiscalEntryView view({}, nullptr, nullptr);
        view.resize(1200, 800);
        view.show();
        QTRY_VERIFY(!view.state().loading());
        QTest::mouseClick(view.header()->helpButton(), Qt::LeftButton);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = view.findChild<QDialog *>(QStringLiteral("fiscalEntryHelpDialog"))));
        QVERIFY(view.header()->helpButton()->canPress()); // neither busy nor disabled while open
        // Rejecting the dialog closes it, and it must then no longer be found under the view.
        dialog->reject();
        QTRY_VERIFY(!view.findChild<QDialog *>(QStringLiteral("fiscalEntryHelpDialog")));
    }
};

VARNO_TEST_MAIN(FiscalEntryViewTest)
#include "tst_fiscal_entry_view.moc"
