#pragma once

#include "features/MonitorScreens.h"
#include "features/products/ProductModels.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace varno {

class LinearProgressBar;
class OButton;
class ProductCompanySelector;
class ProductListPanel;
class ProductReviewAlert;
class ProductSelectedLookupProgress;
class ProductsViewState;
class TintedBox;

// The product monitor, the console's default screen. From top to bottom:
// the header with its six buttons, the company selector with the tax
// indicators, the review banner, the lookup progress, a progress bar while a
// page loads, and the list panel, whose height is the larger of 420 and the
// screen's height less 245. The state object loads as soon as the screen is
// built and takes the controller's newer branch lists.
class ProductsView final : public QWidget, public BranchListConsumer {
    Q_OBJECT
public:
    ProductsView(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData, QWidget *parent = nullptr);
    ~ProductsView() override;

    void setBranches(const QList<BranchConfig> &branches) override;
    ProductsViewState &state() const { return *state_; }

    // Opens the product detail; when a consultation was started from it, the
    // page and the indicators (forced) are reloaded once it closes.
    void showProductHistory(const ProductIntegration &product);
    void showProductsHelp();

    // The list panel's height for a screen of that height (unbounded: 720).
    static int listPanelHeight(int availableHeight);

    OButton *refreshButton() const { return refreshButton_; }
    ProductCompanySelector *companySelector() const { return companySelector_; }
    ProductReviewAlert *reviewAlert() const { return reviewAlert_; }
    ProductSelectedLookupProgress *lookupProgress() const { return lookupProgress_; }
    ProductListPanel *listPanel() const { return list_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitListCard();
    QWidget *buildHeader(QWidget *parent);
    void sync();

    ProductsViewState *state_;
    QScrollArea *scroll_ = nullptr;
    QWidget *content_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
    OButton *lc224ReportButton_ = nullptr;
    OButton *applicationIssuesReportButton_ = nullptr;
    OButton *refreshButton_ = nullptr;
    ProductCompanySelector *companySelector_ = nullptr;
    ProductReviewAlert *reviewAlert_ = nullptr;
    ProductSelectedLookupProgress *lookupProgress_ = nullptr;
    LinearProgressBar *pageProgress_ = nullptr;
    TintedBox *listCard_ = nullptr;
    ProductListPanel *list_ = nullptr;
};

} // namespace varno
