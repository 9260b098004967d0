#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class QTimer;

namespace varno {

// Painters shared by every busy look of the console. elapsedMs is the time
// since the indeterminate animation started; it sets the phase.
void paintCircularSpinner(
    QPainter &painter, const QRectF &box, const QColor &color, qreal strokeWidth, qint64 elapsedMs);
// A determinate bar when fraction is given (clamped to 0..1), else the
// indeterminate sweep.
void paintLinearProgress(QPainter &painter, const QRectF &bar, const QColor &indicator, const QColor &track,
    std::optional<double> fraction, qint64 elapsedMs);

// Repaints a widget's indicator on every frame of the shared animation clock
// while running and while the widget is visible, and tells the elapsed time
// for the painters above. Only the indicator's rectangle is repainted (by
// default the whole widget).
class IndeterminateAnimation final : public QObject {
    Q_OBJECT
public:
    explicit IndeterminateAnimation(QWidget *target);
    ~IndeterminateAnimation() override;
    IndeterminateAnimation(const IndeterminateAnimation &) = delete;
    IndeterminateAnimation &operator=(const IndeterminateAnimation &) = delete;

    void setRunning(bool running);
    bool isRunning() const { return running_; }
    // Whether the shared clock is pacing this animation now (running and shown).
    bool isTicking() const { return ticking_; }
    qint64 elapsedMs() const;
    // The part of the target a frame repaints, in the target's coordinates.
    void setDirtyRect(std::function<QRect()> rect) { dirtyRect_ = std::move(rect); }
    QRect dirtyRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class AnimationClock;
    void sync();
    void frame();

    QPointer<QWidget> target_;
    QElapsedTimer clock_;
    std::function<QRect()> dirtyRect_;
    bool running_ = false;
    bool ticking_ = false;
};

// The one timer behind every busy look: all running indicators advance on
// the same tick, and the timer stops when none is shown. A frame costs the
// window system a round trip whatever its size, so a routine that stays busy
// all afternoon is paced at 20 frames a second; frames for a minimised or
// covered-up window are skipped.
class AnimationClock final : public QObject {
    Q_OBJECT
public:
    static AnimationClock &instance();
    static constexpr int nominalFrameMs = 50;

    int tickingCount() const { return int(ticking_.size()); }
    bool isActive() const;

private:
    friend class IndeterminateAnimation;
    AnimationClock();
    void add(IndeterminateAnimation *animation);
    void remove(IndeterminateAnimation *animation);
    void tick();

    QTimer *timer_;
    QList<IndeterminateAnimation *> ticking_;
};

// An indeterminate circular spinner; the colour defaults to the theme's primary.
class CircularSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit CircularSpinner(QWidget *parent = nullptr, qreal diameter = 18, qreal strokeWidth = 2);

    void setColor(std::optional<QColor> color);
    void setDiameter(qreal diameter);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal diameter_;
    qreal strokeWidth_;
    std::optional<QColor> color_;
    IndeterminateAnimation animation_;
};

// A linear progress bar, 4 high; without a fraction it sweeps indeterminately.
// Colours default to the theme's primary on its secondary container.
class LinearProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgressBar(QWidget *parent = nullptr);

    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return fraction_; }
    void setColors(std::optional<QColor> indicator, std::optional<QColor> track);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> fraction_;
    std::optional<QColor> indicator_;
    std::optional<QColor> track_;
    IndeterminateAnimation animation_;
};

} // namespace varno
