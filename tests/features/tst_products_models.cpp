/*
 * Tests how product records, product pages, summaries, filter options, tax dashboard and detail
 * records, and live progress are decoded from JSON, and which guidance is chosen for an
 * application issue. Each slot decodes a JSON text with the type's fromJson and compares the
 * decoded fields with what the text implies. Each slot ending in _data fills rows that QtTest
 * feeds one at a time to the slot of the same name without that suffix. The summary test starts
 * from one fully valid summary and spoils a single field per row, so any rejected conformance can
 * be traced to that one change.
 */
#include "features/products/ApplicationIssueGuidance.h"
#include "features/products/ProductModels.h"
#include "features/products/ProductTaxModels.h"
#include "helpers/Failures.h"
#include "models/ProductFilterOptions.h"
#include "support/TestMain.h"

using namespace varno;

namespace {
// Parses an inline raw literal, so each test can write its JSON as text beside the values it
// expects.
Json json(const char *text)
{
    return parseJson(QByteArray(text));
}

// A summary whose conformance passes every check, to be spoiled one field at
// a time.
Json validSummary()
{
    // The counts 4 + 3 + 2 + 1 add up to 10, which matches both the conformance total and the
    // summary total, and each of the five topics is listed once. Each spoil row in
    // summaryKeepsOnlyAValidConformance breaks exactly one of these facts. The "extra" key checks
    // that unknown keys survive the decode.
    return json(R"({"total": 10, "needsReview": 2, "application_issues": 3,
        "conformance": {"requiredTopics": ["icms", "ncm", "cest", "pis_cofins", "ibs_cbs"],
                        "correct": 4, "divergent": 3.0, "needsReview": 2, "pending": 1, "total": 10,
                        "extra": "kept"}})");
}

// Builds a product whose issue flag is set and whose kind and message are the given ones, with
// every other field left at its default, so that the guidance depends only on these two values.
ProductIntegration issueProduct(const QString &kind, const QString &message = {})
{
    ProductIntegration product;
    product.hasApplicationIssue = true;
    product.applicationIssueKind = kind;
    product.applicationIssueMessage = message;
    return product;
}
} // namespace

class ProductsModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Numeric code and branch ids come back as text. Absent return statuses become "no_return".
    // The active flag defaults to true and the lc224 flag to false. Each item of changes is turned
    // into text, with null as an empty string. A receivedAt that cannot be parsed leaves the value
    // unset instead of failing the decode. The block key joins the branch id and the product code
    // with "|".
    void productReadsTextFormsAndDefaults()
    {
        const ProductIntegration product = ProductIntegration::fromJson(json(R"({"code": 123, "description": "Arroz",
            "ean": "789", "branchId": 1, "branch": "Loja Centro", "changes": ["ncm", 7, null, true],
            "sentAt": "2026-03-05T10:00:00Z", "receivedAt": "2026-13-05T10:00:00"})"));
        QCOMPARE(product.productCode, QStringLiteral("123"));
        QCOMPARE(product.branchId, QStringLiteral("1"));
        QCOMPARE(product.branchName, QStringLiteral("Loja Centro"));
        QCOMPARE(product.barcode, QStringLiteral("789"));
        QCOMPARE(product.icmsReturnStatus, QStringLiteral("no_return"));
        QCOMPARE(product.ibsCbsReturnStatus, QStringLiteral("no_return"));
        QVERIFY(product.activeInVireveve);
        QVERIFY(!product.lc224Active);
        QCOMPARE(product.changes, QStringList({ "ncm", "7", "", "true" }));
        QVERIFY(product.sentAt.has_value());
        QCOMPARE(product.sentAt->toUTC(), QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
        QVERIFY(!product.receivedAt.has_value()); // a thirteenth month
        QVERIFY(!product.conformance.has_value());
        QCOMPARE(productBlockKey(product), QStringLiteral("1|123"));

        // A null barcode with no ean gives an empty barcode. Without a branch id, productBlockKey
        // gives an empty key. When both keys are present, "barcode" is used ahead of "ean".
        const ProductIntegration nullBarcode = ProductIntegration::fromJson(json(R"({"barcode": null, "code": "9"})"));
        QCOMPARE(nullBarcode.barcode, QString());
        QCOMPARE(productBlockKey(nullBarcode), QString()); // no branch, no key
        QCOMPARE(
            ProductIntegration::fromJson(json(R"({"barcode": "111", "ean": "789"})")).barcode, QStringLiteral("111"));
    }

    // Each row puts one field in the wrong JSON type. Flags must be JSON booleans, and page
    // numbers must be integers, so even 1.0 is rejected. The whole page decode throws FormatError
    // instead of falling back to a default.
    void strictProductFieldsFailTheDecode_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("active as text") << QByteArray(R"({"products": [{"activeInVireveve": "true"}]})");
        QTest::newRow("lc224 as number") << QByteArray(R"({"products": [{"lc224Active": 1}]})");
        QTest::newRow("issue flag as text") << QByteArray(R"({"products": [{"hasApplicationIssue": "false"}]})");
        QTest::newRow("page as real") << QByteArray(R"({"page": 1.0})");
        QTest::newRow("total as text") << QByteArray(R"({"totalItems": "120"})");
        QTest::newRow("page size as text") << QByteArray(R"({"pageSize": "50"})");
    }
    void strictProductFieldsFailTheDecode()
    {
        QFETCH(QByteArray, page);
        QVERIFY_THROWS_EXCEPTION(FormatError, ProductPageData::fromJson(parseJson(page)));
    }

    // Of the four items in products, the string and the number are dropped and the two objects are
    // kept. A summary given as an array decodes to the default summary, and a null pageSize does
    // not fail the page.
    void pageKeepsObjectItemsAndReadsItsNumbers()
    {
        const ProductPageData page = ProductPageData::fromJson(json(R"({"products": [{"code": "1"}, "x", 3,
            {"code": "2"}], "summary": [], "page": 2, "pageSize": null, "totalItems": 120})"));
        QCOMPARE(page.products.size(), 2);
        QCOMPARE(page.page, 2);
        QCOMPARE(page.totalItems, 120);
        QCOMPARE(page.summary, ProductSummaryData {});
    }

    // The first row shows that the condition text is matched without regard to case, and that when
    // the flag is absent the issue flag follows the condition. A leading blank stops " failed"
    // from matching, so the default condition is used. In the "issue flag wins" row an explicit
    // false flag is kept even though the condition is application_issue.
    void conditionsAndTheIssueFlag_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<int>("condition");
        QTest::addColumn<bool>("issue");
        QTest::newRow("needs_user in capitals")
            << QByteArray(R"({"condition": "NEEDS_USER"})") << int(ProductCondition::applicationIssue) << true;
        QTest::newRow("blank before failed")
            << QByteArray(R"({"condition": " failed"})") << int(ProductCondition::loadedFromVireveve) << false;
        QTest::newRow("corrected") << QByteArray(R"({"condition": "corrected"})")
                                   << int(ProductCondition::returnReceived) << false;
        QTest::newRow("waiting service") << QByteArray(R"({"condition": "waiting_varnofiscal"})")
                                         << int(ProductCondition::waitingVarno) << false;
        QTest::newRow("issue flag wins") << QByteArray(R"({"condition": "application_issue",
            "hasApplicationIssue": false})")
                                         << int(ProductCondition::applicationIssue) << false;
        QTest::newRow("absent") << QByteArray("{}") << int(ProductCondition::loadedFromVireveve) << false;
    }
    void conditionsAndTheIssueFlag()
    {
        QFETCH(QByteArray, product);
        QFETCH(int, condition);
        QFETCH(bool, issue);
        const ProductIntegration read = ProductIntegration::fromJson(parseJson(product));
        QCOMPARE(int(read.condition), condition);
        QCOMPARE(read.hasApplicationIssue, issue);
    }

    void summaryKeepsOnlyAValidConformance_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<bool>("kept");
        QTest::newRow("valid") << QString() << true;
        QTest::newRow("topics twice") << QStringLiteral("twice") << false;
        QTest::newRow("a topic missing") << QStringLiteral("missing topic") << false;
        QTest::newRow("fractional count") << QStringLiteral("fraction") << false;
        QTest::newRow("count as text") << QStringLiteral("text count") << false;
        QTest::newRow("negative count") << QStringLiteral("negative") << false;
        QTest::newRow("totals differ") << QStringLiteral("other total") << false;
        QTest::newRow("summary total as text") << QStringLiteral("text total") << false;
        QTest::newRow("counts do not add up") << QStringLiteral("sum") << false;
        QTest::newRow("not an object") << QStringLiteral("list") << false;
    }
    // Worked spoils: "twice" doubles the topics to ten entries. "missing topic" replaces ibs_cbs
    // with a second icms, so there are still five entries but one topic is absent. "fraction" sets
    // 2.5 + 2.5, which keeps the sum at 10 but makes the counts non-integer. "negative" sets -1
    // and 6, which also keeps 10. "other total" gives a summary total of 11 against 10. "sum"
    // gives a pending count of 2, so the counts add up to 11.
    void summaryKeepsOnlyAValidConformance()
    {
        QFETCH(QString, spoil);
        QFETCH(bool, kept);
        Json summary = validSummary();
        Json &conformance = summary["conformance"];
        if (spoil == QLatin1String("twice")) {
            Json topics = conformance["requiredTopics"];
            // Iterates over a copy, so the push_back calls grow topics without changing the
            // sequence being looped over.
            for (const auto &topic : Json(topics))
                topics.push_back(topic);
            conformance["requiredTopics"] = topics;
        } else if (spoil == QLatin1String("missing topic")) {
            conformance["requiredTopics"][4] = "icms";
        } else if (spoil == QLatin1String("fraction")) {
            conformance["correct"] = 2.5;
            conformance["pending"] = 2.5;
        } else if (spoil == QLatin1String("text count")) {
            conformance["correct"] = "4";
        } else if (spoil == QLatin1String("negative")) {
            conformance["correct"] = -1;
            conformance["pending"] = 6;
        } else if (spoil == QLatin1String("other total")) {
            summary["total"] = 11;
        } else if (spoil == QLatin1String("text total")) {
            summary["total"] = "10";
        } else if (spoil == QLatin1String("sum")) {
            conformance["pending"] = 2;
        } else if (spoil == QLatin1String("list")) {
            conformance = Json::array();
        }
        const ProductSummaryData read = ProductSummaryData::fromJson(summary);
        QCOMPARE(read.conformance.has_value(), kept);
        if (kept) {
            QCOMPARE(read.total, 10);
            QCOMPARE(read.needsReview, 2);
            QCOMPARE(read.applicationIssues, 3);
            // "divergent" was written as 3.0 and still reads as the count 3, so a whole-valued
            // real is accepted here even though the page number rejects one.
            QCOMPARE(read.conformanceCount("divergent"), 3);
            // The stored conformance keeps keys the decoder does not know, so they can still be
            // read with jsonAt.
            QCOMPARE(jsonText(jsonAt(*read.conformance, "extra")), QStringLiteral("kept"));
        }
    }

    // A "correct" status is lowered to "pending" when any topic is pending, and stays "correct"
    // only when every topic is verified. An unknown status reads as pending. "divergent" is kept
    // even when topics is an array. Topic values are matched with case sensitivity, so "VERIFIED"
    // does not count as verified. detail() lists the five topics in a fixed order, one labelled
    // line each.
    void productConformanceStatusAndDetail()
    {
        // Dereferences the optional without a check, so every input given to this lambda includes
        // a conformance object.
        const auto read = [](const char *text) { return *ProductIntegration::fromJson(json(text)).conformance; };
        const ProductConformanceData pendingTopic = read(R"({"conformance": {"status": "correct",
            "topics": {"icms": "verified", "ncm": "verified", "cest": "pending", "pis_cofins": "verified",
            "ibs_cbs": "verified"}}})");
        QCOMPARE(pendingTopic.status, QStringLiteral("pending"));
        QCOMPARE(pendingTopic.detail(),
            QStringLiteral("ICMS: conferido no cadastro atual\nNCM: conferido no cadastro atual\n"
                           "CEST: conferência pendente\nPIS/COFINS: conferido no cadastro atual\n"
                           "IBS/CBS: conferido no cadastro atual"));
        QCOMPARE(read(R"({"conformance": {"status": "correct", "topics": {"icms": "verified", "ncm": "verified",
            "cest": "verified", "pis_cofins": "verified", "ibs_cbs": "verified"}}})")
                     .status,
            QStringLiteral("correct"));
        QCOMPARE(read(R"({"conformance": {"status": "unknown"}})").status, QStringLiteral("pending"));
        QCOMPARE(read(R"({"conformance": {"status": "divergent", "topics": []}})").status, QStringLiteral("divergent"));
        QVERIFY(!read(R"({"conformance": {"topics": {"icms": "VERIFIED"}}})").isVerified(QStringLiteral("icms")));
    }

    // An entry is kept only if it is an object with a non-empty id; a numeric id such as 12
    // becomes "12". Given as an object instead of a list, sections decodes to empty, and the
    // absent subgroups is empty too.
    void filterOptionsDropEmptyIds()
    {
        const ProductFilterOptionsData options = ProductFilterOptionsData::fromJson(json(R"({
            "groups": [{"id": 12, "description": "Bebidas"}, {"id": "", "description": "x"}, {"description": "y"}, 5],
            "sections": {"id": "1"}})"));
        QCOMPARE(options.groups.size(), 1);
        QCOMPARE(options.groups.front().id, QStringLiteral("12"));
        QCOMPARE(options.groups.front().description, QStringLiteral("Bebidas"));
        QVERIFY(options.sections.isEmpty());
        QVERIFY(options.subgroups.isEmpty());
    }

    // Row one: module names are trimmed and lower-cased, and a zero count, an unlisted module and
    // a non-object item are all skipped. Row two: a later item for the same module replaces an
    // earlier one, and 5.9 is cut to 5. The last two rows show that isBusy must be a JSON boolean
    // and modules a list; otherwise no counts are kept.
    void liveProgressFromTheActivityDocument_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("counts");
        QTest::newRow("trimmed, zero and unknown skipped") << QByteArray(R"({"isBusy": true, "modules": [
            {"module": " ICMS ", "productsChanged": 3}, {"module": "icms", "productsChanged": 0},
            {"module": "sped", "productsChanged": 9}, "x"]})")
                                                           << QStringLiteral("icms=3");
        QTest::newRow("later item replaces") << QByteArray(R"({"isBusy": true, "modules": [
            {"module": "ncm", "productsChanged": "2"}, {"module": "ncm", "productsChanged": 5.9},
            {"module": "cest", "productsChanged": 1}]})")
                                             << QStringLiteral("cest=1,ncm=5");
        QTest::newRow("busy as text") << QByteArray(R"({"isBusy": "true", "modules": [
            {"module": "icms", "productsChanged": 3}]})")
                                      << QString();
        QTest::newRow("modules not a list") << QByteArray(R"({"isBusy": true, "modules": {}})") << QString();
    }
    void liveProgressFromTheActivityDocument()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, counts);
        const ProductTaxLiveProgress progress = ProductTaxLiveProgress::fromActivity(parseJson(document));
        QStringList shown;
        // The expected strings list the keys in ascending order, which is the order the counts
        // container yields here.
        for (auto it = progress.counts.cbegin(); it != progress.counts.cend(); ++it)
            shown.append(it.key() + QLatin1Char('=') + QString::number(it.value()));
        QCOMPARE(shown.join(QLatin1Char(',')), counts);
        // hasChanges() is expected to be true exactly when at least one count survived.
        QCOMPARE(progress.hasChanges(), !counts.isEmpty());
    }

    // Maps match only if they have the same keys with the same values. An extra key makes them
    // differ even when its count is 0, whichever side holds it.
    void sameLiveChangesComparesBothWays()
    {
        QVERIFY(sameLiveTaxChanges({ { "icms", 1 } }, { { "icms", 1 } }));
        QVERIFY(!sameLiveTaxChanges({ { "icms", 1 } }, { { "icms", 2 } }));
        QVERIFY(!sameLiveTaxChanges({ { "icms", 1 } }, { { "icms", 1 }, { "ncm", 0 } }));
        QVERIFY(!sameLiveTaxChanges({ { "icms", 0 } }, {}));
    }

    // Corrections take "2" as 2, cut 3.7 to 3, and turn "x" into 0. An absent "initial" stays
    // unset, while an empty object counts as present. A capture time that is not a date is left
    // unset. A number in place of the current object, a date-only text and a numeric generatedAt
    // all decode without error.
    void dashboardAndDetailRecords()
    {
        const ProductTaxDashboardData dashboard = ProductTaxDashboardData::fromJson(json(R"({
            "topics": [{"key": "icms", "label": "ICMS", "current": {"total": 3}, "corrections": {"today": "2",
                "week": 3.7, "month": "x"}, "initialCapturedAt": "ontem"}, {"key": "ncm", "initial": {},
                "current": 5}],
            "cumulativeChanges": [{"key": "icms", "count": "4", "lastChangedAt": "2026-03-05"}],
            "lastProductSentAt": "2026-03-05T08:00:00", "generatedAt": 3})"));
        QCOMPARE(dashboard.topics.size(), 2);
        QCOMPARE(dashboard.topics[0].corrections.today, 2);
        QCOMPARE(dashboard.topics[0].corrections.week, 3);
        QCOMPARE(dashboard.topics[0].corrections.month, 0);
        QVERIFY(!dashboard.topics[0].initial.has_value());
        QVERIFY(!dashboard.topics[0].initialCapturedAt.has_value());
        QVERIFY(dashboard.topics[1].initial.has_value());
        QCOMPARE(dashboard.cumulativeChanges.front().count, 4);
        QVERIFY(dashboard.cumulativeChanges.front().lastChangedAt.has_value());
        QVERIFY(dashboard.lastProductSentAt.has_value());
        QVERIFY(!dashboard.lastProductReturnedAt.has_value());

        // A rule with no status is active and one marked "inactive" is not. Condition values given
        // as an object become key/text pairs in document order: uf, aliquota, x. A null stays as
        // an entry, and 18.0 keeps its text "18.0". Values given as an array yield no pairs.
        const ProductTaxDetailsData details = ProductTaxDetailsData::fromJson(json(R"({"rules": [
            {"taxType": "ICMS", "conditions": [{"scope": "UF", "values": {"uf": "SP", "aliquota": 18.0, "x": null}},
                {"values": [1]}]},
            {"status": "inactive"}]})"));
        QCOMPARE(details.rules.size(), 2);
        QVERIFY(details.rules[0].isActive());
        QVERIFY(!details.rules[1].isActive());
        const auto &values = details.rules[0].conditions[0].values;
        QCOMPARE(values.size(), 3);
        QCOMPARE(values[1].first, QStringLiteral("aliquota"));
        QCOMPARE(values[1].second, QStringLiteral("18.0"));
        QVERIFY(details.rules[0].conditions[1].values.isEmpty());

        // A return topic with no status defaults to "no_return", and each detail item is turned
        // into text.
        const ProductReturnTopic topic = ProductReturnTopic::fromJson(json(R"({"key": "icms", "label": "ICMS",
            "details": ["a", 2]})"));
        QCOMPARE(topic.status, QStringLiteral("no_return"));
        QCOMPARE(topic.details, QStringList({ "a", "2" }));
    }

    // Kinds are matched exactly and with case sensitivity. A capitalised or empty kind falls back
    // to the generic "not confirmed" title. Of these rows, only the completion kind sets
    // serviceMustAct.
    void guidanceByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("serviceMustAct");
        QTest::newRow("completion") << QStringLiteral("varnofiscal_requires_completion")
                                    << QStringLiteral("Complemento necessário na VarnoFiscal") << true;
        QTest::newRow("rule deleted") << QStringLiteral("vireveve_tax_rule_deleted")
                                      << QStringLiteral("Tributação excluída vinculada ao produto") << false;
        QTest::newRow("several cBenef") << QStringLiteral("vireveve_icms_cbenef_multiple")
                                        << QStringLiteral("Regras ICMS com pendências de cBenef") << false;
        QTest::newRow("kind with a capital") << QStringLiteral("Varnofiscal_requires_completion")
                                             << QStringLiteral("Origem da pendência não confirmada") << false;
        QTest::newRow("empty kind") << QString() << QStringLiteral("Origem da pendência não confirmada") << false;
    }
    void guidanceByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(bool, serviceMustAct);
        // The message " Sem CST " is trimmed to form the reason. listLabel joins the title and the
        // reason with ": ". fullMessage starts with the title, then the reason, then the next-step
        // section, each separated by a blank line.
        const ApplicationIssueGuidance guidance =
            applicationIssueGuidance(issueProduct(kind, QStringLiteral(" Sem CST ")));
        QCOMPARE(guidance.title, title);
        QCOMPARE(guidance.serviceMustAct, serviceMustAct);
        QCOMPARE(guidance.reason, QStringLiteral("Sem CST"));
        QVERIFY(!guidance.detail.has_value());
        QCOMPARE(guidance.listLabel(), title + QStringLiteral(": Sem CST"));
        QVERIFY(guidance.fullMessage().startsWith(title + QStringLiteral("\n\nMotivo: Sem CST\n\nPróximo passo: ")));
    }

    // With no message, the reason is composed from the product's own fields. Without an ICMS
    // description, a generic rule phrase is used, and the default return status adds the sentence
    // that no ICMS return exists. The detail then holds a fallback note.
    void missingCbenefReason()
    {
        ProductIntegration product = issueProduct(QStringLiteral("vireveve_icms_cbenef_required"));
        ApplicationIssueGuidance guidance = applicationIssueGuidance(product);
        QCOMPARE(guidance.reason,
            QStringLiteral(
                "A regra de ICMS deste produto tem condições sem cBenef no Vireveve. Ainda não há retorno de "
                "ICMS registrado para este produto."));
        QCOMPARE(guidance.detail, QStringLiteral("O Monitor não recebeu um motivo detalhado para esta pendência."));

        // A 150-character description is cut to 100 characters plus "..." inside quotation marks.
        // A "received" return status swaps the second sentence for one saying that delivery of the
        // code is unconfirmed.
        product.icmsDescription = QString(150, QLatin1Char('a'));
        product.icmsReturnStatus = QStringLiteral("received");
        guidance = applicationIssueGuidance(product);
        QCOMPARE(guidance.reason,
            QStringLiteral("A regra de ICMS “") + QString(100, QLatin1Char('a'))
                + QStringLiteral("...” tem condições sem cBenef no Vireveve. Ainda não foi possível confirmar se a "
                                 "integração enviou o cBenef para essas condições."));
    }
};

VARNO_TEST_MAIN(ProductsModelsTest)
#include "tst_products_models.moc"
