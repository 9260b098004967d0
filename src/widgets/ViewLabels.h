#pragma once

#include "orvella_gallery/theme/Theme.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace varno {

// A plain-text label in a text style and colour of the widget's theme, taken
// when it is made (the dashboard and the event log build their content
// afresh when the theme changes).
QLabel *viewLabel(QWidget *parent, const QString &text, const TextStyle &style, const QColor &color, bool wrap = true);

// Limits a word-wrapped label to a number of lines; the full text stays in
// its tooltip when it is cut.
void limitLines(QLabel *label, int lines);

} // namespace varno
