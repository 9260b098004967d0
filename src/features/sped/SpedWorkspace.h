#pragma once

#include "features/sped/SpedModels.h"
#include "features/sped/SpedModuleKind.h"
#include "models/BranchConfig.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

// What the module screen hands its block workspace at each rebuild.
struct SpedWorkspaceInputs {
    QList<SpedBlock> blocks;
    QList<SpedBlock> visibleBlocks;
    SpedBlock selectedBlock;
    QList<BranchConfig> enabledBranches;
    bool showOnlyCritiques = false;
    int critiqueBlockCount = 0;
    std::function<void(bool)> onFilterChanged;
    bool revalidating = false;
    // Absent while the module has no blocks or no company roots.
    std::function<QCoro::Task<>()> onRevalidate;
    std::function<void(const QString &code)> onChooseBlock;
    SpedModuleKind moduleKind = SpedModuleKind::icmsIpi;
    std::optional<QString> activeCnpjRoot;
    // The module screen's reload, awaited by the records editor after each
    // saved or restored field.
    std::function<QCoro::Task<>()> onRecordsChanged;
};

// The lower half of a module screen: the block index beside the chosen
// block. The screen keeps one workspace for as long as it holds blocks, and
// hands it newer inputs through setInputs, so that what the workspace holds
// of its own (the records page on screen, typed cells, scroll positions)
// survives a reload.
class SpedWorkspace final : public QWidget {
    Q_OBJECT
public:
    explicit SpedWorkspace(QWidget *parent = nullptr);
    ~SpedWorkspace() override;

    void setInputs(SpedWorkspaceInputs inputs);
    const SpedWorkspaceInputs &inputs() const { return inputs_; }

private:
    void rebuild();

    SpedWorkspaceInputs inputs_;
    QWidget *content_ = nullptr;
};

} // namespace varno
