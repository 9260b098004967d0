/*
 * Feeds JSON to the SPED model parsers and checks the values and flags they derive. It covers
 * lenient integer reading, block record counts and critique severity, consolidation readiness and
 * dates, heartbeats and company roots, root query items, error text, record keys and field flags,
 * export file names, panel figures and heartbeat tile texts. The helpers in the anonymous
 * namespace build critiques, blocks and consolidations so that each case sets only the fields it
 * is about. The only state shared between test functions is the Clock's now provider, which
 * exportFileNames replaces and cleanup restores.
 */
#include "features/sped/SpedExport.h"
#include "features/sped/SpedModels.h"
#include "features/sped/SpedTexts.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "support/TestMain.h"

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

// addColumn and QFETCH can carry a type only after it is declared as a metatype, so every column
// type used by the data functions below is declared here.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(SpedModuleKind)

namespace {
// A null severity leaves the key out altogether, which is how a critique with no severity is
// built. The id and message are always written and default to empty text.
Json critique(const char *severity, const char *id = "", const char *message = "")
{
    Json value = Json::object();
    if (severity)
        value["severity"] = severity;
    value["id"] = id;
    value["message"] = message;
    return value;
}

// Goes through SpedBlock::fromJson rather than filling fields by hand, so each test that uses it
// also exercises how the parser reads the critique list.
SpedBlock blockOf(const char *code, std::initializer_list<Json> critiques)
{
    Json list = Json::array();
    for (const Json &item : critiques)
        list.push_back(item);
    return SpedBlock::fromJson(Json { { "code", code }, { "critiques", list } });
}

// Only the two block counts are set; every other consolidation field keeps its default, which the
// panel tests rely on.
SpedConsolidation consolidationOf(qint64 total, qint64 valid)
{
    SpedConsolidation value;
    value.totalBlocks = total;
    value.validBlocks = valid;
    return value;
}
} // namespace

class SpedModelsTest : public QObject {
    Q_OBJECT

private slots:
    // exportFileNames pins Clock to a fixed now; resetting after every function keeps that instant
    // from leaking into later tests.
    void cleanup() { Clock::reset(); }

    // Integers and trimmed text with an optional sign and 0x prefix parse. Reals, even whole ones,
    // decimal text, null, booleans, empty text, a bare prefix and values beyond qint64 all give an
    // empty optional. Example: "-0x10" takes the minus sign, reads hex 10 as 16 and yields -16.
    void nullableIntReadsSignsAndHex_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << Json(42) << std::optional<qint64>(42);
        QTest::newRow("text with blanks") << Json(" 42 ") << std::optional<qint64>(42);
        QTest::newRow("signed text") << Json("-17") << std::optional<qint64>(-17);
        QTest::newRow("plus sign") << Json("+7") << std::optional<qint64>(7);
        QTest::newRow("hex") << Json("0x1A") << std::optional<qint64>(26);
        QTest::newRow("negative hex") << Json("-0x10") << std::optional<qint64>(-16);
        // Only JSON integers count as numbers here; a real is refused even when it has no
        // fraction.
        QTest::newRow("whole real") << Json(42.0) << std::optional<qint64>();
        QTest::newRow("decimal text") << Json("4.2") << std::optional<qint64>();
        QTest::newRow("null") << Json() << std::optional<qint64>();
        QTest::newRow("boolean") << Json(true) << std::optional<qint64>();
        QTest::newRow("empty") << Json("") << std::optional<qint64>();
        QTest::newRow("bare prefix") << Json("0x") << std::optional<qint64>();
        // Twenty digits exceed the qint64 maximum of about 9.2e18, so overflow gives no value
        // instead of a wrapped one.
        QTest::newRow("too large") << Json("99999999999999999999") << std::optional<qint64>();
    }
    void nullableIntReadsSignsAndHex()
    {
        QFETCH(Json, value);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(spedNullableInt(value), expected);
    }

    // effectiveRecordCount uses recordCount when it reads as an integer and otherwise counts the
    // records list. The fixture list is {}, 3, {}: the non-object entry is not counted, so the
    // fallback is 2, not 3.
    void blockCountsRecordsFromItsCountOrItsList_data()
    {
        QTest::addColumn<Json>("recordCount");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("text with blanks") << Json(" 42 ") << qint64(42);
        // 42.0 fails the integer reading shown above, so the list count wins.
        QTest::newRow("whole real") << Json(42.0) << qint64(2);
        QTest::newRow("decimal text") << Json("4.2") << qint64(2);
        QTest::newRow("absent") << Json() << qint64(2);
    }
    void blockCountsRecordsFromItsCountOrItsList()
    {
        QFETCH(Json, recordCount);
        QFETCH(qint64, expected);
        Json json { { "code", "C" }, { "records", Json::array({ Json::object(), 3, Json::object() }) } };
        // A null column value marks the absent row: the key is left out rather than set to JSON
        // null.
        if (!recordCount.is_null())
            json["recordCount"] = recordCount;
        QCOMPARE(SpedBlock::fromJson(json).effectiveRecordCount(), expected);
    }

    // A missing or null severity becomes "info", while empty text is kept as it is. Blocking
    // follows the word: "ERRO" and "Error" block, while "aviso" and "warning" do not.
    void critiqueSeverityDecidesWhatBlocks_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<bool>("blocking");
        QTest::newRow("absent") << Json::object() << "info" << false;
        QTest::newRow("null") << Json { { "severity", nullptr } } << "info" << false;
        QTest::newRow("empty stays empty") << Json { { "severity", "" } } << "" << false;
        QTest::newRow("ERRO") << Json { { "severity", "ERRO" } } << "ERRO" << true;
        QTest::newRow("Error") << Json { { "severity", "Error" } } << "Error" << true;
        QTest::newRow("aviso") << Json { { "severity", "aviso" } } << "aviso" << false;
        QTest::newRow("warning") << Json { { "severity", "warning" } } << "warning" << false;
    }
    void critiqueSeverityDecidesWhatBlocks()
    {
        QFETCH(Json, json);
        QFETCH(QString, severity);
        QFETCH(bool, blocking);
        // The severity text is stored as given, for example "Error" keeps its capital, even though
        // the blocking check accepts several spellings.
        const SpedCritique critique = SpedCritique::fromJson(json);
        QCOMPARE(critique.severity, severity);
        QCOMPARE(critique.isBlocking(), blocking);
    }

    void blockValidityAndTheIcmsGuide()
    {
        // A block of warnings alone has no blocking critiques and is valid, yet it can still need
        // the ICMS guide: the two checks are independent.
        const SpedBlock warnings = blockOf("E", { critique("warning", "C-E110-01"), critique("aviso") });
        QCOMPARE(warnings.blockingCritiques(), 0);
        QVERIFY(warnings.isValid());
        QVERIFY(warnings.needsIcmsApuracaoGuide());
        // The guide is tied to block code "E" exactly; a lowercase "e" does not match.
        QVERIFY(!blockOf("e", { critique("warning", "C-E110-01") }).needsIcmsApuracaoGuide());
        // The critique id is compared with its case, so "c-e110-01" does not count.
        QVERIFY(!blockOf("E", { critique("warning", "c-e110-01") }).needsIcmsApuracaoGuide());
        // The message match ignores case: "APURACAO ICMS" inside a longer sentence is enough on
        // block E.
        QVERIFY(blockOf("E", { critique("info", "", "Falta a APURACAO ICMS do mes") }).needsIcmsApuracaoGuide());
        // The same message on block C is ignored, because only block E is checked.
        QVERIFY(!blockOf("C", { critique("info", "", "Falta a apuracao icms") }).needsIcmsApuracaoGuide());
        // "error" and "ERRO" block; the null severity reads as "info", so 2 of the 3 critiques
        // block.
        const SpedBlock errors = blockOf("C", { critique("error"), critique("ERRO"), critique(nullptr) });
        QCOMPARE(errors.blockingCritiques(), 2);
        QVERIFY(!errors.isValid());
        // Text fields take any JSON value's text form.
        QCOMPARE(SpedBlock::fromJson(Json { { "code", 9 }, { "name", true } }).name, QStringLiteral("true"));
        QCOMPARE(SpedBlock::fromJson(Json { { "code", 9 } }).code, QStringLiteral("9"));
    }

    void consolidationReadinessAndDates()
    {
        // Consolidation counts read numbers more loosely than spedNullableInt: the real 12.9
        // truncates to 12, the text "11" parses, and the unreadable "x" becomes 0.
        const auto valid = SpedConsolidation::fromJson(Json { { "status", "VALID" }, { "totalCritiques", "0" },
            { "totalBlocks", 12.9 }, { "validBlocks", "11" }, { "critiqueBlocks", "x" } });
        QVERIFY(valid.isValidForExport());
        QCOMPARE(valid.totalBlocks, qint64(12));
        QCOMPARE(valid.validBlocks, qint64(11));
        QCOMPARE(valid.critiqueBlocks, qint64(0));
        // A lowercase status together with one critique is not ready for export.
        QVERIFY(
            !SpedConsolidation::fromJson(Json { { "status", "valid" }, { "totalCritiques", 1 } }).isValidForExport());
        // Zero critiques are not enough when the status is missing.
        QVERIFY(!SpedConsolidation::fromJson(Json { { "totalCritiques", 0 } }).isValidForExport());

        // A fiscal date names a day: alone it is that day, with a zone it
        // keeps its UTC reading, and the export takes its month. The
        // consolidation's time is an instant, on the local clock.
        const auto local = SpedConsolidation::fromJson(Json { { "fiscalDate", "2025-05-31" } });
        // A date with no time or zone is taken as that calendar day.
        QCOMPARE(local.fiscalDate, std::optional(QDate(2025, 5, 31)));
        const auto zoned = SpedConsolidation::fromJson(
            Json { { "fiscalDate", "2025-06-01T00:00:00Z" }, { "consolidatedAt", "2025-06-01T00:00:00Z" } });
        // With a zone, the fiscal date keeps its UTC day and is not moved to the local day.
        QCOMPARE(zoned.fiscalDate, std::optional(QDate(2025, 6, 1)));
        // The export name takes the year and month of the fiscal date as six digits; with no root,
        // no root segment appears.
        QCOMPARE(spedExportFileName(SpedModuleKind::icmsIpi, zoned.fiscalDate, std::nullopt),
            QStringLiteral("SPED_ICMS_IPI_202506.txt"));
        // consolidatedAt is converted to local time: midnight UTC reads as 21:00 on the previous
        // day, so these two checks expect a local zone three hours behind UTC.
        QCOMPARE(zoned.consolidatedAt->date(), QDate(2025, 5, 31));
        QCOMPARE(zoned.consolidatedAt->time(), QTime(21, 0));
        // Unreadable text and a bare number both give empty optionals rather than an error.
        const auto unreadable = SpedConsolidation::fromJson(Json { { "fiscalDate", "maio" }, { "consolidatedAt", 3 } });
        QVERIFY(!unreadable.fiscalDate);
        QVERIFY(!unreadable.consolidatedAt);
    }

    // Only an "Ok" status is online; it also passes in lowercase at the tile test further down.
    // Any other status gives "Status " plus the status in lowercase, and a missing one gives the
    // fixed "desconhecido" text. The service name has a default when the reply names none.
    void heartbeatFromTheHealthReply_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<bool>("online");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::newRow("Ok") << Json { { "status", "Ok" } } << true << std::optional<QString>();
        QTest::newRow("degraded") << Json { { "status", "Degraded" } } << false
                                  << std::optional<QString>(QStringLiteral("Status degraded"));
        QTest::newRow("no status") << Json::object() << false
                                   << std::optional<QString>(QStringLiteral("Status desconhecido"));
    }
    void heartbeatFromTheHealthReply()
    {
        QFETCH(Json, json);
        QFETCH(bool, online);
        QFETCH(std::optional<QString>, message);
        // The latency is the round trip passed in by the caller, not a value read from the JSON,
        // and it is kept in microseconds.
        const SpedHeartbeat heartbeat = SpedHeartbeat::fromJson(json, 23ms);
        QCOMPARE(heartbeat.online, online);
        QCOMPARE(heartbeat.message, message);
        QCOMPARE(heartbeat.service, QStringLiteral("voriderado-varno-sped-engine"));
        QCOMPARE(heartbeat.latency, std::chrono::microseconds(23ms));
        // offline builds a heartbeat with zero latency whose message is exactly the text given.
        const SpedHeartbeat offline = SpedHeartbeat::offline(QStringLiteral("HTTP 503"));
        QVERIFY(!offline.online);
        QCOMPARE(offline.latency.count(), 0);
        QCOMPARE(offline.message, std::optional<QString>(QStringLiteral("HTTP 503")));
    }

    // The label falls back to the text form of cnpjRoot, so a numeric root still gives "12345678".
    // With neither key present the label is an empty QString.
    void companyRootLabelFallsBackToTheRoot()
    {
        QCOMPARE(SpedCompanyRoot::fromJson(Json { { "cnpjRoot", 12345678 } }).label, QStringLiteral("12345678"));
        QCOMPARE(
            SpedCompanyRoot::fromJson(Json { { "cnpjRoot", "1" }, { "label", "Loja" } }).label, QStringLiteral("Loja"));
        QCOMPARE(SpedCompanyRoot::fromJson(Json::object()).label, QString());
    }

    // cnpjRoot is appended after the given items only when the root holds at least eight ASCII
    // digits. "12.345.678/0001-90" has the digits 12345678000190, and its first eight give
    // 12345678. Seven digits, no root, or digits outside ASCII leave only the page item.
    void rootQueryTakesTheFirstEightDigits_data()
    {
        QTest::addColumn<std::optional<QString>>("root");
        QTest::addColumn<QString>("query");
        QTest::newRow("punctuated cnpj") << std::optional<QString>(QStringLiteral("12.345.678/0001-90"))
                                         << "page=1&cnpjRoot=12345678";
        QTest::newRow("seven digits") << std::optional<QString>(QStringLiteral("1234567")) << "page=1";
        QTest::newRow("none") << std::optional<QString>() << "page=1";
        QTest::newRow("non-ascii digits") << std::optional<QString>(QStringLiteral("١٢٣٤٥٦٧٨")) << "page=1";
    }
    void rootQueryTakesTheFirstEightDigits()
    {
        QFETCH(std::optional<QString>, root);
        QFETCH(QString, query);
        QStringList items;
        // The query comes back as ordered name and value pairs; joining them shows page before
        // cnpjRoot.
        for (const auto &[name, value] : spedRootQuery(root, { { QStringLiteral("page"), QStringLiteral("1") } }))
            items.append(name + u'=' + value);
        QCOMPARE(items.join(u'&'), query);
    }

    // OperationError text is trimmed, and empty text gives the fixed fallback message. Format,
    // timeout and connection errors are rendered with their exception-style prefix. An
    // exception_ptr is unwrapped and read the same way. Text that merely contains "Exception: "
    // later on is returned unchanged. A null exception_ptr gives the fallback.
    void errorMessageDropsOnlyTheLeadingPrefix()
    {
        QCOMPARE(spedErrorMessage(OperationError(QStringLiteral("  motor parado "))), QStringLiteral("motor parado"));
        QCOMPARE(
            spedErrorMessage(OperationError(QString())), QStringLiteral("Nao foi possivel consultar o motor SPED."));
        QCOMPARE(spedErrorMessage(FormatError(QStringLiteral("x"))), QStringLiteral("FormatException: x"));
        QCOMPARE(spedErrorMessage(TimeoutError()), QStringLiteral("TimeoutException: Future not completed"));
        QCOMPARE(spedErrorMessage(ConnectionError(QStringLiteral("Connection refused"))),
            QStringLiteral("ClientException: Connection refused"));
        QCOMPARE(spedErrorMessage(std::make_exception_ptr(OperationError(QStringLiteral("a Exception: b")))),
            QStringLiteral("a Exception: b"));
        QCOMPARE(spedErrorMessage(std::exception_ptr()), QStringLiteral("Nao foi possivel consultar o motor SPED."));
    }

    void stringListSkipsNulls()
    {
        // Nulls are dropped and every other element takes its text form: a boolean gives "true",
        // and the real 2.0 keeps its ".0".
        QCOMPARE(jsonStringList(Json::array({ 1, nullptr, "a", true, 2.0 })), QStringList({ "1", "a", "true", "2.0" }));
        // A value that is not an array gives an empty list, not an error.
        QVERIFY(jsonStringList(Json("a")).isEmpty());
    }

    void recordModelsKeysAndFlags()
    {
        // identityKey joins code, documentKey and itemCode with "|" after trimming each part, so a
        // blank key leaves an empty slot: "C100||".
        const SpedRecord bare = SpedRecord::fromJson(Json { { "code", "C100" }, { "documentKey", "  " } });
        QCOMPARE(bare.identityKey(), QStringLiteral("C100||"));
        // With neither key there is no display key at all.
        QVERIFY(!bare.displayKey());
        const SpedRecord item = SpedRecord::fromJson(Json { { "code", "C170" }, { "itemCode", 10 } });
        // With only an item code the display key is "Item " plus the code; a numeric code takes
        // its text form.
        QCOMPARE(item.displayKey(), std::optional<QString>(QStringLiteral("Item 10")));
        const SpedRecord both =
            SpedRecord::fromJson(Json { { "code", "C170" }, { "documentKey", " 351 " }, { "itemCode", "7" },
                { "fields",
                    Json::array({ Json { { "name", "VL_DOC" } }, Json { { "name", "NUM" }, { "editable", "false" } },
                        Json { { "name", "SER" }, { "editable", false }, { "isOverridden", true } }, "x" }) } });
        QCOMPARE(both.identityKey(), QStringLiteral("C170|351|7"));
        QCOMPARE(both.displayKey(), std::optional<QString>(QStringLiteral("Doc 351 / Item 7")));
        QCOMPARE(both.fields.size(), 3);
        // A field without a label takes its name as the label.
        QCOMPARE(both.fields[0].label, QStringLiteral("VL_DOC"));
        QVERIFY(both.fields[0].editable);
        // editable defaults to true, and the text "false" does not turn it off; only the JSON
        // false on SER does.
        QVERIFY(both.fields[1].editable);
        QVERIFY(!both.fields[2].editable);
        // One overridden field is enough for hasOverrides.
        QVERIFY(both.hasOverrides());
        // fieldByName compares names with their case, so "vl_doc" finds nothing.
        QVERIFY(!both.fieldByName(QStringLiteral("vl_doc")));
        QCOMPARE(both.fieldByName(QStringLiteral("NUM"))->name, QStringLiteral("NUM"));

        // The real 2.0 is not read as a page number, so the page defaults to 1. A records value
        // that is not an array gives an empty list, and the total defaults to 0.
        const SpedRecordPage empty = SpedRecordPage::fromJson(Json { { "page", 2.0 }, { "records", "x" } });
        QCOMPARE(empty.page, qint64(1));
        QCOMPARE(empty.totalRecords, qint64(0));
        QVERIFY(empty.records.isEmpty());
    }

    // The name starts with a prefix for the module kind, then RAIZ_ plus the first eight root
    // digits when there are eight, then the year and a two-digit month. January shows as 01.
    void exportFileNames_data()
    {
        QTest::addColumn<SpedModuleKind>("kind");
        QTest::addColumn<std::optional<QString>>("root");
        QTest::addColumn<QDate>("fiscalDate");
        QTest::addColumn<QString>("name");
        const auto root = std::optional<QString>(QStringLiteral("12.345.678/0001-90"));
        QTest::newRow("icms with root") << SpedModuleKind::icmsIpi << root << QDate(2025, 5, 31)
                                        << "SPED_ICMS_IPI_RAIZ_12345678_202505.txt";
        QTest::newRow("contributions with root") << SpedModuleKind::contribuicoes << root << QDate(2025, 5, 1)
                                                 << "EFD_CONTRIBUICOES_RAIZ_12345678_202505.txt";
        QTest::newRow("january") << SpedModuleKind::icmsIpi << root << QDate(2026, 1, 10)
                                 << "SPED_ICMS_IPI_RAIZ_12345678_202601.txt";
        QTest::newRow("seven digits") << SpedModuleKind::contribuicoes
                                      << std::optional<QString>(QStringLiteral("1234567")) << QDate(2025, 5, 1)
                                      << "EFD_CONTRIBUICOES_202505.txt";
        QTest::newRow("no root") << SpedModuleKind::icmsIpi << std::optional<QString>() << QDate(2025, 5, 1)
                                 << "SPED_ICMS_IPI_202505.txt";
        // An invalid QDate in this column stands for a missing fiscal date, so the name takes the
        // month from Clock's now.
        QTest::newRow("no fiscal date: this month")
            << SpedModuleKind::icmsIpi << root << QDate() << "SPED_ICMS_IPI_RAIZ_12345678_202411.txt";
    }
    void exportFileNames()
    {
        QFETCH(SpedModuleKind, kind);
        QFETCH(std::optional<QString>, root);
        QFETCH(QDate, fiscalDate);
        QFETCH(QString, name);
        // Now is pinned to 23:59 on the last day of a month. The expected name carries that same
        // month, which shows the fallback uses the local day; a shift to UTC would already land in
        // the next month.
        Clock::setNowProvider([] { return QDateTime(QDate(2024, 11, 30), QTime(23, 59)); });
        // A data row cannot carry std::nullopt as a QDate, so the invalid date is turned into an
        // empty optional here.
        const std::optional<QDate> date = fiscalDate.isValid() ? std::optional(fiscalDate) : std::nullopt;
        QCOMPARE(spedExportFileName(kind, date, root), name);
    }

    // The label is the valid share as a percentage, with halves rounded up. 23 of 40 is 57.5,
    // giving 58%, and 1 of 8 is 12.5, giving 13%. 2 of 3 is 66.67, giving 67%. A zero total shows
    // "-".
    void donutLabelRoundsHalvesUp_data()
    {
        QTest::addColumn<qint64>("valid");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("label");
        QTest::newRow("23 of 40") << qint64(23) << qint64(40) << "58%";
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << "67%";
        QTest::newRow("1 of 8") << qint64(1) << qint64(8) << "13%";
        QTest::newRow("all") << qint64(5) << qint64(5) << "100%";
        QTest::newRow("none") << qint64(0) << qint64(0) << "-";
    }
    void donutLabelRoundsHalvesUp()
    {
        QFETCH(qint64, valid);
        QFETCH(qint64, total);
        QFETCH(QString, label);
        // An empty block list shows that, when a consolidation is given, the figures come from it.
        const SpedPanelFigures figures = SpedPanelFigures::of(consolidationOf(total, valid), {});
        QCOMPARE(figures.donutLabel(), label);
        // ratio is the plain quotient with no rounding, and 0 when the total is 0, so it never
        // divides by zero.
        QCOMPARE(figures.ratio(), total == 0 ? 0.0 : double(valid) / double(total));
    }

    void panelFiguresCountBlocksWithoutAConsolidation()
    {
        // Without a consolidation the figures are counted from the blocks. Here there are three
        // blocks, and the two with no blocking critique ("0" and "E") are valid. "C" is the one
        // critique block. critiques is 2, because only blocking critiques are summed and the
        // warning on E is not.
        const QList<SpedBlock> blocks = { blockOf("0", {}), blockOf("C", { critique("error"), critique("erro") }),
            blockOf("E", { critique("warning") }) };
        const SpedPanelFigures counted = SpedPanelFigures::of(std::nullopt, blocks);
        QCOMPARE(counted.totalBlocks, qint64(3));
        QCOMPARE(counted.validBlocks, qint64(2));
        QCOMPARE(counted.critiqueBlocks, qint64(1));
        QCOMPARE(counted.critiques, qint64(2));
        // The engine's own numbers stand even when the listed blocks differ.
        SpedConsolidation engine = consolidationOf(40, 23);
        engine.critiqueBlocks = 17;
        engine.totalCritiques = 31;
        const SpedPanelFigures given = SpedPanelFigures::of(engine, blocks);
        QCOMPARE(given.totalBlocks, qint64(40));
        QCOMPARE(given.critiqueBlocks, qint64(17));
        QCOMPARE(given.critiques, qint64(31));
    }

    // The detail shows the latency in whole milliseconds truncated, so 23900 µs gives "23ms". When
    // generatedAt is set, " / " and the local HH:mm:ss time are added.
    void heartbeatTileTexts()
    {
        SpedHeartbeat online = SpedHeartbeat::fromJson(Json { { "status", "ok" } }, 23900us);
        SpedHeartbeatTexts texts = SpedHeartbeatTexts::of(online);
        QCOMPARE(texts.status, QStringLiteral("Online"));
        QCOMPARE(texts.detail, QStringLiteral("23ms"));
        QCOMPARE(
            texts.tooltip, QStringLiteral("voriderado-varno-sped-engine respondeu em http://localhost:5045/health."));
        online.generatedAt = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
        QCOMPARE(SpedHeartbeatTexts::of(online).detail, QStringLiteral("23ms / 14:07:09"));

        // Offline detail is the heartbeat message itself.
        texts = SpedHeartbeatTexts::of(SpedHeartbeat::offline(QStringLiteral("HTTP 503")));
        QCOMPARE(texts.status, QStringLiteral("Offline"));
        QCOMPARE(texts.detail, QStringLiteral("HTTP 503"));
        QCOMPARE(texts.tooltip,
            QStringLiteral("voriderado-varno-sped-engine nao respondeu corretamente em "
                           "http://localhost:5045/health."));
        // No heartbeat at all shows "Sem resposta", and an offline heartbeat with empty text shows
        // "-".
        QCOMPARE(SpedHeartbeatTexts::of(std::nullopt).detail, QStringLiteral("Sem resposta"));
        QCOMPARE(SpedHeartbeatTexts::of(SpedHeartbeat::offline(QString())).detail, QStringLiteral("-"));
        // A reply with a service name but no status is offline, and the tooltip uses that service
        // name instead of the default.
        SpedHeartbeat named = SpedHeartbeat::fromJson(Json { { "service", "motor-b" } }, 1ms);
        QVERIFY(SpedHeartbeatTexts::of(named).tooltip.startsWith(QStringLiteral("motor-b nao respondeu")));
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included right after
// the main macro.
VARNO_TEST_MAIN(SpedModelsTest)
#include "tst_sped_models.moc"
