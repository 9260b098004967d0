#pragma once

#include <QWidget>

#include <functional>

class QAbstractItemView;
class QHelpEvent;

namespace varno {

// One line of a text as it shows in a width: whole when it fits, else cut
// with an ellipsis at the end. Every view that cuts a line goes through it,
// so that what is cut is known where the tooltip is decided.
struct ElidedLine {
    QString shown;
    bool cut = false;
};
ElidedLine elideLine(const QString &text, const QFont &font, qreal width);

// A widget that paints texts which may be cut: its tooltip holds each cut
// text whole, one per line, followed by the widget's own tooltip (all as
// plain text); nothing cut, the widget's own tooltip alone.
void setToolTipOfCut(QWidget *widget, const QStringList &cutTexts, const QString &ownToolTip = {});

// A cell of an item view whose text may be cut: a tooltip event over it shows
// the whole text when it is cut in that width and hides any tooltip
// otherwise. Returns whether it showed one.
bool showCutCellToolTip(
    QHelpEvent *event, QAbstractItemView *view, const QString &text, const QFont &font, qreal width);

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
