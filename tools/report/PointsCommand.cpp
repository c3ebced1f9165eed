// korvel-report points: every logged point of a count as one row, with its stage position in
// stage units and millimetres and its England Finder reference.

#include "PointsCommand.h"

#include "CategoryNames.h"
#include "CountPairReader.h"
#include "TidyExport.h"

#include <QCommandLineParser>

namespace {

// Has "md" besides the two formats of agree and classify. "csv" has to stay in the list, because
// it is the option's default and is checked against the list like a typed value.
const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

int RunPoints(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes one row per logged point: its number, key code, key, category "
                       "name, role, stage position (stage units and millimetres from the "
                       "stage's step sizes), England Finder reference and comment."));
    parser.addPositionalArgument(QStringLiteral("PAIR"),
                                 QStringLiteral("The count's itemised (.lg1) or cumulative "
                                                "(.lg2) file."),
                                 QStringLiteral("PAIR.lg1"));
    AddFormatOption(parser, formats);
    AddKeysOption(parser);
    AddCountingOptions(parser);
    int status = reOk;
    // Also makes sure that there is exactly one count, so first() below is not called on an empty
    // list.
    if (!ParseOneCountLine(parser, QStringLiteral("points"), arguments, io, status))
        return status;
    TExportFormat format = TExportFormat::efCsv;
    if (!FormatFromLine(parser, QStringLiteral("points"), formats, format, io))
        return reUsage;
    // The same rules read the pair and shape its rows, so an --isolated option affects both.
    const TCountingRules rules = CountingRulesFromLine(parser);
    TCountPair pair;
    if (!ReadPairOrComplain(parser.positionalArguments().first(), rules, pair, io, status))
        return status;
    TCategoryNames names;
    // Comes after the reading because the default key-mapping file is sought beside
    // pair.itemisedFile, which is known only then. The function gives no status of its own, so
    // every failure becomes reUnreadable.
    if (!CategoryNamesFor(parser, pair.itemisedFile, names, io))
        return reUnreadable;
    // The stage geometry is the stored one, not an option of this command, so the same count can
    // give other positions in millimetres where other settings are stored.
    io.out += TableText(PointRows(pair, rules, names, StoredStageGeometry()), format);
    return reOk;
}

} // namespace

TReportSubcommand PointsCommand()
{
    return {QStringLiteral("points"),
            QStringLiteral("One row per logged point, with its position."), RunPoints};
}
