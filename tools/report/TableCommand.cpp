// korvel-report table: a project's counts side by side, one row per count and one column per
// category.

#include "TableCommand.h"

#include "CountPairReader.h"
#include "TidyExport.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

struct TCountRead
{
    TPairProblem problem;
    QString sample;
    TCountSummary summary;
};

// Reads and summarises every count, on as many threads as the machine has cores (a project's
// counts are independent, and reading and checking them is nearly all the work).
QVector<TCountRead> ReadCounts(const QStringList &counts, const TCountingRules &rules)
{
    QVector<TCountRead> reads(counts.size());
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < counts.size(); i = next++) {
            TCountPair pair;
            reads[i].problem = ReadCountPair(counts[i], rules, pair);
            if (reads[i].problem.IsProblem())
                continue;
            reads[i].sample = pair.sample;
            reads[i].summary = SummariseCountPair(pair, rules, TIntervalMethod::imWilson,
                                                  CountIntervals::defaultConfidence);
        }
    };
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    std::vector<std::thread> workers;
    for (int t = 1; t < std::min<int>(threads, int(counts.size())); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    return reads;
}

int RunTable(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes one row per count (the sample is the file's name without its "
                       "extension) and one column per counted category, then the points "
                       "counted, the skips and the isolated channels' points. A count that "
                       "cannot be read is named and no table is written."));
    parser.addPositionalArgument(QStringLiteral("COUNTS"),
                                 QStringLiteral("Folders (each stands for its .lg1 files, in "
                                                "the order of their names) and counts."),
                                 QStringLiteral("DIR|PAIR.lg1..."));
    AddFormatOption(parser, formats);
    parser.addOption(QCommandLineOption(QStringLiteral("shares"),
                                        QStringLiteral("Each category's share of the points "
                                                       "counted, in percent, instead of its "
                                                       "count.")));
    AddCountingOptions(parser);
    int status = reOk;
    if (!ParseSubcommandLine(parser, QStringLiteral("table"),
                             QStringLiteral("[options] DIR|PAIR.lg1..."), arguments, io, status))
        return status;
    if (parser.positionalArguments().isEmpty()) {
        io.Complain(QStringLiteral("table: no folder or count given (see korvel-report table "
                                   "--help)"));
        return reUsage;
    }
    TExportFormat format = TExportFormat::efCsv;
    if (!FormatFromLine(parser, QStringLiteral("table"), formats, format, io))
        return reUsage;
    const TCountingRules rules = CountingRulesFromLine(parser);
    QStringList counts;
    if (!CountsNamed(parser.positionalArguments(), rules, counts, io))
        return reUnreadable;
    // The counts are read side by side; what each gives is put back in their order, so the
    // output and the complaints are the same however the reading was shared out.
    const QVector<TCountRead> reads = ReadCounts(counts, rules);
    QVector<TCountSummary> summaries;
    QStringList samples;
    summaries.reserve(reads.size());
    // Every bad count is named before the table is refused, so one run finds them all.
    for (const TCountRead &read : reads) {
        if (read.problem.IsProblem()) {
            io.Complain(read.problem.Line());
            status = std::max(status, read.problem.fault == TPairFault::pfInconsistent
                                          ? int(reInconsistent)
                                          : int(reUnreadable));
            continue;
        }
        summaries.append(read.summary);
        samples << read.sample;
    }
    if (status != reOk)
        return status;
    io.out += TableText(ProjectRows(summaries, samples, parser.isSet(QStringLiteral("shares"))),
                        format);
    return reOk;
}

} // namespace

TReportSubcommand TableCommand()
{
    return {QStringLiteral("table"),
            QStringLiteral("A project's counts side by side, one row each."), RunTable};
}
