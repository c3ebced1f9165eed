#include "ItemisedLog.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORlibUtils.h"
#include "TextFile.h"

#include <QSet>
#include <algorithm>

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

void TItemisedLog::Load(const QStringList &newLines)
{
    beginResetModel();
    lines = newLines;
    endResetModel();
    RecountKeys();
    InvalidateBytesFrom(0);
    // Lines read from a file need not give back its bytes (a bare LF, a character the code page
    // lacks): the first save writes the file whole.
    ForgetSavedFrom(0);
}

void TItemisedLog::Append(const QString &line)
{
    const int index = int(lines.size());
    beginInsertRows(QModelIndex(), index, index);
    lines.append(line);
    endInsertRows();
    CountKey(index, +1);
}

void TItemisedLog::RemoveAt(int index)
{
    if (index < 0 || index >= lines.size())
        return;
    CountKey(index, -1);
    beginRemoveRows(QModelIndex(), index, index);
    lines.removeAt(index);
    endRemoveRows();
    InvalidateBytesFrom(index);
    ForgetSavedFrom(index);
}

void TItemisedLog::ReplaceAt(int index, const QString &line)
{
    if (index < 0 || index >= lines.size())
        return;
    CountKey(index, -1);
    lines[index] = line;
    CountKey(index, +1);
    InvalidateBytesFrom(index);
    ForgetSavedFrom(index);
    emit dataChanged(this->index(index), this->index(index));
}

void TItemisedLog::CountKey(int index, int by)
{
    if (!IsRecord(index))
        return;
    const QChar key = RetrieveKeyFromRecord(lines[index], delimiter);
    qint32 &count = recordsPerKey[key];
    count += by;
    if (count == 0)
        recordsPerKey.remove(key);
}

void TItemisedLog::RecountKeys()
{
    recordsPerKey.clear();
    for (int i = headerLines; i < lines.size(); ++i)
        CountKey(i, +1);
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

void TItemisedLog::InvalidateBytesFrom(int index)
{
    if (index >= encodedLines)
        return;
    encodedLines = std::max(0, index);
    bytes.truncate(encodedLines < lineStarts.size() ? lineStarts[encodedLines] : bytes.size());
    lineStarts.resize(encodedLines);
}

const QByteArray &TItemisedLog::FileBytes() const
{
    for (; encodedLines < lines.size(); ++encodedLines) {
        lineStarts.append(bytes.size());
        bytes += Win1252::Encode(lines[encodedLines]);
        bytes += "\r\n";
    }
    return bytes;
}

void TItemisedLog::ForgetSavedFrom(int index)
{
    savedLines = std::min(savedLines, std::max(0, index));
}

bool TItemisedLog::SaveTo(const QString &path, QString *error)
{
    const QByteArray &all = FileBytes();
    const bool onlyAppended = savedLines > 0 && path == savedPath && savedLines <= lines.size();
    bool saved = false;
    if (onlyAppended) {
        const qsizetype savedSize =
            savedLines < lines.size() ? lineStarts[savedLines] : all.size();
        saved = AppendBytesDurably(path, savedSize,
                                   QByteArray::fromRawData(all.constData() + savedSize,
                                                           all.size() - savedSize),
                                   error);
    }
    if (!saved)
        saved = WriteBytesAtomically(path, all, error);
    savedPath = path;
    savedLines = saved ? int(lines.size()) : 0;
    return saved;
}

int TItemisedLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(lines.size());
}

QVariant TItemisedLog::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return lines.value(index.row());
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
