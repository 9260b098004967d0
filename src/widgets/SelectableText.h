#pragma once

#include "orvella_gallery/theme/Theme.h"

#include <QLabel>

#include <functional>

namespace varno {

// Word-wrapped plain text the operator can select and copy, in a text style
// and colour looked up from the governing theme whenever it may have changed
// (a theme switch, a move into another subtree), so a view that is not
// rebuilt still follows the theme.
class SelectableText final : public QLabel {
    Q_OBJECT
public:
    using StyleOf = std::function<TextStyle(const QWidget *)>;
    using ColorOf = std::function<QColor(const QWidget *)>;

    SelectableText(const QString &text, StyleOf style, ColorOf color, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void applyTheme();

    StyleOf style_;
    ColorOf color_;
};

} // namespace varno
