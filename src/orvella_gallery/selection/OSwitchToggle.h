#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class QRectF;
class QVariantAnimation;

namespace varno {

// The switch's own track and thumb (46 by 26, thumb 20), scaled to fit the
// height of `track`: the labelled row draws it at full size, the compact
// filters and the product table draw the same switch smaller. thumbPosition
// and trackProgress go from 0 (off) to 1 (on).
void paintSwitchTrack(QPainter &painter, const QRectF &track, qreal thumbPosition, qreal trackProgress, bool enabled,
    const QColor &primary);
// The track's colour between off and on.
QColor switchTrackColor(qreal trackProgress, bool enabled, const QColor &primary);
// The switch's natural size.
inline constexpr int switchTrackWidth = 46;
inline constexpr int switchTrackHeight = 26;

// A labelled switch row: title, optional subtitle and the switch at the
// right; the whole row is one tap target. It never flips itself: a tap
// reports the opposite of the value to the owner, which calls setValue.
// "Enabled" is the kit's logical flag: a disabled row shows its value and
// ignores taps.
class OSwitchToggle final : public QWidget {
    Q_OBJECT
public:
    OSwitchToggle(bool value, std::function<void(bool)> onChanged, const QString &title, const QString &subtitle = {},
        bool enabled = true, std::optional<QColor> titleColor = {}, QWidget *parent = nullptr);
    ~OSwitchToggle() override;
    OSwitchToggle(const OSwitchToggle &) = delete;
    OSwitchToggle &operator=(const OSwitchToggle &) = delete;

    bool value() const { return value_; }
    void setValue(bool value);
    bool logicalEnabled() const { return enabled_; }
    void setLogicalEnabled(bool enabled);
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }
    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString subtitle() const { return subtitle_; }
    void setSubtitle(const QString &subtitle);
    void setTitleColor(std::optional<QColor> color);

    // The colours the row draws with now (for the gallery and the tests).
    QColor titleColorShown() const;
    QColor trackColor() const;
    QColor thumbColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void tap();
    void applyInteraction();
    QFont titleFont() const;
    QFont subtitleFont() const;
    int textHeight(int textWidth) const;
    bool hasSubtitle() const { return !subtitle_.isEmpty(); }

    bool value_;
    std::function<void(bool)> onChanged_;
    QString title_;
    QString subtitle_;
    bool enabled_;
    std::optional<QColor> titleColor_;
    bool pressed_ = false;
    qreal thumbPosition_;
    qreal trackProgress_;
    QVariantAnimation *thumbAnimation_ = nullptr;
    QVariantAnimation *trackAnimation_ = nullptr;
};

} // namespace varno
