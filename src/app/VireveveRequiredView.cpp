/*
 * Builds a scrollable setup page holding one card: a heading, a hidden progress bar, a status box,
 * the list of pending items and a button that runs the caller's callback. The constructor creates
 * the fixed parts once. setState is then called again and again; it updates the bar and the status
 * line every time but rebuilds the item rows only when the list differs from the one last built.
 * Colours are handed over as functions of a widget rather than as fixed values.
 */
#include "app/VireveveRequiredView.h"

#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace varno {

namespace {

QColor primaryOf(const QWidget *widget) { return themeOf(widget).scheme.primary; }

ThemedText *text(const QString &content, ThemedText::StyleOf style, ThemedText::ColorOf color, QWidget *parent,
                 const QString &objectName)
{
    auto *result = new ThemedText(content, std::move(style), std::move(color), 0, parent);
    result->setObjectName(objectName);
    return result;
}

TextStyle bodyMedium(const QWidget *w) { return themeOf(w).text.bodyMedium; }
QColor textColor(const QWidget *w) { return orvella(w).text; }

} // namespace

VireveveRequiredView::VireveveRequiredView(std::function<void()> onOpenSettings, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vireveveRequiredView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport, and the page below it, do not fill their background, so the view's own
    // background shows through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    auto *centred = new QHBoxLayout;
    scroll->setWidget(page);

    auto *card = new TintedBox(
        [](const QWidget *w) { return orvella(w).card; }, [](const QWidget *w) { return orvella(w).border; }, 18,
        page);
    card->setObjectName(QStringLiteral("setupCard"));
    // As wide as the page allows, up to 860, centred.
    card->setMaximumWidth(860);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretch 1 on each side against 1000 for the card gives the card almost all the spare width
    // until its 860 cap. Past the cap, the two side stretches split the rest equally and centre
    // the card.
    centred->addStretch(1);
    centred->addWidget(card, 1000);
    centred->addStretch(1);
    pageLayout->addLayout(centred);
    // Keeps the card at the top when the page is taller than its content.
    pageLayout->addStretch();

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(16);

    // 1. Heading: the rocket on a light brand tint, the title and the hint.
    auto *heading = new QHBoxLayout;
    heading->setSpacing(16);
    auto *iconBox = new TintedBox(
        [](const QWidget *w) { return withOpacity(primaryOf(w), 0.12); }, nullptr, 14, card);
    iconBox->setObjectName(QStringLiteral("setupIcon"));
    // A 56 px box with 14 px margins on every side leaves exactly 28 px for the 28 px icon.
    iconBox->setFixedSize(56, 56);
    auto *iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(14, 14, 14, 14);
    iconLayout->addWidget(new ThemedIcon(QStringLiteral("rocket_launch"), 28, primaryOf, iconBox));
    heading->addWidget(iconBox, 0, Qt::AlignTop);
    auto *headingTexts = new QVBoxLayout;
    headingTexts->setSpacing(6);
    headingTexts->addWidget(text(
        QStringLiteral("Bem-vindo! Vamos comecar?"),
        [](const QWidget *w) { return themeOf(w).text.headlineSmall.withWeight(900); }, textColor, card,
        QStringLiteral("setupTitle")));
    headingTexts->addWidget(
        text(QStringLiteral("Preencha os dados que faltam para o monitor conversar com o Vireveve e com a VarnoFiscal."),
             bodyMedium, [](const QWidget *w) { return orvella(w).textSoft; }, card, QStringLiteral("setupSubtitle")));
    heading->addLayout(headingTexts, 1);
    layout->addLayout(heading);

    // 2. While busy, an indeterminate bar.
    progress_ = new LinearProgressBar(card);
    progress_->setObjectName(QStringLiteral("setupProgress"));
    // Stays hidden until setState is called with busy set.
    progress_->hide();
    layout->addWidget(progress_);

    // 3. The status line in a box tinted with the information colour.
    auto *statusBox = new TintedBox(
        [](const QWidget *w) { return withOpacity(orvella(w).info, 0.10); },
        [](const QWidget *w) { return withOpacity(orvella(w).info, 0.24); }, 12, card);
    auto *statusLayout = new QVBoxLayout(statusBox);
    statusLayout->setContentsMargins(14, 12, 14, 12);
    status_ = text(QString(), bodyMedium, textColor, statusBox, QStringLiteral("setupStatus"));
    statusLayout->addWidget(status_);
    layout->addWidget(statusBox);

    // 4. What is missing.
    layout->addWidget(text(
        QStringLiteral("Dados pendentes"), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        textColor, card, QStringLiteral("setupPendingHeading")));
    itemsLayout_ = new QVBoxLayout;
    itemsLayout_->setSpacing(10);
    layout->addLayout(itemsLayout_);

    // 5. The way to the settings.
    auto *open = new OButton(
        QStringLiteral("Preencher configuracoes"), [onOpenSettings = std::move(onOpenSettings)] { onOpenSettings(); },
        QStringLiteral("edit"), OButtonVariant::filled, std::nullopt, false, card);
    // The button's handler holds onOpenSettings and calls it on each click, so the callback must
    // hold a target.
    open->setObjectName(QStringLiteral("setupOpenSettings"));
    layout->addSpacing(4);
    layout->addWidget(open, 0, Qt::AlignLeft);
}

void VireveveRequiredView::setState(bool busy, const QString &statusMessage, const QStringList &missingItems)
{
    // The bar and the status line are updated on every call, before the early return below.
    progress_->setVisible(busy);
    status_->setText(statusMessage);
    // itemsBuilt_ makes the first call build rows even when its list is empty. Without it, an
    // empty first list would equal the default missingItems_, and the all-filled line would never
    // appear.
    if (itemsBuilt_ && missingItems == missingItems_)
        return;
    itemsBuilt_ = true;
    missingItems_ = missingItems;
    // takeAt(0) returns null once the layout is empty; each widget is deleted together with its
    // layout item.
    while (QLayoutItem *item = itemsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addLine = [this](const QString &text, const QString &icon, ThemedIcon::ColorOf color) {
        // Adding the row to itemsLayout_ reparents it to the card that owns that layout.
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("setupItem"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(new ThemedIcon(icon, 20, std::move(color), row), 0, Qt::AlignTop);
        // Qualified because the lambda's text parameter hides the file's text helper.
        rowLayout->addWidget(varno::text(text, bodyMedium, textColor, row, QStringLiteral("setupItemText")), 1);
        itemsLayout_->addWidget(row);
    };
    // An empty list shows one success line in place of the pending items.
    if (missingItems.isEmpty())
        addLine(QStringLiteral("Tudo preenchido. Estamos conferindo a conexao."), QStringLiteral("check_circle"),
                [](const QWidget *w) { return orvella(w).success; });
    for (const QString &item : missingItems)
        addLine(item, QStringLiteral("radio_button_unchecked"), [](const QWidget *w) { return orvella(w).warning; });
}

} // namespace varno
