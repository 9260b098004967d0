#pragma once

#include "orvella_gallery/theme/Theme.h"

#include <QWidget>

#include <functional>

namespace varno {

// Whether a view that copies theme values onto its children must take them
// again: a theme change, or a move into another subtree.
bool themeMayHaveChanged(const QEvent *event);

// The colour a text style carries, else the theme's on-surface colour.
QColor styleColor(const TextStyle &style, const Theme &theme);

// Text of the shared views: wrapped to the width (at most maxLines lines, the
// last cut with an ellipsis; 0 for no limit of its own), in a style and colour
// looked up from the governing theme each time it is measured or painted, so
// it follows theme changes and subtree overrides without being told. A text
// from outside can be of any length: its layout is bounded as
// boundedElidedLines says, and text() still gives all of it. A text held to
// a number of lines that is cut at the width it has shows whole in its
// tooltip, unless the owner gave the widget a tooltip of its own.
class ThemedText final : public QWidget {
    Q_OBJECT
public:
    using StyleOf = std::function<TextStyle(const QWidget *)>;
    using ColorOf = std::function<QColor(const QWidget *)>;

    ThemedText(const QString &text, StyleOf style, ColorOf color, int maxLines = 0, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    QFont textFont() const;
    QColor color() const;
    // Each line is placed at the start (the default), the centre or the end.
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Whether the text is cut (its last line ends early) at the current width.
    bool isCut() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The lines of the last layout: a layout asks a text's height several
    // times for one width, then it is painted at that width.
    const QStringList &linesFor(const QFont &font, int width) const;
    void updateCutToolTip();

    QString text_;
    StyleOf style_;
    ColorOf color_;
    int maxLines_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    struct Layout {
        bool valid = false;
        QFont font;
        int width = 0;
        QStringList lines;
        bool cut = false;
    };
    mutable Layout layout_;
    // The tooltip this widget gave itself for a cut text; one the owner set
    // is never replaced.
    QString cutToolTip_;
};

// An icon whose colour is looked up from the theme when it is painted.
class ThemedIcon final : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget *)>;
    ThemedIcon(QString icon, int size, ColorOf color, QWidget *parent = nullptr);

    void setIcon(QString icon);
    QString icon() const { return icon_; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    ColorOf color_;
};

} // namespace varno
