#pragma once

#include "features/pricing/PricingModels.h"
#include "models/MonitorChanges.h"
#include "models/ProductFilterOptions.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace varno {
class ClockTimer;
}
class QWidget;

namespace varno {

// How many listed returns are in each status the screen counts.
struct PricingStatusCounts {
    int awaitingReview = 0;
    int appliedAutomatic = 0;
    int approvedManual = 0;
    int rejected = 0;
};

// The price-returns screen's own state: the list, the filters, the
// countdown to the next reload, the selection and the busy marks, with every
// request the screen sends. Every action catches its own failures and
// reports them as toasts; after each request it stops at once when the state
// is gone (the screen closed).
class PricingViewState final : public QObject {
    Q_OBJECT
public:
    explicit PricingViewState(QObject *parent = nullptr);
    ~PricingViewState() override;
    PricingViewState(const PricingViewState &) = delete;
    PricingViewState &operator=(const PricingViewState &) = delete;

    // The widget the confirmations open over (the screen itself).
    void setDialogParent(QWidget *parent) { dialogParent_ = parent; }

    // Starts the load sequence (without waiting) and the 1 s countdown tick.
    void start();

    const QList<PricingPriceReturn> &items() const { return items_; }
    bool loading() const { return loading_; }
    bool checkingNow() const { return checkingNow_; }
    int intervalMinutes() const { return intervalMinutes_; }
    qint64 remainingMs() const { return remainingMs_; }
    qint64 remainingSeconds() const { return remainingMs_ / 1000; }
    const std::optional<QDateTime> &nextReloadAt() const { return nextReloadAt_; }
    const ProductFilterOptionsData &filterOptions() const { return filterOptions_; }
    const std::optional<QString> &groupFilter() const { return groupFilter_; }
    const std::optional<QString> &subgroupFilter() const { return subgroupFilter_; }
    const QSet<qint64> &approvingIds() const { return approvingIds_; }
    const QSet<qint64> &rejectingIds() const { return rejectingIds_; }
    const QSet<qint64> &deletingIds() const { return deletingIds_; }
    const QSet<qint64> &selectedIds() const { return selectedIds_; }
    bool approvingSelected() const { return approvingSelected_; }
    bool rejectingSelected() const { return rejectingSelected_; }
    bool deletingSelected() const { return deletingSelected_; }
    bool anyBatchRunning() const { return approvingSelected_ || rejectingSelected_ || deletingSelected_; }
    const std::optional<QString> &lastLoadError() const { return lastLoadError_; }
    quint64 itemsRevision() const { return itemsRevision_; }

    // Derived from the list and the selection.
    PricingStatusCounts statusCounts() const;
    int selectedListedCount() const;
    int selectedAwaitingCount() const;
    bool allListedSelected() const;
    bool isBusy(qint64 id) const;

    QCoro::Task<> loadSettingsAndItems();
    QCoro::Task<> loadPricingSettings();
    QCoro::Task<> loadFilters();
    // True when the list was replaced, or when a newer load took over (that
    // one reports); never throws.
    QCoro::Task<bool> loadItems(bool showError = true);

    void resetCountdown();
    void updateCountdown();

    QCoro::Task<> searchNow();
    QCoro::Task<> approve(PricingPriceReturn item);
    QCoro::Task<> reject(PricingPriceReturn item);
    QCoro::Task<> deleteReturn(PricingPriceReturn item);
    QCoro::Task<> approveSelected();
    QCoro::Task<> rejectSelected();
    QCoro::Task<> deleteSelected();

    // kind: "group" or "subgroup"; value: an option id or "all".
    void setPricingFilter(const QString &kind, const QString &value);
    void toggleSelected(qint64 id, std::optional<bool> value);
    void toggleAllVisible(std::optional<bool> value);

    QCoro::Task<bool> confirmPricingAction(QString title, QString message, QString confirmLabel, QString icon);

    static constexpr int defaultIntervalMinutes = 5;

Q_SIGNALS:
    // Anything but the countdown changed.
    void changed();
    // Only the remaining time changed.
    void countdownChanged();
    // A single row's busy or selection mark changed (the grid repaints it).
    void rowsChanged();
    void toastRequested(varno::MonitorToast kind, const QString &message);

private:
    // Asks, then marks the batch running and its ids busy while it runs.
    QCoro::Task<> confirmAndRunBatch(QList<qint64> ids, bool PricingViewState::*flag,
        QSet<qint64> PricingViewState::*busy, QString title, QString message, QString confirmLabel, QString icon,
        QString verb, QString path, bool sendByDelete);
    // Gives false when the state went away meanwhile.
    QCoro::Task<bool> runBatchMutation(QString verb, QString path, QList<qint64> ids, bool sendByDelete);
    QCoro::Task<> runSingleAction(
        qint64 id, QSet<qint64> &busy, QByteArray method, QString suffix, QString success, QString failurePrefix);
    QList<qint64> selectedAwaitingIds() const;
    QList<qint64> selectedListedIds() const;
    void startLoadItems();
    void toast(MonitorToast kind, const QString &message) { Q_EMIT toastRequested(kind, message); }

    QPointer<QWidget> dialogParent_;
    ClockTimer *countdownTimer_ = nullptr;

    QList<PricingPriceReturn> items_;
    bool loading_ = true;
    bool checkingNow_ = false;
    int intervalMinutes_ = defaultIntervalMinutes;
    qint64 remainingMs_ = qint64(defaultIntervalMinutes) * 60 * 1000;
    std::optional<QDateTime> nextReloadAt_;
    ProductFilterOptionsData filterOptions_;
    std::optional<QString> groupFilter_;
    std::optional<QString> subgroupFilter_;
    QSet<qint64> approvingIds_;
    QSet<qint64> rejectingIds_;
    QSet<qint64> deletingIds_;
    QSet<qint64> selectedIds_;
    bool approvingSelected_ = false;
    bool rejectingSelected_ = false;
    bool deletingSelected_ = false;
    std::optional<QString> lastLoadError_;

    // The newest list load wins: an older reply that arrives late is dropped.
    quint64 loadRun_ = 0;
    quint64 filterRun_ = 0;
    // Grows whenever the list is replaced, so the grid resets only then.
    quint64 itemsRevision_ = 0;
};

} // namespace varno
