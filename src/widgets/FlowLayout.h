#pragma once

#include <QLayout>
#include <QList>

#include <functional>

namespace varno {

// Lays its items out left to right and wraps onto a new line when the next
// item does not fit; lines can be aligned to the start, the centre or the end.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout &) = delete;
    FlowLayout &operator=(const FlowLayout &) = delete;

    void setLineAlignment(Qt::Alignment alignment);
    // The width an item takes on a line of the given width; without it (or
    // when it answers below 0) an item takes its size hint's width.
    using ItemWidth = std::function<int(const QLayoutItem *item, int lineWidth)>;
    void setItemWidth(ItemWidth itemWidth);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;
    int widthOf(const QLayoutItem *item, int lineWidth) const;

    QList<QLayoutItem *> items_;
    int horizontalSpacing_;
    int verticalSpacing_;
    Qt::Alignment lineAlignment_ = Qt::AlignLeft;
    ItemWidth itemWidth_;
};

} // namespace varno
