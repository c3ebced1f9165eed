// korvel-report agree: how well two counts of the same points agree (matched by stage
// position): overall agreement, Cohen's kappa with its interval, the confusion matrix, each
// category's agreement and the difference of the two modal analyses.

#include "AgreeCommand.h"

#include "CountAgreement.h"
#include "CountPairReader.h"

#include <QCommandLineParser>

namespace {

// The same list fills the help of --format and decides what FormatFromLine accepts, so the two
// cannot differ. "md", which points takes, is refused here with reUsage.
const QStringList formats{QStringLiteral("csv"), QStringLiteral("json")};

int RunAgree(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compares two counts of the same points, matched by stage position: "
                       "the share of points given the same category, Cohen's kappa with its "
                       "95 % interval (the large-sample standard error of Fleiss, Cohen and "
                       "Everitt), the confusion matrix (the first count's keys by the "
                       "second's), each category's agreement, the categories most often "
                       "confused and the difference of the two modal analyses on the points "
                       "compared. Points skipped or of an isolated channel in either count are "
                       "left out."));
    parser.addPositionalArgument(QStringLiteral("FIRST"),
                                 QStringLiteral("The first count's itemised (.lg1) or "
                                                "cumulative (.lg2) file."),
                                 QStringLiteral("FIRST.lg1"));
    parser.addPositionalArgument(QStringLiteral("SECOND"),
                                 QStringLiteral("The second count (the recount)."),
                                 QStringLiteral("SECOND.lg1"));
    AddFormatOption(parser, formats);
    AddCountingOptions(parser);
    int status = reOk;
    // False means stop, not necessarily failure: after --help the status is reOk and the help text
    // is already in io.out.
    if (!ParseSubcommandLine(parser, QStringLiteral("agree"),
                             QStringLiteral("[options] FIRST.lg1 SECOND.lg1"), arguments, io,
                             status))
        return status;
    if (parser.positionalArguments().size() != 2) {
        io.Complain(QStringLiteral("agree: give exactly two counts (see korvel-report agree "
                                   "--help)"));
        return reUsage;
    }
    TExportFormat format = TExportFormat::efCsv;
    if (!FormatFromLine(parser, QStringLiteral("agree"), formats, format, io))
        return reUsage;
    // One set of rules reads both counts and governs the comparison, so a channel given with
    // --isolated is treated as isolated in both.
    const TCountingRules rules = CountingRulesFromLine(parser);
    TCountPair first;
    TCountPair second;
    // The || stops at the first count that cannot be read, so when FIRST is at fault SECOND is not
    // opened and one complaint is made.
    if (!ReadPairOrComplain(parser.positionalArguments().at(0), rules, first, io, status) ||
        !ReadPairOrComplain(parser.positionalArguments().at(1), rules, second, io, status))
        return status;
    TCountAgreement agreement;
    QString refusal;
    // Both counts were read by now, so a refusal concerns the two together. It has an exit status
    // of its own, and OfPairs supplies the reason in refusal.
    if (!CountAgreement::OfPairs(first, second, rules, agreement, refusal)) {
        io.Complain(QStringLiteral("agree: ") + refusal);
        return reNotComparable;
    }
    io.out += CountAgreement::AgreementText(agreement, format);
    return reOk;
}

} // namespace

TReportSubcommand AgreeCommand()
{
    // RunReport compares the name with the first argument exactly. RunAgree repeats the same word
    // in its usage line and complaints, so a new name has to be changed there too.
    return {QStringLiteral("agree"),
            QStringLiteral("Agreement of two counts of the same points (Cohen's kappa)."),
            RunAgree};
}
