// korvel-report check: the consistency check Re-open makes of a count's two files.

#include "CheckCommand.h"

#include "CountPairReader.h"
#include "ReportCommand.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

// One count: "<file>: consistent, n records", or each problem the check found, one a line.
int CheckOne(const QString &path, const TCountingRules &rules, TReportIO &io)
{
    TCountPair pair;
    // ReadCountPair is called directly, not through ReadPairOrComplain, because that helper
    // reports a fault as a single line and the list of errors is wanted here.
    const TPairProblem problem = ReadCountPair(path, rules, pair);
    if (!problem.IsProblem()) {
        io.out += (pair.itemisedFile + QStringLiteral(": consistent, %1 records\n")
                                           .arg(pair.RecordCount()))
                      .toUtf8();
        return reOk;
    }
    // Without a list of errors there is nothing to print one by one, so the problem's own line is
    // the whole report. The status still tells an unreadable file from files that disagree.
    if (problem.fault == TPairFault::pfUnreadable || problem.errors.isEmpty()) {
        io.Complain(problem.Line());
        return problem.fault == TPairFault::pfUnreadable ? reUnreadable : reInconsistent;
    }
    // The problems found are the result of the check and go to io.out, while the closing summary
    // goes to io.err. Two errors give two output lines and the complaint "inconsistent, 2
    // problems".
    for (const QString &error : problem.errors)
        io.out += (problem.file + QStringLiteral(": ") + error + QLatin1Char('\n')).toUtf8();
    io.Complain(problem.file + QStringLiteral(": inconsistent, %1 %2")
                                   .arg(problem.errors.size())
                                   .arg(problem.errors.size() == 1 ? QStringLiteral("problem")
                                                                   : QStringLiteral("problems")));
    return reInconsistent;
}

int RunCheck(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks that each count's itemised and cumulative files agree, as "
                       "KorvelLite checks them before a count is resumed."));
    parser.addPositionalArgument(QStringLiteral("PAIR"),
                                 QStringLiteral("A count's itemised (.lg1) or cumulative (.lg2) "
                                                "file; several may be given."),
                                 QStringLiteral("PAIR.lg1..."));
    int status = reOk;
    if (!ParseSubcommandLine(parser, QStringLiteral("check"), QStringLiteral("PAIR.lg1..."),
                             arguments, io, status))
        return status;
    if (parser.positionalArguments().isEmpty()) {
        io.Complain(QStringLiteral("check: no count given (see korvel-report check --help)"));
        return reUsage;
    }
    // This command adds no counting options, so the stored rules apply as they are and --isolated
    // is refused by the parser as unknown.
    const TCountingRules rules = StoredCountingRules();
    // A bad count does not end the loop, so each count given is reported. The plain maximum works
    // because CheckOne returns only 0, 1 or 2, which rise with gravity: results 0, 2 and 1 exit
    // with 2. A status such as reNotClassified would need WorseStatus. Folders are not expanded
    // here, unlike in classify and plot.
    for (const QString &path : parser.positionalArguments())
        status = std::max(status, CheckOne(path, rules, io));
    return status;
}

} // namespace

TReportSubcommand CheckCommand()
{
    return {QStringLiteral("check"),
            QStringLiteral("Check that a count's two files agree (exit 0, 1 or 2)."), RunCheck};
}
