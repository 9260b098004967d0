/*
 * Shows a transient plain-text bar near the bottom of a window, styled from the theme's snack-bar
 * colours. show finds the anchor's window, removes any bar already there, creates a new child bar,
 * places it and schedules its hiding and deletion after the duration. The object name marks the
 * bar on screen, and current finds it among the window's direct children; the bar watches the
 * window's resizes to keep its place.
 */
#include "widgets/MessageBar.h"

#include "helpers/Clock.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"

#include <QEvent>

namespace varno {

namespace {
constexpr int bottomMargin = 24;
constexpr int sideMargin = 24;
constexpr int barMaxWidth = 640;
} // namespace

MessageBar::MessageBar(QWidget *window)
    : QLabel(window)
{
    setObjectName(QStringLiteral("messageBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMargin(14);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground, true);
    // The theme's snack-bar colours; plain ones under a theme without them.
    const Theme &theme = themeOf(window);
    const QColor background = theme.snackBar ? theme.snackBar->background : QColor(0x32, 0x32, 0x32);
    const QColor text = theme.snackBar ? theme.snackBar->text : QColor(Qt::white);
    const qreal radius = theme.snackBar ? theme.snackBar->radius : 12;
    // A hairline stands in for the raised bar's shadow, which a label cannot cast.
    QString border;
    if (const AppOrvellaColors *colors = theme.extension<AppOrvellaColors>())
        border = QStringLiteral(" border: 1px solid %1;").arg(colors->border.name());
    setStyleSheet(QStringLiteral("QLabel#messageBar { background: %1; color: %2; border-radius: %3px;%4 }")
                      .arg(background.name(), text.name())
                      .arg(radius)
                      .arg(border));
    // Window resizes reach eventFilter, which places the bar again.
    window->installEventFilter(this);
}

MessageBar *MessageBar::current(QWidget *anchor)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    // Only direct children with this name count, so a replaced bar, whose name is cleared, is not
    // found while it waits for deletion.
    return window->findChild<MessageBar *>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
}

MessageBar *MessageBar::show(QWidget *anchor, const QString &text, std::chrono::milliseconds duration)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    if (MessageBar *previous = current(anchor)) {
        // Clearing the name first means current can no longer return the old bar before
        // deleteLater removes it.
        previous->setObjectName(QString());
        previous->hide();
        previous->deleteLater();
    }
    auto *bar = new MessageBar(window);
    bar->setText(text);
    bar->place();
    // Qualified because the static show declared in this class hides QWidget::show.
    bar->QLabel::show();
    bar->raise();
    // The bar may be deleted earlier by a newer message; the guard goes null then and the callback
    // does nothing.
    QPointer<MessageBar> guard(bar);
    ClockTimer::singleShot(duration, bar, [guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    });
    return bar;
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void MessageBar::place()
{
    QWidget *window = parentWidget();
    // The window width less 24 on each side, capped at 640 and never negative: a 500-wide window
    // gives 452, a 1200-wide one gives 640.
    const int width = std::min(barMaxWidth, std::max(0, window->width() - 2 * sideMargin));
    // Word wrap makes the height depend on the width; the size hint is used when heightForWidth
    // answers 0 or less.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Centred horizontally, with its bottom edge 24 above the window's bottom.
    setGeometry((window->width() - width) / 2, window->height() - bottomMargin - height, width, height);
}

} // namespace varno
