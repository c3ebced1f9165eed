/*
 * Builds what a classification needs from a parsed command line: the scheme that --scheme names,
 * and each count reduced to its counted keys. AddSchemeOption has to run before the line is
 * parsed, since SchemeFromLine looks the option up afterwards. Both readers complain through io
 * and return false with an exit status for the caller to return.
 */
#include "CountsToClassify.h"

#include "CountPairReader.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {
const QString schemeOption = QStringLiteral("scheme");
} // namespace

void AddSchemeOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        schemeOption,
        QStringLiteral("The classification scheme: %1, or a scheme file (JSON, as KorvelLite's "
                       "scheme dialog saves it).")
            .arg(TClassificationScheme::PresetNames().join(QStringLiteral(", "))),
        QStringLiteral("SCHEME")));
}

bool SchemeFromLine(const QCommandLineParser &parser, const QString &command,
                    TClassificationScheme &scheme, TReportIO &io, int &status)
{
    const QString name = parser.value(schemeOption);
    // The status is set ahead of the tests it belongs to: faults in the name are reUsage, and once
    // the name is found on disk they become reUnreadable. It has meaning for the caller only after
    // false.
    status = reUsage;
    if (!parser.isSet(schemeOption) || name.isEmpty()) {
        io.Complain(command + QStringLiteral(": no --scheme given (see korvel-report ") +
                    command + QStringLiteral(" --help)"));
        return false;
    }
    // Presets are tried first, so a file whose name is also that of a preset is not opened.
    if (TClassificationScheme::Preset(name, scheme))
        return true;
    const QFileInfo info(name);
    if (!info.exists()) {
        io.Complain(command + QStringLiteral(": unknown scheme \"%1\" (%2, or a scheme file)")
                                  .arg(name, TClassificationScheme::PresetNames().join(
                                                 QStringLiteral(", "))));
        return false;
    }
    status = reUnreadable;
    // A folder passes exists() too, so it is told apart here to get a message of its own.
    if (info.isDir()) {
        io.Complain(name + QStringLiteral(": is a folder, not a scheme file"));
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        io.Complain(name + QStringLiteral(": cannot be read: ") + file.errorString());
        return false;
    }
    QString reason;
    if (!TClassificationScheme::FromJson(file.readAll(), scheme, reason)) {
        io.Complain(name + QStringLiteral(": ") + reason);
        return false;
    }
    status = reOk;
    return true;
}

bool ReadCountsToClassify(const QStringList &arguments, const TCountingRules &rules,
                          QVector<TCountToClassify> &counts, TReportIO &io, int &status)
{
    QStringList files;
    // A folder without counts ends the reading here, before any count is opened.
    if (!CountsNamed(arguments, rules, files, io)) {
        status = reUnreadable;
        return false;
    }
    // Replaces whatever the caller's status held, since classify and plot compare it with reOk
    // after this call.
    status = reOk;
    for (const QString &file : files) {
        TCountPair pair;
        int fault = reOk;
        if (!ReadPairOrComplain(file, rules, pair, io, fault)) {
            status = WorseStatus(status, fault);
            // Going on lets every faulty file be named. counts then holds just those that were
            // read, so it need not be empty when the result is false.
            continue;
        }
        counts.append({pair.itemisedFile, pair.sample, CountedKeysOfPair(pair, rules)});
    }
    return status == reOk;
}

QStringList DiagramPoles(const TClassificationScheme &scheme)
{
    QStringList poles;
    for (const TPoleTriple &triple : scheme.triples) {
        for (const QString &pole : triple.poles) {
            // Keeps the first appearance: diagrams with poles Q, F, L and Qm, F, Lt give Q, F, L,
            // Qm, Lt.
            if (!poles.contains(pole))
                poles << pole;
        }
    }
    return poles;
}
