#pragma once

#include "layout/ShellValues.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace varno {

class NavButton;
class SidebarCollapseButton;
class SidebarStatusButton;
class VersionPill;

// The desktop shell's side panel: the header with the logo, the title, the
// version and the branch count (or, collapsed, the expand and status
// buttons), and the eight navigation entries.
class SidePanel final : public QWidget {
    Q_OBJECT
public:
    explicit SidePanel(const ShellActions &actions, QWidget *parent = nullptr);

    void setValues(MonitorView view, qsizetype branchCount, bool collapsed);
    void setDense(bool dense);

    const std::vector<NavButton *> &navButtons() const { return navButtons_; }
    QLabel *branchCountLabel() const { return branchCount_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyCollapsed();

    ShellActions actions_;
    bool collapsed_ = false;
    bool dense_ = false;
    MonitorView view_ = MonitorView::products;

    QWidget *expandedHeader_;
    QWidget *collapsedHeader_;
    QLabel *branchCount_;
    VersionPill *versionPill_;
    SidebarCollapseButton *collapseButton_;
    SidebarCollapseButton *expandButton_;
    SidebarStatusButton *statusButton_;
    std::vector<NavButton *> navButtons_;
};

} // namespace varno
