#pragma once

#include <QAbstractButton>

namespace varno {

// "v" and the application version on a light brand tint; a tap runs the
// hidden edit unlock.
class VersionPill final : public QAbstractButton {
    Q_OBJECT
public:
    explicit VersionPill(QWidget *parent = nullptr);
    void setDense(bool dense);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont pillFont() const;
    bool dense_ = false;
};

} // namespace varno
