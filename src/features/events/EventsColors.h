#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace varno {

// The colour of a communication status in the widget's theme: green for a
// success or a send, the error colour for a failure, warning for attention,
// the brand colour while pending or processing, the hint colour otherwise.
QColor communicationNodeColor(const QWidget *widget, const QString &status);

// The tone and icon of the box that holds an event's detail.
QColor communicationDetailTone(const QWidget *widget, const QString &status);
QString communicationDetailIcon(const QString &status);

} // namespace varno
