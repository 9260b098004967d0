/*
 * Holds the fiscal-entry screen's data and the rule form's fields and fetches the data from the
 * local monitor API. A full load runs documents, summary, rules and operations side by side and
 * records each failure without stopping the others. It then reports the first failure either as a
 * toast or by rethrowing it. Each loader takes a ticket from its own counter before its request
 * and applies the reply only when that counter accepts the ticket. A QPointer checks that the
 * object still exists once the reply arrives. Changes are announced with flags naming the part
 * that changed.
 */
#include "features/fiscal_entry/FiscalEntryViewState.h"

#include "api/LocalControlHttpClient.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "features/fiscal_entry/FiscalEntryTaxRuleMode.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"

#include <exception>
#include <memory>
#include <vector>

namespace varno {

using namespace std::chrono_literals;

namespace {

// Every list request gives up after 20 seconds.
constexpr auto fiscalEntryLoadTimeout = 20s;

// The failures of the requests of one full load, in the order they occurred.
using LoadFailures = std::shared_ptr<std::vector<std::exception_ptr>>;

// Turns a thrown load into an entry in the shared list, so the caller's awaits always complete
// even when one load fails.
QCoro::Task<> recordFailure(QCoro::Task<> load, LoadFailures failures)
{
    try {
        co_await std::move(load);
    } catch (...) {
        failures->push_back(std::current_exception());
    }
}

} // namespace

FiscalEntryViewState::FiscalEntryViewState(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData,
    FinishActivity onFinishActivity, QObject *parent)
    : QObject(parent)
    , branches_(std::move(branches))
    , onRefreshMonitorData_(std::move(onRefreshMonitorData))
    , onFinishActivity_(std::move(onFinishActivity))
    , mainCfop_(new TextController({}, this))
    , entryCfop_(new TextController({}, this))
    , operationId_(new TextController({}, this))
    , operationCode_(new TextController({}, this))
    , operationDescription_(new TextController({}, this))
    , supplierDocuments_(new TextController({}, this))
{
    // Set once: a branch list that changes later leaves the form's branch.
    ruleBranchId_ = branches_.isEmpty() ? QString() : branches_.front().id;
    (void)loadData();
}

FiscalEntryViewState::~FiscalEntryViewState() = default;

void FiscalEntryViewState::setBranches(QList<BranchConfig> branches)
{
    branches_ = std::move(branches);
    emitChanged(FiscalEntryChange::branches);
}

void FiscalEntryViewState::setStatusFilter(const QString &filter)
{
    statusFilter_ = filter;
    emitChanged(FiscalEntryChange::filter);
}

void FiscalEntryViewState::setTaxRuleMode(const std::optional<QString> &mode)
{
    // Clearing the mode choice falls back to xml.
    taxRuleMode_ = mode.value_or(fiscal_tax_rule_mode::xml);
    emitChanged(FiscalEntryChange::ruleForm);
}

void FiscalEntryViewState::setRulesExpanded(bool expanded)
{
    rulesExpanded_ = expanded;
    emitChanged(FiscalEntryChange::ruleForm);
}

bool FiscalEntryViewState::hasBranchReadyForService() const
{
    // A branch counts when it is enabled and its token alias is not blank; an alias of only spaces
    // counts as blank.
    for (const BranchConfig &branch : branches_)
        if (branch.enabled && !branch.tokenAlias.trimmed().isEmpty())
            return true;
    return false;
}

QList<FiscalEntryDocument> FiscalEntryViewState::queueDocuments() const
{
    // "all" keeps every queued document; any other filter is compared with the effective status,
    // so a document waiting for an operation link with an ICMS reason is listed under
    // waiting_tax_rule.
    const bool filtered = statusFilter_ != fiscal_entry_status::all;
    QList<FiscalEntryDocument> queued;
    for (const FiscalEntryDocument &document : documents_) {
        if (!isFiscalEntryQueueStatus(document))
            continue;
        if (filtered && fiscalEntryEffectiveStatus(document) != statusFilter_)
            continue;
        queued.append(document);
    }
    return queued;
}

int FiscalEntryViewState::queueDocumentCount() const
{
    int count = 0;
    for (const FiscalEntryDocument &document : documents_)
        if (isFiscalEntryQueueStatus(document))
            ++count;
    return count;
}

QHash<QString, int> FiscalEntryViewState::statusCounts() const
{
    QHash<QString, int> counts;
    // Counts every document, not only queued ones, keyed by effective status.
    for (const FiscalEntryDocument &document : documents_)
        ++counts[fiscalEntryEffectiveStatus(document)];
    return counts;
}

QUrl FiscalEntryViewState::fiscalEntryUrl(const QString &path, const QList<QPair<QString, QString>> &query)
{
    return apiUrl(QStringLiteral("/api/monitor/fiscal-entry") + path, query);
}

QCoro::Task<Json> FiscalEntryViewState::getList(QString path, QList<QPair<QString, QString>> query)
{
    const HttpResponse response = co_await localMonitorHttp().get(fiscalEntryUrl(path, query), fiscalEntryLoadTimeout);
    // A reply that is not a success throws with its body as the message; a successful reply is
    // parsed as JSON.
    if (!response.isSuccess())
        throw StateError(QString::fromUtf8(response.body));
    co_return response.json();
}

QCoro::Task<> FiscalEntryViewState::loadDocuments()
{
    QPointer<FiscalEntryViewState> self(this);
    const quint64 request = documentsLoads_.next();
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("limit"), QString::number(documentsLimit) });
    const Json body = co_await getList(QStringLiteral("/documents"), query);
    // A reply that is not an array is dropped without error, and the old list stays.
    if (!self || !body.is_array())
        co_return;
    QList<FiscalEntryDocument> documents = readObjectList(body, FiscalEntryDocument::fromJson);
    if (!documentsLoads_.accept(request))
        co_return;
    documents_ = std::move(documents);
    emitChanged(FiscalEntryChange::documents);
}

QCoro::Task<> FiscalEntryViewState::loadSummary()
{
    QPointer<FiscalEntryViewState> self(this);
    const quint64 request = summaryLoads_.next();
    const Json body = co_await getList(QStringLiteral("/summary"));
    if (!self || !body.is_object() || !summaryLoads_.accept(request))
        co_return;
    summary_ = FiscalEntrySummary::fromJson(body);
    emitChanged(FiscalEntryChange::summary);
}

QCoro::Task<> FiscalEntryViewState::loadRules()
{
    QPointer<FiscalEntryViewState> self(this);
    const quint64 request = rulesLoads_.next();
    // The rules card shows this flag, which is cleared below whether the request succeeds or
    // fails.
    loadingRules_ = true;
    emitChanged(FiscalEntryChange::ruleForm);
    std::exception_ptr failure;
    try {
        const Json body = co_await getList(QStringLiteral("/operation-rules"));
        if (self && body.is_array()) {
            // One rule of the wrong shape fails the whole reply.
            QList<FiscalEntryOperationRule> rules = readObjectList(body, FiscalEntryOperationRule::fromJson);
            if (rulesLoads_.accept(request)) {
                rules_ = std::move(rules);
                emitChanged(FiscalEntryChange::rules);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The error is held until loadingRules_ is cleared and then rethrown, so the full load can
    // still record it.
    if (self) {
        loadingRules_ = false;
        emitChanged(FiscalEntryChange::ruleForm);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> FiscalEntryViewState::loadOperations()
{
    QPointer<FiscalEntryViewState> self(this);
    const quint64 request = operationsLoads_.next();
    const Json body = co_await getList(QStringLiteral("/operations"));
    if (!self || !body.is_array())
        co_return;
    QList<FiscalEntryOperationOption> operations = readObjectList(body, FiscalEntryOperationOption::fromJson);
    if (!operationsLoads_.accept(request))
        co_return;
    operations_ = std::move(operations);
    emitChanged(FiscalEntryChange::operations);
}

QCoro::Task<> FiscalEntryViewState::loadData(bool showError)
{
    QPointer<FiscalEntryViewState> self(this);
    loading_ = true;
    emitChanged(FiscalEntryChange::busy);

    auto failures = std::make_shared<std::vector<std::exception_ptr>>();
    // Started together (a task runs up to its first wait when it is made),
    // then awaited one by one; each applies its reply as it arrives.
    auto documents = recordFailure(loadDocuments(), failures);
    auto summary = recordFailure(loadSummary(), failures);
    auto rules = recordFailure(loadRules(), failures);
    auto operations = recordFailure(loadOperations(), failures);
    co_await std::move(documents);
    co_await std::move(summary);
    co_await std::move(rules);
    co_await std::move(operations);

    if (self) {
        // The failures are in the order they arrived; example: if rules fail before summary, the
        // toast shows the rules error. With showError the task then ends normally.
        if (!failures->empty() && showError)
            toast(MonitorToast::error, formatFiscalEntryClientError(failures->front()));
        loading_ = false;
        emitChanged(FiscalEntryChange::busy);
    }
    // Without showError the first failure goes to the caller, even when this object is already
    // gone.
    if (!failures->empty() && !showError)
        std::rethrow_exception(failures->front());
}

} // namespace varno
