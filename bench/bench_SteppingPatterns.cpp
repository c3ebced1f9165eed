// How long the stepping pattern takes to compute (SetAreaOfInterestParameters: the shape's
// parameters, then the pattern) for targets of 300, 10 000 and 1 000 000 points of each shape,
// on a slide lying on a stage driven by the simulated controller. Prints one line per case.

#include "MicroscopeSlide.h"
#include "SlideOnStage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct TCase
{
    const char *name;
    TCoverageShape shape;
    TRect aoi; // Left, Top, Right, Bottom
};

// Shapes as an operator would set them on the default 52.5 mm x 36.9 mm travel; the oversize
// slide reaches twice the travel's height, as the area-of-interest dialog sets it.
const TCase cases[] = {
    {"Rectangular", csRectangular, {5000, 25000, 45000, 5000}},
    {"Single Line", csSingleLine, {5000, 25000, 45000, 5000}},
    {"Elliptical", csElliptical, {5000, 25000, 45000, 5000}},
    {"Oversize", csOversizeRect, {5000, 73800, 45000, 5000}},
};

int RepetitionsFor(qint32 target)
{
    if (target <= 300)
        return 200;
    if (target <= 10000)
        return 20;
    return 3;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TSlideOnStage rig;
    TMicroscopeSlide &slide = rig.MakeSlide();

    std::printf("%-12s %9s %9s %6s %12s %12s %14s\n", "shape", "target", "points", "runs",
                "best ms", "median ms", "points/s");
    for (const TCase &c : cases) {
        for (qint32 target : {300, 10000, 1000000}) {
            std::vector<double> times;
            const int runs = RepetitionsFor(target);
            for (int run = 0; run < runs; ++run) {
                slide.coverageShape = c.shape;
                slide.areaOfInterest = c.aoi;
                slide.nTarget = target;
                slide.xStepSet = slide.yStepSet = smDerived;
                QElapsedTimer timer;
                timer.start();
                slide.SetAreaOfInterestParameters();
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            std::sort(times.begin(), times.end());
            const double median = times[times.size() / 2];
            const int points = slide.stepsX.Count();
            std::printf("%-12s %9d %9d %6d %12.3f %12.3f %14.0f\n", c.name, target, points, runs,
                        times.front(), median, median > 0 ? points / (median / 1000.0) : 0.0);
        }
    }
    std::printf("dialogs shown: %d\n", int(rig.dialogs.messages.size()));
    return 0;
}
