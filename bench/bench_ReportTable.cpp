// How long korvel-report takes over a whole project: a folder of counts (default 1 000 of 500
// points each, eight categories and a few skips) as a table of counts and as a table of
// shares, in-process and through the program (the figure a user sees, start-up included).
// Each is run five times after one warm-up; the median and the slowest are printed. Run by
// hand: bench_ReportTable [counts] [points per count].

#include "ReportCommand.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void WriteCount(const QString &stem, int points, int seed)
{
    static const char categories[] = "QKPBMOCL";
    QByteArray itemised = "KORVEL lite logging file 1\r\n12/03/2026 10:15:00\r\n";
    int sums[9] = {};
    std::uint32_t state = std::uint32_t(seed) * 2654435761u + 1;
    for (int i = 0; i < points; ++i) {
        state = state * 1664525u + 1013904223u;
        const int pick = int((state >> 8) % 50);
        const int category = pick < 2 ? 8 : pick % 8; // a skip now and then
        const char key = category == 8 ? ' ' : categories[category];
        ++sums[category];
        itemised += QByteArray::number(int(key)) + ',' + key + ',' +
                    QByteArray::number(10000 + 100 * (i % 25)) + ',' +
                    QByteArray::number(30000 - 100 * (i / 25)) + "\r\n";
    }
    QByteArray cumulative = "KORVEL lite logging file 2\r\n12/03/2026 10:15:00\r\n";
    for (int c = 0; c < 8; ++c)
        cumulative += QByteArray(1, categories[c]) + ',' + QByteArray::number(sums[c]) + ",0.0,0\r\n";
    cumulative += " ," + QByteArray::number(sums[8]) + ",,\r\n";
    WriteFileBytes(stem + ".lg1", itemised);
    WriteFileBytes(stem + ".lg2", cumulative);
}

void Print(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-36s median %8.1f ms   slowest %8.1f ms\n", what, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int counts = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int points = argc > 2 ? std::atoi(argv[2]) : 500;
    TTempHome home;
    QTemporaryDir project;
    for (int i = 0; i < counts; ++i)
        WriteCount(project.filePath(QStringLiteral("count-%1").arg(i, 4, 10, QLatin1Char('0'))),
                   points, i);
    std::printf("%d counts of %d points in %s\n", counts, points, qPrintable(project.path()));

    for (const QStringList &arguments :
         {QStringList{"table", project.path()}, QStringList{"table", "--shares", project.path()}}) {
        std::vector<double> inProcess;
        std::vector<double> program;
        for (int run = 0; run < 6; ++run) {
            QElapsedTimer timer;
            timer.start();
            TReportIO io;
            if (RunReport(arguments, io) != 0) {
                std::fprintf(stderr, "%s", io.err.constData());
                return 1;
            }
            if (run > 0)
                inProcess.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            QProcess tool;
            tool.start(ReportExecutable(), arguments);
            tool.waitForFinished(-1);
            if (tool.exitCode() != 0)
                return 1;
            if (run > 0)
                program.push_back(timer.nsecsElapsed() / 1e6);
        }
        const QByteArray what = arguments.mid(0, arguments.size() - 1).join(' ').toUtf8();
        Print(("in-process " + what).constData(), inProcess);
        Print(("korvel-report " + what).constData(), program);
    }
    return 0;
}
