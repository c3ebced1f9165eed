// How long the point-counting run (the TPointCountRun its window shows) takes from a key until
// both files are on the disk and the move to the next point is sent, and until its window has
// painted what the key changed, with 100, 10 000, 66 535, 100 000 and 1 000 000 points already
// logged, against the in-process simulated stage. Beside it: the floor (one write and flush of
// one record in the same folder, taken between the keys), the serial writes and the two
// whole-file replacements on their own, the time to resume each count until the stage is in
// place, what each key repaints, and the heap each logged point costs. Run by hand; --help
// tells how.

#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountRun.h"
#include "PointCounting.h"
#include "PointFrames.h"
#include "SlideOnStage.h"
#include "TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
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
// Taken between the keys, so that the disk and its caches are as busy as the keys find them.
double TimeFloorOnce(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/floor.lg1"));
    const QByteArray record = "65,A,12345,23456\r\n";
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, record.constData(), size_t(record.size())) != record.size() ||
        ::fdatasync(fd) != 0)
        std::fprintf(stderr, "the floor's write failed\n");
    ::close(fd);
    return double(timer.nsecsElapsed()) / 1e6;
}

// When the windows last finished painting, and what they painted: the application sees every
// paint event and every update request as it is delivered.
class TPaintWatchingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && receiver->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(receiver);
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            for (const QRect &rect : region)
                paintedPixels += qint64(rect.width()) * rect.height();
            if (widget->isWindow() && region.boundingRect() == widget->rect())
                ++wholeWindowPaints;
            ++paints;
            qint64 pixels = 0;
            for (const QRect &rect : region)
                pixels += qint64(rect.width()) * rect.height();
            const QString name = widget->objectName().isEmpty()
                                     ? QString::fromLatin1(widget->metaObject()->className())
                                     : widget->objectName();
            whatPainted << QStringLiteral("%1 %2 px").arg(name).arg(pixels);
        }
        const bool result = QApplication::notify(receiver, event);
        if (type == QEvent::UpdateRequest && receiver == watched)
            painted = true;
        return result;
    }
    // Forgets what was painted before; painted turns true once watched has painted.
    void Watch(QWidget *window)
    {
        watched = window;
        painted = false;
        paints = 0;
        paintedPixels = 0;
        wholeWindowPaints = 0;
        whatPainted.clear();
    }

    QWidget *watched = nullptr;
    bool painted = false;
    int paints = 0;
    qint64 paintedPixels = 0;
    int wholeWindowPaints = 0;
    // Each widget painted, with the size of what it painted.
    QStringList whatPainted;
};

TPaintWatchingApplication *App()
{
    return static_cast<TPaintWatchingApplication *>(QCoreApplication::instance());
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

// Keys given to the run itself: the record, both files and the move, without the window's
// key events. Between two keys (when floor is given) one floor append is timed.
std::vector<double> TimeRunKeys(TPointCountRun &run, int keys, const QString &folder = {},
                                std::vector<double> *floor = nullptr)
{
    const char typed[] = {'a', 'q', 'f', 'a', 'b'};
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < keys; ++i) {
        timer.start();
        run.KeyPress(QLatin1Char(typed[i % 5]));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!run.FilesAreUpToDate())
            std::fprintf(stderr, "a save failed\n");
        if (floor)
            floor->push_back(TimeFloorOnce(folder));
    }
    return ms;
}

// Keys with a frame kept at every point (the virtual section at 640 x 480, JPEG): first back
// to back, each key timed while the writer works behind it, then one at a time, each timed
// from the key until its frame and row are on the disk.
struct TFrameKeys
{
    std::vector<double> perKey, toDisk;
    double drainMs = 0; // after the keys back to back, until the last frame was on the disk
};

TFrameKeys TimeKeysWithFrames(TPointCountRun &run, int keys)
{
    TCameraSettings settings;
    settings.device = CameraSettings::virtualSectionDevice;
    settings.saving = TFrameSaving::fsEveryPoint;
    settings.format = TFrameFormat::ffJpeg;
    QString error;
    TPointFrames frames;
    frames.Follow(run, settings, FrameTakers::ForSettings(settings, {}, error));
    if (!error.isEmpty())
        std::fprintf(stderr, "no frames: %s\n", qPrintable(error));
    TFrameKeys figures;
    figures.perKey = TimeRunKeys(run, keys);
    QElapsedTimer drain;
    drain.start();
    while (!frames.Idle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figures.drainMs = double(drain.nsecsElapsed()) / 1e6;
    qint32 lastSaved = 0;
    QObject::connect(&frames, &TPointFrames::frameSaved, &frames,
                     [&lastSaved](qint32 point) { lastSaved = point; });
    QElapsedTimer timer;
    for (int i = 0; i < keys; ++i) {
        const qint32 point = run.ItemisedList().RecordCount() + 1;
        timer.start();
        run.KeyPress(QLatin1Char("aqfab"[i % 5]));
        while (lastSaved != point && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        figures.toDisk.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return figures;
}

// What the window did for a key: until the record and move were done, until the window had
// painted, and how much it painted.
struct TScreenKeys
{
    std::vector<double> toRecord, toScreen, pixels, paints;
    int wholeWindowPaints = 0;
    int unpainted = 0;
    QStringList lastKeyPainted;
};

// Keys typed into the window, each timed until the window has painted what it changed. The
// events left from the key before are handled first, so that each key starts on a quiet window.
TScreenKeys TimeKeysToScreen(TfrmPointCounting &window, int keys)
{
    const char typed[] = {'a', 'q', 'f', 'a', 'b'};
    TScreenKeys figures;
    QElapsedTimer timer;
    for (int i = 0; i < keys; ++i) {
        QCoreApplication::processEvents();
        App()->Watch(&window);
        timer.start();
        QTest::keyClick(&window, typed[i % 5]);
        figures.toRecord.push_back(double(timer.nsecsElapsed()) / 1e6);
        while (!App()->painted && timer.elapsed() < 2000)
            QCoreApplication::processEvents();
        figures.toScreen.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!App()->painted)
            ++figures.unpainted;
        figures.pixels.push_back(double(App()->paintedPixels));
        figures.paints.push_back(App()->paints);
        figures.wholeWindowPaints += App()->wholeWindowPaints;
        figures.lastKeyPainted = App()->whatPainted;
        if (!window.FilesAreUpToDate())
            std::fprintf(stderr, "a save failed\n");
    }
    App()->Watch(nullptr);
    return figures;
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
    TFigures screenRecord, screen, screenPixels, screenPaints;
    int wholeWindowPaints = 0;
    int unpainted = 0;
    QStringList lastKeyPainted;
    double resumeMs = 0;
    double stageInPlaceMs = 0;
    double firstKeyMs = 0;
    double checkMs = 0;
    // The heap the resumed count takes, and the same after the timed keys and the statistics
    // window, per point logged before them.
    double heapPerPoint = 0;
    double heapWithKeysPerPoint = 0;
    double filePerPoint = 0;
    TFigures cumulativeReplaced;
    TFigures perKeyWithFrames, frameToDisk;
    double framesDrainMs = 0;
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
    // SetUp returns once the stage stands at the last point logged.
    level.stageInPlaceMs = double(resume.nsecsElapsed()) / 1e6;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    level.resumeMs = double(resume.nsecsElapsed()) / 1e6;
    level.heapPerPoint = (HeapInUse() - heapBefore) / logged;
    // The first key after the resume: its record appended to the file the count was read from.
    level.firstKeyMs = TimeRunKeys(window.Run(), 1).front();
    TimeRunKeys(window.Run(), 10); // warm-up
    std::vector<double> floor;
    level.perKey = Summarise(TimeRunKeys(window.Run(), keys, rig.home.DocumentsPath(), &floor));
    level.floor = Summarise(floor);
    if (logged <= 100000) {
        const TFrameKeys withFrames = TimeKeysWithFrames(window.Run(), keys);
        level.perKeyWithFrames = Summarise(withFrames.perKey);
        level.frameToDisk = Summarise(withFrames.toDisk);
        level.framesDrainMs = withFrames.drainMs;
    }
    const TScreenKeys screen = TimeKeysToScreen(window, keys);
    level.screenRecord = Summarise(screen.toRecord);
    level.screen = Summarise(screen.toScreen);
    level.screenPixels = Summarise(screen.pixels);
    level.screenPaints = Summarise(screen.paints);
    level.wholeWindowPaints = screen.wholeWindowPaints;
    level.unpainted = screen.unpainted;
    level.lastKeyPainted = screen.lastKeyPainted;
    level.settled = Summarise(TimeKeys(window, keys, true));
    window.findChild<QPushButton *>(QStringLiteral("btnStatistics"))->click();
    level.withStatistics = Summarise(TimeKeys(window, keys, true));
    level.heapWithKeysPerPoint = (HeapInUse() - heapBefore) / logged;
    level.filePerPoint = double(QFile(klState.lgFileName1).size()) / logged;
    const long rss = ResidentKilobytes();
    const TFigures perMove = Summarise(TimeMoves(*rig.stage, keys));
    const TFigures perSave = Summarise(TimeFileReplacement(klState, std::min(keys, 50)));
    level.cumulativeReplaced = Summarise(TimeCumulativeReplacement(klState, keys));
    std::printf("%7d points logged: key to files and move median %6.3f ms, p99 %6.3f ms; floor "
                "median %6.3f ms; the two moves alone median %6.3f ms; the two files replaced "
                "whole median %7.3f ms; re-open check %8.1f ms; resume to the stage in place %8.1f ms, to the window shown %8.1f ms; heap %6.1f bytes a point, %6.1f "
                "after the keys (the file %4.1f); resident %ld kB\n",
                logged, level.perKey.median, level.perKey.p99, level.floor.median,
                perMove.median, perSave.median, level.checkMs, level.stageInPlaceMs, level.resumeMs,
                level.heapPerPoint,
                level.heapWithKeysPerPoint, level.filePerPoint, rss);
    std::fflush(stdout);
    window.close();
    return level;
}

void PrintHelp()
{
    std::printf(
        "Usage: bench_PointCounting [keys per level] [largest level]\n"
        "\n"
        "Times the point-counting run against the in-process simulated stage on counts resumed\n"
        "with 100, 10 000, 66 535, 100 000 and 1 000 000 points (up to the largest level,\n"
        "1 000 000 by default), keys per level keys at each (300 by default, at least 20):\n"
        "  key to record   a key until both files are on the disk and the move is sent;\n"
        "  floor           one record appended and flushed (fdatasync) in the same folder,\n"
        "                  sampled between the keys;\n"
        "  key to screen   a key typed into the window until the window has painted after it,\n"
        "                  with the pixels and the paint events it took and the times the whole\n"
        "                  window was repainted;\n"
        "  resume          opening the resumed count until the stage stands at its last point,\n"
        "                  and until the window is shown;\n"
        "the same keys with a frame kept at every point (the key, and until its frame is\n"
        "on the disk), and the heap each point costs. Offscreen unless QT_QPA_PLATFORM says otherwise: run it\n"
        "with QT_QPA_PLATFORM=xcb under a real X server (and a window manager) for the key to\n"
        "screen figure as the operator sees it.\n");
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            PrintHelp();
            return 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TPaintWatchingApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(20, atoi(argv[1])) : 300;
    const int largest = argc > 2 ? atoi(argv[2]) : 1000000;
    std::printf("bench_PointCounting: %d keys per level, trace on (the default), %s\n", keys,
                qPrintable(QGuiApplication::platformName()));
    std::vector<TLevel> levels;
    for (const int logged : {100, 10000, 66535, 100000, 1000000}) {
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
    std::printf("\nA key typed into the window until the record is done and until the window has "
                "painted; what it painted.\n");
    std::printf("%9s %12s %12s %12s %12s %10s %12s %8s %10s\n", "logged", "record med ms",
                "screen med ms", "screen p99 ms", "floor med ms", "resume ms", "pixels med",
                "paints", "whole win");
    for (const TLevel &level : levels)
        std::printf("%9d %12.3f %12.3f %12.3f %12.3f %10.1f %12.0f %8.0f %10d%s\n", level.logged,
                    level.screenRecord.median, level.screen.median, level.screen.p99,
                    level.floor.median, level.stageInPlaceMs, level.screenPixels.median,
                    level.screenPaints.median, level.wholeWindowPaints,
                    level.unpainted ? "  (some keys painted nothing)" : "");
    std::printf("\nResume and the first key after it.\n%9s %16s %16s %14s\n", "logged",
                "stage placed ms", "window shown ms", "first key ms");
    for (const TLevel &level : levels)
        std::printf("%9d %16.1f %16.1f %14.3f\n", level.logged, level.stageInPlaceMs,
                    level.resumeMs, level.firstKeyMs);
    for (const TLevel &level : levels)
        std::printf("%9d the last key painted: %s\n", level.logged,
                    qPrintable(level.lastKeyPainted.join(QStringLiteral(", "))));
    std::printf("\nFrames at every point (virtual section 640 x 480, JPEG, written on the "
                "writer's thread).\n%9s %14s %14s %14s %14s %14s %12s\n",
                "logged", "no frames med", "frames med ms", "frames p99 ms", "to disk med ms",
                "to disk p99 ms", "drain ms");
    for (const TLevel &level : levels)
        if (level.frameToDisk.median > 0)
            std::printf("%9d %14.3f %14.3f %14.3f %14.3f %14.3f %12.1f\n", level.logged,
                        level.perKey.median, level.perKeyWithFrames.median,
                        level.perKeyWithFrames.p99, level.frameToDisk.median,
                        level.frameToDisk.p99, level.framesDrainMs);
    std::printf("\nA key's durable replacement of the cumulative file alone.\n%9s %10s %10s\n",
                "logged", "median ms", "p99 ms");
    for (const TLevel &level : levels)
        std::printf("%9d %10.3f %10.3f\n", level.logged, level.cumulativeReplaced.median,
                    level.cumulativeReplaced.p99);
    return 0;
}
