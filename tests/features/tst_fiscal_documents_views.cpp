/*
 * Tests the fiscal document widgets: certificate status cards, branch tiles and their card, the
 * monitored-branches dialog, the justification dialog, the platform confirmation dialog, and the
 * details dialog with its items model. init fixes the clock at fixedNow and selects the light
 * theme; cleanup restores the clock and destroys the host window. Dialogs open over the 1280x800
 * window that window() builds. Layout checks use shownWhole to prove that a widget is not cut by
 * any ancestor. The picture tests run once per theme through a bool data column and save a
 * screenshot of the panel with saveScreen.
 */
#include "features/fiscal_documents/FiscalCertificates.h"
#include "features/fiscal_documents/FiscalDocumentDetailsDialog.h"
#include "features/fiscal_documents/FiscalDocumentsDialogs.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "platform/Dialogs.h"
#include "support/FiscalDocumentSamples.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FollowingScrollBar.h"
#include "widgets/InlineStates.h"
#include "widgets/StatusChip.h"
#include "widgets/ViewText.h"

#include <QAbstractItemModelTester>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

using namespace varno;
using namespace varno::testing;

namespace {
// A fixed now keeps day counts, expiry titles and formatted times stable between runs.
const QDateTime fixedNow(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime);

// With daysLeft 0, certificateValidTo is left unset. Otherwise it lies that many days from
// fixedNow; for example, -15 gives a date 15 days before it.
FiscalDocumentsBranch branch(const QString &id, const QString &status, bool hasCertificate, int daysLeft)
{
    FiscalDocumentsBranch value;
    value.branchId = id;
    value.branchName = QStringLiteral("Filial ") + id;
    value.cnpj = QStringLiteral("27586543000199");
    value.uf = QStringLiteral("SP");
    value.enabled = true;
    value.hasCertificate = hasCertificate;
    value.certificateStatus = status;
    value.certificateMessage = QStringLiteral("Mensagem do certificado da filial ") + id;
    if (daysLeft != 0)
        value.certificateValidTo = fixedNow.addDays(daysLeft);
    return value;
}

// The four branches are: ready with 200 days left, ready with 20 days left, missing with no
// certificate, and expired 15 days ago. Only branch 1 has NSU, status code and last-distribution
// values; branch 2 has its NSU fields explicitly emptied.
QList<FiscalDocumentsBranch> sampleBranches()
{
    auto ready = branch("1", "ready", true, 200);
    ready.ultNsu = QStringLiteral("000000000004512");
    ready.maxNsu = QStringLiteral("000000000004530");
    ready.lastStatusCode = QStringLiteral("138");
    ready.lastStatusMessage = QStringLiteral("Documento localizado para o destinatario.");
    ready.lastDistributionAt = fixedNow.addSecs(-3600);
    auto expiring = branch("2", "ready", true, 20);
    expiring.ultNsu = QString();
    expiring.maxNsu = QString();
    return { ready, expiring, branch("3", "missing", false, 0), branch("4", "expired", true, -15) };
}

FiscalDocumentDetails sampleDetails(int items, bool hasXml = true)
{
    return testing::sampleFiscalDocumentDetails(items, fixedNow, hasXml);
}

// Linear search by label that returns null when no field matches. Callers dereference the result
// directly, so the label must exist.
FiscalDocumentDetailField *fieldOf(const FiscalDocumentDetailsDialog &dialog, const QString &label)
{
    for (FiscalDocumentDetailField *field : dialog.fields())
        if (field->label() == label)
            return field;
    return nullptr;
}

void useTheme(bool dark)
{
    setApplicationTheme(dark ? AppOrvellaTheme::dark() : AppOrvellaTheme::light());
}

// Whether the widget shows whole: inside each of its ancestors up to `top`,
// none of which cuts it.
bool shownWhole(const QWidget *widget, const QWidget *top)
{
    if (!widget->isVisible())
        return false;
    for (const QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (!ancestor->rect().contains(QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size())))
            return false;
        if (ancestor == top)
            return true;
    }
    return false;
}
} // namespace

class FiscalDocumentsViewsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window_;

    // A window of the console's size that the dialogs lie over.
    QWidget *window()
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(1280, 800);
        window_->show();
        return window_.get();
    }

private slots:
    void init()
    {
        Clock::setNowProvider([] { return fixedNow; });
        useTheme(false);
    }
    // QtTest runs cleanup after the test function returns, so stack dialogs parented to the window
    // are already gone when the window is reset.
    void cleanup()
    {
        Clock::reset();
        window_.reset();
    }

    void certificateOverviewPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Cards come in input order. The 20-day branch gets the expiring title rather than the valid
    // one, and each card's tooltip is its branch's certificate message.
    void certificateOverviewPictures()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        QWidget panel;
        fillBackground(panel, orvella(&panel).surface);
        auto *layout = new QVBoxLayout(&panel);
        auto *overview = new FiscalCertificatesOverview(sampleBranches(), &panel);
        layout->addWidget(overview);
        panel.resize(1000, 260);
        panel.show();
        const auto cards = overview->findChildren<FiscalCertificateStatusCard *>();
        QCOMPARE(cards.size(), 4);
        QCOMPARE(cards[0]->certificateCase().title, QStringLiteral("Certificado A1 válido"));
        QCOMPARE(cards[1]->certificateCase().title, QStringLiteral("A1 vence em breve"));
        QCOMPARE(cards[2]->certificateCase().title, QStringLiteral("Sem certificado A1"));
        QCOMPARE(cards[3]->certificateCase().title, QStringLiteral("Certificado A1 vencido"));
        QCOMPARE(cards[2]->toolTip(), QStringLiteral("Mensagem do certificado da filial 3"));
        QVERIFY(saveScreen(panel, dark ? "fiscal-certificates-dark" : "fiscal-certificates-light"));
    }

    void branchTiles()
    {
        QList<FiscalDocumentsBranch> branches = sampleBranches();
        // The status "Ready" differs from "ready" only in case. It is added as a fifth tile to
        // show that the status match is case-sensitive.
        auto capital = branch("5", "Ready", true, 100);
        branches.append(capital);
        QStringList consulted;
        // The second argument is the branch currently consulting, so tile 0 shows a loading,
        // unpressable button. The callback receives the branch whose button is clicked.
        FiscalDocumentsBranchesCard card(
            branches, QStringLiteral("1"), [&consulted](const FiscalDocumentsBranch &b) { consulted << b.branchId; });
        const auto tiles = card.tiles();
        QCOMPARE(tiles.size(), 5);
        // Chip order: CNPJ, UF, NSU, Max, last status code, then the short-formatted last
        // distribution time.
        QCOMPARE(tiles[0]->chipLabels(),
            QStringList({ "27586543000199", "SP", "NSU 000000000004512", "Max 000000000004530", "138",
                formatDateTimeShort(fixedNow.addSecs(-3600)) }));
        QCOMPARE(tiles[0]->consultButton()->label(), QStringLiteral("Consultando"));
        QVERIFY(tiles[0]->consultButton()->isLoading());
        QVERIFY(!tiles[0]->consultButton()->canPress());
        // An empty NSU shows as "NSU 0", and the Max chip is left out.
        QCOMPARE(tiles[1]->chipLabels(), QStringList({ "27586543000199", "SP", "NSU 0" }));
        QCOMPARE(tiles[1]->consultButton()->label(), QStringLiteral("Consultar SEFAZ"));
        QVERIFY(tiles[1]->consultButton()->canPress());
        QVERIFY(!tiles[2]->consultButton()->canPress());
        QVERIFY(!tiles[4]->consultButton()->canPress()); // "Ready" is not ready
        const auto readiness = tiles[4]->findChild<StatusChip *>(QStringLiteral("branchTileReadiness"));
        QCOMPARE(readiness->label(), QStringLiteral("Pendente"));
        QCOMPARE(tiles[1]->consultButton()->toolTip(),
            QStringLiteral("Consulta a distribuicao DFe da SEFAZ usando o certificado A1 desta filial."));
        card.show();
        QTest::mouseClick(tiles[1]->consultButton(), Qt::LeftButton);
        QCOMPARE(consulted, QStringList { "2" });
    }

    // Each tile is as tall as its chips' rows: every chip, the status line
    // and the button show whole in the dialog.
    void branchTileChipsShowInsideTheirTiles()
    {
        // nullopt means no branch is consulting, and the empty callback is never called here.
        FiscalMonitoredBranchesDialog dialog(sampleBranches(), std::nullopt, {}, window());
        dialog.open();
        QTRY_VERIFY(dialog.isVisible());
        const auto tiles = dialog.findChildren<FiscalDocumentsBranchTile *>();
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles[0]->chips().size(), 6);
        for (FiscalDocumentsBranchTile *tile : tiles) {
            for (const StatusChip *chip : tile->chips())
                QVERIFY2(shownWhole(chip, tile), qPrintable(chip->label()));
            if (auto *status = tile->findChild<QWidget *>(QStringLiteral("branchTileStatusMessage")))
                QVERIFY(shownWhole(status, tile));
            QVERIFY(shownWhole(tile->consultButton(), tile));
        }
        // The first tile's six chips take two rows.
        QVERIFY(tiles[0]->chips().last()->y() > tiles[0]->chips().first()->y());
    }

    // A reply listing thousands of branches builds 200 cards and 200 tiles,
    // and says how many there are; 200 branches or fewer need no such line.
    void manyBranchesDrawTheFirst200()
    {
        QList<FiscalDocumentsBranch> branches;
        for (int i = 0; i < 2000; ++i)
            branches.append(branch(QString::number(i), "ready", true, 30));
        FiscalCertificatesOverview overview(branches);
        QCOMPARE(overview.findChildren<FiscalCertificateStatusCard *>().size(), 200);
        auto *more = overview.findChild<ThemedText *>(QStringLiteral("certificateCardsMore"));
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("Mostrando 200 de 2000 filiais."));
        FiscalDocumentsBranchesCard card(branches, std::nullopt, {});
        QCOMPARE(card.tiles().size(), 200);
        auto *tilesMore = card.findChild<ThemedText *>(QStringLiteral("branchTilesMore"));
        QVERIFY(tilesMore);
        QCOMPARE(tilesMore->text(), QStringLiteral("Mostrando 200 de 2000 filiais."));

        branches.resize(200);
        QVERIFY(!FiscalCertificatesOverview(branches).findChild<QWidget *>(QStringLiteral("certificateCardsMore")));
        QVERIFY(!FiscalDocumentsBranchesCard(branches, std::nullopt, {})
                     .findChild<QWidget *>(QStringLiteral("branchTilesMore")));
    }

    // An empty list builds no tiles and shows an inline empty state instead.
    void emptyBranchList()
    {
        FiscalDocumentsBranchesCard card({}, std::nullopt, {});
        QVERIFY(card.tiles().isEmpty());
        const auto empty = card.findChild<InlineEmptyState *>();
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("Nenhuma filial carregada para documentos fiscais."));

        // In its dialog the row shows whole, with no scroll bar.
        FiscalMonitoredBranchesDialog dialog({}, std::nullopt, {}, window());
        dialog.open();
        QTRY_VERIFY(dialog.isVisible());
        auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("monitoredBranchesScroll"));
        const auto row = dialog.findChild<InlineEmptyState *>();
        // The empty row must fit in the scroll viewport without a vertical scroll bar appearing.
        QTRY_VERIFY(shownWhole(row, scroll->viewport()));
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
    }

    void monitoredBranchesPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void monitoredBranchesPictures()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        FiscalMonitoredBranchesDialog dialog(sampleBranches(), std::nullopt, {}, window());
        dialog.open();
        QTRY_VERIFY(dialog.isVisible());
        QTest::qWait(50);
        // The dialog covers the whole window as a scrim, while its panel is capped at 980x720.
        QCOMPARE(dialog.geometry().size(), QSize(1280, 800));
        const QRect panel = dialog.panelGeometry();
        QVERIFY(panel.width() <= 980 && panel.height() <= 720);
        QVERIFY(
            saveScreen(*dialog.panel(), dark ? "fiscal-monitored-branches-dark" : "fiscal-monitored-branches-light"));
        // A click on the scrim closes it.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
        // A click at (5, 5) lands on the scrim outside the panel and rejects the dialog.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void justificationPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void justificationPictures()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        FiscalJustificationDialog dialog(QStringLiteral("Operacao nao realizada"), window());
        dialog.open();
        dialog.text().setText(QStringLiteral("Mercadoria devolvida ao transportador."));
        QTRY_VERIFY(dialog.isVisible());
        QTest::qWait(50);
        QVERIFY(saveScreen(*dialog.panel(), dark ? "fiscal-justification-dark" : "fiscal-justification-light"));
        QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
        // Continue accepts the dialog, and answer() returns the typed text.
        QCOMPARE(dialog.answer(), std::optional<QString>("Mercadoria devolvida ao transportador."));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The confirmation is the platform's own dialog, with the screen's text.
    void confirmationPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void confirmationPictures()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        platform::QtDialogs dialogs;
        bool answered = false;
        // The coroutine lambda takes its inputs as parameters rather than captures. The lambda
        // object is a temporary that dies after this statement, while parameters are copied into
        // the coroutine frame and outlive it.
        auto asking = [](platform::QtDialogs &d, QWidget *parent, bool *flag) -> QCoro::Task<> {
            co_await d.confirm(parent, QStringLiteral("Confirmar manifestacao"),
                QStringLiteral("Enviar \"Ciencia da operacao\" para a SEFAZ na nota NF 123 serie 1?"),
                QStringLiteral("Enviar"), QStringLiteral("Cancelar"));
            *flag = true;
        }(dialogs, window(), &answered);
        QDialog *dialog = nullptr;
        // The dialog is found by object name under the window while the coroutine waits inside
        // confirm.
        QTRY_VERIFY((dialog = window_->findChild<QDialog *>(QStringLiteral("platformDialog"))) && dialog->isVisible());
        QTest::qWait(50);
        QVERIFY(saveScreen(*dialog, dark ? "fiscal-confirm-manifestation-dark" : "fiscal-confirm-manifestation-light"));
        // Rejecting the dialog resumes the coroutine, which then sets the flag.
        dialog->reject();
        QTRY_VERIFY(answered);
    }

    void justificationEscapeAnswersNothing()
    {
        FiscalJustificationDialog dialog(QStringLiteral("Desconhecimento da operacao"), window());
        dialog.open();
        dialog.text().setText(QStringLiteral("algo"));
        // Escape rejects the dialog, and answer() is empty even though text was typed.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.answer());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void detailsPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("hasXml");
        QTest::newRow("light") << false << true;
        QTest::newRow("dark") << true << true;
        QTest::newRow("summary light") << false << false;
        QTest::newRow("summary dark") << true << false;
    }
    // With XML, the document has 14 items and an items table. The summary rows have no XML and no
    // items, and show an information state instead of the table. Every row has 15 fields, a panel
    // capped at 1100x760, and a margin of at least 24 px from the window.
    void detailsPictures()
    {
        QFETCH(bool, dark);
        QFETCH(bool, hasXml);
        useTheme(dark);
        FiscalDocumentDetailsDialog dialog(
            sampleDetails(hasXml ? 14 : 0, hasXml), [](const QString &) {}, window());
        dialog.open();
        QTRY_VERIFY(dialog.isVisible());
        QTest::qWait(50);
        const QRect panel = dialog.panelGeometry();
        QVERIFY(panel.width() <= 1100 && panel.height() <= 760);
        QVERIFY(panel.left() >= 24 && panel.top() >= 24);
        QCOMPARE(dialog.fields().size(), 15);
        const bool hasInfo = [&] {
            for (auto *state : dialog.findChildren<InlineEmptyState *>())
                if (state->text().startsWith(QStringLiteral("XML completo indisponivel")))
                    return true;
            return false;
        }();
        QCOMPARE(hasInfo, !hasXml);
        QCOMPARE(bool(dialog.itemsTable()), hasXml);
        const QString name = QStringLiteral("fiscal-details-") + (hasXml ? "" : "summary-") + (dark ? "dark" : "light");
        QVERIFY(saveScreen(*dialog.panel(), name));
    }

    // The items stand in the dialog's one vertical scroll; the table's
    // sideways bar has a copy at the dialog's bottom while it lies below.
    void detailsScrollOneWayDownAndKeepTheSidewaysBarInReach()
    {
        FiscalDocumentDetailsDialog dialog(
            sampleDetails(30), [](const QString &) {}, window());
        dialog.open();
        QTRY_VERIFY(dialog.isVisible());
        QTableView *table = dialog.itemsTable();
        auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("detailsScroll"));
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY(!table->verticalScrollBar()->isVisible());
        QVERIFY(table->viewport()->height() >= 30 * FiscalDocumentDetailsDialog::itemRowHeight);
        // The following bar mirrors the table's horizontal bar: moving it to its maximum moves the
        // table's bar to its maximum too.
        auto *following = table->findChild<FollowingScrollBar *>();
        QVERIFY(following);
        QTRY_VERIFY(following->isVisible());
        QVERIFY(shownWhole(following, scroll->viewport()));
        following->setValue(following->maximum());
        QCOMPARE(table->horizontalScrollBar()->value(), table->horizontalScrollBar()->maximum());
        // At the end of the dialog the table's own bar shows, and only it.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // Scrolled to the bottom, the table's own horizontal bar is in view, so the following copy
        // hides.
        QTRY_VERIFY(!following->isVisible());
        QVERIFY(shownWhole(table->horizontalScrollBar(), scroll->viewport()));
    }

    // Default-constructed details fill every field with "-", except manifestation and fiscal
    // entry, which show their pending and not-written labels, and the key, which is empty.
    void detailsFieldsOfAnEmptyDocument()
    {
        FiscalDocumentDetails details;
        FiscalDocumentDetailsDialog dialog(
            details, [](const QString &) {}, window());
        QCOMPARE(dialog.fields().size(), 15);
        QStringList values;
        for (FiscalDocumentDetailField *field : dialog.fields())
            values << field->label() + u'=' + field->value();
        QCOMPARE(values,
            QStringList({ "Modelo=-", "Numero=-", "Serie=-", "Emissao=-", "Valor total=-", "CFOP principal=-",
                "Manifestacao=Pendente", "Escrituracao=Nao lancada", "Emitente=-", "CNPJ emitente=-", "Destinatario=-",
                "CNPJ destinatario=-", "Chave=", "NSU=-", "Protocolo=-" }));
        // Number and issuer show no copy button while they hold "-", though they do have one when
        // filled; the key keeps its button even when empty.
        QVERIFY(!fieldOf(dialog, "Numero")->hasCopyButton());
        QVERIFY(!fieldOf(dialog, "Emitente")->hasCopyButton());
        QVERIFY(fieldOf(dialog, "Chave")->hasCopyButton());
        const auto chip = dialog.findChild<StatusChip *>(QStringLiteral("detailsItemCount"));
        QCOMPARE(chip->label(), QStringLiteral("0 item(ns)"));
        bool emptyItems = false;
        for (auto *state : dialog.findChildren<InlineEmptyState *>())
            emptyItems |= state->text() == QLatin1String("Itens indisponiveis para este documento fiscal.");
        QVERIFY(emptyItems);
    }

    void detailsCopyButtonsCopyTheWholeValue()
    {
        QStringList copied;
        FiscalDocumentDetailsDialog dialog(
            sampleDetails(1), [&copied](const QString &text) { copied << text; }, window());
        dialog.open();
        for (const QString label : { "Numero", "Emitente", "CNPJ emitente", "Chave" })
            QTest::mouseClick(fieldOf(dialog, label)->copyButton(), Qt::LeftButton);
        // The callback receives each full value, for example the whole access key, not a shortened
        // display text.
        QCOMPARE(copied,
            QStringList({ "1200", "Distribuidora Horizonte Ltda", "11222333000181",
                "35261211222333000181550020000012001100000006" }));
        // The series field has no copy button even when it holds a value.
        QVERIFY(!fieldOf(dialog, "Serie")->hasCopyButton());
        // The subtitle's accessible name joins number, series and issuer.
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("detailsSubtitle"))->accessibleName(),
            QStringLiteral("NF 1200 serie 2 - Distribuidora Horizonte Ltda"));
    }

    void itemsModelCells()
    {
        FiscalDocumentDetailItem bare;
        bare.itemNumber = 3;
        FiscalDocumentItemsModel model({ sampleDetails(1).items.front(), bare });
        // The tester checks the model's consistency, and any fault fails this test through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 12);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descricao"));
        QStringList first;
        QStringList second;
        for (int column = 0; column < model.columnCount(); ++column) {
            first << model.cellText(0, column);
            second << model.cellText(1, column);
        }
        // first[2] is compared with itself, so the description text is not pinned. Prices show as
        // R$ with a comma decimal, and the first item's last column is "-".
        QCOMPARE(first,
            QStringList({ "1", "000100", first[2], "7891000100103", "04012010", "5102", "12", "UN", "R$ 4,89",
                "R$ 58,68", "000", "-" }));
        // An item with only its number set shows "-" in every other column.
        QCOMPARE(second, QStringList({ "3", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-" }));
    }

    // Every item is in the table; how fast it opens is measured in bench/.
    void manyItemsOpen()
    {
        QWidget *parent = window();
        const FiscalDocumentDetails details = sampleDetails(990);
        FiscalDocumentDetailsDialog dialog(details, {}, parent);
        dialog.open();
        // grab forces a full layout and paint of the dialog before the row count is checked.
        dialog.grab();
        // All 990 items stay in the model, with none cut.
        QCOMPARE(dialog.itemsTable()->model()->rowCount(), 990);
    }
};

VARNO_TEST_MAIN(FiscalDocumentsViewsTest)
#include "tst_fiscal_documents_views.moc"
