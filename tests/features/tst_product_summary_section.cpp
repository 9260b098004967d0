/*
 * Checks the product summary code with Qt Test. Pure helpers that derive pending notices, change
 * headlines, audit texts, rule styles and topic status texts are compared against data tables. The
 * widgets built from the same inputs are then checked by finding their children by object name.
 * The builders in the anonymous namespace produce audit entries, tax rules, products and return
 * topics, and textsOf gathers the strings of both text widget kinds so one comparison covers
 * either. Widget slots show their window and wait for it to be exposed before clicking or reading
 * geometry, and the last slot saves pictures of the whole section in both themes.
 */
#include "features/products/ProductSummaryCards.h"
#include "features/products/ProductSummarySection.h"
#include "features/products/ProductSummaryTexts.h"
#include "features/products/ProductTaxesSection.h"
#include "features/products/VarnoFiscalPanel.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/SelectableText.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace varno;
using namespace varno::testing;

// Registers these types with QMetaType so QTest::addColumn and QFETCH can carry them as data-table
// columns; std::optional<QString> lets a row tell "no title expected" apart from an empty title.
Q_DECLARE_METATYPE(varno::ProductCondition)
Q_DECLARE_METATYPE(varno::ProductTaxRuleDetail)
Q_DECLARE_METATYPE(varno::Json)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Builds an audit entry with a fixed id and timestamp, so the formatted time on the change card
// stays the same in every test; only the field name and the two payloads vary per case.
AuditLogEntry auditEntry(const QString &field, const Json &oldData, const Json &newData)
{
    AuditLogEntry entry;
    entry.id = 7;
    entry.occurredAt = QDateTime(QDate(2026, 3, 10), QTime(9, 6));
    entry.fieldName = field;
    entry.oldData = oldData;
    entry.newData = newData;
    return entry;
}

// The order of the name/value pairs is kept, and the value list is expected to show its labels in
// that order.
ProductTaxConditionDetail condition(const QString &scope, QList<std::pair<QString, QString>> values)
{
    return { scope, std::move(values) };
}

// The description has a default so rules built only for status or value checks still carry a
// non-empty description, which ruleColumns compares against the column's text.
ProductTaxRuleDetail rule(const QString &type, const QString &status, QList<ProductTaxConditionDetail> conditions,
    const QString &description = QStringLiteral("Regra de teste"))
{
    ProductTaxRuleDetail value;
    value.taxType = type;
    value.description = description;
    value.status = status;
    value.conditions = std::move(conditions);
    return value;
}

// Three rules that cover the main cases: an active rule with one condition lacking values, a
// deleted rule with no conditions, and a missing rule whose only condition has an empty scope; the
// taxes section is expected to build exactly one column per rule.
QList<ProductTaxRuleDetail> sampleRules()
{
    return {
        rule(QStringLiteral("ICMS"), QStringLiteral("active"),
            { condition(QStringLiteral("Regra vigente"), { { "CST", "00" }, { "Alíquota", "18.0" } }),
                condition(QStringLiteral("Venda para fora do estado"), { { "UF", "RJ" }, { "Alíquota", "12.0" } }),
                condition(QStringLiteral("Sem valores"), {}) },
            QStringLiteral("ICMS 18% tributado com redução para operações interestaduais")),
        rule(QStringLiteral("PIS/COFINS"), QStringLiteral("deleted"), {}, QStringLiteral("PIS/COFINS antigo")),
        rule(QStringLiteral("IBS/CBS"), QStringLiteral("missing"),
            { condition(QString(), { { "cClassTrib", "000001" } }) }),
    };
}

// Raises both notices: needsReview gives the review notice and hasApplicationIssue with a cBenef
// kind gives the issue notice. The padded review message checks that the shown reason is trimmed,
// and lc224Active makes the LC card marked.
ProductIntegration reviewedProduct()
{
    ProductIntegration product;
    product.productCode = QStringLiteral("10022");
    product.description = QStringLiteral("Arroz tipo 1 5 kg");
    product.condition = ProductCondition::needsReview;
    product.reviewMessage = QStringLiteral("  Descrição sem marca e gramatura.  ");
    product.hasApplicationIssue = true;
    product.applicationIssueKind = QStringLiteral("vireveve_icms_cbenef_required");
    product.applicationIssueMessage = QStringLiteral("Condição 2 (SP, CST 20) sem cBenef.");
    product.lc224Active = true;
    return product;
}

// The first topic fills every field. The second has only a label, a status and a blank message, so
// the counts expected in returnTopicsShowEachTopicOrTheFailure come from the first topic alone.
QList<ProductReturnTopic> sampleTopics()
{
    ProductReturnTopic icms;
    icms.label = QStringLiteral("ICMS");
    icms.status = QStringLiteral("corrected");
    icms.message = QStringLiteral("CST alterado de 00 para 60.");
    // Stored in UTC so the shown local time depends on the zone conversion in the summary code.
    icms.receivedAt = QDateTime(QDate(2026, 3, 10), QTime(12, 6), Qt::UTC);
    icms.details = { QStringLiteral("CST: 00 -> 60"), QStringLiteral("CEST: - -> 0300700") };
    ProductReturnTopic ncm;
    ncm.label = QStringLiteral("NCM");
    ncm.status = QStringLiteral("needs_review");
    // A whitespace-only message is expected to be dropped, since only one productTopicMessage text
    // is expected.
    ncm.message = QStringLiteral("   ");
    return { icms, ncm };
}

// All matching ThemedText strings come before all matching SelectableText strings, each group in
// findChildren order, so an expected list that mixes both kinds follows that grouping rather than
// screen order.
QStringList textsOf(const QWidget *root, const QString &objectName)
{
    QStringList texts;
    for (const ThemedText *text : root->findChildren<ThemedText *>(objectName))
        texts << text->text();
    for (const SelectableText *text : root->findChildren<SelectableText *>(objectName))
        texts << text->text();
    return texts;
}

} // namespace

// Each private slot is one test function run by Qt Test; a slot ending in _data fills the rows
// that the slot of the same name reads with QFETCH.
class ProductSummarySectionTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so each starts from the
    // light palette whatever the previous slot applied.
    void init() { applyApplicationTheme(Brightness::light); }

    // Each row describes a product and the notices expected for it: their titles in order, the
    // reason of the first notice, and whether each notice carries a review link.
    void pendingNotices_data()
    {
        QTest::addColumn<ProductCondition>("condition");
        QTest::addColumn<bool>("hasIssue");
        QTest::addColumn<QString>("reviewMessage");
        QTest::addColumn<QString>("issueKind");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("firstReason");
        QTest::addColumn<QList<bool>>("links");
        // returnReceived with no issue flag raises no notice, so every list is empty.
        QTest::newRow("neither") << ProductCondition::returnReceived << false << QString() << QString() << QStringList()
                                 << QString() << QList<bool>();
        // A whitespace-only review message counts as absent, so the generic queue reason is shown
        // instead.
        QTest::newRow("review without a message")
            << ProductCondition::needsReview << false << QStringLiteral("  ") << QString()
            << QStringList { "Revisão solicitada pela VarnoFiscal" }
            << "Este produto está na fila Rever descrição. A VarnoFiscal não informou um motivo detalhado para a "
               "revisão."
            << QList<bool> { true };
        // With both notices the review notice comes first. Its reason is the trimmed message ("
        // Falta gramatura " becomes "Falta gramatura"), and both notices link to the review queue.
        QTest::newRow("both: review first")
            << ProductCondition::needsReview << true << QStringLiteral(" Falta gramatura ")
            << QStringLiteral("varnofiscal_requires_completion")
            << QStringList { "Revisão solicitada pela VarnoFiscal", "Complemento necessário na VarnoFiscal" }
            << "Falta gramatura" << QList<bool> { true, true };
        // hasApplicationIssue is false, yet the applicationIssue condition alone is expected to
        // raise the issue notice, titled from its kind, with a generic reason and no review link.
        QTest::newRow("issue by its condition alone")
            << ProductCondition::applicationIssue << false << QString() << QStringLiteral("vireveve_tax_rule_deleted")
            << QStringList { "Tributação excluída vinculada ao produto" }
            << "O Monitor não recebeu um motivo detalhado para esta pendência." << QList<bool> { false };
    }
    void pendingNotices()
    {
        QFETCH(ProductCondition, condition);
        QFETCH(bool, hasIssue);
        QFETCH(QString, reviewMessage);
        QFETCH(QString, issueKind);
        QFETCH(QStringList, titles);
        QFETCH(QString, firstReason);
        QFETCH(QList<bool>, links);
        ProductIntegration product;
        product.condition = condition;
        product.hasApplicationIssue = hasIssue;
        product.reviewMessage = reviewMessage;
        product.applicationIssueKind = issueKind;
        // productPendingNotices is the pure derivation; the ProductPendingSummary built below from
        // the same product must agree with it.
        const QList<ProductPendingNoticeData> notices = productPendingNotices(product);
        QStringList shownTitles;
        QList<bool> shownLinks;
        for (const ProductPendingNoticeData &notice : notices) {
            shownTitles << notice.title;
            shownLinks << notice.reviewLink;
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownLinks, links);
        if (!notices.isEmpty())
            QCOMPARE(notices.first().reason, firstReason);
        // When both notices appear, the review notice takes the warning tone and the issue notice
        // the danger tone.
        if (notices.size() == 2) {
            QCOMPARE(notices.at(0).tone, ProductNoticeTone::warning);
            QCOMPARE(notices.at(1).tone, ProductNoticeTone::danger);
        }

        // The widget must build one ProductPendingNotice per derived entry and show their titles
        // in the same order.
        ProductPendingSummary view(product);
        QCOMPARE(view.notices().size(), titles.size());
        QCOMPARE(textsOf(&view, QStringLiteral("productNoticeTitle")), titles);
    }

    // Columns: the audited field, the old and new payloads, the TaxChangePresentation title
    // (nullopt when from() is expected to return none) and the headline from latestChangeHeadline.
    void changeTitles_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Json>("oldData");
        QTest::addColumn<Json>("newData");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("headline");
        // none is an empty object, so every lookup in it finds nothing; described carries only a
        // tax description.
        const Json none = Json::object();
        const Json described = Json { { "TaxDescription", "PIS/COFINS basico" } };
        // id_figura is expected to map to PIS/COFINS. The description exists only in the old
        // payload and still counts.
        QTest::newRow("tax field, description only in old data")
            << "id_figura" << described << none << std::optional<QString>("PIS/COFINS") << "PIS/COFINS";
        // " ibs_cbs " is trimmed and mapped to its label, and a tax type found in the new payload
        // takes precedence over the label derived from the field.
        QTest::newRow("tax type in new data wins over the field")
            << "id_figura" << described << Json { { "TaxType", " ibs_cbs " } } << std::optional<QString>("IBS/CBS")
            << "IBS/CBS";
        // An unrelated field still yields a presentation when the old payload names a known tax
        // type and a description.
        QTest::newRow("tax type from old data when new has none")
            << "qualquer" << Json { { "TaxType", "ICMS" }, { "TaxDescription", "x" } } << none
            << std::optional<QString>("ICMS") << "ICMS";
        // Capitals and a trailing blank in the field name still map to ICMS for the headline. A
        // blank description gives no presentation.
        QTest::newRow("tax field without any description")
            << "ID_CALC_ICMS " << none << Json { { "TaxType", "ICMS" }, { "TaxDescription", "  " } }
            << std::optional<QString>() << "ICMS";
        // With neither a tax field nor a tax type there is no presentation, and the headline is
        // the field's own label.
        QTest::newRow("other field, no tax type")
            << "ncm" << described << described << std::optional<QString>() << "NCM";
        // ISS is not a known type, so the label falls back to the field's (id_calc_ibs_cbs gives
        // IBS/CBS). The numeric description 12 counts as present.
        QTest::newRow("unknown tax type falls back to the field label")
            << "id_calc_ibs_cbs" << none << Json { { "TaxType", "ISS" }, { "TaxDescription", 12 } }
            << std::optional<QString>("IBS/CBS") << "IBS/CBS";
    }
    void changeTitles()
    {
        QFETCH(QString, field);
        QFETCH(Json, oldData);
        QFETCH(Json, newData);
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, headline);
        const AuditLogEntry entry = auditEntry(field, oldData, newData);
        // from() yields nullopt when no presentation applies, so presence is compared first and
        // the title only when one is expected.
        const std::optional<TaxChangePresentation> presentation = TaxChangePresentation::from(entry);
        QCOMPARE(presentation.has_value(), title.has_value());
        if (title)
            QCOMPARE(presentation->title, *title);
        QCOMPARE(latestChangeHeadline(entry), headline);
    }

    // historyAuditText is expected to trim strings, print stored doubles and integers as shown,
    // print booleans as words, and return a null QString for null values, absent keys and
    // non-object data.
    void auditTextsAndTaxTypeLabels()
    {
        const Json data = Json { { "a", "  texto " }, { "n", 12.0 }, { "i", 7 }, { "z", nullptr }, { "b", false } };
        QCOMPARE(historyAuditText(data, "a"), QStringLiteral("texto"));
        QCOMPARE(historyAuditText(data, "n"), QStringLiteral("12.0"));
        QCOMPARE(historyAuditText(data, "i"), QStringLiteral("7"));
        QCOMPARE(historyAuditText(data, "b"), QStringLiteral("false"));
        QCOMPARE(historyAuditText(data, "z"), QString());
        QCOMPARE(historyAuditText(data, "absent"), QString());
        QCOMPARE(historyAuditText(Json::array(), "a"), QString());
        // The snake-case key " pis_cofins " is trimmed and recognised, while the slash form
        // "PIS/COFINS" is not a key, so that call falls back to the field's label "NCM".
        QCOMPARE(
            historyTaxTypeLabel(QStringLiteral(" pis_cofins "), QStringLiteral("ncm")), QStringLiteral("PIS/COFINS"));
        QCOMPARE(historyTaxTypeLabel(QStringLiteral("PIS/COFINS"), QStringLiteral("ncm")), QStringLiteral("NCM"));
    }

    // Type names are trimmed and matched regardless of case for the slash forms. The underscore
    // form and the empty string both get the default "tune" style.
    void ruleStyles_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("icms") << " icms "
                              << "receipt_long" << QRgb(0xFF16806B);
        QTest::newRow("pis/cofins") << "PIS/COFINS"
                                    << "percent" << QRgb(0xFF1668C0);
        QTest::newRow("ibs/cbs") << "ibs/cbs"
                                 << "account_balance" << QRgb(0xFFD76A16);
        QTest::newRow("underscore form is another type") << "PIS_COFINS"
                                                         << "tune" << QRgb(0xFF51606C);
        QTest::newRow("empty") << ""
                               << "tune" << QRgb(0xFF51606C);
    }
    void ruleStyles()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(QRgb, color);
        const TaxRuleVisualStyle style = taxRuleVisualStyle(type);
        QCOMPARE(style.icon, icon);
        QCOMPARE(style.color.rgba(), color);
        // Every icon name the style returns must exist in the outlined icon set, so a name with no
        // icon fails here, not at paint time.
        QVERIFY(hasMaterialIcon(QStringLiteral("outlined/") + icon));
    }

    // captions are the condition scopes shown above their values, labels are the value names in
    // order, and notice is the single status notice expected (empty for none).
    void ruleColumns_data()
    {
        QTest::addColumn<ProductTaxRuleDetail>("rule");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("notice");
        // " REGRA VIGENTE " is trimmed and matched in any case, so it gets no caption.
        // "Interestadual" has no values, so it adds neither caption nor labels. The labels run
        // across the value-bearing conditions in order.
        QTest::newRow("regra vigente in capitals gets no caption; empty values are skipped")
            << rule("ICMS", "active",
                   { condition(QStringLiteral(" REGRA VIGENTE "), { { "CST", "00" } }),
                       condition(QStringLiteral("Interestadual"), {}),
                       condition(QStringLiteral(" Saída SP "), { { "UF", "SP" }, { "Alíquota", "18.0" } }) })
            << QStringList { "Saída SP" } << QStringList { "CST", "UF", "Alíquota" } << QString();
        // An active rule whose conditions carry no values shows no value list and the no-values
        // notice instead.
        QTest::newRow("active without values")
            << rule("ICMS", "active", { condition(QStringLiteral("Saída"), {}) }) << QStringList() << QStringList()
            << "Sem parâmetros numéricos informados.";
        // A missing rule hides its values even when its condition has some, and only the missing
        // notice is shown.
        QTest::newRow("missing shows no values")
            << rule("IBS/CBS", "missing", { condition(QStringLiteral("Saída"), { { "cClassTrib", "1" } }) })
            << QStringList() << QStringList()
            << "Tributação vinculada não encontrada no Vireveve. Confira e corrija o vínculo do produto.";
        // A deleted rule with no conditions shows only its deletion notice.
        QTest::newRow("deleted") << rule("PIS/COFINS", "deleted", {}) << QStringList() << QStringList()
                                 << "Tributação excluída no Vireveve. Corrija o vínculo do produto com um cadastro "
                                    "ativo.";
        // Any status other than active, missing or deleted gets the generic inactive notice and
        // hides its values.
        QTest::newRow("any other status")
            << rule("ICMS", "inactive", { condition(QString(), { { "CST", "00" } }) }) << QStringList() << QStringList()
            << "Tributação inativa no Vireveve. Confira e corrija o vínculo do produto.";
    }
    void ruleColumns()
    {
        QFETCH(ProductTaxRuleDetail, rule);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, labels);
        QFETCH(QString, notice);
        TaxRuleColumn column(rule);
        QCOMPARE(textsOf(&column, QStringLiteral("taxRuleType")), QStringList { rule.taxType });
        QCOMPARE(textsOf(&column, QStringLiteral("taxRuleDescription")), QStringList { rule.description });
        // There is no TaxValueList when nothing is shown, so a null pointer is read as empty
        // captions and labels.
        const auto *values = column.findChild<TaxValueList *>();
        QCOMPARE(values ? values->captions() : QStringList(), captions);
        QCOMPARE(values ? values->labels() : QStringList(), labels);
        // The two notice object names are joined, and at most one of them may be present.
        QStringList notices =
            textsOf(&column, QStringLiteral("taxRuleNoValues")) + textsOf(&column, QStringLiteral("taxRuleInactive"));
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList { notice });
    }

    // Hundreds of values are one list widget, laid out once, and a paint of
    // the part in sight paints only the rows there.
    void manyValuesAreOneListPaintedInSight()
    {
        // 99 conditions of 10 values each give 990 labels. Every scope differs from the
        // current-rule caption, so each condition also adds a caption row.
        QList<ProductTaxConditionDetail> conditions;
        for (int c = 0; c < 99; ++c) {
            QList<std::pair<QString, QString>> values;
            for (int v = 0; v < 10; ++v)
                values.append({ QStringLiteral("Valor %1").arg(v), QString::number(c * 10 + v) });
            conditions.append(condition(QStringLiteral("Saída %1").arg(c), values));
        }
        TaxRuleColumn column(rule("ICMS", "active", conditions));
        const auto lists = column.findChildren<TaxValueList *>();
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.front()->labels().size(), 990);
        // Fewer than 20 widgets in the whole column shows the values are not built as one widget
        // each.
        QVERIFY(column.findChildren<QWidget *>().size() < 20);

        // A second column inside a 500 by 400 scroll area, so only a small part of its list is on
        // screen when it paints.
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        scroll.setWidget(new TaxRuleColumn(rule("ICMS", "active", conditions)));
        scroll.resize(500, 400);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        auto *list = scroll.widget()->findChild<TaxValueList *>();
        // QTRY waits until the first paint event has reached the list.
        QTRY_VERIFY(list->paintedRows() > 0);
        // 400 px show a dozen or so of the 1,089 rows (captions and values).
        QVERIFY2(list->paintedRows() < 100, qPrintable(QString::number(list->paintedRows())));
        // Texts that fit on their line are never laid out line by line, at
        // whatever width the layout asks.
        for (const int width : { 700, 320, 500 })
            QVERIFY(list->heightForWidth(width) > 0);
        QCOMPARE(list->shapedTexts(), 0);
    }

    // Texts that wrap are laid out once: the layout's questions at new
    // widths, the narrowest among them, are answered from their measures.
    void wrappedValuesAreShapedOnce()
    {
        // The sentence is 36 characters, so the repeated value is 288 characters long and wraps at
        // every width tried below.
        const QString longValue = QStringLiteral("aliquota reduzida conforme convenio ").repeated(8);
        QList<std::pair<QString, QString>> values;
        for (int v = 0; v < 10; ++v)
            values.append({ QStringLiteral("Valor 0%1").arg(v), QStringLiteral("CST 0%1 aliquota 7.50%").arg(v) });
        values.append({ QStringLiteral("Valor 10"), longValue });
        TaxRuleColumn column(rule("ICMS", "active", { condition(QStringLiteral("Condicao 3 da regra 2"), values) }));
        auto *list = column.findChild<TaxValueList *>();
        QVERIFY(list);
        // Asking for the height at the minimum width forces the widest wrapping. The shaped count
        // taken after it is the baseline for the rest of the slot.
        const int narrowest = list->heightForWidth(list->minimumSizeHint().width());
        const int shaped = list->shapedTexts();
        // There are at least as many shaped texts as values: ten short ones plus the long one.
        QVERIFY(shaped >= 11);
        for (const int width : { 170, 185, 200, 230, 260, 300, 360 })
            QVERIFY(list->heightForWidth(width) > 0);
        // At 900 px the long value wraps to fewer lines, so the total height drops below the
        // narrowest height.
        QVERIFY(list->heightForWidth(900) < narrowest);
        // None of the seven intermediate widths nor 900 may shape any text again; each height must
        // come from the measures taken once.
        QCOMPARE(list->shapedTexts(), shaped);
    }

    // reproduced says whether MeasuredLines is expected to give the lines itself. A tab and a text
    // past its line limit are expected to be left to the text engine, which shows as nullopt.
    void measuredLinesAreTheElidedLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("reproduced");
        QTest::newRow("words") << "CST 05 aliquota 7.50% da base reduzida" << 200 << true;
        QTest::newRow("long word") << "Valor Substituicaotributariaantecipada 05" << 200 << true;
        QTest::newRow("slashes") << "PIS/COFINS/IPI aliquota/base 12/2026" << 200 << true;
        QTest::newRow("blanks") << "  Valor      05   aliquota    " << 200 << true;
        QTest::newRow("hard breaks") << "Condicao 3\nda regra 2\n\nem vigor\n" << 200 << true;
        QTest::newRow("up to the limit") << "um dois" << 2 << true;
        QTest::newRow("past the limit") << QStringLiteral("aliquota reduzida ").repeated(40) << 3 << false;
        QTest::newRow("tab") << "Valor\t05" << 200 << false;
    }

    // The lines of a measured text at a width are the ones the text engine
    // gives; what only the engine can tell is left to it.
    void measuredLinesAreTheElidedLines()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(bool, reproduced);
        QFont black = QApplication::font();
        black.setWeight(QFont::Black);
        // The regular font and its Black weight measure the same text at different widths, so
        // wrapping points differ between the two passes.
        for (const QFont &font : { QApplication::font(), black }) {
            const MeasuredLines measured(text, font, maxLines);
            for (const int width : { 1, 18, 40, 75, 120, 200, 1000 }) {
                const std::optional<QStringList> lines = measured.lines(width);
                // Lines are expected only when the row is reproducible and the engine's elided
                // result has fewer lines than maxLines. For "um dois" with a limit of 2, a width
                // that splits it into two lines gives 2 < 2, so nullopt is expected there.
                QCOMPARE(lines.has_value(), reproduced && elidedLines(text, font, width, maxLines).size() < maxLines);
                if (lines)
                    QCOMPARE(*lines, elidedLines(text, font, width, maxLines));
            }
        }
    }

    // A reply of thousands of rules, values or topics keeps what the detail
    // can show.
    void hugeTaxRepliesAreCut()
    {
        // One JSON object with 20,000 numeric keys, v0 to v19999, given only to the first rule's
        // condition.
        QByteArray values = "{";
        for (int v = 0; v < 20000; ++v)
            values += (v ? ",\"v" : "\"v") + QByteArray::number(v) + "\":" + QByteArray::number(v);
        values += "}";
        QByteArray rules = "[";
        // 20,000 rules, each with a single condition; every rule after the first gets an empty
        // values object.
        for (int r = 0; r < 20000; ++r)
            rules += QByteArray(r ? "," : "")
                + "{\"taxType\":\"ICMS\",\"conditions\":[{\"values\":" + (r == 0 ? values : QByteArray("{}")) + "}]}";
        rules += "]";
        // fromJson is expected to cut the rules to productTaxRuleLimit and the first condition's
        // values to productTaxValueLimit.
        const ProductTaxDetailsData details = ProductTaxDetailsData::fromJson(Json { { "rules", parseJson(rules) } });
        QCOMPARE(details.rules.size(), productTaxRuleLimit);
        QCOMPARE(details.rules.front().conditions.front().values.size(), productTaxValueLimit);

        // A single topic with 20,000 identical details, which must be cut to
        // productReturnTopicDetailLimit.
        Json topic = Json { { "label", "ICMS" }, { "details", Json::array() } };
        for (int d = 0; d < 20000; ++d)
            topic["details"].push_back("detalhe");
        QCOMPARE(ProductReturnTopic::fromJson(topic).details.size(), productReturnTopicDetailLimit);
    }

    // Each known status maps to its own text. An unknown status, or a known one in other case,
    // falls back to the unidentified text, so matching is case-sensitive.
    void topicStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("needs_review") << "needs_review"
                                      << "Tratativa solicitada";
        QTest::newRow("attention") << "attention"
                                   << "Precisa de conferência";
        QTest::newRow("pending") << "pending"
                                 << "Aplicação pendente";
        QTest::newRow("corrected") << "corrected"
                                   << "Atualização registrada";
        QTest::newRow("checked") << "checked"
                                 << "Aplicação registrada";
        QTest::newRow("received") << "received"
                                  << "Retorno registrado";
        QTest::newRow("no_return") << "no_return"
                                   << "Sem retorno registrado";
        QTest::newRow("unknown") << "applied_later"
                                 << "Situação não identificada";
        QTest::newRow("other case") << "CHECKED"
                                    << "Situação não identificada";
    }
    void topicStatuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(productReturnTopicStatusText(status), text);
    }

    void returnTopicsShowEachTopicOrTheFailure()
    {
        // A nullopt failure means the topics themselves are shown.
        ProductReturnTopicsSummary topics(sampleTopics(), std::nullopt);
        // Each status line joins the topic label and its status text with a middle dot.
        QCOMPARE(textsOf(&topics, QStringLiteral("productTopicStatus")),
            QStringList({ "ICMS · Atualização registrada", "NCM · Tratativa solicitada" }));
        // 12:06 UTC is 09:06 in São Paulo.
        QCOMPARE(
            textsOf(&topics, QStringLiteral("productTopicReceived")), QStringList { "Recebido em 10/03/2026 09:06" });
        QCOMPARE(
            textsOf(&topics, QStringLiteral("productTopicMessage")), QStringList { "CST alterado de 00 para 60." });
        QCOMPARE(textsOf(&topics, QStringLiteral("productTopicDetail")),
            QStringList({ "CST: 00 -> 60", "CEST: - -> 0300700" }));
        // The message must be selectable with the mouse, so it is built as a SelectableText with
        // that flag.
        QVERIFY(topics.findChild<SelectableText *>(QStringLiteral("productTopicMessage"))->textInteractionFlags()
            & Qt::TextSelectableByMouse);

        const QString failure = QStringLiteral("Não foi possível carregar os retornos por assunto.");
        // A failure text replaces the topic list even when topics exist, so no status lines
        // remain.
        ProductReturnTopicsSummary failed(sampleTopics(), failure);
        QCOMPARE(textsOf(&failed, QStringLiteral("productTopicsError")), QStringList { failure });
        QVERIFY(textsOf(&failed, QStringLiteral("productTopicStatus")).isEmpty());

        // No topics and no failure shows the empty-state text.
        ProductReturnTopicsSummary empty({}, std::nullopt);
        QCOMPARE(textsOf(&empty, QStringLiteral("productTopicsEmpty")),
            QStringList { "Não há detalhes de retorno registrados para este produto." });
    }

    void noticeDetailsStartCollapsedAndTheLinkOpensTheReviewQueue()
    {
        // The fake browser is installed through ScopedPlatform, so a click records the URL in
        // browser->opened() without opening anything.
        auto browser = std::make_shared<platform::FakeBrowser>();
        platform::ScopedPlatform scoped({ .browser = browser });
        setVarnoFiscalPanelBaseUrl(QStringLiteral("https://painel.example/"));
        // The guard clears the panel base URL on every exit from the slot, including a failed
        // QVERIFY, so later slots start without it.
        auto restore = qScopeGuard([] { setVarnoFiscalPanelBaseUrl(std::nullopt); });
        ProductPendingSummary view(reviewedProduct());
        view.resize(700, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.notices().size(), 2);
        ProductPendingNotice *review = view.notices().at(0);
        ProductPendingNotice *issue = view.notices().at(1);
        QCOMPARE(
            textsOf(review, QStringLiteral("productNoticeReason")), QStringList { "Descrição sem marca e gramatura." });
        // The review notice carries only a link and no detail toggle.
        QVERIFY(!review->detailToggle());
        QVERIFY(review->reviewLink());
        // The cBenef guidance carries the backend's message as its detail and
        // needs nothing from the service.
        QVERIFY(!issue->reviewLink());
        QVERIFY(issue->detailToggle());
        QCOMPARE(issue->detailToggle()->label(), QStringLiteral("Ver detalhes das condições"));
        QCOMPARE(issue->detailText()->text(), QStringLiteral("Condição 2 (SP, CST 20) sem cBenef."));
        // The detail starts hidden, and each click on the toggle flips its visibility.
        QVERIFY(issue->detailText()->isHidden());
        QTest::mouseClick(issue->detailToggle(), Qt::LeftButton);
        QTRY_VERIFY(issue->detailText()->isVisible());
        QTest::mouseClick(issue->detailToggle(), Qt::LeftButton);
        QTRY_VERIFY(issue->detailText()->isHidden());

        // The queue URL is the configured base with the queue path appended, and exactly one URL
        // must have been opened.
        QTest::mouseClick(review->reviewLink(), Qt::LeftButton);
        QTRY_COMPARE(browser->opened(),
            QList<QUrl> {
                QUrl(QStringLiteral("https://painel.example/cockpit/cliente/itens_para_rever_descricao.php")) });
    }

    void latestChangeAndLc224Cards()
    {
        // Counts calls of the history callback, which must run once per click.
        int shown = 0;
        // With no entry, the card shows its no-change headline and the line about current values.
        LatestProductChangeCard none(std::nullopt, [&shown] { ++shown; });
        QCOMPARE(textsOf(&none, QStringLiteral("summaryCardHeadline")), QStringList { "Sem alteração registrada" });
        QCOMPARE(textsOf(&none, QStringLiteral("summaryCardLine")),
            QStringList { "Os dados exibidos são os valores atuais do Vireveve." });
        none.show();
        QVERIFY(QTest::qWaitForWindowExposed(&none));
        QTest::mouseClick(none.historyButton(), Qt::LeftButton);
        QTRY_COMPARE(shown, 1);

        const AuditLogEntry entry =
            auditEntry(QStringLiteral("id_figura"), Json { { "TaxDescription", "PIS/COFINS basico" } }, Json::object());
        // An empty callback is enough here; the headline is the presentation title derived from
        // the field and the old description.
        LatestProductChangeCard change(entry, {});
        QCOMPARE(textsOf(&change, QStringLiteral("summaryCardHeadline")), QStringList { "PIS/COFINS" });
        QCOMPARE(textsOf(&change, QStringLiteral("summaryCardLine")), QStringList { "10/03/2026 09:06" });

        // The marked card states the LC status, and its tooltip names where that status comes
        // from.
        Lc224ProductStatusCard marked(true);
        QCOMPARE(textsOf(&marked, QStringLiteral("summaryCardHeadline")), QStringList { "Marcado para a LC 224/2025" });
        QCOMPARE(marked.toolTip(), QStringLiteral("Status informado pelo cadastro do produto no Vireveve."));
        Lc224ProductStatusCard unmarked(false);
        QCOMPARE(textsOf(&unmarked, QStringLiteral("summaryCardLine")),
            QStringList { "Este produto não participa do relatório da LC 224/2025." });
    }

    // 760 px is the threshold: 759 and 420 stack the columns, while 760 and 1100 place them side
    // by side.
    void taxesStandSideBySideFrom760_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("759") << 759 << false;
        QTest::newRow("760") << 760 << true;
        QTest::newRow("1100") << 1100 << true;
        QTest::newRow("420") << 420 << false;
    }
    void taxesStandSideBySideFrom760()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        ProductTaxesSection section(sampleRules());
        section.resize(width, 900);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        // QTRY because the layout may switch mode only after the resize and show events have been
        // processed.
        QTRY_COMPARE(section.sideBySide(), sideBySide);
        const QList<TaxRuleColumn *> columns = section.columns();
        QCOMPARE(columns.size(), 3);
        // Waits until the columns have real geometry before comparing positions.
        QTRY_VERIFY(columns.at(0)->width() > 0);
        if (sideBySide) {
            for (TaxRuleColumn *column : columns) {
                QCOMPARE(column->y(), columns.at(0)->y());
                // Widths may differ by one pixel, since the row's width need not split evenly into
                // three.
                QVERIFY(qAbs(column->width() - columns.at(0)->width()) <= 1);
                QCOMPARE(column->height(), columns.at(0)->height());
            }
            // Side by side, the columns are expected to be 22 px apart.
            QVERIFY(columns.at(1)->x() - (columns.at(0)->x() + columns.at(0)->width()) == 22);
        } else {
            for (qsizetype i = 1; i < columns.size(); ++i) {
                QCOMPARE(columns.at(i)->x(), columns.at(0)->x());
                // Stacked, the columns share one x and sit 12 px below one another.
                QCOMPARE(columns.at(i)->y(), columns.at(i - 1)->y() + columns.at(i - 1)->height() + 12);
            }
        }
    }

    // With no rules there are no columns and no side-by-side mode. The empty box is shown and the
    // heading is left out.
    void noRulesShowTheEmptyBox()
    {
        ProductTaxesSection section({});
        QVERIFY(section.columns().isEmpty());
        QVERIFY(!section.sideBySide());
        QVERIFY(section.findChild<QWidget *>(QStringLiteral("productTaxesEmpty")));
        QVERIFY(!section.findChild<QWidget *>(QStringLiteral("productTaxesHeading")));
    }

    void summaryKeepsItsOrderAndPlacesTheConsultation()
    {
        int built = 0;
        int histories = 0;
        ProductSummaryInputs inputs;
        inputs.product = reviewedProduct();
        // The entries are sorted newest first, so the ncm entry is the one the latest-change card
        // must show.
        inputs.sortedEntries = { auditEntry(QStringLiteral("ncm"), Json::object(), Json::object()),
            auditEntry(QStringLiteral("id_figura"), Json { { "TaxDescription", "x" } }, Json::object()) };
        inputs.rules = sampleRules();
        inputs.returnTopics = sampleTopics();
        inputs.showHistory = [&histories] { ++histories; };
        // The consultation callback receives the parent and returns a fixed-height widget with a
        // known object name, so its place in the column order can be checked.
        inputs.buildConsultation = [&built](QWidget *parent) {
            ++built;
            auto *stand = new QWidget(parent);
            stand->setObjectName(QStringLiteral("consultationStandIn"));
            stand->setFixedHeight(40);
            return stand;
        };
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        QWidget *section = buildProductSummarySection(inputs, &host);
        layout->addWidget(section);
        // The build must call the consultation callback exactly once.
        QCOMPARE(built, 1);
        QVERIFY(section->findChild<QScrollArea *>());
        QWidget *content = section->findChild<QWidget *>(QStringLiteral("productSummarySectionContent"));
        QVERIFY(content);
        QStringList order;
        // Walks the content column's layout items in order; spacer and stretch items have no
        // widget and are skipped.
        QVBoxLayout *column = qobject_cast<QVBoxLayout *>(content->layout());
        for (int i = 0; i < column->count(); ++i)
            if (QWidget *widget = column->itemAt(i)->widget())
                order << widget->objectName();
        // Pending notices and return topics come first, then the consultation widget, the two
        // cards and finally the taxes section.
        QCOMPARE(order,
            QStringList({ "productPendingSummary", "productReturnTopicsSummary", "consultationStandIn",
                "latestProductChangeCard", "lc224ProductStatusCard", "productTaxesSection" }));
        // The newest entry is the first of the sorted list.
        QCOMPARE(textsOf(content->findChild<LatestProductChangeCard *>(), QStringLiteral("summaryCardHeadline")),
            QStringList { "NCM" });
        // The host must be shown and exposed before the history button can take a click.
        host.resize(900, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *history = content->findChild<LatestProductChangeCard *>()->historyButton();
        QTest::mouseClick(history, Qt::LeftButton);
        QTRY_COMPARE(histories, 1);
    }

    // Saves one picture of the whole summary and two of the taxes section in each theme. The slot
    // leaves the light theme applied again at its end.
    void picturesInBothThemes()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            const QString suffix = brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");

            ProductSummaryInputs inputs;
            inputs.product = reviewedProduct();
            inputs.sortedEntries = { auditEntry(
                QStringLiteral("id_figura"), Json { { "TaxDescription", "PIS/COFINS basico" } }, Json::object()) };
            inputs.rules = sampleRules();
            inputs.returnTopics = sampleTopics();
            inputs.showHistory = [] {};
            QWidget summaryHost;
            // Paints the host with the theme's surface colour so the saved picture has the page
            // background rather than an empty one.
            fillBackground(summaryHost, orvella(&summaryHost).surface);
            auto *summaryLayout = new QVBoxLayout(&summaryHost);
            summaryLayout->setContentsMargins(20, 20, 20, 20);
            summaryLayout->addWidget(buildProductSummarySection(inputs, &summaryHost));
            summaryHost.resize(980, 1900);
            summaryHost.show();
            QVERIFY(QTest::qWaitForWindowExposed(&summaryHost));
            // Opens every notice that has details, so the pictures show the expanded text.
            for (ProductPendingNotice *notice : summaryHost.findChildren<ProductPendingNotice *>())
                if (notice->detailToggle())
                    QTest::mouseClick(notice->detailToggle(), Qt::LeftButton);
            // The short wait lets the toggles and the relayout they cause settle before the screen
            // is grabbed.
            QTest::qWait(50);
            QVERIFY(saveScreen(summaryHost, QStringLiteral("product-summary-section-") + suffix));

            // One width above the 760 threshold and one below it, so one picture shows the columns
            // side by side and the other stacked.
            for (const int width : { 1000, 560 }) {
                QWidget taxesHost;
                fillBackground(taxesHost, orvella(&taxesHost).surface);
                auto *taxesLayout = new QVBoxLayout(&taxesHost);
                taxesLayout->setContentsMargins(20, 20, 20, 20);
                taxesLayout->addWidget(buildProductTaxesSection(sampleRules(), &taxesHost));
                // The extra 40 px covers the 20 px margins on each side; the stacked layout needs
                // the taller window.
                taxesHost.resize(width + 40, width > 760 ? 420 : 900);
                taxesHost.show();
                QVERIFY(QTest::qWaitForWindowExposed(&taxesHost));
                QTest::qWait(50);
                QVERIFY(saveScreen(taxesHost,
                    QStringLiteral("product-taxes-section-") + (width > 760 ? "wide-" : "narrow-") + suffix));
            }
        }
        // Puts the light theme back, since the loop ends in dark.
        applyApplicationTheme(Brightness::light);
    }
};

// The .moc include below is needed because the Q_OBJECT test class is declared in this source
// file, so its moc output has to be compiled here.
VARNO_TEST_MAIN(ProductSummarySectionTest)
#include "tst_product_summary_section.moc"
