#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace varno {

class OButton;
class PricingReturnsGrid;
class PricingViewState;
class ProductFilterDropdown;
class ThemedText;

// The status strip: the four counted statuses, each with its dot and count.
class PricingStatusStrip final : public QWidget {
    Q_OBJECT
public:
    explicit PricingStatusStrip(QWidget *parent = nullptr);
    void setCounts(int awaitingReview, int appliedAutomatic, int approvedManual, int rejected);
    QString countText(int metric) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int counts_[4] = { 0, 0, 0, 0 };
};

// The countdown pill of the header row: "Nova busca em 04:59".
class PricingCountdownPill final : public QWidget {
    Q_OBJECT
public:
    explicit PricingCountdownPill(QWidget *parent = nullptr);
    void setRemainingSeconds(qint64 seconds);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 seconds_ = 0;
};

// A centred card with an icon, a title and a message.
class PricingEmptyState final : public QWidget {
    Q_OBJECT
public:
    PricingEmptyState(QWidget *parent = nullptr);
    void show(const QString &icon, const QString &title, const QString &message);
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    QString title_;
    QString message_;
};

// The price-returns screen: the header row with "Atualizar", the countdown
// and "Buscar agora", the status strip, the toolbar with the filters and the
// batch buttons, and the grid or an empty state. F5 reloads the list.
class PricingView final : public QWidget {
    Q_OBJECT
public:
    explicit PricingView(QWidget *parent = nullptr);
    ~PricingView() override;

    PricingViewState &state() const { return *state_; }
    PricingReturnsGrid *grid() const { return grid_; }
    PricingCountdownPill *countdown() const { return pill_; }
    PricingStatusStrip *statusStrip() const { return strip_; }
    OButton *refreshButton() const { return refresh_; }
    OButton *searchButton() const { return search_; }
    OButton *approveSelectedButton() const { return approveSelected_; }
    OButton *rejectSelectedButton() const { return rejectSelected_; }
    OButton *deleteSelectedButton() const { return deleteSelected_; }
    ProductFilterDropdown *groupFilter() const { return groupFilter_; }
    ProductFilterDropdown *subgroupFilter() const { return subgroupFilter_; }
    PricingEmptyState *emptyState() const { return empty_; }
    QScrollArea *page() const { return scroll_; }
    QString selectedCountText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildToolbar();
    void sync();
    void fitBody();

    PricingViewState *state_;
    QScrollArea *scroll_ = nullptr;
    QWidget *content_ = nullptr;
    PricingCountdownPill *pill_ = nullptr;
    PricingStatusStrip *strip_ = nullptr;
    OButton *refresh_ = nullptr;
    OButton *search_ = nullptr;
    OButton *approveSelected_ = nullptr;
    OButton *rejectSelected_ = nullptr;
    OButton *deleteSelected_ = nullptr;
    ProductFilterDropdown *groupFilter_ = nullptr;
    ProductFilterDropdown *subgroupFilter_ = nullptr;
    ThemedText *selectedCount_ = nullptr;
    QStackedWidget *body_ = nullptr;
    PricingReturnsGrid *grid_ = nullptr;
    PricingEmptyState *empty_ = nullptr;
};

} // namespace varno
