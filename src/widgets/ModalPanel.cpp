/*
 * Draws a frameless, translucent modal dialog that spreads over its parent's top-level window,
 * paints a dimming scrim across it and centres a card widget inside. coverWindow sizes the dialog
 * to that window, or to the primary screen's available area when there is no parent. placePanel
 * then sizes the card from maxSize_, margin_ and the content's height at the card's width.
 * showEvent runs both in that order; the window's Move and Resize events, seen through an event
 * filter, run the cover again, and the resulting dialog resize places the card again.
 * awaitDialogResult turns a dialog's finish or destruction into a coroutine result.
 */
#include "widgets/ModalPanel.h"

#include "helpers/Async.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace varno {

ModalPanel::ModalPanel(QWidget *parent, QSize maxSize, int margin)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , maxSize_(maxSize)
    , margin_(margin)
{
    // Without a translucent background the scrim painted in paintEvent could not blend over the
    // window beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    TintedBox *card = TintedBox::card(this);
    card->setObjectName(QStringLiteral("modalPanelCard"));
    // The card has no layout of its own on the dialog: only placePanel sets its geometry.
    panel_ = card;
    panelLayout_ = new QVBoxLayout(panel_);
    panelLayout_->setContentsMargins(0, 0, 0, 0);
    panelLayout_->setSpacing(0);
    // The filter goes on the top-level window rather than the parent itself, since the dialog
    // covers that whole window; with no parent nothing is watched.
    if (QWidget *window = parent ? parent->window() : nullptr)
        window->installEventFilter(this);
}

ModalPanel::~ModalPanel() = default;

QRect ModalPanel::panelGeometry() const
{
    return panel_->geometry();
}

void ModalPanel::refit()
{
    // A hidden dialog is skipped, because showEvent places the panel anyway when it is shown.
    if (isVisible())
        placePanel();
}

void ModalPanel::coverWindow()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner)
        area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // An invalid area (no owner and no screen) leaves the geometry alone; an equal one is skipped
    // so no resize, and so no placePanel, is triggered for nothing.
    if (area.isValid() && geometry() != area)
        setGeometry(area);
}

void ModalPanel::placePanel()
{
    // For an 800x600 dialog with margin 24, free is 752x552 at (24, 24).
    const QRect free = rect().adjusted(margin_, margin_, -margin_, -margin_);
    // With maxSize 560x700 this gives width 560 and limit 552; the max with 0 keeps both from
    // going negative when the margins exceed the dialog.
    const int width = std::max(0, std::min(maxSize_.width(), free.width()));
    const int limit = std::max(0, std::min(maxSize_.height(), free.height()));
    // Laid out at its width first, so that wrapped content reports the height
    // it needs at that width.
    panel_->resize(width, limit);
    QLayout *layout = panel_->layout();
    // Invalidating and activating now recomputes the layout at the new width at once, so the
    // height read next matches it.
    layout->invalidate();
    layout->activate();
    const int natural =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    // Continuing the example, a natural height of 300 is placed at x 24 + (752 - 560) / 2 = 120
    // and y 24 + (552 - 300) / 2 = 150; content taller than 552 is cut to the limit.
    const int height = std::min(limit, std::max(natural, 0));
    panel_->setGeometry(free.x() + (free.width() - width) / 2, free.y() + (free.height() - height) / 2, width, height);
}

bool ModalPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        coverWindow();
    // The event is still passed on, so the window handles its own move or resize as usual.
    return QDialog::eventFilter(watched, event);
}

void ModalPanel::showEvent(QShowEvent *event)
{
    // Covering first makes rect() the window's size before the panel is centred in it.
    coverWindow();
    placePanel();
    QDialog::showEvent(event);
}

void ModalPanel::resizeEvent(QResizeEvent *event)
{
    placePanel();
    QDialog::resizeEvent(event);
}

void ModalPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An invalid scheme scrim falls back to black, and the whole dialog is filled with it at 0.54
    // opacity.
    const QColor scrim = themeOf(this).scheme.scrim.isValid() ? themeOf(this).scheme.scrim : QColor(Qt::black);
    painter.fillRect(rect(), withOpacity(scrim, 0.54));
}

void ModalPanel::mousePressEvent(QMouseEvent *event)
{
    // The press position and the panel geometry are both in the dialog's coordinates; a press
    // outside the card rejects and is not passed on.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

ModalScrollArea::ModalScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    // The content follows the viewport's width, and with the horizontal bar off it never grows
    // sideways.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

void ModalScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    // setWidget fills the content with the window colour; the card shows through instead.
    content->setAutoFillBackground(false);
}

QSize ModalScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize content = widget()->sizeHint();
    // The width is floored at 1 because the contents rect can be empty before the first layout.
    return { content.width(),
        hasHeightForWidth() ? heightForWidth(std::max(contentsRect().width(), 1)) : content.height() };
}

bool ModalScrollArea::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int ModalScrollArea::heightForWidth(int width) const
{
    if (!widget())
        return QScrollArea::heightForWidth(width);
    const QMargins frame = contentsMargins();
    // The area's contents margins are taken off the width and added back to the height.
    const int inner = std::max(width - frame.left() - frame.right(), 1);
    return widget()->heightForWidth(inner) + frame.top() + frame.bottom();
}

// The Completion is held by this coroutine frame, and both connections use it as context, so they
// end when the frame does. The result starts as Rejected and is only overwritten by finished.
QCoro::Task<int> awaitDialogResult(QDialog *dialog)
{
    // The connections live as long as the completion, which this frame holds.
    auto closed = Completion::create();
    auto result = std::make_shared<int>(QDialog::Rejected);
    Completion *raw = closed.get();
    QObject::connect(dialog, &QDialog::finished, raw, [raw, result](int code) {
        *result = code;
        raw->settle();
    });
    QObject::connect(dialog, &QObject::destroyed, raw, [raw] { raw->settle(); });
    // The wait is skipped when settle has already run, since a settled signal already emitted
    // would not be seen again.
    if (!closed->isSettled())
        co_await qCoro(closed.get(), &Completion::settled);
    co_return *result;
}

} // namespace varno
