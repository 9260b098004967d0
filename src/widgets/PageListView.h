#pragma once

#include <QListView>
#include <QStyledItemDelegate>

namespace varno {

// A delegate whose rows take the height their content needs at a width (the
// texts wrap): the page lists ask it for that height.
class PageRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's height when the list is `width` wide.
    virtual int rowHeight(const QModelIndex &index, int width) const = 0;
    // The rows changed: whatever was worked out for them is stale.
    virtual void forgetLayouts() { }
    // The list's rows are as wide as its viewport.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A list of rows drawn by a PageRowDelegate, inside a page that scrolls: the
// list takes the height of all its rows and leaves the scrolling (the mouse
// wheel included) to the page. Rows can be selected, and Ctrl+C or the
// context menu's "Copiar" puts the text of the selected row (the model's
// copyTextRole) on the clipboard, so the texts a row shows can be copied.
class PageListView final : public QListView {
    Q_OBJECT
public:
    static constexpr int copyTextRole = Qt::UserRole + 100;

    explicit PageListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Copies the selected row's text; false when no row is selected.
    bool copySelection() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rowsChanged();

    int lastWidth_ = -1;
};

} // namespace varno
