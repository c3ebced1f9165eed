// korvel-report summary: a count's categories with their shares and intervals, counted by the
// rules of KorvelLite's statistics window.

#include "SummaryCommand.h"

#include "CategoryNames.h"
#include "CountPairReader.h"
#include "TidyExport.h"

#include <QCommandLineParser>

namespace {

const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

// Settles the options, then reads the pair, then the category names, and only then writes, so each
// early return leaves io.out without a table.
int RunSummary(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes each category of a count with its count, its share of the "
                       "counted points and the interval of that share; the skip key and the "
                       "isolated channels are listed apart and not counted."));
    parser.addPositionalArgument(QStringLiteral("PAIR"),
                                 QStringLiteral("The count's itemised (.lg1) or cumulative "
                                                "(.lg2) file."),
                                 QStringLiteral("PAIR.lg1"));
    AddFormatOption(parser, formats);
    AddIntervalOptions(parser);
    AddKeysOption(parser);
    AddCountingOptions(parser);
    int status = reOk;
    // On false, status already holds the answer: reUsage for a refused line, reOk after --help.
    if (!ParseOneCountLine(parser, QStringLiteral("summary"), arguments, io, status))
        return status;
    TExportFormat format = TExportFormat::efCsv;
    TIntervalMethod method = TIntervalMethod::imWilson;
    double confidence = CountIntervals::defaultConfidence;
    // The || stops at the first refusal, so a line with both a bad format and a bad interval gets
    // a complaint about the format alone. The helpers write their own complaints, and either
    // refusal ends in reUsage.
    if (!FormatFromLine(parser, QStringLiteral("summary"), formats, format, io) ||
        !IntervalFromLine(parser, QStringLiteral("summary"), method, confidence, io))
        return reUsage;
    const TCountingRules rules = CountingRulesFromLine(parser);
    TCountPair pair;
    if (!ReadPairOrComplain(parser.positionalArguments().first(), rules, pair, io, status))
        return status;
    TCategoryNames names;
    // Has to follow the reading of the pair: without --keys the names are looked for beside
    // pair.itemisedFile, which also serves when the line named the .lg2 file. A names file that
    // cannot be read ends the command rather than giving a table without names.
    if (!CategoryNamesFor(parser, pair.itemisedFile, names, io))
        return reUnreadable;
    io.out += SummaryText(SummariseCountPair(pair, rules, method, confidence), pair.sample,
                          names, format);
    return reOk;
}

} // namespace

TReportSubcommand SummaryCommand()
{
    // RunSummary is local to this unit, so this entry is the only way to reach it.
    return {QStringLiteral("summary"),
            QStringLiteral("Each category's count, share and interval."), RunSummary};
}
