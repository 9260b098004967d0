#pragma once

#include "features/products/ProductTaxModels.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace varno {

class ThemedText;

// The products corrected per tax topic and period, and the changes since
// monitoring began, as the products screen last loaded them. It shows only
// a notice when there are no indicators and a message says why.

// The topic with the live count added to each of its four periods (nothing
// changes for a count of 0 or less).
ProductTaxTopicDashboardData topicWithLiveChanges(ProductTaxTopicDashboardData topic, qint64 liveCount);

// The three topic cards in order (icms, pis_cofins, ibs_cbs), a later topic
// of the same key replacing an earlier one; a missing one has its label and
// four zeros.
QList<ProductTaxTopicDashboardData> productTaxTopicCards(const std::optional<ProductTaxDashboardData> &dashboard);
// The five rows of the cumulative card (icms, pis_cofins, ibs_cbs, ncm,
// cest); a missing one has its label, count 0 and no dates.
QList<ProductTaxCumulativeChangeData> productTaxCumulativeRows(const std::optional<ProductTaxDashboardData> &dashboard);

// The fixed colours of a topic card, the same in both themes.
struct TaxCardTone {
    QColor accent;
    QColor background;
    QString icon;
};
TaxCardTone taxCardTone(const QString &topicKey);

// "+n" on a green tint, with what it means as its tooltip.
class LiveTaxProgressBadge final : public QWidget {
    Q_OBJECT
public:
    explicit LiveTaxProgressBadge(QWidget *parent = nullptr);
    void setCount(qint64 count);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 count_ = 0;
};

// One metric of a topic card: a dot, the label, the value, a tooltip.
class TinyMetricLine final : public QWidget {
    Q_OBJECT
public:
    TinyMetricLine(const QColor &color, const QString &label, const QString &tooltip, QWidget *parent = nullptr);
    void setCount(qint64 count);
    QString label() const { return label_; }
    qint64 count() const { return count_; }
    QSize sizeHint() const override;
    // Where the value is drawn, and whether the label or the value is cut.
    QRect valueRect() const;
    bool isCut() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Parts;
    // Where the label and the value go at the current width, as shown.
    Parts parts() const;
    void updateToolTip();

    QColor color_;
    QString label_;
    QString ownToolTip_;
    qint64 count_ = 0;
};

// One tax topic: its products corrected today, this week, month and year.
class TaxDonutCard final : public QWidget {
    Q_OBJECT
public:
    explicit TaxDonutCard(const QString &topicKey, QWidget *parent = nullptr);
    void sync(const ProductTaxTopicDashboardData &topic, qint64 liveCount);

    QString label() const;
    LiveTaxProgressBadge *badge() const { return badge_; }
    const QList<TinyMetricLine *> &metrics() const { return metrics_; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaxCardTone tone_;
    ThemedText *label_ = nullptr;
    LiveTaxProgressBadge *badge_ = nullptr;
    QList<TinyMetricLine *> metrics_;
};

// One topic's changes since monitoring began.
class TaxCumulativeChangeRow final : public QWidget {
    Q_OBJECT
public:
    explicit TaxCumulativeChangeRow(QWidget *parent = nullptr);
    void sync(const ProductTaxCumulativeChangeData &change, qint64 liveCount);
    QString label() const { return label_; }
    QString status() const { return status_; }
    qint64 count() const { return count_; }
    QSize sizeHint() const override;
    // Where the count is drawn, and whether a text of the row is cut.
    QRect countRect() const;
    bool isCut() const;

    // "Atualizando agora", "Ultima em " and the date as parsed, or
    // "Nenhuma alteracao registrada".
    static QString statusFor(const ProductTaxCumulativeChangeData &change, qint64 liveCount);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Parts;
    Parts parts() const;
    void updateToolTip();

    QString label_;
    QString status_;
    qint64 count_ = 0;
};

// The five change rows and the dates of the last send and the last return
// (in local time).
class ProductTaxCumulativeChangesCard final : public QWidget {
    Q_OBJECT
public:
    explicit ProductTaxCumulativeChangesCard(QWidget *parent = nullptr);
    void sync(const QList<ProductTaxCumulativeChangeData> &changes, const ProductTaxLiveProgress &live,
        const std::optional<QDateTime> &lastSent, const std::optional<QDateTime> &lastReturned);

    const QList<TaxCumulativeChangeRow *> &rows() const { return rows_; }
    QString lastSentText() const;
    QString lastReturnedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TaxCumulativeChangeRow *> rows_;
    ThemedText *lastSent_ = nullptr;
    ThemedText *lastReturned_ = nullptr;
};

// The indicators: the notice alone, or the three topic cards and the
// cumulative card (one row of equal height from 760 wide, else the cards
// 178 wide wrapped above the cumulative card), faded to 0.62 over 180 ms
// while a new load runs.
class ProductTaxDashboardPanel final : public QWidget {
    Q_OBJECT
public:
    explicit ProductTaxDashboardPanel(QWidget *parent = nullptr);

    void sync(const std::optional<ProductTaxDashboardData> &dashboard, const ProductTaxLiveProgress &live,
        const std::optional<QString> &message, bool loading);

    bool showsNotice() const;
    QString noticeText() const;
    const QList<TaxDonutCard *> &cards() const { return cards_; }
    ProductTaxCumulativeChangesCard *cumulativeCard() const { return cumulative_; }
    // The opacity the content is fading to.
    qreal targetOpacity() const { return targetOpacity_; }
    bool isOneRow() const { return width() >= oneRowWidth; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int oneRowWidth = 760;
    static constexpr int wrappedCardWidth = 178;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QWidget *notice_ = nullptr;
    ThemedText *noticeText_ = nullptr;
    QWidget *content_ = nullptr;
    QList<TaxDonutCard *> cards_;
    ProductTaxCumulativeChangesCard *cumulative_ = nullptr;
    QGraphicsOpacityEffect *fade_ = nullptr;
    QPropertyAnimation *fadeAnimation_ = nullptr;
    qreal targetOpacity_ = 1.0;
};

} // namespace varno
