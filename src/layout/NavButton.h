#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QString>

namespace varno {

struct Theme;
struct AppOrvellaColors;

// The icon colour of the selected entry: the brand colour where it stands
// out at 3:1 from its tinted box over the side panel, else the nearest
// scheme colour that does (the brand's light tones, then white).
QColor selectedNavIconColor(const Theme &theme, const AppOrvellaColors &colors);

// One navigation entry of the side panel: an icon box and, while the panel
// is expanded, the label; collapsed, or cut at the panel's width, the label
// is the tooltip.
class NavButton final : public QAbstractButton {
    Q_OBJECT
public:
    NavButton(QString icon, QString label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return collapsed_; }
    void setDense(bool dense);
    const QString &label() const { return label_; }
    // Where the icon box is drawn.
    QRectF iconRect() const;
    // Whether the expanded label is cut at the current width.
    bool isLabelCut() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void nextCheckState() override { } // selection comes from the controller only

private:
    QFont labelFont() const;
    QRectF labelRect() const;
    void updateToolTip();

    QString icon_;
    QString label_;
    bool collapsed_ = false;
    bool dense_ = false;
};

// The small square button that collapses or expands the side panel.
class SidebarCollapseButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarCollapseButton(QWidget *parent = nullptr);
    void setCollapsed(bool collapsed);
    QSize sizeHint() const override { return { 34, 34 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool collapsed_ = false;
};

// The collapsed panel's heart-monitor button: its tooltip tells the number of
// branches and the version; a tap counts towards the hidden edit unlock.
class SidebarStatusButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarStatusButton(QWidget *parent = nullptr);
    void setBranchCount(qsizetype count);
    QSize sizeHint() const override { return { 34, 34 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace varno
