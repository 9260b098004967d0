/*
 * Builds the lower half of a module screen: a responsive row holding the block index and the block
 * detail. setInputs keeps the latest inputs and splits them into one value bundle for each child.
 * The row calls placeIndex whenever it switches between side by side and stacked.
 */
#include "features/sped/SpedWorkspace.h"

#include "features/sped/SpedBlockDetail.h"
#include "features/sped/SpedBlockIndex.h"
#include "widgets/ResponsiveRow.h"

#include <QVBoxLayout>

namespace varno {

SpedWorkspace::SpedWorkspace(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedWorkspace"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    row_ = new ResponsiveRow(indexBesideFromWidth, this);
    row_->boxLayout()->setSpacing(14);
    outer->addWidget(row_);
    index_ = new SpedBlockIndex(row_);
    detail_ = new SpedBlockDetail(row_);
    row_->boxLayout()->addWidget(index_, 0, Qt::AlignTop);
    // The index gets stretch 0 and the detail stretch 1, so any extra width goes to the detail.
    row_->boxLayout()->addWidget(detail_, 1);
    row_->setOnSwitch([this](bool beside) { placeIndex(beside); });
    // Starts with the stacked sizing, so the index has no fixed width until the row switches to
    // side by side.
    placeIndex(false);
}

SpedWorkspace::~SpedWorkspace() = default;

bool SpedWorkspace::indexBeside() const
{
    return row_->isRow();
}

void SpedWorkspace::placeIndex(bool beside)
{
    if (beside) {
        index_->setFixedWidth(indexWidth);
        row_->boxLayout()->setAlignment(index_, Qt::AlignTop);
    } else {
        // Clears both bounds that setFixedWidth set, so the stacked index can span the whole row.
        index_->setMinimumWidth(0);
        index_->setMaximumWidth(QWIDGETSIZE_MAX);
        row_->boxLayout()->setAlignment(index_, {});
    }
}

void SpedWorkspace::setInputs(SpedWorkspaceInputs inputs)
{
    inputs_ = std::move(inputs);

    SpedBlockIndex::Values index;
    index.visibleBlocks = inputs_.visibleBlocks;
    index.totalBlocks = int(inputs_.blocks.size());
    index.critiqueBlocks = inputs_.critiqueBlockCount;
    index.showOnlyCritiques = inputs_.showOnlyCritiques;
    index.selectedCode = inputs_.selectedBlock.code;
    index.onChooseBlock = inputs_.onChooseBlock;
    index_->setValues(std::move(index));

    SpedBlockDetail::Values detail;
    detail.block = inputs_.selectedBlock;
    detail.enabledBranches = inputs_.enabledBranches;
    detail.moduleKey = spedModuleKey(inputs_.moduleKind);
    detail.activeCnpjRoot = inputs_.activeCnpjRoot;
    detail.showOnlyCritiques = inputs_.showOnlyCritiques;
    // The detail gets only whether any block has critiques, not how many.
    detail.anyBlockHasCritiques = inputs_.critiqueBlockCount > 0;
    detail.onFilterChanged = inputs_.onFilterChanged;
    detail.revalidating = inputs_.revalidating;
    detail.onRevalidate = inputs_.onRevalidate;
    detail.onRecordsChanged = inputs_.onRecordsChanged;
    detail_->setValues(std::move(detail));
}

} // namespace varno
