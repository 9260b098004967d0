/*
 * Keeps exactly one of the two shells inside this widget and gives the single body, the shell
 * values and the density to whichever one is current. updateShell runs from the constructor and
 * from every resize. First it switches the dense theme override when the density changes. Then, if
 * the size calls for the other shell, it builds that shell, moves the body into it and deletes the
 * old one. Because values_ and dense_ are kept here, a newly built shell starts like the one it
 * replaces. After construction one of the two shell pointers is always set, and topBar, setValues
 * and setBody rely on that.
 */
#include "layout/ApplicationShell.h"

#include "layout/CompactShell.h"
#include "layout/DenseTheme.h"
#include "layout/DesktopShell.h"
#include "layout/ShellChrome.h"
#include "layout/ShellFormats.h"
#include "orvella_gallery/theme/Theme.h"

#include <QResizeEvent>

namespace varno {

ApplicationShell::ApplicationShell(ShellActions actions, QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("applicationShell"));
    // Made inside a window that already has its size, the shell will be
    // laid out to fill it: build the shell of that size now, rather than the
    // one of a fresh widget's default size, which the first resize would
    // throw away (the compact shell, built and deleted at every start).
    const QWidget *top = window();
    updateShell(top != this && top->testAttribute(Qt::WA_Resized) ? top->size() : size());
}

ApplicationShell::~ApplicationShell() = default;

TopBar *ApplicationShell::topBar() const
{
    return compact_ ? compact_->topBar() : desktop_->topBar();
}

void ApplicationShell::setValues(const ShellValues &values)
{
    // Stored first, so that a shell built by a later resize receives the same values.
    values_ = values;
    if (compact_)
        compact_->setValues(values);
    else
        desktop_->setValues(values);
}

void ApplicationShell::setBody(QWidget *body)
{
    // updateShell moves the body from the old host and falls back to this pointer only when no
    // shell exists yet.
    body_ = body;
    ShellBodyHost *host = compact_ ? compact_->bodyHost() : desktop_->bodyHost();
    host->setBody(body);
}

void ApplicationShell::resizeEvent(QResizeEvent *event)
{
    // updateShell runs before the geometry is set. A swap has already sized the new shell, and
    // this line resizes a shell that was kept.
    QWidget::resizeEvent(event);
    updateShell(size());
    QWidget *shell = compact_ ? static_cast<QWidget *>(compact_) : desktop_;
    shell->setGeometry(rect());
}

void ApplicationShell::updateShell(QSize window)
{
    const bool dense = isDenseViewport(window);
    const bool compact = usesCompactShell(window);
    // denseKnown_ makes the first call apply or clear the override even though dense_ starts at
    // false.
    const bool denseChanged = !denseKnown_ || dense != dense_;
    if (denseChanged) {
        denseKnown_ = true;
        dense_ = dense;
        if (dense)
            setThemeOverride(
                this, ThemeTransform([](const Theme &inherited) { return denseViewportTheme(inherited); }));
        else
            clearThemeOverride(this);
    }

    const bool haveRightShell = compact ? compact_ != nullptr : desktop_ != nullptr;
    if (!haveRightShell) {
        QWidget *old = compact_ ? static_cast<QWidget *>(compact_) : desktop_;
        ShellBodyHost *oldHost = compact_ ? compact_->bodyHost() : desktop_ ? desktop_->bodyHost() : nullptr;
        // The body is taken out of the old host before the old shell is deleted at the end. With
        // no old shell, as in the constructor, the stored body_ is used.
        QWidget *body = oldHost ? oldHost->takeBody() : body_.data();
        ShellBodyHost *newHost = nullptr;
        QWidget *shell = nullptr;
        if (compact) {
            compact_ = new CompactShell(actions_, this);
            desktop_ = nullptr;
            // dense_ was updated above, so the new shell starts at the current density. That is
            // why the early return below can skip the setDense at the end.
            compact_->setDense(dense_);
            compact_->setValues(values_);
            newHost = compact_->bodyHost();
            shell = compact_;
        } else {
            desktop_ = new DesktopShell(actions_, this);
            compact_ = nullptr;
            desktop_->setDense(dense_);
            desktop_->setValues(values_);
            newHost = desktop_->bodyHost();
            shell = desktop_;
        }
        if (body)
            newHost->setBody(body);
        // Sized from the given size rather than rect(), because in the constructor this widget's
        // own size may not yet match the window's.
        shell->setGeometry(QRect(QPoint(), window));
        shell->show();
        // Deleted only after the body has moved to the new host and the new shell is shown.
        delete old;
        return;
    }
    // Same shell and same density: nothing more to do.
    if (!denseChanged)
        return;
    if (compact_)
        compact_->setDense(dense_);
    else
        desktop_->setDense(dense_);
}

} // namespace varno
