#pragma once

#include "helpers/Json.h"

#include <QString>

#include <chrono>
#include <optional>

namespace varno {

// What the routine progress box shows for one activity document, worked out
// apart from the drawing so that the texts can be checked on their own.
// Empty texts are lines the box leaves out.
struct RoutineProgressTexts {
    QString titleLine;
    // Absent while nothing is being applied: the bar is then indeterminate.
    std::optional<double> fraction;
    QString analysisLine;
    QString messageLine;
    QString unchangedLine;
    QString skippedLine;
    QString summaryLine;
    QString failureHintLine;
    QString branchLine;
};

// A counter of the activity document: its text form as a whole number,
// 0 when absent or not a whole number, clamped to 0..2147483647.
qint64 routineProgressCount(const Json &progress, const char *key);

// "12min 05s"; a negative duration reads as zero.
QString routineElapsedText(std::chrono::milliseconds elapsed);

RoutineProgressTexts routineProgressTexts(
    const QString &title, const QString &message, const Json &progress, std::chrono::milliseconds elapsed);

} // namespace varno
