/*
 * Turns a product's application-issue kind and message into a title, a reason and a next-step
 * text. applicationIssueGuidance picks fixed texts by kind, and the reason is normally the trimmed
 * message or a fixed fallback. For the missing-cBenef kind, the reason is instead built by
 * missingCbenefHumanReason, and the message goes in the last field. fullMessage and listLabel join
 * the parts into a multi-line text and a one-line label.
 */
#include "features/products/ApplicationIssueGuidance.h"

#include "helpers/Texts.h"

namespace varno {

QString ApplicationIssueGuidance::fullMessage() const
{
    // Example: title T, reason R and next step N give "T", a blank line, "Motivo: R", a blank
    // line, then "Próximo passo: N".
    return title + QStringLiteral("\n\nMotivo: ") + reason + QStringLiteral("\n\nPróximo passo: ") + nextStep;
}

QString ApplicationIssueGuidance::listLabel() const
{
    return title + QStringLiteral(": ") + reason;
}

QString missingCbenefHumanReason(const ProductIntegration &product)
{
    const QString description = product.icmsDescription.trimmed();
    // A blank description gives a generic subject; otherwise the description, passed through
    // shorten with 100, is quoted.
    QString text = description.isEmpty()
        ? QStringLiteral("A regra de ICMS deste produto")
        : QStringLiteral("A regra de ICMS “") + shorten(description, 100) + QStringLiteral("”");
    text += QStringLiteral(" tem condições sem cBenef no Vireveve. ");
    // Only the exact status "no_return" picks the first sentence; any other status, an empty one
    // included, picks the second.
    text += product.icmsReturnStatus == QLatin1String("no_return")
        ? QStringLiteral("Ainda não há retorno de ICMS registrado para este produto.")
        : QStringLiteral("Ainda não foi possível confirmar se a integração enviou o cBenef para essas condições.");
    return text;
}

ApplicationIssueGuidance applicationIssueGuidance(const ProductIntegration &product)
{
    const QString message = product.applicationIssueMessage.trimmed();
    // A blank or whitespace-only message falls back to the fixed reason.
    const QString defaultReason =
        message.isEmpty() ? QStringLiteral("O Monitor não recebeu um motivo detalhado para esta pendência.") : message;
    const QString &kind = product.applicationIssueKind;

    // This kind alone sets the fourth field to true; every other kind gives false.
    if (kind == QLatin1String("varnofiscal_requires_completion"))
        return { QStringLiteral("Complemento necessário na VarnoFiscal"), defaultReason,
            QStringLiteral("Solicite à VarnoFiscal o complemento indicado em Motivo. A integração precisa dessa "
                           "informação para concluir a aplicação no Vireveve."),
            true, std::nullopt };
    if (kind == QLatin1String("vireveve_application_failed"))
        return { QStringLiteral("Retorno recebido, não aplicado no Vireveve"), defaultReason,
            QStringLiteral("A integração não concluiu esta aplicação. Encaminhe o Motivo acima ao suporte da Orvella "
                           "para identificar a falha antes de alterar o cadastro."),
            false, std::nullopt };
    if (kind == QLatin1String("vireveve_tax_rule_deleted"))
        return { QStringLiteral("Tributação excluída vinculada ao produto"), defaultReason,
            QStringLiteral("Abra o cadastro do produto no Vireveve e substitua o vínculo com a tributação excluída por "
                           "um cadastro ativo, validado pelo responsável fiscal."),
            false, std::nullopt };
    // The reason here is the built text rather than the message, and the message moves to the last
    // field, which every other kind leaves empty.
    if (kind == QLatin1String("vireveve_icms_cbenef_required"))
        return { QStringLiteral("cBenef pendente na regra de ICMS"), missingCbenefHumanReason(product),
            QStringLiteral("Solicite à VarnoFiscal a conferência e o complemento do cBenef deste produto para a UF e "
                           "a operação indicadas, quando aplicável. Se o código já foi enviado, é preciso conferir "
                           "por que a integração não concluiu a aplicação."),
            false, defaultReason };
    if (kind == QLatin1String("vireveve_icms_cbenef_catalog_missing"))
        return { QStringLiteral("cBenef da regra ausente no cadastro de benefícios"), defaultReason,
            QStringLiteral("Aplique o retorno para o Integração cadastrar o código já informado na regra. O cadastro "
                           "auxiliar também pode ser conferido em Código de Benefício Fiscal no Vireveve."),
            false, std::nullopt };
    if (kind == QLatin1String("vireveve_icms_cbenef_catalog_invalid"))
        return { QStringLiteral("Cadastro do cBenef excluído ou inconsistente"), defaultReason,
            QStringLiteral("Confira a situação e o estado no cadastro de Código de Benefício Fiscal do Vireveve. Após "
                           "a revisão, aplique o retorno novamente."),
            false, std::nullopt };
    if (kind == QLatin1String("vireveve_icms_cbenef_unexpected"))
        return { QStringLiteral("cBenef em CST sem benefício: conferir cadastro"), defaultReason,
            QStringLiteral("Confira a tabela cBenef x CST da UF e a operação. Se o CST não admitir benefício, remova "
                           "o cBenef da regra ICMS no Vireveve. Se houver benefício aplicável, revise o CST com o "
                           "responsável fiscal antes de emitir."),
            false, std::nullopt };
    if (kind == QLatin1String("vireveve_icms_cbenef_multiple"))
        return { QStringLiteral("Regras ICMS com pendências de cBenef"), defaultReason,
            QStringLiteral("Confira cada pendência indicada: condições da regra ICMS e cadastro auxiliar de benefícios "
                           "fiscais. Valide a UF e a operação com o responsável fiscal."),
            false, std::nullopt };
    // Any kind not matched above, an empty one included, ends here.
    return { QStringLiteral("Origem da pendência não confirmada"), defaultReason,
        QStringLiteral("O monitor ainda não classificou a causa desta pendência. Encaminhe o Motivo acima ao suporte "
                       "da Orvella para identificar se a correção cabe à integração, ao cadastro do Vireveve ou à "
                       "VarnoFiscal."),
        false, std::nullopt };
}

} // namespace varno
