// How long the program takes from its process start until its main window is shown, on the
// simulated stage (korvel-stage-sim on a pseudo-terminal, as scripts/run starts it), without a
// remembered pair and with a large one remembered from the last session. Each run is a new
// process with a home of its own; the Home warning is answered at once. Beside the time: how
// often each file of the remembered pair was opened before the window showed. Run by hand;
// --help tells how.

#include "FileLimits.h"
#include "FileOpenCounter.h"
#include "KorvelLiteLib.h"
#include "ProgramEntry.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const char *const childFlag = "--child";
const char *const shownLine = "shown ";

// The system-wide monotonic clock, which the benchmark and the program it starts share.
qint64 MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The program as it starts for the operator, but with the dialog service that answers every
// box at once, and ended as soon as its main window is on the (offscreen) screen: the line it
// prints says when.
int RunChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    TRecordingDialogs dialogs;
    auto *watch = new QTimer(&application);
    watch->setInterval(1);
    QObject::connect(watch, &QTimer::timeout, &application, [watch] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QStringLiteral("frmKRVLMain") || !window->isVisible() ||
                !window->windowHandle() || !window->windowHandle()->isExposed())
                continue;
            const qint64 shown = MonotonicNanoseconds();
            // What the window says of the stage, so that a run without one is seen as such.
            const auto *stepper = window->findChild<QLabel *>(QStringLiteral("lblStepper"));
            std::printf("%s%lld %s\n", shownLine, static_cast<long long>(shown),
                        stepper ? qPrintable(stepper->text()) : "");
            std::fflush(stdout);
            watch->stop();
            window->close();
            return;
        }
    });
    watch->start();
    return RunKorvelLite(application);
}

// A sound pair of a count: records of five keys in turn and the cumulative file that agrees.
void WritePair(const QString &itemised, const QString &cumulative, int records)
{
    const char keys[] = {'A', 'B', 'C', 'D', 'E'};
    QByteArray lines = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
    lines.reserve(lines.size() + qsizetype(records) * 20);
    int sums[5] = {};
    for (int i = 0; i < records; ++i) {
        const char key = keys[i % 5];
        ++sums[i % 5];
        lines += QByteArray::number(int(key)) + ',' + key + ',' +
                 QByteArray::number(1000 + (i % 200) * 100) + ',' +
                 QByteArray::number(1000 + (i / 200) % 100 * 100) + "\r\n";
    }
    QByteArray totals = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
    for (int k = 0; k < 5; ++k) {
        if (sums[k] > 0)
            totals += QByteArray(1, keys[k]) + ',' + QByteArray::number(sums[k]) + ",20.0,0.0000\r\n";
    }
    WriteFileBytes(itemised, lines);
    WriteFileBytes(cumulative, totals);
}

void RememberPair(const QString &itemised, const QString &cumulative)
{
    TRegistry lite;
    lite.OpenKey(QStringLiteral("\\Software\\KorvelLite"), true);
    lite.WriteString(QStringLiteral("Log_File_1"), itemised);
    lite.WriteString(QStringLiteral("Log_File_2"), cumulative);
    lite.WriteString(QStringLiteral("Delimiter_ASCII"), QStringLiteral("44"));
    TRegistry shared;
    shared.OpenKey(QStringLiteral("\\Software\\KorvelShared"), true);
    shared.WriteString(QStringLiteral("AreaOfInterest_Shape"), QStringLiteral("Rectangular"));
    shared.WriteString(QStringLiteral("AreaOfInterest_Left"), QStringLiteral("1000"));
    shared.WriteString(QStringLiteral("AreaOfInterest_Right"), QStringLiteral("21000"));
    shared.WriteString(QStringLiteral("AreaOfInterest_Bottom"), QStringLiteral("1000"));
    shared.WriteString(QStringLiteral("AreaOfInterest_Top"), QStringLiteral("11000"));
    shared.WriteString(QStringLiteral("nTarget"), QStringLiteral("65535"));
}

struct TRun
{
    double shownMs = -1;
    int itemisedOpens = 0;
    int cumulativeOpens = 0;
    QString stepper; // the main window's stepper line
};

// The simulated stage for one run: started, and its device present, before the program is.
class TStageSim
{
public:
    explicit TStageSim(const QString &folder) : link(folder + QStringLiteral("/stage"))
    {
        process.setProgram(QStringLiteral(KORVEL_BINARY_DIR "/tools/stage-sim/korvel-stage-sim"));
        process.setArguments({QStringLiteral("--link"), link});
        process.start();
        for (int i = 0; i < 500 && !QFile::exists(link); ++i)
            process.waitForFinished(10);
    }
    ~TStageSim()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    bool IsRunning() const { return QFile::exists(link); }
    QString Device() const { return link; }

private:
    QString link;
    QProcess process;
};

// One start of the program in a new home, with the pair (if any) remembered.
TRun RunOnce(const QString &self, const QString &itemised, const QString &cumulative)
{
    TRun run;
    TTempHome home;
    QDir().mkpath(home.DocumentsPath());
    if (!itemised.isEmpty())
        RememberPair(itemised, cumulative);
    TStageSim stage(home.Path());
    if (!stage.IsRunning()) {
        std::fprintf(stderr, "bench_StartUp: the simulated stage did not start\n");
        return run;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVEL_COM1"), stage.Device());
    environment.remove(QStringLiteral("KORVEL_LIVE_VIEW"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProgram(self);
    program.setArguments({QString::fromLatin1(childFlag)});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    TFileOpenCounter opens(itemised.isEmpty() ? QStringList() : QStringList{itemised, cumulative});
    const qint64 started = MonotonicNanoseconds();
    program.start();
    // The opens are counted when the window has shown: the program has opened the pair for
    // its start-up by then (the kernel records an open before the open returns).
    QByteArray output;
    while (run.shownMs < 0 && program.waitForReadyRead(120000)) {
        output += program.readAllStandardOutput();
        const int at = int(output.indexOf(shownLine));
        const int end = at < 0 ? -1 : int(output.indexOf('\n', at));
        if (end < 0)
            continue;
        const QByteArray line = output.mid(at + int(qstrlen(shownLine)), end - at).trimmed();
        const int space = int(line.indexOf(' '));
        run.shownMs = double(line.left(space).toLongLong() - started) / 1e6;
        run.stepper = QString::fromUtf8(space < 0 ? QByteArray() : line.mid(space + 1));
        if (!itemised.isEmpty()) {
            run.itemisedOpens = opens.Opens(itemised);
            run.cumulativeOpens = opens.Opens(cumulative);
        }
    }
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        std::fprintf(stderr, "bench_StartUp: the program did not end\n");
    }
    return run;
}

// The Logging menu's read of the pair in-process, repeated: the one read of each file it makes
// now; the six opens the menu used to make (the itemised file read to count its lines, then
// the check's line limit, lines and bytes of it, the limit and lines of the cumulative file);
// and the check of what was read, which both share.
struct TMenuRead
{
    double oneReadMs = 0;
    double sixOpensMs = 0;
    double checkMs = 0;
};

template <typename F> double MedianMs(int repeats, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

TMenuRead TimeMenuRead(const QString &itemised, const QString &cumulative, int repeats)
{
    TMenuRead figures;
    figures.oneReadMs = MedianMs(repeats, [&] { ReadPointCountFiles(itemised, cumulative); });
    figures.sixOpensMs = MedianMs(repeats, [&] {
        QStringList lines;
        ReadTextLines(itemised, lines);
        FileLimits::HasMoreLinesThan(itemised, FileLimits::PointCountLines());
        ReadTextLines(itemised, lines);
        QFile bytes(itemised);
        if (bytes.open(QIODevice::ReadOnly))
            bytes.readAll();
        FileLimits::HasMoreLinesThan(cumulative, FileLimits::PointCountLines());
        ReadTextLines(cumulative, lines);
    });
    const TPointCountFilesRead read = ReadPointCountFiles(itemised, cumulative);
    figures.checkMs = MedianMs(repeats, [&] {
        QStringList errors;
        CheckPointCountFilesRead(read, 2, errors, 44);
    });
    return figures;
}

void PrintHelp()
{
    std::printf(
        "Usage: bench_StartUp [runs] [records]\n"
        "\n"
        "Starts KorvelLite as a new process on the simulated stage (korvel-stage-sim on a\n"
        "pseudo-terminal), each time in a home of its own, and times the process start until\n"
        "the main window is shown and exposed; the Home warning is answered at once and the\n"
        "program is closed as soon as its window shows. Two cases, runs times each (3 by\n"
        "default), reported as medians:\n"
        "  no pair          nothing remembered from the last session;\n"
        "  remembered pair  a sound count of records points (66 535 by default) remembered,\n"
        "                   which the Logging menu checks before the window shows; with it\n"
        "                   the opens of each of its two files until the window shows.\n"
        "Then, in-process (15 times each, medians), the Logging menu's read of the pair: the\n"
        "one read of each file it makes, the six opens it used to make (the itemised file\n"
        "counted, then its line limit, lines and bytes, the cumulative file's limit and lines),\n"
        "and the check of what was read, which both share.\n"
        "Offscreen unless QT_QPA_PLATFORM says otherwise. The pair's files are in the page\n"
        "cache after the first run, as they are for an operator who counted yesterday.\n");
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], childFlag) == 0)
            return RunChild(argc, argv);
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            PrintHelp();
            return 0;
        }
    }
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int records = argc > 2 ? std::max(1, atoi(argv[2])) : 66535;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir pairFolder;
    const QString itemised = pairFolder.filePath(QStringLiteral("large.lg1"));
    const QString cumulative = pairFolder.filePath(QStringLiteral("large.lg2"));
    WritePair(itemised, cumulative, records);
    std::printf("bench_StartUp: %d runs a case, a pair of %d records (%lld bytes)\n", runs,
                records, static_cast<long long>(QFile(itemised).size()));

    std::vector<double> bare;
    std::vector<double> withPair;
    std::vector<double> itemisedOpens;
    std::vector<double> cumulativeOpens;
    for (int i = 0; i < runs; ++i) {
        const TRun without = RunOnce(self, QString(), QString());
        const TRun with = RunOnce(self, itemised, cumulative);
        std::printf("run %d: no pair %8.1f ms; remembered pair %8.1f ms (opens: itemised %d, "
                    "cumulative %d); \"%s\"\n",
                    i + 1, without.shownMs, with.shownMs, with.itemisedOpens,
                    with.cumulativeOpens, qPrintable(with.stepper));
        std::fflush(stdout);
        bare.push_back(without.shownMs);
        withPair.push_back(with.shownMs);
        itemisedOpens.push_back(with.itemisedOpens);
        cumulativeOpens.push_back(with.cumulativeOpens);
    }
    std::printf("\nProcess start until the main window is shown (medians of %d).\n", runs);
    std::printf("%16s %12s %14s %14s\n", "case", "median ms", "lg1 opens", "lg2 opens");
    std::printf("%16s %12.1f %14s %14s\n", "no pair", Median(bare), "-", "-");
    std::printf("%16s %12.1f %14.0f %14.0f\n", "remembered pair", Median(withPair),
                Median(itemisedOpens), Median(cumulativeOpens));
    std::printf("%16s %12.1f\n", "the pair's cost", Median(withPair) - Median(bare));
    const TMenuRead menu = TimeMenuRead(itemised, cumulative, 15);
    std::printf("\nThe Logging menu's read of the pair in-process (medians of 15).\n");
    std::printf("  one read of each file   %8.2f ms\n", menu.oneReadMs);
    std::printf("  the six opens of before %8.2f ms\n", menu.sixOpensMs);
    std::printf("  the check (both)        %8.2f ms\n", menu.checkMs);
    return 0;
}
