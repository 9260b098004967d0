#pragma once

#include <QFile>
#include <QtGlobal>

namespace varno::testing {

// The most memory the process has held resident so far (VmHWM), in bytes;
// -1 where the system does not say. A check of "adds less than N bytes"
// compares it before and after the work.
inline qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace varno::testing
