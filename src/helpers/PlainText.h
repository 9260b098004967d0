#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace varno {

// Texts that come from a reply are shown as the characters they are: never
// read as markup, so a tag in a description stays visible and an
// <img src=...> never makes the console load a file.

// The text as markup that shows the same characters, its line breaks as
// breaks: for a backend text placed inside markup of our own.
QString escapedLines(const QString &text);

// A tooltip showing the text as it is, line breaks included: unchanged when
// the tool tip would show it as plain text anyway, otherwise escaped.
QString plainToolTip(const QString &text);
void setPlainToolTip(QWidget *widget, const QString &text);

// A label that shows its text as plain text whatever it holds.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

} // namespace varno
