#pragma once

#include <QObject>

#include <functional>

class QScrollArea;
class QWidget;

namespace varno {

// Runs a view's rebuild once, after the current event, when asked and when
// the view's theme may have changed (a theme change, or a move into another
// subtree such as the other shell): the dashboard and the event log build
// their content with the theme's values of the moment.
class ViewRebuild final : public QObject {
    Q_OBJECT
public:
    ViewRebuild(QWidget *view, std::function<void()> rebuild);
    void request();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> rebuild_;
    bool pending_ = false;
};

// The vertical, frameless scroll area that fills such a view. A page of the
// shell paints the page's background under its content; inside a card or a
// dialog, where another surface shows through, it is transparent.
enum class ViewScrollBackground { page, transparent };
QScrollArea *makeViewScrollArea(QWidget *view, ViewScrollBackground background = ViewScrollBackground::page);

} // namespace varno
