#pragma once
// The points of each key of a point count read back from its pair of files, for classifying
// counts that are not running: the itemised file is the record of what was counted (the
// cumulative file may lag one key behind it after a crash), so the keys are counted from its
// records. Skipped points (the space bar's " " and the Enter key's "§") are no material and
// are counted apart.

#include "CountClassification.h"

#include <QString>
#include <QStringList>

struct TPairCounts
{
    QString sample;       // the pair's name: the itemised file's name without its extension
    QString itemisedFile; // the file the counts were read from
    TKeyCounts counts;
    qint64 skipped = 0;
};

// The itemised file of the pair that path names: path itself, or, for the pair's cumulative
// file (extension cumulativeExtension), the file beside it with itemisedExtension.
QString ItemisedFileOfPair(const QString &path, const QString &itemisedExtension = QStringLiteral("lg1"),
                           const QString &cumulativeExtension = QStringLiteral("lg2"));

// Reads the counts of the pair that path names; false, with a message naming the file, when
// it cannot be read or is not a count's itemised file.
bool ReadPairCounts(const QString &path, TPairCounts &pair, QString &error,
                    const QString &itemisedExtension = QStringLiteral("lg1"),
                    const QString &cumulativeExtension = QStringLiteral("lg2"));

// The itemised files of every pair in a folder (not its sub-folders), sorted by name.
QStringList ItemisedFilesInFolder(const QString &folder,
                                  const QString &itemisedExtension = QStringLiteral("lg1"));
