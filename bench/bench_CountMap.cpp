// What the count map costs a count: a key until the screen has followed, with the map closed
// and open, and the map's content read from the run anew (as on showing it, after Back or a
// reclassification), with 100, 10 000 and 100 000 points already logged, against the
// in-process simulated stage. Run by hand: bench_CountMap [keys per level] [largest level].

#include "CountMap.h"
#include "CountMapWindow.h"
#include "GlobalValues.h"
#include "KorvelLiteState.h"
#include "PointCountRun.h"
#include "PointCounting.h"
#include "SlideOnStage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The vector is taken by value, so sorting leaves the caller's timings in their order. With an
// even number of values the upper of the two middle ones is returned: for 100 timings that is
// index 50, the 51st smallest. No timings give 0.
double Median(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A count of n points along the pattern, three kinds of grain.
void WriteCount(const TMicroscopeSlide &slide, int n, const QString &file1, const QString &file2)
{
    const char keys[] = {'A', 'Q', 'F'};
    int counts[3] = {0, 0, 0};
    QByteArray itemised = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
    for (int i = 0; i < n; ++i) {
        // 7 leaves remainder 1 when divided by 3, so the keys simply cycle A, Q, F. With n = 100
        // the counts come out as 34, 33 and 33.
        const int k = (i * 7) % 3;
        ++counts[k];
        // One record per point: the key's character code, the key, then the point's x and y steps,
        // as in "65,A,x,y". The comma has to agree with the delimiterAscii of 44 that RunLevel
        // sets.
        itemised += QByteArray::number(int(keys[k])) + ',' + keys[k] + ',' +
                    QByteArray::number(slide.stepsX.GetInteger(i)) + ',' +
                    QByteArray::number(slide.stepsY.GetInteger(i)) + "\r\n";
    }
    QByteArray cumulative = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
    // The totals come from the same loop that wrote the records, so the two files agree. For n =
    // 100 the first line is "A,34,34.0,0".
    for (int k = 0; k < 3; ++k)
        cumulative += QByteArray(1, keys[k]) + ',' + QByteArray::number(counts[k]) + ',' +
                      QByteArray::number(100.0 * counts[k] / n, 'f', 1) + ",0\r\n";
    WriteFileBytes(file1, itemised);
    WriteFileBytes(file2, cumulative);
}

double TimeKeys(TfrmPointCounting &window, int keys)
{
    const char typed[] = {'a', 'q', 'f'};
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < keys; ++i) {
        timer.start();
        QTest::keyClick(&window, typed[i % 3]);
        // Handling the pending events inside the timed stretch charges a key with the repainting
        // it causes; otherwise that work would fall outside its own timing.
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(ms);
}

void RunLevel(int logged, int keys)
{
    TSlideOnStage rig;
    TMicroscopeSlide &slide = rig.MakeSlide();
    slide.areaOfInterest = AreaWithCorners(1000, 1000, 51000, 35000);
    slide.coverageShape = csRectangular;
    slide.xStepSet = smDerived;
    slide.yStepSet = smDerived;
    // The keys typed below log on top of the resumed points: 5 to warm up and twice keys for the
    // two timings. With 100 logged and 100 keys that makes 305 points against a target of 1100, so
    // the count does not reach its target midway.
    slide.nTarget = logged + 10 * keys;
    // Comes after the area, shape, step modes and target are set, and before WriteCount reads the
    // slide's steps.
    slide.SetAreaOfInterestParameters();
    CKLState klState;
    klState.delimiterAscii = 44;
    klState.debugStepper = false;
    klState.lgFileName1 = rig.home.DocumentsPath() + "/bench.lg1";
    klState.lgFileName2 = rig.home.DocumentsPath() + "/bench.lg2";
    WriteCount(slide, logged, klState.lgFileName1, klState.lgFileName2);
    TfrmPointCounting window;
    // A failed resume drops this level only; main carries on with the next.
    if (!window.SetUp(logModeResume, globalShared, &klState, &slide)) {
        std::fprintf(stderr, "resume failed: %s\n", qPrintable(rig.dialogs.Texts().join('|')));
        return;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    TimeKeys(window, 5); // warm-up
    const double closed = TimeKeys(window, keys);
    window.btnMapClick();
    if (!QTest::qWaitForWindowExposed(&window.Map()))
        std::fprintf(stderr, "the map was not exposed\n");
    // The same run goes on, so these keys are timed with keys + 5 more points logged than the
    // level's number says.
    const double open = TimeKeys(window, keys);
    std::vector<double> anew;
    QElapsedTimer timer;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        const TCountMapContent content = TCountMapContent::Of(window.Run(), TCategoryNames());
        anew.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (content.points.isEmpty())
            std::fprintf(stderr, "the map is empty\n");
    }
    // The content is built once, outside the timing, so that only the painting is measured.
    std::vector<double> painted;
    const TCountMapContent content = TCountMapContent::Of(window.Run(), TCategoryNames());
    QImage image(QSize(720, 360), QImage::Format_RGB32);
    for (int i = 0; i < 5; ++i) {
        timer.start();
        QPainter painter(&image);
        PaintCountMap(painter, image.size(), content);
        painted.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%9d %14.3f %14.3f %14.3f %14.3f\n", logged, closed, open, Median(anew),
                Median(painted));
    // Shows each level's row as soon as it is done, even when the output goes to a pipe or file.
    std::fflush(stdout);
    window.close();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and so becomes 10 keys.
    const int keys = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    const int largest = argc > 2 ? atoi(argv[2]) : 100000;
    std::printf("bench_CountMap: %d keys per level; medians in ms\n", keys);
    std::printf("%9s %14s %14s %14s %14s\n", "logged", "key, map shut", "key, map open",
                "map anew", "map painted");
    // Levels above the largest asked for are skipped: 5000 runs only the level of 100.
    for (const int logged : {100, 10000, 100000}) {
        if (logged <= largest)
            RunLevel(logged, keys);
    }
    return 0;
}
