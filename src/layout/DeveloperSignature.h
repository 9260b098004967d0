#pragma once

#include <QWidget>

namespace varno {

// "Desenvolvido por " and the developer's name, faint and small over the
// lower right corner of the body; clicks pass through to the body.
class DeveloperSignature final : public QWidget {
    Q_OBJECT
public:
    explicit DeveloperSignature(QWidget *parent);

    static QString text();
    // Keeps itself in the lower right corner of its parent, above the body.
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
