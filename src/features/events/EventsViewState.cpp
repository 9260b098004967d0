/*
 * Holds the event log's data (the communication list and the audit log, both filtered by the
 * chosen branch) and runs the clear and return-check operations against the local monitor HTTP
 * API. Each operation sets its busy flag, emits changed(), awaits its request, and after every
 * await checks through a QPointer that the object still exists before touching members. Each load
 * stamps a counter before it sends, and a reply whose stamp is no longer the newest is dropped.
 * Outcomes go out through toastRequested or through the start and finish activity callbacks.
 */
#include "features/events/EventsViewState.h"

#include "api/LocalControlHttpClient.h"
#include "features/events/EventsTexts.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "helpers/Texts.h"
#include "models/BranchLookups.h"
#include "models/VarnoFiscalActivityTexts.h"

#include <QPointer>

namespace varno {

using namespace std::chrono_literals;

namespace {
const QString communicationFailure = QStringLiteral("Opa! A comunicação não funcionou.");
const QString returnCheckTitle = QStringLiteral("Buscando respostas");
const QString returnCheckMessage = QStringLiteral("Consultando a VarnoFiscal e aplicando retornos no Vireveve.");
constexpr auto loadTimeout = 20s;
// 21600 seconds is six hours: the return check may run long in the backend, while loads and
// clearing use the 20 s limit.
constexpr auto returnCheckTimeout = 21600s;

// Method and URL are taken by value so the coroutine frame owns them across the suspension.
QCoro::Task<HttpResponse> sendRequest(QByteArray method, QUrl url, std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    co_return co_await localMonitorHttp().send(std::move(request), timeout);
}

// Runs a load to its end and tells whether it failed, so that two loads can
// be awaited side by side and each keeps what it got.
QCoro::Task<bool> succeeded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        // Any exception counts as a failure, so a throwing load never stops the other one from
        // being awaited.
        co_return false;
    }
}
} // namespace

EventsViewState::EventsViewState(
    QList<BranchConfig> branches, StartActivity onStartActivity, FinishActivity onFinishActivity, QObject *parent)
    : QObject(parent)
    , branches_(std::move(branches))
    , onStartActivity_(std::move(onStartActivity))
    , onFinishActivity_(std::move(onFinishActivity))
{
    // The returned task is not kept; the load runs on by itself and reports through changed() and
    // toastRequested.
    loadEventsData();
}

EventsViewState::~EventsViewState() = default;

void EventsViewState::setBranches(QList<BranchConfig> branches)
{
    branches_ = std::move(branches);
    Q_EMIT changed();
}

QString EventsViewState::shownBranchSelection() const
{
    return validBranchSelection(branches_, branchId_);
}

QList<QPair<QString, QString>> EventsViewState::branchQuery() const
{
    QList<QPair<QString, QString>> query;
    // "all" sends no branch parameter at all, e.g. "all" gives an empty query and "b1" gives
    // branchId=b1.
    if (branchId_ != QLatin1String("all"))
        query.append({ QStringLiteral("branchId"), branchId_ });
    return query;
}

QCoro::Task<> EventsViewState::loadCommunications()
{
    QPointer<EventsViewState> self(this);
    // Stamped before the await: if another load starts meanwhile the counter moves on and this
    // reply fails the check below.
    const quint64 request = ++communicationsRequest_;
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("limit"), QString::number(communicationsLimit) });
    query.append(branchQuery());
    const HttpResponse response =
        co_await sendRequest("GET", apiUrl(QStringLiteral("/api/monitor/communications"), query), loadTimeout);
    // A refused status ends here without throwing, so the held list stays and no failure is
    // reported for it.
    if (!self || request != communicationsRequest_ || !response.isSuccess())
        co_return;
    const Json body = response.json({ nullptr, communicationsLimit });
    if (!body.is_array())
        co_return;
    // At most the page asked for: a backend that sends more never makes the
    // screen hold (or draw) more.
    communications_ = readObjectList(body, CommunicationEvent::fromJson, communicationsLimit);
}

QCoro::Task<> EventsViewState::loadAuditLogs()
{
    QPointer<EventsViewState> self(this);
    const quint64 request = ++auditLogsRequest_;
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("pageSize"), QString::number(auditLogPageSize) });
    query.append(branchQuery());
    const HttpResponse response =
        co_await sendRequest("GET", apiUrl(QStringLiteral("/api/monitor/products/audit-logs"), query), loadTimeout);
    if (!self || request != auditLogsRequest_ || !response.isSuccess())
        co_return;
    const Json body = response.json({ nullptr, auditLogPageSize });
    if (!body.is_array())
        co_return;
    auditLogs_ = readObjectList(body, AuditLogEntry::fromJson, auditLogPageSize);
}

QCoro::Task<> EventsViewState::loadEventsData()
{
    QPointer<EventsViewState> self(this);
    // Same stamping as the single loads, but for the whole run, so only the newest run clears
    // loading_ and toasts.
    const quint64 run = ++loadRun_;
    loading_ = true;
    Q_EMIT changed();
    // Both tasks are created before either is awaited, so the two requests are in flight together;
    // each stores its own list whatever the other does.
    auto communications = succeeded(loadCommunications());
    auto auditLogs = succeeded(loadAuditLogs());
    const bool communicationsLoaded = co_await std::move(communications);
    const bool auditLogsLoaded = co_await std::move(auditLogs);
    // A newer run owns the busy flag and the report from here on.
    if (!self || run != loadRun_)
        co_return;
    loading_ = false;
    // One toast covers either or both failures; a list that did load is kept.
    if (!communicationsLoaded || !auditLogsLoaded)
        Q_EMIT toastRequested(MonitorToast::error, communicationFailure);
    Q_EMIT changed();
}

QCoro::Task<> EventsViewState::selectBranch(QString id)
{
    branchId_ = std::move(id);
    // Emitted before the load so the dropdown shows the new choice at once.
    Q_EMIT changed();
    co_await loadEventsData();
}

QCoro::Task<> EventsViewState::clearCommunications()
{
    QPointer<EventsViewState> self(this);
    clearing_ = true;
    Q_EMIT changed();
    try {
        const HttpResponse response = co_await sendRequest(
            "DELETE", apiUrl(QStringLiteral("/api/monitor/communications"), branchQuery()), loadTimeout);
        // The screen may be gone after the request; nothing on this object is touched then.
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            const QString body = QString::fromUtf8(response.body);
            // The backend's own text is shown when it is not blank; otherwise the generic failure
            // text.
            Q_EMIT toastRequested(MonitorToast::error, body.trimmed().isEmpty() ? communicationFailure : body);
        } else {
            // Emptied locally first so the screen clears at once; a throwing reload goes to the
            // catch below and toasts an error instead of the success text.
            communications_.clear();
            Q_EMIT changed();
            co_await loadCommunications();
            if (!self)
                co_return;
            Q_EMIT toastRequested(MonitorToast::success, QStringLiteral("Eventos limpos da base."));
        }
    } catch (...) {
        if (!self)
            co_return;
        Q_EMIT toastRequested(MonitorToast::error, communicationFailure);
    }
    if (!self)
        co_return;
    // Reached on every path where the object survives, so the busy flag is always released.
    clearing_ = false;
    Q_EMIT changed();
}

QCoro::Task<> EventsViewState::checkVarnoFiscalReturns()
{
    QPointer<EventsViewState> self(this);
    // The controller outlives this screen: the routine it follows is ended
    // with the check's outcome even when the operator has left the event log.
    const StartActivity start = onStartActivity_;
    const FinishActivity finish = onFinishActivity_;
    // Captures the local copy by reference; the copy lives in the coroutine frame for the whole
    // call.
    const auto finishWith = [&finish](const QString &title, const QString &message) {
        if (finish)
            finish(title, message);
    };
    checkingReturns_ = true;
    Q_EMIT changed();
    if (start)
        start(returnCheckTitle, returnCheckMessage, QString::fromLatin1(activityKeyReturns), std::nullopt);

    bool reload = false;
    try {
        const HttpResponse response = co_await sendRequest("POST",
            apiUrl(QStringLiteral("/api/monitor/varnofiscal/returns/check-now"), branchQuery()), returnCheckTimeout);
        if (!response.isSuccess()) {
            // Unlike clearing, only an empty body falls back to the generic text; the text is
            // passed through shorten with 180.
            const QString body = response.body.isEmpty() ? communicationFailure : QString::fromUtf8(response.body);
            finishWith(QStringLiteral("Busca de respostas falhou"), shorten(body, 180));
        } else if (response.statusCode == 202) {
            // Accepted: the check goes on in the backend and the controller's
            // progress poll finishes the routine when the backend is idle.
            if (start)
                start(returnCheckTitle, returnCheckMessage, QString::fromLatin1(activityKeyReturns), std::nullopt);
        } else {
            const Json body = response.json();
            const QString message =
                body.is_object() ? formatReturnCheckActivity(body) : shorten(QString::fromUtf8(response.body), 180);
            finishWith(QStringLiteral("Respostas buscadas"), message);
            reload = true;
        }
    } catch (const TimeoutError &) {
        finishWith(QStringLiteral("Busca demorou demais"),
            QStringLiteral("Passou do tempo esperado. O monitor pode terminar sozinho; atualize os eventos em "
                           "instantes."));
    } catch (...) {
        finishWith(QStringLiteral("Busca falhou"), communicationFailure);
    }
    // The routine has already been finished above, even when the screen is gone.
    if (!self)
        co_return;
    // checkingReturns_ stays true until the reload ends; the 202 path skips the reload and
    // releases the flag at once.
    if (reload) {
        co_await loadEventsData();
        if (!self)
            co_return;
    }
    checkingReturns_ = false;
    Q_EMIT changed();
}

} // namespace varno
