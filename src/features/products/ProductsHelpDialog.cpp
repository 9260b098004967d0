/*
 * Shows the products screen's help: a fixed Portuguese title and text passed to the generic
 * ProductMessageDialog, which lays out a heading, a scrolling plain-text body and one accept
 * button. The message dialog sizes itself once, in its constructor, from the height of the window
 * it is opened over, so the closing button stays on screen.
 */
#include "features/products/ProductsHelpDialog.h"

#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace varno {

const QString &ProductsHelpDialog::title()
{
    // A function-local static is built on first use and returned by reference, so the reference
    // stays valid for the program's life.
    static const QString value = QStringLiteral("Como usar Produtos monitorados");
    return value;
}

const QString &ProductsHelpDialog::text()
{
    static const QString value = QStringLiteral(
        "Consulte o que foi enviado e tratado pela VarnoFiscal. Os indicadores mostram a situacao atual e o historico "
        "acumulado das alteracoes realmente aplicadas no Vireveve, incluindo NCM e CEST. Use os filtros para localizar "
        "itens. Marque os produtos e use Consultar selecionados para buscar cada EAN no cadastro VarnoFiscal e aplicar "
        "as correções pelo fluxo fiscal, respeitando configurações e validações. Imagens são preservadas. Acompanhe o "
        "progresso e confira os itens com falha ou sem retorno; uma pendência não é considerada resolvida sem conferir "
        "o cadastro. A consulta continua no serviço se a tela for fechada. A opcao Bloq. impede o envio do produto; "
        "toda inclusao ou retirada da lista exige assinatura e fica registrada na auditoria. Produtos inativos "
        "permanecem fora do envio automaticamente.");
    return value;
}

ProductMessageDialog::ProductMessageDialog(
    const QString &title, const QString &text, const QString &buttonLabel, const QString &namePrefix, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(namePrefix + QStringLiteral("Dialog"));
    setWindowTitle(title);
    setModal(true);
    // The same 560 is used in the height sums below; changing the width means changing those as
    // well.
    setFixedWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    // Title in the body and plain word-wrapped labels, as the console's other
    // dialogs are drawn; the application's style gives their colours.
    QLabel *heading = platform::dialogHeading(this, title);
    heading->setObjectName(namePrefix + QStringLiteral("Title"));
    column->addWidget(heading);
    // The text scrolls when the window it is opened over is too low for all
    // of it, so the closing button stays on screen.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(namePrefix + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QLabel(text, scroll);
    body->setObjectName(namePrefix + QStringLiteral("Text"));
    // Plain text, so characters in the message are never read as rich-text markup.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(buttonLabel, QDialogButtonBox::AcceptRole);
    close->setObjectName(namePrefix + QStringLiteral("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(buttons);

    const QMargins margins = column->contentsMargins();
    // Measures the label at the width left inside the margins: 560 − 24 − 24 = 512 px.
    const int textHeight = body->heightForWidth(560 - margins.left() - margins.right());
    // The scroll is first fixed to the full text height so that totalHeightForWidth yields the
    // dialog's natural height with nothing hidden.
    scroll->setFixedHeight(textHeight);
    const int natural = column->totalHeightForWidth(560);
    const QWidget *over = parent ? parent->window() : nullptr;
    // With no parent, room equals natural, so the whole text is shown.
    const int room = over ? over->height() - 48 : natural;
    // Example: text 400, natural 560, parent window 500 gives room 452, overflow 108 and shown
    // 292; the result never drops below 120, even if the dialog then exceeds the room.
    const int shown = qMax(120, textHeight - qMax(0, natural - room));
    scroll->setFixedHeight(shown);
    // The dialog's height is the natural height with the text's share replaced by the part that is
    // shown; in the example above, 560 − 400 + 292 = 452.
    setFixedHeight(natural - textHeight + shown);
}

// Every object name gets the prefix "productsHelp", for example productsHelpClose.
ProductsHelpDialog::ProductsHelpDialog(QWidget *parent)
    : ProductMessageDialog(title(), text(), QStringLiteral("Fechar"), QStringLiteral("productsHelp"), parent)
{
}

} // namespace varno
