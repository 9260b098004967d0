#pragma once

#include "layout/ShellValues.h"

#include <QWidget>

class QVariantAnimation;

namespace varno {

class ShellBodyHost;
class SidePanel;
class TopBar;

// The desktop layout: the side-panel picture under a diagonal veil over the
// whole window, the side panel in a box whose width animates, and the content
// pane (top bar, divider, body) inset from the top with its top-left corner
// rounded and a soft shadow towards the panel.
class DesktopShell final : public QWidget {
    Q_OBJECT
public:
    explicit DesktopShell(const ShellActions &actions, QWidget *parent = nullptr);

    void setValues(const ShellValues &values);
    void setDense(bool dense);
    bool isDense() const { return dense_; }

    ShellBodyHost *bodyHost() const { return bodyHost_; }
    SidePanel *sidePanel() const { return sidePanel_; }
    TopBar *topBar() const { return topBar_; }
    QWidget *contentPane() const { return pane_; }

    // The side panel's box width now (it moves while the animation runs) and
    // the width it settles at.
    int sidePanelWidth() const { return panelWidth_; }
    static int sidePanelTargetWidth(bool dense, bool collapsed);
    int paneTopInset() const { return dense_ ? 18 : 50; }
    qreal paneCornerRadius() const { return dense_ ? 16 : 28; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    void animatePanelTo(int width);

    bool dense_ = false;
    bool collapsed_ = false;
    bool valuesShown_ = false;
    int panelWidth_ = 236;
    QVariantAnimation *panelAnimation_;
    QWidget *panelBox_;
    SidePanel *sidePanel_;
    QWidget *pane_;
    TopBar *topBar_;
    ShellBodyHost *bodyHost_;
};

} // namespace varno
