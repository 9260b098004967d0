#pragma once

#include "orvella_gallery/painting/Progress.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QPainter;
class QVariantAnimation;

namespace varno {

namespace detail {
template <typename T> struct IsQCoroTask : std::false_type {
};
template <typename T> struct IsQCoroTask<QCoro::Task<T>> : std::true_type {
};

// Awaits a task of any result type; the result is not the button's.
template <typename T> QCoro::Task<> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}
} // namespace detail

// What a kit button runs when pressed: a plain callback, or one that returns
// a task (of any result type), during which the button stays busy. Empty
// means "no action", which leaves OButton and OActionButton disabled.
class PressHandler final {
public:
    using AsyncHandler = std::function<QCoro::Task<>()>;
    using SyncHandler = std::function<void()>;

    PressHandler() = default;
    PressHandler(std::nullptr_t) { }
    template <typename F>
    requires(
        std::invocable<
            F &> && !std::is_same_v<std::decay_t<F>, PressHandler> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
        PressHandler(F callback)
    {
        using Result = std::invoke_result_t<F &>;
        if constexpr (std::is_same_v<Result, QCoro::Task<>>)
            async_ = std::make_shared<AsyncHandler>(std::move(callback));
        else if constexpr (detail::IsQCoroTask<Result>::value)
            async_ = std::make_shared<AsyncHandler>(
                [callback = std::move(callback)]() mutable { return detail::discardResult(callback()); });
        else
            sync_ = std::make_shared<SyncHandler>([callback = std::move(callback)]() mutable { (void)callback(); });
    }

    explicit operator bool() const { return (sync_ && *sync_) || (async_ && *async_); }
    bool isAsync() const { return async_ && *async_; }

private:
    friend class OPressable;
    // Shared so that a running handler keeps its callback (and a lambda's
    // captures) alive even when the owner replaces the handler or deletes
    // the button from inside it.
    std::shared_ptr<SyncHandler> sync_;
    std::shared_ptr<AsyncHandler> async_;
};

// The press handling the three kit buttons share: the kit's logical enabled
// flag (the button keeps its look, tooltip and cursor rules and only ignores
// presses), the busy mark while a handler's task runs, hover, focus and press
// state, the cursor and the spinner clock.
class OPressable : public QWidget {
    Q_OBJECT
public:
    void setOnPressed(PressHandler handler);
    bool hasOnPressed() const { return bool(onPressed_); }

    // The kit's enabled flag; QWidget::setEnabled is not used by kit controls.
    void setLogicalEnabled(bool enabled);
    bool logicalEnabled() const { return logicalEnabled_; }

    bool isBusy() const { return busy_; }
    // The spinner shows: busy, or (OButton) the owner's loading flag.
    bool isLoading() const { return busy_ || ownerLoading_; }
    // Whether a press now runs the handler.
    bool canPress() const;

signals:
    void busyChanged(bool busy);

protected:
    explicit OPressable(QWidget *parent);

    void setOwnerLoading(bool loading);
    bool ownerLoading() const { return ownerLoading_; }
    bool isHovered() const { return hovered_; }
    bool isPressedDown() const { return pressedDown_; }
    bool hasVisibleFocus() const { return hasFocus() && focusFromKeyboard_; }
    qint64 spinnerElapsedMs() const { return spinner_.elapsedMs(); }
    // Called whenever loading, enabled or busy changes.
    virtual void stateChanged() { }

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void handlePressed();
    void setBusy(bool busy);
    void refresh();
    static QCoro::Task<> awaitHandler(
        QPointer<OPressable> self, QCoro::Task<> task, std::shared_ptr<PressHandler::AsyncHandler> keepAlive);

    PressHandler onPressed_;
    bool logicalEnabled_ = true;
    bool busy_ = false;
    bool ownerLoading_ = false;
    bool hovered_ = false;
    bool pressedDown_ = false;
    bool focusFromKeyboard_ = false;
    IndeterminateAnimation spinner_;
};

enum class OButtonVariant { filled, outlined, text };

// The labelled kit button: brand-filled, brand-outlined or text, with an
// optional leading icon; busy while its handler's task runs.
class OButton final : public OPressable {
    Q_OBJECT
public:
    explicit OButton(QString label, PressHandler onPressed = {}, QWidget *parent = nullptr);
    OButton(QString label, PressHandler onPressed, QString icon, OButtonVariant variant,
        std::optional<QColor> foregroundColor = std::nullopt, bool loading = false, QWidget *parent = nullptr);

    // The same button with the outlined variant.
    static OButton *outlined(QString icon, QString label, PressHandler onPressed,
        std::optional<QColor> foregroundColor = std::nullopt, bool loading = false, QWidget *parent = nullptr);

    void setLabel(QString label);
    QString label() const { return label_; }
    void setIcon(QString icon); // a Material icon name; empty for none
    QString icon() const { return icon_; }
    void setVariant(OButtonVariant variant);
    OButtonVariant variant() const { return variant_; }
    void setForegroundColor(std::optional<QColor> color);
    void setLoading(bool loading) { setOwnerLoading(loading); }
    bool loading() const { return ownerLoading(); }

    // Caption, icon, spinner and outline colour as painted now.
    QColor resolvedForeground() const;
    // Opacity of the caption row: 1 when idle, fading to 0 while loading.
    qreal contentOpacity() const { return contentOpacity_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void stateChanged() override;

private:
    QFont labelFont() const;

    QString label_;
    QString icon_;
    OButtonVariant variant_ = OButtonVariant::filled;
    std::optional<QColor> foregroundColor_;
    qreal contentOpacity_ = 1;
    QVariantAnimation *fade_;
};

struct Theme;

// The face of a labelled kit button, for views that draw many buttons of one
// look without a widget each (a long list of boxes, each with its action).
struct OButtonFace {
    QString label;
    QString icon;
    OButtonVariant variant = OButtonVariant::filled;
    QColor foreground;
    qreal overlayOpacity = 0; // hover 0.10, pressed 0.16
    qreal contentOpacity = 1;
    bool loading = false;
    qint64 spinnerElapsedMs = 0;
};
QFont oButtonLabelFont(const Theme &theme);
QSize oButtonFaceSize(const Theme &theme, const QString &label, const QString &icon);
void paintOButtonFace(QPainter &painter, const QRectF &box, const Theme &theme, const OButtonFace &face);

// What the two icon-only buttons share: a fixed square, an icon, a tooltip.
class OIconControl : public OPressable {
    Q_OBJECT
public:
    void setIcon(QString icon);
    QString icon() const { return icon_; }
    void setTooltip(const QString &tooltip);

    QSize sizeHint() const override;

protected:
    OIconControl(QString icon, PressHandler onPressed, const QString &tooltip, int side, QWidget *parent);

private:
    QString icon_;
    int side_;
};

// The square filled icon button (40 by 40) in the theme's primary colour.
class OIconButton final : public OIconControl {
    Q_OBJECT
public:
    OIconButton(QString icon, PressHandler onPressed, QString tooltip, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The small tinted action icon (38 by 38): primary at 6 % with a 28 % border.
class OActionButton final : public OIconControl {
    Q_OBJECT
public:
    OActionButton(QString icon, PressHandler onPressed, QString tooltip, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace varno
