#pragma once

#include <QWidget>

namespace varno {

// The label above an application field: bold 13 px, one line, textSoft
// (textMuted when the field is disabled). An empty label takes no space.
class ThemeFieldLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ThemeFieldLabel(const QString &text = {}, bool enabled = true, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    bool logicalEnabled() const { return enabled_; }
    void setLogicalEnabled(bool enabled);
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString text_;
    bool enabled_;
};

} // namespace varno
