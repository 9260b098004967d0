#include "features/products/VarnoFiscalPanel.h"

#include "platform/Platform.h"

#include <QtGlobal>

namespace varno {

namespace {
void openVarnoFiscalPage(const QUrl &url)
{
    if (!platform::browser().openUrl(url))
        qWarning("The default browser did not take the web panel's address");
}
} // namespace

QUrl varnoFiscalCockpitUrl()
{
    return QUrl(varnoFiscalPanelBaseUrl + QStringLiteral("cockpit/login.php"));
}

QUrl varnoFiscalProductReviewUrl()
{
    return QUrl(varnoFiscalPanelBaseUrl + QStringLiteral("cockpit/cliente/itens_para_rever_descricao.php"));
}

void openVarnoFiscalCockpit()
{
    openVarnoFiscalPage(varnoFiscalCockpitUrl());
}

void openVarnoFiscalProductReview()
{
    openVarnoFiscalPage(varnoFiscalProductReviewUrl());
}

} // namespace varno
