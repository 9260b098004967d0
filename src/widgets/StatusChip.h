#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace varno {

struct Theme;

// A pill with a label in its colour, on a fill of the colour at 10 % and an
// outline at 35 %.
class StatusChip final : public QWidget {
    Q_OBJECT
public:
    StatusChip(const QString &label, const QColor &color, QWidget *parent = nullptr);

    QString label() const { return label_; }
    QColor color() const { return color_; }
    void setLabel(const QString &label);
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString label_;
    QColor color_;
};

// The chip's look, for views that draw chips without a widget each.
QFont statusChipFont(const Theme &theme);
QSize statusChipSize(const QFont &font, const QString &label);
void paintStatusChip(
    QPainter &painter, const QRectF &rect, const QFont &font, const QString &label, const QColor &color);

} // namespace varno
