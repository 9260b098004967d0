#pragma once

#include <QFlags>
#include <QMetaType>

namespace varno {

// What a batch of controller changes touched, so that a view redraws only the
// part that shows it (a countdown tick repaints the countdown, nothing else).
enum class MonitorChange : unsigned {
    navigation = 1u << 0, // selected screen, side panel, settings dismissed, edit unlock
    connection = 1u << 1, // settings loaded, recovery, ERP ready/validating, status line
    form = 1u << 2,       // settings flags
    branches = 1u << 3,   // branch list and its controllers
    operations = 1u << 4, // busy flags of the operations
    data = 1u << 5,       // diagnostics, lock, certificates, pending rules, LC 224
    activity = 1u << 6,   // the followed routine: title, message, running, progress
    elapsed = 1u << 7,    // the routine's elapsed time
    countdown = 1u << 8,  // the countdown to the daily return check
};
Q_DECLARE_FLAGS(MonitorChanges, MonitorChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(MonitorChanges)

// The changes of a clock tick; a view that shows neither ignores them.
inline constexpr MonitorChanges tickChanges = MonitorChanges(MonitorChange::elapsed) | MonitorChange::countdown;

enum class MonitorToast { error, warning, success, info };

} // namespace varno

Q_DECLARE_METATYPE(varno::MonitorChanges)
