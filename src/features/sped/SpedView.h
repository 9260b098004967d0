#pragma once

#include "features/MonitorScreens.h"
#include "features/sped/SpedWorkspace.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace varno {

class SpedDailyConsolidationPanel;
class SpedEmptyCard;
class SpedErrorCard;
class SpedLoadingCard;
class SpedModuleHeader;
class SpedViewState;
class ViewRebuild;

// One SPED module's screen: the header, the error line, the loading or empty
// card, the consolidation panel and the block workspace, in one scrolling
// column. Every part is kept and handed newer values, so a reload with blocks
// held keeps the panel and the workspace (and what the workspace holds) on
// screen under the loading card.
class SpedView final : public QWidget, public BranchListConsumer {
    Q_OBJECT
public:
    SpedView(SpedModuleKind moduleKind, QList<BranchConfig> branches, QWidget *parent = nullptr);
    ~SpedView() override;

    void setBranches(const QList<BranchConfig> &branches) override;
    SpedViewState &state() const { return *state_; }

    SpedModuleHeader *header() const { return header_; }
    SpedErrorCard *errorCard() const { return errorCard_; }
    SpedLoadingCard *loadingCard() const { return loadingCard_; }
    SpedEmptyCard *emptyCard() const { return emptyCard_; }
    SpedDailyConsolidationPanel *panel() const { return panel_; }
    // Null while no block is chosen.
    SpedWorkspace *workspace() const { return workspace_; }

private:
    void sync();

    SpedViewState *state_;
    QScrollArea *scroll_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    SpedModuleHeader *header_ = nullptr;
    SpedErrorCard *errorCard_ = nullptr;
    SpedLoadingCard *loadingCard_ = nullptr;
    SpedEmptyCard *emptyCard_ = nullptr;
    SpedDailyConsolidationPanel *panel_ = nullptr;
    QPointer<SpedWorkspace> workspace_;
    ViewRebuild *rebuild_ = nullptr;
};

} // namespace varno
