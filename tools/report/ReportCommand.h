#pragma once
// korvel-report's commands. Each subcommand is one small unit (a .cpp of this folder) that
// gives a TReportSubcommand: its name, one line for the overview, and the function that runs
// it on its own arguments. ReportSubcommands.cpp lists them; adding a subcommand is adding
// its unit and one line there. A subcommand writes what it makes into io.out and its
// complaints, one line each beginning "korvel-report: ", into io.err, and returns the exit
// status; it never writes into the files it reads.

#include "TidyExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QCommandLineParser;
class TCategoryNames;
struct TCountPair;
struct TCountingRules;

// The exit statuses every subcommand gives.
enum TReportExit {
    reOk = 0,
    reInconsistent = 1, // a count whose two files disagree (the check's "inconsistent")
    reUnreadable = 2,   // a file missing, unreadable, or not a point-counting file
    reNotClassified = 3, // a count none of whose points is in a pole of the scheme
    reUsage = 64,       // the command line was refused
    reNotComparable = 65, // counts read well that cannot be compared (no positions shared)
    reOutputFailed = 74, // the standard output could not be written
};

struct TReportIO
{
    QByteArray out;
    QByteArray err;

    // Appends "korvel-report: " + text + a line end to err.
    void Complain(const QString &text);
};

struct TReportSubcommand
{
    QString name;
    QString overview; // one line of the overview --help gives
    std::function<int(const QStringList &arguments, TReportIO &io)> run;
};

// Every subcommand, in the order the overview lists them.
const QVector<TReportSubcommand> &ReportSubcommands();

// Runs a whole command line (the arguments after the program's name).
int RunReport(const QStringList &arguments, TReportIO &io);
QString ReportOverview();
QString ReportVersionText();

// --- Helpers the subcommands share ---

// Parses a subcommand's options; false after a complaint (the exit status then reUsage) or,
// with --help, after writing the subcommand's help (the exit status then reOk).
bool ParseSubcommandLine(QCommandLineParser &parser, const QString &name, const QString &usage,
                         const QStringList &arguments, TReportIO &io, int &exitStatus);
// The same for a subcommand of one count ("[options] PAIR.lg1"): a line naming none or several
// is refused too.
bool ParseOneCountLine(QCommandLineParser &parser, const QString &name,
                       const QStringList &arguments, TReportIO &io, int &exitStatus);
// The options of the counting rules (--isolated); the rest are those KorvelLite keeps.
void AddCountingOptions(QCommandLineParser &parser);
TCountingRules CountingRulesFromLine(const QCommandLineParser &parser);
// --interval METHOD and --confidence LEVEL; false after a complaint beginning with command.
void AddIntervalOptions(QCommandLineParser &parser);
bool IntervalFromLine(const QCommandLineParser &parser, const QString &command,
                      TIntervalMethod &method, double &confidence, TReportIO &io);
// --keys FILE.
void AddKeysOption(QCommandLineParser &parser);
// The names of --keys FILE, else of the key-mapping file beside the pair (<stem>.kmp); false
// after a complaint when the file cannot be read.
bool CategoryNamesFor(const QCommandLineParser &parser, const QString &itemisedFile,
                      TCategoryNames &names, TReportIO &io);
// --format, one of formats; false after a complaint.
void AddFormatOption(QCommandLineParser &parser, const QStringList &formats);
bool FormatFromLine(const QCommandLineParser &parser, const QString &command,
                    const QStringList &formats, TExportFormat &format, TReportIO &io);
// The counts the arguments name, a folder standing for its itemised files in the order of
// their names; false after a complaint about a folder without any.
bool CountsNamed(const QStringList &arguments, const TCountingRules &rules, QStringList &counts,
                 TReportIO &io);
// Of two exit statuses, the one of the graver fault: a file that cannot be read, then files
// that disagree, then a count that cannot be classified.
int WorseStatus(int a, int b);
// Reads and checks a count; false after its one-line complaint, status then the exit status
// its fault gives.
bool ReadPairOrComplain(const QString &path, const TCountingRules &rules, TCountPair &pair,
                        TReportIO &io, int &status);
