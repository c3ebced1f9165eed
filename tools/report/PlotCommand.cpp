// korvel-report plot: the ternary diagram of counts, written to a file as the diagram window
// exports it (SVG, PNG or PDF, by the file's extension).

#include "PlotCommand.h"

#include "CountsToClassify.h"
#include "TernaryDiagram.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

const QString outOption = QStringLiteral("out");
const QString diagramOption = QStringLiteral("diagram");
// Written in lower case because OutFromLine lowers the file's extension before looking it up here.
const QStringList pictureExtensions{QStringLiteral("svg"), QStringLiteral("pdf"),
                                    QStringLiteral("png")};

// "Q, F or L"
QString PolesText(const QStringList &poles)
{
    // With three poles, mid(0, 2) joins the first two as "Q, F" and value(2) adds "L" after the
    // "or".
    return poles.mid(0, poles.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           poles.value(poles.size() - 1);
}

QStringList TripleNames(const TClassificationScheme &scheme)
{
    QStringList names;
    for (const TPoleTriple &triple : scheme.triples)
        names << triple.name;
    return names;
}

// --out, checked before any count is read: a file whose extension is a picture's.
bool OutFromLine(const QCommandLineParser &parser, QString &out, TReportIO &io)
{
    // value() is empty both when --out is absent and when it is given an empty name, so one test
    // refuses the two.
    out = parser.value(outOption);
    if (out.isEmpty()) {
        io.Complain(QStringLiteral("plot: no --out file given (see korvel-report plot --help)"));
        return false;
    }
    // suffix() takes what follows the last dot, so "fig.v2.PNG" gives "PNG" and passes as "png". A
    // name without a dot has an empty suffix and is refused.
    if (!pictureExtensions.contains(QFileInfo(out).suffix().toLower())) {
        io.Complain(QStringLiteral("plot: --out \"%1\" is not a .svg, .pdf or .png file").arg(out));
        return false;
    }
    return true;
}

// --diagram, the scheme's first diagram when none is given; -1 after a complaint.
int TripleFromLine(const QCommandLineParser &parser, const TClassificationScheme &scheme,
                   TReportIO &io)
{
    if (!parser.isSet(diagramOption))
        return scheme.triples.isEmpty() ? -1 : 0;
    const QString name = parser.value(diagramOption);
    for (int i = 0; i < scheme.triples.size(); ++i) {
        // The case of letters is ignored, so "qmflt" finds QmFLt. Where two diagrams bear the same
        // name, the earlier one is taken.
        if (scheme.triples[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    io.Complain(QStringLiteral("plot: the scheme has no diagram \"%1\" (%2)")
                    .arg(name, TripleNames(scheme).join(QStringLiteral(", "))));
    return -1;
}

// Checks the options, the output's name, the scheme and the diagram before reading any count,
// since those faults are cheap to find. The picture is written only when every count named was
// read and drawn, so a picture never silently lacks one of them.
int RunPlot(const QStringList &arguments, TReportIO &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws one diagram of the scheme with every count as a point, the "
                       "region of 95 % of its resampled compositions and its sample's name, "
                       "and writes it to the --out file (SVG, PDF or PNG by its extension). A "
                       "count none of whose points is in the diagram's poles is named and no "
                       "file is written."));
    parser.addPositionalArgument(QStringLiteral("COUNTS"),
                                 QStringLiteral("Counts (either file of each) and folders (each "
                                                "stands for its .lg1 files, in the order of "
                                                "their names)."),
                                 QStringLiteral("PAIR.lg1|DIR..."));
    AddSchemeOption(parser);
    parser.addOption(QCommandLineOption(
        diagramOption,
        QStringLiteral("The scheme's diagram to draw, such as QFL, QmFLt or QAP (default: the "
                       "scheme's first)."),
        QStringLiteral("NAME")));
    parser.addOption(QCommandLineOption(outOption,
                                        QStringLiteral("The picture to write: a .svg, .pdf or "
                                                       ".png file."),
                                        QStringLiteral("FILE")));
    AddCountingOptions(parser);
    int status = reOk;
    if (!ParseSubcommandLine(parser, QStringLiteral("plot"),
                             QStringLiteral("--scheme SCHEME --out FILE [options] PAIR.lg1|DIR..."),
                             arguments, io, status))
        return status;
    // Only an empty list is refused here. Whether the arguments name files or folders is sorted
    // out in ReadCountsToClassify.
    if (parser.positionalArguments().isEmpty()) {
        io.Complain(QStringLiteral("plot: no count given (see korvel-report plot --help)"));
        return reUsage;
    }
    QString out;
    if (!OutFromLine(parser, out, io))
        return reUsage;
    TClassificationScheme scheme;
    if (!SchemeFromLine(parser, QStringLiteral("plot"), scheme, io, status))
        return status;
    // The index is used on scheme.triples for the rest of the function, so the scheme must not
    // change after this.
    const int tripleIndex = TripleFromLine(parser, scheme, io);
    if (tripleIndex < 0)
        return reUsage;
    QVector<TCountToClassify> counts;
    // As in classify, a false result does not end the run yet: the counts that were read go
    // through the loop below so that those without shares are named as well.
    const bool read = ReadCountsToClassify(parser.positionalArguments(),
                                           CountingRulesFromLine(parser), counts, io, status);
    // Filled even when a read has failed. The diagram then simply goes unused, because Export is
    // reached only with a clean status.
    TTernaryDiagram diagram(scheme.triples[tripleIndex]);
    for (const TCountToClassify &count : counts) {
        // Only the chosen diagram is asked. A count with no point in its poles is refused here
        // even if another diagram of the scheme could show it, whereas classify would accept it.
        const TClassification result = ClassifyCount(count.counts, scheme, tripleIndex);
        if (!result.HasShares()) {
            io.Complain(count.itemisedFile +
                        QStringLiteral(": no point of the count is %1: it cannot be drawn on %2")
                            .arg(PolesText(scheme.triples[tripleIndex].poles),
                                 scheme.triples[tripleIndex].name));
            status = WorseStatus(status, reNotClassified);
            // A result without shares has no place in the triangle, so it is kept out of the
            // diagram while the remaining counts are still tried.
            continue;
        }
        diagram.AddSample(count.sample, result);
    }
    // Has to come before Export: any fault among the counts leaves a file already at the --out
    // path untouched.
    if (!read || status != reOk)
        return status;
    QString error;
    // The counts were in order by now, so a failure concerns the picture file alone. It is
    // reported under the file's name with reOutputFailed, apart from the statuses for faulty
    // counts.
    if (!diagram.Export(out, error)) {
        io.Complain(out + QStringLiteral(": ") + error);
        return reOutputFailed;
    }
    return reOk;
}

} // namespace

TReportSubcommand PlotCommand()
{
    // The name is what RunReport looks for in the first argument, and the second text is the line
    // shown in the list of commands.
    return {QStringLiteral("plot"),
            QStringLiteral("The ternary diagram of counts, as SVG, PDF or PNG."), RunPlot};
}
