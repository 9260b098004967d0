/*
 * Builds the help of the fiscal-entry screen and shows it as a dialog. A static table of sections,
 * each an icon, a title and lines of text, is turned into FiscalEntryHelpSection widgets stacked
 * in a fixed-width scroll area, followed by a tinted note with the recommended path and a close
 * button. showFiscalEntryHelp opens the dialog without a nested event loop and suspends on a
 * Completion, which settles when the dialog finishes or is destroyed. A finished dialog is deleted
 * later; the section widget keeps its title and lines only for its getters.
 */
#include "features/fiscal_entry/FiscalEntryHelpSection.h"

#include "helpers/Async.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPointer>
#include <QScrollArea>

#include <QCoroSignal>

namespace varno {

namespace {

// Plain data of one help section, handed unchanged to FiscalEntryHelpSection.
struct HelpSectionText {
    QString icon;
    QString title;
    QStringList lines;
};

// Built on the first call and kept for the life of the program; the list order is the order the
// sections appear in the dialog.
const QList<HelpSectionText> &fiscalEntryHelpTexts()
{
    static const QList<HelpSectionText> sections {
        { QStringLiteral("outlined/receipt"), QStringLiteral("Para que serve esta tela"),
            { QStringLiteral("Ela concentra as notas que vieram da VarnoFiscal ou de um XML manual antes de lancar no "
                             "Vireveve."),
                QStringLiteral("A tela nao muda o XML e nao decide tributacao sozinha. Ela confere se o Vireveve tem "
                               "as informacoes necessarias para lancar a nota com seguranca.") } },
        { QStringLiteral("outlined/search"), QStringLiteral("Como trazer notas"),
            { QStringLiteral("Consultar classificadas: busca na VarnoFiscal as notas classificadas dentro do periodo "
                             "escolhido."),
                QStringLiteral("Adicionar XML: envia um XML do computador para a VarnoFiscal processar."),
                QStringLiteral("Lancar XML no Vireveve: usa um XML do computador para testar o fluxo de entrada "
                               "diretamente na fila de Escrituracao.") } },
        { QStringLiteral("outlined/account_tree"), QStringLiteral("O que significa Vincular CFOP"),
            { QStringLiteral("O XML traz CFOP de saida do fornecedor. Para escriturar entrada no Vireveve, cadastre a "
                             "regra CFOP recebido -> CFOP de entrada."),
                QStringLiteral("Exemplo: se o XML veio com CFOP 5403, informe qual CFOP de entrada deve ser gravado "
                               "no item, como 1403 quando for a regra correta."),
                QStringLiteral("A regra fica na tabela por filial e CFOP recebido. Nao existe fallback: se faltar "
                               "regra para algum CFOP do item, a nota nao lanca."),
                QStringLiteral("Depois de salvar a regra, clique em Revalidar na nota para ela avancar.") } },
        { QStringLiteral("outlined/inventory"), QStringLiteral("Tratamento do ICMS/CST"),
            { QStringLiteral("Usar tributacao do XML: comportamento normal. O sistema troca o CFOP recebido pelo CFOP "
                             "de entrada configurado e mantem o CST/CSOSN que veio na nota."),
                QStringLiteral("Usar regra do produto para fornecedores informados: somente os CNPJs/CPFs digitados "
                               "usam o CFOP e o CST de compra cadastrados na regra ICMS do produto."),
                QStringLiteral("Usar regra do produto para todos: todos os fornecedores daquele CFOP usam a regra "
                               "ICMS de compra do produto."),
                QStringLiteral("Quando a regra do produto estiver ativa, nao existe fallback. Se o produto nao tiver "
                               "regra de compra para o CFOP de entrada, a nota fica bloqueada ate ajustar o cadastro "
                               "ou mudar o modo.") } },
        { QStringLiteral("outlined/inventory"), QStringLiteral("O que significa Vincular produto"),
            { QStringLiteral("A nota trouxe um item, mas o Vireveve ainda nao conseguiu relacionar esse item ao "
                             "produto cadastrado."),
                QStringLiteral("Normalmente isso exige revisar o cadastro/vinculo fornecedor-produto no Vireveve."),
                QStringLiteral("Depois de corrigir o cadastro no Vireveve, clique em Revalidar.") } },
        { QStringLiteral("outlined/task"), QStringLiteral("Quando usar Liberar"),
            { QStringLiteral("Se o modo manual estiver ativo, a nota fica aguardando uma liberacao humana antes de "
                             "seguir."),
                QStringLiteral("Use Liberar quando voce revisou a nota e quer permitir que ela avance para a proxima "
                               "validacao.") } },
        { QStringLiteral("outlined/warning"), QStringLiteral("Como ler os status"),
            { QStringLiteral("Recebida: a nota entrou na fila e ainda sera validada."),
                QStringLiteral("Vincular CFOP: falta regra CFOP recebido -> CFOP de entrada e operacao fiscal do "
                               "Vireveve."),
                QStringLiteral("Vincular produto: falta resolver algum produto da nota no cadastro do Vireveve."),
                QStringLiteral("Pronta: a nota passou nas validacoes."),
                QStringLiteral("Pronta para lancar: o payload esta preparado, mas a gravacao direta no Vireveve "
                               "continua protegida ate homologacao completa."),
                QStringLiteral("Rejeitada: existe bloqueio que precisa ser resolvido antes de tentar novamente.") } },
    };
    return sections;
}

// Shown once, in the tinted note below every section.
const QString helpRecommendedPath = QStringLiteral(
    "Caminho recomendado: consulte ou adicione a nota, resolva os avisos da lista de notas, salve os vinculos "
    "necessarios e use Revalidar ate a nota ficar pronta.");

// Passed as a function rather than a colour, so the square and the icon read the info colour from
// the theme of the widget they are drawn on.
QColor helpInfoColor(const QWidget *widget)
{
    return orvella(widget).info;
}

} // namespace

FiscalEntryHelpSection::FiscalEntryHelpSection(
    const QString &icon, const QString &title, const QStringList &lines, QWidget *parent)
    : QWidget(parent)
    , title_(title)
    , lines_(lines)
{
    setObjectName(QStringLiteral("fiscalEntryHelpSection"));
    auto *row = new QHBoxLayout(this);
    // Column spacing in the dialog is zero, so this bottom margin of 14 is the only gap between
    // consecutive sections.
    row->setContentsMargins(0, 0, 0, 14);
    row->setSpacing(12);
    TintedBox *square = TintedBox::tone(helpInfoColor, 0.10, 0.24, this);
    // 34 minus the 7 margins on each side leaves exactly 20, the size of the icon placed inside.
    square->setFixedSize(34, 34);
    auto *squareLayout = new QVBoxLayout(square);
    squareLayout->setContentsMargins(7, 7, 7, 7);
    squareLayout->addWidget(new ThemedIcon(icon, 20, helpInfoColor, square));
    // Keeps the square beside the title even when the lines below make the section tall.
    row->addWidget(square, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *heading = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(900); },
        [](const QWidget *w) { return orvella(w).text; }, 0, this);
    heading->setObjectName(QStringLiteral("fiscalEntryHelpTitle"));
    column->addWidget(heading);
    for (const QString &line : lines) {
        auto *text = new ThemedText(
            line, [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
            [](const QWidget *w) { return orvella(w).textSoft; }, 0, this);
        text->setObjectName(QStringLiteral("fiscalEntryHelpLine"));
        column->addWidget(text);
    }
    // Stretch 1 lets the text column take all the width left after the square and the 12 spacing.
    row->addLayout(column, 1);
}

QCoro::Task<> showFiscalEntryHelp(QWidget *parent)
{
    // QPointer lets the close button and the finished handler check that the dialog still exists;
    // parenting to the window rather than the widget keeps the dialog over the whole window, and a
    // null parent makes it top-level.
    QPointer<QDialog> dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("fiscalEntryHelpDialog"));
    dialog->setWindowTitle(QStringLiteral("Ajuda da Escrituracao Fiscal"));
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    auto *heading = new ThemedText(
        QStringLiteral("Ajuda da Escrituracao Fiscal"), [](const QWidget *w) { return themeOf(w).text.headlineSmall; },
        [](const QWidget *w) { return orvella(w).text; }, 0, dialog);
    layout->addWidget(heading);

    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The width is fixed below, so text wraps rather than scrolling sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setObjectName(QStringLiteral("fiscalEntryHelpScroll"));
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("fiscalEntryHelpContent"));
    auto *column = new QVBoxLayout(content);
    // Right margin of 8 keeps the text off the vertical scroll bar when it shows.
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);
    for (const HelpSectionText &section : fiscalEntryHelpTexts())
        column->addWidget(new FiscalEntryHelpSection(section.icon, section.title, section.lines, content));
    TintedBox *note = TintedBox::muted(content);
    note->setObjectName(QStringLiteral("fiscalEntryHelpNote"));
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(12, 12, 12, 12);
    noteLayout->addWidget(new ThemedText(
        helpRecommendedPath, [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(700); },
        [](const QWidget *w) { return orvella(w).text; }, 0, note));
    column->addWidget(note);
    // Pushes the sections to the top if the scroll area is ever taller than its content.
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->setFixedWidth(720);
    // The height is measured at the fixed width of 720 and capped at 620; a height of zero or
    // less, when the content gives none, falls back to 620. Example: content 900 tall gives 620
    // and scrolls; content 400 tall gives 400 and no scroll bar.
    const int contentHeight = content->heightForWidth(720);
    scroll->setFixedHeight(std::min(620, contentHeight > 0 ? contentHeight : 620));
    layout->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *close = new OButton(
        QStringLiteral("Fechar"),
        [dialog] {
            if (dialog)
                dialog->accept();
        },
        QString(), OButtonVariant::text, std::nullopt, false, dialog);
    close->setObjectName(QStringLiteral("fiscalEntryHelpClose"));
    actions->addWidget(close);
    layout->addLayout(actions);
    // The dialog takes exactly the size its layout asks for, so the fixed scroll size sets the
    // dialog's size and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The Completion carries the close of the dialog into the coroutine; the connections below use
    // it as their context, so they go away with it.
    auto completion = Completion::create();
    // Closing by the button or by the window frame both end here; the dialog is deleted only after
    // its signal returns.
    QObject::connect(dialog, &QDialog::finished, completion.get(), [dialog, raw = completion.get()] {
        if (dialog)
            dialog->deleteLater();
        raw->settleLater();
    });
    // Covers a dialog destroyed without finishing, such as with its parent window, so the wait
    // below always ends.
    QObject::connect(dialog, &QObject::destroyed, completion.get(), [raw = completion.get()] { raw->settleLater(); });
    // open returns at once, so the coroutine waits on the settled signal instead of blocking in
    // exec.
    dialog->open();
    co_await qCoro(completion.get(), &Completion::settled);
}

} // namespace varno
