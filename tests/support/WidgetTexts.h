#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace varno::testing {

// The texts of the labels under a widget that carry an object name, in the
// order the widget tree holds them.
inline QStringList labelTexts(const QWidget *root, const QString &objectName)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(objectName))
        texts << label->text();
    return texts;
}

} // namespace varno::testing
