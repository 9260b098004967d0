#pragma once

#include "features/sped/SpedModels.h"
#include "models/BranchConfig.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace varno {

class OButton;
class ResponsiveRow;
class SectionTitle;
class SpedCritiquesPanel;
class SpedIcmsApuracaoGuide;
class SpedRecordsPreview;
class StatusChip;

// The chosen block: its heading with the state chip and the filter and
// revalidate buttons, its counts, and a body of the records editor, the ICMS
// guide and the critiques, the critiques first while the filter is on. The
// parts are built once and handed new values; a filter flip only moves them.
class SpedBlockDetail final : public QWidget {
    Q_OBJECT
public:
    static constexpr int controlsBesideFromWidth = 620;

    struct Values {
        SpedBlock block;
        QList<BranchConfig> enabledBranches;
        QString moduleKey;
        std::optional<QString> activeCnpjRoot;
        bool showOnlyCritiques = false;
        bool anyBlockHasCritiques = false;
        std::function<void(bool)> onFilterChanged;
        bool revalidating = false;
        // Absent while the module has no blocks or no company roots.
        std::function<QCoro::Task<>()> onRevalidate;
        std::function<QCoro::Task<>()> onRecordsChanged;
    };

    explicit SpedBlockDetail(QWidget *parent = nullptr);
    void setValues(Values values);

    SectionTitle *sectionTitle() const { return title_; }
    StatusChip *stateChip() const { return stateChip_; }
    OButton *filterButton() const { return filterButton_; }
    OButton *revalidateButton() const { return revalidateButton_; }
    StatusChip *recordsChip() const { return recordsChip_; }
    StatusChip *branchesChip() const { return branchesChip_; }
    StatusChip *frequencyChip() const { return frequencyChip_; }
    // Null until the first values arrive.
    SpedRecordsPreview *recordsPreview() const { return records_; }
    SpedIcmsApuracaoGuide *guide() const { return guide_; }
    SpedCritiquesPanel *critiquesPanel() const { return critiques_; }
    // The body's parts on screen, top to bottom.
    QList<QWidget *> bodyOrder() const;
    bool controlsBeside() const;

protected:
    bool event(QEvent *event) override;

private:
    void applyThemeColors();
    void arrangeBody();

    Values values_;
    ResponsiveRow *heading_ = nullptr;
    SectionTitle *title_ = nullptr;
    StatusChip *stateChip_ = nullptr;
    OButton *filterButton_ = nullptr;
    OButton *revalidateButton_ = nullptr;
    StatusChip *recordsChip_ = nullptr;
    StatusChip *branchesChip_ = nullptr;
    StatusChip *frequencyChip_ = nullptr;
    QVBoxLayout *body_ = nullptr;
    SpedRecordsPreview *records_ = nullptr;
    SpedIcmsApuracaoGuide *guide_ = nullptr;
    SpedCritiquesPanel *critiques_ = nullptr;
};

} // namespace varno
