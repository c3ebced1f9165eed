/*
 * Runs korvel-report from its first argument: RunReport answers help and version itself and hands
 * the arguments after any other word to the matching entry of ReportSubcommands(). The other
 * functions are the tools those commands share. The Add functions declare options before
 * ParseSubcommandLine parses the line, and the FromLine functions read them afterwards under the
 * same names. Results gather in io.out and complaints in io.err, while failure travels back as
 * false or an exit status, so these functions neither print nor end the process.
 */
#include "ReportCommand.h"

#include "CategoryNames.h"
#include "CountIntervals.h"
#include "CountPairReader.h"
#include "TidyExport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#ifndef KORVEL_VERSION
// A value given by the build has to be a quoted string literal, because ReportVersionText joins it
// to its neighbours at compile time.
#define KORVEL_VERSION "unknown"
#endif

void TReportIO::Complain(const QString &text)
{
    // Adds to what is already there, so several complaints of one run stay in order. The text
    // should be a single line without its line break: only its start gets the program's name.
    err += "korvel-report: " + text.toUtf8() + '\n';
}

QString ReportVersionText()
{
    return QStringLiteral("korvel-report " KORVEL_VERSION "\n");
}

QString ReportOverview()
{
    QString text = QStringLiteral(
        "Usage: korvel-report COMMAND [options] FILE...\n"
        "\n"
        "Reads KorvelLite point counts (the itemised .lg1 file and the cumulative .lg2 file\n"
        "beside it) and writes their results to the standard output. It never changes the\n"
        "files it reads.\n"
        "\n"
        "Commands:\n");
    for (const TReportSubcommand &command : ReportSubcommands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(10), command.overview);
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  -h, --help     Show this text; \"korvel-report COMMAND --help\" shows a command's.\n"
        "  -v, --version  Show the version.\n"
        "\n"
        "Exit status: 0 done, 1 a count's two files disagree, 2 a file is missing,\n"
        "unreadable or not a point-counting file, 3 a count has no point in a pole of the\n"
        "scheme, 64 the command line was refused, 74 the output could not be written.\n");
    return text;
}

int RunReport(const QStringList &arguments, TReportIO &io)
{
    // value(0) gives an empty string for an empty list, so a missing command needs no separate
    // test of the size.
    const QString first = arguments.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        io.out += ReportOverview().toUtf8();
        return reOk;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        io.out += ReportVersionText().toUtf8();
        return reOk;
    }
    if (first.isEmpty()) {
        io.Complain(QStringLiteral("no command given (see korvel-report --help)"));
        return reUsage;
    }
    for (const TReportSubcommand &command : ReportSubcommands()) {
        // The command gets the arguments without its own name: for "check a.lg1" it receives just
        // "a.lg1". Names are compared exactly, so "Check" is unknown.
        if (command.name == first)
            return command.run(arguments.mid(1), io);
    }
    io.Complain(QStringLiteral("unknown command \"%1\" (see korvel-report --help)").arg(first));
    return reUsage;
}

// Adds the help option, so the caller must have declared its own options and arguments by now for
// them to be parsed and shown. False tells the caller to return exitStatus at once, which is reOk
// after --help. On true exitStatus is left as it was.
bool ParseSubcommandLine(QCommandLineParser &parser, const QString &name, const QString &usage,
                         const QStringList &arguments, TReportIO &io, int &exitStatus)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this text."));
    parser.addOption(help);
    // parse() takes the first entry for the program's name, so one is put in front, or the first
    // real argument would be lost. Unlike process(), it returns on an error and does not exit.
    if (!parser.parse(QStringList{QStringLiteral("korvel-report")} + arguments)) {
        io.Complain(name + QStringLiteral(": ") + parser.errorText() +
                    QStringLiteral(" (see korvel-report ") + name + QStringLiteral(" --help)"));
        exitStatus = reUsage;
        return false;
    }
    if (parser.isSet(help)) {
        // The parser's own first line names the program only; the command goes in it.
        const QString text = parser.helpText();
        // The kept part of the help text begins with its first line break, so a blank line follows
        // the new usage line.
        io.out += (QStringLiteral("Usage: korvel-report ") + name + QLatin1Char(' ') + usage +
                   QLatin1Char('\n') +
                   text.mid(text.indexOf(QLatin1Char('\n'))))
                      .toUtf8();
        exitStatus = reOk;
        return false;
    }
    return true;
}

bool ParseOneCountLine(QCommandLineParser &parser, const QString &name,
                       const QStringList &arguments, TReportIO &io, int &exitStatus)
{
    if (!ParseSubcommandLine(parser, name, QStringLiteral("[options] PAIR.lg1"), arguments, io,
                             exitStatus))
        return false;
    // Tested after the parsing, so that --help works without a count.
    if (parser.positionalArguments().size() != 1) {
        io.Complain(name + QStringLiteral(": give exactly one count (see korvel-report ") + name +
                    QStringLiteral(" --help)"));
        exitStatus = reUsage;
        return false;
    }
    return true;
}

namespace {
const QString isolatedOption = QStringLiteral("isolated");
const QString keysOption = QStringLiteral("keys");
const QString formatOption = QStringLiteral("format");
} // namespace

void AddCountingOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        isolatedOption,
        QStringLiteral("The isolated channels, one character each (\"PV\"; \"\" for none), "
                       "instead of those of KorvelLite's logging options."),
        QStringLiteral("KEYS")));
}

TCountingRules CountingRulesFromLine(const QCommandLineParser &parser)
{
    TCountingRules rules = StoredCountingRules();
    if (parser.isSet(isolatedOption)) {
        // The option replaces the stored channels and does not add to them: "PV" gives P and V,
        // and an empty value leaves none. Testing isSet and not the value is what tells an empty
        // value from an absent option.
        rules.isolatedChannels.clear();
        for (const QChar c : parser.value(isolatedOption))
            rules.isolatedChannels << QString(c);
    }
    return rules;
}

void AddIntervalOptions(QCommandLineParser &parser)
{
    // The default makes value() return "wilson" when the option is absent. The confidence has no
    // default here, so IntervalFromLine can tell with isSet whether one was given.
    parser.addOption(QCommandLineOption(
        QStringLiteral("interval"),
        QStringLiteral("The interval: %1 (default wilson).")
            .arg(CountIntervals::MethodNames().join(QStringLiteral(", "))),
        QStringLiteral("METHOD"), QStringLiteral("wilson")));
    parser.addOption(QCommandLineOption(QStringLiteral("confidence"),
                                        QStringLiteral("The interval's confidence, between 0 "
                                                       "and 1 (default 0.95)."),
                                        QStringLiteral("LEVEL")));
}

// The two-sigma interval is always 2 sigma wide, so a confidence given with it is refused
// rather than ignored.
bool IntervalFromLine(const QCommandLineParser &parser, const QString &command,
                      TIntervalMethod &method, double &confidence, TReportIO &io)
{
    const QString name = parser.value(QStringLiteral("interval"));
    if (!CountIntervals::MethodFromName(name, method)) {
        io.Complain(QStringLiteral("%1: unknown interval \"%2\" (one of %3)")
                        .arg(command, name,
                             CountIntervals::MethodNames().join(QStringLiteral(", "))));
        return false;
    }
    // Set before the early return, so a line without --confidence still yields a usable level. The
    // method is settled first because it decides whether a confidence may be given at all.
    confidence = CountIntervals::defaultConfidence;
    if (!parser.isSet(QStringLiteral("confidence")))
        return true;
    if (method == TIntervalMethod::imTwoSigma) {
        io.Complain(command + QStringLiteral(": --confidence does not apply to the 2sigma "
                                             "interval, which is always 2 sigma either side"));
        return false;
    }
    bool ok = false;
    const QString text = parser.value(QStringLiteral("confidence"));
    confidence = text.toDouble(&ok);
    if (!ok || !CountIntervals::IsConfidence(confidence)) {
        io.Complain(QStringLiteral("%1: the confidence \"%2\" is not a number between 0 "
                                   "and 1, such as 0.95")
                        .arg(command, text));
        return false;
    }
    return true;
}

void AddKeysOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        keysOption,
        QStringLiteral("The categories' names: a key-mapping file of lines \"Q=quartz\" "
                       "(default: <stem>.kmp beside the count, when there is one)."),
        QStringLiteral("FILE")));
}

// Treats a file that was asked for more strictly than the default one: a missing --keys file is a
// complaint and false, a missing .kmp beside the count is true with the names left at their
// defaults.
bool CategoryNamesFor(const QCommandLineParser &parser, const QString &itemisedFile,
                      TCategoryNames &names, TReportIO &io)
{
    names = TCategoryNames();
    QString file;
    if (parser.isSet(keysOption)) {
        file = parser.value(keysOption);
        if (!QFileInfo(file).isFile()) {
            io.Complain(file + QStringLiteral(": no such key-mapping file"));
            return false;
        }
    } else {
        const QFileInfo itemised(itemisedFile);
        // completeBaseName() drops only the last extension, so "slide.2.lg1" looks for
        // "slide.2.kmp" in the same folder.
        file = itemised.dir().filePath(itemised.completeBaseName() + QStringLiteral(".kmp"));
        if (!QFileInfo(file).isFile())
            return true;
    }
    QString error;
    if (!TCategoryNames::FromFile(file, names, &error)) {
        io.Complain(file + QStringLiteral(": cannot be read: ") + error);
        return false;
    }
    return true;
}

void AddFormatOption(QCommandLineParser &parser, const QStringList &formats)
{
    parser.addOption(QCommandLineOption(
        formatOption,
        QStringLiteral("The output's format: %1 (default csv).").arg(formats.join(QStringLiteral(", "))),
        QStringLiteral("FORMAT"), QStringLiteral("csv")));
}

bool FormatFromLine(const QCommandLineParser &parser, const QString &command,
                    const QStringList &formats, TExportFormat &format, TReportIO &io)
{
    const QString name = parser.value(formatOption);
    // Both tests are needed: the first keeps to what this command offers, the second turns the
    // name into the value. "md" is thus refused for agree though points accepts it. The comparison
    // heeds case.
    if (!formats.contains(name) || !ExportFormatFromName(name, format)) {
        io.Complain(command + QStringLiteral(": unknown format \"%1\" (one of %2)")
                                  .arg(name, formats.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

// Puts the counts in the order of the arguments, a folder's files taking the folder's place.
// Duplicates are kept, so a file named twice is read twice. After false the list may already hold
// the files of earlier arguments.
bool CountsNamed(const QStringList &arguments, const TCountingRules &rules, QStringList &counts,
                 TReportIO &io)
{
    for (const QString &argument : arguments) {
        // Whatever is not a folder is passed on unchecked, even a path that does not exist. The
        // fault comes to light when the pair is read.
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

// Ranks by gravity because the numbers do not: reNotClassified is 3 and reInconsistent 1, yet
// WorseStatus(3, 1) gives 1, since their ranks are 1 and 2. Equal ranks keep a, and a status not
// listed outranks the four that are.
int WorseStatus(int a, int b)
{
    auto rank = [](int status) {
        switch (status) {
        case reOk: return 0;
        case reNotClassified: return 1;
        case reInconsistent: return 2;
        case reUnreadable: return 3;
        default: return 4;
        }
    };
    return rank(b) > rank(a) ? b : a;
}

// Sets status only on failure, so callers can pass a running value and trust it after true. Every
// fault but pfInconsistent counts as reUnreadable, including any kind added later.
bool ReadPairOrComplain(const QString &path, const TCountingRules &rules, TCountPair &pair,
                        TReportIO &io, int &status)
{
    const TPairProblem problem = ReadCountPair(path, rules, pair);
    if (!problem.IsProblem())
        return true;
    io.Complain(problem.Line());
    status = problem.fault == TPairFault::pfInconsistent ? reInconsistent : reUnreadable;
    return false;
}
