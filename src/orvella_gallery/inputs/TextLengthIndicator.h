#pragma once

#include <QWidget>

namespace varno {

// The small pill under a multi-line field with a maximum length: "37/200",
// or "200/máx." in red once the limit is reached. It takes no clicks.
class TextLengthIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit TextLengthIndicator(QWidget *parent = nullptr);

    void setState(int length, int maxLength, bool fieldEnabled);

    QString text() const;
    bool atLimit() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont font() const;

    int length_ = 0;
    int maxLength_ = 0;
    bool fieldEnabled_ = true;
};

} // namespace varno
