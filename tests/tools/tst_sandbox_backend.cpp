/*
 * Reads the sandbox backend's sample replies through the console's own client, JSON readers and
 * fiscal-entry models, and checks the folder conventions the fake backend serves them by. Those
 * conventions are query-specific files, the $reply wrapper with status, headers, delay and
 * sequences, saved bodies, variant folders laid over the sandbox, and reports of malformed files.
 * The fixture starts once. init resets it and serves the sandbox and sample_replies folders again,
 * so each case starts from the same replies. get aborts the run on any status but 200, while send
 * hands back the raw response for cases that expect errors. The last case serves a sample update
 * channel over TLS and downloads and verifies its package through AppUpdateService.
 */
#include "api/LocalControlHttpClient.h"
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "helpers/JsonReaders.h"
#include "services/AppUpdateService.h"
#include "support/BackendFixture.h"
#include "support/SampleUpdateChannel.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// Returns true only for exactly 14 digits whose last two equal the check digits computed over the
// first 12 and then the first 13.
bool validCnpj(const QString &digits)
{
    if (digits.size() != 14 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    auto checkDigit = [&](int length) {
        int sum = 0;
        int weight = length - 7; // 5 for the first digit, 6 for the second
        for (int i = 0; i < length; ++i) {
            sum += digits[i].digitValue() * weight;
            // Weights count down to 2 and then wrap to 9: for length 12 they run
            // 5,4,3,2,9,8,7,6,5,4,3,2.
            weight = weight == 2 ? 9 : weight - 1;
        }
        const int rest = sum % 11;
        // A remainder of 0 or 1 gives digit 0; otherwise the digit is 11 minus the remainder, e.g.
        // a sum of 105 leaves 6 and gives 5.
        return rest < 2 ? 0 : 11 - rest;
    };
    // The second check runs over 13 digits, so it includes the first check digit.
    return checkDigit(12) == digits[12].digitValue() && checkDigit(13) == digits[13].digitValue();
}
} // namespace

// The sample replies that the sandbox backend serves, read the way the
// console reads them, and the folder conventions they are written in.
class SandboxBackendTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;
    // One client is shared by every case; each call is awaited, so no two requests overlap.
    LocalControlHttpClient client_;

    // Any status but 200 ends the whole run with qFatal, so callers can read the body without
    // checking it.
    Json get(const QString &path)
    {
        const auto response = awaitTask(client_.get(apiUrl(path), 5s));
        if (response.statusCode != 200)
            qFatal("%s answered %d", qPrintable(path), response.statusCode);
        return response.json();
    }

    // Builds the URL from the encoded path so escapes such as %20 in a query reach the backend
    // unchanged; any other method falls back to GET.
    HttpResponse send(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        const QUrl url = QUrl::fromEncoded(("http://localhost:5038" + path).toUtf8(), QUrl::StrictMode);
        if (method == "PUT")
            return awaitTask(client_.put(url, body, 5s));
        if (method == "POST")
            return awaitTask(client_.post(url, body, 5s));
        if (method == "DELETE")
            return awaitTask(client_.deleteResource(url, 5s));
        return awaitTask(client_.get(url, 5s));
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.start({ .processClient = false })); }
    // Served again before each case: sequences start over and saved bodies
    // are forgotten. Every sample file reads as it was meant to.
    void init()
    {
        // serveFolder returns the problems it found in the files, so an empty list means every
        // sample parsed.
        QVERIFY(fixture_.reset());
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")), QStringList());
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sample_replies")), QStringList());
    }

    // Five branches for the settings screen: valid CNPJs but one of 13
    // digits, one paused without a key, one without UF; the ERP login.
    void settingsCarryTheFiveSampleBranches()
    {
        const Json settings = get("/api/monitor/settings/current");
        QVERIFY(settings.is_object());
        // objectItems turns the branches value into a list, whose size the checks below rely on.
        const auto branches = objectItems(jsonAt(settings, "branches"));
        QCOMPARE(int(branches.size()), 5);
        QSet<QString> ids;
        QStringList invalidCnpjs;
        QStringList pausedWithoutKey;
        QStringList withoutUf;
        for (const Json &branch : branches) {
            const QString id = textOf(branch, "branchId");
            ids.insert(id);
            // The one 13-digit sample fails the length check before any check digit is computed.
            if (!validCnpj(strictText(branch, "cnpj")))
                invalidCnpjs << strictText(branch, "cnpj");
            // trimmed() makes an alias of blanks count as missing, for paused branches here and
            // for enabled ones below.
            if (!strictBool(branch, "enabled") && strictText(branch, "tokenAlias").trimmed().isEmpty())
                pausedWithoutKey << id;
            // Every monitored branch has its key, so the console opens on its screens.
            if (strictBool(branch, "enabled"))
                QVERIFY2(!strictText(branch, "tokenAlias").trimmed().isEmpty(), qPrintable(id));
            if (strictText(branch, "uf").isEmpty())
                withoutUf << id;
        }
        // A set of 5 from 5 branches means no two branches share an id.
        QCOMPARE(ids.size(), 5);
        QCOMPARE(invalidCnpjs, QStringList { "2758654300051" });
        QCOMPARE(pausedWithoutKey, QStringList { "4" });
        QCOMPARE(withoutUf, QStringList { "6" });
        const Json &login = jsonAt(settings, "vireveve");
        QVERIFY(!strictText(login, "host").isEmpty() && !strictText(login, "database").isEmpty()
            && !strictText(login, "user").isEmpty());
    }

    // The key capture of the paused branch is confirmed by the next read of
    // the settings; the certificates stand in their four states.
    void captureAndCertificates()
    {
        QVERIFY(get("/api/monitor/settings/current").is_object());
        HttpResponse capture = send("POST", "/api/monitor/varnofiscal/token/capture/4");
        QCOMPARE(capture.statusCode, 200);
        QVERIFY(!strictText(capture.json(), "message").isEmpty());
        bool confirmed = false;
        // Only branch 4 is looked at; confirmed stays false if that branch is missing from the
        // list.
        for (const Json &branch : objectItems(jsonAt(get("/api/monitor/settings/current"), "branches")))
            if (textOf(branch, "branchId") == QLatin1String("4"))
                confirmed = strictText(branch, "tokenAlias") == QLatin1String("centro-distribuicao");
        QVERIFY(confirmed);

        QStringList statuses;
        for (const Json &certificate : objectItems(get("/api/monitor/fiscal-documents/certificates")))
            statuses << strictText(certificate, "status");
        // QStringList compares by position, so the certificates must come in this order.
        QCOMPARE(statuses, (QStringList { "ready", "expired", "cnpj_mismatch", "missing" }));
        QCOMPARE(send("POST", "/api/monitor/fiscal-documents/certificates/6").statusCode, 200);
        QCOMPARE(send("DELETE", "/api/monitor/fiscal-documents/certificates/2").statusCode, 200);
        // Deleting certificate 5 answers 500 while deleting 2 succeeds, so both outcomes of the
        // delete are served.
        QCOMPARE(send("DELETE", "/api/monitor/fiscal-documents/certificates/5").statusCode, 500);
    }

    // The lock is free and the sends are idle; the product lookup runs, so
    // that the console shows a routine it follows.
    void lockIsFreeAndOnlyTheLookupRuns()
    {
        QVERIFY(get("/api/monitor/diagnostics/varnofiscal-lock").at("isActive") == Json(false));
        for (const char *key : { "varnofiscal-sped-0200", "varnofiscal-returns", "varnofiscal-product-lookup" }) {
            const Json activity = get(QStringLiteral("/api/monitor/activity/") + key);
            QVERIFY2(activity.is_object() && jsonAt(activity, "isBusy").is_boolean(), key);
            // The key must be busy only for the product lookup; both send keys have to read as
            // idle.
            QCOMPARE(strictBool(activity, "isBusy"), QByteArray(key) == "varnofiscal-product-lookup");
        }
    }

    // The fiscal-entry queue holds documents in every status, an operation
    // link that waits for an ICMS rule, rules of two branches (one disabled)
    // and ERP operations of two of the three branches.
    void fiscalEntryRepliesCoverEveryStatus()
    {
        const auto documents =
            readObjectList(get("/api/monitor/fiscal-entry/documents"), FiscalEntryDocument::fromJson);
        QVERIFY(documents.size() >= 12);
        QSet<QString> statuses;
        bool icmsRuleIssue = false;
        for (const FiscalEntryDocument &document : documents) {
            statuses.insert(document.workflowStatus);
            // Only a document waiting for an operation link whose problem
            // isFiscalEntryTaxRuleIssue recognises can set this flag.
            icmsRuleIssue |= document.workflowStatus == fiscal_entry_status::waitingOperationLink
                && isFiscalEntryTaxRuleIssue(document);
            QVERIFY2(validCnpj(document.supplierCnpj), qPrintable(document.supplierCnpj));
            QCOMPARE(document.accessKey.size(), 44);
        }
        // The sets must match exactly, so both a status missing from the samples and an unexpected
        // extra one fail.
        QCOMPARE(statuses,
            QSet<QString>({ "received", "waiting_operation_link", "waiting_product_link", "waiting_tax_rule",
                "already_registered", "rejected", "ready", "ready_to_launch", "launched" }));
        QVERIFY(icmsRuleIssue);
        QCOMPARE(FiscalEntrySummary::fromJson(get("/api/monitor/fiscal-entry/summary")).launchedToday, 3);
        const auto rules =
            readObjectList(get("/api/monitor/fiscal-entry/operation-rules"), FiscalEntryOperationRule::fromJson);
        // At least one rule must be disabled, so the console shows a disabled rule.
        QVERIFY(std::any_of(rules.begin(), rules.end(), [](const auto &rule) { return !rule.enabled; }));
        QSet<QString> operationBranches;
        for (const auto &option :
            readObjectList(get("/api/monitor/fiscal-entry/operations"), FiscalEntryOperationOption::fromJson))
            operationBranches.insert(option.branchId);
        // Only branches 1 and 2 may own ERP operations; any option for another branch fails the
        // comparison.
        QCOMPARE(operationBranches, QSet<QString>({ "1", "2" }));
        for (const char *path : { "/api/monitor/fiscal-entry/sync-classified", "/api/monitor/fiscal-entry/xml/manual",
                 "/api/monitor/fiscal-entry/xml/launch" }) {
            // Each action is posted with an empty body and must answer 200 with a non-empty
            // message.
            const auto response = awaitTask(client_.post(apiUrl(QString::fromLatin1(path)), {}, 5s));
            QCOMPARE(response.statusCode, 200);
            QVERIFY2(!strictText(response.json(), "message").isEmpty(), path);
        }
    }
    // The event log's branch filter: each branch sees its own events only,
    // whatever else the query carries; without the filter, every event.
    void branchFilterAnswersFromItsOwnFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<int>("count");
        QTest::newRow("events, branch 2") << "/api/monitor/communications?limit=200&branchId=2"
                                          << "2" << 2;
        // Branch 3 has no events, so an empty list is the expected answer.
        QTest::newRow("events, branch 3") << "/api/monitor/communications?branchId=3"
                                          << "3" << 0;
        // Without branchId all 7 events come back, and the empty branch skips the per-item check.
        QTest::newRow("events, all") << "/api/monitor/communications?limit=200"
                                     << "" << 7;
        QTest::newRow("audit, branch 1") << "/api/monitor/products/audit-logs?pageSize=50&branchId=1"
                                         << "1" << 3;
    }
    void branchFilterAnswersFromItsOwnFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, branch);
        QFETCH(int, count);
        const auto response = send("GET", path);
        QCOMPARE(response.statusCode, 200);
        const auto items = objectItems(response.json());
        QCOMPARE(int(items.size()), count);
        // When branch is empty, the loop checks nothing and only the count above counts.
        for (const Json &item : items)
            if (!branch.isEmpty())
                QCOMPARE(textOf(item, "branchId"), branch);
    }

    // The file that names the most of the request's parameters wins.
    void queryPicksTheMostSpecificFile_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << ""
                              << "plain";
        QTest::newRow("page 2") << "?page=2"
                                << "page 2";
        // Neither the unrelated x=1 nor the order of parameters keeps the file for page and status
        // from matching.
        QTest::newRow("both, either order") << "?status=em%20curso&x=1&page=2"
                                            << "page 2 em curso";
        // A status alone does not satisfy the page-and-status file, which also needs page, so the
        // plain file answers.
        QTest::newRow("status alone") << "?status=em%20curso"
                                      << "plain";
        // feito matches no status file, so only page=2 counts and the page 2 file answers.
        QTest::newRow("other status") << "?page=2&status=feito"
                                      << "page 2";
        // page=3 matches no file, so the plain one answers.
        QTest::newRow("other page") << "?page=3"
                                    << "plain";
    }
    void queryPicksTheMostSpecificFile()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // Each sample file holds a one-element array naming itself, so the body shows which file
        // answered.
        QCOMPARE(send("GET", "/sample/items" + query).json(), Json::array({ expected.toStdString() }));
    }

    void wrapperCarriesStatusHeadersAndDelay()
    {
        QElapsedTimer clock;
        clock.start();
        const auto response = send("GET", "/sample/unavailable");
        // 290 leaves slack under the wrapper's delay of about 300 ms.
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(response.statusCode, 503);
        QCOMPARE(response.header("Retry-After"), QByteArray("5"));
        QCOMPARE(response.json(), Json({ { "message", "Servico em manutencao." } }));
    }

    void sequenceAnswersInTurnThenRepeatsItsLast()
    {
        const auto first = send("GET", "/sample/flaky");
        QCOMPARE(first.statusCode, 500);
        QCOMPARE(first.body, QByteArray("falha temporaria"));
        // startsWith allows a charset suffix after text/plain.
        QVERIFY(first.header("Content-Type").startsWith("text/plain"));
        for (int i = 0; i < 2; ++i) {
            const auto next = send("GET", "/sample/flaky");
            QCOMPARE(next.statusCode, 200);
            QCOMPARE(next.json(), Json({ { "accepted", true } }));
        }
    }

    // A failed save keeps nothing; a good one answers the next load.
    void savedBodyAnswersTheNextGet()
    {
        // The GET before any save answers 404, showing init dropped anything saved by earlier
        // cases.
        QCOMPARE(send("GET", "/sample/preferences").statusCode, 404);
        QCOMPARE(send("PUT", "/sample/preferences", R"({"columns":["a"]})").statusCode, 500);
        // A PUT answered with 500 keeps nothing, so the GET still answers 404.
        QCOMPARE(send("GET", "/sample/preferences").statusCode, 404);
        QCOMPARE(send("PUT", "/sample/preferences", R"({"columns":["b"]})").json(), Json({ { "saved", true } }));
        // The extra query does not stop the saved body from answering.
        QCOMPARE(send("GET", "/sample/preferences?x=1").json(), Json({ { "columns", { "b" } } }));
    }

    void savedSettingsAreLoadedBack()
    {
        Json settings = get("/api/monitor/settings/current");
        // Changing one field shows the GET returns what was saved and not the sample file again.
        settings["pollingMinutes"] = 9;
        const auto saved = send("PUT", "/api/monitor/settings", jsonBytes(settings));
        QCOMPARE(saved.statusCode, 200);
        QVERIFY(isTrue(saved.json(), "vireveveConnected"));
        QCOMPARE(get("/api/monitor/settings/current"), settings);
    }

    // The fiscal-documents inbox: one page of 200 documents of every kind
    // below a larger total, two more pages by hand, and the details, XML and
    // DANFE of a few of them.
    void fiscalDocumentsOverviewCoversEveryKind()
    {
        const Json overview = get("/api/monitor/fiscal-documents/overview?page=1&pageSize=50");
        const auto documents = objectItems(jsonAt(overview, "documents"));
        // The sample always answers 200 documents, whatever pageSize the query asks for.
        QCOMPARE(int(documents.size()), 200);
        QVERIFY(strictInt(overview, "documentsTotalFiltered") > 200);
        QVERIFY(strictBool(overview, "documentsHasNextPage"));
        QSet<QString> models;
        QSet<QString> statuses;
        bool event = false;
        bool summary = false;
        bool written = false;
        bool bonus = false;
        for (const Json &document : documents) {
            models.insert(strictText(document, "documentModel"));
            statuses.insert(strictText(document, "manifestationStatus"));
            event |= strictText(document, "documentType").contains(QLatin1String("Evento"));
            // A document without XML stands for the summary-only kind.
            summary |= !strictBool(document, "hasXml");
            written |= strictText(document, "fiscalEntryStatus") == QLatin1String("written");
            bonus |= strictText(document, "mainCfop") == QLatin1String("5910");
        }
        QCOMPARE(models, QSet<QString>({ "55", "65", "57" }));
        // Only the number of distinct manifestation statuses is checked, not their names.
        QCOMPARE(statuses.size(), 6);
        QVERIFY(event && summary && written && bonus);
        // The grid's harder rows: an event file of model 55, a document with
        // neither CNPJ, a written one with its entry, a name too long for
        // its column.
        const auto any = [&documents](const std::function<bool(const Json &)> &test) {
            return std::any_of(documents.begin(), documents.end(), test);
        };
        QVERIFY(any([](const Json &d) {
            return strictText(d, "documentType").contains(QLatin1String("Evento"))
                && strictText(d, "documentModel") == QLatin1String("55");
        }));
        QVERIFY(any([](const Json &d) {
            return strictText(d, "issuerCnpj").isEmpty() && strictText(d, "recipientCnpj").isEmpty();
        }));
        QVERIFY(any([](const Json &d) {
            return strictText(d, "fiscalEntryStatus") == QLatin1String("written")
                && jsonAt(d, "vireveveEntryId").is_number_integer() && jsonAt(d, "fiscalEntryUpdatedAt").is_string();
        }));
        QVERIFY(any([](const Json &d) { return strictText(d, "issuerName").size() > 60; }));
        QSet<QString> certificates;
        for (const Json &branch : objectItems(jsonAt(overview, "branches")))
            certificates.insert(strictText(branch, "certificateStatus"));
        QCOMPARE(certificates, QSet<QString>({ "ready", "missing", "expired" }));

        // Page 3 at this page size is the last one, so no next page is reported.
        const Json last = get("/api/monitor/fiscal-documents/overview?page=3&pageSize=200");
        QCOMPARE(strictInt(last, "documentsPage"), 3);
        QVERIFY(!strictBool(last, "documentsHasNextPage"));
    }

    // The variant folder is served over the sandbox: its overview replaces
    // the sandbox's, the other routes stay.
    void engineOfflineVariantReplacesTheOverviewOnly()
    {
        // Served on top of init's folders; the empty problem list shows the variant parsed.
        QCOMPARE(
            backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox_variants/engine_offline")), QStringList());
        // page=2 still gets the variant's empty overview, so the variant answers whatever the
        // query.
        const Json overview = get("/api/monitor/fiscal-documents/overview?page=2");
        QVERIFY(!strictBool(overview, "engineOnline"));
        QVERIFY(objectItems(jsonAt(overview, "branches")).empty());
        QVERIFY(objectItems(jsonAt(overview, "documents")).empty());
        QCOMPARE(strictInt(overview, "documentsTotalFiltered"), 0);
        // Settings still come from the sandbox, which shows the variant replaced only its own
        // route.
        QVERIFY(get("/api/monitor/settings/current").is_object());
    }

    void fiscalDocumentFilesAreServedAsTheyAre()
    {
        const Json overview = get("/api/monitor/fiscal-documents/overview");
        // The first listed document supplies the branch and access key, so its details, XML and
        // DANFE must all exist in the samples.
        const Json first = objectItems(jsonAt(overview, "documents")).front();
        const QString document = QStringLiteral("/api/monitor/fiscal-documents/branches/%1/documents/%2")
                                     .arg(strictText(first, "branchId"), strictText(first, "accessKey"));
        QVERIFY(!objectItems(jsonAt(get(document + "/details"), "items")).empty());
        const auto xml = send("GET", document + "/xml");
        QCOMPARE(xml.statusCode, 200);
        QCOMPARE(xml.header("Content-Type"), QByteArray("application/xml"));
        // The XML has to contain its own access key, which ties the file to the listed document.
        QVERIFY(xml.body.contains(strictText(first, "accessKey").toLatin1()));
        const auto danfe = send("GET", document + "/danfe");
        QCOMPARE(danfe.header("Content-Type"), QByteArray("application/pdf"));
        // %PDF- is the header every PDF file begins with.
        QVERIFY(danfe.body.startsWith("%PDF-"));
    }

    // The SPED engine's TXT files come as the engine writes them: Latin-1
    // bytes with CRLF line ends, each module its own file.
    void spedExportsAreLatin1Bytes()
    {
        for (const char *module : { "icms-ipi", "contribuicoes" }) {
            const HttpResponse reply = send("GET", QStringLiteral("/api/sped/modules/%1/export/txt").arg(module));
            QCOMPARE(reply.statusCode, 200);
            QVERIFY(reply.body.startsWith("|0000|"));
            QVERIFY(reply.body.endsWith("|\r\n"));
            // \xC9 is a single Latin-1 byte; the same letter in UTF-8 would be the two bytes
            // checked as absent below.
            QVERIFY(reply.body.contains("COM\xC9RCIO"));
            QVERIFY(!reply.body.contains("COM\xC3\x89RCIO")); // not UTF-8
            // Equal counts mean every LF belongs to a CRLF, so no line ends with a bare LF.
            QCOMPARE(reply.body.count("\n"), reply.body.count("\r\n"));
        }
    }

    void brokenFilesAreReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("status"); // what the route answers afterwards
        // Bad JSON is reported but still served as raw bytes, so the route answers 200; every
        // other row leaves the route unregistered and answers 404.
        QTest::newRow("not JSON, served as it is") << QByteArray("{oops") << "not JSON" << 200;
        QTest::newRow("unknown key") << QByteArray(R"({"$reply": {"delay": 5}})") << "unknown key \"delay\"" << 404;
        QTest::newRow("status out of range") << QByteArray(R"({"$reply": {"status": 99}})") << "status" << 404;
        QTest::newRow("status not a number") << QByteArray(R"({"$reply": {"status": "500"}})") << "status" << 404;
        QTest::newRow("wrapper beside other keys") << QByteArray(R"({"$reply": {}, "status": 500})") << "alone" << 404;
        QTest::newRow("sequence beside a status")
            << QByteArray(R"({"$reply": {"status": 500, "sequence": [{}]}})") << "stands alone" << 404;
        QTest::newRow("empty sequence") << QByteArray(R"({"$reply": {"sequence": []}})") << "non-empty" << 404;
        QTest::newRow("body and text") << QByteArray(R"({"$reply": {"body": 1, "text": "1"}})") << "one of" << 404;
        QTest::newRow("latin1 beyond Latin-1")
            << QByteArray("{\"$reply\": {\"latin1\": \"\u20ac\"}}") << "Latin-1 characters" << 404;
    }
    void brokenFilesAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QFETCH(int, status);
        // A fresh folder with a single file per row is why exactly one problem is expected.
        QTemporaryDir folder;
        // The path GET/broken/reply.json maps to the route GET /broken/reply that the last line
        // requests.
        QVERIFY(QDir(folder.path()).mkpath("GET/broken"));
        QFile file(folder.filePath("GET/broken/reply.json"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        const QStringList problems = backend_.serveFolder(folder.path());
        QCOMPARE(problems.size(), 1);
        // Each problem starts with the file's path relative to the served folder, followed by the
        // message.
        QVERIFY2(problems[0].startsWith("GET/broken/reply.json: ") && problems[0].contains(problem),
            qPrintable(problems[0]));
        QCOMPARE(send("GET", "/broken/reply").statusCode, status);
    }

    // The sample update channel offers a version the console takes, with the
    // digest of the package it serves; with and without a size.
    void theSampleUpdateChannelOffersAVerifiablePackage_data()
    {
        QTest::addColumn<bool>("withSize");
        QTest::addColumn<bool>("redirected");
        QTest::newRow("with size") << true << false;
        QTest::newRow("without size") << false << false;
        QTest::newRow("behind a redirect") << true << true;
    }
    void theSampleUpdateChannelOffersAVerifiablePackage()
    {
        QFETCH(bool, withSize);
        QFETCH(bool, redirected);
        // The update client checks the server against the fixture's CA, so the channel is served
        // over TLS on 5443.
        QVERIFY(backend_.startTls(5443));
        SampleUpdateChannel::serve(backend_, withSize, 1, redirected);
        // Clearing the log lets the countOf checks at the end count only this download.
        backend_.clearRequests();
        QTemporaryDir temp;
        // Points TMPDIR at a temporary folder, so files written to the system temp folder are
        // removed along with temp.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const AppUpdateChannel channel { QStringLiteral("localhost:5443"), fixtureBytes(QStringLiteral("tls/ca.pem")) };
        AppUpdateService service(std::make_shared<AppUpdateHttpClient>(channel.caCertificates), channel.manifestUrl());
        const auto offered = awaitTask(service.checkForUpdate());
        QVERIFY(offered);
        QCOMPARE(offered->version, QString::fromLatin1(SampleUpdateChannel::version));
        const QByteArray package = SampleUpdateChannel::package();
        QCOMPARE(offered->sizeBytes, withSize ? std::optional<qint64>(package.size()) : std::nullopt);
        // Starts at -1 so the comparison below also shows that the callback ran, including when it
        // reports nullopt.
        std::optional<qint64> total = -1;
        const QString file = awaitTask(
            service.downloadAndVerify(*offered, [&](qint64, std::optional<qint64> reported) { total = reported; }));
        QCOMPARE(total, offered->sizeBytes);
        QFile downloaded(file);
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        const QByteArray bytes = downloaded.readAll();
        QCOMPARE(bytes, package);
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QVERIFY(bytes.contains("app/voriderado_varno.exe"));
        // Behind a redirect, the redirecting path is fetched once and the package path once;
        // without one, only the package path.
        QCOMPARE(
            backend_.countOf("GET", QString::fromLatin1(SampleUpdateChannel::redirectingPath)), redirected ? 1 : 0);
        QCOMPARE(backend_.countOf("GET", QString::fromLatin1(SampleUpdateChannel::packagePath)), 1);
        // Stopped and started again without startTls, so the next case gets the backend back
        // without the TLS port opened above.
        backend_.stop();
        QVERIFY(backend_.start());
    }
};

VARNO_TEST_MAIN(SandboxBackendTest)
#include "tst_sandbox_backend.moc"
