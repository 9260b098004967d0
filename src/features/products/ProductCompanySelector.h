#pragma once

#include "features/products/ProductTaxModels.h"
#include "models/BranchConfig.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace varno {

template <typename T> class LabeledDropdown;
class ProductTaxDashboardPanel;
class ThemedText;

// The regime text trimmed and upper-cased; "não informado" when empty.
QString varnoFiscalRegimeCode(const QString &regime);

// How a regime is shown: SN, LP and LR are standard; an empty regime blocks
// the send; any other text is sent as it is but is not standard.
struct VarnoFiscalTaxRegimePresentation {
    QString label;
    QString subtitle;
    bool ok = false;
    bool blocked = false;
    bool operator==(const VarnoFiscalTaxRegimePresentation &) const = default;
};
VarnoFiscalTaxRegimePresentation varnoFiscalTaxRegimePresentation(const QString &regime);

// One branch's regime: its name, the subtitle and the tag in the accent.
class VarnoFiscalTaxRegimeRow final : public QWidget {
    Q_OBJECT
public:
    explicit VarnoFiscalTaxRegimeRow(const BranchConfig &branch, QWidget *parent = nullptr);

    const VarnoFiscalTaxRegimePresentation &presentation() const { return presentation_; }
    QString name() const { return name_; }
    // danger when blocked, success when ok, else warning.
    QColor accent() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    VarnoFiscalTaxRegimePresentation presentation_;
};

// The regimes the integration sends, one row per branch shown, or a
// warning when there is no branch.
class VarnoFiscalTaxRegimeOverview final : public QWidget {
    Q_OBJECT
public:
    explicit VarnoFiscalTaxRegimeOverview(QWidget *parent = nullptr);

    void sync(const QList<BranchConfig> &branches, bool allCompanies);

    bool showsWarning() const { return warning_; }
    QString title() const;
    QList<VarnoFiscalTaxRegimeRow *> rows() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *column_ = nullptr;
    QList<QWidget *> built_;
    ThemedText *title_ = nullptr;
    bool warning_ = false;
    QList<BranchConfig> shown_;
    bool allCompanies_ = false;
    bool synced_ = false;
};

// The company box at the top of the products screen: the company dropdown
// ("Empresa / filial"), the regimes, the product count and the tax
// indicators, side by side from an inner width of 1080, else stacked. The
// choice of a company goes to onChoose.
class ProductCompanySelector final : public QWidget {
    Q_OBJECT
public:
    explicit ProductCompanySelector(std::function<void(const QString &)> onChoose, QWidget *parent = nullptr);

    void sync(const QList<BranchConfig> &branches, qint64 productCount, const QString &selectedBranch,
        const std::optional<ProductTaxDashboardData> &dashboard, const ProductTaxLiveProgress &live,
        const std::optional<QString> &dashboardMessage, bool dashboardLoading);

    // "Todas as empresas", or the branch's name, " · " and its regime code.
    QString entryLabel(const QString &id) const;
    LabeledDropdown<QString> *dropdown() const { return dropdown_; }
    VarnoFiscalTaxRegimeOverview *regimeOverview() const { return overview_; }
    ProductTaxDashboardPanel *dashboardPanel() const { return panel_; }
    QString productCountText() const;
    bool isOneRow() const;

    static constexpr int oneRowWidth = 1080;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeParts(int innerWidth);

    std::function<void(const QString &)> onChoose_;
    QList<BranchConfig> branches_;
    QHash<QString, qsizetype> branchIndex_; // id -> position in branches_
    QBoxLayout *layout_ = nullptr;
    QWidget *left_ = nullptr;
    LabeledDropdown<QString> *dropdown_ = nullptr;
    VarnoFiscalTaxRegimeOverview *overview_ = nullptr;
    ThemedText *count_ = nullptr;
    ProductTaxDashboardPanel *panel_ = nullptr;
};

} // namespace varno
