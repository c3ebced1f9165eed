#pragma once
// One record of an itemised file split into its fields: the key's code, the key, the stage
// position and the comment, if any. Reports, the agreement between two counts and the
// estimates by rows read the records this way; the run keeps its lines whole.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

struct TItemisedRecord
{
    qint32 code = 0;
    QString key;
    qint32 x = 0;
    qint32 y = 0;
    bool hasComment = false;
    QString comment;
};

// code d key d x d y [d 'comment']; false for a line that is not a record.
bool SplitItemisedRecord(const QString &line, QChar delimiter, TItemisedRecord &record);
// The records of an itemised file's lines after its header lines, in order; lines that are not
// records (a blank last line) are passed over.
QVector<TItemisedRecord> ItemisedRecords(const QStringList &lines, int headerLines,
                                         QChar delimiter);
