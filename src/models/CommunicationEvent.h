#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

// One exchange of the backend with the ERP or the service.
struct CommunicationEvent {
    // As parsed (a time with a zone is held in UTC); the epoch, as a local
    // time, when absent or unreadable.
    QDateTime occurredAt;
    QString system;
    QString direction;
    QString status;
    QString title;
    QString detail;
    QString branchId;
    QString branchName;
    std::optional<qint64> durationMs;

    bool isSuccess() const { return status.toLower() == QLatin1String("success"); }

    // id and durationMs are strict integers: another JSON type throws
    // FormatError, even though the id is not kept.
    static CommunicationEvent fromJson(const Json &object);
    bool operator==(const CommunicationEvent &) const = default;
};

} // namespace varno
