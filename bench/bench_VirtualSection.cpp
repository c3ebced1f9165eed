// How fast the virtual thin section draws a 640 x 480 frame, as the live view asks for one
// while the stage moves: each built-in recipe at each objective, in plane and crossed light,
// the stage stepping a tenth of the field between frames so that no frame is a repeat. Prints
// the median and slowest time per frame and the frames a second the median allows; the live
// view needs at least 20.

#include "SectionRecipe.h"
#include "VirtualSection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    constexpr int frames = 60;
    int slowCases = 0;
    for (const QString &name : SectionRecipe::BuiltInNames()) {
        TSectionRecipe recipe;
        QString error;
        if (!SectionRecipe::Load(name, recipe, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        TVirtualSection section(recipe, 20240611);
        for (double objective : {4.0, 10.0, 40.0})
            for (bool crossed : {false, true}) {
                TFrameRequest request;
                request.objective = objective;
                request.crossed = crossed;
                const double step = fieldNumberMm * 100 / objective;
                std::vector<double> ms;
                for (int i = 0; i < frames; ++i) {
                    request.centreMicrons = QPointF(20000 + i * step, 15000 + i * step / 3);
                    QElapsedTimer timer;
                    timer.start();
                    const QImage frame = section.Frame(request);
                    ms.push_back(timer.nsecsElapsed() / 1e6);
                    if (frame.isNull())
                        return 1;
                }
                std::sort(ms.begin(), ms.end());
                const double median = ms[ms.size() / 2];
                const double fps = 1000 / median;
                if (fps < 20)
                    ++slowCases;
                std::printf("%-10s %4.0fx %-7s median %6.2f ms  slowest %6.2f ms  %6.1f frames/s\n",
                            qPrintable(name), objective, crossed ? "crossed" : "plane", median,
                            ms.back(), fps);
            }
    }
    std::printf("%s\n", slowCases ? "SLOWER than 20 frames a second in some cases"
                                  : "every case at 20 frames a second or more");
    return 0;
}
