/*
 * Turns itemised lines into typed fields by finding the delimiters. ItemisedRecords tries each
 * line after the header and keeps those SplitItemisedRecord accepts.
 */
#include "ItemisedRecord.h"

#include "DelphiRules.h"
#include "ItemisedLog.h"

#include <algorithm>

// The key is one character and never the delimiter, so the fields are found by position;
// whatever follows the fourth delimiter is the quoted comment.
bool SplitItemisedRecord(const QString &line, QChar d, TItemisedRecord &record)
{
    const qsizetype first = line.indexOf(d);
    // For 12,a,300,-40 first is 2, the key is at 3 and a delimiter must stand at 4. The size test
    // comes before that character is read.
    if (first < 1 || first + 2 >= line.size() || line[first + 2] != d)
        return false;
    const qsizetype third = line.indexOf(d, first + 3);
    if (third < 0)
        return false;
    const qsizetype fourth = line.indexOf(d, third + 1);
    const QString y = fourth < 0 ? line.mid(third + 1) : line.mid(third + 1, fourth - third - 1);
    // A failure here can leave the record partly filled, so its fields count only when the result
    // is true.
    if (!Delphi::TryStrToInt(line.left(first), record.code) ||
        !Delphi::TryStrToInt(line.mid(first + 3, third - first - 3), record.x) ||
        !Delphi::TryStrToInt(y, record.y))
        return false;
    record.key = line.mid(first + 1, 1);
    record.hasComment = fourth >= 0;
    record.comment = record.hasComment ? DequotedComment(line.mid(fourth + 1)) : QString();
    return true;
}

QVector<TItemisedRecord> ItemisedRecords(const QStringList &lines, int headerLines,
                                         QChar delimiter)
{
    QVector<TItemisedRecord> records;
    records.reserve(std::max<qsizetype>(0, lines.size() - headerLines));
    for (qsizetype i = std::max(0, headerLines); i < lines.size(); ++i) {
        TItemisedRecord record;
        if (SplitItemisedRecord(lines[i], delimiter, record))
            records.append(record);
    }
    return records;
}
