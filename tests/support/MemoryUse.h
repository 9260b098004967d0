#pragma once

#include <QFile>
#include <QtGlobal>

namespace varno::testing {

#if defined(__SANITIZE_ADDRESS__)
#define VARNO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNO_ADDRESS_SANITIZER 1
#endif
#endif

// The most memory the process has held resident so far (VmHWM), in bytes;
// -1 where the system does not say. A check of "adds less than N bytes"
// compares it before and after the work.
inline qint64 peakResidentBytes()
{
#ifdef VARNO_ADDRESS_SANITIZER
    // AddressSanitizer keeps freed memory in quarantine (256 MB), so a
    // stream of freed chunks looks like memory held: the peak says nothing.
    return -1;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
#endif
}

} // namespace varno::testing
