#pragma once

// Finding and pressing the console's controls the way an operator would, for
// the programs that drive the running window.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

// Points the console's preferences and settings folders into `profile`, so a
// measured run neither reads nor writes the developer's own. Before the
// application object exists.
inline void usePrivateProfile(const QTemporaryDir &profile)
{
    const QDir root(profile.path());
    qputenv("APPDATA", root.filePath(QStringLiteral("AppData")).toLocal8Bit());
    qputenv("ProgramData", root.filePath(QStringLiteral("ProgramData")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
}

// The visible control announced with that label (or of that objectName, or
// of that class, without its namespace).
inline QWidget *findLabelled(QWidget *root, const QString &label)
{
    const auto widgets = root->findChildren<QWidget *>();
    const QString ofClass = QStringLiteral("::") + label;
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (widget->accessibleName() == label || widget->objectName() == label || (button && button->text() == label)
            || QString::fromLatin1(widget->metaObject()->className()).endsWith(ofClass))
            return widget;
    }
    return nullptr;
}

// A click in the middle of the widget; of a list or a table, in the middle of
// its rows.
inline void press(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return;
    }
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        widget = area->viewport();
    const QPointF middle(widget->rect().center());
    const QPointF global = widget->mapToGlobal(middle);
    QMouseEvent down(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
}
