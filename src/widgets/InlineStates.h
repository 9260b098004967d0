#pragma once

#include <QWidget>

namespace varno {

class CircularSpinner;
class ThemedText;

// The inline rows that stand in for content: nothing to show (a muted box),
// a hint (a brand-tinted box) and a load under way (spinner and text).
// Icons are Material icon names.
class InlineEmptyState final : public QWidget {
    Q_OBJECT
public:
    InlineEmptyState(const QString &icon, const QString &text, QWidget *parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedText *text_ = nullptr;
};

class InlineInfoState final : public QWidget {
    Q_OBJECT
public:
    InlineInfoState(const QString &icon, const QString &text, QWidget *parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedText *text_ = nullptr;
};

class InlineLoadingState final : public QWidget {
    Q_OBJECT
public:
    explicit InlineLoadingState(const QString &text, QWidget *parent = nullptr);
    QString text() const;

private:
    CircularSpinner *spinner_ = nullptr;
    ThemedText *text_ = nullptr;
};

} // namespace varno
