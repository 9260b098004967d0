/*
 * Builds the two padded containers the settings cards stand in. One is a themed card box with its
 * vertical column. The other is a bare widget with the same 18/16/18/18 padding and 12 px spacing,
 * for a routine topic card to wrap.
 */
#include "features/settings/SettingsCards.h"

#include "widgets/TintedBox.h"

#include <QVBoxLayout>

namespace varno {

SettingsCardBox makeSettingsCard(QWidget *parent)
{
    SettingsCardBox box;
    box.card = TintedBox::card(parent);
    box.card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box.column = new QVBoxLayout(box.card);
    box.column->setContentsMargins(18, 16, 18, 18);
    box.column->setSpacing(12);
    return box;
}

QWidget *makeSettingsTopicContent(QWidget *parent, QVBoxLayout **column)
{
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(12);
    // A null `column` is accepted; the layout is then reachable only through the returned widget.
    if (column)
        *column = layout;
    return content;
}

} // namespace varno
