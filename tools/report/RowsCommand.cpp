// korvel-report rows: each category's estimate from the pattern's rows (the traverses), beside
// the binomial interval of the summary: how patchy the section is, beyond what random points
// assume.

#include "RowsCommand.h"

#include "CountIntervals.h"
#include "CountPairReader.h"
#include "CountRowEstimate.h"
#include "ItemisedRecord.h"
#include "TidyExport.h"

#include <QCommandLineParser>

namespace {

// One list serves both AddFormatOption and FormatFromLine, so a format added here is offered and
// accepted together.
const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

// Checks run from the cheapest up: the line, the format and the interval are refused before the
// count is opened. Text goes to io.out only in the last step, so a failed run leaves no partial
// table there.
int RunRows(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes each counted category's share in the rows of the pattern (the "
                       "records' y positions): the mean of the rows' shares, their standard "
                       "deviation s and the interval mean +/- t(r-1) s / sqrt(r) over r rows, "
                       "beside the binomial interval of the share (--interval, as summary) and "
                       "the ratio of the two widths, with a note when they differ by more than "
                       "a factor of 1.5."));
    parser.addPositionalArgument(QStringLiteral("PAIR"),
                                 QStringLiteral("The count's itemised (.lg1) or cumulative "
                                                "(.lg2) file."),
                                 QStringLiteral("PAIR.lg1"));
    AddFormatOption(parser, formats);
    // Declared here rather than through AddIntervalOptions because that would also offer
    // --confidence, while this command works at the default level only.
    parser.addOption(QCommandLineOption(
        QStringLiteral("interval"),
        QStringLiteral("The binomial interval beside it: %1 (default wilson).")
            .arg(CountIntervals::MethodNames().join(QStringLiteral(", "))),
        QStringLiteral("METHOD"), QStringLiteral("wilson")));
    AddCountingOptions(parser);
    int status = reOk;
    // A false return is not always a failure: after --help the status is still reOk, so it is
    // passed on as it stands.
    if (!ParseOneCountLine(parser, QStringLiteral("rows"), arguments, io, status))
        return status;
    TExportFormat format = TExportFormat::efCsv;
    if (!FormatFromLine(parser, QStringLiteral("rows"), formats, format, io))
        return reUsage;
    TIntervalMethod method = TIntervalMethod::imWilson;
    const QString name = parser.value(QStringLiteral("interval"));
    // For "--interval foo" the lookup fails, the complaint lists the known names and the exit
    // status is 64. Without the option the value is "wilson".
    if (!CountIntervals::MethodFromName(name, method)) {
        io.Complain(QStringLiteral("rows: unknown interval \"%1\" (one of %2)")
                        .arg(name, CountIntervals::MethodNames().join(QStringLiteral(", "))));
        return reUsage;
    }
    const TCountingRules rules = CountingRulesFromLine(parser);
    TCountPair pair;
    // ParseOneCountLine has refused a line naming no count or several, so first() has exactly one
    // to take.
    if (!ReadPairOrComplain(parser.positionalArguments().first(), rules, pair, io, status))
        return status;
    const TCountSummary summary =
        SummariseCountPair(pair, rules, method, CountIntervals::defaultConfidence);
    // The summary is made first because the estimate takes it as input, and both use the same
    // rules, so the two intervals describe the same counted points.
    const TRowEstimates estimates = CountRowEstimate::Estimate(
        ItemisedRecords(pair.itemisedLines, pair.headerLines, pair.delimiter), rules, summary);
    // Too few rows is a remark, not a failure: the table is still written and the status stays
    // reOk.
    if (!estimates.IsEstimate())
        io.Complain(QStringLiteral("rows: ") + CountRowEstimate::TooFewRows(estimates.rows));
    io.out += TableText(CountRowEstimate::RowEstimateRows(estimates, summary), format);
    return reOk;
}

} // namespace

TReportSubcommand RowsCommand()
{
    // Only describes the command; no argument is parsed and no file opened until run is called.
    return {QStringLiteral("rows"),
            QStringLiteral("Each category's estimate from the pattern's rows."), RunRows};
}
