#pragma once

#include "layout/ShellValues.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

namespace varno {

class ShellBodyHost;
class TopBar;

// One entry of the compact navigation bar: the icon (filled when selected,
// on the indicator) above the label.
class CompactNavEntry final : public QAbstractButton {
    Q_OBJECT
public:
    CompactNavEntry(QString icon, QString label, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    const QString &label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override { }

private:
    QString icon_;
    QString label_;
};

// The layout of narrow windows: the top bar, a navigation bar with the eight
// entries, a divider and the body.
class CompactShell final : public QWidget {
    Q_OBJECT
public:
    explicit CompactShell(const ShellActions &actions, QWidget *parent = nullptr);

    void setValues(const ShellValues &values);
    void setDense(bool dense);

    ShellBodyHost *bodyHost() const { return bodyHost_; }
    TopBar *topBar() const { return topBar_; }
    const std::vector<CompactNavEntry *> &navEntries() const { return entries_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TopBar *topBar_;
    QWidget *navigationBar_;
    std::vector<CompactNavEntry *> entries_;
    ShellBodyHost *bodyHost_;
};

} // namespace varno
