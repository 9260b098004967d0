/*
 * Exercises the fiscal-entry widgets with Qt Test: the document tile, the documents card that
 * lists tiles, and the rules card that edits CFOP-to-operation links. Helpers at the top build
 * documents, branches, rules and queues with fixed values, and the expected strings below depend
 * on those values. Each tile test checks two things: first the pure functions (tile plan, reason
 * splitting and spans, labels), then that a built widget shows the same result. The class applies
 * the light theme once, closes open toasts after every test function, and the picture test
 * switches themes and then restores light.
 */
#include "features/fiscal_entry/FiscalEntryDocumentTile.h"
#include "features/fiscal_entry/FiscalEntryDocumentsCard.h"
#include "features/fiscal_entry/FiscalEntryRulesCard.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/StatusChip.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

using namespace varno;
using namespace varno::testing;

namespace {

// Every tile built here has id 42, number 48213, series 1 and the same branch, so expected call
// strings such as "retry:42" rely on it; only status, reason, manual release and CFOP vary, and
// the default CFOP 5403 is what the first hint row fills in.
FiscalEntryDocument tileDocument(
    const QString &status, const QString &reason, bool released = false, const QString &cfop = QStringLiteral("5403"))
{
    FiscalEntryDocument document;
    document.id = 42;
    document.workflowStatus = status;
    document.reason = reason;
    document.manualReleased = released;
    document.mainCfop = cfop;
    document.number = QStringLiteral("48213");
    document.series = QStringLiteral("1");
    document.branchName = QStringLiteral("Loja Centro");
    return document;
}

// Joins labels with '|' so a whole button row compares as one string against the data table, in
// the plan's order.
QString actionLabels(const QList<FiscalEntryTileAction> &actions)
{
    QStringList labels;
    for (FiscalEntryTileAction action : actions)
        labels.append(fiscalEntryTileActionLabel(action));
    return labels.join('|');
}

// A '*' prefix marks a highlighted span, so one expected list carries both text and highlighting,
// e.g. "*ficou sem custo calculado".
QStringList spanTexts(const QList<ReasonSpan> &spans)
{
    QStringList texts;
    for (const ReasonSpan &span : spans)
        texts.append((span.highlighted ? "*" : "") + span.text);
    return texts;
}

// Labels in the tile's chip order; the first is always the status chip, which tileConditions reads
// with front().
QStringList chipLabels(const FiscalEntryDocumentTile &tile)
{
    QStringList labels;
    for (const StatusChip *chip : tile.chips())
        labels.append(chip->label());
    return labels;
}

// Reads the toasts open at the time of the call, so callers poll it with QTRY_COMPARE rather than
// comparing once.
QStringList openToastMessages()
{
    QStringList messages;
    for (const OAlertOverlay *toast : OAlert::openToasts())
        messages.append(toast->message());
    return messages;
}

// %1 receives the document's main CFOP, or "-" when it is blank, as the "CFOP link without CFOP"
// row expects.
const QString cfopHint = QStringLiteral("O que fazer: vincule o CFOP %1 desta filial a uma operacao fiscal ativa do "
                                        "Vireveve. Depois salve o vinculo e revalide a nota.");
// Has no placeholder: every ICMS case shows the same hint whatever the CFOP.
const QString icmsHint = QStringLiteral("O que fazer: revise as regras de ICMS de compra do cadastro dos produtos "
                                        "para o CFOP de entrada informado. Depois revalide a nota.");

BranchConfig cardBranch(const QString &id, const QString &name)
{
    // Trade name is set equal to the name, so any label built from either reads the same.
    BranchConfig branch;
    branch.id = id;
    branch.name = name;
    branch.tradeName = name;
    return branch;
}

// The received CFOP is always 5403, which is why every chip label below reads "recebido 5403"; a
// rule is enabled unless the last argument says otherwise.
FiscalEntryOperationRule cardRule(qint64 id, const QString &branchId, const QString &entryCfop,
    std::optional<qint64> operationId, std::optional<qint64> operationCode, const QString &mode, bool enabled = true)
{
    FiscalEntryOperationRule rule;
    rule.id = id;
    rule.branchId = branchId;
    rule.mainCfop = QStringLiteral("5403");
    rule.entryCfop = entryCfop;
    rule.vireveveOperationId = operationId;
    rule.vireveveOperationCode = operationCode;
    rule.taxRuleMode = mode;
    rule.enabled = enabled;
    return rule;
}

// Documents of every tile case, numbered from `first`.
QList<FiscalEntryDocument> queueOf(int count, int first = 1)
{
    // Static, so built once; document i takes case i % 4, e.g. queueOf(5) gives the four statuses
    // and then waiting_operation_link again.
    static const QList<QPair<QString, QString>> cases {
        { "waiting_operation_link", "CFOP 5403 recebido sem regra de entrada." },
        { "waiting_product_link", "Item 1: nao possui vinculo fornecedor-produto. Item 2: inativo/excluido." },
        { "ready", "Item 1: custo calculado R$ 40,00 ficou maior que o preco de venda R$ 12,50 pela fracao." },
        { "rejected", "" },
    };
    QList<FiscalEntryDocument> documents;
    for (int i = 0; i < count; ++i) {
        const auto &[status, reason] = cases[i % cases.size()];
        FiscalEntryDocument document = tileDocument(status, reason);
        // Ids start at `first` and rise by one, and number and access key derive from the id, so
        // each document in a queue is distinct; the key suffix is zero-padded to 16 digits.
        document.id = first + i;
        document.number = QString::number(1000 + first + i);
        document.accessKey = QStringLiteral("3526121234567800019955001000%1").arg(first + i, 16, 10, QChar('0'));
        document.supplierCnpj = QStringLiteral("11222333000181");
        document.supplierName = QStringLiteral("Distribuidora Sul Alimentos");
        // Totals differ per document (100.5, 101.5, ...), while the supplier and issue date are
        // shared.
        document.totalValue = 100.5 + i;
        document.issueDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        documents.append(document);
    }
    return documents;
}

} // namespace

// QtTest runs the private slots in declaration order, calling initTestCase once before them and
// cleanup after each one; each *_data slot feeds the test of the same name one row at a time.
class FiscalEntryCardsTest : public QObject {
    Q_OBJECT

private slots:
    // The colour checks compare against the light palette, so the theme must be set before any
    // widget is built.
    void initTestCase() { applyApplicationTheme(Brightness::light); }
    // Closes toasts left by a test so a later openToastMessages() sees only its own.
    void cleanup() { OAlert::releaseAll(); }

    // What a tile shows for a status and a reason: its status chip, its
    // hint and its buttons.
    void tileConditions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("released");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("buttons");
        // Baseline: a CFOP link case shows the CFOP hint and the "Vincular este CFOP" button; in
        // every row "Revalidar" comes first and "Remover da fila" last.
        QTest::newRow("CFOP link") << "waiting_operation_link"
                                   << "CFOP 5403 recebido sem regra." << false << "5403"
                                   << "Vincular CFOP" << cfopHint.arg("5403")
                                   << "Revalidar|Vincular este CFOP|Liberar|Remover da fila";
        // A blank CFOP changes only the hint, which shows "-"; chip and buttons stay those of a
        // CFOP link.
        QTest::newRow("CFOP link without CFOP")
            << "waiting_operation_link"
            << "" << false << ""
            << "Vincular CFOP" << cfopHint.arg("-") << "Revalidar|Vincular este CFOP|Liberar|Remover da fila";
        // The same status with an ICMS purchase rule named in the reason, in any case, becomes an
        // ICMS review and loses the CFOP button.
        QTest::newRow("ICMS rule named in capitals")
            << "waiting_operation_link"
            << "Falta Regra ICMS de compra." << false << "5405"
            << "Revisar ICMS" << icmsHint << "Revalidar|Liberar|Remover da fila";
        // The accented "tributária" is matched too, giving the same ICMS result.
        QTest::newRow("product tax rule, with accent")
            << "waiting_operation_link"
            << "Sem regra tributária do produto 77." << false << "5405"
            << "Revisar ICMS" << icmsHint << "Revalidar|Liberar|Remover da fila";
        // waiting_tax_rule is an ICMS review whatever the reason says.
        QTest::newRow("waiting tax rule whatever the reason")
            << "waiting_tax_rule"
            << "qualquer coisa" << false << "5102"
            << "Revisar ICMS" << icmsHint << "Revalidar|Liberar|Remover da fila";
        // Only inactive products: the chip says "Ativar produto", the button "Ativar produtos",
        // and there is no hint.
        QTest::newRow("inactive product only") << "waiting_product_link"
                                               << "Item 3 INATIVO/EXCLUIDO no cadastro." << false << "5102"
                                               << "Ativar produto"
                                               << ""
                                               << "Revalidar|Liberar|Ativar produtos|Remover da fila";
        QTest::newRow("linkable product") << "waiting_product_link"
                                          << "Item 2 nao possui vinculo fornecedor-produto." << false << "5102"
                                          << "Vincular produto"
                                          << ""
                                          << "Revalidar|Liberar|Vincular produto|Remover da fila";
        // An inactive supplier-product link needs both buttons, activation before linking, under
        // the "Vincular produto" chip.
        QTest::newRow("inactive link is both") << "waiting_product_link"
                                               << "Item 2 possui vinculo fornecedor-produto inativo." << false << "5102"
                                               << "Vincular produto"
                                               << ""
                                               << "Revalidar|Liberar|Ativar produtos|Vincular produto|Remover da fila";
        // The inactive words add nothing when the status is not a product-link wait.
        QTest::newRow("inactive words on another status") << "rejected"
                                                          << "Fornecedor inativo/excluido." << false << "5102"
                                                          << "Rejeitada"
                                                          << ""
                                                          << "Revalidar|Liberar|Remover da fila";
        // A fraction cost alert adds "Ajustar fracao", placed just before the launch button.
        QTest::newRow("cost fraction beside launch")
            << "ready"
            << "Custo calculado pela fracao acima do esperado." << false << "5102"
            << "Pronta"
            << ""
            << "Revalidar|Liberar|Ajustar fracao|Lancar no Vireveve|Remover da fila";
        // The fraction button appears on any status, here "received"; no launch button because the
        // status is not ready.
        QTest::newRow("cost fraction on any status")
            << "received"
            << "Custo calculado ficou mais que o dobro do custo anterior R$ 3,10." << false << "5102"
            << "Recebida"
            << ""
            << "Revalidar|Liberar|Ajustar fracao|Remover da fila";
        // The cost words alone are not an alert, so no fraction button.
        QTest::newRow("cost words without a cost alert") << "ready"
                                                         << "Custo calculado conferido." << false << "5102"
                                                         << "Pronta"
                                                         << ""
                                                         << "Revalidar|Liberar|Lancar no Vireveve|Remover da fila";
        // A manually released document loses "Liberar".
        QTest::newRow("released ready") << "ready"
                                        << "Nota validada." << true << "5102"
                                        << "Pronta"
                                        << ""
                                        << "Revalidar|Lancar no Vireveve|Remover da fila";
        // ready_to_launch gets its own label but, unlike ready, no launch button.
        QTest::newRow("ready to launch has no launch") << "ready_to_launch"
                                                       << "" << false << "5102"
                                                       << "Pronta para lancar"
                                                       << ""
                                                       << "Revalidar|Liberar|Remover da fila";
        // An unknown status is shown raw as the chip label, with only the common buttons.
        QTest::newRow("unknown status") << "em_analise"
                                        << "" << false << "5102"
                                        << "em_analise"
                                        << ""
                                        << "Revalidar|Liberar|Remover da fila";
    }
    // Checks the plan first, then builds a tile (not busy, no handlers) and checks the tile shows
    // that plan.
    void tileConditions()
    {
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(bool, released);
        QFETCH(QString, cfop);
        QFETCH(QString, chip);
        QFETCH(QString, hint);
        QFETCH(QString, buttons);
        const FiscalEntryDocument document = tileDocument(status, reason, released, cfop);
        const FiscalEntryTilePlan plan = fiscalEntryTilePlan(document);
        QCOMPARE(plan.statusLabel, chip);
        QCOMPARE(plan.hint, hint);
        QCOMPARE(actionLabels(plan.actions), buttons);

        // The tile shows the plan.
        FiscalEntryDocumentTile tile(document, false, {});
        QCOMPARE(chipLabels(tile).front(), chip);
        QCOMPARE(tile.hintText(), hint);
        // The hint widget, found by object name, exists only when the hint is non-empty.
        QCOMPARE(tile.findChild<QWidget *>("fiscalEntryTileHint") != nullptr, !hint.isEmpty());
        QStringList shown;
        // Button labels read in layout order must match the plan's action order.
        for (const OButton *button : tile.buttons())
            shown.append(button->label());
        QCOMPARE(shown.join('|'), buttons);
    }

    // The chips after the status: the service's status (or "VarnoFiscal"),
    // the received CFOP and the manual release; colours by the raw status.
    void tileChips_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<bool>("released");
        QTest::addColumn<QStringList>("chips");
        // Service status, received CFOP and release each add a chip after the status chip, in that
        // order.
        QTest::newRow("all four") << "classified"
                                  << "5403" << true
                                  << QStringList { "Vincular CFOP", "classified", "CFOP 5403", "Liberada" };
        // A blank service status reads "VarnoFiscal"; a blank CFOP and no release add no chip.
        QTest::newRow("service unnamed, no CFOP") << ""
                                                  << "" << false << QStringList { "Vincular CFOP", "VarnoFiscal" };
    }
    void tileChips()
    {
        QFETCH(QString, service);
        QFETCH(QString, cfop);
        QFETCH(bool, released);
        QFETCH(QStringList, chips);
        FiscalEntryDocument document = tileDocument("waiting_operation_link", "", released, cfop);
        document.varnoFiscalStatus = service;
        FiscalEntryDocumentTile tile(document, false, {});
        QCOMPARE(chipLabels(tile), chips);
        const AppOrvellaColors &colors = orvella(&tile);
        // The status chip of waiting_operation_link is warning, the service chip info, and the
        // release chip, always last when present, success.
        QCOMPARE(tile.chips().at(0)->color(), colors.warning);
        QCOMPARE(tile.chips().at(1)->color(), colors.info);
        if (released)
            QCOMPARE(tile.chips().last()->color(), colors.success);
        // An ICMS issue reads "Revisar ICMS" but keeps the colour of its raw status.
        document.workflowStatus = QStringLiteral("waiting_product_link");
        FiscalEntryDocumentTile product(document, false, {});
        // This tile's status chip is compared against the theme scheme's error colour rather than
        // the palette from orvella().
        QCOMPARE(product.chips().at(0)->color(), themeOf(&product).scheme.error);
    }

    void reasonLines_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("lines");
        // A whitespace-only reason becomes the single placeholder line.
        QTest::newRow("blank") << "  \n " << QStringList { "Sem motivo registrado." };
        // Surrounding spaces are trimmed, and a marker at the start splits nothing off, so the
        // text stays one line.
        QTest::newRow("one marker stays whole")
            << "  Custo alto. Item 1: produto 7891 " << QStringList { "Custo alto. Item 1: produto 7891" };
        // Each "Item N:" marker starts a new line, and the text before the first marker is a line
        // of its own.
        QTest::newRow("opening and two items")
            << "Custo fora do esperado. Item 1: produto 7891 caro. Item 2: produto 7892 barato."
            << QStringList { "Custo fora do esperado.", "Item 1: produto 7891 caro.", "Item 2: produto 7892 barato." };
        // Markers match in any case and with spaces around the number and colon; a newline is not
        // a split point by itself.
        QTest::newRow("markers in any case and spacing")
            << "ITEM  1 : a\nitem 12:b" << QStringList { "ITEM  1 : a", "item 12:b" };
        // Expected: "Inicio" on its own, "Item 1: a", and the trailing "Item 2:" kept as a line.
        QTest::newRow("a marker with nothing after it is dropped")
            << "Inicio Item 1: a Item 2:" << QStringList { "Inicio", "Item 1: a", "Item 2:" };
    }
    void reasonLines()
    {
        QFETCH(QString, reason);
        QFETCH(QStringList, lines);
        QCOMPARE(splitFiscalEntryReasonLines(reason), lines);
    }

    void reasonSpans_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("spans");
        // Only the alert phrase through its amount is highlighted; the text before and after,
        // spaces included, stays plain.
        QTest::newRow("amount inside other words")
            << "Item 1: custo R$ 40 ficou maior que o preço de venda R$ 12,50 nesta nota"
            << QStringList { "Item 1: custo R$ 40 ", "*ficou maior que o preço de venda R$ 12,50", " nesta nota" };
        QTest::newRow("no alert") << "Nota validada." << QStringList { "Nota validada." };
        // Two alerts give two highlighted spans with the plain "; " between them.
        QTest::newRow("two alerts side by side")
            << "ficou sem custo calculado; nao possui preco de venda cadastrado"
            << QStringList { "*ficou sem custo calculado", "; ", "*nao possui preco de venda cadastrado" };
        // Upper case still matches; the amount may have no space after "R$" and may use a
        // thousands separator.
        QTest::newRow("any case, at the ends")
            << "FICOU MENOR QUE METADE DO CUSTO ANTERIOR R$1.234,56"
            << QStringList { "*FICOU MENOR QUE METADE DO CUSTO ANTERIOR R$1.234,56" };
        // This comparison phrase is highlighted only with an amount after it, unlike "ficou sem
        // custo calculado" above.
        QTest::newRow("without an amount it is not an alert")
            << "ficou mais que o dobro do custo anterior" << QStringList { "ficou mais que o dobro do custo anterior" };
        // An empty line still yields one empty span, not an empty list.
        QTest::newRow("empty line") << "" << QStringList { "" };
    }
    void reasonSpans()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, spans);
        QCOMPARE(spanTexts(buildReasonSpans(line)), spans);
    }

    // A reason is plain text: markup in it shows as typed.
    void reasonMarkupIsEscaped()
    {
        // The highlight colour is passed in, and the span style must carry it as lower-case hex.
        const QString html = reasonSpansHtml(
            buildReasonSpans("<a href='x'>link</a> & ficou sem custo calculado <b>"), QColor(0xd4, 0x47, 0x3c));
        QVERIFY(!html.contains("<a "));
        QVERIFY(!html.contains("<b>"));
        // Accepts both ways of escaping the apostrophe, since only the angle brackets and
        // ampersand must be escaped for the tags to show as typed.
        QVERIFY(
            html.contains("&lt;a href=&#39;x&#39;&gt;link&lt;/a&gt; &amp; ") || html.contains("&lt;a href='x'&gt;"));
        // A highlighted span is a styled span with weight 800 around the alert text; the markup in
        // the reason is not.
        QVERIFY(html.contains("<span style=\"color:#d4473c; font-weight:800\">ficou sem custo calculado</span>"));
        QVERIFY(html.endsWith(" &lt;b&gt;"));
    }

    void factLabels_data()
    {
        QTest::addColumn<QString>("issueDate");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("hasTotal");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("money");
        // A date-only value shows as dd/MM/yyyy, and money always has two decimals with a dot,
        // e.g. 1234.5 -> "1234.50".
        QTest::newRow("local day") << "2024-03-05" << 1234.5 << true << "05/03/2024"
                                   << "1234.50";
        // 23:30 UTC keeps 05/03 rather than moving to another day in the local time zone.
        QTest::newRow("UTC instant keeps its day") << "2024-03-05T23:30:00Z" << 0.0 << true << "05/03/2024"
                                                   << "0.00";
        // The epoch date counts as no date, and a JSON object without totalValue shows "-" even
        // though `total` is 0.0.
        QTest::newRow("epoch and no total") << "1970-01-01T00:00:00Z" << 0.0 << false << "-"
                                            << "-";
        // An empty date shows "-"; 12.345 is shown as "12.35".
        QTest::newRow("no date") << "" << 12.345 << true << "-"
                                 << "12.35";
    }
    void factLabels()
    {
        QFETCH(QString, issueDate);
        QFETCH(double, total);
        QFETCH(bool, hasTotal);
        QFETCH(QString, date);
        QFETCH(QString, money);
        // "attempts": 2 turns into the "2 tentativa(s)" fact; totalValue is added only for rows
        // that have one.
        Json object = { { "id", 1 }, { "issueDate", issueDate.toStdString() }, { "attempts", 2 } };
        if (hasTotal)
            object["totalValue"] = total;
        const FiscalEntryDocument document = FiscalEntryDocument::fromJson(object);
        QCOMPARE(fiscalEntryCardDateLabel(document.issueDate), date);
        QCOMPARE(fiscalEntryTotalLabel(document.totalValue), money);
        FiscalEntryDocumentTile tile(document, false, {});
        // Facts in tile order: "-" for a field this JSON leaves out, then date, total and
        // attempts.
        QCOMPARE(tile.factTexts(), QStringList({ "-", date, money, "2 tentativa(s)" }));
    }

    // The supplier lines come as a pair, when either value is known.
    void copyableLines_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("shown");
        // A blank number and series show as "-" in the first line and the blank access key as an
        // empty line; with no supplier data the supplier pair is left out.
        QTest::newRow("no supplier") << ""
                                     << "" << QStringList { "NF - serie - - -", "" };
        // A name alone still brings the pair, with "-" for the missing CNPJ.
        QTest::newRow("name only") << ""
                                   << "Atacado Norte" << QStringList { "NF - serie - - -", "", "-", "Atacado Norte" };
        // Values are trimmed for display: " Sul " shows as "Sul".
        QTest::newRow("both") << "11222333000181"
                              << " Sul " << QStringList { "NF - serie - - -", "", "11222333000181", "Sul" };
    }
    void copyableLines()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, name);
        QFETCH(QStringList, shown);
        FiscalEntryDocument document;
        // A whitespace-only number counts as blank and shows as "-".
        document.number = QStringLiteral("  ");
        document.supplierCnpj = cnpj;
        document.supplierName = name;
        FiscalEntryDocumentTile tile(document, false, {});
        QStringList texts;
        for (const FiscalEntryCopyableLine *line : tile.lines())
            texts.append(line->shownText());
        QCOMPARE(texts, shown);
    }

    // A line's text is selectable once the pointer comes over it; becoming
    // selectable moves nothing and changes no pixel, one line or several,
    // in either weight.
    void copyableTextTurnsSelectableUnderThePointer()
    {
        FiscalEntryDocument document = tileDocument("ready", "");
        document.supplierName = QStringLiteral("DISTRIBUIDORA DE BEBIDAS E ALIMENTOS DO SUL LTDA EPP FILIAL CENTRO");
        document.number = QStringLiteral("48213");
        // 320 px wraps the long supplier name onto several lines and 700 px fits more on one, so
        // both wrapped and single-line labels are covered.
        for (const int width : { 320, 700 }) {
            QWidget window;
            auto *tile = new FiscalEntryDocumentTile(document, false, {}, &window);
            window.resize(width, 600);
            tile->resize(width, tile->heightForWidth(width));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            for (FiscalEntryCopyableLine *line : tile->lines()) {
                auto *text = line->findChild<QLabel *>(QStringLiteral("fiscalEntryCopyableText"));
                QVERIFY(text);
                // Lines start without mouse selection; only hovering turns it on.
                QVERIFY(!(text->textInteractionFlags() & Qt::TextSelectableByMouse));
                const QImage before = line->grab().toImage();
                const QRect placed = text->geometry();
                // A synthetic enter event at (2, 2) in the label, with the matching global point,
                // stands in for the pointer arriving.
                QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), text->mapToGlobal(QPointF(2, 2)));
                QCoreApplication::sendEvent(text, &enter);
                QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
                // Runs pending layout requests so any relayout caused by the flag change has
                // happened before geometry and pixels are compared.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCOMPARE(text->geometry(), placed);
                QCOMPARE(line->grab().toImage(), before);
            }
        }
    }

    void copyPutsTheTrimmedValueOnTheClipboard()
    {
        // The fake clipboard replaces the platform one for this scope, so copies are recorded in
        // texts() instead of reaching the system.
        auto clipboard = std::make_shared<platform::FakeClipboard>();
        platform::ScopedPlatform scope({ .clipboard = clipboard });
        FiscalEntryDocument document = tileDocument("ready", "");
        // Spaces around the number must not reach the clipboard: "48213" is expected.
        document.number = QStringLiteral(" 48213 ");
        // A whitespace-only access key has nothing to copy, so the clipboard keeps its one entry
        // and only a toast says so.
        document.accessKey = QStringLiteral("   ");
        QWidget window;
        auto *tile = new FiscalEntryDocumentTile(document, false, {}, &window);
        window.resize(700, 600);
        tile->resize(700, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(tile->lines().at(0)->copyButton()->toolTip(), QStringLiteral("Copiar Numero da nota"));

        QTest::mouseClick(tile->lines().at(0)->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard->texts(), QStringList { "48213" });
        QTRY_COMPARE(openToastMessages(), QStringList { "Numero da nota copiado." });

        // Closes the first toast so the next comparison sees only the new one.
        OAlert::releaseAll();
        QTest::mouseClick(tile->lines().at(1)->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard->texts().size(), 1);
        QTRY_COMPARE(openToastMessages(), QStringList { "Nada para copiar." });
    }

    // Each button calls its handler with the tile's document.
    void buttonsCallTheirHandlers()
    {
        QStringList calls;
        // Each handler appends "name:id" and finishes at once; `calls` is declared before the
        // window and actions, so it outlives every tile that holds these lambdas.
        const auto record = [&calls](const char *name) {
            return [&calls, name](const FiscalEntryDocument &document) -> QCoro::Task<> {
                calls.append(QString::fromLatin1(name) + ":" + QString::number(document.id));
                co_return;
            };
        };
        FiscalEntryDocumentActions actions;
        actions.retry = record("retry");
        actions.release = record("release");
        actions.activateProducts = record("activate");
        actions.linkProduct = record("link");
        actions.adjustFraction = record("fraction");
        actions.launch = record("launch");
        actions.remove = record("remove");
        // prepareOperationLink is a plain callback rather than a coroutine; the "Vincular este
        // CFOP" button calls it, recorded as "prefill".
        actions.prepareOperationLink = [&calls](const FiscalEntryDocument &document) {
            calls.append("prefill:" + QString::number(document.id));
        };
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *cfop = new FiscalEntryDocumentTile(tileDocument("waiting_operation_link", ""), false, actions, &window);
        auto *both = new FiscalEntryDocumentTile(
            tileDocument("waiting_product_link", "possui vinculo fornecedor-produto inativo"), false, actions, &window);
        auto *ready =
            new FiscalEntryDocumentTile(tileDocument("ready", "custo calculado pela fracao"), false, actions, &window);
        for (QWidget *tile : { cfop, both, ready })
            column->addWidget(tile);
        window.resize(900, 1200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Clicks every button of every tile in layout order, so the expected list below follows
        // each tile's button row.
        for (const FiscalEntryDocumentTile *tile : { cfop, both, ready })
            for (OButton *button : tile->buttons())
                QTest::mouseClick(button, Qt::LeftButton);
        // Polled, since the calls come from coroutine handlers started by the clicks; every entry
        // is 42 because all three tiles use tileDocument.
        QTRY_COMPARE(calls,
            QStringList({ "retry:42", "prefill:42", "release:42", "remove:42", "retry:42", "release:42", "activate:42",
                "link:42", "remove:42", "retry:42", "release:42", "fraction:42", "launch:42", "remove:42" }));
    }

    void busyTileSpinsItsLaunchButton()
    {
        // Built busy: the launch button reads "Lancando", spins and cannot be pressed until
        // setBusy(false) restores it.
        FiscalEntryDocumentTile tile(tileDocument("ready", ""), true, {});
        OButton *launch = tile.button(FiscalEntryTileAction::launch);
        QVERIFY(launch);
        QCOMPARE(launch->label(), QStringLiteral("Lancando"));
        QVERIFY(launch->isLoading());
        QVERIFY(!launch->canPress());
        tile.setBusy(false);
        QCOMPARE(launch->label(), QStringLiteral("Lancar no Vireveve"));
        QVERIFY(!launch->isLoading());
    }

    void documentsCardStates()
    {
        QString chosen;
        // The first argument receives the filter value the user picks; this test only checks what
        // the card shows.
        FiscalEntryDocumentsCard card([&](const QString &value) { chosen = value; }, {});
        QStringList labels;
        // The options' labels, in order, with "Pendentes" first; the filter dropdown must list the
        // same values in the same order.
        for (const QString &value : FiscalEntryDocumentsCard::filterOptions())
            labels.append(fiscalEntryStatusLabel(value));
        QCOMPARE(labels,
            QStringList({ "Pendentes", "Vincular CFOP", "Revisar ICMS", "Vincular produto", "Rejeitada", "Pronta",
                "Pronta para lancar" }));
        QCOMPARE(card.filter()->dropdown()->items(),
            std::vector<QString>(
                FiscalEntryDocumentsCard::filterOptions().begin(), FiscalEntryDocumentsCard::filterOptions().end()));

        card.resize(900, 1400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Data is documents, filter value, loading flag and the id of the busy document; an empty
        // list that is not loading shows the empty state.
        card.setData({ {}, "all", false, std::nullopt });
        QVERIFY(card.showsEmpty());
        QVERIFY(!card.showsProgress());
        // While loading, the card shows progress and no tiles even with documents, but the
        // dropdown already follows the filter value.
        card.setData({ queueOf(3), "waiting_tax_rule", true, std::nullopt });
        QVERIFY(card.showsProgress());
        QVERIFY(!card.showsEmpty());
        QVERIFY(card.tiles().isEmpty());
        QCOMPARE(card.filter()->dropdown()->value(), std::optional<QString>("waiting_tax_rule"));
        // Busy id 2 is the second document, since queueOf numbers from 1, so only the tile at
        // index 1 is busy; polled because tiles can be built after the call returns.
        card.setData({ queueOf(3), "all", false, 2 });
        QTRY_COMPARE(card.tiles().size(), 3);
        QVERIFY(!card.showsProgress());
        QCOMPARE(card.tiles().at(1)->isBusy(), true);
        QCOMPARE(card.tiles().at(0)->isBusy(), false);
    }

    void documentsCardLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("fixedFilter");
        // Wide puts the filter beside the title at a fixed width; medium moves it below but keeps
        // the width; narrow stretches it to nearly the card's width.
        QTest::newRow("wide") << 900 << true << true;
        QTest::newRow("medium") << 640 << false << true;
        QTest::newRow("narrow") << 420 << false << false;
    }
    void documentsCardLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        QFETCH(bool, fixedFilter);
        FiscalEntryDocumentsCard card({}, {});
        card.setData({ queueOf(2), "all", false, std::nullopt });
        card.resize(width, 900);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_COMPARE(card.filterBesideTitle(), beside);
        if (fixedFilter)
            QTRY_COMPARE(card.filter()->width(), FiscalEntryDocumentsCard::filterWidth);
        else
            QTRY_VERIFY(card.filter()->width() > width - 80);
    }

    // A long queue inside the screen's scroll: only the tiles near the
    // shown part are built, scrolling builds the next ones a few at a time,
    // and a new list keeps the tiles of unchanged documents.
    void longQueueBuildsTilesAsTheyNearTheView()
    {
        // The card sits in a scroll area above a stretch, as on the screen, so the scroll area's
        // viewport is the shown part and the scroll bar drives building.
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *card = new FiscalEntryDocumentsCard({}, {}, content);
        column->addWidget(card);
        column->addStretch(1);
        window.setWidget(content);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<FiscalEntryDocument> documents = queueOf(500);
        QElapsedTimer clock;
        clock.start();
        card->setData({ documents, "all", false, std::nullopt });
        const qint64 firstMs = clock.elapsed();
        const int firstBuilt = int(card->tiles().size());
        // Only a handful of the 500 tiles (from 2 to 11) may exist right after setData, and the
        // first is the first document.
        QVERIFY(firstBuilt >= 2);
        QVERIFY(firstBuilt < 12);
        QCOMPARE(card->tiles().front()->document().id, documents.front().id);

        // Each step of the way down builds what comes into view, repaint included.
        QScrollBar *bar = window.verticalScrollBar();
        // A maximum above 100000 px means the card reserves height for all 500 documents before
        // building them.
        QTRY_VERIFY(bar->maximum() > 100000);
        qint64 slowestStepMs = 0;
        for (int step = 1; step <= 40; ++step) {
            QElapsedTimer scroll;
            scroll.start();
            // Forty evenly spaced jumps to the bottom; the forced repaint puts painting inside
            // each step's time.
            bar->setValue(bar->maximum() * step / 40);
            QCoreApplication::processEvents();
            window.viewport()->repaint();
            slowestStepMs = std::max(slowestStepMs, scroll.elapsed());
        }
        // At the end the last tile exists, holds the last document and is visible.
        QTRY_COMPARE(bar->value(), bar->maximum());
        QCOMPARE(card->tiles().last()->document().id, documents.last().id);
        QVERIFY(card->tiles().last()->isVisible());
        // Timings are only logged; no step is asserted against a time limit.
        qInfo("500 tiles: %d built with the reply in %lld ms; %lld tiles built after scrolling to the end, slowest "
              "scroll step with its repaint %lld ms",
            firstBuilt, firstMs, qint64(card->tiles().size()), slowestStepMs);

        // Wheel-sized steps through tiles not built yet: the documents still
        // to come below take up what each new tile measures, so the list
        // keeps its height and the page is not laid out again at each tile.
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        // Runs pending layouts so the height measured next is the settled one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int listHeight = card->list()->height();
        const int builtBefore = card->list()->builtCount();
        int heightChanges = 0;
        qint64 slowestWheelMs = 0;
        // Sixty steps of 120 px, 7200 px in all: more than ten tiles must be built on the way and
        // the list height must never change.
        for (int step = 0; step < 60; ++step) {
            QElapsedTimer wheel;
            wheel.start();
            bar->setValue(bar->value() + 120);
            QCoreApplication::processEvents();
            window.viewport()->repaint();
            slowestWheelMs = std::max(slowestWheelMs, wheel.elapsed());
            if (card->list()->height() != listHeight)
                ++heightChanges;
        }
        QVERIFY(card->list()->builtCount() > builtBefore + 10);
        QCOMPARE(heightChanges, 0);
        qInfo("scrolling by 120 px through new tiles: slowest step with its repaint %lld ms", slowestWheelMs);

        // Back up into tiles never built: what comes into view is built and
        // shown, and the view keeps its place while those above settle.
        window.resize(1100, 800);
        QCoreApplication::processEvents();
        // A third of the way down plus an offset, in an area the earlier scrolling did not build.
        const int middle = bar->maximum() / 3 + 1234;
        bar->setValue(middle);
        QCoreApplication::processEvents();
        // The viewport's rectangle in the content's coordinates, to test which tiles are actually
        // on screen.
        const QRect shownArea(content->mapFrom(window.viewport(), QPoint(0, 0)), window.viewport()->size());
        bool somethingShown = false;
        for (FiscalEntryDocumentTile *tile : card->tiles())
            if (tile->isVisible() && QRect(tile->mapTo(content, QPoint(0, 0)), tile->size()).intersects(shownArea))
                somethingShown = true;
        QVERIFY(somethingShown);
        // The view may drift while heights above settle, but by less than 2000 px.
        QVERIFY(qAbs(bar->value() - middle) < 2000);
        // The end moves while the last tiles settle to their heights.
        QTRY_VERIFY((bar->setValue(bar->maximum()), bar->value() == bar->maximum()));

        QHash<qint64, FiscalEntryDocumentTile *> before;
        for (FiscalEntryDocumentTile *tile : card->tiles())
            before.insert(tile->document().id, tile);
        // The last document's status changes and the one before it is removed; every other
        // document stays the same.
        QList<FiscalEntryDocument> changed = documents;
        changed.last().workflowStatus = QStringLiteral("ready");
        changed.removeAt(changed.size() - 2);
        clock.restart();
        card->setData({ changed, "all", false, std::nullopt });
        qInfo("rebuild with one document changed and one gone: %lld ms", clock.elapsed());
        int kept = 0;
        for (FiscalEntryDocumentTile *tile : card->tiles()) {
            const qint64 id = tile->document().id;
            // The changed document must get a new tile; the others should keep theirs, allowing at
            // most the changed and the removed ones to be lost.
            if (id == changed.last().id)
                QVERIFY(tile != before.value(id));
            else if (before.value(id) == tile)
                ++kept;
        }
        QVERIFY(kept >= int(before.size()) - 2);
        QCOMPARE(card->tiles().last()->document().workflowStatus, QStringLiteral("ready"));

        // The busy document alone changes nothing but its launch button.
        const QList<FiscalEntryDocumentTile *> same = card->tiles();
        // Changing only the busy id keeps the exact same tile objects and marks the last one busy.
        card->setData({ changed, "all", false, changed.last().id });
        QCOMPARE(card->tiles(), same);
        QVERIFY(card->tiles().last()->isBusy());

        // Tiles stack without overlapping, each as tall as it needs.
        const QList<FiscalEntryDocumentTile *> shown = card->tiles();
        // Each visible tile starts no higher than the bottom edge of the visible tile before it.
        for (qsizetype i = 1; i < shown.size(); ++i)
            if (shown[i - 1]->isVisible() && shown[i]->isVisible())
                QVERIFY(shown[i]->y() >= shown[i - 1]->geometry().bottom());
    }

    void rulesCardCollapsedLine_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("rules");
        QTest::addColumn<QString>("line");
        // While loading, the loading note replaces the count, even with rules present.
        QTest::newRow("loading") << true << 3 << "Carregando regras CFOP cadastradas...";
        QTest::newRow("fifteen") << false << 15
                                 << "15 vinculo(s) cadastrado(s). Expanda para cadastrar ou editar regras.";
        QTest::newRow("none") << false << 0 << "Nenhum vinculo cadastrado ainda.";
    }
    void rulesCardCollapsedLine()
    {
        QFETCH(bool, loading);
        QFETCH(int, rules);
        QFETCH(QString, line);
        FiscalEntryRulesCard::Data data;
        data.branches = { cardBranch("1", "Loja Centro") };
        for (int i = 0; i < rules; ++i)
            data.rules.append(cardRule(i + 1, "1", "1403", 31, 12, "xml"));
        data.loadingRules = loading;
        // The card takes the addresses of three controllers, which must outlive it; here they are
        // locals declared before the card.
        TextController a, b, c;
        FiscalEntryRulesCard card({ &a, &b, &c }, {});
        card.setData(data);
        QCOMPARE(card.visibleNotes(), QStringList { line });
        // Collapsed, no rule chip is visible: either none exist or the first is hidden.
        QVERIFY(card.chips().isEmpty() || !card.chips().front()->isVisibleTo(&card));

        data.expanded = true;
        card.setData(data);
        if (loading)
            QCOMPARE(card.visibleNotes(), QStringList { "Carregando regras CFOP cadastradas..." });
        else if (rules == 0)
            QCOMPARE(card.visibleNotes(), QStringList { "Nenhum vinculo cadastrado ainda." });
        else
            QCOMPARE(card.chips().size(), FiscalEntryRulesCard::maxChips);
    }

    void ruleChipLabels_data()
    {
        QTest::addColumn<QString>("branchId");
        QTest::addColumn<QString>("entryCfop");
        QTest::addColumn<int>("operationId");
        QTest::addColumn<int>("operationCode");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("label");
        // The branch id is shown by its branch's name, and the operation by its id (31) even when
        // a code exists.
        QTest::newRow("by branch name and id")
            << "1"
            << "1403" << 31 << 12 << "xml"
            << "Loja Centro | recebido 5403 -> entrada 1403 -> 31 | tributacao do XML";
        // An unknown branch shows its id, and with no operation id the code (10) is used; the mode
        // reads as a supplier product rule.
        QTest::newRow("code when no id, unknown branch")
            << "9"
            << "1102" << -1 << 10 << "product_suppliers"
            << "9 | recebido 5403 -> entrada 1102 -> 10 | regra do produto: fornecedores";
        // A blank entry CFOP reads "sem regra", no id or code reads "-", and an empty mode reads
        // as XML taxation.
        QTest::newRow("nothing to go by")
            << "1"
            << "" << -1 << -1 << ""
            << "Loja Centro | recebido 5403 -> entrada sem regra -> - | tributacao do XML";
    }
    void ruleChipLabels()
    {
        QFETCH(QString, branchId);
        QFETCH(QString, entryCfop);
        QFETCH(int, operationId);
        QFETCH(int, operationCode);
        QFETCH(QString, mode);
        QFETCH(QString, label);
        // -1 in the table means no value.
        const auto optional = [](int value) { return value < 0 ? std::nullopt : std::optional<qint64>(value); };
        const FiscalEntryOperationRule rule =
            cardRule(1, branchId, entryCfop, optional(operationId), optional(operationCode), mode);
        QCOMPARE(fiscalEntryRuleChipLabel(rule, { cardBranch("1", "Loja Centro") }), label);
    }

    void ruleChipTooltipColourAndDelete()
    {
        FiscalEntryOperationRule rule = cardRule(7, "1", "1403", 31, 12, "product_suppliers", false);
        // A disabled rule with no description and no suppliers has an empty tooltip.
        QCOMPARE(fiscalEntryRuleChipTooltip(rule), QString());
        rule.productRuleSupplierDocuments = QStringLiteral("111, 222");
        QCOMPARE(fiscalEntryRuleChipTooltip(rule), QStringLiteral("Fornecedores: 111, 222"));
        rule.operationDescription = QStringLiteral("Compra <b>ST</b> & cia");
        // The description, tags kept, comes first and the supplier line after it, separated by a
        // newline.
        QCOMPARE(fiscalEntryRuleChipTooltip(rule), QStringLiteral("Compra <b>ST</b> & cia\nFornecedores: 111, 222"));

        QList<qint64> removed;
        FiscalEntryRulesCard::Handlers handlers;
        handlers.remove = [&](const FiscalEntryOperationRule &r) { removed.append(r.id); };
        TextController a, b, c;
        FiscalEntryRulesCard card({ &a, &b, &c }, handlers);
        FiscalEntryRulesCard::Data data;
        data.branches = { cardBranch("1", "Loja Centro") };
        data.rules = { rule, cardRule(8, "1", "1102", 30, 10, "xml") };
        data.expanded = true;
        card.setData(data);
        QCOMPARE(card.chips().size(), 2);
        // What the hover shows is the chip's whole label (the chip cuts it),
        // then the rule's text itself, tags and all.
        const auto hover = [&card](int chip) { return testing::shownInToolTip(card.chips().at(chip)->toolTip()); };
        const QString firstLabel = fiscalEntryRuleChipLabel(rule, data.branches);
        QCOMPARE(hover(0), firstLabel + QStringLiteral("\nCompra <b>ST</b> & cia\nFornecedores: 111, 222"));
        QCOMPARE(hover(1), fiscalEntryRuleChipLabel(data.rules.at(1), data.branches));
        // The disabled rule's chip is muted and the enabled one success.
        QCOMPARE(card.chips().at(0)->color(), orvella(&card).textMuted);
        QCOMPARE(card.chips().at(1)->color(), orvella(&card).success);
        QCOMPARE(card.chips().at(0)->deleteButton()->toolTip(), QStringLiteral("Remover vinculo"));
        // Deleting chip 1 passes its rule to the remove handler, so rule 8's id is recorded.
        card.chips().at(1)->deleteButton()->click();
        QCOMPARE(removed, QList<qint64> { 8 });
        // The chip is capped at 430 px, which is why the hover repeats the whole label.
        QVERIFY(card.chips().at(0)->maximumWidth() <= 430);
    }

    // An ERP with 20,000 operations: each is labelled through its key once,
    // not by a search through all of them per entry.
    void manyOperationsAreListed()
    {
        QList<FiscalEntryOperationOption> operations;
        for (int i = 0; i < 20000; ++i) {
            FiscalEntryOperationOption operation;
            // Even indices go to branch 1 and odd to branch 2; the last operation, index 19999,
            // belongs to branch 2.
            operation.branchId = i % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2");
            operation.id = i;
            operation.code = i;
            operation.description = QStringLiteral("Operacao numero %1").arg(i);
            operation.type = QStringLiteral("E");
            operations.append(operation);
        }
        TextController a, b, c;
        FiscalEntryRulesCard card({ &a, &b, &c }, {});
        FiscalEntryRulesCard::Data data;
        data.branches = { cardBranch("1", "Loja Centro"), cardBranch("2", "Loja Norte") };
        data.operations = operations;
        data.expanded = true;
        data.ruleBranchId = QStringLiteral("2");
        data.selectedOperationKey = operationOptionKey(operations.last());
        card.setData(data);
        auto *dropdown = card.operationDropdown()->dropdown();
        // Only the chosen branch's 10000 operations are listed, and the last one, chosen by key,
        // sits at index 9999.
        QCOMPARE(dropdown->count(), 10000);
        QCOMPARE(dropdown->currentIndex(), 9999);
        QCOMPARE(dropdown->triggerText(), operationOptionLabel(operations.last()));
        // Choosing another branch-2 operation by key updates the shown text.
        card.operationDropdown()->setValue(operationOptionKey(operations.at(1)));
        QCOMPARE(dropdown->triggerText(), operationOptionLabel(operations.at(1)));
    }

    // The form shows the chosen branch when listed (else the first), that
    // branch's operations, and the two layouts around 1180.
    void rulesForm_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("chosenBranch");
        QTest::addColumn<QString>("shownBranch");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("saveLabel");
        QTest::addColumn<QStringList>("notes");
        // 1300 gives the wide form with the short "Salvar"; 900 gives the narrow form with "Salvar
        // vinculo".
        QTest::newRow("wide, branch with operations") << 1300 << "1"
                                                      << "1" << true << "Salvar" << QStringList {};
        QTest::newRow("narrow, branch with operations") << 900 << "1"
                                                        << "1" << false << "Salvar vinculo" << QStringList {};
        // The no-operations note shows only in the narrow layout; the wide row with the same
        // branch expects no note.
        QTest::newRow("narrow, branch without operations")
            << 900 << "2"
            << "2" << false << "Salvar vinculo"
            << QStringList { "Nao ha operacoes ativas para esta filial no Vireveve." };
        QTest::newRow("wide, branch without operations") << 1300 << "2"
                                                         << "2" << true << "Salvar" << QStringList {};
        // An unknown branch id falls back to the first branch, which has operations.
        QTest::newRow("unknown branch shows the first") << 1300 << "9"
                                                        << "1" << true << "Salvar" << QStringList {};
    }
    void rulesForm()
    {
        QFETCH(int, width);
        QFETCH(QString, chosenBranch);
        QFETCH(QString, shownBranch);
        QFETCH(bool, wide);
        QFETCH(QString, saveLabel);
        QFETCH(QStringList, notes);
        FiscalEntryOperationOption operation;
        operation.branchId = QStringLiteral("1");
        operation.id = 31;
        operation.code = 12;
        operation.description = QStringLiteral(" Compra ST ");
        operation.type = QStringLiteral("E");
        TextController a, b, c;
        FiscalEntryRulesCard card({ &a, &b, &c }, {});
        FiscalEntryRulesCard::Data data;
        data.branches = { cardBranch("1", "Loja Centro"), cardBranch("2", "Loja Norte") };
        data.operations = { operation };
        data.expanded = true;
        data.ruleBranchId = chosenBranch;
        // "1|31" is branch id and operation id, the format operationOptionKey produces.
        data.selectedOperationKey = QStringLiteral("1|31");
        data.taxRuleMode = QStringLiteral("product_all");
        card.setData(data);
        // 40 px more than the row's width.
        card.resize(width + 40, 700);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        QTRY_COMPARE(card.isWideForm(), wide);
        QCOMPARE(card.saveButton()->label(), saveLabel);
        // The empty-rules note is always last, after any form note.
        QCOMPARE(card.visibleNotes(), notes + QStringList { "Nenhum vinculo cadastrado ainda." });
        QCOMPARE(card.branchDropdown()->dropdown()->value(), std::optional<QString>(shownBranch));
        QCOMPARE(card.branchDropdown()->dropdown()->triggerText(),
            shownBranch == "1" ? QStringLiteral("Loja Centro") : QStringLiteral("Loja Norte"));
        const bool hasOperations = shownBranch == "1";
        QCOMPARE(card.operationDropdown()->dropdown()->logicalEnabled(), hasOperations);
        QCOMPARE(card.operationDropdown()->dropdown()->triggerText(),
            hasOperations ? QStringLiteral("12 - Compra ST (E)") : QStringLiteral("Nenhuma operacao ativa encontrada"));
        QCOMPARE(card.modeDropdown()->dropdown()->triggerText(), QStringLiteral("Usar regra do produto para todos"));
        // The supplier input is enabled only for the supplier product mode, as the second setData
        // shows.
        QVERIFY(!card.supplierInput()->logicalEnabled());
        if (wide)
            QCOMPARE(card.branchDropdown()->width(), 240);

        data.taxRuleMode = QStringLiteral("product_suppliers");
        // Saving turns the save button into "Salvando", which cannot be pressed.
        data.savingRule = true;
        card.setData(data);
        QVERIFY(card.supplierInput()->logicalEnabled());
        QCOMPARE(card.saveButton()->label(), QStringLiteral("Salvando"));
        QVERIFY(!card.saveButton()->canPress());
    }

    void operationOptionLabels()
    {
        FiscalEntryOperationOption option;
        option.branchId = QStringLiteral("3");
        option.id = 12;
        option.code = 12;
        option.description = QStringLiteral("Compra");
        option.type = QStringLiteral("E");
        // Label is "code - description (type)"; key is "branchId|id".
        QCOMPARE(operationOptionLabel(option), QStringLiteral("12 - Compra (E)"));
        QCOMPARE(operationOptionKey(option), QStringLiteral("3|12"));
        option.description = QStringLiteral("  ");
        option.code = 7;
        // A blank description is replaced by "Operacao" and the code.
        QCOMPARE(operationOptionLabel(option), QStringLiteral("7 - Operacao 7 (E)"));
    }

    // Pictures of the two cards for a person to look at, in both themes.
    void pictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pictures()
    {
        QFETCH(bool, dark);
        // The theme changes for this row only and is set back to light at the end, the theme the
        // colour checks assume.
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        const QString suffix = dark ? "dark" : "light";
        QWidget panel;
        fillBackground(panel, orvella(&panel).surface);
        auto *column = new QVBoxLayout(&panel);
        TextController a, b, c;
        auto *rules = new FiscalEntryRulesCard({ &a, &b, &c }, {}, &panel);
        FiscalEntryRulesCard::Data data;
        data.branches = { cardBranch("1", "Loja Centro"), cardBranch("2", "Loja Norte") };
        // Rules alternate branches, every fifth has a blank entry CFOP and every fourth (i % 4 ==
        // 3) is disabled, so each chip look appears.
        for (int i = 0; i < 15; ++i)
            data.rules.append(cardRule(i + 1, i % 2 ? "2" : "1", i % 5 ? "1403" : "", 30 + i, 10, "xml", i % 4 != 3));
        data.expanded = true;
        data.ruleBranchId = QStringLiteral("1");
        data.taxRuleMode = QStringLiteral("xml");
        rules->setData(data);
        column->addWidget(rules);
        auto *documents = new FiscalEntryDocumentsCard({}, {}, &panel);
        documents->setData({ queueOf(4), "all", false, std::nullopt });
        column->addWidget(documents);
        panel.resize(1280, 1900);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // A short wait lets layout and painting settle before the screen is saved.
        QTest::qWait(50);
        QVERIFY(saveScreen(panel, "fiscal-entry-cards-wide-" + suffix));
        // 760 px with more height shows the narrow layouts of both cards.
        panel.resize(760, 2600);
        QTest::qWait(50);
        QVERIFY(saveScreen(panel, "fiscal-entry-cards-narrow-" + suffix));
        applyApplicationTheme(Brightness::light);
    }
};

// A Q_OBJECT class in a .cpp file needs its moc output included after it, as the next line does.
VARNO_TEST_MAIN(FiscalEntryCardsTest)
#include "tst_fiscal_entry_cards.moc"
