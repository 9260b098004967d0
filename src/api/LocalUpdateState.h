#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace varno {

// What the backends' installer reports while it replaces them: `updating`
// or `recovery_required`. The console holds back work that the backends
// cannot take meanwhile (the sync of classified invoices).
struct LocalUpdateState {
    QString status;

    static inline const QString updating = QStringLiteral("updating");
    static inline const QString recoveryRequired = QStringLiteral("recovery_required");
};

// Where the installer writes it: update-state.json beside the control key.
QString localUpdateStatePath();

// The state from that file when its `status` (text form, trimmed, lower
// case) is one of the two; nothing for any other status, a document that is
// not an object, a file that is missing, unreadable or not JSON. Never fails.
QCoro::Task<std::optional<LocalUpdateState>> readLocalUpdateState();

} // namespace varno
