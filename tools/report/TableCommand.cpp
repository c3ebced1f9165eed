// korvel-report table: a project's counts side by side, one row per count and one column per
// category.

#include "TableCommand.h"

#include "CountPairReader.h"
#include "TidyExport.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>

namespace {

const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

// The counts the arguments name: a folder stands for its itemised files. False after a
// complaint about a folder without any.
bool CountsNamed(const QStringList &arguments, const TCountingRules &rules, QStringList &counts,
                 TReportIO &io)
{
    for (const QString &argument : arguments) {
        if (!QFileInfo(argument).isDir()) {
            counts << argument;
            continue;
        }
        const QStringList found = ItemisedFilesIn(argument, rules);
        if (found.isEmpty()) {
            io.Complain(argument + QStringLiteral(": the folder holds no .") +
                        rules.itemisedExtension + QStringLiteral(" files"));
            return false;
        }
        counts << found;
    }
    return true;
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
    QVector<TCountSummary> summaries;
    QStringList samples;
    summaries.reserve(counts.size());
    // Every bad count is named before the table is refused, so one run finds them all.
    for (const QString &count : counts) {
        TCountPair pair;
        int fault = reOk;
        if (!ReadPairOrComplain(count, rules, pair, io, fault)) {
            status = std::max(status, fault);
            continue;
        }
        summaries.append(SummariseCountPair(pair, rules, TIntervalMethod::imWilson,
                                            CountIntervals::defaultConfidence));
        samples << pair.sample;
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
