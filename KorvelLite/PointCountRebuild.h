#pragma once
// Mending a point count whose cumulative file disagrees with its itemised file: the program
// writes the itemised file first after every key, so a crash between the two rewrites leaves
// the itemised file one record ahead. The itemised file is the record of what was counted;
// the cumulative file is rebuilt from it, keeping the order of the rows already there.

#include <QString>
#include <QStringList>

class CKLState;

// Whether the problems a consistency check found are all the cumulative file's: the itemised
// file was read and every record of it is sound.
bool CumulativeFileCanBeRebuilt(qint32 checkResult, const QStringList &errors);

// The itemised records a rebuild could not count as the consistency check reads them, one text
// each ("Record no. 5 in file lg1: the key pressed (2nd field) is empty"): their key is no
// character a key of a count logs, their code is a control character's (the check then reads
// the key as "§"), or their key field reads otherwise than the character a rebuild counts.
QStringList UncountableItemisedRecords(const QStringList &itemisedLines, const CKLState &klState);

// The question that offers the rebuild.
QString RebuildCumulativeFileQuestion(const QString &file1, const QString &file2);
// The message when the rebuilt file could not be written.
QString RebuildFailedMessage(const QString &file2, const QString &error);

// The records of the rebuilt cumulative file, without its header: the rows of the existing
// file in their order (a key no longer logged keeps its row with 0; a row whose key would not
// read back with the delimiter, left by a count under another, is dropped), then the keys met
// only in the itemised records, in the order they were first logged.
QStringList RebuiltCumulativeRecords(const QStringList &itemisedLines,
                                     const QStringList &cumulativeLines, const CKLState &klState);

// Rewrites the cumulative file from the itemised file (atomically; the header is kept when
// the file has one). False, with the reason, when a file cannot be read or written.
bool RebuildCumulativeFile(const QString &file1, const QString &file2, const CKLState &klState,
                           QString &error);

// Whether a rebuild of klState's cumulative file mends what a consistency check found: the
// problems are all the cumulative file's, a rebuild counts every itemised record as the check
// reads it, and the rebuilt pair, checked before anything is written, passes. When it does
// not, uncountable names the records that stop it, or the rebuilt pair's problems, each
// beginning "After a rebuild: ".
bool CumulativeFileRebuildMends(const CKLState &klState, qint32 checkResult,
                                const QStringList &errors, QStringList &uncountable);

// After a consistency check that found problems: when a rebuild would mend them, asks the
// operator and rebuilds; when the itemised file holds records no rebuild can count, says which.
// True when the cumulative file was rebuilt.
bool OfferToRebuildCumulativeFile(const CKLState &klState, qint32 checkResult,
                                  const QStringList &errors);
