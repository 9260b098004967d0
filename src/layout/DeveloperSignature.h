#pragma once

#include <QWidget>

namespace varno {

// "Desenvolvido por " and the developer's name, faint and small at the
// lower right corner of its parent, in a row the parent keeps clear of the
// body; clicks pass through.
class DeveloperSignature final : public QWidget {
    Q_OBJECT
public:
    explicit DeveloperSignature(QWidget *parent);

    static QString text();
    // Space left under the line, and over it by the parent's row.
    static constexpr int bottomGap = 2;
    // Keeps itself in the lower right corner of its parent.
    void placeInCorner();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont signatureFont() const;
};

} // namespace varno
