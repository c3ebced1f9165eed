#pragma once
// What a save stopped half-way leaves at the end of an itemised file: the record that was being
// appended when the program or the power stopped, without its line end, with zero bytes where
// its text should be, or without the end of its comment. Such a record is never taken for a
// whole one.

#include <QByteArray>
#include <QChar>
#include <QString>

struct TCutShortRecord
{
    bool found = false;
    QByteArray remains;      // what is left of the record (zero bytes and line end dropped)
    qint64 completeSize = 0; // the file up to its last complete line
    int lineNumber = 0;      // the record's line in the file, counting from 1
};

// The record cut short at the end of an itemised file of these bytes, if there is one. The
// header's lines are never taken for one.
TCutShortRecord FindCutShortRecord(const QByteArray &fileBytes, int headerLines, QChar delimiter);
// "the last record, 66,B,14…, was cut short while it was being saved"
QString CutShortRecordText(const TCutShortRecord &record);
