#pragma once

#include "features/sped/SpedModels.h"
#include "models/BranchConfig.h"
#include "models/SpedModuleKind.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

class ResponsiveRow;
class SpedBlockDetail;
class SpedBlockIndex;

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
//
// From 980 wide the index stands at the left, 286 wide, and the detail takes
// the rest; below, the index stands above the detail.
class SpedWorkspace final : public QWidget {
    Q_OBJECT
public:
    static constexpr int indexBesideFromWidth = 980;
    static constexpr int indexWidth = 286;

    explicit SpedWorkspace(QWidget *parent = nullptr);
    ~SpedWorkspace() override;

    void setInputs(SpedWorkspaceInputs inputs);
    const SpedWorkspaceInputs &inputs() const { return inputs_; }

    SpedBlockIndex *blockIndex() const { return index_; }
    SpedBlockDetail *blockDetail() const { return detail_; }
    bool indexBeside() const;

private:
    void placeIndex(bool beside);

    SpedWorkspaceInputs inputs_;
    ResponsiveRow *row_ = nullptr;
    SpedBlockIndex *index_ = nullptr;
    SpedBlockDetail *detail_ = nullptr;
};

} // namespace varno
