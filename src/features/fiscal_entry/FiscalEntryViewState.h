#pragma once

#include "features/MonitorScreens.h"
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "helpers/TextController.h"
#include "models/BranchConfig.h"
#include "models/MonitorChanges.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace varno {

struct HttpResponse;

// What a batch of changes of the fiscal-entry state touched, so that the
// view redraws only that part (a summary reply repaints the donut alone).
enum class FiscalEntryChange : unsigned {
    documents = 1u << 0,
    summary = 1u << 1,
    rules = 1u << 2,
    operations = 1u << 3,
    busy = 1u << 4, // loading, syncing, uploading, launching
    ruleForm = 1u << 5, // branch, operation, mode, expanded, saving, loading rules
    filter = 1u << 6,
    busyDocument = 1u << 7,
    branches = 1u << 8,
};
Q_DECLARE_FLAGS(FiscalEntryChanges, FiscalEntryChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(FiscalEntryChanges)

// The fiscal-entry screen's own state: the queue of classified invoices, the
// operation rules and ERP operations, the summary, the rule form's fields and
// the busy flags of the screen-wide actions. It starts the full load as soon
// as it is created. Every action catches its own failures and reports them
// through toastRequested; nothing is touched once the state is gone.
class FiscalEntryViewState final : public QObject {
    Q_OBJECT
public:
    FiscalEntryViewState(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData,
        FinishActivity onFinishActivity, QObject *parent = nullptr);
    ~FiscalEntryViewState() override;
    FiscalEntryViewState(const FiscalEntryViewState &) = delete;
    FiscalEntryViewState &operator=(const FiscalEntryViewState &) = delete;

    static constexpr int documentsLimit = 500;

    // The controller's newest branch list; the rule form's branch stays.
    const QList<BranchConfig> &branches() const { return branches_; }
    void setBranches(QList<BranchConfig> branches);
    // The window the file dialogs open over.
    void setDialogParent(QWidget *parent) { dialogParent_ = parent; }

    // The rule form's six fields.
    TextController &mainCfopController() const { return *mainCfop_; }
    TextController &entryCfopController() const { return *entryCfop_; }
    TextController &operationIdController() const { return *operationId_; }
    TextController &operationCodeController() const { return *operationCode_; }
    TextController &operationDescriptionController() const { return *operationDescription_; }
    TextController &supplierDocumentsController() const { return *supplierDocuments_; }

    // Every document of the last load, all statuses, in the order received.
    const QList<FiscalEntryDocument> &documents() const { return documents_; }
    const QList<FiscalEntryOperationRule> &rules() const { return rules_; }
    const QList<FiscalEntryOperationOption> &operations() const { return operations_; }
    const FiscalEntrySummary &summary() const { return summary_; }

    const QString &statusFilter() const { return statusFilter_; }
    void setStatusFilter(const QString &filter);
    const QString &ruleBranchId() const { return ruleBranchId_; }
    const QString &selectedOperationKey() const { return selectedOperationKey_; }
    const QString &taxRuleMode() const { return taxRuleMode_; }
    // Nothing chosen counts as xml.
    void setTaxRuleMode(const std::optional<QString> &mode);
    bool rulesExpanded() const { return rulesExpanded_; }
    void setRulesExpanded(bool expanded);

    bool loading() const { return loading_; }
    bool syncing() const { return syncing_; }
    bool uploadingManualXml() const { return uploadingManualXml_; }
    bool launchingManualXml() const { return launchingManualXml_; }
    bool savingRule() const { return savingRule_; }
    bool loadingRules() const { return loadingRules_; }
    const std::optional<qint64> &busyDocumentId() const { return busyDocumentId_; }

    // Worked out from the documents: the queued documents under the filter
    // (by effective status), how many are queued whatever the filter, and
    // every document counted under its effective status.
    QList<FiscalEntryDocument> queueDocuments() const;
    int queueDocumentCount() const;
    QHash<QString, int> statusCounts() const;

    // The full load: the four requests at once, each applied as it arrives.
    // With showError one error toast tells the first failure; without it,
    // that failure is thrown to the caller.
    QCoro::Task<> loadData(bool showError = true);
    // The four requests; each throws on a failure (StateError with the body
    // for a status of 400 or more) and ignores a reply of the wrong shape.
    QCoro::Task<> loadDocuments();
    QCoro::Task<> loadSummary();
    QCoro::Task<> loadRules();
    QCoro::Task<> loadOperations();

    // The header's screen-wide actions; none throws.
    QCoro::Task<> syncClassified();
    QCoro::Task<> uploadManualXml();
    QCoro::Task<> launchManualXml();

    // A branch with monitoring on and a service key.
    bool hasBranchReadyForService() const;

    // The actions on one queued document, as its tile offers them. Each asks
    // what it must, shows its outcome in a toast and reloads what it
    // changed; none throws.
    QCoro::Task<> launchDocumentInVireveve(FiscalEntryDocument document);
    QCoro::Task<> removeDocumentFromQueue(FiscalEntryDocument document);
    QCoro::Task<> activateInactiveProducts(FiscalEntryDocument document);
    // action is "release" or "retry".
    QCoro::Task<> postDocumentAction(qint64 id, QString action);
    // Open the supplier-fraction and product-link dialogs over the screen
    // and, when they saved, show their text and reload the documents.
    QCoro::Task<> adjustSupplierFraction(FiscalEntryDocument document);
    QCoro::Task<> linkSupplierProduct(FiscalEntryDocument document);

    // The rule form's handlers. A branch change clears the chosen operation;
    // the prefill from a tile fills the branch and the received CFOP and
    // clears the rest; the save checks the form (a branch no longer listed
    // counts as none, an operation the branch no longer lists as none),
    // PUTs the rule and reloads; the deletion asks first. None throws.
    void selectRuleBranch(const QString &branchId);
    void selectOperation(const std::optional<FiscalEntryOperationOption> &option);
    void prepareOperationLinkFromDocument(const FiscalEntryDocument &document);
    QCoro::Task<> saveRule();
    QCoro::Task<> deleteOperationRule(FiscalEntryOperationRule rule);

Q_SIGNALS:
    void changed(varno::FiscalEntryChanges what);
    void toastRequested(varno::MonitorToast kind, const QString &message);

private:
    // Newest reply wins per kind of load: a reply that arrives after a newer
    // request's reply has been applied is dropped.
    struct LoadSequence {
        quint64 started = 0;
        quint64 applied = 0;
        quint64 next() { return ++started; }
        bool accept(quint64 request)
        {
            if (request <= applied)
                return false;
            applied = request;
            return true;
        }
    };

    void emitChanged(FiscalEntryChanges what) { Q_EMIT changed(what); }
    void toast(MonitorToast kind, const QString &message) { Q_EMIT toastRequested(kind, message); }
    // E + path, E being the monitor API's fiscal-entry address.
    static QUrl fiscalEntryUrl(const QString &path, const QList<QPair<QString, QString>> &query = {});
    QCoro::Task<Json> getList(QString path, QList<QPair<QString, QString>> query = {});
    QCoro::Task<> refreshAfterFiscalEntryAction(bool showWarning = true);
    QCoro::Task<bool> showLocalUpdateStateIfNeeded();
    // The operator's XML file, or nothing when the dialog was cancelled.
    QCoro::Task<std::optional<QPair<QString, QByteArray>>> chooseXmlFile();
    QCoro::Task<HttpResponse> sendXml(QString path, QString fileName, QByteArray bytes);
    // The upload to the service's collector (which needs a branch ready for
    // the service) and the launch into the ERP share one frame: the file,
    // the busy mark, the reply's toast and the refreshes.
    enum class ManualXml { upload, launch };
    QCoro::Task<> sendManualXml(ManualXml kind);
    // E + "/documents/" + id + suffix.
    static QUrl documentActionUrl(qint64 id, const QString &suffix = {});
    QCoro::Task<bool> confirmDocumentAction(QString title, QString text, QString confirmLabel, QString icon);
    // What a dialog's save leaves behind: its text as a toast, the documents
    // reloaded, then the controller refreshed; failures end it quietly.
    QCoro::Task<> finishDocumentDialog(std::optional<QString> saved);
    // After an action the backend took: the screen's reload (the whole page
    // or only the queue), then the monitor's, with the callback the action
    // started with. A failed reload is thrown to the action.
    QCoro::Task<> reloadThenRefresh(bool wholePage, RefreshMonitorData refresh);

    // The chosen operation into the form, without a rebuild.
    void applyOperation(const std::optional<FiscalEntryOperationOption> &option);

    QList<BranchConfig> branches_;
    RefreshMonitorData onRefreshMonitorData_;
    FinishActivity onFinishActivity_;
    QPointer<QWidget> dialogParent_;

    TextController *mainCfop_;
    TextController *entryCfop_;
    TextController *operationId_;
    TextController *operationCode_;
    TextController *operationDescription_;
    TextController *supplierDocuments_;

    QList<FiscalEntryDocument> documents_;
    QList<FiscalEntryOperationRule> rules_;
    QList<FiscalEntryOperationOption> operations_;
    FiscalEntrySummary summary_;

    QString statusFilter_ = QStringLiteral("all");
    QString ruleBranchId_;
    QString selectedOperationKey_;
    QString taxRuleMode_ = QStringLiteral("xml");
    bool loading_ = false;
    bool syncing_ = false;
    bool uploadingManualXml_ = false;
    bool launchingManualXml_ = false;
    bool savingRule_ = false;
    bool loadingRules_ = false;
    bool rulesExpanded_ = false;
    std::optional<qint64> busyDocumentId_;

    LoadSequence documentsLoads_;
    LoadSequence summaryLoads_;
    LoadSequence rulesLoads_;
    LoadSequence operationsLoads_;
};

} // namespace varno

Q_DECLARE_METATYPE(varno::FiscalEntryChanges)
