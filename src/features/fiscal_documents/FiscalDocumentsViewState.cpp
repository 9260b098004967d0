/*
 * Holds the fiscal-documents screen's filters, paging and selection, and loads the overview from
 * the local monitor HTTP service. Each filter setter writes its field and calls resetToFirstPage,
 * which emits changed; most then call startLoad. loadOverview builds the query from the fields as
 * they stand when it sends, tags itself with a run number, and drops any reply whose run is no
 * longer the newest. On success applyOverview adopts the reply's page and page size, trims the
 * documents, prunes the selection and bumps the revision. The view listens to changed and
 * toastRequested.
 */
#include "features/fiscal_documents/FiscalDocumentsViewState.h"

#include "api/LocalControlHttpClient.h"
#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "platform/Platform.h"

#include <algorithm>

namespace varno {

using namespace std::chrono_literals;

namespace {
const QString overviewPath = QStringLiteral("/api/monitor/fiscal-documents/overview");
constexpr auto overviewTimeout = 25s;
// The "no filter" marker: overviewQuery leaves out any filter whose value equals it.
const QString allValue = QStringLiteral("all");

QString trueOrFalse(bool value)
{
    // Boolean query values go out as the lowercase words "true" and "false".
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QList<FiscalDocumentItem> eligibleFiscalDocuments(
    const QList<FiscalDocumentItem> &page, const QSet<QString> &selectedKeys, const std::optional<QString> &action)
{
    // Launch rules apply only when an action is given and equals launchInVireveve; any other
    // action, or none, keeps written documents.
    const bool launch = action && *action == fiscal_documents::launchInVireveve;
    QList<FiscalDocumentItem> eligible;
    for (const FiscalDocumentItem &document : page) {
        // A document needs its complete XML and a selected key; the result keeps page order, not
        // selection order.
        if (!document.hasXml || !selectedKeys.contains(document.selectionKey()))
            continue;
        // An NF-e already written into the books is not launched again.
        if (launch && document.isFiscalEntryWritten() && document.canSendToFiscalEntry())
            continue;
        // Both checks must hold to skip a document: a written document that cannot be sent to
        // fiscal entry is still launched.
        eligible.append(document);
    }
    return eligible;
}

FiscalDocumentsViewState::FiscalDocumentsViewState(QObject *parent)
    : QObject(parent)
    , accessKeyController_(new TextController({}, this))
    , issuerController_(new TextController({}, this))
    , seriesController_(new TextController({}, this))
    , numberController_(new TextController({}, this))
{
    // The coroutine runs up to its first await inside this call, so loading_ is already true when
    // the view first draws.
    startLoad();
}

FiscalDocumentsViewState::~FiscalDocumentsViewState() = default;

void FiscalDocumentsViewState::toast(MonitorToast kind, const QString &message, const QString &title)
{
    Q_EMIT toastRequested(kind, message, title);
}

FiscalDocumentsOverview FiscalDocumentsViewState::overviewInEffect() const
{
    // The offline placeholder uses the current message, page and page size, so the pager still
    // shows what was last asked for.
    return overview_ ? *overview_ : FiscalDocumentsOverview::offline(message_, page_, pageSize_);
}

QList<FiscalDocumentItem> FiscalDocumentsViewState::eligibleDocuments(const std::optional<QString> &action) const
{
    // With no overview loaded nothing is eligible, even if keys are still selected.
    if (!overview_)
        return {};
    return eligibleFiscalDocuments(overview_->documents, selectedKeys_, action);
}

void FiscalDocumentsViewState::startLoad()
{
    (void)loadOverview(false);
}

void FiscalDocumentsViewState::resetToFirstPage()
{
    // Emits so the view redraws at once; the load that usually follows emits again when it starts
    // and when it ends.
    page_ = 1;
    Q_EMIT changed();
}

void FiscalDocumentsViewState::setBranchFilter(std::optional<QString> branchId)
{
    // No value means the "all" marker, which removes the filter from the query.
    branchId_ = branchId.value_or(allValue);
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setManifestationFilter(std::optional<QString> status)
{
    manifestationStatus_ = status.value_or(allValue);
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setFileFilter(std::optional<QString> fileStatus)
{
    fileStatus_ = fileStatus.value_or(allValue);
    // Summaries are what the hide switch hides: asking for them turns it off.
    if (fileStatus_ == QLatin1String("summary"))
        hideSefazSummaries_ = false;
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setModelFilter(std::optional<QString> model)
{
    documentModel_ = model.value_or(allValue);
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setFiscalEntryFilter(std::optional<QString> status)
{
    // The fiscal-entry filter's default is "not_written", not "all", so it stays in the query
    // unless set to "all" explicitly.
    fiscalEntryStatus_ = status.value_or(QStringLiteral("not_written"));
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setPeriodBasis(std::optional<QString> basis)
{
    periodBasis_ = basis.value_or(QStringLiteral("issued"));
    resetToFirstPage();
}

void FiscalDocumentsViewState::setPeriodStart(std::optional<QDate> date)
{
    periodStart_ = date;
    resetToFirstPage();
}

void FiscalDocumentsViewState::setPeriodEnd(std::optional<QDate> date)
{
    periodEnd_ = date;
    resetToFirstPage();
}

void FiscalDocumentsViewState::setHideParticipantEntryDocuments(bool hide)
{
    hideParticipantEntryDocuments_ = hide;
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setHideEventFiles(bool hide)
{
    hideEventFiles_ = hide;
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::setHideSefazSummaries(bool hide)
{
    hideSefazSummaries_ = hide;
    // Keeps the two settings consistent in this direction too: hiding summaries while the file
    // filter asks only for summaries sends the file filter back to "all".
    if (hide && fileStatus_ == QLatin1String("summary"))
        fileStatus_ = allValue;
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::toggleFilters()
{
    filtersExpanded_ = !filtersExpanded_;
    Q_EMIT changed();
}

void FiscalDocumentsViewState::notifyTyping()
{
    Q_EMIT changed();
}

void FiscalDocumentsViewState::applyFilters()
{
    // The check needs both ends set; a one-sided period passes. A refused range changes neither
    // the page nor the fields and starts no load.
    if (periodStart_ && periodEnd_ && *periodStart_ > *periodEnd_) {
        toast(MonitorToast::error, QStringLiteral("A data inicial do periodo nao pode ser posterior a data final."));
        return;
    }
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::clearFilters()
{
    branchId_ = allValue;
    manifestationStatus_ = allValue;
    fileStatus_ = allValue;
    documentModel_ = allValue;
    // These defaults mirror the member initialisers in the header; changing one side alone makes
    // "clear" differ from a fresh screen.
    fiscalEntryStatus_ = QStringLiteral("not_written");
    periodBasis_ = QStringLiteral("issued");
    periodStart_.reset();
    periodEnd_.reset();
    hideParticipantEntryDocuments_ = true;
    hideEventFiles_ = true;
    hideSefazSummaries_ = true;
    // The filter text fields follow their controllers' textChanged, so clearing here also empties
    // the form.
    accessKeyController_->clear();
    issuerController_->clear();
    seriesController_->clear();
    numberController_->clear();
    resetToFirstPage();
    startLoad();
}

void FiscalDocumentsViewState::goToDocumentsPage(qint64 page)
{
    // Compared with the page on screen, not the one last asked for: after a
    // filter change (page 1 asked, nothing loaded yet) or a failed load the
    // neighbours of the page shown must still be reachable.
    if (page < 1 || page == overviewInEffect().documentsPage)
        return;
    // page_ is set before the load so overviewQuery asks for the new page; applyOverview later
    // replaces it with the page the reply reports.
    page_ = page;
    Q_EMIT changed();
    startLoad();
}

void FiscalDocumentsViewState::changeDocumentsPageSize(qint64 pageSize)
{
    // Back to page 1, because the old page number counted pages of the old size.
    page_ = 1;
    pageSize_ = pageSize;
    Q_EMIT changed();
    startLoad();
}

void FiscalDocumentsViewState::setDocumentSelected(const QString &selectionKey, bool selected)
{
    // Selection is by selectionKey, so it survives a reload of the same page; applyOverview drops
    // keys that are no longer on the page.
    if (selected)
        selectedKeys_.insert(selectionKey);
    else
        selectedKeys_.remove(selectionKey);
    Q_EMIT changed();
}

void FiscalDocumentsViewState::selectPage(std::optional<bool> selected)
{
    // Cleared first, so false or no value empties the selection and true leaves exactly the
    // current page's keys.
    selectedKeys_.clear();
    if (selected.value_or(false)) {
        // overviewInEffect has no documents while nothing has loaded, so selecting the page then
        // selects nothing.
        for (const FiscalDocumentItem &document : overviewInEffect().documents)
            selectedKeys_.insert(document.selectionKey());
    }
    Q_EMIT changed();
}

void FiscalDocumentsViewState::refresh()
{
    (void)loadOverview(true);
}

void FiscalDocumentsViewState::copy(const QString &text)
{
    platform::clipboard().setText(text);
    toast(MonitorToast::info, QStringLiteral("Texto enviado para a area de transferencia."), QStringLiteral("Copiado"));
}

QList<QPair<QString, QString>> FiscalDocumentsViewState::overviewQuery() const
{
    QList<QPair<QString, QString>> query;
    // page and pageSize are always sent; the choice filters only when not "all"; the period basis
    // only with at least one date; the three switches always; and the text fields only when
    // non-empty after trimming. With the defaults the query is page=1, pageSize=50,
    // fiscalEntryStatus=not_written and the three hide flags set to true.
    query.append({ QStringLiteral("page"), QString::number(page_) });
    query.append({ QStringLiteral("pageSize"), QString::number(pageSize_) });
    const auto addFilter = [&query](const char *name, const QString &value) {
        if (value != allValue)
            query.append({ QString::fromLatin1(name), value });
    };
    addFilter("branchId", branchId_);
    addFilter("manifestationStatus", manifestationStatus_);
    addFilter("fileStatus", fileStatus_);
    addFilter("documentModel", documentModel_);
    addFilter("fiscalEntryStatus", fiscalEntryStatus_);
    if (periodStart_ || periodEnd_)
        query.append({ QStringLiteral("periodBasis"), periodBasis_ });
    if (periodStart_)
        query.append({ QStringLiteral("periodStart"), dateOnlyIso(*periodStart_) });
    if (periodEnd_)
        query.append({ QStringLiteral("periodEnd"), dateOnlyIso(*periodEnd_) });
    query.append({ QStringLiteral("hideParticipantEntryDocuments"), trueOrFalse(hideParticipantEntryDocuments_) });
    query.append({ QStringLiteral("hideEventFiles"), trueOrFalse(hideEventFiles_) });
    query.append({ QStringLiteral("hideSefazSummaries"), trueOrFalse(hideSefazSummaries_) });
    const auto addText = [&query](const char *name, const TextController *field) {
        // Whitespace-only input counts as empty and is left out.
        const QString text = field->text().trimmed();
        if (!text.isEmpty())
            query.append({ QString::fromLatin1(name), text });
    };
    addText("accessKey", accessKeyController_);
    addText("issuer", issuerController_);
    addText("series", seriesController_);
    addText("number", numberController_);
    return query;
}

QCoro::Task<> FiscalDocumentsViewState::loadOverview(bool showAlert)
{
    // Checked after the await: if the state was destroyed meanwhile, the coroutine must not touch
    // any member.
    QPointer<FiscalDocumentsViewState> self(this);
    // Each load takes a new run number; only the newest run may clear loading_ or write results.
    const quint64 run = ++loadRun_;
    loading_ = true;
    Q_EMIT changed();
    // Captured before the await so applyOverview trims to the size this request asked for.
    const qint64 requestedPageSize = pageSize_;
    std::optional<FiscalDocumentsOverview> loaded;
    std::exception_ptr failure;
    try {
        const HttpResponse response =
            co_await localMonitorHttp().get(apiUrl(overviewPath, overviewQuery()), overviewTimeout);
        // A non-success status throws here; the catch below turns it into the message line.
        response.throwUnlessSuccess();
        // No page is shown longer than maxDocumentsShown: the documents past
        // it are not even built.
        const Json body = response.json({ "documents", maxDocumentsShown });
        if (!body.is_object())
            throw OperationError(QStringLiteral("Resposta invalida do backend."));
        loaded = FiscalDocumentsOverview::fromJson(body);
    } catch (...) {
        // Every exception is caught and stored, so the task itself never throws.
        failure = std::current_exception();
    }
    // A newer load owns the screen, its busy flag and its report from here on.
    if (!self || run != loadRun_)
        co_return;
    // Only the newest run reaches here, so loading_ stays true while any newer load is still
    // pending.
    loading_ = false;
    if (loaded) {
        applyOverview(std::move(*loaded), requestedPageSize);
    } else {
        // On failure overview_ is kept, so the last loaded page stays on screen; only the message
        // line changes.
        message_ = formatConnectionError(failure);
        Q_EMIT changed();
    }
    // Only refresh asks for a toast; loads started by filters and paging report failures in the
    // message line alone.
    if (!showAlert)
        co_return;
    if (failure)
        toast(MonitorToast::error, message_);
    else
        toast(MonitorToast::success, QStringLiteral("Documentos fiscais atualizados."));
}

void FiscalDocumentsViewState::applyOverview(FiscalDocumentsOverview loaded, qint64 requestedPageSize)
{
    // shown = clamp(max(requested, reply page size), 0, maxDocumentsShown). Asking 50 while the
    // reply says 100 with 120 documents keeps 100; asking 2000 with a reply of 2000 keeps 1000.
    const qint64 shown =
        std::clamp<qint64>(std::max(requestedPageSize, loaded.documentsPageSize), 0, maxDocumentsShown);
    if (loaded.documents.size() > shown)
        loaded.documents.resize(shown);
    // Page and size come from the reply, so the reply's page number replaces the one asked for.
    page_ = loaded.documentsPage;
    pageSize_ = loaded.documentsPageSize;
    message_ = loaded.engineMessage;
    QSet<QString> onPage;
    for (const FiscalDocumentItem &document : std::as_const(loaded.documents))
        onPage.insert(document.selectionKey());
    // The selection keeps only keys present on the new page, so a batch never acts on a document
    // that is no longer shown.
    selectedKeys_.intersect(onPage);
    overview_ = std::move(loaded);
    // Moves only on a successful load; failures leave the revision, and so the summary's rows,
    // unchanged.
    ++overviewRevision_;
    Q_EMIT changed();
}

} // namespace varno
