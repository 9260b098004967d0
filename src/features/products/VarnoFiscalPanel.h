#pragma once

#include <QString>
#include <QUrl>

namespace varno {

// The classification service's web panel: scheme, host and the path before
// its "cockpit/" pages.
inline const QString varnoFiscalPanelBaseUrl = QStringLiteral("https://painel.varnofiscal.com.br/");

// The panel's login page and its queue of items whose description needs a
// review.
QUrl varnoFiscalCockpitUrl();
QUrl varnoFiscalProductReviewUrl();

// Open them in the default browser (through the platform's browser service).
void openVarnoFiscalCockpit();
void openVarnoFiscalProductReview();

} // namespace varno
