#pragma once

#include <QDialog>
#include <QScrollArea>
#include <QSize>

#include <QCoroTask>

class QVBoxLayout;

namespace varno {

// A dialog laid over its window: a scrim covers the whole window and the
// panel stands in its middle, at most maxSize and at least `margin` from the
// window's edges, following the window when it is moved or resized. A click
// on the scrim or Escape closes it (rejected). It is opened with open() and
// awaited with awaitDialogResult, never exec().
class ModalPanel : public QDialog {
    Q_OBJECT
public:
    ModalPanel(QWidget *parent, QSize maxSize, int margin = 24);
    ~ModalPanel() override;
    ModalPanel(const ModalPanel &) = delete;
    ModalPanel &operator=(const ModalPanel &) = delete;

    // The card the content goes into; its layout has no margins of its own.
    QWidget *panel() const { return panel_; }
    QVBoxLayout *panelLayout() const { return panelLayout_; }
    // Where the panel stands, in the dialog's coordinates.
    QRect panelGeometry() const;
    // Places the panel again after its content changed its height.
    void refit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void coverWindow();
    void placePanel();

    QWidget *panel_;
    QVBoxLayout *panelLayout_;
    QSize maxSize_;
    int margin_;
};

// The vertical scroller of a panel's content: frameless, never sideways, and
// as tall as its content asks at its width, so that the panel takes its
// natural height up to its limit and scrolls only beyond it.
class ModalScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    explicit ModalScrollArea(QWidget *parent = nullptr);
    // Takes the content and keeps it see-through, so the panel's card shows.
    void setContent(QWidget *content);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};

// Waits until the dialog has finished, or is destroyed (its window closed
// under it), and gives its result: QDialog::Rejected when destroyed.
QCoro::Task<int> awaitDialogResult(QDialog *dialog);

} // namespace varno
