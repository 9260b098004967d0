#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPalette>
#include <QWidget>

namespace varno::testing {

// build/screens, where widget tests leave pictures for a person to look at.
inline QString screensFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screens"));
    QDir().mkpath(folder);
    return folder;
}

// Grabs the widget into build/screens/<name>.png.
inline bool saveScreen(QWidget &widget, const QString &name)
{
    return widget.grab().save(QDir(screensFolder()).filePath(name + QStringLiteral(".png")));
}

// A plain panel filled with a colour, to lay controls on for a picture.
inline void fillBackground(QWidget &panel, const QColor &color)
{
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, color);
    panel.setPalette(palette);
}

} // namespace varno::testing
