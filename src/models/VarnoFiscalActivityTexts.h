#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

struct VarnoFiscalLockStatus;
struct VarnoFiscalStatusBanner;

// The activity keys under which the monitor API publishes its routines, in
// the order the routine poll asks for them.
inline constexpr const char *activityKeySend0200 = "varnofiscal-sped-0200";
inline constexpr const char *activityKeyReturns = "varnofiscal-returns";
inline constexpr const char *activityKeyProductLookup = "varnofiscal-product-lookup";

// The title a finished routine is shown with, from its status and its title.
QString varnoFiscalActivityFinishedTitle(const std::optional<QString> &status, const std::optional<QString> &title);

// The message line of a routine from its progress document.
QString formatVarnoFiscalActivityProgress(const Json &document);

// The sentences that sum up a return application (also used by the event log).
QString formatReturnApplicationSummary(const Json &document, qint64 returnedItems);
QString formatCurrentProductProgress(const Json &document);
QString formatReturnProgressModules(const Json &modules);

// Who holds the service's lock and for how long, as seen at `now`.
QString formatVarnoFiscalLockActivity(const VarnoFiscalLockStatus &lock, const QDateTime &now);

// The banner of an idle service: the routine's own last lines, or the lock
// that keeps the next routine waiting.
VarnoFiscalStatusBanner resolveVarnoFiscalStatusBanner(const QString &message, const QString &title,
    bool pricingSelected, const std::optional<VarnoFiscalLockStatus> &lock, const std::optional<QString> &status,
    const QDateTime &now);

// The next daily return check after `now` for a time text such as "01:00";
// unreadable parts fall back to 20:00 and out-of-range values carry over as
// in calendar arithmetic ("25:00" is 01:00 of the next day).
QDateTime nextScheduledReturnCheck(const QString &timeText, const QDateTime &now);

// HH:mm with two-digit hours 00-23 and minutes 00-59, blanks around allowed.
bool isValidClockTime(const QString &text);

} // namespace varno
