/*
 * Reduces version texts to lists of digit strings and orders them. Parse splits out the main
 * numbers and the build number, and compare walks two such lists element by element.
 * isNewerThanApplication parses a channel version and compares it with the console's own.
 */
#include "services/AppUpdateVersion.h"

#include "helpers/ApplicationVersion.h"

namespace varno {

namespace {

// The digits of a whole number without leading zeros; "0" for anything else.
QString versionNumber(const QString &part)
{
    const QString trimmed = part.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return QStringLiteral("0");
    // Stops one short of the end so an all-zero part keeps its last digit: "007" gives "7" and
    // "000" gives "0".
    qsizetype first = 0;
    while (first < trimmed.size() - 1 && trimmed.at(first) == u'0')
        ++first;
    return trimmed.mid(first);
}

int compareVersionNumbers(const QString &a, const QString &b)
{
    // Without leading zeros, the longer digit string is the larger number, and equal lengths
    // compare character by character, so "10" beats "9" with no conversion and no overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

AppVersion AppVersion::parse(const QString &text)
{
    AppVersion version;
    qsizetype mainEnd = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'-' || text.at(i) == u'+') {
            mainEnd = i;
            break;
        }
    }
    for (const QString &part : text.left(mainEnd).split(QLatin1Char('.')))
        version.numbers_.append(versionNumber(part));
    while (version.numbers_.size() < 3)
        version.numbers_.append(QStringLiteral("0"));

    QString build;
    // The build part begins after the last "+": "1.2-rc+45.3" gives the main numbers 1, 2, 0 and
    // the build 45.
    const qsizetype plus = text.lastIndexOf(QLatin1Char('+'));
    if (plus >= 0) {
        build = text.mid(plus + 1);
        for (qsizetype i = 0; i < build.size(); ++i) {
            if (build.at(i) == u'-' || build.at(i) == u'.') {
                build.truncate(i);
                break;
            }
        }
    }
    version.numbers_.append(plus >= 0 ? versionNumber(build) : QStringLiteral("0"));
    return version;
}

int AppVersion::compare(const AppVersion &a, const AppVersion &b)
{
    const qsizetype length = std::max(a.numbers_.size(), b.numbers_.size());
    static const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < length; ++i) {
        const int order = compareVersionNumbers(a.numbers_.value(i, zero), b.numbers_.value(i, zero));
        if (order != 0)
            return order;
    }
    return 0;
}

bool isNewerThanApplication(const QString &version)
{
    // Parsed only on the first call and reused afterwards.
    static const AppVersion own = AppVersion::parse(applicationVersionText());
    return AppVersion::compare(AppVersion::parse(version), own) > 0;
}

} // namespace varno
