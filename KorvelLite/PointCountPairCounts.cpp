/*
 * Counts the points of each key again from the records of an itemised file. The given path is
 * first turned into the itemised file of its pair, the file is read whole and its first line
 * checked, and then each record that is not blank adds one to its key or to the skipped points. A
 * folder's itemised files can be listed in natural order.
 */
#include "PointCountPairCounts.h"

#include "ItemisedLog.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString itemisedHeader = QStringLiteral("KORVEL lite logging file 1");
constexpr int headerLines = 2;

// A record begins with the key's code in decimal; the character after it is the delimiter
// the count was written with, whatever the options of this program say now.
QChar RecordDelimiter(const QString &record)
{
    // "66;B;10;20" gives ";". A record that does not begin with a digit, or holds nothing but
    // digits, gives a null character.
    int i = 0;
    while (i < record.size() && record.at(i).isDigit())
        ++i;
    return i > 0 && i < record.size() ? record.at(i) : QChar();
}

bool IsSkip(QChar key)
{
    return key == QLatin1Char(' ') || key == QChar(0xA7);
}

// "S2" before "S10": runs of digits compare as numbers, the rest as text.
bool NaturalLess(const QString &a, const QString &b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros go but one digit stays: "007" becomes "7" and "000" becomes "0". Digit
            // texts of equal length then sort as their numbers do, and no run is too long to
            // compare.
            const QString da = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            const QString db = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            if (da.size() != db.size())
                return da.size() < db.size();
            if (da != db)
                return da < db;
            i = ei;
            j = ej;
            continue;
        }
        const int c = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with less left sorts first. "S02" and "S2"
    // tie on that, so the plain comparison decides and two different names are not taken as equal.
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

} // namespace

QString ItemisedFileOfPair(const QString &path, const QString &itemisedExtension,
                           const QString &cumulativeExtension)
{
    const QFileInfo info(path);
    // Only the last extension is exchanged: "a.b.lg2" leads to "a.b.lg1".
    if (!cumulativeExtension.isEmpty() &&
        info.suffix().compare(cumulativeExtension, Qt::CaseInsensitive) == 0)
        return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + itemisedExtension);
    return path;
}

bool ReadPairCounts(const QString &path, TPairCounts &pair, QString &error,
                    const QString &itemisedExtension, const QString &cumulativeExtension)
{
    const QString file = ItemisedFileOfPair(path, itemisedExtension, cumulativeExtension);
    QStringList lines;
    QString reason;
    if (!ReadTextLines(file, lines, &reason)) {
        error = QStringLiteral("Cannot read file \"%1\": %2").arg(file, reason);
        return false;
    }
    if (lines.isEmpty() || lines.first().trimmed() != itemisedHeader) {
        error = QStringLiteral("\"%1\" is not the itemised file of a point count: its first "
                               "line is not \"%2\".")
                    .arg(file, itemisedHeader);
        return false;
    }
    // Filled apart from pair, so that a record without a key leaves the caller's counts as they
    // were.
    TPairCounts read;
    read.sample = QFileInfo(file).completeBaseName();
    read.itemisedFile = file;
    for (int i = headerLines; i < lines.size(); ++i) {
        const QString &record = lines[i];
        if (record.trimmed().isEmpty())
            continue;
        const QChar key = RetrieveKeyFromRecord(record, RecordDelimiter(record));
        if (key.isNull()) {
            error = QStringLiteral("Record no. %1 in file \"%2\" has no key: %3")
                        .arg(i + 1)
                        .arg(file, record);
            return false;
        }
        if (IsSkip(key))
            ++read.skipped;
        else
            ++read.counts[QString(key)];
    }
    pair = read;
    return true;
}

QStringList ItemisedFilesInFolder(const QString &folder, const QString &itemisedExtension)
{
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.") + itemisedExtension}, QDir::Files);
    for (const QFileInfo &entry : entries)
        files << entry.absoluteFilePath();
    std::sort(files.begin(), files.end(), NaturalLess);
    return files;
}
