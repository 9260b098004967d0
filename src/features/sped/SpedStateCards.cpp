#include "features/sped/SpedStateCards.h"

#include "features/sped/SpedCard.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/InlineStates.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>

namespace varno {

SpedLoadingCard::SpedLoadingCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedLoadingCard"));
    QBoxLayout *row = spedCardLayout(this, QBoxLayout::LeftToRight);
    // Children are parented to the widget that owns the returned layout, which is where the card's
    // content lives, rather than to this widget directly.
    QWidget *card = row->parentWidget();
    row->addWidget(new CircularSpinner(card, 18, 2), 0, Qt::AlignVCenter);
    // The text stretches to take the row's spare width, and the spinner keeps its own size beside
    // it.
    row->addWidget(new ThemedText(
                       text, [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
                       [](const QWidget *w) { return orvella(w).textSoft; }, 0, card),
        1, Qt::AlignVCenter);
}

SpedEmptyCard::SpedEmptyCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedEmptyCard"));
    QBoxLayout *column = spedCardLayout(this, QBoxLayout::TopToBottom);
    column->addWidget(new InlineEmptyState(QStringLiteral("outlined/checklist"), text, column->parentWidget()));
}

SpedErrorCard::SpedErrorCard(std::function<QCoro::Task<>()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedErrorCard"));
    QBoxLayout *row = spedCardLayout(this, QBoxLayout::LeftToRight);
    QWidget *card = row->parentWidget();
    row->addWidget(
        new ThemedIcon(
            QStringLiteral("outlined/cloud_off"), 26, [](const QWidget *w) { return orvella(w).danger; }, card),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new ThemedText(
        QStringLiteral("Verificacao do SPED"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, card));
    // The message starts empty. setMessage fills it whenever the screen has an error to show, so
    // one card serves every failure.
    message_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, card);
    message_->setObjectName(QStringLiteral("spedErrorMessage"));
    texts->addWidget(message_);
    row->addLayout(texts, 1);
    // The retry handler takes the callback by move and returns the task it starts, so the button
    // awaits the retry itself rather than firing it off.
    retry_ = OButton::outlined(
        QStringLiteral("outlined/refresh"), QStringLiteral("Tentar de novo"),
        [onRetry = std::move(onRetry)]() -> QCoro::Task<> { return onRetry(); }, std::nullopt, false, card);
    retry_->setObjectName(QStringLiteral("spedRetry"));
    row->addWidget(retry_, 0, Qt::AlignVCenter);
}

void SpedErrorCard::setMessage(const QString &message)
{
    // Only the label changes here; visibility is decided by whoever owns the card.
    message_->setText(message);
}

QString SpedErrorCard::message() const
{
    return message_->text();
}

} // namespace varno
