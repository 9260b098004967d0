#pragma once

#include "features/sped/SpedModels.h"
#include "models/BranchConfig.h"
#include "models/SpedModuleKind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace varno {

// The state of one SPED module's screen: the company roots, the module's
// blocks, its latest consolidation, the engine's health and whether both
// modules are ready for the TXT export, with the chosen root, block and
// critique filter. It loads as soon as it is created and holds no timers:
// an idle screen sends nothing.
class SpedViewState final : public QObject {
    Q_OBJECT
public:
    SpedViewState(SpedModuleKind moduleKind, QList<BranchConfig> branches, QObject *parent = nullptr);
    ~SpedViewState() override;
    SpedViewState(const SpedViewState &) = delete;
    SpedViewState &operator=(const SpedViewState &) = delete;

    static inline const QString noCompanyRootText = QStringLiteral(
        "Nenhuma filial elegivel para SPED foi encontrada. Revise o regime tributario e o cadastro da filial no "
        "Vireveve antes de consolidar.");
    static inline const QString exportNotReadyText =
        QStringLiteral("Para exportar, o SPED ICMS/IPI e o EFD Contribuicoes precisam estar 100%.");
    static inline const QString exportFolderTitle = QStringLiteral("Escolha a pasta para salvar o TXT do SPED");
    static inline const QString revalidatedText =
        QStringLiteral("Criticas revalidadas com as informacoes atuais do Vireveve.");

    SpedModuleKind moduleKind() const { return moduleKind_; }
    QString moduleKey() const { return spedModuleKey(moduleKind_); }
    QString title() const { return spedModuleTitle(moduleKind_); }
    QString subtitle() const { return spedModuleSubtitle(moduleKind_); }

    const QList<BranchConfig> &branches() const { return branches_; }
    // A newer branch list only changes the count of active branches.
    void setBranches(QList<BranchConfig> branches);
    QList<BranchConfig> enabledBranches() const;

    bool loading() const { return loading_; }
    bool consolidating() const { return consolidating_; }
    bool revalidating() const { return revalidating_; }
    bool exporting() const { return exporting_; }
    bool exportReady() const { return exportReady_; }
    const std::optional<QString> &error() const { return error_; }
    const std::optional<QString> &selectedBlockCode() const { return selectedBlockCode_; }
    const std::optional<QString> &selectedCnpjRoot() const { return selectedCnpjRoot_; }
    bool showOnlyCritiques() const { return showOnlyCritiques_; }
    const QList<SpedBlock> &blocks() const { return blocks_; }
    const QList<SpedCompanyRoot> &companyRoots() const { return companyRoots_; }
    const std::optional<SpedConsolidation> &consolidation() const { return consolidation_; }
    const std::optional<SpedHeartbeat> &heartbeat() const { return heartbeat_; }

    // The chosen root, else the first root the engine offers.
    std::optional<QString> activeCnpjRoot() const;
    QList<SpedBlock> visibleBlocks() const;
    std::optional<SpedBlock> selectedBlock() const;
    int critiqueBlockCount() const;

    // The root to use after a load: the chosen one while the engine still
    // offers it, else the first.
    std::optional<QString> resolveSelectedCnpjRoot(const QList<SpedCompanyRoot> &roots) const;

    // The screen's actions. None throws; each settles its failures in the
    // state (the error line) and emits changed() once per batch.
    QCoro::Task<> load();
    QCoro::Task<> consolidateToday() { return runConsolidation(false); }
    QCoro::Task<> revalidateCritiques() { return runConsolidation(true); }
    QCoro::Task<> runConsolidation(bool fromCritiquesAction = false);
    QCoro::Task<> exportTxt();
    QCoro::Task<> chooseCnpjRoot(QString cnpjRoot);
    void chooseBlock(const QString &code);
    void setShowOnlyCritiques(bool value);

    // The probe of the engine's health; never fails.
    static QCoro::Task<SpedHeartbeat> loadHeartbeat();
    // The latest consolidation of a module; request failures reach the caller.
    static QCoro::Task<std::optional<SpedConsolidation>> loadModuleSummary(
        SpedModuleKind kind, std::optional<QString> cnpjRoot);
    // Both modules valid for export; a failed check of the other module gives
    // false, silently.
    QCoro::Task<bool> loadExportReadiness(std::optional<QString> cnpjRoot, std::optional<SpedConsolidation> own);

    // The window the folder dialog belongs to.
    void setDialogParent(QWidget *parent) { dialogParent_ = parent; }

Q_SIGNALS:
    void changed();
    // A short confirmation for the message bar at the bottom of the window.
    void messageRequested(const QString &text);

private:
    SpedModuleKind moduleKind_;
    QList<BranchConfig> branches_;

    bool loading_ = true;
    bool consolidating_ = false;
    bool revalidating_ = false;
    bool exporting_ = false;
    bool exportReady_ = false;
    std::optional<QString> error_;
    std::optional<QString> selectedBlockCode_;
    std::optional<QString> selectedCnpjRoot_;
    bool showOnlyCritiques_ = false;
    QList<SpedBlock> blocks_;
    QList<SpedCompanyRoot> companyRoots_;
    std::optional<SpedConsolidation> consolidation_;
    std::optional<SpedHeartbeat> heartbeat_;

    // The newest load wins: an older one that ends late touches nothing, so
    // it cannot bring back a root the operator has just left.
    quint64 loadRun_ = 0;
    QPointer<QWidget> dialogParent_;
};

} // namespace varno
