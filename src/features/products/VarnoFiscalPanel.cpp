/*
 * Builds the addresses of two web-panel pages from one base address and opens them in the default
 * browser. The base comes from an override when one is set, otherwise from the text compiled in by
 * the build settings. An empty base gives an empty URL, and the open helper turns that into a
 * warning alert instead of a browser call.
 */
#include "features/products/VarnoFiscalPanel.h"

#include "features/products/VarnoFiscalPanelBuildSettings.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "platform/Platform.h"

#include <QtGlobal>

namespace varno {

namespace {

std::optional<QString> &panelBaseOverride()
{
    // Function-local static shared by the getter and the setter; it holds no value until the
    // setter gives it one.
    static std::optional<QString> base;
    return base;
}

QUrl varnoFiscalPanelPage(const QString &page)
{
    QString base = varnoFiscalPanelBaseUrl();
    if (base.isEmpty())
        return {};
    // Without the slash, a base ending in "…/panel" would fuse with the page as
    // "…/panelcockpit/login.php".
    if (!base.endsWith(u'/'))
        base.append(u'/');
    return QUrl(base + page);
}

void openVarnoFiscalPage(const QWidget *context, const QUrl &url)
{
    if (url.isEmpty()) {
        OAlert::showWarning(context, QStringLiteral("Painel VarnoFiscal nao configurado nesta instalacao."));
        return;
    }
    if (!platform::browser().openUrl(url))
        qWarning("The default browser did not take the web panel's address");
}

} // namespace

QString varnoFiscalPanelBaseUrl()
{
    // A set override wins even when it trims to empty, and then both pages report that no panel is
    // configured.
    if (const std::optional<QString> &base = panelBaseOverride())
        return base->trimmed();
    return QString::fromUtf8(VARNO_PANEL_URL_TEXT).trimmed();
}

void setVarnoFiscalPanelBaseUrl(std::optional<QString> baseUrl)
{
    panelBaseOverride() = std::move(baseUrl);
}

QUrl varnoFiscalCockpitUrl()
{
    return varnoFiscalPanelPage(QStringLiteral("cockpit/login.php"));
}

QUrl varnoFiscalProductReviewUrl()
{
    return varnoFiscalPanelPage(QStringLiteral("cockpit/cliente/itens_para_rever_descricao.php"));
}

void openVarnoFiscalCockpit(const QWidget *context)
{
    openVarnoFiscalPage(context, varnoFiscalCockpitUrl());
}

void openVarnoFiscalProductReview(const QWidget *context)
{
    openVarnoFiscalPage(context, varnoFiscalProductReviewUrl());
}

} // namespace varno
