#include "CutShortRecord.h"

#include "TextFile.h"

namespace {

bool IsWholeNumber(const QByteArray &text)
{
    const qsizetype first = text.startsWith('-') ? 1 : 0;
    if (text.size() <= first)
        return false;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// A comment as the run stores it: in single quotes, a quote inside doubled.
bool IsQuotedComment(const QByteArray &text)
{
    if (text.size() < 2 || !text.startsWith('\'') || !text.endsWith('\''))
        return false;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\'') {
            if (text[i + 1] != '\'' || i + 2 >= text.size())
                return false;
            ++i;
        }
    }
    return true;
}

// A whole line of key code, key, x and y whose comment was cut off: a delimiter with nothing
// after it, or a quote that is never closed. Such a line comes from a record cut short that a
// rewrite of the file then ended with a line end; a line whose fields are wrong in another way
// is a record damaged by hand, which the file's check reports as it stands.
bool HasCommentCutOff(const QByteArray &line, char delimiter)
{
    const qsizetype endOfCode = line.indexOf(delimiter);
    if (endOfCode <= 0 || !IsWholeNumber(line.left(endOfCode)))
        return false;
    // The key is one character, whatever it is (the delimiter's own key is never logged).
    const qsizetype keyAt = endOfCode + 1;
    if (keyAt + 1 >= line.size() || line[keyAt + 1] != delimiter)
        return false;
    const QByteArray rest = line.mid(keyAt + 2);
    const qsizetype endOfX = rest.indexOf(delimiter);
    if (endOfX < 0 || !IsWholeNumber(rest.left(endOfX)))
        return false;
    const QByteArray afterX = rest.mid(endOfX + 1);
    const qsizetype endOfY = afterX.indexOf(delimiter);
    if (endOfY < 0 || !IsWholeNumber(afterX.left(endOfY)))
        return false;
    const QByteArray comment = afterX.mid(endOfY + 1);
    return comment.isEmpty() || (comment.startsWith('\'') && !IsQuotedComment(comment));
}

int LinesIn(const QByteArray &bytes, qint64 size)
{
    return int(QByteArray::fromRawData(bytes.constData(), size).count('\n'));
}

} // namespace

TCutShortRecord FindCutShortRecord(const QByteArray &fileBytes, int headerLines, QChar delimiter)
{
    TCutShortRecord record;
    qsizetype end = fileBytes.size();
    while (end > 0 && fileBytes[end - 1] == '\0')
        --end;
    const bool zeroFilled = end < fileBytes.size();
    const bool lineEnded = end > 0 && fileBytes[end - 1] == '\n';
    qsizetype lastLineStart = 0;
    qsizetype lastLineEnd = end;
    if (lineEnded && !zeroFilled) {
        // A whole last line: cut short only when its comment was cut off.
        lastLineEnd = end - 1;
        if (lastLineEnd > 0 && fileBytes[lastLineEnd - 1] == '\r')
            --lastLineEnd;
    } else if (lineEnded) {
        lastLineStart = end;
    }
    if (lastLineStart == 0 && lastLineEnd > 0)
        lastLineStart = fileBytes.lastIndexOf('\n', lastLineEnd - 1) + 1;
    const QByteArray lastLine = fileBytes.mid(lastLineStart, lastLineEnd - lastLineStart);
    const QByteArray encoded = Win1252::Encode(QString(delimiter));
    const char d = encoded.isEmpty() ? ',' : encoded[0];
    const bool cut = zeroFilled || !lineEnded || HasCommentCutOff(lastLine, d);
    if (!cut || fileBytes.isEmpty() || LinesIn(fileBytes, lastLineStart) < headerLines)
        return record;
    record.found = true;
    record.completeSize = lastLineStart;
    record.lineNumber = LinesIn(fileBytes, lastLineStart) + 1;
    record.remains = fileBytes.mid(lastLineStart).replace('\0', QByteArray()).trimmed();
    return record;
}

QString CutShortRecordText(const TCutShortRecord &record)
{
    return QStringLiteral("the last record, ") + Win1252::Decode(record.remains) +
           QStringLiteral("\u2026, was cut short while it was being saved");
}
