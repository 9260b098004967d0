/*
 * Qt Test cases that pin down how the fiscal documents feature turns loosely typed JSON into
 * overview, row, detail and branch structures, and how its formatting helpers render money,
 * quantities, dates, statuses and certificate states as display text. Each test builds its input
 * from inline JSON through the local helpers or by filling structs directly, then compares decoded
 * fields or helper results with fixed expectations. Data-driven tests pair a _data slot, which
 * declares columns and rows, with a slot of the same name that fetches them. Several date
 * expectations require the local zone to be UTC-3, and the certificate tests pass a fixed "now" so
 * results do not depend on the real clock.
 */
#include "features/fiscal_documents/FiscalCertificates.h"
#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Dates.h"
#include "support/TestMain.h"

using namespace varno;

// Registers std::optional<double> as a metatype so that QTest::addColumn and QFETCH in the
// quantity test can carry it as column data.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Wraps parseJson around a raw string literal so tests can write JSON inline; it adds no checking
// of its own.
Json parsed(const char *text)
{
    return parseJson(QByteArray(text));
}

// A 44-digit access key whose model field (digits 21 and 22) is `model`.
QString accessKeyWithModel(const QString &model)
{
    // The model sits between a 20-character prefix and a 22-character suffix, so a two-character
    // model gives 20 + 2 + 22 = 44 characters.
    return QStringLiteral("35250112345678000190") + model + QStringLiteral("0010000001231000001234");
}

// Builds a row directly, without JSON. Every row gets branch "1", so its selection key is "1|"
// plus the access key. When entryStatus is empty, the fiscal entry status keeps the struct's own
// default.
FiscalDocumentItem document(const QString &key, const QString &model, bool hasXml, const QString &entryStatus = {},
    const QString &type = QStringLiteral("nfe"))
{
    FiscalDocumentItem item;
    item.branchId = QStringLiteral("1");
    item.accessKey = key;
    item.documentModel = model;
    item.hasXml = hasXml;
    item.documentType = type;
    if (!entryStatus.isEmpty())
        item.fiscalEntryStatus = entryStatus;
    return item;
}
} // namespace

class FiscalDocumentsModelsTest : public QObject {
    Q_OBJECT

private slots:
    // A bare object decodes without error, and every field falls back to a default.
    void emptyOverviewTakesTheDefaults()
    {
        const auto overview = FiscalDocumentsOverview::fromJson(Json::object());
        QCOMPARE(overview.engineOnline, false);
        QCOMPARE(overview.engineMessage, QString());
        QCOMPARE(overview.documentsTotal, 0);
        QCOMPARE(overview.documentsPage, 1);
        QCOMPARE(overview.documentsPageSize, 50);
        QCOMPARE(overview.documentsHasNextPage, false);
        QVERIFY(!overview.lastDistributionAt);
        QVERIFY(overview.branches.isEmpty());
        QVERIFY(overview.documents.isEmpty());
    }

    // Records what each mismatched JSON type becomes: a text "true" does not set a flag, a number
    // becomes message text, a numeric string becomes an int, a float-typed 3.0 and an array fall
    // back to the defaults, a day-first date is rejected, and an object where a list belongs gives
    // no branches.
    void overviewReadsWhateverTypesArrive()
    {
        const auto overview = FiscalDocumentsOverview::fromJson(parsed(R"({
            "engineOnline": "true", "engineMessage": 12, "documentsPage": "3", "documentsPageSize": 3.0,
            "documentsTotal": [1], "documentsHasNextPage": true, "lastDistributionAt": "05/03/2026",
            "branches": {"branchId": "1"},
            "documents": [{"accessKey": "k"}, null, 3, "x", {"number": 7}]})"));
        QCOMPARE(overview.engineOnline, false); // a text "true" is not the flag
        QCOMPARE(overview.engineMessage, QStringLiteral("12"));
        QCOMPARE(overview.documentsPage, 3);
        QCOMPARE(overview.documentsPageSize, 50); // 3.0 is not an integer
        QCOMPARE(overview.documentsTotal, 0);
        QCOMPARE(overview.documentsHasNextPage, true);
        QVERIFY(!overview.lastDistributionAt); // day first is no date, not the epoch
        QVERIFY(overview.branches.isEmpty());
        // Of the five document entries, null, 3 and "x" are dropped because they are not objects,
        // which leaves two rows.
        QCOMPARE(overview.documents.size(), 2);
        // Index 1 is the {"number": 7} object, and its numeric value is stored as the text "7".
        QCOMPARE(overview.documents[1].number, QStringLiteral("7"));
    }

    void offlinePlaceholderCarriesMessageAndPage()
    {
        // offline keeps the message, page and page size it is given, and leaves the engine flag
        // off with no documents.
        const auto overview = FiscalDocumentsOverview::offline(QStringLiteral("sem resposta"), 4, 25);
        QCOMPARE(overview.engineMessage, QStringLiteral("sem resposta"));
        QCOMPARE(overview.documentsPage, 4);
        QCOMPARE(overview.documentsPageSize, 25);
        QVERIFY(!overview.engineOnline);
        QVERIFY(overview.documents.isEmpty());
    }

    void rowDefaultsAndFlags()
    {
        // Absent statuses default to "pending", a text "true" does not set hasXml, a numeric
        // string entry id is parsed to an integer, a numeric nsu becomes text, and an explicit
        // null date counts as absent.
        const auto row = FiscalDocumentItem::fromJson(parsed(R"({"hasXml": "true", "mdeStoredInVireveve": true,
            "vireveveEntryId": "42", "nsu": 15, "issuedAt": "2025-01-07T15:30:00Z", "fiscalEntryUpdatedAt": null})"));
        QCOMPARE(row.manifestationStatus, QStringLiteral("pending"));
        QCOMPARE(row.fiscalEntryStatus, QStringLiteral("pending"));
        QCOMPARE(row.hasXml, false);
        QCOMPARE(row.mdeStoredInVireveve, true);
        QCOMPARE(row.vireveveEntryId, std::optional<qint64>(42));
        QCOMPARE(row.nsu, std::optional<QString>(QStringLiteral("15")));
        QVERIFY(row.issuedAt);
        // 15:30 UTC shifted to UTC-3 is 12:30 on the same day, which the next comparison checks.
        QCOMPARE(row.issuedAt->offsetFromUtc(), -3 * 3600); // on the local clock
        QCOMPARE(row.issuedAt->toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2025-01-07 12:30"));
        QVERIFY(!row.fiscalEntryUpdatedAt);
        QCOMPARE(manifestStatusLabel(row.manifestationStatus), QStringLiteral("Pendente"));

        // Unlike rows, details leave absent statuses empty, yet manifestStatusLabel still maps the
        // empty status to the same "Pendente" label as "pending".
        const auto details = FiscalDocumentDetails::fromJson(Json::object());
        QCOMPARE(details.manifestationStatus, QString());
        QCOMPARE(details.fiscalEntryStatus, QString());
        QCOMPARE(manifestStatusLabel(details.manifestationStatus), QStringLiteral("Pendente"));
    }

    void modelFromAccessKey_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("model");
        // The key is 44 digits in eleven groups of four. Its digits 21 and 22 are "57", and
        // chopping the last digit leaves 43 digits, from which no model is read.
        const QString spaced = QStringLiteral("3525 0112 3456 7800 0190 5700 1000 0001 2310 0000 1234");
        QTest::newRow("44 digits in groups") << QStringLiteral(R"({"accessKey": "%1"})").arg(spaced) << "57";
        QTest::newRow("43 digits") << QStringLiteral(R"({"accessKey": "%1"})").arg(spaced.chopped(1)) << "";
        // insert(10, '.') puts a dot after the tenth character; the expected "65" shows that
        // non-digit separators are skipped when the model is located.
        QTest::newRow("dots between digits")
            << QStringLiteral(R"({"accessKey": "%1"})").arg(accessKeyWithModel("65").insert(10, u'.')) << "65";
        // An explicit documentModel takes precedence over the key, but an empty one falls back to
        // the model inside the key.
        QTest::newRow("sent model wins")
            << QStringLiteral(R"({"documentModel": "65", "accessKey": "%1"})").arg(accessKeyWithModel("55")) << "65";
        QTest::newRow("empty sent model")
            << QStringLiteral(R"({"documentModel": "", "accessKey": "%1"})").arg(accessKeyWithModel("55")) << "55";
        QTest::newRow("no key") << QStringLiteral("{}") << "";
    }
    void modelFromAccessKey()
    {
        QFETCH(QString, json);
        QFETCH(QString, model);
        // The same object goes through both FiscalDocumentItem and FiscalDocumentDetails, so the
        // two decoders must derive the model identically.
        const Json object = parseJson(json.toUtf8());
        QCOMPARE(FiscalDocumentItem::fromJson(object).documentModel, model);
        QCOMPARE(FiscalDocumentDetails::fromJson(object).documentModel, model);
    }

    void rowGetters()
    {
        auto row = FiscalDocumentItem::fromJson(
            parsed(R"({"branchId": "01", "accessKey": "K", "number": "123", "series": "1", "mainCfop": "5.910",
                "documentModel": "55", "documentType": "Resumo de EVENTO", "fiscalEntryStatus": "written"})"));
        // selectionKey joins the branch and the key with "|" and keeps the leading zero of "01".
        QCOMPARE(row.selectionKey(), QStringLiteral("01|K"));
        QCOMPARE(row.displayNumber(), QStringLiteral("NF 123 serie 1"));
        // A type of "Resumo de EVENTO" counts as an event file, and an event file cannot be sent
        // to fiscal entry.
        QVERIFY(row.isEventFile());
        QVERIFY(!row.canSendToFiscalEntry());
        QVERIFY(row.isFiscalEntryWritten());
        // "5.910" is not taken as a bonus CFOP, while "6910" below is.
        QVERIFY(!row.isBonusCfop());
        row.mainCfop = QStringLiteral("6910");
        QVERIFY(row.isBonusCfop());
        row.documentType = QStringLiteral("nfe");
        // After the type changes to "nfe", the row can be sent even though its fiscal entry status
        // is still "written".
        QVERIFY(row.canSendToFiscalEntry());
        row.number.clear();
        // Without a number the label drops to "NFe serie <series>", and without a series as well
        // it drops to just "NFe".
        QCOMPARE(row.displayNumber(), QStringLiteral("NFe serie 1"));
        row.series.clear();
        QCOMPARE(row.displayNumber(), QStringLiteral("NFe"));
    }

    // valueLabel accepts numbers and numeric strings with surrounding blanks and formats them as
    // Brazilian currency, with dot thousands and a comma decimal. It shows "-" for values that are
    // missing, non-numeric, NaN, infinite or boolean.
    void amounts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("text") << R"({"totalValue": "1234.5"})"
                              << "R$ 1.234,50";
        QTest::newRow("number") << R"({"totalValue": 1500000})"
                                << "R$ 1.500.000,00";
        QTest::newRow("blanks around") << R"({"totalValue": " 12.3 "})"
                                       << "R$ 12,30";
        QTest::newRow("missing") << R"({})"
                                 << "-";
        QTest::newRow("not a number") << R"({"totalValue": "doze"})"
                                      << "-";
        QTest::newRow("NaN") << R"({"totalValue": "NaN"})"
                             << "-";
        QTest::newRow("Infinity") << R"({"totalValue": "Infinity"})"
                                  << "-";
        // A comma decimal in the input is rejected, so the input text is read only with a dot as
        // the decimal point.
        QTest::newRow("comma decimal") << R"({"totalValue": "12,30"})"
                                       << "-";
        QTest::newRow("boolean") << R"({"totalValue": true})"
                                 << "-";
    }
    void amounts()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QCOMPARE(FiscalDocumentItem::fromJson(parseJson(json.toUtf8())).valueLabel(), label);
    }

    // Rounding to cents works on the binary value: 0.125 and 1.375 are exact halves and round away
    // from zero. Negative zero prints without a sign, and a negative amount puts the minus before
    // "R$".
    void currency_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "R$ 0,00";
        QTest::newRow("negative zero") << -0.0 << "R$ 0,00";
        QTest::newRow("negative") << -12.3 << "-R$ 12,30";
        QTest::newRow("half up") << 0.125 << "R$ 0,13";
        QTest::newRow("negative half") << -2.675 << "-R$ 2,67"; // 2.675 is 2.67499... in binary
        QTest::newRow("another half") << 1.375 << "R$ 1,38";
        // Rounding 999.995 up gives 1000.00, which carries into a new thousands group and a dot
        // separator.
        QTest::newRow("carry") << 999.995 << "R$ 1.000,00"; // a hair above the half in binary
        QTest::newRow("carry exact") << 999.999 << "R$ 1.000,00";
        QTest::newRow("thousands") << 1234567.891 << "R$ 1.234.567,89";
        QTest::newRow("hundred") << 100.0 << "R$ 100,00";
    }
    void currency()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatFiscalDocumentCurrency(value), text);
    }

    // Quantities keep at most three decimals and drop trailing zeros, and the comma as well when
    // nothing follows it. No thousands separator is used, so 1234.5678 gives "1234,568", and
    // 0.0004 rounds to a bare "0".
    void quantity_data()
    {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<double>() << "-";
        QTest::newRow("2.5") << std::optional<double>(2.5) << "2,5";
        QTest::newRow("3") << std::optional<double>(3) << "3";
        QTest::newRow("1234.5678") << std::optional<double>(1234.5678) << "1234,568";
        QTest::newRow("0.0004") << std::optional<double>(0.0004) << "0";
        // 0.0625 is exact in binary, so this half rounds up to "0,063".
        QTest::newRow("half") << std::optional<double>(0.0625) << "0,063";
        QTest::newRow("10") << std::optional<double>(10) << "10";
    }
    void quantity()
    {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, text);
        QCOMPARE(formatFiscalDocumentNumber(value), text);
    }

    // dateOnlyIso and formatCertificateDate accept both a QDate and a QDateTime; a datetime is
    // moved to local time before its date is taken.
    void dates()
    {
        const QDate date(2025, 1, 7);
        QCOMPARE(dateOnlyIso(date), QStringLiteral("2025-01-07"));
        QCOMPARE(formatCertificateDate(date), QStringLiteral("07/01/2025"));
        // 01:00 UTC on the 8th is still the 7th in the local zone (UTC-3).
        const QDateTime utc(QDate(2025, 1, 8), QTime(1, 0), Qt::UTC);
        QCOMPARE(dateOnlyIso(utc), QStringLiteral("2025-01-07"));
        QCOMPARE(formatCertificateDate(utc), QStringLiteral("07/01/2025"));
    }

    // Statuses are matched exactly and case-sensitively. "unknown" is a status of its own, while
    // an unrecognized spelling such as "Confirmed" falls back to the pending label and icon.
    void manifestStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("acknowledged") << "acknowledged"
                                      << "Ciencia"
                                      << "outlined/visibility";
        QTest::newRow("confirmed") << "confirmed"
                                   << "Confirmada"
                                   << "outlined/check_circle";
        QTest::newRow("unknown") << "unknown"
                                 << "Desconhecida"
                                 << "round/help_outline";
        QTest::newRow("not_performed") << "not_performed"
                                       << "Nao realizada"
                                       << "outlined/highlight_off";
        QTest::newRow("manifest_failed") << "manifest_failed"
                                         << "Falhou"
                                         << "error_outline";
        QTest::newRow("pending") << "pending"
                                 << "Pendente"
                                 << "outlined/hourglass_empty";
        QTest::newRow("other case") << "Confirmed"
                                    << "Pendente"
                                    << "outlined/hourglass_empty";
    }
    void manifestStatuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QCOMPARE(manifestStatusLabel(status), label);
        QCOMPARE(manifestStatusIcon(status), icon);
    }

    // modelLabel shows "code - name" for 55, 65 and 57, passes other codes through, shows "-" for
    // none, and gives "Evento" for an event-type row even when its model is 55.
    void detailsLabels_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("number");
        QTest::newRow("nfe") << R"({"documentModel": "55", "number": "9", "series": "2", "issuerName": "ACME"})"
                             << "55 - NF-e"
                             << "NF 9 serie 2 - ACME";
        // Here displayNumber appends the branch name, where the nfe row appends the issuer. With
        // neither present, the " - " separator still remains.
        QTest::newRow("event") << R"({"documentModel": "55", "documentType": "evento", "branchName": "Loja"})"
                               << "Evento"
                               << "NFe - Loja";
        QTest::newRow("nfce") << R"({"documentModel": "65"})"
                              << "65 - NFC-e"
                              << "NFe - ";
        QTest::newRow("cte") << R"({"documentModel": "57"})"
                             << "57 - CT-e"
                             << "NFe - ";
        QTest::newRow("other") << R"({"documentModel": "59"})"
                               << "59"
                               << "NFe - ";
        QTest::newRow("none") << R"({})"
                              << "-"
                              << "NFe - ";
    }
    void detailsLabels()
    {
        QFETCH(QString, json);
        QFETCH(QString, model);
        QFETCH(QString, number);
        const auto details = FiscalDocumentDetails::fromJson(parseJson(json.toUtf8()));
        QCOMPARE(details.modelLabel(), model);
        QCOMPARE(details.displayNumber(), number);
    }

    // Item lists skip non-object entries just as document lists do. Numbers and numeric strings
    // both parse, and a non-numeric "x" leaves the optional empty.
    void detailItemsSkipNonObjects()
    {
        const auto details = FiscalDocumentDetails::fromJson(parsed(R"({"items": [
            {"itemNumber": 1, "quantity": "2.5", "unitValue": 3, "icmsValue": "x"}, 7, null,
            {"itemNumber": "2"}]})"));
        QCOMPARE(details.items.size(), 2);
        QCOMPARE(details.items[0].quantity, std::optional<double>(2.5));
        QCOMPARE(details.items[0].unitValue, std::optional<double>(3));
        QVERIFY(!details.items[0].icmsValue);
        QCOMPARE(details.items[1].itemNumber, 2);
    }

    // A branch is ready only when it is enabled, has a certificate, and has a status of exactly
    // lowercase "ready"; "valid" or "Ready" is not enough.
    void branchReadiness_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hasCertificate");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ready");
        QTest::newRow("ready") << true << true << "ready" << true;
        QTest::newRow("valid") << true << true << "valid" << false;
        QTest::newRow("capital") << true << true << "Ready" << false;
        QTest::newRow("disabled") << false << true << "ready" << false;
        QTest::newRow("no certificate") << true << false << "ready" << false;
    }
    void branchReadiness()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, hasCertificate);
        QFETCH(QString, status);
        QFETCH(bool, ready);
        Json object { { "enabled", enabled }, { "hasCertificate", hasCertificate },
            { "certificateStatus", jsonString(status) } };
        QCOMPARE(FiscalDocumentsBranch::fromJson(object).ready(), ready);
        // A branch with no certificateStatus key reads as "missing".
        QCOMPARE(FiscalDocumentsBranch::fromJson(Json::object()).certificateStatus, QStringLiteral("missing"));
    }

    void certificateCases_data()
    {
        QTest::addColumn<bool>("hasCertificate");
        QTest::addColumn<QString>("status");
        // A secondsLeft of 0 means certificateValidTo is left unset, not that the certificate
        // expires now.
        QTest::addColumn<qint64>("secondsLeft"); // from now; 0 for no date
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("icon");
        // One day is 86400 seconds. The tones are cast to int so they can travel as a plain column
        // and compare directly.
        const qint64 day = 86400;
        const int success = int(FiscalCertificateTone::success);
        const int warning = int(FiscalCertificateTone::warning);
        const int danger = int(FiscalCertificateTone::danger);
        // A missing certificate outranks any date, but an expired status outranks a missing
        // certificate and gives the danger tone.
        QTest::newRow("missing whatever the date")
            << false << "ready" << 200 * day << "Sem certificado A1" << warning << "key_off";
        QTest::newRow("status missing") << true << "missing" << 0LL << "Sem certificado A1" << warning << "key_off";
        QTest::newRow("missing but expired") << false << "expired" << 0LL << "Sem certificado A1" << danger << "error";
        // The status is trimmed and compared without regard to case, and "expired" wins even with
        // 90 days still left.
        QTest::newRow("expired with blanks")
            << true << " EXPIRED " << 90 * day << "Certificado A1 vencido" << danger << "error";
        QTest::newRow("mismatch") << true << "cnpj_mismatch" << 0LL << "CNPJ do A1 divergente" << danger << "error";
        QTest::newRow("error") << true << "error" << 0LL << "Erro no certificado A1" << danger << "error";
        // Days left are truncated: 30 days plus 60 seconds counts as 30 and warns, while 31 days
        // plus 60 seconds counts as 31 and is valid.
        QTest::newRow("30 days") << true << "ready" << 30 * day + 60 << "A1 vence em breve" << warning << "verified";
        QTest::newRow("31 days") << true << "ready" << 31 * day + 60 << "Certificado A1 válido" << success
                                 << "verified";
        // Ten hours past truncates to 0 days left and still warns, while two days past gives -2
        // and lands in the success case.
        QTest::newRow("10 hours past") << true << "ready" << -10 * 3600LL << "A1 vence em breve" << warning
                                       << "verified";
        QTest::newRow("2 days past") << true << "ready" << -2 * day << "Certificado A1 válido" << success << "verified";
        QTest::newRow("no date") << true << "valid" << 0LL << "Certificado A1 válido" << success << "verified";
    }
    void certificateCases()
    {
        QFETCH(bool, hasCertificate);
        QFETCH(QString, status);
        QFETCH(qint64, secondsLeft);
        QFETCH(QString, title);
        QFETCH(int, tone);
        QFETCH(QString, icon);
        // A fixed now keeps the day counts independent of when the test runs.
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 0), Qt::LocalTime);
        FiscalDocumentsBranch branch;
        branch.hasCertificate = hasCertificate;
        branch.certificateStatus = status;
        if (secondsLeft != 0)
            branch.certificateValidTo = now.addSecs(secondsLeft);
        const auto result = fiscalCertificateCase(branch, now);
        QCOMPARE(result.title, title);
        QCOMPARE(int(result.tone), tone);
        QCOMPARE(result.icon, icon);
        // The validity line reads "Válido até " plus the certificate date, or a not-available text
        // when no date is set.
        QCOMPARE(result.validity,
            secondsLeft == 0 ? QStringLiteral("Validade não disponível")
                             : QStringLiteral("Válido até ") + formatCertificateDate(*branch.certificateValidTo));
    }

    // With no date the result is empty. Otherwise seconds are divided by a day and truncated
    // toward zero: minus one day and one hour gives -1, not -2, and two days minus one second
    // gives 1.
    void daysLeftTruncateTowardZero()
    {
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 0), Qt::LocalTime);
        FiscalDocumentsBranch branch;
        QVERIFY(!fiscalCertificateDaysLeft(branch, now));
        branch.certificateValidTo = now.addSecs(-(86400 + 3600));
        QCOMPARE(fiscalCertificateDaysLeft(branch, now), std::optional<qint64>(-1));
        branch.certificateValidTo = now.addSecs(86400 * 2 - 1);
        QCOMPARE(fiscalCertificateDaysLeft(branch, now), std::optional<qint64>(1));
    }

    // "f" is on the page but not selected, and "1|gone" is selected but not on the page; both are
    // ignored. "d" has no XML and is left out of every result. The written "c" is excluded only
    // for launchInVireveve, while the written event "e" and model-65 "b" pass all three calls.
    // Results keep page order.
    void eligibility()
    {
        const QList<FiscalDocumentItem> page {
            document("a", "55", true),
            document("b", "65", true),
            document("c", "55", true, "written"),
            document("d", "55", false),
            document("e", "55", true, "written", "evento"),
            document("f", "55", true),
        };
        const QSet<QString> selected { "1|a", "1|b", "1|c", "1|d", "1|e", "1|gone" };
        // Joins access keys with commas in the order returned, so the comparisons also check
        // order.
        const auto keys = [](const QList<FiscalDocumentItem> &items) {
            QStringList out;
            for (const auto &item : items)
                out << item.accessKey;
            return out.join(u',');
        };
        QCOMPARE(keys(eligibleFiscalDocuments(page, selected, fiscal_documents::sendToFiscalEntry)), "a,b,c,e");
        QCOMPARE(keys(eligibleFiscalDocuments(page, selected, fiscal_documents::launchInVireveve)), "a,b,e");
        QCOMPARE(keys(eligibleFiscalDocuments(page, selected, std::nullopt)), "a,b,c,e");
    }

    // How fast is measured in bench/.
    void twoHundredDocumentsDecode()
    {
        // Builds 200 rows of the same shape, each with the integer i as its number, plus an extra
        // documentsTotalFiltered key. The body is serialized with jsonBytes and parsed again, and
        // every row must survive the round trip.
        Json documents = Json::array();
        for (int i = 0; i < 200; ++i)
            documents.push_back(Json { { "branchId", "1" }, { "accessKey", accessKeyWithModel("55").toStdString() },
                { "issuerName", "Fornecedor" }, { "number", i }, { "series", "1" },
                { "issuedAt", "2026-03-01T10:00:00-03:00" }, { "totalValue", 1234.56 }, { "hasXml", true },
                { "manifestationStatus", "confirmed" } });
        const QByteArray body = jsonBytes(Json { { "documents", documents }, { "documentsTotalFiltered", 900 } });
        const auto overview = FiscalDocumentsOverview::fromJson(parseJson(body));
        QCOMPARE(overview.documents.size(), 200);
    }
};

// The .moc include that follows is needed because this Q_OBJECT test class is declared in the
// source file, not in a header.
VARNO_TEST_MAIN(FiscalDocumentsModelsTest)
#include "tst_fiscal_documents_models.moc"
