#pragma once

#include <QString>
#include <QStringList>

namespace varno {

// A version text of the update channel reduced to what is compared: the main
// numbers (the text before the first "-" or "+", split at ".", padded with
// zeros to three) followed by the build number (after the last "+", up to
// the first "-" or "." in it; 0 without a "+"). A part that is not a run of
// decimal digits counts as 0. Each number is kept as its digits, so that a
// number of any length compares exactly.
class AppVersion final {
public:
    static AppVersion parse(const QString &text);

    // The numbers in order, each without leading zeros ("0" for zero).
    const QStringList &numbers() const { return numbers_; }

    // Element by element from the first, a missing element counting as 0:
    // below zero when a is older than b, zero when alike, above when newer.
    static int compare(const AppVersion &a, const AppVersion &b);

private:
    QStringList numbers_;
};

// Whether the channel's version is newer than the console's own.
bool isNewerThanApplication(const QString &version);

} // namespace varno
