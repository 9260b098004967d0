#pragma once

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/Theme.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace varno {

// Whether a view that copies theme values onto its children must take them
// again: a theme change, or a move into another subtree.
bool themeMayHaveChanged(const QEvent *event);

// The colour a text style carries, else the theme's on-surface colour.
QColor styleColor(const TextStyle &style, const Theme &theme);

// Font and colour of a label of the shared views (set again on a theme change).
void styleLabel(QLabel *label, const TextStyle &style, const QColor &color);

// A word-wrapping label for the shared views.
QLabel *makeViewLabel(QWidget *parent, const QString &objectName);

// An icon whose colour is looked up from the theme when it is painted.
class ThemedIcon final : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget *)>;
    ThemedIcon(QString icon, int size, ColorOf color, QWidget *parent = nullptr);

    void setIcon(QString icon);
    void setColor(ColorOf color);
    QColor color() const;
    const QString &icon() const { return icon_; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    ColorOf color_;
};

} // namespace varno
