/*
 * Wraps the owner in a zero-margin column holding a themed card and returns a box layout set
 * inside that card's 18/16 padding.
 */
#include "features/sped/SpedCard.h"

#include "widgets/TintedBox.h"

namespace varno {

QBoxLayout *spedCardLayout(QWidget *owner, QBoxLayout::Direction direction)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *card = TintedBox::card(owner);
    outer->addWidget(card);
    auto *inner = new QBoxLayout(direction, card);
    inner->setContentsMargins(18, 16, 18, 16);
    inner->setSpacing(12);
    return inner;
}

} // namespace varno
