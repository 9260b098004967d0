#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "helpers/TextController.h"
#include "models/MonitorChanges.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace varno {

struct HttpResponse;

// The two hand-over actions and the kinds of file opened in the browser.
namespace fiscal_documents {
inline const QString sendToFiscalEntry = QStringLiteral("send_to_fiscal_entry");
inline const QString launchInVireveve = QStringLiteral("launch_in_vireveve");
inline const QString xmlFile = QStringLiteral("xml");
inline const QString danfeFile = QStringLiteral("danfe");
// The four manifestation events the grid offers.
inline const QString acknowledgeEvent = QStringLiteral("210210");
inline const QString confirmEvent = QStringLiteral("210200");
inline const QString unknownEvent = QStringLiteral("210220");
inline const QString notPerformedEvent = QStringLiteral("210240");
} // namespace fiscal_documents

// What a batch acts on: the selected documents of the page on screen that
// have their complete XML, in page order; "launch_in_vireveve" also leaves
// out the NF-e already written into the books. The list card's counters and
// the batch operations both read it. `action` is a hand-over action code, or
// none for the opening of files in the browser.
QList<FiscalDocumentItem> eligibleFiscalDocuments(
    const QList<FiscalDocumentItem> &page, const QSet<QString> &selectedKeys, const std::optional<QString> &action);

// The label of a manifestation event ("Ciencia da operacao"); an unknown
// code is its own label.
QString manifestationEventLabel(const QString &eventCode);
// Whether the event needs a justification (unawareness, not performed).
bool manifestationNeedsJustification(const QString &eventCode);

// The address of a document's XML or DANFE, as the browser opens it.
// Throws StateError when the branch or the key cannot be a path segment.
QUrl fiscalDocumentFileUrl(const FiscalDocumentItem &document, const QString &kind);

// The fiscal-documents screen's own state: the last overview, the filters,
// the page, the selection and the busy marks, with every request the screen
// sends. It loads the overview as soon as it is created. Every action catches
// its own failures and reports them as toasts or in the message line; after
// each request it stops at once when the state is gone (the screen closed).
class FiscalDocumentsViewState final : public QObject {
    Q_OBJECT
public:
    explicit FiscalDocumentsViewState(QObject *parent = nullptr);
    ~FiscalDocumentsViewState() override;
    FiscalDocumentsViewState(const FiscalDocumentsViewState &) = delete;
    FiscalDocumentsViewState &operator=(const FiscalDocumentsViewState &) = delete;

    // The widget the screen's dialogs open over (the screen itself).
    void setDialogParent(QWidget *parent) { dialogParent_ = parent; }
    QWidget *dialogParent() const { return dialogParent_; }

    // Filter fields of the list card's form.
    TextController &accessKeyController() const { return *accessKeyController_; }
    TextController &issuerController() const { return *issuerController_; }
    TextController &seriesController() const { return *seriesController_; }
    TextController &numberController() const { return *numberController_; }
    // Where the documents grid was scrolled sideways, kept across rebuilds.
    int documentsScrollOffset() const { return documentsScrollOffset_; }
    void setDocumentsScrollOffset(int offset) { documentsScrollOffset_ = offset; }

    bool loading() const { return loading_; }
    bool consultingAll() const { return consultingAll_; }
    const std::optional<QString> &consultingBranchId() const { return consultingBranchId_; }
    const std::optional<QString> &manifestingKey() const { return manifestingKey_; }
    const std::optional<QString> &detailsKey() const { return detailsKey_; }
    const std::optional<QString> &runningAction() const { return runningAction_; }

    const QString &branchId() const { return branchId_; }
    const QString &manifestationStatus() const { return manifestationStatus_; }
    const QString &fileStatus() const { return fileStatus_; }
    const QString &documentModel() const { return documentModel_; }
    const QString &fiscalEntryStatus() const { return fiscalEntryStatus_; }
    const QString &periodBasis() const { return periodBasis_; }
    const std::optional<QDate> &periodStart() const { return periodStart_; }
    const std::optional<QDate> &periodEnd() const { return periodEnd_; }
    bool hideParticipantEntryDocuments() const { return hideParticipantEntryDocuments_; }
    bool hideEventFiles() const { return hideEventFiles_; }
    bool hideSefazSummaries() const { return hideSefazSummaries_; }
    bool filtersExpanded() const { return filtersExpanded_; }
    qint64 page() const { return page_; }
    qint64 pageSize() const { return pageSize_; }
    const std::optional<FiscalDocumentsOverview> &overview() const { return overview_; }
    // Counts the overviews loaded: a view redraws its rows only when it moves.
    quint64 overviewRevision() const { return overviewRevision_; }
    const QString &message() const { return message_; }
    const QSet<QString> &selectedKeys() const { return selectedKeys_; }

    // The overview the list card shows: the last one loaded, or the offline
    // placeholder (no branches, no documents) while none has loaded.
    FiscalDocumentsOverview overviewInEffect() const;

    // The filter setters. Each goes back to page 1; all but the period's
    // basis and dates also reload (those wait for applyFilters).
    void setBranchFilter(std::optional<QString> branchId);
    void setManifestationFilter(std::optional<QString> status);
    void setFileFilter(std::optional<QString> fileStatus);
    void setModelFilter(std::optional<QString> model);
    void setFiscalEntryFilter(std::optional<QString> status);
    void setPeriodBasis(std::optional<QString> basis);
    void setPeriodStart(std::optional<QDate> date);
    void setPeriodEnd(std::optional<QDate> date);
    void setHideParticipantEntryDocuments(bool hide);
    void setHideEventFiles(bool hide);
    void setHideSefazSummaries(bool hide);
    void toggleFilters();
    // A filter field was edited: redraw only (the next load reads it).
    void notifyTyping();
    // Refused with an error toast when the period starts after it ends.
    void applyFilters();
    void clearFilters();
    void goToDocumentsPage(qint64 page);
    void changeDocumentsPageSize(qint64 pageSize);
    void setDocumentSelected(const QString &selectionKey, bool selected);
    // true selects every document of the page; false or none empties it.
    void selectPage(std::optional<bool> selected);
    // The "Atualizar" button: a load that reports its outcome in a toast.
    void refresh();
    // Puts the text on the clipboard and confirms with a toast.
    void copy(const QString &text);

    // Returns when the load has ended; never throws.
    QCoro::Task<> loadOverview(bool showAlert = false);
    // What a successful load does with its reply: the page is kept to the
    // page size asked for (or the reply's, if larger), the selection to the
    // documents on it, and the screen redraws.
    void applyOverview(FiscalDocumentsOverview loaded, qint64 requestedPageSize);

    // SEFAZ consultation.
    QCoro::Task<> consultBranch(FiscalDocumentsBranch branch);
    QCoro::Task<> consultReadyBranches();
    // Opens the monitored-branches dialog for the overview and returns at
    // once; a tile's consultation closes the dialog and then starts.
    void showMonitoredBranches(const FiscalDocumentsOverview &overview);
    // The list card's "Filiais monitoradas": the overview in effect.
    void showMonitoredBranches();

    // Manifestation: asks, then sends.
    QCoro::Task<> manifestDocument(FiscalDocumentItem document, QString eventCode);
    QCoro::Task<bool> confirmManifestation(FiscalDocumentItem document, QString eventCode);
    QCoro::Task<std::optional<QString>> askJustification(QString eventCode);

    // Hand-over to fiscal entry, opening in the browser, details.
    QCoro::Task<> runFiscalEntryAction(QString action);
    QCoro::Task<> downloadDocument(FiscalDocumentItem document, QString kind);
    QCoro::Task<> downloadSelectedDocuments(QString kind);
    QCoro::Task<> viewDocumentDetails(FiscalDocumentItem document);

    // The batch of the selection for an action (see eligibleFiscalDocuments).
    QList<FiscalDocumentItem> eligibleDocuments(const std::optional<QString> &action) const;

    static constexpr qint64 initialPageSize = 50;
    // However many documents a reply holds, the screen keeps at most this
    // many (and never more than the page the reply says it is).
    static constexpr qint64 maxDocumentsShown = 1000;

Q_SIGNALS:
    void changed();
    // title: the information toast's title; the other toasts have none.
    void toastRequested(varno::MonitorToast kind, const QString &message, const QString &title);

private:
    void startLoad();
    void resetToFirstPage();
    QList<QPair<QString, QString>> overviewQuery() const;
    void toast(MonitorToast kind, const QString &message, const QString &title = {});
    // A branch's consultation and a document's manifestation: the request
    // runs while busy holds the key; the reply's message (else the fallback)
    // shows as a success and the overview reloads, or the failure shows.
    using SendRequest = std::function<QCoro::Task<HttpResponse>()>;
    QCoro::Task<> sendThenReload(
        std::optional<QString> FiscalDocumentsViewState::*busy, QString key, SendRequest send, QString fallback);

    QPointer<QWidget> dialogParent_;
    TextController *accessKeyController_;
    TextController *issuerController_;
    TextController *seriesController_;
    TextController *numberController_;
    int documentsScrollOffset_ = 0;

    bool loading_ = false;
    bool consultingAll_ = false;
    std::optional<QString> consultingBranchId_;
    std::optional<QString> manifestingKey_;
    std::optional<QString> detailsKey_;
    std::optional<QString> runningAction_;

    QString branchId_ = QStringLiteral("all");
    QString manifestationStatus_ = QStringLiteral("all");
    QString fileStatus_ = QStringLiteral("all");
    QString documentModel_ = QStringLiteral("all");
    QString fiscalEntryStatus_ = QStringLiteral("not_written");
    QString periodBasis_ = QStringLiteral("issued");
    std::optional<QDate> periodStart_;
    std::optional<QDate> periodEnd_;
    bool hideParticipantEntryDocuments_ = true;
    bool hideEventFiles_ = true;
    bool hideSefazSummaries_ = true;
    bool filtersExpanded_ = false;
    qint64 page_ = 1;
    qint64 pageSize_ = initialPageSize;
    std::optional<FiscalDocumentsOverview> overview_;
    quint64 overviewRevision_ = 0;
    QString message_ = QStringLiteral("Carregando documentos fiscais.");
    QSet<QString> selectedKeys_;

    // The newest load wins: an older reply that arrives late is dropped, and
    // the busy flag stays up until the newest load has ended.
    quint64 loadRun_ = 0;
};

} // namespace varno
