/*
 * Walks a slide's steps once, looking for points beyond the stage's limits and points that repeat
 * an earlier position. It keeps a count and the first example of each kind and builds one message
 * from them. The result is empty when neither kind turns up, and also when the slide has no stage
 * to measure against.
 */
#include "PatternReach.h"

#include "MicroscopeSlide.h"
#include "SteppingStage.h"

#include <QSet>
#include <algorithm>
#include <QStringList>

namespace {

QString PositionText(qint32 x, qint32 y)
{
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

qint64 PositionKey(qint32 x, qint32 y)
{
    // x fills the upper 32 bits and y the lower. y goes through quint32 so that a negative value
    // does not spread its sign over x: (1, -1) gives 0x00000001FFFFFFFF.
    return (qint64(x) << 32) ^ quint32(y);
}

} // namespace

QString PatternReachProblems(const TMicroscopeSlide &slide)
{
    const TSteppingStage *stage = slide.steppingStage;
    if (!stage)
        return QString();
    // A point needs both coordinates, so surplus entries of the longer list are ignored.
    const qint32 count = std::min(slide.stepsX.Count(), slide.stepsY.Count());
    int outside = 0;
    int repeated = 0;
    QString firstOutside;
    QString firstRepeated;
    QSet<qint64> seen;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 x = slide.stepsX.GetInteger(i);
        const qint32 y = slide.stepsY.GetInteger(i);
        if (x < stage->minExtensionX || x > stage->maxExtensionX || y < stage->minExtensionY ||
            y > stage->maxExtensionY) {
            if (outside++ == 0)
                firstOutside = PositionText(x, y);
        }
        // Points outside the travel are checked too, so one point can add to both totals.
        const qint64 key = PositionKey(x, y);
        if (seen.contains(key)) {
            // Three points on one position count as two repeats.
            if (repeated++ == 0)
                firstRepeated = PositionText(x, y);
        } else {
            seen.insert(key);
        }
    }
    if (outside == 0 && repeated == 0)
        return QString();
    QStringList problems;
    if (outside > 0)
        problems << QStringLiteral("%1 of its %2 points lie outside the stage's travel (x %3 to "
                                   "%4, y %5 to %6), the first at %7")
                        .arg(outside)
                        .arg(count)
                        .arg(stage->minExtensionX)
                        .arg(stage->maxExtensionX)
                        .arg(stage->minExtensionY)
                        .arg(stage->maxExtensionY)
                        .arg(firstOutside);
    if (repeated > 0)
        problems << QStringLiteral("%1 of its points fall on a position the pattern already "
                                   "holds, the first at %2")
                        .arg(repeated)
                        .arg(firstRepeated);
    return QStringLiteral("The stepping pattern cannot be counted: ") +
           problems.join(QStringLiteral("; ")) +
           QStringLiteral(". Change the area of interest (Slide | Area of Interest, Slide | "
                          "Configure) or the stage's travel (Stepper | Configure).");
}
