#pragma once

#include <QBoxLayout>

namespace varno {

// Makes the owner one of the screen's cards (the theme's card colour, border
// and radius) and returns the layout inside the card's margins.
QBoxLayout *spedCardLayout(QWidget *owner, QBoxLayout::Direction direction = QBoxLayout::TopToBottom);

} // namespace varno
