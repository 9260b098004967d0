#include "app/VireveveRequiredView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace varno {

namespace {

QLabel *label(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *result = new QLabel(text, parent);
    result->setWordWrap(true);
    if (name)
        result->setObjectName(QString::fromLatin1(name));
    return result;
}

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
    outer->addWidget(scroll);

    auto *page = new QWidget(scroll);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    scroll->setWidget(page);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("setupCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(860);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    pageLayout->addWidget(card, 1, Qt::AlignTop | Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(14);

    auto *heading = new QHBoxLayout;
    auto *iconBox = new QLabel(card);
    iconBox->setObjectName(QStringLiteral("setupIcon"));
    iconBox->setFixedSize(52, 52);
    heading->addWidget(iconBox, 0, Qt::AlignTop);
    auto *headingTexts = new QVBoxLayout;
    auto *title = label(QStringLiteral("Bem-vindo! Vamos comecar?"), card, "setupTitle");
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::Black);
    title->setFont(titleFont);
    headingTexts->addWidget(title);
    headingTexts->addWidget(label(QStringLiteral("Preencha os dados que faltam para o monitor conversar com o "
                                                 "Vireveve e com a VarnoFiscal."),
                                  card, "setupSubtitle"));
    heading->addLayout(headingTexts, 1);
    layout->addLayout(heading);

    progress_ = new QProgressBar(card);
    progress_->setObjectName(QStringLiteral("setupProgress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(4);
    progress_->hide();
    layout->addWidget(progress_);

    status_ = label(QString(), card, "setupStatus");
    status_->setMargin(12);
    layout->addWidget(status_);

    auto *pendingHeading = label(QStringLiteral("Dados pendentes"), card, "setupPendingHeading");
    QFont pendingFont = pendingHeading->font();
    pendingFont.setBold(true);
    pendingHeading->setFont(pendingFont);
    layout->addWidget(pendingHeading);

    itemsLayout_ = new QVBoxLayout;
    itemsLayout_->setSpacing(8);
    layout->addLayout(itemsLayout_);

    auto *open = new QPushButton(QStringLiteral("Preencher configuracoes"), card);
    open->setObjectName(QStringLiteral("setupOpenSettings"));
    open->setCursor(Qt::PointingHandCursor);
    connect(open, &QPushButton::clicked, this, [onOpenSettings = std::move(onOpenSettings)] { onOpenSettings(); });
    layout->addWidget(open, 0, Qt::AlignLeft);
}

void VireveveRequiredView::setState(bool busy, const QString &statusMessage, const QStringList &missingItems)
{
    progress_->setVisible(busy);
    status_->setText(statusMessage);
    if (itemsBuilt_ && missingItems == missingItems_)
        return;
    itemsBuilt_ = true;
    missingItems_ = missingItems;
    while (QLayoutItem *item = itemsLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    const auto addLine = [this](const QString &text, const char *marker) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("setupItem"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(row);
        icon->setObjectName(QString::fromLatin1(marker));
        icon->setFixedSize(20, 20);
        rowLayout->addWidget(icon, 0, Qt::AlignTop);
        rowLayout->addWidget(label(text, row, "setupItemText"), 1);
        itemsLayout_->addWidget(row);
    };
    if (missingItems.isEmpty()) {
        addLine(QStringLiteral("Tudo preenchido. Estamos conferindo a conexao."), "setupItemDone");
        return;
    }
    for (const QString &item : missingItems)
        addLine(item, "setupItemPending");
}

} // namespace varno
