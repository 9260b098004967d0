// Following the routines that the backend runs against the service: the 5 s
// poll that finds them, the tracking of one routine with its 2 s progress
// poll, and the countdown to the daily return check.
#include "app/IntegrationMonitorState.h"

#include "app/MonitorRequests.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"

#include <QPointer>
#include <QScopeGuard>

namespace varno {

using namespace std::chrono_literals;

namespace {

// The routines the poll asks about, in this order. The loop stops at the first busy one, so when
// two are busy the earlier key wins.
const char *const activityKeys[] = { activityKeySend0200, activityKeyReturns, activityKeyProductLookup };

// Builds the status path of one routine; for example, key "k" gives "/api/monitor/activity/k".
QString activityPath(const QString &key)
{
    return QStringLiteral("/api/monitor/activity/") + key;
}

// Milliseconds from start to Clock::now(). The result is negative when start lies after the
// clock's current time.
std::chrono::milliseconds since(const QDateTime &start)
{
    return std::chrono::milliseconds(start.msecsTo(Clock::now()));
}

// Gives nothing when the field reads as JSON null, so callers can tell a null from an empty text.
// Otherwise it gives jsonText's reading of the value.
std::optional<QString> optionalText(const Json &document, const char *key)
{
    const Json &value = jsonAt(document, key);
    if (value.is_null())
        return std::nullopt;
    return jsonText(value);
}

} // namespace

// ----- The routine poll --------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::syncVarnoFiscalActivityState()
{
    // Re-entry guard: a poll that fires while the previous one still awaits a reply returns at
    // once, so requests do not stack up.
    if (activitySyncInProgress_)
        co_return;
    // The QPointer lets the code after each co_await see whether the object was destroyed while
    // suspended. The scope guard and every step below check it before touching members.
    QPointer<IntegrationMonitorState> self(this);
    activitySyncInProgress_ = true;
    // Clears the busy flag on every way out, whether co_return or an exception, but only while the
    // object still exists.
    auto clearBusy = qScopeGuard([self] {
        if (self)
            self->activitySyncInProgress_ = false;
    });

    try {
        // Counts the routines whose reply carried a boolean isBusy. An idle result is trusted only
        // when all three answered.
        int answered = 0;
        std::optional<Json> selected;
        QString selectedKey;
        std::optional<QDateTime> selectedDate;
        for (const char *key : activityKeys) {
            const HttpResponse response =
                co_await monitorGet(activityPath(QString::fromLatin1(key)), 3s, reply_limit::polled);
            if (!self)
                co_return;
            if (!response.isSuccess())
                continue;
            const Json document = response.json();
            if (!document.is_object() || !jsonAt(document, "isBusy").is_boolean())
                continue;
            ++answered;
            const bool busy = jsonAt(document, "isBusy").get<bool>();
            const std::optional<QDateTime> updatedAt = readDate(jsonAt(document, "updatedAt"));
            // A busy routine always takes the place; otherwise the first answering one is kept
            // until a later updatedAt replaces it. Example: send idle at 10:00, returns idle at
            // 10:05, and lookup idle with no date; returns is selected, because a missing date
            // never replaces one.
            if (busy || !selected || (updatedAt && (!selectedDate || *selectedDate < *updatedAt))) {
                selected = document;
                selectedKey = QString::fromLatin1(key);
                selectedDate = updatedAt;
            }
            // Later keys are not asked on this tick once a busy routine is found.
            if (busy)
                break;
        }

        // A finished routine's lines stay their 8 s: only a routine found
        // busy takes their place before the clear timer has run.
        const bool keepFinishedLines = activityClearTimer_->isActive();
        // No routine gave a usable reply, so the status is shown as unavailable unless the
        // finished lines are still up.
        if (!selected) {
            if (!keepFinishedLines)
                showVarnoFiscalStatusUnavailable();
            co_return;
        }
        const Json &document = *selected;
        // The busy routine becomes the followed one: startVarnoFiscalActivity stops the countdown
        // and starts the 2 s progress poll for selectedKey.
        if (jsonAt(document, "isBusy").get<bool>()) {
            QString title = jsonText(jsonAt(document, "title")).trimmed();
            if (title.isEmpty())
                title = QStringLiteral("Buscando respostas");
            QString message = formatVarnoFiscalActivityProgress(document);
            // The raw message is used only when the formatted progress is blank, and a null
            // message gets the default text.
            if (message.trimmed().isEmpty()) {
                const Json &raw = jsonAt(document, "message");
                message = raw.is_null() ? QStringLiteral("Consultando a VarnoFiscal.") : jsonText(raw).trimmed();
            }
            std::optional<QDateTime> startedAt = readDate(jsonAt(document, "startedAt"));
            startVarnoFiscalActivity(title, message, selectedKey, startedAt);
            co_return;
        }

        // Reaching here means nothing was busy and all three keys were asked. Fewer than three
        // answers means at least one request failed, so no idle banner is built from a partial
        // view.
        if (answered < 3) {
            if (!keepFinishedLines)
                showVarnoFiscalStatusUnavailable();
            co_return;
        }
        // The lock status is read only in the idle case. A failed read leaves lockStatus_ as it
        // was and passes nullopt to the banner.
        const std::optional<VarnoFiscalLockStatus> lock = co_await readVarnoFiscalLockStatus();
        if (!self)
            co_return;
        MonitorChanges changes;
        if (lock) {
            lockStatus_ = *lock;
            changes |= MonitorChange::data;
        }
        // The idle banner is rebuilt only when no routine is followed and the 8 s finished lines
        // are gone, so it never overwrites them.
        if (!activityRunning_ && !activityClearTimer_->isActive()) {
            std::optional<QString> status = optionalText(document, "status");
            if (status)
                status = status->trimmed().toLower();
            const VarnoFiscalStatusBanner banner = resolveVarnoFiscalStatusBanner(
                jsonText(jsonAt(document, "message")).trimmed(), jsonText(jsonAt(document, "title")).trimmed(),
                view_ == MonitorView::pricing, lock, status, Clock::now());
            activityStatusAvailable_ = true;
            activityProgress_ = document;
            // Stores the chosen key inside the progress document, so readers of activityProgress_
            // know which routine the banner is about.
            activityProgress_["key"] = selectedKey.toStdString();
            activityTitle_ = banner.title;
            activityMessage_ = banner.detail;
            activityRunning_ = false;
            changes |= MonitorChange::activity;
        }
        // A tick that changed nothing sends no notification.
        if (changes)
            notify(changes);
    } catch (const std::exception &) {
        // An exception also leaves the finished lines in place while their clear timer runs.
        if (self && !activityClearTimer_->isActive())
            showVarnoFiscalStatusUnavailable();
    }
}

// The title is replaced only when no routine is followed, so a running routine keeps its title
// while its message reports the failure. The progress becomes an object holding the followed key,
// or null when there is none, and the status "unavailable".
void IntegrationMonitorState::showVarnoFiscalStatusUnavailable()
{
    activityStatusAvailable_ = false;
    if (!activityRunning_)
        activityTitle_ = QStringLiteral("Status da VarnoFiscal indisponível");
    activityMessage_ =
        QStringLiteral("Não foi possível atualizar o status agora. Use Atualizar para tentar novamente.");
    activityProgress_ = Json::object();
    activityProgress_["key"] = activityProgressKey_ ? Json(activityProgressKey_->toStdString()) : Json();
    activityProgress_["status"] = "unavailable";
    notify(MonitorChange::activity);
}

// ----- Following one routine -----------------------------------------------------

void IntegrationMonitorState::startVarnoFiscalActivity(const QString &title, const QString &message,
    std::optional<QString> progressKey, std::optional<QDateTime> startedAt)
{
    // Every timer is stopped so a new routine never runs alongside the clear, the countdown or an
    // older progress poll. The countdown comes back only through
    // scheduleNextVarnoFiscalReturnCheck, which finishVarnoFiscalActivity calls.
    activityClearTimer_->stop();
    activityElapsedTimer_->stop();
    activityProgressTimer_->stop();
    returnCountdownTimer_->stop();
    nextReturnCheckAt_.reset();

    // The backend's start time is used when given, so the elapsed time counts from when the
    // routine began rather than from when the console saw it.
    activityStartedAt_ = startedAt ? *startedAt : Clock::now();
    activityProgressKey_ = progressKey;
    QString shownKey;
    // Without a key, the shown key is guessed from the title. For example, "Enviando documentos
    // fiscais" starts with "enviando" once lowered, so it shows the send key; any other title
    // shows the returns key. No progress poll runs in that case.
    if (progressKey)
        shownKey = *progressKey;
    else
        shownKey = title.toLower().startsWith(QLatin1String("enviando")) ? QString::fromLatin1(activityKeySend0200)
                                                                         : QString::fromLatin1(activityKeyReturns);
    activityProgress_ = Json::object();
    activityProgress_["key"] = shownKey.toStdString();

    returnCountdown_ = 0ms;
    activityElapsed_ = since(*activityStartedAt_);
    activityTitle_ = title;
    activityMessage_ = message;
    activityRunning_ = true;
    activityStatusAvailable_ = true;
    notify(MonitorChange::activity | MonitorChange::elapsed | MonitorChange::countdown);

    // Elapsed time ticks every second; progress is polled only for a keyed routine.
    activityElapsedTimer_->start(1s);
    if (progressKey)
        startVarnoFiscalActivityProgressPolling();
}

// Timer slot. It ignores ticks before a start time exists and after the routine finished.
void IntegrationMonitorState::updateVarnoFiscalActivityElapsed()
{
    if (!activityStartedAt_ || !activityRunning_)
        return;
    activityElapsed_ = since(*activityStartedAt_);
    notify(MonitorChange::elapsed);
}

// One poll runs at once, so the first progress does not wait 2 s; after that the timer polls every
// 2 s.
void IntegrationMonitorState::startVarnoFiscalActivityProgressPolling()
{
    activityProgressTimer_->stop();
    startProgressPollTask();
    activityProgressTimer_->start(2s);
}

// The returned task is not awaited, so the timer slot returns while the request is pending. The
// poll's own checks decide what happens when it resumes.
void IntegrationMonitorState::startProgressPollTask()
{
    pollVarnoFiscalActivityProgress();
}

QCoro::Task<> IntegrationMonitorState::pollVarnoFiscalActivityProgress()
{
    if (!activityProgressKey_ || !activityRunning_)
        co_return;
    // The key is copied because activityProgressKey_ may change or be reset while the request is
    // suspended.
    const QString key = *activityProgressKey_;
    // One request per routine at a time: a tick that comes while the previous
    // one is unanswered is dropped.
    if (progressPollInFlight_ == key)
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    // The guard clears the marker only if it still holds this key, so it never wipes the in-flight
    // marker of a newer routine.
    progressPollInFlight_ = key;
    auto clearInFlight = qScopeGuard([self, key] {
        if (self && self->progressPollInFlight_ == key)
            self->progressPollInFlight_.reset();
    });

    try {
        const HttpResponse response = co_await monitorGet(activityPath(key), 3s, reply_limit::polled);
        // The reply is dropped if the object is gone, the routine finished meanwhile, or another
        // routine is now followed.
        if (!self || !activityRunning_ || activityProgressKey_ != key)
            co_return;
        // A failed request reports unavailability but keeps the routine running; the next 2 s tick
        // tries again.
        if (!response.isSuccess()) {
            showVarnoFiscalStatusUnavailable();
            co_return;
        }
        const Json document = response.json();
        if (!document.is_object())
            co_return;
        const QString progress = formatVarnoFiscalActivityProgress(document);
        const Json &busy = jsonAt(document, "isBusy");
        // Only an explicit false finishes the routine. A missing or non-boolean isBusy is read as
        // still running.
        if (busy.is_boolean() && !busy.get<bool>()) {
            // A routine the console has just started may not be published
            // as busy yet.
            if (activityStartedAt_ && since(*activityStartedAt_) < 3s)
                co_return;
            const QString message =
                progress.trimmed().isEmpty() ? jsonText(jsonAt(document, "message")).trimmed() : progress;
            finishVarnoFiscalActivity(
                varnoFiscalActivityFinishedTitle(optionalText(document, "status"), optionalText(document, "title")),
                message);
            co_return;
        }
        // A busy reply without progress text leaves the current lines untouched.
        if (progress.trimmed().isEmpty())
            co_return;
        activityStatusAvailable_ = true;
        activityProgress_ = document;
        if (const QString title = jsonText(jsonAt(document, "title")).trimmed(); !title.isEmpty())
            activityTitle_ = title;
        activityMessage_ = progress;
        notify(MonitorChange::activity);
    } catch (const std::exception &) {
        if (self)
            showVarnoFiscalStatusUnavailable();
    }
}

// Clearing activityProgressKey_ makes any pending progress poll discard its reply. Elapsed time is
// measured up to now, or keeps its last value when no start time exists.
void IntegrationMonitorState::finishVarnoFiscalActivity(const QString &title, const QString &message)
{
    activityClearTimer_->stop();
    activityElapsedTimer_->stop();
    activityProgressTimer_->stop();
    activityProgressKey_.reset();
    const std::chrono::milliseconds elapsed = activityStartedAt_ ? since(*activityStartedAt_) : activityElapsed_;

    returnCountdown_ = 0ms;
    activityElapsed_ = elapsed;
    activityTitle_ = title;
    activityMessage_ = message;
    activityRunning_ = false;
    notify(MonitorChange::activity | MonitorChange::elapsed | MonitorChange::countdown);
    // Starts the countdown first and then the 8 s clear timer. While that timer runs, the routine
    // poll keeps these finished lines.
    scheduleNextVarnoFiscalReturnCheck();
    activityClearTimer_->start(8s);
}

// Every failure gives nullopt: the object is gone, the request was refused, the body is no object,
// or an exception was thrown.
QCoro::Task<std::optional<VarnoFiscalLockStatus>> IntegrationMonitorState::readVarnoFiscalLockStatus()
{
    QPointer<IntegrationMonitorState> self(this);
    try {
        const HttpResponse response =
            co_await monitorGet(QStringLiteral("/api/monitor/diagnostics/varnofiscal-lock"), 10s, reply_limit::polled);
        if (!self || !response.isSuccess())
            co_return std::nullopt;
        const Json document = response.json();
        if (!document.is_object())
            co_return std::nullopt;
        co_return VarnoFiscalLockStatus::fromJson(document);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// ----- Countdown to the daily return check -------------------------------------------

QDateTime IntegrationMonitorState::nextScheduledReturnCheck() const
{
    // Combines the time typed in the form with the current clock.
    return varno::nextScheduledReturnCheck(form_.returnCheckTimeController.text(), Clock::now());
}

void IntegrationMonitorState::scheduleNextVarnoFiscalReturnCheck(bool notifyChange)
{
    const QDateTime next = nextScheduledReturnCheck();
    nextReturnCheckAt_ = next;
    // Example: at 14:00:00 with the next check at 15:30:00, the countdown is 5 400 000 ms.
    setVarnoFiscalReturnCountdown(std::chrono::milliseconds(Clock::now().msecsTo(next)), notifyChange);
    returnCountdownTimer_->stop();
    returnCountdownTimer_->start(1s);
}

void IntegrationMonitorState::setVarnoFiscalReturnCountdown(std::chrono::milliseconds remaining, bool notifyChange)
{
    returnCountdown_ = remaining;
    if (notifyChange)
        notify(MonitorChange::countdown);
}

// Timer slot, once a second. When no target exists, it schedules one and shows that instead.
void IntegrationMonitorState::updateVarnoFiscalReturnCountdown()
{
    if (!nextReturnCheckAt_) {
        scheduleNextVarnoFiscalReturnCheck();
        return;
    }
    std::chrono::milliseconds remaining(Clock::now().msecsTo(*nextReturnCheckAt_));
    // At or past the target, the routine poll is started once, not awaited, and the next scheduled
    // check becomes the target, so the countdown starts over instead of going negative.
    if (remaining <= 0ms) {
        // The check itself is the backend's; the console only looks again.
        syncVarnoFiscalActivityState();
        nextReturnCheckAt_ = nextScheduledReturnCheck();
        remaining = std::chrono::milliseconds(Clock::now().msecsTo(*nextReturnCheckAt_));
    }
    setVarnoFiscalReturnCountdown(remaining);
}

} // namespace varno
