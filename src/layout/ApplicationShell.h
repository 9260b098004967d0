#pragma once

#include "layout/ShellValues.h"

#include <QPointer>
#include <QWidget>

namespace varno {

class CompactShell;
class DesktopShell;
class TopBar;

// Chooses the shell for the window's size and keeps the one body in it: the
// compact shell below 980 wide, the desktop shell otherwise, and the dense
// theme around either when the window is at most 1280 wide or 720 high. A
// resize across 980 moves the same body into the other shell in one go, so
// the screen inside keeps its state.
class ApplicationShell final : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationShell(ShellActions actions, QWidget *parent = nullptr);
    ~ApplicationShell() override;

    void setValues(const ShellValues &values);
    const ShellValues &values() const { return values_; }
    void setBody(QWidget *body);
    QWidget *body() const { return body_; }

    bool isCompact() const { return compact_ != nullptr; }
    bool isDense() const { return dense_; }
    DesktopShell *desktopShell() const { return desktop_; }
    CompactShell *compactShell() const { return compact_; }
    TopBar *topBar() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The shell and the dense theme for a window of that size.
    void updateShell(QSize window);

    ShellActions actions_;
    ShellValues values_;
    QPointer<QWidget> body_;
    bool dense_ = false;
    bool denseKnown_ = false;
    DesktopShell *desktop_ = nullptr;
    CompactShell *compact_ = nullptr;
};

} // namespace varno
