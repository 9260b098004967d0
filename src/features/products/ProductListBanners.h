#pragma once

#include "helpers/Json.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;
class QToolButton;

namespace varno {

class LinearProgressBar;
class ThemedText;

// The banner over the list while products wait for a description review:
// one button tinted with the warning colour that opens the service's review
// queue.
class ProductReviewAlert final : public QWidget {
    Q_OBJECT
public:
    explicit ProductReviewAlert(std::function<void()> onOpen, QWidget *parent = nullptr);

    void sync(qint64 count);
    QString title() const;

    // "1 produto aguarda revisão de descrição", "3 produtos aguardam ...".
    static QString titleFor(qint64 count);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> onOpen_;
    ThemedText *title_ = nullptr;
    bool hovered_ = false;
};

// How far the lookup of the selected products has got, read from its last
// progress document. Counts that are missing read 0; "total" and
// "processed" count only as JSON numbers.
struct ProductLookupStatus {
    QString status;
    qint64 total = 0;
    qint64 processed = 0;
    QString changed;
    QString failed;
    QString skipped;
    std::optional<QString> currentProductCode;
    QString currentBranch;
    struct Item {
        QString status;
        QString title; // "Produto " + code + " · filial " + branch
        QString message;
    };
    QList<Item> items;

    bool running() const { return status == QLatin1String("running"); }
    QString title() const;
    QString countsLine() const;

    static ProductLookupStatus read(const Json &document);
};

// The box of the lookup of selected products: title, counts, a progress bar
// and the current product while it runs, the note, and the results per
// product in a section that starts collapsed.
class ProductSelectedLookupProgress final : public QWidget {
    Q_OBJECT
public:
    explicit ProductSelectedLookupProgress(QWidget *parent = nullptr);

    void sync(const Json &document);

    QString title() const;
    QString countsText() const;
    QString currentText() const;
    LinearProgressBar *progressBar() const { return progress_; }
    QToolButton *resultsToggle() const { return resultsToggle_; }
    QListWidget *results() const { return results_; }

    // 72 per item, between 72 and 220.
    static int resultsHeight(qsizetype items);

private:
    ThemedText *title_ = nullptr;
    ThemedText *counts_ = nullptr;
    LinearProgressBar *progress_ = nullptr;
    ThemedText *current_ = nullptr;
    QToolButton *resultsToggle_ = nullptr;
    QListWidget *results_ = nullptr;
};

} // namespace varno
