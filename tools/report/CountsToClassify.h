#pragma once
// What classify and plot share: the --scheme option (a preset's name or a scheme file) and
// the counts read and counted as the statistics window counts them.

#include "ClassificationScheme.h"
#include "CountClassification.h"
#include "ReportCommand.h"

#include <QString>
#include <QVector>

struct TCountToClassify
{
    QString itemisedFile;
    QString sample;
    TKeyCounts counts;
};

void AddSchemeOption(QCommandLineParser &parser);
// The scheme --scheme gives; false after a complaint, status then the exit status: a name
// that is neither a preset nor a file is refused as the command line (64), a scheme file that
// cannot be read or is no scheme as a file (2).
bool SchemeFromLine(const QCommandLineParser &parser, const QString &command,
                    TClassificationScheme &scheme, TReportIO &io, int &status);
// Reads every count the arguments name (folders standing for their counts); every count that
// cannot be read is named, and then false with the graver fault's status.
bool ReadCountsToClassify(const QStringList &arguments, const TCountingRules &rules,
                          QVector<TCountToClassify> &counts, TReportIO &io, int &status);
// The poles of the scheme's diagrams, each once, in the diagrams' order.
QStringList DiagramPoles(const TClassificationScheme &scheme);
