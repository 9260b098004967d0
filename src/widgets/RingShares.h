#pragma once

#include <QList>
#include <QtGlobal>

namespace varno {

// One slice of a ring chart: the value at `index`, starting `start` and
// sweeping `sweep`, both in fractions of a full turn, clockwise from the top.
struct RingShare {
    int index = 0;
    double start = 0;
    double sweep = 0;
};

// The slices of the values above zero, in order, one after the other, each
// its part of their sum; none when no value is above zero (the ring shows its
// track alone). Counts as large as a qint64 holds are summed without
// overflow.
QList<RingShare> ringShares(const QList<qint64> &values);

} // namespace varno
