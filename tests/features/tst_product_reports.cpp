/*
 * Tests for the products screen's two report exports: an LC 224 sales report over a chosen period,
 * and an application-issues report for every branch or for the selected one. Many tests drive a
 * ProductsViewState whose format question is answered by FormatScript, whose platform dialogs take
 * answers queued by script(), and whose files go to a FakeFileSystem, while init() routes both
 * report paths to fixed PDF and CSV bodies. They then check the dialogs asked and their order, the
 * single request target, the written file and the one toast. Other tests restore the platform
 * defaults to write into a QTemporaryDir, walk the real dialogs on a shown ProductsView, or save
 * pictures of the format dialog in both themes.
 */
#include "features/products/ProductReportFormatDialog.h"
#include "features/products/ProductReports.h"
#include "features/products/ProductsView.h"
#include "features/products/ProductsViewState.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;
using platform::DialogAnswer;
using platform::DialogRequest;

// Registered so the data tables can carry these types: QList<DialogAnswer> and
// std::optional<QString> columns are read back by QFETCH.
Q_DECLARE_METATYPE(varno::platform::DialogAnswer)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The page route; newState() answers it with pageWithIssues(), and its summary decides whether the
// issues export runs.
const QString pagePath = QStringLiteral("/api/monitor/products");
const QString lc224Path = QStringLiteral("/api/monitor/products/lc224-report");
const QString issuesPath = QStringLiteral("/api/monitor/products/application-issues-report");
// Every scripted folder answer points here, so each expected file path is built from it by
// fileIn().
const QString folder = QStringLiteral("/relatorios");
// Body that init() routes to the LC 224 path; written files are compared with it byte for byte.
const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n%%EOF\n");
// Body that init() routes to the issues path for either format, so a PDF issues report is also
// written with these bytes.
const QByteArray csvBytes = QByteArrayLiteral("codigo;ean;descricao;problema\r\n10022;789;Arroz;Regra sem cBenef\r\n");

// A branch whose name is "Filial " plus its id: "2" gives "Filial 2".
BranchConfig reportBranch(const QString &id)
{
    BranchConfig branch;
    branch.id = id;
    branch.name = QStringLiteral("Filial ") + id;
    return branch;
}

// A page reply with no products whose summary counts `issues` application issues; zero keeps the
// issues export from running and turns its header button off.
Json pageWithIssues(qint64 issues)
{
    Json reply = Json::object();
    reply["products"] = Json::array();
    reply["summary"] = Json { { "total", 4 }, { "needsReview", 0 }, { "applicationIssues", issues } };
    reply["page"] = 0;
    reply["totalItems"] = 0;
    return reply;
}

// The format dialog as the operator answers it: each request recorded, each
// answer taken in turn (none: closed).
struct FormatScript {
    // Each format request, in the order the state asked it.
    QList<ProductReportFormatRequest> asked;
    // Answers popped front first; std::nullopt means the dialog was closed.
    QList<std::optional<QString>> answers;

    // The returned asker captures this, so the FormatScript must live as long as the state using
    // it; here it is the test's member, reset in init().
    ProductReportFormatAsker asker()
    {
        return [this](ProductReportFormatRequest request) -> QCoro::Task<std::optional<QString>> {
            asked.append(request);
            // An empty list and a queued std::nullopt both answer as a closed dialog.
            co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

using ShownToasts = std::vector<std::pair<MonitorToast, QString>>;

// Builds the path the same way the report code is expected to, so FakeFileSystem keys match:
// "x.pdf" lands under folder.
QString fileIn(const QString &name)
{
    return platform::joinPath({ folder, name });
}

// The window of that type (and name, when one is given) that shows now.
template <typename T> T *shownTopLevel(const QString &name = {})
{
    // Returns the first visible top-level window of type T (and objectName when given); nullptr
    // while none shows, so QTRY loops keep polling.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget);
            window && window->isVisible() && (name.isEmpty() || window->objectName() == name))
            return window;
    return nullptr;
}
} // namespace

class ProductReportsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // A reference into fixture_, bound after fixture_ because members initialise in declaration
    // order.
    FakeBackend &backend_ = fixture_.backend;
    // Replaced and installed again in every init(), so no test sees another's files or dialog
    // answers.
    std::shared_ptr<platform::FakeFileSystem> files_;
    std::shared_ptr<platform::FakeDialogs> dialogs_;
    FormatScript formats_;
    ShownToasts toasts_;

    // Routes the page with `issues` application issues, builds a state with branches "1" and "2",
    // wires the scripted format asker and the toast recorder, then loads page 0 so the summary is
    // known. The requests are cleared last so assertions see only report traffic.
    std::unique_ptr<ProductsViewState> newState(qint64 issues = 3)
    {
        backend_.on("GET", pagePath, FakeReply::json(pageWithIssues(issues)));
        auto state = std::make_unique<ProductsViewState>(
            QList<BranchConfig> { reportBranch(QStringLiteral("1")), reportBranch(QStringLiteral("2")) },
            RefreshMonitorData {});
        state->setReportFormatAsker(formats_.asker());
        QObject::connect(state.get(), &ProductsViewState::toastRequested, state.get(),
            [this](MonitorToast kind, const QString &message) { toasts_.emplace_back(kind, message); });
        awaitTask(state->loadProductsPage(0));
        backend_.clearRequests();
        return state;
    }

    // The products screen over the sample replies, shown.
    std::unique_ptr<ProductsView> sampleScreen()
    {
        // Drops init()'s report routes so the sample replies answer both the page and the reports.
        backend_.clearRoutes();
        // serveFolder() lists what failed to load; here that only warns, while
        // sampleReportsLandInARealFolder fails on it.
        if (!backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")).isEmpty())
            qWarning("the sample replies did not all load");
        // The view is built with empty arguments and owned by the caller through the unique_ptr.
        std::unique_ptr<ProductsView> view(qobject_cast<ProductsView *>(buildProductsView({}, {}, nullptr)));
        view->resize(1300, 800);
        view->show();
        return view;
    }

    // FakeDialogs hands the answers out in the order the dialogs are asked, so the list must
    // follow the report's dialog order.
    void script(const QList<DialogAnswer> &answers)
    {
        for (const DialogAnswer &answer : answers)
            dialogs_->script(answer);
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.start()); }

    void init()
    {
        QVERIFY(fixture_.reset());
        // A fixed now of 25 March 2025, 14:30: issues file names end in 20250325 and the period
        // picker opens on 1 to 25 March.
        Clock::setNowProvider([] { return QDateTime(QDate(2025, 3, 25), QTime(14, 30)); });
        files_ = std::make_shared<platform::FakeFileSystem>();
        dialogs_ = std::make_shared<platform::FakeDialogs>();
        // The fresh file system and dialogs replace the platform ones for this test; cleanup()
        // puts the defaults back.
        platform::install({ .files = files_, .dialogs = dialogs_ });
        // Clears answers and recorded requests left by the previous test.
        formats_ = {};
        toasts_.clear();
        // Default report bodies; failure tests re-route the same paths to change them.
        backend_.on("GET", lc224Path, FakeReply::text(pdfBytes));
        backend_.on("GET", issuesPath, FakeReply::text(csvBytes));
    }

    void cleanup()
    {
        // Restored before the fixture is cleaned up, so no later test inherits this test's file
        // system or dialogs.
        platform::restoreDefaults();
        fixture_.cleanup();
    }

    void reportDatesAndFileNames()
    {
        // yyyyMMdd with the year zero-padded to four digits: year 987 gives "0987".
        QCOMPARE(compactReportDate(QDate(2025, 3, 5)), QStringLiteral("20250305"));
        QCOMPARE(compactReportDate(QDate(987, 11, 9)), QStringLiteral("09871109"));
        // dd/MM/yyyy, as shown in the format dialog text.
        QCOMPARE(formatReportDate(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
        QCOMPARE(formatReportDate(QDate(987, 11, 9)), QStringLiteral("09/11/0987"));
        // The LC 224 name carries both period ends, the issues name only the day it is made.
        QCOMPARE(lc224ReportFileName(QStringLiteral("pdf"), { QDate(2025, 3, 5), QDate(2025, 3, 20) }),
            QStringLiteral("vendas-lc224-20250305-20250320.pdf"));
        QCOMPARE(applicationIssuesReportFileName(QStringLiteral("csv"), QDate(2026, 1, 2)),
            QStringLiteral("pendencias-de-aplicacao-20260102.csv"));
    }

    // The picker always starts at 1 January 2020, ends on 31 December of the next year, and opens
    // from the first of today's month to today: 31 December 2025 opens on 1 to 31 December, last
    // 31 December 2026.
    void periodPickerBounds_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("initialStart");
        QTest::newRow("first day of 2025") << QDate(2025, 1, 1) << QDate(2026, 12, 31) << QDate(2025, 1, 1);
        QTest::newRow("last day of 2025") << QDate(2025, 12, 31) << QDate(2026, 12, 31) << QDate(2025, 12, 1);
        // A leap day as today still opens from 1 February.
        QTest::newRow("leap day") << QDate(2028, 2, 29) << QDate(2029, 12, 31) << QDate(2028, 2, 1);
    }
    void periodPickerBounds()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, last);
        QFETCH(QDate, initialStart);
        const Lc224ReportPeriodChoice choice = lc224ReportPeriodChoice(today);
        QCOMPARE(choice.first, QDate(2020, 1, 1));
        QCOMPARE(choice.last, last);
        QCOMPARE(choice.initial, (platform::DateRange { initialStart, today }));
    }

    // An older file under the same name exists first; the report must overwrite it, as the later
    // contents check shows.
    void lc224ReportIsSavedUnderItsPeriodName()
    {
        auto state = newState();
        files_->put(fileIn(QStringLiteral("vendas-lc224-20250305-20250320.pdf")), "an older report");
        script({ DialogAnswer::range(QDate(2025, 3, 5), QDate(2025, 3, 20)), DialogAnswer::path(folder) });
        formats_.answers = { QStringLiteral("pdf") };
        // Holds the LC 224 request so the report stays running while the second press is tried.
        FakeGate gate = backend_.hold("GET", lc224Path);
        auto running = state->generateLc224Report();
        // Waits until the request has reached the gate, so the running flag below is checked
        // mid-report.
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state->lc224ReportRunning());
        // A second press while it runs opens nothing.
        awaitTask(state->generateLc224Report());
        // Still only the period and folder dialogs of the first press.
        QCOMPARE(dialogs_->asked().size(), 2);
        gate.release();
        awaitTask(std::move(running));

        QCOMPARE(dialogs_->asked().at(0).kind, DialogRequest::Kind::pickDateRange);
        QCOMPARE(dialogs_->asked().at(0).first, QDate(2020, 1, 1));
        QCOMPARE(dialogs_->asked().at(0).last, QDate(2026, 12, 31));
        // The initial range comes from the fixed clock: 1 March to 25 March 2025.
        QCOMPARE(dialogs_->asked().at(0).initialRange, (platform::DateRange { QDate(2025, 3, 1), QDate(2025, 3, 25) }));
        QCOMPARE(formats_.asked.size(), 1);
        QCOMPARE(formats_.asked.at(0).title, QStringLiteral("Relatorio LC 224"));
        QCOMPARE(formats_.asked.at(0).text,
            QStringLiteral("Vendas de 05/03/2025 ate 20/03/2025. Escolha o formato do arquivo."));
        QCOMPARE(formats_.asked.at(0).csvLabel, QStringLiteral("CSV"));
        QCOMPARE(formats_.asked.at(0).pdfLabel, QStringLiteral("PDF"));
        QCOMPARE(dialogs_->asked().at(1).kind, DialogRequest::Kind::chooseFolder);
        QCOMPARE(dialogs_->asked().at(1).title, QStringLiteral("Escolha a pasta para salvar o relatorio LC 224"));

        const auto sent = backend_.requestsTo(lc224Path);
        QCOMPARE(sent.size(), size_t(1));
        // Query order is format, then startDate and endDate as ISO dates.
        QCOMPARE(sent.front().target,
            QByteArray("/api/monitor/products/lc224-report?format=pdf&startDate=2025-03-05&endDate=2025-03-20"));
        QCOMPARE(files_->contents(fileIn(QStringLiteral("vendas-lc224-20250305-20250320.pdf"))),
            std::optional<QByteArray>(pdfBytes));
        // The toast names only the file, not the folder.
        QCOMPARE(toasts_,
            (ShownToasts {
                { MonitorToast::success, QStringLiteral("Relatorio salvo em vendas-lc224-20250305-20250320.pdf.") } }));
        QVERIFY(!state->lc224ReportRunning());
    }

    // "all" leaves the state unfiltered and the target has no branchId; a branch id adds branchId
    // and changes the dialog text.
    void applicationIssuesReportAsksForTheChosenBranch_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("text");
        QTest::newRow("every branch, csv")
            << "all"
            << "csv" << QByteArray("/api/monitor/products/application-issues-report?format=csv")
            << "O arquivo incluirá as pendências de todas as filiais, com código interno, código de barras, descrição "
               "e o problema a tratar.";
        QTest::newRow("one branch, pdf")
            << "2"
            << "pdf" << QByteArray("/api/monitor/products/application-issues-report?format=pdf&branchId=2")
            << "O arquivo incluirá as pendências da filial selecionada, com código interno, código de barras, "
               "descrição e o problema a tratar.";
    }
    void applicationIssuesReportAsksForTheChosenBranch()
    {
        QFETCH(QString, branch);
        QFETCH(QString, format);
        QFETCH(QByteArray, target);
        QFETCH(QString, text);
        auto state = newState();
        // Selecting a branch reloads the page; waiting for the load and for the backend to settle,
        // then clearing, keeps that reload out of the request count.
        if (branch != QLatin1String("all")) {
            state->selectBranch(branch);
            QTRY_VERIFY(!state->pageLoading());
            QVERIFY(backend_.settle());
            backend_.clearRequests();
        }
        script({ DialogAnswer::path(folder) });
        formats_.answers = { format };
        awaitTask(state->generateApplicationIssuesReport());

        QCOMPARE(formats_.asked.size(), 1);
        QCOMPARE(formats_.asked.at(0).title, QStringLiteral("Exportar pendências de aplicação"));
        QCOMPARE(formats_.asked.at(0).text, text);
        QCOMPARE(formats_.asked.at(0).csvLabel, QStringLiteral("Salvar CSV"));
        QCOMPARE(formats_.asked.at(0).pdfLabel, QStringLiteral("Salvar PDF"));
        // The issues export asks no period, only the folder.
        QCOMPARE(dialogs_->asked().size(), 1);
        QCOMPARE(
            dialogs_->asked().at(0).title, QStringLiteral("Escolha a pasta para salvar as pendências de aplicação"));
        const auto sent = backend_.requestsTo(issuesPath);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().target, target);
        const QString name = QStringLiteral("pendencias-de-aplicacao-20250325.") + format;
        // Both formats get csvBytes because the issues route serves that body whatever format is
        // asked.
        QCOMPARE(files_->contents(fileIn(name)), std::optional<QByteArray>(csvBytes));
        QCOMPARE(
            toasts_, (ShownToasts { { MonitorToast::success, QStringLiteral("Relatório salvo em ") + name + u'.' } }));
        QVERIFY(!state->applicationIssuesReportRunning());
    }

    // With zero application issues the export returns before any dialog or request.
    void applicationIssuesReportNeedsAnIssue()
    {
        auto state = newState(0);
        formats_.answers = { QStringLiteral("csv") };
        script({ DialogAnswer::path(folder) });
        awaitTask(state->generateApplicationIssuesReport());
        QVERIFY(formats_.asked.isEmpty());
        QVERIFY(dialogs_->asked().isEmpty());
        QCOMPARE(backend_.countOf("GET", issuesPath), 0);
    }

    // dialogsAsked counts platform dialogs only, up to and including the cancelled one; the format
    // question goes to FormatScript. LC 224 asks period, format, folder; issues asks format, then
    // folder.
    void cancellingAnyDialogSendsNothing_data()
    {
        QTest::addColumn<bool>("lc224");
        QTest::addColumn<QList<DialogAnswer>>("answers");
        QTest::addColumn<std::optional<QString>>("format");
        QTest::addColumn<int>("dialogsAsked");
        const DialogAnswer period = DialogAnswer::range(QDate(2025, 3, 1), QDate(2025, 3, 2));
        QTest::newRow("lc224: no period") << true << QList<DialogAnswer> { DialogAnswer::cancel() }
                                          << std::optional<QString>(QStringLiteral("pdf")) << 1;
        QTest::newRow("lc224: format dialog closed")
            << true << QList<DialogAnswer> { period } << std::optional<QString>() << 1;
        QTest::newRow("lc224: no folder") << true << QList<DialogAnswer> { period, DialogAnswer::cancel() }
                                          << std::optional<QString>(QStringLiteral("csv")) << 2;
        // Closing the format dialog first leaves no platform dialog asked at all.
        QTest::newRow("issues: format dialog closed")
            << false << QList<DialogAnswer> {} << std::optional<QString>() << 0;
        QTest::newRow("issues: no folder") << false << QList<DialogAnswer> { DialogAnswer::cancel() }
                                           << std::optional<QString>(QStringLiteral("pdf")) << 1;
    }
    void cancellingAnyDialogSendsNothing()
    {
        QFETCH(bool, lc224);
        QFETCH(QList<DialogAnswer>, answers);
        QFETCH(std::optional<QString>, format);
        QFETCH(int, dialogsAsked);
        auto state = newState();
        script(answers);
        // format may be std::nullopt, which FormatScript answers as a closed dialog.
        formats_.answers = { format };
        awaitTask(lc224 ? state->generateLc224Report() : state->generateApplicationIssuesReport());
        QCOMPARE(dialogs_->asked().size(), dialogsAsked);
        // Settling first makes the empty request list mean nothing was sent, rather than nothing
        // has arrived yet.
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty());
        QVERIFY(files_->paths().isEmpty());
        QVERIFY(toasts_.empty());
        QVERIFY(!state->lc224ReportRunning());
        QVERIFY(!state->applicationIssuesReportRunning());
    }

    // The toast kind travels as int and is turned back by MonitorToast(kind). The refused body "
    // Periodo invalido \n" shows trimmed after "Exception: ", an empty 500 body falls back to
    // "HTTP 500", and a timeout is a warning, not an error.
    void failuresShowTheirToastAndLeaveTheOlderFile_data()
    {
        QTest::addColumn<bool>("lc224");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const int error = int(MonitorToast::error);
        const int warning = int(MonitorToast::warning);
        QTest::newRow("lc224 refused") << true << "refused" << error
                                       << "Nao foi possivel gerar o relatorio LC 224: Exception: Periodo invalido";
        QTest::newRow("lc224 refused without a body")
            << true << "empty" << error << "Nao foi possivel gerar o relatorio LC 224: Exception: HTTP 500";
        QTest::newRow("lc224 timed out") << true << "timeout" << warning
                                         << "A geracao do relatorio demorou mais que o esperado. Tente novamente.";
        QTest::newRow("lc224 unwritable folder")
            << true << "write" << error << "Nao foi possivel gerar o relatorio LC 224: write failed";
        // Only a 2xx reply carries the file; a redirect is not followed.
        QTest::newRow("lc224 redirected")
            << true << "redirect" << error << "Nao foi possivel gerar o relatorio LC 224: Exception: HTTP 302";
        QTest::newRow("issues redirected")
            << false << "redirect" << error << "Não foi possível gerar o relatório de pendências: Exception: HTTP 302";
        QTest::newRow("issues refused")
            << false << "refused" << error
            << "Não foi possível gerar o relatório de pendências: Exception: Periodo invalido";
        QTest::newRow("issues timed out")
            << false << "timeout" << warning << "A geração do relatório demorou mais que o esperado. Tente novamente.";
        QTest::newRow("issues unwritable folder")
            << false << "write" << error << "Não foi possível gerar o relatório de pendências: write failed";
    }
    void failuresShowTheirToastAndLeaveTheOlderFile()
    {
        QFETCH(bool, lc224);
        QFETCH(QString, failure);
        QFETCH(int, kind);
        QFETCH(QString, message);
        auto state = newState();
        // The LC 224 name follows the scripted 1 to 2 March period, the issues name the clock's 25
        // March.
        const QString path = lc224 ? lc224Path : issuesPath;
        const QString name = lc224 ? QStringLiteral("vendas-lc224-20250301-20250302.pdf")
                                   : QStringLiteral("pendencias-de-aplicacao-20250325.pdf");
        // The file must survive every failure unchanged, and no second file may appear.
        files_->put(fileIn(name), "an older report");
        // With manual time the report's timeout fires only when the test advances the clock.
        Clock::useManualTime();
        std::optional<FakeGate> never;
        // Releases the held request on every exit, including a failed check, so it does not stay
        // pending after the test.
        const auto release = qScopeGuard([&never] {
            if (never)
                never->release();
        });
        if (failure == QLatin1String("refused"))
            backend_.on("GET", path, FakeReply::text("  Periodo invalido \n", 500));
        else if (failure == QLatin1String("empty"))
            backend_.on("GET", path, FakeReply::text({}, 500));
        else if (failure == QLatin1String("redirect"))
            backend_.on("GET", path, FakeReply::text("<html>Moved</html>", 302));
        else if (failure == QLatin1String("timeout")) {
            // The body would be valid, but the hold keeps it from ever arriving.
            backend_.on("GET", path, FakeReply::text(pdfBytes));
            never = backend_.hold("GET", path);
        } else
            files_->failWrites();
        // Only LC 224 asks for a period, ahead of the folder.
        if (lc224)
            script({ DialogAnswer::range(QDate(2025, 3, 1), QDate(2025, 3, 2)) });
        script({ DialogAnswer::path(folder) });
        formats_.answers = { QStringLiteral("pdf") };
        // Started at once and polled through isDone(), since the timeout row needs the clock
        // advanced while it runs.
        StartedTask<void> report(lc224 ? state->generateLc224Report() : state->generateApplicationIssuesReport());
        if (never) {
            // The report never comes: the clock runs out its 60 s.
            QTRY_COMPARE_WITH_TIMEOUT(never->waiting(), 1, 30000);
            Clock::advance(60s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(report.isDone(), 30000);

        // Exactly one toast, of the row's kind and text.
        QCOMPARE(toasts_, (ShownToasts { { MonitorToast(kind), message } }));
        QCOMPARE(files_->contents(fileIn(name)), std::optional<QByteArray>("an older report"));
        // Only the older file exists: a failed report leaves no partial file beside it.
        QCOMPARE(files_->paths().size(), 1);
        QVERIFY(!state->lc224ReportRunning());
        QVERIFY(!state->applicationIssuesReportRunning());
    }

    // The state is destroyed while its request is held; after release the task must still finish,
    // and no toast reaches the recorder.
    void aScreenClosedDuringTheRequestShowsNothing()
    {
        auto state = newState();
        script({ DialogAnswer::range(QDate(2025, 3, 1), QDate(2025, 3, 2)), DialogAnswer::path(folder) });
        formats_.answers = { QStringLiteral("csv") };
        FakeGate gate = backend_.hold("GET", lc224Path);
        auto running = state->generateLc224Report();
        QTRY_COMPARE(gate.waiting(), 1);
        state.reset();
        gate.release();
        awaitTask(std::move(running));
        QVERIFY(toasts_.empty());
    }

    // Sample replies and the real file system: only dialogs stay scripted, so the reports land on
    // disk.
    void sampleReportsLandInARealFolder()
    {
        backend_.clearRoutes();
        // Every sample reply must load here, unlike in sampleScreen().
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")), QStringList());
        platform::restoreDefaults();
        platform::install({ .dialogs = dialogs_ });
        QTemporaryDir target;
        QVERIFY(target.isValid());
        auto state = std::make_unique<ProductsViewState>(QList<BranchConfig> {}, RefreshMonitorData {});
        state->setReportFormatAsker(formats_.asker());
        QObject::connect(state.get(), &ProductsViewState::toastRequested, state.get(),
            [this](MonitorToast kind, const QString &message) { toasts_.emplace_back(kind, message); });
        awaitTask(state->loadProductsPage(0));
        // The samples must report issues, or the third export would return before its dialogs.
        QVERIFY(state->summary().applicationIssues > 0);

        // Five answers for three reports: period and folder twice for LC 224, then one folder for
        // issues; the formats go pdf, csv, pdf.
        script({ DialogAnswer::range(QDate(2025, 3, 5), QDate(2025, 3, 20)), DialogAnswer::path(target.path()),
            DialogAnswer::range(QDate(2025, 3, 5), QDate(2025, 3, 20)), DialogAnswer::path(target.path()),
            DialogAnswer::path(target.path()) });
        formats_.answers = { QStringLiteral("pdf"), QStringLiteral("csv"), QStringLiteral("pdf") };
        awaitTask(state->generateLc224Report());
        awaitTask(state->generateLc224Report());
        awaitTask(state->generateApplicationIssuesReport());

        const QDir folder(target.path());
        // The same period in two formats gives two files differing only in extension.
        QCOMPARE(folder.entryList(QDir::Files),
            QStringList({ "pendencias-de-aplicacao-20250325.pdf", "vendas-lc224-20250305-20250320.csv",
                "vendas-lc224-20250305-20250320.pdf" }));
        QFile pdf(folder.filePath(QStringLiteral("vendas-lc224-20250305-20250320.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray pdfData = pdf.readAll();
        QVERIFY(pdfData.startsWith("%PDF-1.4"));
        QVERIFY(pdfData.trimmed().endsWith("%%EOF"));
        QFile csv(folder.filePath(QStringLiteral("vendas-lc224-20250305-20250320.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The sample CSV reply starts with its own header line, not csvBytes.
        QVERIFY(csv.readAll().startsWith("codigo;descricao;quantidade;valor\r\n"));
        QCOMPARE(toasts_.size(), size_t(3));
        for (const auto &[kind, message] : toasts_)
            QCOMPARE(kind, MonitorToast::success);
    }

    // A 6 MiB body must reach disk whole, with the event loop still running while it arrives and
    // is written.
    void aLargeReportIsWrittenWhole()
    {
        QTemporaryDir target;
        platform::restoreDefaults();
        platform::install({ .dialogs = dialogs_ });
        constexpr qint64 size = 6 * 1024 * 1024;
        // Byte i is 'a' + i % 26, so any byte checks its position: the last, 6291455, gives
        // 6291455 % 26 = 1, that is 'b'.
        backend_.on("GET", lc224Path, FakeReply::generated(size, [](qint64 offset, qint64 length) {
            QByteArray piece(length, Qt::Uninitialized);
            for (qint64 i = 0; i < length; ++i)
                piece[i] = char('a' + (offset + i) % 26);
            return piece;
        }));
        // Called after the LC 224 route is set, since newState() only routes the page.
        auto state = newState();
        script({ DialogAnswer::range(QDate(2025, 3, 1), QDate(2025, 3, 2)), DialogAnswer::path(target.path()) });
        formats_.answers = { QStringLiteral("csv") };
        // A 5 ms timer counts ticks; if the transfer or write blocked the event loop until the
        // end, the count could stay zero.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(5);
        awaitTask(state->generateLc224Report(), 30000);
        QFile file(QDir(target.path()).filePath(QStringLiteral("vendas-lc224-20250301-20250302.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), size);
        QCOMPARE(bytes.at(size - 1), char('a' + (size - 1) % 26));
        // The window kept its event loop while the report came and was written.
        QVERIFY(ticks > 0);
        QCOMPARE(toasts_.size(), size_t(1));
    }

    // Three rounds, each a new dialog: press CSV, press PDF, press Escape.
    void formatDialogAnswersEachButtonOrNothing()
    {
        const ProductReportFormatRequest request = lc224ReportFormatRequest({ QDate(2025, 3, 5), QDate(2025, 3, 20) });
        for (const char *pressed : { "productReportFormatCsv", "productReportFormatPdf", "" }) {
            QWidget owner;
            owner.resize(800, 600);
            owner.show();
            // Starts as "unset", so a round that never assigns the answer fails the comparison.
            std::optional<QString> answer = QStringLiteral("unset");
            bool done = false;
            const auto asking = [&]() -> QCoro::Task<> {
                answer = co_await ProductReportFormatDialog::ask(&owner, request);
                done = true;
            };
            auto task = asking();
            ProductReportFormatDialog *dialog = nullptr;
            // The dialog is created as a child of owner, which is how findChild locates it.
            QTRY_VERIFY((dialog = owner.findChild<ProductReportFormatDialog *>()) != nullptr);
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("productReportFormatText"))->text(), request.text);
            // CSV is the text button and PDF the filled one.
            QCOMPARE(dialog->csvButton()->variant(), OButtonVariant::text);
            QCOMPARE(dialog->pdfButton()->variant(), OButtonVariant::filled);
            if (*pressed)
                QTest::mouseClick(dialog->findChild<OButton *>(QString::fromLatin1(pressed)), Qt::LeftButton);
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY(done);
            const QString expected = QString::fromLatin1(pressed);
            // A button name ending in Csv answers "csv", one ending in Pdf answers "pdf", and
            // Escape answers nothing.
            QCOMPARE(answer,
                expected.endsWith(QLatin1String("Csv"))       ? std::optional<QString>(QStringLiteral("csv"))
                    : expected.endsWith(QLatin1String("Pdf")) ? std::optional<QString>(QStringLiteral("pdf"))
                                                              : std::optional<QString>());
        }
    }

    // The header buttons on the sample screen: LC 224 shows loading and turns off while it runs,
    // the issues export is unaffected, and it turns off when the summary has no issues.
    void headerButtonsFollowTheReports()
    {
        const std::unique_ptr<ProductsView> screen = sampleScreen();
        ProductsView *view = screen.get();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(view->state().summary().applicationIssues > 0);
        auto *lc224 = view->findChild<OButton *>(QStringLiteral("productsLc224Report"));
        auto *issues = view->findChild<OButton *>(QStringLiteral("productsApplicationIssuesReport"));
        // Waits for the summary to load, since the issues button stays off until issues are known.
        QTRY_VERIFY(issues->canPress());
        QVERIFY(lc224->canPress());

        // The view's own format dialog answers; the operator presses PDF.
        script({ DialogAnswer::range(QDate(2025, 3, 1), QDate(2025, 3, 2)), DialogAnswer::path(folder) });
        FakeGate gate = backend_.hold("GET", lc224Path);
        QTest::mouseClick(lc224, Qt::LeftButton);
        ProductReportFormatDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = view->findChild<ProductReportFormatDialog *>()) != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->pdfButton(), Qt::LeftButton);
        QTRY_COMPARE(gate.waiting(), 1);
        // While held, the LC 224 button loads and refuses presses; the issues button stays
        // pressable.
        QTRY_VERIFY(lc224->isLoading());
        QVERIFY(!lc224->logicalEnabled());
        QVERIFY(issues->canPress());
        gate.release();
        QTRY_VERIFY(!view->state().lc224ReportRunning());
        QVERIFY(lc224->canPress());
        // The file lands in FakeFileSystem, which init() installed and this test keeps.
        QVERIFY(files_->contents(fileIn(QStringLiteral("vendas-lc224-20250301-20250302.pdf"))).has_value());

        // A summary without application issues leaves the export off.
        backend_.on("GET", pagePath, FakeReply::json(pageWithIssues(0)));
        awaitTask(view->state().loadProductsPage(0));
        QTRY_VERIFY(!issues->logicalEnabled());
        QVERIFY(lc224->canPress());
    }

    // The whole LC 224 path as the operator walks it, through the console's
    // own dialogs (period, format, folder) and the sample replies, into a
    // real folder; every dialog is gone afterwards.
    void lc224ReportThroughTheRealDialogs()
    {
        // Real dialogs and files here; the PDF is read back from target.
        platform::restoreDefaults();
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const std::unique_ptr<ProductsView> screen = sampleScreen();
        ProductsView *view = screen.get();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(view->state().summary().total > 0);
        // The view's state has no recorder from newState(), so toasts are connected here.
        QObject::connect(&view->state(), &ProductsViewState::toastRequested, view,
            [this](MonitorToast kind, const QString &message) { toasts_.emplace_back(kind, message); });

        QTest::mouseClick(view->findChild<OButton *>(QStringLiteral("productsLc224Report")), Qt::LeftButton);
        QDialog *period = nullptr;
        // The period picker is a top-level QDialog named "platformDialog".
        QTRY_VERIFY((period = shownTopLevel<QDialog>(QStringLiteral("platformDialog"))) != nullptr);
        // The month so far, as the picker opens.
        QTest::mouseClick(period->findChild<QPushButton *>(QStringLiteral("dialogAccept")), Qt::LeftButton);

        ProductReportFormatDialog *format = nullptr;
        QTRY_VERIFY((format = shownTopLevel<ProductReportFormatDialog>()) != nullptr);
        // The text confirms the accepted initial range, 1 to 25 March by the fixed clock.
        QCOMPARE(format->findChild<QLabel *>(QStringLiteral("productReportFormatText"))->text(),
            QStringLiteral("Vendas de 01/03/2025 ate 25/03/2025. Escolha o formato do arquivo."));
        QTest::mouseClick(format->pdfButton(), Qt::LeftButton);

        QFileDialog *folder = nullptr;
        QTRY_VERIFY((folder = shownTopLevel<QFileDialog>()) != nullptr);
        QCOMPARE(folder->windowTitle(), QStringLiteral("Escolha a pasta para salvar o relatorio LC 224"));
        // Open in the folder and accepted: the folder itself is the answer.
        folder->setDirectory(target.path());
        // With the directory set and accepted, the folder chosen is target itself.
        static_cast<QDialog *>(folder)->accept();

        QTRY_COMPARE(toasts_.size(), size_t(1));
        QCOMPARE(toasts_.front(),
            std::make_pair(
                MonitorToast::success, QStringLiteral("Relatorio salvo em vendas-lc224-20250301-20250325.pdf.")));
        QFile pdf(QDir(target.path()).filePath(QStringLiteral("vendas-lc224-20250301-20250325.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-1.4"));
        const auto sent = backend_.requestsTo(lc224Path);
        QCOMPARE(sent.size(), size_t(1));
        // The period in the request matches the one accepted in the picker.
        QCOMPARE(sent.front().target,
            QByteArray("/api/monitor/products/lc224-report?format=pdf&startDate=2025-03-01&endDate=2025-03-25"));

        // The dialogs are deleted once they have answered, and the screen
        // goes on: a second report opens a fresh period picker.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!view->findChild<ProductReportFormatDialog *>());
        QTRY_VERIFY(!view->state().lc224ReportRunning());
        QTest::mouseClick(view->findChild<OButton *>(QStringLiteral("productsLc224Report")), Qt::LeftButton);
        QTRY_VERIFY((period = shownTopLevel<QDialog>(QStringLiteral("platformDialog"))) != nullptr);
        // Escape cancels the second picker, and no second request follows.
        QTest::keyClick(period, Qt::Key_Escape);
        QTRY_VERIFY(!shownTopLevel<QDialog>(QStringLiteral("platformDialog")));
        QCOMPARE(backend_.requestsTo(lc224Path).size(), size_t(1));
    }

    // Pictures of both format dialogs in light and dark: "product-report-format-lc224-dark" and
    // the like.
    void formatDialogPictures()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            for (const bool lc224 : { true, false }) {
                ProductReportFormatDialog dialog(lc224
                        ? lc224ReportFormatRequest({ QDate(2025, 3, 5), QDate(2025, 3, 20) })
                        : applicationIssuesReportFormatRequest(true));
                dialog.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                QVERIFY(saveScreen(dialog,
                    QStringLiteral("product-report-format-") + (lc224 ? "lc224-" : "issues-")
                        + (brightness == Brightness::dark ? "dark" : "light")));
            }
        }
        // Ends in the light theme whatever the loop left.
        applyApplicationTheme(Brightness::light);
    }
};

// The test's entry point; the moc include below supplies the Q_OBJECT code for this file's class.
VARNO_TEST_MAIN(ProductReportsTest)
#include "tst_product_reports.moc"
