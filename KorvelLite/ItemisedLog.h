#pragma once
// The itemised list of a point count: every line of the itemised file, the two header lines
// first, then one record per logged point. The lines are held as the file's own bytes, with
// where every 64th line begins, so a count costs little more than its file's size in memory, a
// key appends one record to the file, and the counts of isolated channels need no pass over the
// records.

#include <QAbstractListModel>
#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The key of an itemised record: the first character after its first delimiter (null when
// there is none).
QChar RetrieveKeyFromRecord(const QString &record, QChar delimiter);

class TItemisedLog : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TItemisedLog(QObject *parent = nullptr);

    // The lines before the first record, and the delimiter that finds each record's key.
    void SetLayout(int headerLines, QChar delimiter);
    void Load(const QStringList &lines);
    void Append(const QString &line);
    void RemoveAt(int index);
    void ReplaceAt(int index, const QString &line);

    int Count() const { return lineCount; }
    QString Line(int index) const;
    QString LastLine() const;
    QStringList Lines() const;
    int HeaderLines() const { return headerLines; }
    bool IsRecord(int index) const { return index >= headerLines && index < Count(); }
    // The number of lines after the header (negative when the header is short).
    int RecordCount() const { return Count() - headerLines; }
    // Records whose key is one of the channels (single characters), ignoring case.
    qint32 RecordsWithKeysIn(const QStringList &channels) const;

    // The file these lines make: each line in Windows-1252 followed by CR LF.
    const QByteArray &FileBytes() const { return bytes; }
    // Brings the file at path up to these lines. Lines only added since the last save to the
    // same path are appended to it and flushed; any other change replaces the file whole. On
    // failure error says why, the file keeps what it held, and the next save appends to it again
    // (or replaces it whole when it is no longer as last saved).
    bool SaveTo(const QString &path, QString *error = nullptr);
    // The lines were read from the file at path, whose bytes are fileBytes: when they give
    // those bytes back exactly, the next save to path appends to the file instead of
    // replacing it.
    void TakeAsSaved(const QString &path, const QByteArray &fileBytes);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void CountKey(int index, const QString &line, int by);
    void RecountKeys();
    // Where line index begins (the end of the bytes for index Count()), and where the line
    // after the one beginning at start begins.
    qsizetype LineStart(int index) const;
    qsizetype NextLineStart(qsizetype start) const;
    QString Decoded(qsizetype start) const;
    // Encodes line as line index, replacing it, or adding it when index is Count().
    void EncodeAt(int index, const QString &line);
    void ShiftMarksAfter(int index, qsizetype by);
    // Marks the lines again from the block of line index on, after a line there went.
    void RemarkFrom(int index);
    void ForgetSavedFrom(int index);

    int headerLines = 2;
    QChar delimiter = QLatin1Char(',');
    QHash<QChar, qint32> recordsPerKey;

    // Every line in Windows-1252 followed by CR LF (a line holds no LF of its own); line
    // k * linesPerMark begins at marks[k], and a line between two marks is found by walking
    // the few short lines after its mark.
    static constexpr int linesPerMark = 64;
    QByteArray bytes;
    QVector<qsizetype> marks;
    int lineCount = 0;

    // The first savedLines lines, savedSize bytes, are in the file savedPath exactly as they
    // are here: a key's save appends what follows without looking for where it begins.
    QString savedPath;
    int savedLines = 0;
    qsizetype savedSize = 0;
};

// The stage position of a record (its third and fourth fields). A field that is not a whole
// number is reported in a warning box and gives false.
bool RetrieveCoordsFromRecord(const QString &record, QChar delimiter, qint32 &x, qint32 &y);
// A record's comment, if it has one, and the record without it.
void SplitCommentFromRecord(const QString &record, QChar delimiter, QString &comment,
                            QString &recordWithoutComment);
// A comment as a record stores it: in single quotes, inner quotes doubled.
QString QuotedComment(const QString &text);
// The reverse; a text that does not begin with a quote is returned as it is.
QString DequotedComment(const QString &text);
