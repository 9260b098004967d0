/*
 * Keeps the state of the price-returns screen and sends every request it needs to the local
 * monitor HTTP client. start loads the settings, then the filter options, then the list, and a
 * one-second timer then counts down to the next list reload. Single and batch actions mark their
 * ids busy, send one request, reload the list and report the outcome as a toast; reject and delete
 * ask for confirmation first. Every coroutine holds a QPointer to the object and returns after an
 * await once it is gone, and run counters drop replies from loads that a newer load has
 * superseded.
 */
#include "features/pricing/PricingViewState.h"

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace varno {

using namespace std::chrono_literals;

namespace {
// Base path of the list. Single actions append "/<id>" and an optional suffix, batch approve and
// reject append "/approve" or "/reject", and batch delete sends to it bare.
const QString pricingRoot = QStringLiteral("/api/monitor/pricing/price-returns");
const QString pricingSettingsPath = QStringLiteral("/api/monitor/settings/current");
const QString pricingFiltersPath = QStringLiteral("/api/monitor/products/filters");
const QString pricingAll = QStringLiteral("all");
constexpr auto pricingSettingsTimeout = 10s;
constexpr auto pricingListTimeout = 15s;
// Check-now and the selected approval get the longest wait; the filters request reuses the list
// timeout.
constexpr auto pricingCheckNowTimeout = 180s;
constexpr auto pricingSingleTimeout = 30s;
constexpr auto pricingApproveSelectedTimeout = 180s;
constexpr auto pricingBatchTimeout = 120s;
// Upper bound for the reload interval read from settings, which is clamped to 1..1440 minutes.
constexpr int pricingMaxIntervalMinutes = 1440;

// Builds one request from its parts and awaits the shared local monitor client. Callers check the
// response status themselves and catch anything the send throws.
QCoro::Task<HttpResponse> pricingSend(
    QByteArray method, QUrl url, std::chrono::milliseconds timeout, HttpHeaders headers = {}, QByteArray body = {})
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    co_return co_await localMonitorHttp().send(std::move(request), timeout);
}

// The body of the three batch requests, ids in list order.
QByteArray pricingIdsBody(const QList<qint64> &ids)
{
    // Example: ids {7, 9} give {"priceReturnIds":[7,9]}, in the same order as the list they were
    // taken from.
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(id);
    return jsonBytes(Json { { "priceReturnIds", list } });
}

// The failures a batch reply reports. A count that is there but does not
// read as a whole number (past the integer range, a fraction, a word) cannot
// say that nothing failed: the ids not reported done count as failed, at
// least one.
qint64 pricingFailedCount(const Json &value, qint64 done, qint64 sent)
{
    // A null count reads as no failures.
    if (value.is_null())
        return 0;
    if (const std::optional<qint64> failed = readNullableInt(value))
        return *failed;
    // A float that equals its whole-number reading still counts: 2.0 gives 2, while 2.5 fails the
    // equality check and falls through to the fallback.
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (const std::optional<qint64> whole = readWholeNumber(value); whole && double(*whole) == real)
            return *whole;
    }
    // Example: 5 sent, 3 done and an unreadable count give 2; 5 sent and 5 done give 1, so the
    // reply is still reported with a pending item.
    return std::max<qint64>(1, sent - done);
}

// A batch reply: its counts when it is an object; any other reply, an empty
// or undecodable body included (the backend has acted by then), counts every
// id sent as done.
std::pair<qint64, qint64> pricingBatchCounts(const HttpResponse &response, const char *doneKey, qint64 sent)
{
    Json body;
    // Only a FormatError is absorbed here, and the body is then handled like any other non-object
    // reply; other exceptions reach the caller's catch.
    try {
        body = response.json();
    } catch (const FormatError &) {
        body = nullptr;
    }
    if (!body.is_object())
        return { sent, 0 };
    // The key that holds the done count differs by action: "approved" for batch approval,
    // "updated" for batch reject and delete.
    const qint64 done = readPricingInt(jsonAt(body, doneKey));
    return { done, pricingFailedCount(jsonAt(body, "failed"), done, sent) };
}

QString pricingText(qint64 value)
{
    return QString::number(value);
}
} // namespace

PricingViewState::PricingViewState(QObject *parent)
    : QObject(parent)
    , countdownTimer_(new ClockTimer(this))
{
    // Each tick drives updateCountdown, which either refreshes the remaining time or triggers a
    // reload.
    connect(countdownTimer_, &ClockTimer::timeout, this, [this] { updateCountdown(); });
}

PricingViewState::~PricingViewState()
{
    // Stops the timer first, so no tick reaches the object while it is being torn down.
    countdownTimer_->stop();
}

void PricingViewState::start()
{
    (void)loadSettingsAndItems();
    // The load task is discarded and runs on its own. The countdown target stays unset until that
    // sequence ends, so ticks before then do nothing.
    countdownTimer_->start(1s);
}

PricingStatusCounts PricingViewState::statusCounts() const
{
    PricingStatusCounts counts;
    // Statuses other than these four are listed but not counted anywhere.
    for (const PricingPriceReturn &item : items_) {
        if (item.status == pricing_status::awaitingReview)
            ++counts.awaitingReview;
        else if (item.status == pricing_status::appliedAutomatic)
            ++counts.appliedAutomatic;
        else if (item.status == pricing_status::approvedManual)
            ++counts.approvedManual;
        else if (item.status == pricing_status::rejected)
            ++counts.rejected;
    }
    return counts;
}

int PricingViewState::selectedListedCount() const
{
    // Collected in a set, so an id that appears twice in the list counts once.
    QSet<qint64> listed;
    for (const PricingPriceReturn &item : items_)
        if (selectedIds_.contains(item.id))
            listed.insert(item.id);
    return int(listed.size());
}

int PricingViewState::selectedAwaitingCount() const
{
    return int(selectedAwaitingIds().size());
}

bool PricingViewState::allListedSelected() const
{
    QSet<qint64> listed;
    for (const PricingPriceReturn &item : items_)
        listed.insert(item.id);
    // An empty list is never "all selected". Example: 3 distinct listed ids, all 3 selected, gives
    // true.
    return !listed.isEmpty() && selectedListedCount() == listed.size();
}

bool PricingViewState::isBusy(qint64 id) const
{
    // An id counts as busy while any single or batch action on it runs.
    return approvingIds_.contains(id) || rejectingIds_.contains(id) || deletingIds_.contains(id);
}

QList<qint64> PricingViewState::selectedAwaitingIds() const
{
    QList<qint64> ids;
    // Keeps list order, which becomes the id order in the batch body.
    for (const PricingPriceReturn &item : items_)
        if (item.awaitingReview() && selectedIds_.contains(item.id))
            ids.append(item.id);
    return ids;
}

QList<qint64> PricingViewState::selectedListedIds() const
{
    QList<qint64> ids;
    for (const PricingPriceReturn &item : items_)
        if (selectedIds_.contains(item.id))
            ids.append(item.id);
    return ids;
}

QCoro::Task<> PricingViewState::loadSettingsAndItems()
{
    QPointer<PricingViewState> self(this);
    // Settings come first so the countdown uses the loaded interval, and filters come before the
    // list so the list query sees any filter they cleared. The countdown starts only once the
    // first list load has finished.
    co_await loadPricingSettings();
    if (!self)
        co_return;
    co_await loadFilters();
    if (!self)
        co_return;
    co_await loadItems(true);
    if (!self)
        co_return;
    resetCountdown();
}

QCoro::Task<> PricingViewState::loadPricingSettings()
{
    QPointer<PricingViewState> self(this);
    try {
        const HttpResponse response =
            co_await pricingSend(QByteArrayLiteral("GET"), apiUrl(pricingSettingsPath), pricingSettingsTimeout);
        // A failed status leaves the interval unchanged, silently.
        if (!self || !response.isSuccess())
            co_return;
        // The document also holds the ERP login: only the interval is read.
        const Json body = response.json();
        const Json &pricing = jsonAt(body, "pricing");
        if (!body.is_object() || !pricing.is_object())
            co_return;
        // A missing or unreadable value falls back to 5. The result is clamped, so 0 becomes 1 and
        // 5000 becomes 1440.
        const std::optional<qint64> minutes = parseIntegerText(jsonText(jsonAt(pricing, "priceCheckIntervalMinutes")));
        intervalMinutes_ =
            int(std::clamp<qint64>(minutes.value_or(defaultIntervalMinutes), 1, pricingMaxIntervalMinutes));
    } catch (...) {
        // A failed read keeps the interval it had, without a message.
    }
}

QCoro::Task<> PricingViewState::loadFilters()
{
    QPointer<PricingViewState> self(this);
    // Each filter load takes a new run number, and a reply from an older run is dropped.
    const quint64 run = ++filterRun_;
    try {
        QList<QPair<QString, QString>> query;
        if (groupFilter_)
            query.append({ QStringLiteral("groupId"), *groupFilter_ });
        if (subgroupFilter_)
            query.append({ QStringLiteral("subgroupId"), *subgroupFilter_ });
        const HttpResponse response =
            co_await pricingSend(QByteArrayLiteral("GET"), apiUrl(pricingFiltersPath, query), pricingListTimeout);
        if (!self || run != filterRun_ || !response.isSuccess())
            co_return;
        const Json body = response.json();
        if (!body.is_object())
            co_return;
        filterOptions_ = ProductFilterOptionsData::fromJson(body);
        const auto listed = [](const QList<ProductFilterOption> &options, const QString &id) {
            return std::any_of(
                options.begin(), options.end(), [&](const ProductFilterOption &o) { return o.id == id; });
        };
        // A group no longer offered clears both filters. A subgroup no longer offered clears only
        // the subgroup.
        if (groupFilter_ && !listed(filterOptions_.groups, *groupFilter_)) {
            groupFilter_.reset();
            subgroupFilter_.reset();
        }
        if (subgroupFilter_ && !listed(filterOptions_.subgroups, *subgroupFilter_))
            subgroupFilter_.reset();
        Q_EMIT changed();
    } catch (...) {
        // The options stay as they were, without a message.
    }
}

QCoro::Task<bool> PricingViewState::loadItems(bool showError)
{
    QPointer<PricingViewState> self(this);
    // Each load takes a new run number and compares it after every await. Only the newest load may
    // write the list or the error.
    const quint64 run = ++loadRun_;
    loading_ = true;
    // The previous error is cleared and loading is shown before the request goes out.
    lastLoadError_.reset();
    Q_EMIT changed();
    try {
        QList<QPair<QString, QString>> query;
        if (groupFilter_)
            query.append({ QStringLiteral("groupId"), *groupFilter_ });
        if (subgroupFilter_)
            query.append({ QStringLiteral("subgroupId"), *subgroupFilter_ });
        const HttpResponse response =
            co_await pricingSend(QByteArrayLiteral("GET"), apiUrl(pricingRoot, query), pricingListTimeout);
        if (!self)
            co_return false;
        // A superseded load touches nothing and reports true, because the newer load does the
        // reporting.
        if (run != loadRun_)
            co_return true;
        // A failed status throws into the catch below, where it becomes the error message.
        response.throwUnlessSuccess();
        // Thousands of returns take longer to decode than a frame lasts: they
        // are decoded off the window's thread, a long reply in parts side by
        // side, and only applied here. The decoding shares nothing with the
        // window's thread (the date reader keeps its zone offsets per
        // thread). Named lambda and task: see runInThread.
        auto decode = [body = response.body] {
            std::optional<QList<PricingPriceReturn>> items = readObjectListOfBody(body, &PricingPriceReturn::fromJson);
            // A body that does not read as a list of objects becomes this error, carried back
            // through the awaited task.
            if (!items)
                throw OperationError(QStringLiteral("Resposta inesperada do monitor."));
            return std::move(*items);
        };
        QCoro::Task<QList<PricingPriceReturn>> decoding = runInThread(std::move(decode));
        QList<PricingPriceReturn> items = co_await std::move(decoding);
        if (!self)
            co_return false;
        if (run != loadRun_)
            co_return true;
        items_ = std::move(items);
        // The revision grows only here, on a successful replace, and never on failure.
        ++itemsRevision_;
        QSet<qint64> listed;
        for (const PricingPriceReturn &item : items_)
            listed.insert(item.id);
        // The selection keeps only ids still listed. Example: selected {1,2} with the list now
        // {2,3} leaves {2}.
        selectedIds_.intersect(listed);
        loading_ = false;
        Q_EMIT changed();
        co_return true;
    } catch (...) {
        if (!self)
            co_return false;
        // A stale failure is ignored in the same way as a stale success.
        if (run != loadRun_)
            co_return true;
        const QString message =
            QStringLiteral("Nao foi possivel carregar o Pricing: ") + failureText(std::current_exception());
        lastLoadError_ = message;
        // Without the toast, the message stays in lastLoadError_ so that searchNow can report it
        // once, in its own words.
        if (showError)
            toast(MonitorToast::error, message);
        loading_ = false;
        Q_EMIT changed();
        co_return false;
    }
}

void PricingViewState::startLoadItems()
{
    (void)loadItems(true);
}

void PricingViewState::resetCountdown()
{
    const QDateTime now = Clock::now();
    // Example: an interval of 5 puts the target 300 s ahead and sets remainingMs_ to 300000.
    nextReloadAt_ = now.addSecs(qint64(intervalMinutes_) * 60);
    remainingMs_ = now.msecsTo(*nextReloadAt_);
    Q_EMIT countdownChanged();
}

void PricingViewState::updateCountdown()
{
    if (!nextReloadAt_)
        return;
    const QDateTime now = Clock::now();
    const qint64 remaining = now.msecsTo(*nextReloadAt_);
    // Less than a second left counts as run out, so remainingSeconds never shows 0 before the
    // reload starts.
    if (remaining >= 1000) {
        remainingMs_ = remaining;
        Q_EMIT countdownChanged();
        return;
    }
    // Run out: the countdown only reloads the list; it never asks the
    // backend to look for new prices.
    resetCountdown();
    startLoadItems();
}

QCoro::Task<> PricingViewState::searchNow()
{
    // A second press while a search runs does nothing.
    if (checkingNow_)
        co_return;
    QPointer<PricingViewState> self(this);
    checkingNow_ = true;
    Q_EMIT changed();
    try {
        const HttpResponse response = co_await pricingSend(
            QByteArrayLiteral("POST"), apiUrl(pricingRoot + QStringLiteral("/check-now")), pricingCheckNowTimeout);
        if (!self)
            co_return;
        response.throwUnlessSuccess();
        // The list loads without its own toast, so a failure gives exactly one message, the one in
        // the catch below.
        const bool loaded = co_await loadItems(false);
        if (!self)
            co_return;
        // A successful search whose reload failed is still reported as an error, carrying the
        // load's message.
        if (!loaded)
            throw OperationError(
                lastLoadError_.value_or(QStringLiteral("busca concluida, mas a grade de precos nao carregou.")));
        // The countdown restarts only after a successful search.
        resetCountdown();
        toast(MonitorToast::success, QStringLiteral("Busca de precos concluida."));
    } catch (...) {
        if (!self)
            co_return;
        toast(MonitorToast::error,
            QStringLiteral("Nao foi possivel buscar os precos: ") + failureText(std::current_exception()));
    }
    // Reached after success and after a caught failure alike, so the flag always clears unless the
    // object is gone.
    checkingNow_ = false;
    Q_EMIT changed();
}

QCoro::Task<> PricingViewState::approve(PricingPriceReturn item)
{
    // Approval has no confirmation. Only a second approve of the same id while one is running is
    // refused.
    if (approvingIds_.contains(item.id))
        co_return;
    co_await runSingleAction(item.id, approvingIds_, QByteArrayLiteral("POST"), QStringLiteral("/approve"),
        QStringLiteral("Preco aprovado e aplicado na filial."), QStringLiteral("Nao foi possivel aprovar o preco: "));
}

QCoro::Task<> PricingViewState::reject(PricingPriceReturn item)
{
    if (rejectingIds_.contains(item.id))
        co_return;
    QPointer<PricingViewState> self(this);
    const QString name =
        item.productDescription.isEmpty() ? QStringLiteral("produto ") + item.productCode : item.productDescription;
    const bool confirmed = co_await confirmPricingAction(QStringLiteral("Rejeitar preco?"),
        QStringLiteral("O preco de ") + name
            + QStringLiteral(" sera marcado como rejeitado e nao sera aplicado no Vireveve."),
        QStringLiteral("Rejeitar"), QStringLiteral("outlined/block"));
    // Checked again after the dialog, because another reject of the same id may have started while
    // it was open.
    if (!self || !confirmed || rejectingIds_.contains(item.id))
        co_return;
    co_await runSingleAction(item.id, rejectingIds_, QByteArrayLiteral("POST"), QStringLiteral("/reject"),
        QStringLiteral("Preco rejeitado sem alterar o Vireveve."),
        QStringLiteral("Nao foi possivel rejeitar o preco: "));
}

QCoro::Task<> PricingViewState::deleteReturn(PricingPriceReturn item)
{
    if (deletingIds_.contains(item.id))
        co_return;
    QPointer<PricingViewState> self(this);
    const bool confirmed = co_await confirmPricingAction(QStringLiteral("Excluir registro?"),
        QStringLiteral("O registro sera removido da tela Pricing. Isso nao desfaz um preco que ja tenha sido aplicado "
                       "no Vireveve."),
        QStringLiteral("Excluir"), QStringLiteral("outlined/delete"));
    if (!self || !confirmed || deletingIds_.contains(item.id))
        co_return;
    // An empty suffix sends DELETE to the base path plus "/<id>".
    co_await runSingleAction(item.id, deletingIds_, QByteArrayLiteral("DELETE"), QString(),
        QStringLiteral("Registro excluido da tela Pricing."), QStringLiteral("Nao foi possivel excluir o registro: "));
}

QCoro::Task<> PricingViewState::runSingleAction(
    qint64 id, QSet<qint64> &busy, QByteArray method, QString suffix, QString success, QString failurePrefix)
{
    QPointer<PricingViewState> self(this);
    // The busy mark lasts through the request and the reload, and is cleared after both, whether
    // they succeeded or failed.
    busy.insert(id);
    Q_EMIT changed();
    try {
        // Example: id 42 with suffix "/approve" gives the base path + "/42/approve". The decimal
        // id text goes through pathSegment.
        const QUrl url = apiUrl(pricingRoot + u'/' + pathSegment(pricingText(id)) + suffix);
        const HttpResponse response = co_await pricingSend(method, url, pricingSingleTimeout);
        if (!self)
            co_return;
        response.throwUnlessSuccess();
        // The result is not checked: a failed reload shows its own error toast, and the success
        // toast still follows.
        co_await loadItems(true);
        if (!self)
            co_return;
        toast(MonitorToast::success, success);
    } catch (...) {
        if (!self)
            co_return;
        toast(MonitorToast::error, failurePrefix + failureText(std::current_exception()));
    }
    busy.remove(id);
    Q_EMIT changed();
}

QCoro::Task<> PricingViewState::approveSelected()
{
    // Only selected rows awaiting review are sent; other selected rows are left out, and no
    // confirmation is asked.
    const QList<qint64> ids = selectedAwaitingIds();
    if (ids.isEmpty() || approvingSelected_)
        co_return;
    QPointer<PricingViewState> self(this);
    approvingSelected_ = true;
    for (qint64 id : ids)
        approvingIds_.insert(id);
    Q_EMIT changed();
    try {
        const HttpResponse response =
            co_await pricingSend(QByteArrayLiteral("POST"), apiUrl(pricingRoot + QStringLiteral("/approve")),
                pricingApproveSelectedTimeout, jsonContentHeaders(), pricingIdsBody(ids));
        if (!self)
            co_return;
        response.throwUnlessSuccess();
        // Example: 4 sent, a reply of approved 3 and failed 1 gives the error toast "3
        // aprovado(s), 1 com pendencia.".
        const auto [approved, failed] = pricingBatchCounts(response, "approved", ids.size());
        co_await loadItems(true);
        if (!self)
            co_return;
        // The whole selection is cleared here, while reject and delete remove only the ids they
        // sent.
        selectedIds_.clear();
        if (failed != 0)
            toast(MonitorToast::error,
                pricingText(approved) + QStringLiteral(" aprovado(s), ") + pricingText(failed)
                    + QStringLiteral(" com pendencia."));
        else
            toast(MonitorToast::success, pricingText(approved) + QStringLiteral(" preco(s) aprovado(s)."));
    } catch (...) {
        if (!self)
            co_return;
        toast(MonitorToast::error,
            QStringLiteral("Nao foi possivel aprovar os selecionados: ") + failureText(std::current_exception()));
    }
    // The marks clear after success and after a caught failure alike.
    approvingSelected_ = false;
    for (qint64 id : ids)
        approvingIds_.remove(id);
    Q_EMIT changed();
}

QCoro::Task<> PricingViewState::rejectSelected()
{
    const QList<qint64> ids = selectedAwaitingIds();
    if (ids.isEmpty() || rejectingSelected_)
        co_return;
    // As with approval, only selected rows awaiting review are rejected.
    co_await confirmAndRunBatch(ids, &PricingViewState::rejectingSelected_, &PricingViewState::rejectingIds_,
        QStringLiteral("Rejeitar precos selecionados?"),
        pricingText(ids.size()) + QStringLiteral(" preco(s) serao rejeitados e nao serao aplicados no Vireveve."),
        QStringLiteral("Rejeitar"), QStringLiteral("outlined/block"), QStringLiteral("rejeitado(s)"),
        QStringLiteral("reject"), false);
}

QCoro::Task<> PricingViewState::deleteSelected()
{
    // Delete takes every selected listed row, whatever its status.
    const QList<qint64> ids = selectedListedIds();
    if (ids.isEmpty() || deletingSelected_)
        co_return;
    // An empty path with sendByDelete true sends DELETE to the base path, with the ids in the JSON
    // body.
    co_await confirmAndRunBatch(ids, &PricingViewState::deletingSelected_, &PricingViewState::deletingIds_,
        QStringLiteral("Excluir registros selecionados?"),
        pricingText(ids.size())
            + QStringLiteral(
                " registro(s) serao removidos da tela. Precos ja aplicados no Vireveve nao serao desfeitos."),
        QStringLiteral("Excluir"), QStringLiteral("outlined/delete"), QStringLiteral("excluido(s)"), QString(), true);
}

QCoro::Task<> PricingViewState::confirmAndRunBatch(QList<qint64> ids, bool PricingViewState::*flag,
    QSet<qint64> PricingViewState::*busy, QString title, QString message, QString confirmLabel, QString icon,
    QString verb, QString path, bool sendByDelete)
{
    QPointer<PricingViewState> self(this);
    const bool confirmed =
        co_await confirmPricingAction(std::move(title), std::move(message), std::move(confirmLabel), std::move(icon));
    // The flag is checked again after the dialog, because the same batch may have started while it
    // was open.
    if (!self || !confirmed || this->*flag)
        co_return;
    this->*flag = true;
    for (qint64 id : ids)
        (this->*busy).insert(id);
    Q_EMIT changed();
    const bool finished = co_await runBatchMutation(std::move(verb), std::move(path), ids, sendByDelete);
    // Only a vanished object gives false, and then nothing remains to clear.
    if (!self || !finished)
        co_return;
    this->*flag = false;
    for (qint64 id : ids)
        (this->*busy).remove(id);
    Q_EMIT changed();
}

QCoro::Task<bool> PricingViewState::runBatchMutation(QString verb, QString path, QList<qint64> ids, bool sendByDelete)
{
    QPointer<PricingViewState> self(this);
    try {
        // Example: path "reject" gives the base path + "/reject"; an empty path keeps the base
        // path.
        const QUrl url = apiUrl(path.isEmpty() ? pricingRoot : pricingRoot + u'/' + path);
        const HttpResponse response =
            co_await pricingSend(sendByDelete ? QByteArrayLiteral("DELETE") : QByteArrayLiteral("POST"), url,
                pricingBatchTimeout, jsonContentHeaders(), pricingIdsBody(ids));
        if (!self)
            co_return false;
        response.throwUnlessSuccess();
        const auto [updated, failed] = pricingBatchCounts(response, "updated", ids.size());
        co_await loadItems(true);
        if (!self)
            co_return false;
        // Only the ids sent are deselected; ids selected meanwhile stay selected.
        for (qint64 id : ids)
            selectedIds_.remove(id);
        if (failed != 0)
            toast(MonitorToast::error,
                pricingText(updated) + u' ' + verb + QStringLiteral(", ") + pricingText(failed)
                    + QStringLiteral(" com pendencia."));
        else
            toast(MonitorToast::success, pricingText(updated) + QStringLiteral(" registro(s) ") + verb + u'.');
    } catch (...) {
        if (!self)
            co_return false;
        toast(MonitorToast::error,
            QStringLiteral("Nao foi possivel concluir a acao: ") + failureText(std::current_exception()));
    }
    // True after a reported failure too, so the caller clears the marks.
    co_return true;
}

void PricingViewState::setPricingFilter(const QString &kind, const QString &value)
{
    // "all" means no filter; any other value is used as an option id.
    const std::optional<QString> filter = value == pricingAll ? std::nullopt : std::optional<QString>(value);
    if (kind == QLatin1String("group")) {
        groupFilter_ = filter;
        // Changing the group always clears the subgroup.
        subgroupFilter_.reset();
    } else if (kind == QLatin1String("subgroup")) {
        subgroupFilter_ = filter;
    } else {
        // An unknown kind changes nothing and starts no request.
        return;
    }
    // The selection is cleared, since the listed rows are about to change.
    selectedIds_.clear();
    Q_EMIT changed();
    (void)loadFilters();
    startLoadItems();
}

void PricingViewState::toggleSelected(qint64 id, std::optional<bool> value)
{
    // A missing value means deselect.
    if (value.value_or(false))
        selectedIds_.insert(id);
    else
        selectedIds_.remove(id);
    Q_EMIT changed();
}

void PricingViewState::toggleAllVisible(std::optional<bool> value)
{
    // Only rows in the list are affected; selected ids that are not listed stay as they are.
    const bool select = value.value_or(false);
    for (const PricingPriceReturn &item : items_) {
        if (select)
            selectedIds_.insert(item.id);
        else
            selectedIds_.remove(item.id);
    }
    Q_EMIT changed();
}

QCoro::Task<bool> PricingViewState::confirmPricingAction(
    QString title, QString message, QString confirmLabel, QString icon)
{
    // The icon is accepted but plays no part in the dialog.
    Q_UNUSED(icon);
    co_return co_await platform::dialogs().confirm(
        dialogParent_, std::move(title), std::move(message), std::move(confirmLabel), QStringLiteral("Cancelar"));
}

} // namespace varno
