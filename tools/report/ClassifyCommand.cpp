// korvel-report classify: each count's poles, its shares of every diagram of the scheme with
// their intervals, and its rock name with the probability of that name, as the diagram
// window's table gives them.

#include "ClassifyCommand.h"

#include "CountsToClassify.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QStringList formats{QStringLiteral("csv"), QStringLiteral("json")};

// Works all or nothing: rows are written only when every count named was read and has shares in at
// least one diagram. Faults are gathered across all counts first, so one run names them all.
int RunClassify(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes, for each count and each diagram of the scheme, the points of "
                       "every pole, the three poles' shares with their 95 % intervals (Wilson), "
                       "the points that entered, the rock name with the probability that the "
                       "true composition lies in the same field (2000 resampled counts), and "
                       "the keys left out. A count none of whose points is in a pole of the "
                       "scheme is named and nothing is written."));
    parser.addPositionalArgument(QStringLiteral("COUNTS"),
                                 QStringLiteral("Counts (either file of each) and folders (each "
                                                "stands for its .lg1 files, in the order of "
                                                "their names)."),
                                 QStringLiteral("PAIR.lg1|DIR..."));
    AddSchemeOption(parser);
    AddFormatOption(parser, formats);
    AddCountingOptions(parser);
    int status = reOk;
    if (!ParseSubcommandLine(parser, QStringLiteral("classify"),
                             QStringLiteral("--scheme SCHEME [options] PAIR.lg1|DIR..."),
                             arguments, io, status))
        return status;
    if (parser.positionalArguments().isEmpty()) {
        io.Complain(QStringLiteral("classify: no count given (see korvel-report classify "
                                   "--help)"));
        return reUsage;
    }
    TExportFormat format = TExportFormat::efCsv;
    if (!FormatFromLine(parser, QStringLiteral("classify"), formats, format, io))
        return reUsage;
    TClassificationScheme scheme;
    // The scheme is settled before the counts are read, so a mistyped name is refused without
    // opening any of them.
    if (!SchemeFromLine(parser, QStringLiteral("classify"), scheme, io, status))
        return status;
    QVector<TCountToClassify> counts;
    // A false result is kept and not returned at once: the counts that could be read are still
    // classified below, so their complaints appear in the same run.
    const bool read = ReadCountsToClassify(parser.positionalArguments(),
                                           CountingRulesFromLine(parser), counts, io, status);
    QVector<QVector<TClassification>> results;
    for (const TCountToClassify &count : counts) {
        // One entry is appended for each count, whether it has shares or not, so results[i]
        // belongs to counts[i]. The output loops rely on that match.
        results.append(ClassifyCountForAllTriples(count.counts, scheme));
        // One diagram with shares is enough. A count with points in the poles of the first diagram
        // and none in those of the second passes, and its results for both are written.
        const bool anyShares = std::any_of(results.last().cbegin(), results.last().cend(),
                                           [](const TClassification &r) { return r.HasShares(); });
        if (!anyShares) {
            // arg() applies to the literal alone, before the file's name is joined to it, so a
            // "%1" in a path stays as it is.
            io.Complain(count.itemisedFile +
                        QStringLiteral(": no point of the count is in a pole of the scheme "
                                       "(%1): it cannot be classified")
                            .arg(DiagramPoles(scheme).join(QStringLiteral(", "))));
            // An earlier, graver status survives: after an inconsistent pair, a count that cannot
            // be classified leaves reInconsistent in place.
            status = WorseStatus(status, reNotClassified);
        }
    }
    // Nothing has been added to io.out up to here, so leaving now gives complaints without a table
    // that lacks some of the counts.
    if (!read || status != reOk)
        return status;
    if (format == TExportFormat::efJson) {
        // The array is flat: three counts with two results each give six objects, the first
        // count's two before the second's. The CSV rows below follow the same order.
        QJsonArray array;
        for (int i = 0; i < counts.size(); ++i) {
            for (const TClassification &result : results[i])
                array.append(ClassificationJson(counts[i].sample, result));
        }
        io.out += QJsonDocument(array).toJson(QJsonDocument::Indented);
    } else {
        // The header is written once for all counts. Its columns and those of ClassificationCsvRow
        // are set apart from each other and have to stay in step.
        io.out += ClassificationCsvHeader();
        for (int i = 0; i < counts.size(); ++i) {
            for (const TClassification &result : results[i])
                io.out += ClassificationCsvRow(counts[i].sample, result);
        }
    }
    return reOk;
}

} // namespace

TReportSubcommand ClassifyCommand()
{
    return {QStringLiteral("classify"),
            QStringLiteral("Each count's recalculated shares and rock name."), RunClassify};
}
