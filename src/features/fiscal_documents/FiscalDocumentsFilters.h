#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "features/fiscal_documents/FiscalFilterControls.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <utility>

namespace varno {

class FiscalDocumentsViewState;
class FlowLayout;

// The filter form: seventeen controls in a wrapping, centred line, each at
// its own width from 980 wide, each on a line of its own below that (series
// and number keep theirs). It reads the state's values on sync() and calls
// its handlers; its controls live as long as the form.
class FiscalDocumentsFilters final : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 980;

    explicit FiscalDocumentsFilters(FiscalDocumentsViewState &state, QWidget *parent = nullptr);

    // Shows the state's values and the branches of the overview in effect.
    void sync(const QList<FiscalDocumentsBranch> &branches);
    bool isWide() const { return width() >= wideFrom; }

    FiscalFilterDropdown *branchField() const { return branch_; }
    FiscalFilterDropdown *manifestationField() const { return manifestation_; }
    FiscalFilterDropdown *fileField() const { return file_; }
    FiscalFilterDropdown *modelField() const { return model_; }
    FiscalFilterDropdown *fiscalEntryField() const { return fiscalEntry_; }
    FiscalFilterDropdown *periodBasisField() const { return periodBasis_; }
    FiscalDocumentDateField *startField() const { return start_; }
    FiscalDocumentDateField *endField() const { return end_; }
    FiscalFilterSwitchRow *participantSwitch() const { return participant_; }
    FiscalFilterSwitchRow *eventSwitch() const { return events_; }
    FiscalFilterSwitchRow *summarySwitch() const { return summaries_; }
    FiscalFilterTextField *accessKeyField() const { return accessKey_; }
    FiscalFilterTextField *issuerField() const { return issuer_; }
    FiscalFilterTextField *seriesField() const { return series_; }
    FiscalFilterTextField *numberField() const { return number_; }
    FiscalFilterActionButton *clearButton() const { return clear_; }
    FiscalFilterActionButton *applyButton() const { return apply_; }
    // The controls in the form's order.
    QList<QWidget *> controls() const { return controls_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void add(QWidget *control, int wideWidth, int narrowWidth);

    FiscalDocumentsViewState &state_;
    FlowLayout *flow_;
    QList<QWidget *> controls_;
    // The width each control takes when wide and when narrow (-1: its own;
    // 0: the whole line).
    QHash<const QWidget *, std::pair<int, int>> widths_;
    QList<FiscalDocumentsBranch> branches_;
    FiscalFilterDropdown *branch_ = nullptr;
    FiscalFilterDropdown *manifestation_ = nullptr;
    FiscalFilterDropdown *file_ = nullptr;
    FiscalFilterDropdown *model_ = nullptr;
    FiscalFilterDropdown *fiscalEntry_ = nullptr;
    FiscalFilterDropdown *periodBasis_ = nullptr;
    FiscalDocumentDateField *start_ = nullptr;
    FiscalDocumentDateField *end_ = nullptr;
    FiscalFilterSwitchRow *participant_ = nullptr;
    FiscalFilterSwitchRow *events_ = nullptr;
    FiscalFilterSwitchRow *summaries_ = nullptr;
    FiscalFilterTextField *accessKey_ = nullptr;
    FiscalFilterTextField *issuer_ = nullptr;
    FiscalFilterTextField *series_ = nullptr;
    FiscalFilterTextField *number_ = nullptr;
    FiscalFilterActionButton *clear_ = nullptr;
    FiscalFilterActionButton *apply_ = nullptr;
};

// The choices of the branch dropdown: "Todas", then the branches in order.
QList<FiscalFilterChoice> fiscalBranchFilterChoices(const QList<FiscalDocumentsBranch> &branches);

} // namespace varno