// How long the point-counting run takes from a key press until both files are on the disk and
// the move to the next point is sent, with 100, 10 000, 100 000 and 1 000 000 points already
// logged, against the in-process simulated stage. Beside it: the floor (one write and flush of
// one record in the same folder), the serial writes and the two whole-file replacements on their
// own, the time to resume each count, and the heap each logged point costs. Run by hand:
// bench_PointCounting [keys per level] [largest level].

#include "GlobalValues.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "SlideOnStage.h"
#include "TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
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

// The heap in use, in bytes: small blocks and the large ones malloc maps on their own.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// One record written to the end of a file and flushed to the disk: what any durable key costs.
std::vector<double> TimeFloor(const QString &folder, int times)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/floor.lg1"));
    const QByteArray record = "65,A,12345,23456\r\n";
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < times; ++i) {
        timer.start();
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, record.constData(), size_t(record.size())) != record.size() ||
            ::fdatasync(fd) != 0)
            std::fprintf(stderr, "the floor's write failed\n");
        ::close(fd);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// A slide whose pattern has room for every point the benchmark logs.
void GiveSlideAnArea(TMicroscopeSlide &slide, qint32 points)
{
    slide.areaOfInterest.Left = 1000;
    slide.areaOfInterest.Right = 51000;
    slide.areaOfInterest.Bottom = 1000;
    slide.areaOfInterest.Top = 35000;
    slide.coverageShape = csRectangular;
    slide.xStepSet = smDerived;
    slide.yStepSet = smDerived;
    slide.nTarget = points;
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

// With settle, each key's time includes the events it leaves behind (the statistics window's
// refresh and the repaints), as the operator waits for them.
std::vector<double> TimeKeys(TfrmPointCounting &window, int keys, bool settle = false)
{
    const char typed[] = {'a', 'q', 'f', 'a', 'b'};
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < keys; ++i) {
        timer.start();
        QTest::keyClick(&window, typed[i % 5]);
        if (settle)
            QCoreApplication::processEvents();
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

// The cumulative file replaced as a key replaces it (written, flushed, renamed, its folder
// flushed): the part of a key's cost that makes its totals durable.
std::vector<double> TimeCumulativeReplacement(const CKLState &klState, int times)
{
    const QByteArray cumulative = ReadFileBytes(klState.lgFileName2);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < times; ++i) {
        timer.start();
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

struct TLevel
{
    int logged = 0;
    TFigures perKey, floor, settled, withStatistics;
    double resumeMs = 0;
    double checkMs = 0;
    // The heap the resumed count takes, and the same after the timed keys and the statistics
    // window, per point logged before them.
    double heapPerPoint = 0;
    double heapWithKeysPerPoint = 0;
    double filePerPoint = 0;
    TFigures cumulativeReplaced;
};

TLevel RunLevel(int logged, int keys)
{
    TLevel level;
    level.logged = logged;
    TSlideOnStage rig;
    TMicroscopeSlide &slide = rig.MakeSlide();
    GiveSlideAnArea(slide, logged + keys + 1000);
    CKLState klState;
    klState.delimiterAscii = 44;
    klState.lgFileName1 = rig.home.DocumentsPath() + QStringLiteral("/bench.lg1");
    klState.lgFileName2 = rig.home.DocumentsPath() + QStringLiteral("/bench.lg2");
    WriteCount(slide, logged, klState.lgFileName1, klState.lgFileName2);

    // Re-open's consistency check of the pair, as the main window runs it.
    QStringList errors;
    QElapsedTimer check;
    check.start();
    CheckPointCountFilesConsistent(klState.lgFileName1, klState.lgFileName2, 2, errors,
                                   klState.delimiterAscii);
    level.checkMs = double(check.nsecsElapsed()) / 1e6;
    if (!errors.isEmpty())
        std::fprintf(stderr, "the pair does not check: %s\n", qPrintable(errors.first()));

    // The stepping pattern belongs to the area, not to the points logged: it is laid out before
    // the heap is read (the run lays it out again, in the same room).
    slide.SetAreaOfInterestParameters();
    const double heapBefore = HeapInUse();
    TfrmPointCounting window;
    QElapsedTimer resume;
    resume.start();
    if (!window.SetUp(logModeResume, globalShared, &klState, &slide)) {
        std::fprintf(stderr, "resume failed: %s\n", qPrintable(rig.dialogs.Texts().join('|')));
        return level;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    level.resumeMs = double(resume.nsecsElapsed()) / 1e6;
    level.heapPerPoint = (HeapInUse() - heapBefore) / logged;
    TimeKeys(window, 10); // warm-up
    level.perKey = Summarise(TimeKeys(window, keys));
    level.settled = Summarise(TimeKeys(window, keys, true));
    window.findChild<QPushButton *>(QStringLiteral("btnStatistics"))->click();
    level.withStatistics = Summarise(TimeKeys(window, keys, true));
    level.heapWithKeysPerPoint = (HeapInUse() - heapBefore) / logged;
    level.filePerPoint = double(QFile(klState.lgFileName1).size()) / logged;
    const long rss = ResidentKilobytes();
    const TFigures perMove = Summarise(TimeMoves(*rig.stage, keys));
    const TFigures perSave = Summarise(TimeFileReplacement(klState, std::min(keys, 50)));
    level.floor = Summarise(TimeFloor(rig.home.DocumentsPath(), keys));
    level.cumulativeReplaced = Summarise(TimeCumulativeReplacement(klState, keys));
    std::printf("%7d points logged: key to files and move median %6.3f ms, p99 %6.3f ms; floor "
                "median %6.3f ms; the two moves alone median %6.3f ms; the two files replaced "
                "whole median %7.3f ms; re-open check %8.1f ms; resume %8.1f ms; heap %6.1f bytes a point, %6.1f "
                "after the keys (the file %4.1f); resident %ld kB\n",
                logged, level.perKey.median, level.perKey.p99, level.floor.median,
                perMove.median, perSave.median, level.checkMs, level.resumeMs, level.heapPerPoint,
                level.heapWithKeysPerPoint, level.filePerPoint, rss);
    std::fflush(stdout);
    window.close();
    return level;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(20, atoi(argv[1])) : 300;
    const int largest = argc > 2 ? atoi(argv[2]) : 1000000;
    std::printf("bench_PointCounting: %d keys per level, trace on (the default)\n", keys);
    std::vector<TLevel> levels;
    for (const int logged : {100, 10000, 100000, 1000000}) {
        if (logged <= largest)
            levels.push_back(RunLevel(logged, keys));
    }
    std::printf("\nA key until both files are on the disk and the move is sent; beside it, the same "
                "key until the screen has followed, without and with the statistics window.\n");
    std::printf("%9s %10s %10s %10s %9s %11s %11s %11s %9s %14s %14s\n", "logged", "median ms",
                "p99 ms", "floor ms", "x floor", "x at 100", "heap B/pt", "+keys B/pt",
                "file B/pt", "screen med ms", "+stats med ms");
    for (const TLevel &level : levels)
        std::printf("%9d %10.3f %10.3f %10.3f %9.2f %11.2f %11.1f %11.1f %9.1f %14.3f %14.3f\n",
                    level.logged, level.perKey.median, level.perKey.p99, level.floor.median,
                    level.perKey.median / level.floor.median,
                    level.perKey.median / levels.front().perKey.median, level.heapPerPoint,
                    level.heapWithKeysPerPoint, level.filePerPoint,
                    level.settled.median, level.withStatistics.median);
    std::printf("\nA key's durable replacement of the cumulative file alone.\n%9s %10s %10s\n",
                "logged", "median ms", "p99 ms");
    for (const TLevel &level : levels)
        std::printf("%9d %10.3f %10.3f\n", level.logged, level.cumulativeReplaced.median,
                    level.cumulativeReplaced.p99);
    return 0;
}
