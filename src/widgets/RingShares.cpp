/*
 * Splits the values above zero into consecutive ring slices, each sized by its share of their sum.
 */
#include "widgets/RingShares.h"

namespace varno {

QList<RingShare> ringShares(const QList<qint64> &values)
{
    double sum = 0;
    for (const qint64 value : values)
        if (value > 0)
            sum += double(value);
    QList<RingShare> shares;
    if (sum <= 0)
        return shares;
    double start = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (values[i] <= 0)
            continue;
        // Example: values 3, 0, 1 give slices for index 0 (start 0, sweep 0.75) and index 2 (start
        // 0.75, sweep 0.25).
        const double sweep = double(values[i]) / sum;
        shares.append({ i, start, sweep });
        start += sweep;
    }
    return shares;
}

} // namespace varno
