#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace varno {

class ThemedText;

// The texts of the ICMS rules editors and the pending CFOP panel: body or
// small, bold or not, in a colour looked up from the theme.
ThemedText *icmsText(const QString &text, bool bold, bool small, std::function<QColor(const QWidget *)> color,
    QWidget *parent, int maxLines = 0);
QColor icmsHintColor(const QWidget *w);
QColor icmsSoftColor(const QWidget *w);
QColor icmsTextColor(const QWidget *w);
QColor icmsErrorColor(const QWidget *w);

} // namespace varno
