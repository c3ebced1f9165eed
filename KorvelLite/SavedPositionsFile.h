#pragma once
// The operator's named stage positions between runs: one text file, one line per position,
// "name" in double quotes, x and y in stage units, comma-separated. The main window reads it
// once when first shown and writes it once when it closes.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CKLState;
class TMicroscopeSlide;

struct TNamedPosition
{
    QString name;
    qint32 x = 0;
    qint32 y = 0;
};

// The file's line for a position; a double quote in the name is written as a single quote.
QString SavedPositionRecord(const TNamedPosition &position);
// The file's name with the moment (short date, long time, unsafe characters made "_") and
// ".bck" appended: where the positions go when the file itself cannot be replaced.
QString SavedPositionsBackupName(const QString &fileName, const QDateTime &moment);

// The positions of the file that lie inside the travel (0 <= x < maxExtensionX, likewise y).
// The first five bad lines are reported one by one, then their number. The bad lines that hold
// anything go, as they stand, to unusedLines (if given). A file that cannot be read raises
// EKorvelError.
QList<TNamedPosition> LoadSavedPositions(const QString &fileName, qint32 maxExtensionX,
                                         qint32 maxExtensionY, QStringList *unusedLines = nullptr);
// Replaces the file with the positions, followed by unusedLines unchanged. When it cannot be
// replaced they are saved under the backup name instead, which fileName then holds. Raises
// EKorvelError when nothing could be written.
void SaveSavedPositions(QString &fileName, const QList<TNamedPosition> &positions,
                        const QStringList &unusedLines = {});

// klState.savedPositionsFile made absolute in klState.defaultDirectory.
void MakeSavedPositionsFileAbsolute(CKLState &klState);
// Adds the stored positions to the slide's saved points, and keeps the lines it cannot use in
// klState. Any failure ends in a message.
void ReadSavedPositions(CKLState &klState, TMicroscopeSlide *slide);
// Writes the slide's saved points and the lines kept at reading; with no saved points the file
// keeps its previous content.
void WriteSavedPositions(CKLState &klState, const TMicroscopeSlide *slide);
