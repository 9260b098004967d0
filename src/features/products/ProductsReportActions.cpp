// The products screen's two saved reports: the LC 224 sales of a period and
// the products whose returned correction failed to be applied.

#include "features/products/ProductReports.h"

#include "api/LocalControlHttpClient.h"
#include "features/products/ProductsViewState.h"
#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "helpers/Failures.h"
#include "platform/Platform.h"

#include <QPointer>

namespace varno {

using namespace std::chrono_literals;

namespace {

constexpr auto productReportTimeout = 60s;

// Fetches a report; a status of 400 or more fails with the reply's message.
// Only a 2xx reply carries the file: any other (a redirect, which is not
// followed) fails with its status and writes nothing.
QCoro::Task<QByteArray> fetchProductReport(QString path, QList<QPair<QString, QString>> query)
{
    const HttpResponse response = co_await localMonitorHttp().get(
        apiUrl(path, query), productReportTimeout, HttpHeaders(), reply_limit::file);
    response.throwUnlessSuccess();
    if (response.statusCode < 200 || response.statusCode > 299)
        throw OperationError(QStringLiteral("HTTP %1").arg(response.statusCode));
    co_return response.body;
}

// Writes the report whole (flushed, through a temporary file, so a failed
// write leaves an older report of that name intact) off the UI thread: a
// report of several megabytes on a slow share must not freeze the window.
QCoro::Task<> writeProductReport(QString path, QByteArray bytes)
{
    std::shared_ptr<platform::FileSystem> files = platform::services().files;
    auto write = [files, path, bytes] { files->writeBytes(path, bytes); };
    QCoro::Task<> writing = runInThread(std::move(write));
    co_await std::move(writing);
}

QString productReportPath(const QString &folder, const QString &fileName)
{
    QStringList parts;
    parts.append(folder);
    parts.append(fileName);
    return platform::joinPath(parts);
}

// The queries, built outside the coroutines: GCC 12 mishandles braced
// initialisers held across a suspension.
QList<QPair<QString, QString>> lc224ReportQuery(const QString &format, const platform::DateRange &period)
{
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("format"), format });
    query.append({ QStringLiteral("startDate"), dateOnlyIso(period.start) });
    query.append({ QStringLiteral("endDate"), dateOnlyIso(period.end) });
    return query;
}

// The backend selects for the branch alone: the screen's other filters are
// not part of the report.
QList<QPair<QString, QString>> applicationIssuesReportQuery(const QString &format, const QString &branchId)
{
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("format"), format });
    if (branchId != QLatin1String("all"))
        query.append({ QStringLiteral("branchId"), branchId });
    return query;
}

} // namespace

QCoro::Task<std::optional<QString>> ProductsViewState::askReportFormat(ProductReportFormatRequest request)
{
    if (!reportFormatAsker_)
        co_return std::nullopt;
    co_return co_await reportFormatAsker_(std::move(request));
}

QCoro::Task<> ProductsViewState::generateLc224Report()
{
    if (lc224ReportRunning_)
        co_return;
    QPointer<ProductsViewState> self(this);
    bool started = false;
    try {
        const Lc224ReportPeriodChoice choice = lc224ReportPeriodChoice(Clock::now().date());
        const std::optional<platform::DateRange> period = co_await platform::dialogs().pickDateRange(
            dialogParent_, QStringLiteral("Relatorio LC 224"), choice.first, choice.last, choice.initial);
        if (!self || !period)
            co_return;
        const std::optional<QString> format = co_await askReportFormat(lc224ReportFormatRequest(*period));
        if (!self || !format)
            co_return;
        const std::optional<QString> folder = co_await platform::dialogs().chooseFolder(
            dialogParent_, QStringLiteral("Escolha a pasta para salvar o relatorio LC 224"));
        if (!self || !folder || lc224ReportRunning_)
            co_return;
        lc224ReportRunning_ = true;
        started = true;
        Q_EMIT changed();

        const QString fileName = lc224ReportFileName(*format, *period);
        QByteArray bytes = co_await fetchProductReport(
            QStringLiteral("/api/monitor/products/lc224-report"), lc224ReportQuery(*format, *period));
        co_await writeProductReport(productReportPath(*folder, fileName), std::move(bytes));
        if (self)
            toast(MonitorToast::success, QStringLiteral("Relatorio salvo em ") + fileName + u'.');
    } catch (const TimeoutError &) {
        if (self)
            toast(MonitorToast::warning,
                QStringLiteral("A geracao do relatorio demorou mais que o esperado. Tente novamente."));
    } catch (const std::exception &error) {
        if (self)
            toast(MonitorToast::error,
                QStringLiteral("Nao foi possivel gerar o relatorio LC 224: ") + failureText(error));
    }
    if (self && started) {
        lc224ReportRunning_ = false;
        Q_EMIT changed();
    }
}

QCoro::Task<> ProductsViewState::generateApplicationIssuesReport()
{
    if (applicationIssuesReportRunning_ || summary_.applicationIssues == 0)
        co_return;
    QPointer<ProductsViewState> self(this);
    bool started = false;
    try {
        // The branch chosen when the operator asked; the dialog's text names it.
        const QString branch = branchId_;
        const bool allBranches = branch == QLatin1String("all");
        const std::optional<QString> format =
            co_await askReportFormat(applicationIssuesReportFormatRequest(allBranches));
        if (!self || !format)
            co_return;
        const std::optional<QString> folder = co_await platform::dialogs().chooseFolder(
            dialogParent_, QStringLiteral("Escolha a pasta para salvar as pendências de aplicação"));
        if (!self || !folder || applicationIssuesReportRunning_)
            co_return;
        applicationIssuesReportRunning_ = true;
        started = true;
        Q_EMIT changed();

        QByteArray bytes =
            co_await fetchProductReport(QStringLiteral("/api/monitor/products/application-issues-report"),
                applicationIssuesReportQuery(*format, branch));
        const QString fileName = applicationIssuesReportFileName(*format, Clock::now().date());
        co_await writeProductReport(productReportPath(*folder, fileName), std::move(bytes));
        if (self)
            toast(MonitorToast::success, QStringLiteral("Relatório salvo em ") + fileName + u'.');
    } catch (const TimeoutError &) {
        if (self)
            toast(MonitorToast::warning,
                QStringLiteral("A geração do relatório demorou mais que o esperado. Tente novamente."));
    } catch (const std::exception &error) {
        if (self)
            toast(MonitorToast::error,
                QStringLiteral("Não foi possível gerar o relatório de pendências: ") + failureText(error));
    }
    if (self && started) {
        applicationIssuesReportRunning_ = false;
        Q_EMIT changed();
    }
}

} // namespace varno
