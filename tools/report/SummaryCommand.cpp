// korvel-report summary: a count's categories with their shares and intervals, counted by the
// rules of KorvelLite's statistics window.

#include "SummaryCommand.h"

#include "CategoryNames.h"
#include "CountIntervals.h"
#include "CountPairReader.h"
#include "TidyExport.h"

#include <QCommandLineParser>

namespace {

const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

// --interval and --confidence; false after a complaint. The two-sigma interval is always
// 2 sigma wide, so a confidence given with it is refused rather than ignored.
bool IntervalFromLine(const QCommandLineParser &parser, TIntervalMethod &method,
                      double &confidence, TReportIO &io)
{
    const QString name = parser.value(QStringLiteral("interval"));
    if (!CountIntervals::MethodFromName(name, method)) {
        io.Complain(QStringLiteral("summary: unknown interval \"%1\" (one of %2)")
                        .arg(name, CountIntervals::MethodNames().join(QStringLiteral(", "))));
        return false;
    }
    confidence = CountIntervals::defaultConfidence;
    if (!parser.isSet(QStringLiteral("confidence")))
        return true;
    if (method == TIntervalMethod::imTwoSigma) {
        io.Complain(QStringLiteral("summary: --confidence does not apply to the 2sigma "
                                   "interval, which is always 2 sigma either side"));
        return false;
    }
    bool ok = false;
    const QString text = parser.value(QStringLiteral("confidence"));
    confidence = text.toDouble(&ok);
    if (!ok || !CountIntervals::IsConfidence(confidence)) {
        io.Complain(QStringLiteral("summary: the confidence \"%1\" is not a number between 0 "
                                   "and 1, such as 0.95")
                        .arg(text));
        return false;
    }
    return true;
}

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
    parser.addOption(QCommandLineOption(
        QStringLiteral("interval"),
        QStringLiteral("The interval: %1 (default wilson).")
            .arg(CountIntervals::MethodNames().join(QStringLiteral(", "))),
        QStringLiteral("METHOD"), QStringLiteral("wilson")));
    parser.addOption(QCommandLineOption(QStringLiteral("confidence"),
                                        QStringLiteral("The interval's confidence, between 0 "
                                                       "and 1 (default 0.95)."),
                                        QStringLiteral("LEVEL")));
    AddKeysOption(parser);
    AddCountingOptions(parser);
    int status = reOk;
    if (!ParseOneCountLine(parser, QStringLiteral("summary"), arguments, io, status))
        return status;
    TExportFormat format = TExportFormat::efCsv;
    TIntervalMethod method = TIntervalMethod::imWilson;
    double confidence = CountIntervals::defaultConfidence;
    if (!FormatFromLine(parser, QStringLiteral("summary"), formats, format, io) ||
        !IntervalFromLine(parser, method, confidence, io))
        return reUsage;
    const TCountingRules rules = CountingRulesFromLine(parser);
    TCountPair pair;
    if (!ReadPairOrComplain(parser.positionalArguments().first(), rules, pair, io, status))
        return status;
    TCategoryNames names;
    if (!CategoryNamesFor(parser, pair.itemisedFile, names, io))
        return reUnreadable;
    io.out += SummaryText(SummariseCountPair(pair, rules, method, confidence), pair.sample,
                          names, format);
    return reOk;
}

} // namespace

TReportSubcommand SummaryCommand()
{
    return {QStringLiteral("summary"),
            QStringLiteral("Each category's count, share and interval."), RunSummary};
}
