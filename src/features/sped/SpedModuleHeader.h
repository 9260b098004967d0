#pragma once

#include "features/sped/SpedModels.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

class FlowLayout;
class OButton;
class ResponsiveRow;
class SectionTitle;
class StatusChip;
template <typename T> class LabeledDropdown;

// What the module header shows and runs; an absent action leaves its button
// disabled.
struct SpedHeaderValues {
    QString title;
    QString subtitle;
    bool loading = false;
    bool consolidating = false;
    bool exporting = false;
    std::function<QCoro::Task<>()> onRefresh;
    std::function<QCoro::Task<>()> onConsolidate;
    std::function<QCoro::Task<>()> onExport;
    QList<SpedCompanyRoot> companyRoots;
    std::optional<QString> activeCnpjRoot;
    std::function<void(const QString &)> onChooseRoot;
};

// The module header card: the title block and, in one wrapping row, the
// company-root selector, the engine chip and the three actions. Below 940 wide
// the controls stand under the title. The controls stay the same widgets
// across updates, so a button's busy mark and an open list survive a reload.
class SpedModuleHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowFromWidth = 940;
    static constexpr int rootSelectorWidth = 300;

    explicit SpedModuleHeader(QWidget *parent = nullptr);
    void setValues(SpedHeaderValues values);
    const SpedHeaderValues &values() const { return values_; }

    LabeledDropdown<QString> *rootSelector() const { return rootSelector_; }
    OButton *refreshButton() const { return refreshButton_; }
    OButton *consolidateButton() const { return consolidateButton_; }
    OButton *exportButton() const { return exportButton_; }
    bool isWide() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeRootSelector();

    SpedHeaderValues values_;
    ResponsiveRow *row_ = nullptr;
    SectionTitle *titleBlock_ = nullptr;
    QWidget *controls_ = nullptr;
    FlowLayout *flow_ = nullptr;
    LabeledDropdown<QString> *rootSelector_ = nullptr;
    StatusChip *engineChip_ = nullptr;
    OButton *refreshButton_ = nullptr;
    OButton *consolidateButton_ = nullptr;
    OButton *exportButton_ = nullptr;
};

} // namespace varno
