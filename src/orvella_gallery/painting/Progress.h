#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

namespace varno {

// Painters shared by every busy look of the console. elapsedMs is the time
// since the indeterminate animation started; it sets the phase.
void paintCircularSpinner(
    QPainter &painter, const QRectF &box, const QColor &color, qreal strokeWidth, qint64 elapsedMs);
// A determinate bar when fraction is given (clamped to 0..1), else the
// indeterminate sweep.
void paintLinearProgress(QPainter &painter, const QRectF &bar, const QColor &indicator, const QColor &track,
    std::optional<double> fraction, qint64 elapsedMs);

// Repaints a widget on every animation frame while running and while the
// widget is visible, and tells the elapsed time for the painters above.
class IndeterminateAnimation final : public QObject {
    Q_OBJECT
public:
    explicit IndeterminateAnimation(QWidget *target);
    ~IndeterminateAnimation() override;
    IndeterminateAnimation(const IndeterminateAnimation &) = delete;
    IndeterminateAnimation &operator=(const IndeterminateAnimation &) = delete;

    void setRunning(bool running);
    bool isRunning() const { return running_; }
    qint64 elapsedMs() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    QPointer<QWidget> target_;
    QVariantAnimation *frames_;
    QElapsedTimer clock_;
    bool running_ = false;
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
