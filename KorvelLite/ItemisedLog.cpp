#include "ItemisedLog.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORlibUtils.h"
#include "TextFile.h"

#include <QSet>
#include <algorithm>
#include <cstring>

QChar RetrieveKeyFromRecord(const QString &record, QChar delimiter)
{
    const int p = int(record.indexOf(delimiter));
    if (p < 0 || p + 1 >= record.size())
        return QChar();
    return record.at(p + 1);
}

TItemisedLog::TItemisedLog(QObject *parent) : QAbstractListModel(parent) {}

void TItemisedLog::SetLayout(int headerLines, QChar delimiter)
{
    this->headerLines = std::max(0, headerLines);
    this->delimiter = delimiter;
    RecountKeys();
}

QString TItemisedLog::Line(int index) const
{
    if (index < 0 || index >= Count())
        return QString();
    return Decoded(LineStart(index));
}

QString TItemisedLog::LastLine() const
{
    return Line(Count() - 1);
}

QStringList TItemisedLog::Lines() const
{
    QStringList all;
    all.reserve(Count());
    for (qsizetype start = 0; start < bytes.size(); start = NextLineStart(start))
        all.append(Decoded(start));
    return all;
}

qsizetype TItemisedLog::LineStart(int index) const
{
    if (index >= Count())
        return bytes.size();
    qsizetype start = marks[index / linesPerMark];
    for (int walk = index % linesPerMark; walk > 0; --walk)
        start = NextLineStart(start);
    return start;
}

qsizetype TItemisedLog::NextLineStart(qsizetype start) const
{
    const void *lf = std::memchr(bytes.constData() + start, '\n', size_t(bytes.size() - start));
    return lf ? static_cast<const char *>(lf) - bytes.constData() + 1 : bytes.size();
}

QString TItemisedLog::Decoded(qsizetype start) const
{
    const qsizetype end = NextLineStart(start) - 2; // before its CR LF
    return Win1252::Decode(QByteArray::fromRawData(bytes.constData() + start, end - start));
}

void TItemisedLog::EncodeAt(int index, const QString &line)
{
    QByteArray encoded = Win1252::Encode(line);
    // A line is one line of the file: a line feed inside it would split it in two when the
    // file is read back (the program's own lines never hold one).
    encoded.replace('\n', ' ');
    encoded += "\r\n";
    if (index == Count()) {
        if (index % linesPerMark == 0)
            marks.append(bytes.size());
        // Grown by a sixteenth at a time rather than doubled: a long count keeps little more
        // room than its records, and the rare move of the bytes is a small part of a key.
        if (bytes.size() + encoded.size() > bytes.capacity())
            bytes.reserve(bytes.size() + encoded.size() + bytes.size() / 16 + 4096);
        bytes += encoded;
        ++lineCount;
        return;
    }
    const qsizetype start = LineStart(index);
    const qsizetype oldLength = NextLineStart(start) - start;
    bytes.replace(start, oldLength, encoded);
    ShiftMarksAfter(index, encoded.size() - oldLength);
}

void TItemisedLog::ShiftMarksAfter(int index, qsizetype by)
{
    if (by == 0)
        return;
    for (qsizetype k = index / linesPerMark + 1; k < marks.size(); ++k)
        marks[k] += by;
}

void TItemisedLog::RemarkFrom(int index)
{
    // The lines before index did not move, so the mark of its block still holds.
    marks.resize(std::min<qsizetype>(marks.size(), index / linesPerMark + 1));
    while (!marks.isEmpty() && (marks.size() - 1) * linesPerMark >= lineCount)
        marks.removeLast();
    if (marks.isEmpty() && lineCount > 0)
        marks.append(0);
    if (marks.isEmpty())
        return;
    qsizetype start = marks.last();
    for (int line = int(marks.size() - 1) * linesPerMark + 1; line < lineCount; ++line) {
        start = NextLineStart(start);
        if (line % linesPerMark == 0)
            marks.append(start);
    }
}

void TItemisedLog::Load(const QStringList &newLines)
{
    beginResetModel();
    bytes.clear();
    marks.clear();
    lineCount = 0;
    // One byte a character and a CR LF a line: the bytes are reserved once, at their size.
    qsizetype size = 0;
    for (const QString &line : newLines)
        size += line.size() + 2;
    bytes.reserve(size);
    marks.reserve(newLines.size() / linesPerMark + 1);
    for (const QString &line : newLines)
        EncodeAt(Count(), line);
    endResetModel();
    RecountKeys();
    // Lines read from a file need not give back its bytes (a bare LF, a character the code page
    // lacks): the first save writes the file whole.
    ForgetSavedFrom(0);
}

void TItemisedLog::Append(const QString &line)
{
    const int index = Count();
    const qsizetype start = bytes.size();
    beginInsertRows(QModelIndex(), index, index);
    EncodeAt(index, line);
    endInsertRows();
    CountKey(index, Decoded(start), +1);
}

void TItemisedLog::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    const qsizetype start = LineStart(index);
    CountKey(index, Decoded(start), -1);
    beginRemoveRows(QModelIndex(), index, index);
    bytes.remove(start, NextLineStart(start) - start);
    --lineCount;
    RemarkFrom(index);
    endRemoveRows();
    ForgetSavedFrom(index);
}

void TItemisedLog::ReplaceAt(int index, const QString &line)
{
    if (index < 0 || index >= Count())
        return;
    CountKey(index, Line(index), -1);
    EncodeAt(index, line);
    CountKey(index, Line(index), +1);
    ForgetSavedFrom(index);
    emit dataChanged(this->index(index), this->index(index));
}

void TItemisedLog::CountKey(int index, const QString &line, int by)
{
    if (!IsRecord(index))
        return;
    const QChar key = RetrieveKeyFromRecord(line, delimiter);
    qint32 &count = recordsPerKey[key];
    count += by;
    if (count == 0)
        recordsPerKey.remove(key);
}

void TItemisedLog::RecountKeys()
{
    recordsPerKey.clear();
    int index = 0;
    for (qsizetype start = 0; start < bytes.size(); start = NextLineStart(start), ++index)
        CountKey(index, Decoded(start), +1);
}

qint32 TItemisedLog::RecordsWithKeysIn(const QStringList &channels) const
{
    QSet<QString> folded;
    for (const QString &channel : channels) {
        if (channel.size() == 1)
            folded.insert(channel.toCaseFolded());
    }
    qint32 total = 0;
    if (folded.isEmpty())
        return total;
    for (auto it = recordsPerKey.cbegin(); it != recordsPerKey.cend(); ++it) {
        if (!it.key().isNull() && folded.contains(QString(it.key()).toCaseFolded()))
            total += it.value();
    }
    return total;
}

void TItemisedLog::ForgetSavedFrom(int index)
{
    if (index >= savedLines)
        return;
    savedLines = std::max(0, index);
    // The lines before index are as they were, so line index begins where the saved part ends.
    savedSize = LineStart(savedLines);
}

void TItemisedLog::TakeAsSaved(const QString &path, const QByteArray &fileBytes)
{
    if (fileBytes != bytes)
        return;
    savedPath = path;
    savedLines = Count();
    savedSize = bytes.size();
}

bool TItemisedLog::SaveTo(const QString &path, QString *error)
{
    const bool onlyAppended = savedLines > 0 && path == savedPath && savedLines <= Count();
    if (onlyAppended) {
        bool fileAsSaved = false;
        const bool appended = AppendBytesDurably(
            path, savedSize,
            QByteArray::fromRawData(bytes.constData() + savedSize, bytes.size() - savedSize),
            error, &fileAsSaved);
        if (appended) {
            savedLines = Count();
            savedSize = bytes.size();
            return true;
        }
        // A full disk or a failing one: the file still holds every record saved before, and
        // the next save appends to it again. Replacing it whole would need more room still.
        if (fileAsSaved)
            return false;
    }
    const bool saved = WriteBytesAtomically(path, bytes, error);
    savedPath = path;
    savedLines = saved ? Count() : 0;
    savedSize = saved ? bytes.size() : 0;
    return saved;
}

int TItemisedLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TItemisedLog::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return Line(index.row());
}

namespace {

// The text after the first delimiter; empty when there is none.
QString AfterFirstDelimiter(const QString &text, QChar delimiter)
{
    const int p = int(text.indexOf(delimiter));
    return p < 0 ? QString() : text.mid(p + 1);
}

bool ReadCoordinate(const QString &text, qint32 &value, const QString &warning)
{
    if (Delphi::TryStrToInt(text, value))
        return true;
    MessageDlg(warning, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    return false;
}

} // namespace

bool RetrieveCoordsFromRecord(const QString &record, QChar delimiter, qint32 &x, qint32 &y)
{
    QString rest = AfterFirstDelimiter(AfterFirstDelimiter(record, delimiter), delimiter);
    const int endOfX = int(rest.indexOf(delimiter));
    if (!ReadCoordinate(rest.left(std::max(0, endOfX)), x,
                        QStringLiteral("Error reading x-coord from last line; expecting it to be "
                                       "first field in <<") +
                            rest + QStringLiteral(">>")))
        return false;
    rest = rest.mid(endOfX + 1);
    const int endOfY = int(rest.indexOf(delimiter));
    if (endOfY >= 0)
        return ReadCoordinate(rest.left(endOfY), y,
                              QStringLiteral("Error reading y-coord from last line; expecting it "
                                             "to be first field (before comment) in <<") +
                                  rest + QStringLiteral(">>"));
    return ReadCoordinate(rest, y,
                          QStringLiteral("Error reading y-coord from last line; expecting it to "
                                         "be the only field in <<") +
                              rest + QStringLiteral(">>"));
}

void SplitCommentFromRecord(const QString &record, QChar delimiter, QString &comment,
                            QString &recordWithoutComment)
{
    comment.clear();
    recordWithoutComment.clear();
    int third = -1;
    for (int n = 0; n < 3; ++n) {
        third = int(record.indexOf(delimiter, third + 1));
        if (third < 0)
            break;
    }
    const QString rest = third < 0 ? QString() : record.mid(third + 1);
    const int p = int(rest.indexOf(delimiter));
    if (third < 0 || p < 0) {
        recordWithoutComment = record;
        return;
    }
    recordWithoutComment = record.left(third + 1 + p);
    // p counts from 0 here: the trimmed rest must be longer than the 1-based position + 3.
    if (TrimmedText(rest).size() > p + 1 + 3)
        comment = DequotedComment(rest.mid(p + 1));
}

QString QuotedComment(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString DequotedComment(const QString &text)
{
    if (!text.startsWith(QLatin1Char('\'')))
        return text;
    QString result;
    for (int i = 1; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\'')) {
            result += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
            result += QLatin1Char('\'');
            ++i;
            continue;
        }
        break; // the closing quote
    }
    return result;
}
