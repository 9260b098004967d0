/*
 * Builds a placeholder screen parented to parent: the given title in bold at 1.4 times the label's
 * default font size, over a fixed note, both centred.
 */
#include "features/MonitorScreens.h"

#include "models/MonitorViewTitles.h"
#include "theme/ApplicationStyle.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace varno {

QWidget *buildScreenUnderConstruction(const QString &title, QWidget *parent)
{
    auto *screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("screenUnderConstruction"));
    auto *layout = new QVBoxLayout(screen);
    // This stretch and the one after the note keep both labels together in the vertical middle.
    layout->addStretch();
    auto *heading = new QLabel(title, screen);
    heading->setObjectName(QStringLiteral("screenTitle"));
    QFont font = scaledFont(heading->font(), 1.4);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    auto *note = new QLabel(QStringLiteral("Em construcao"), screen);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addStretch();
    return screen;
}

} // namespace varno
