// korvel-report training: a count made on a virtual thin section, its keys against the true
// minerals under its points, as the program's training report gives it.

#include "TrainingCommand.h"

#include "CameraSettings.h"
#include "CategoryNames.h"
#include "CountPairReader.h"
#include "SectionRecipe.h"
#include "TidyExport.h"
#include "TrainingReport.h"
#include "VirtualSection.h"

#include <QCommandLineParser>

namespace {

const QStringList formats{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("md")};

// Goes from the command line to the pair, then the names, then the true section, and joins them in
// the last step. Each stage needs the one before it, and any that fails returns before io.out gets
// a table.
int RunTraining(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes, for each mineral of a virtual thin section, its true share, the "
                       "points that lay on it, the points given its keys with their share and "
                       "interval, and the row of the confusion matrix; then each key that names "
                       "no mineral. A count that records the section it was made on is "
                       "judged on that one; --recipe, --seed and the stage's stored "
                       "micrometres per unit are for a count that records none."));
    parser.addPositionalArgument(QStringLiteral("PAIR"),
                                 QStringLiteral("The count's itemised (.lg1) or cumulative "
                                                "(.lg2) file."),
                                 QStringLiteral("PAIR.lg1"));
    // The default makes --recipe optional: parser.value() gives "Granite" when the line leaves it
    // out.
    parser.addOption(QCommandLineOption(
        QStringLiteral("recipe"),
        QStringLiteral("The section's recipe for a count that records none: %1 or a recipe "
                       "file (default Granite).")
            .arg(SectionRecipe::BuiltInNames().join(QStringLiteral(", "))),
        QStringLiteral("RECIPE"), QStringLiteral("Granite")));
    // The default is text like any other value and passes through the same number check below.
    parser.addOption(QCommandLineOption(QStringLiteral("seed"),
                                        QStringLiteral("The section's seed for a count that records none (default 1)."),
                                        QStringLiteral("N"), QStringLiteral("1")));
    AddFormatOption(parser, formats);
    AddIntervalOptions(parser);
    AddKeysOption(parser);
    AddCountingOptions(parser);
    int status = reOk;
    if (!ParseOneCountLine(parser, QStringLiteral("training"), arguments, io, status))
        return status;
    TExportFormat format = TExportFormat::efCsv;
    TIntervalMethod method = TIntervalMethod::imWilson;
    double confidence = CountIntervals::defaultConfidence;
    // Format first, then interval and confidence; the first refusal ends the check, so one
    // complaint is written for it.
    if (!FormatFromLine(parser, QStringLiteral("training"), formats, format, io) ||
        !IntervalFromLine(parser, QStringLiteral("training"), method, confidence, io))
        return reUsage;
    bool seedOk = false;
    const QString seedText = parser.value(QStringLiteral("seed"));
    // The seed takes the full unsigned 64-bit range. "0" is accepted, while an empty value, "abc",
    // or 18446744073709551616, one past the largest, clears seedOk. The returned 0 cannot be told
    // from a real seed of 0, so the flag has to be tested and not the number.
    const quint64 seed = seedText.toULongLong(&seedOk);
    // Comes before the count is read, so a malformed seed is refused even for a count that records
    // its own section and would not need it.
    if (!seedOk) {
        io.Complain(QStringLiteral("training: the seed \"%1\" is not a whole number from 0 to "
                                   "18446744073709551615")
                        .arg(seedText));
        return reUsage;
    }
    const TCountingRules rules = CountingRulesFromLine(parser);
    TCountPair pair;
    // From here status carries the reader's verdict, so a pair whose files disagree and one that
    // cannot be read leave with different exit statuses.
    if (!ReadPairOrComplain(parser.positionalArguments().first(), rules, pair, io, status))
        return status;
    TCategoryNames names;
    if (!CategoryNamesFor(parser, pair.itemisedFile, names, io))
        return reUnreadable;
    // These settings describe the fallback section from the options. TruthFor gets them along with
    // the itemised file, since a section recorded by the count takes precedence over them.
    TCameraSettings settings;
    settings.device = CameraSettings::virtualSectionDevice;
    settings.recipe = parser.value(QStringLiteral("recipe"));
    settings.seed = seed;
    QString error;
    const TTrainingTruth truth =
        TrainingReport::TruthFor(pair.itemisedFile, settings, StoredStageGeometry(), error);
    // An empty section is the sign of failure, and error then holds the reason that completes the
    // complaint. Without a section there are no true minerals to judge the keys against, so the
    // command ends as for an unreadable file.
    if (!truth.section) {
        io.Complain(QStringLiteral("training: ") + error);
        return reUnreadable;
    }
    // OfPair judges the count against the truth, Rows turns the result into table rows, and
    // TableText sets them in the chosen format. The rules are the ones the pair was read with, so
    // the reading and the judging count the same points.
    io.out += TableText(TrainingReport::Rows(TrainingReport::OfPair(truth, pair, rules, names,
                                                                    method, confidence)),
                        format);
    return reOk;
}

} // namespace

TReportSubcommand TrainingCommand()
{
    // Hands over RunTraining without calling it, so listing the commands needs neither a count nor
    // a section.
    return {QStringLiteral("training"),
            QStringLiteral("A count on a virtual thin section against its true minerals."),
            RunTraining};
}
