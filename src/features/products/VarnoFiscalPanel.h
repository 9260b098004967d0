#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace varno {

// The classification service's web panel: scheme, host and the path before
// its "cockpit/" pages, as the build was given it (VARNO_PANEL_URL); empty
// when the installation has no panel.
QString varnoFiscalPanelBaseUrl();
// Stands in for the build's address (tests); no value gives it back.
void setVarnoFiscalPanelBaseUrl(std::optional<QString> baseUrl);

// The panel's login page and its queue of items whose description needs a
// review; an empty address when the panel is not configured.
QUrl varnoFiscalCockpitUrl();
QUrl varnoFiscalProductReviewUrl();

// Open them in the default browser (through the platform's browser service).
// Without a panel address nothing opens and a warning toast over `context`
// says so.
void openVarnoFiscalCockpit(const QWidget *context);
void openVarnoFiscalProductReview(const QWidget *context);

} // namespace varno
