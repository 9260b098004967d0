#include "features/products/ProductsHelpDialog.h"

#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

const QString &ProductsHelpDialog::title()
{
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

ProductsHelpDialog::ProductsHelpDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("productsHelpDialog"));
    setWindowTitle(title());
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    auto *heading = new ThemedText(
        title(), [](const QWidget *w) { return themeOf(w).text.headlineSmall; },
        [](const QWidget *w) { return orvella(w).text; }, 0, this);
    heading->setObjectName(QStringLiteral("productsHelpTitle"));
    column->addWidget(heading);
    auto *body = new ThemedText(
        text(), [](const QWidget *w) { return themeOf(w).text.bodyMedium.withHeight(1.4); },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, this);
    body->setObjectName(QStringLiteral("productsHelpText"));
    column->addWidget(body);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *close = new OButton(
        QStringLiteral("Fechar"), [this] { accept(); }, QString(), OButtonVariant::text, std::nullopt, false, this);
    close->setObjectName(QStringLiteral("productsHelpClose"));
    actions->addWidget(close);
    column->addLayout(actions);
    setFixedWidth(560);
}

} // namespace varno
