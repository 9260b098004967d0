#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductSummaryTexts.h"
#include "features/products/ProductTaxModels.h"
#include "models/AuditLogEntry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace varno {

class OButton;
class SelectableText;

// The pieces of the product detail's summary, each drawn once from what it
// is given (the dialog rebuilds them).

// One reason the product needs attention, with what to do about it, in the
// notice's tone.
class ProductPendingNotice final : public QWidget {
    Q_OBJECT
public:
    explicit ProductPendingNotice(const ProductPendingNoticeData &notice, QWidget *parent = nullptr);

    // The collapsed details of the conditions; null when there are none.
    OButton *detailToggle() const { return detailToggle_; }
    SelectableText *detailText() const { return detailText_; }
    // Opens the service's review queue; null without the link.
    OButton *reviewLink() const { return reviewLink_; }

private:
    OButton *detailToggle_ = nullptr;
    SelectableText *detailText_ = nullptr;
    OButton *reviewLink_ = nullptr;
};

// Why the product needs attention: the review notice, then the
// application-issue notice; nothing for a product with neither.
class ProductPendingSummary final : public QWidget {
    Q_OBJECT
public:
    explicit ProductPendingSummary(const ProductIntegration &product, QWidget *parent = nullptr);
    QList<ProductPendingNotice *> notices() const { return notices_; }

private:
    QList<ProductPendingNotice *> notices_;
};

// What the service returned per topic, or the text of the failed load in
// place of the topics.
class ProductReturnTopicsSummary final : public QWidget {
    Q_OBJECT
public:
    ProductReturnTopicsSummary(
        const QList<ProductReturnTopic> &topics, const std::optional<QString> &error, QWidget *parent = nullptr);
};

// The newest recorded change, with the way to the whole history.
class LatestProductChangeCard final : public QWidget {
    Q_OBJECT
public:
    LatestProductChangeCard(
        const std::optional<AuditLogEntry> &entry, std::function<void()> showHistory, QWidget *parent = nullptr);
    OButton *historyButton() const { return historyButton_; }

private:
    OButton *historyButton_ = nullptr;
};

// Whether the ERP marks the product for the LC 224/2025 report.
class Lc224ProductStatusCard final : public QWidget {
    Q_OBJECT
public:
    explicit Lc224ProductStatusCard(bool lc224Active, QWidget *parent = nullptr);
};

} // namespace varno
