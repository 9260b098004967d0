#pragma once

#include <QStyledItemDelegate>

namespace varno {

// Draws every cell of the table: the checkbox, the identity, the LC 224
// dot, the conformance, the changes, the dates, the branch, the block
// control, the row action and the overflow button.
class ProductTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace varno
