// How long the point-counting run takes from a key press until both files are replaced and the
// move to the next point is sent, with 100, 10 000 and 100 000 points already logged, against
// the in-process simulated stage. The serial writes are timed on their own as well, so that
// the program's share can be read off. Run by hand: bench_PointCounting [keys per level].

#include "GlobalValues.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "SlideOnStage.h"
#include "TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct TFigures
{
    double median = 0;
    double p99 = 0;
};

TFigures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    TFigures figures;
    if (ms.empty())
        return figures;
    figures.median = ms[ms.size() / 2];
    figures.p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    return figures;
}

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A slide whose pattern has room for every point the benchmark logs.
void GiveSlideAnArea(TMicroscopeSlide &slide)
{
    slide.areaOfInterest.Left = 1000;
    slide.areaOfInterest.Right = 51000;
    slide.areaOfInterest.Bottom = 1000;
    slide.areaOfInterest.Top = 35000;
    slide.coverageShape = csRectangular;
    slide.xStepSet = smDerived;
    slide.yStepSet = smDerived;
    slide.nTarget = 200000;
    slide.SetAreaOfInterestParameters();
}

// Files of a count of n points along the pattern, three kinds of grain.
void WriteCount(const TMicroscopeSlide &slide, int n, const QString &file1, const QString &file2)
{
    const char keys[] = {'A', 'Q', 'F'};
    int counts[3] = {0, 0, 0};
    QByteArray itemised = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
    for (int i = 0; i < n; ++i) {
        const int k = (i * 7) % 3;
        ++counts[k];
        itemised += QByteArray::number(int(keys[k])) + ',' + keys[k] + ',' +
                    QByteArray::number(slide.stepsX.GetInteger(i)) + ',' +
                    QByteArray::number(slide.stepsY.GetInteger(i)) + "\r\n";
    }
    QByteArray cumulative = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
    for (int k = 0; k < 3; ++k)
        cumulative += QByteArray(1, keys[k]) + ',' + QByteArray::number(counts[k]) + ',' +
                      QByteArray::number(100.0 * counts[k] / n, 'f', 1) + ",0\r\n";
    WriteFileBytes(file1, itemised);
    WriteFileBytes(file2, cumulative);
}

std::vector<double> TimeKeys(TfrmPointCounting &window, int keys)
{
    const char typed[] = {'a', 'q', 'f', 'a', 'b'};
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < keys; ++i) {
        timer.start();
        QTest::keyClick(&window, typed[i % 5]);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!window.FilesAreUpToDate())
            std::fprintf(stderr, "a save failed\n");
    }
    return ms;
}

// The two files replaced as the run replaces them, without the rest of a key's work.
std::vector<double> TimeFileReplacement(const CKLState &klState, int times)
{
    const QByteArray itemised = ReadFileBytes(klState.lgFileName1);
    const QByteArray cumulative = ReadFileBytes(klState.lgFileName2);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < times; ++i) {
        timer.start();
        WriteBytesAtomically(klState.lgFileName1, itemised);
        WriteBytesAtomically(klState.lgFileName2, cumulative);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

std::vector<double> TimeMoves(TSteppingStage &stage, int moves)
{
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < moves; ++i) {
        timer.start();
        stage.MoveTo(1000 + 10 * (i % 100), 1000 + 10 * (i % 50));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

void RunLevel(int logged, int keys)
{
    TSlideOnStage rig;
    TMicroscopeSlide &slide = rig.MakeSlide();
    GiveSlideAnArea(slide);
    CKLState klState;
    klState.delimiterAscii = 44;
    klState.lgFileName1 = rig.home.DocumentsPath() + QStringLiteral("/bench.lg1");
    klState.lgFileName2 = rig.home.DocumentsPath() + QStringLiteral("/bench.lg2");
    WriteCount(slide, logged, klState.lgFileName1, klState.lgFileName2);

    TfrmPointCounting window;
    if (!window.SetUp(logModeResume, globalShared, &klState, &slide)) {
        std::fprintf(stderr, "resume failed: %s\n", qPrintable(rig.dialogs.Texts().join('|')));
        return;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    TimeKeys(window, 10); // warm-up
    const TFigures perKey = Summarise(TimeKeys(window, keys));
    const long rss = ResidentKilobytes();
    const TFigures perMove = Summarise(TimeMoves(*rig.stage, keys));
    const TFigures perSave = Summarise(TimeFileReplacement(klState, keys));
    std::printf("%7d points logged: key to files and move median %6.3f ms, p99 %6.3f ms; "
                "the two moves alone median %6.3f ms; the two file replacements alone median "
                "%6.3f ms, p99 %6.3f ms; the rest median %6.3f ms; memory in use %ld kB\n",
                logged, perKey.median, perKey.p99, perMove.median, perSave.median, perSave.p99,
                perKey.median - perMove.median - perSave.median, rss);
    std::fflush(stdout);
    window.close();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(20, atoi(argv[1])) : 300;
    std::printf("bench_PointCounting: %d keys per level, trace on (the default)\n", keys);
    for (const int logged : {100, 10000, 100000})
        RunLevel(logged, keys);
    return 0;
}
