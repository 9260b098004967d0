#pragma once

#include <QWidget>

class QLabel;

namespace varno {

class ThemedIcon;
class CircularSpinner;

// The inline rows that stand in for content: nothing to show (muted box),
// a hint (brand-tinted box) and a load under way (spinner and text).
class InlineEmptyState final : public QWidget {
    Q_OBJECT
public:
    InlineEmptyState(const QString &icon, const QString &text, QWidget *parent = nullptr);
    QString text() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLook();
    ThemedIcon *icon_ = nullptr;
    QLabel *text_ = nullptr;
};

class InlineInfoState final : public QWidget {
    Q_OBJECT
public:
    InlineInfoState(const QString &icon, const QString &text, QWidget *parent = nullptr);
    QString text() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLook();
    ThemedIcon *icon_ = nullptr;
    QLabel *text_ = nullptr;
};

class InlineLoadingState final : public QWidget {
    Q_OBJECT
public:
    explicit InlineLoadingState(const QString &text, QWidget *parent = nullptr);
    QString text() const;

protected:
    bool event(QEvent *event) override;

private:
    void applyLook();
    CircularSpinner *spinner_ = nullptr;
    QLabel *text_ = nullptr;
};

} // namespace varno
