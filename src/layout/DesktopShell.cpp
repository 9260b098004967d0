/*
 * Lays out and paints the desktop shell: the side-panel box at the left edge and the content pane
 * to its right, inset from the top. panelWidth_ drives both geometries in layoutChildren.
 * setValues jumps to the target width on its first call and animates later collapse changes
 * through a QVariantAnimation, while setDense jumps at once. ContentPane fills itself using the
 * shell's corner radius, and the shell paints the picture, veil and shadow around the pane's
 * geometry.
 */
#include "layout/DesktopShell.h"

#include "helpers/Clock.h"
#include "layout/ShellChrome.h"
#include "layout/ShellPicture.h"
#include "layout/SidePanel.h"
#include "layout/TopBar.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Curves.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace varno {

using namespace std::chrono_literals;

namespace {
// The pane's fill, with only its top-left corner rounded.
class ContentPane final : public QWidget {
public:
    ContentPane(DesktopShell *shell, QWidget *parent)
        : QWidget(parent)
        , shell_(shell)
    {
        setObjectName(QStringLiteral("contentPane"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = shell_->paneCornerRadius();
        const QRectF box(rect());
        QPainterPath path;
        // The path runs up the left edge and arcs clockwise from 180 to 90 degrees into the top
        // edge, then closes along the right and bottom, so only the top-left corner is curved.
        path.moveTo(box.left(), box.bottom() + 1);
        path.lineTo(box.left(), box.top() + radius);
        path.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 180, -90);
        path.lineTo(box.right() + 1, box.top());
        path.lineTo(box.right() + 1, box.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, orvella(this).background);
    }

private:
    DesktopShell *shell_;
};
} // namespace

int DesktopShell::sidePanelTargetWidth(bool dense, bool collapsed)
{
    if (dense)
        return collapsed ? 64 : 216;
    return collapsed ? 72 : 236;
}

DesktopShell::DesktopShell(const ShellActions &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("desktopShell"));
    panelBox_ = new QWidget(this);
    panelBox_->setObjectName(QStringLiteral("sidePanelBox"));
    auto *panelLayout = new QVBoxLayout(panelBox_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    sidePanel_ = new SidePanel(actions, panelBox_);
    panelLayout->addWidget(sidePanel_);

    pane_ = new ContentPane(this, this);
    auto *column = new QVBoxLayout(pane_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new TopBar(actions, pane_);
    column->addWidget(topBar_);
    column->addWidget(new ShellDivider(pane_));
    bodyHost_ = new ShellBodyHost(pane_);
    column->addWidget(bodyHost_, 1);

    panelAnimation_ = new QVariantAnimation(this);
    panelAnimation_->setEasingCurve(easeOutCubicCurve());
    // Each animation step stores the width and relays out, so the pane's left edge follows the
    // panel while it moves.
    connect(panelAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        panelWidth_ = value.toInt();
        layoutChildren();
    });
    // Running the density path once sets panelWidth_ to 236, the top bar's radius and the first
    // layout before any values arrive.
    setDense(false);
}

void DesktopShell::setValues(const ShellValues &values)
{
    sidePanel_->setValues(values.view, values.branchCount, values.sidebarCollapsed);
    topBar_->setView(values.view);
    topBar_->setRoutine(values.routine);
    topBar_->setThemeMode(values.themeMode);
    // The first call has nothing on screen to animate from, so it places the panel at its target
    // directly; later calls move the panel only when the collapse state changes.
    const bool first = !valuesShown_;
    valuesShown_ = true;
    if (first || values.sidebarCollapsed != collapsed_) {
        collapsed_ = values.sidebarCollapsed;
        const int target = sidePanelTargetWidth(dense_, collapsed_);
        if (first) {
            panelWidth_ = target;
            layoutChildren();
        } else {
            animatePanelTo(target);
        }
    }
}

void DesktopShell::setDense(bool dense)
{
    dense_ = dense;
    sidePanel_->setDense(dense);
    topBar_->setDense(dense);
    topBar_->setTopLeftRadius(paneCornerRadius());
    // A change of density resizes the panel at once; only the collapse moves.
    panelAnimation_->stop();
    panelWidth_ = sidePanelTargetWidth(dense_, collapsed_);
    layoutChildren();
    update();
}

void DesktopShell::animatePanelTo(int width)
{
    // Stopping first lets a reversal mid-move start from the current width: collapsing, stopped at
    // 150 and expanded again, animates from 150 to 236.
    panelAnimation_->stop();
    panelAnimation_->setDuration(Clock::animationMs(180ms));
    panelAnimation_->setStartValue(panelWidth_);
    panelAnimation_->setEndValue(width);
    panelAnimation_->start();
}

void DesktopShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The shell picture is prepared for the new size and pixel ratio before paintEvent draws it.
    prepareShellPicture(size(), devicePixelRatioF());
    layoutChildren();
}

void DesktopShell::layoutChildren()
{
    panelBox_->setGeometry(0, 0, panelWidth_, height());
    const int inset = paneTopInset();
    // The pane starts where the panel box ends, and its width is clamped at zero, so a panel wider
    // than the window leaves an empty pane rather than a negative size.
    pane_->setGeometry(panelWidth_, inset, std::max(0, width() - panelWidth_), std::max(0, height() - inset));
    update();
}

void DesktopShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintShellPicture(painter, rect(), rect(), devicePixelRatioF(), this);
    // The diagonal veil: slightly darker, tinted with the brand colour.
    QLinearGradient veil(rect().topLeft(), rect().bottomRight());
    veil.setColorAt(0, withOpacity(Qt::black, 0.10));
    veil.setColorAt(0.5, withOpacity(brandColor(), 0.22));
    veil.setColorAt(1, withOpacity(Qt::black, 0.28));
    painter.fillRect(rect(), veil);

    // The pane's soft shadow, falling to the left towards the panel and
    // above its top edge.
    const QRect pane = pane_->geometry();
    const QColor shadow = orvella(this).shadow;
    const int spread = 16;
    QLinearGradient left(pane.left() - spread, 0, pane.left(), 0);
    left.setColorAt(0, withOpacity(shadow, 0));
    left.setColorAt(1, shadow);
    // The left strip starts below the rounded corner, which the radial gradient covers instead.
    painter.fillRect(QRect(pane.left() - spread, pane.top() + int(paneCornerRadius()), spread,
                         pane.height() - int(paneCornerRadius())),
        left);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = paneCornerRadius();
    QRadialGradient corner(QPointF(pane.left() + radius, pane.top() + radius), radius + spread);
    // Centred on the arc's centre, this stop puts full shadow on the arc itself and fades it over
    // the next spread pixels: with radius 28 and spread 16 the stop falls at 28/44, about 0.64.
    corner.setColorAt(radius / (radius + spread), shadow);
    corner.setColorAt(1, withOpacity(shadow, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(corner);
    // Only the square around the corner is drawn, 44 by 44 when not dense, starting 16 px left of
    // and above the pane; the pane, a child painted over the shell, hides the part inside it.
    painter.drawRect(QRectF(pane.left() - spread, pane.top() - spread, radius + spread, radius + spread));
    // Above the top edge the same falloff as the corner's, so the two meet
    // without a visible seam where the corner ends.
    QLinearGradient top(0, pane.top() - spread, 0, pane.top());
    top.setColorAt(0, withOpacity(shadow, 0));
    top.setColorAt(1, shadow);
    painter.fillRect(QRectF(pane.left() + radius, pane.top() - spread, pane.width() - radius, spread), top);
}

} // namespace varno
