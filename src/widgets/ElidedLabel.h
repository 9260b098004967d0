#pragma once

#include <QWidget>

#include <functional>

namespace varno {

// One line of text cut with an ellipsis at the end when it does not fit; a
// cut text shows whole in the tooltip.
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    const QString &text() const { return text_; }
    void setTextFont(const QFont &font);
    void setColorRole(std::function<QColor(const QWidget *)> color) { color_ = std::move(color); }
    // Whether the text is cut at the current width.
    bool isElided() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();

    QString text_;
    std::function<QColor(const QWidget *)> color_;
};

} // namespace varno
