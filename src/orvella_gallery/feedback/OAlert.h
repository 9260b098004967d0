#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace varno {
class ClockTimer;
}
class QVariantAnimation;

namespace varno {

// The toast card, white with dark text in both themes: an accent bubble with
// the icon, the title and up to eight lines of message.
class ONotificationCard final : public QWidget {
    Q_OBJECT
public:
    ONotificationCard(QString title, QString message, QString icon, QColor color, QWidget *parent = nullptr);

    QString title() const { return title_; }
    QString message() const { return message_; }
    QString icon() const { return icon_; }
    QColor color() const { return color_; }

    // The card's outer height (its margins included) at an outer width.
    static qreal heightFor(qreal width, const QString &title, const QString &message);
    // Whether the message needs more lines than the card shows at that width.
    static bool cutsMessage(qreal width, const QString &message);
    // Paints the card into its outer rectangle (margins included).
    static void paintCard(QPainter &painter, const QRectF &outer, const QString &title, const QString &message,
        const QString &icon, const QColor &color);
    // The white box inside the outer rectangle, which takes the clicks.
    static QRectF boxIn(const QRectF &outer);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QString message_;
    QString icon_;
    QColor color_;
};

// One toast on screen: a frameless, translucent tool window that takes no
// focus, at the top centre of the window it was shown for. It fades and
// slides in, closes 3 s after it appeared or on a click on its card, and
// deletes itself after fading out.
class OAlertOverlay final : public QWidget {
    Q_OBJECT
public:
    OAlertOverlay(const QWidget *context, QString title, QString message, QString icon, QColor color);
    ~OAlertOverlay() override;
    OAlertOverlay(const OAlertOverlay &) = delete;
    OAlertOverlay &operator=(const OAlertOverlay &) = delete;

    QString title() const { return title_; }
    QString message() const { return message_; }
    QString icon() const { return icon_; }
    QColor color() const { return color_; }
    bool isDismissed() const { return dismissed_; }
    // The card's place in global coordinates once the entry animation ends.
    QRect cardGeometry() const;

signals:
    // The toast has faded out and is about to be deleted.
    void removed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class OAlert;
    void dismiss();
    // Qt blocks input to every window outside an application-modal dialog;
    // the toast becomes a transient of the modal window so it stays clickable.
    void adoptModalWindow();
    void place(const QWidget *context);
    QRectF restingOuterRect() const;

    // Tells whoever awaits the toast (a success toast's task) that it is gone.
    void announceRemoved();

    QString title_;
    QString message_;
    QString icon_;
    QColor color_;
    bool dismissed_ = false;
    bool removedAnnounced_ = false;
    qreal cardHeight_ = 0;
    qreal cardWidth_ = 0;
    qreal progress_ = 0; // 0 hidden .. 1 in place, before the curve
    ClockTimer *timer_;
    QVariantAnimation *animation_;
};

// Short feedback after an action. Each call shows its own toast; toasts are
// not queued: a newer one covers the older ones, and each closes on its own.
class OAlert final {
public:
    OAlert() = delete;

    static void showError(const QWidget *context, const QString &message);
    static void showWarning(const QWidget *context, const QString &message);
    // Completes when the toast has faded out and gone.
    static QCoro::Task<> showSuccess(const QWidget *context, QString message);
    static void showInfo(const QWidget *context, const QString &message, const QString &title);

    // The toasts on screen that have not begun to close, oldest first (the
    // last one is on top).
    static QList<OAlertOverlay *> openToasts();
    // Deletes every toast still on screen, and ends what awaits them. A toast
    // is a window of its own, which nothing else deletes: the application
    // runs this as it shuts down.
    static void releaseAll();

private:
    static QPointer<OAlertOverlay> show(
        const QWidget *context, const QString &message, const QString &icon, const QColor &color, const QString &title);
};

} // namespace varno
