// How long and how much memory each reader of a file a user can hand the program takes, on a
// file at its limit and on one far beyond it: the news window, the point-logger window, the
// saved positions, the consistency check of a count's pair and the count's resume, and a key of
// the settings. Each case runs in a process of its own, so that its peak memory is its own.
// Run by hand: bench_FileReaders [scale [case ...]], where scale (default 1) divides the sizes of
// the cases beyond the limits (a build without the limits needs many gigabytes for them at full
// size), and the cases named (default all) are run.

#include "GlobalValues.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "KorvelNews.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SavedPositionsFile.h"
#include "SlideOnStage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// Writes count lines made by line(i), a block at a time.
void WriteLines(const QString &path, qint64 count, const std::function<QByteArray(qint64)> &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    for (qint64 i = 0; i < count; ++i) {
        block += line(i);
        block += "\r\n";
        // Blocks are written out once they pass 4 MiB. The file is made in the same process whose
        // peak memory is reported, so holding ten million lines here would swamp the reader's own
        // figure.
        if (block.size() > (1 << 22)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

// Writes a count's two files so that they agree: records points all of category A in the first,
// and a single line giving A that same number and 100 % in the second.
void WritePair(const QString &file1, const QString &file2, qint64 records)
{
    WriteLines(file1, records + 2, [](qint64 i) {
        // The first two lines are the header's own. Splitting at the carriage return leaves a line
        // feed at the front of the second piece, which trimmed() removes; WriteLines then puts the
        // line ends back.
        if (i < 2)
            return header1.split('\r').at(int(i)).trimmed();
        // x runs through 1000 to 20999 and starts again, while y stays at 1000.
        return QByteArray("65,A,") + QByteArray::number(1000 + i % 20000) + ",1000";
    });
    QFile second(file2);
    second.open(QIODevice::WriteOnly);
    second.write(header2 + "A," + QByteArray::number(records) + ",100.0,1\r\n");
    second.close();
}

// One case: its files made in a private HOME, then the reader timed.
double RunCase(const QString &name, qint64 scale)
{
    TSlideOnStage rig;
    rig.dialogs.defaultAnswer = mrNo;
    const QString documents = rig.home.DocumentsPath();
    QElapsedTimer timer;
    if (name.startsWith("news")) {
        // Only the exact name gives the size at the limit, 1 MiB; the other news case gets 300 MiB
        // divided by scale, so a scale of 10 makes 30 MiB.
        const qint64 bytes = name == "news-limit" ? 1024 * 1024 : 300LL * 1024 * 1024 / scale;
        QFile file(documents + "/KorvelNews.txt");
        file.open(QIODevice::WriteOnly);
        const QByteArray chunk(1 << 20, 'n');
        // Writes whole chunks of 1 MiB and cuts the last to what is left, so the file has exactly
        // the size asked for. It is one unbroken line.
        for (qint64 left = bytes; left > 0; left -= chunk.size())
            file.write(chunk.left(int(qMin<qint64>(left, chunk.size()))));
        file.close();
        TfrmKorvelNews news;
        news.dataFolders = {documents};
        // The clock starts only after the file is written and the window constructed, and covers
        // showing the window until it is exposed and its events are handled.
        timer.start();
        news.show();
        if (!QTest::qWaitForWindowExposed(&news))
            qWarning("the news window was not shown");
        QCoreApplication::processEvents();
    } else if (name.startsWith("logger")) {
        const qint64 lines = name == "logger-limit" ? 1000000 : 10000000 / scale;
        CKLState klState;
        klState.lgFileName1 = documents + "/points.lg1";
        WriteLines(klState.lgFileName1, lines, [](qint64 i) {
            if (i == 0)
                return QByteArray("rock      (1000,1000) 01/01/2026 10:00:00");
            return QByteArray("rock        ") + QByteArray::number(i % 99999).leftJustified(8) +
                   QByteArray::number(i % 77777).leftJustified(12) +
                   "0     0     0     0     rim                  0";
        });
        TMicroscopeSlide &slide = rig.MakeSlide();
        TfrmPointLogger logger;
        timer.start();
        if (logger.SetUp(rig.stage.get(), &slide, &klState)) {
            // A reader that turns the file down by throwing is still a result to time. Uncaught,
            // the exception would end the process before its figures were printed.
            try {
                logger.FormShow();
            } catch (const std::exception &) {
            }
        }
    } else if (name.startsWith("positions")) {
        const qint64 lines = name == "positions-limit" ? 100000 : 10000000 / scale;
        const QString path = documents + "/KorvelLiteSavedPositions.txt";
        WriteLines(path, lines, [](qint64 i) {
            return "\"position " + QByteArray::number(i) + "\"," +
                   QByteArray::number(1000 + i % 30000) + "," + QByteArray::number(1000 + i % 20000);
        });
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        klState.savedPositionsFile = path;
        timer.start();
        ReadSavedPositions(klState, &slide);
    } else if (name.startsWith("check") || name.startsWith("resume")) {
        // The check and the resume read the same pair of files, so their figures can be compared.
        // At the limit the first file has 131072 lines, the two header lines included.
        const bool limit = name.endsWith("-limit");
        const qint64 records = limit ? 131070 : 10000000 / scale;
        CKLState klState;
        klState.lgFileName1 = documents + "/count.lg1";
        klState.lgFileName2 = documents + "/count.lg2";
        klState.delimiterAscii = 44;
        WritePair(klState.lgFileName1, klState.lgFileName2, records);
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideALoggableArea(slide);
        timer.start();
        if (name.startsWith("check")) {
            // The errors found are not reported, as only the time and memory matter here.
            QStringList errors;
            CheckPointCountFilesConsistent(klState.lgFileName1, klState.lgFileName2, 2, errors, 44);
        } else {
            TfrmPointCounting run;
            try {
                run.SetUp(logModeResume, globalShared, &klState, &slide);
            } catch (const std::exception &) {
            }
        }
    } else if (name.startsWith("settings")) {
        const qint64 keys = name == "settings-limit" ? 30000 : 10000000 / scale;
        const QString path = rig.home.RegistryFile("\\Software\\KorvelLite");
        // The extra line is the section heading, which leaves Value_1 as the first entry.
        WriteLines(path, keys + 1, [](qint64 i) {
            return i == 0 ? QByteArray("[General]") : "Value_" + QByteArray::number(i) + "=1";
        });
        // Started before the registry object exists, so that opening the key and reading a single
        // value are both counted, whatever part of the work loads the file.
        timer.start();
        TRegistry registry;
        if (registry.OpenKey("\\Software\\KorvelLite", true))
            registry.ReadString("Value_1");
    }
    // Read after the branches have closed, so the time also includes destroying the windows and
    // other objects local to the case, but not the rig.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

// The program plays two parts. Started by hand, it runs itself once per case with --case, the name
// and the scale, and prints a table; started with --case, it runs that one case and prints its two
// figures for the parent to read.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() > 2 && arguments[1] == "--case") {
        const double ms = RunCase(arguments[2], arguments.value(3, "1").toLongLong());
        rusage usage{};
        // The peak covers the whole life of the process, including Qt's start and the making of
        // the files. Linux gives ru_maxrss in kilobytes, hence the division to get megabytes.
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.0f %ld\n", ms, usage.ru_maxrss / 1024);
        return 0;
    }
    // Kept as text because it is only printed and handed on; the child turns it into a number.
    const QString scale = arguments.value(1, "1");
    std::printf("%-18s %12s %14s   (beyond the limits: sizes / %s)\n", "case", "time (ms)",
                "peak RSS (MB)", qPrintable(scale));
    QStringList cases = arguments.mid(2);
    if (cases.isEmpty())
        cases = QStringList{"news-limit",      "news-beyond",     "logger-limit",
                            "logger-beyond",   "positions-limit", "positions-beyond",
                            "check-limit",     "check-beyond",    "resume-limit",
                            "resume-beyond",   "settings-limit",  "settings-beyond"};
    for (const QString &name : cases) {
        QProcess child;
        // Warnings from a child go straight to the terminal, while its standard output is captured
        // and holds the figures.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(application.applicationFilePath(), {"--case", name, scale});
        // The cases run one after another, so they do not compete for memory or processor time.
        // Waiting has no time limit, as the cases beyond the limits can be slow.
        child.waitForFinished(-1);
        // value() gives an empty text for a missing entry, so a child that dies without printing
        // leaves a blank row and the remaining cases still run.
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        std::printf("%-18s %12s %14s\n", qPrintable(name), figures.value(0).constData(),
                    figures.value(1).constData());
        std::fflush(stdout);
    }
    return 0;
}
