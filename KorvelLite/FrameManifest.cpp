/*
 * Keeps a table of image files, one row per point number, as a CSV file in a frames folder, and
 * keeps the images in step with it. Read takes in the whole file or fails; Put, Remove, SetKey and
 * RemoveAndRenumber change only the entries in memory, and Write saves them. DeletePoint and
 * DeleteAndRenumber do the complete job, images and saving included. The entries must stay in
 * ascending order of point, without duplicates, because Find and Put search them by halving.
 */
#include "FrameManifest.h"

#include "CsvField.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The fields of one CSV row; false when a quoted field is not closed or a quote stands inside
// an unquoted field.
bool SplitCsvRow(const QString &row, QStringList &fields)
{
    fields.clear();
    QString field;
    int i = 0;
    // Each pass reads one field, so a row has one field more than it has separating commas: "7,"
    // gives "7" and an empty field.
    while (true) {
        field.clear();
        if (i < row.size() && row[i] == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= row.size())
                    return false;
                if (row[i] == QLatin1Char('"')) {
                    // Two quotes inside a quoted field stand for one, so "a""b" is read as a"b; a
                    // single quote closes the field.
                    if (i + 1 < row.size() && row[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += row[i++];
            }
            // After a closing quote only a comma or the end of the row may follow; "a"b is
            // refused.
            if (i < row.size() && row[i] != QLatin1Char(','))
                return false;
        } else {
            while (i < row.size() && row[i] != QLatin1Char(',')) {
                if (row[i] == QLatin1Char('"'))
                    return false;
                field += row[i++];
            }
        }
        fields << field;
        if (i >= row.size())
            return true;
        ++i; // the comma
    }
}

// toInt by itself would accept " 12" and "+12"; both are refused here, while "-12" passes and is
// ruled out by ParseRow for points only. value is set only on success.
bool ParseNumber(const QString &text, qint32 &value)
{
    bool ok = false;
    const int parsed = text.toInt(&ok);
    if (!ok || text != text.trimmed() || text.startsWith(QLatin1Char('+')))
        return false;
    value = parsed;
    return true;
}

// An image name is a plain name inside the frames folder: a row cannot send the review to, or
// have Back remove, a file anywhere else.
bool IsPlainFileName(const QString &name)
{
    // "." and ".." contain no separator, so they need tests of their own.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

// Why the row is not a manifest row, or the empty text when it is one.
QString ParseRow(const QString &row, qint32 previousPoint, TFrameEntry &entry)
{
    if (row.isEmpty())
        return QStringLiteral("the row is empty");
    QStringList fields;
    if (!SplitCsvRow(row, fields))
        return QStringLiteral("a quote is out of place");
    if (fields.size() != 5)
        return QStringLiteral("it has %1 fields instead of 5").arg(fields.size());
    // Fields are stored in entry as they pass, so after a failure it is half filled and must be
    // dropped, as Read does.
    if (!ParseNumber(fields[0], entry.point) || entry.point < 1)
        return QStringLiteral("the point \"%1\" is not a whole number from 1").arg(fields[0]);
    // Points must rise strictly but may leave gaps: 1, 4, 9 is accepted, 4, 4 is not. Read starts
    // with 0 as the previous point, so the first row may have any point from 1.
    if (entry.point <= previousPoint)
        return QStringLiteral("point %1 does not follow point %2")
            .arg(entry.point)
            .arg(previousPoint);
    if (!ParseNumber(fields[1], entry.x))
        return QStringLiteral("x \"%1\" is not a whole number").arg(fields[1]);
    if (!ParseNumber(fields[2], entry.y))
        return QStringLiteral("y \"%1\" is not a whole number").arg(fields[2]);
    // The size counts UTF-16 units, so a character that needs two of them is refused as a key.
    if (fields[3].size() != 1)
        return QStringLiteral("the key \"%1\" is not one character").arg(fields[3]);
    entry.key = fields[3][0];
    if (!IsPlainFileName(fields[4]))
        return QStringLiteral("the file \"%1\" is not a name inside the folder").arg(fields[4]);
    entry.file = fields[4];
    return QString();
}

// The old stem is discarded and the extension kept: "12.jpg" moved to point 11 becomes "11.jpg".
QString RenumberedName(const QString &file, qint32 point)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix.isEmpty() ? QString::number(point) : FrameFileName(point, suffix);
}

} // namespace

// The folder lies beside the itemised file. Only the last extension is cut, so "run.a.lg1" leads
// to "run.a_frames".
QString FramesFolderFor(const QString &itemisedPath)
{
    const QFileInfo info(itemisedPath);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral("_frames"));
}

QString FrameFileName(qint32 point, const QString &suffix)
{
    return QString::number(point) + QLatin1Char('.') + suffix;
}

TFrameManifest::TFrameManifest(const QString &folder) : folder(folder) {}

QString TFrameManifest::ManifestPath() const
{
    return QDir(folder).filePath(ManifestName());
}

// out is assigned only on success; on failure the caller's manifest stays as it was and error
// gives the reason. A missing file is no failure but an empty manifest.
bool TFrameManifest::Read(const QString &folder, TFrameManifest &out, QString &error)
{
    TFrameManifest manifest(folder);
    const QString path = manifest.ManifestPath();
    QFile file(path);
    if (!file.exists()) {
        out = manifest;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The frames manifest \"%1\" cannot be read: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the last line's end
    // Files with CRLF line ends are read like those with the plain line feed that Bytes writes.
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A file of no bytes splits into one empty string, removed above, so it is treated like a
    // missing file and not as one with a wrong header.
    if (lines.isEmpty()) {
        out = manifest;
        return true;
    }
    if (lines[0] != QLatin1String(HeaderLine())) {
        error = QStringLiteral("The frames manifest \"%1\" does not begin with \"%2\" (line 1).")
                    .arg(QDir::toNativeSeparators(path), QLatin1String(HeaderLine()));
        return false;
    }
    qint32 previousPoint = 0;
    for (int i = 1; i < lines.size(); ++i) {
        TFrameEntry entry;
        const QString reason = ParseRow(lines[i], previousPoint, entry);
        if (!reason.isEmpty()) {
            // The index starts at 0 with the header, so adding 1 gives the line number an editor
            // shows.
            error = QStringLiteral("The frames manifest \"%1\" has a malformed row at line %2: %3.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(i + 1)
                        .arg(reason);
            return false;
        }
        previousPoint = entry.point;
        manifest.entries.push_back(entry);
    }
    out = manifest;
    return true;
}

// The pointer leads into entries and must not be used after an insertion or removal.
const TFrameEntry *TFrameManifest::Find(qint32 point) const
{
    const auto at = std::lower_bound(
        entries.begin(), entries.end(), point,
        [](const TFrameEntry &entry, qint32 value) { return entry.point < value; });
    // The search stops at the first point not below the one sought: among 3 and 7, a search for 5
    // lands on 7, hence the second test.
    return at != entries.end() && at->point == point ? &*at : nullptr;
}

QString TFrameManifest::ImagePath(const TFrameEntry &entry) const
{
    return QDir(QFileInfo(folder).absoluteFilePath()).filePath(entry.file);
}

// Replaces the entry of the same point or inserts where the order is kept: between 3 and 7 for a
// 5. The values are not checked, so they must be such as ParseRow accepts, or the saved file
// cannot be read again.
void TFrameManifest::Put(const TFrameEntry &entry)
{
    const auto at = std::lower_bound(
        entries.begin(), entries.end(), entry.point,
        [](const TFrameEntry &e, qint32 value) { return e.point < value; });
    if (at != entries.end() && at->point == entry.point)
        *at = entry;
    else
        entries.insert(at, entry);
}

bool TFrameManifest::Remove(qint32 point)
{
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [point](const TFrameEntry &e) { return e.point == point; });
    if (at == entries.end())
        return false;
    entries.erase(at);
    return true;
}

bool TFrameManifest::SetKey(qint32 point, QChar key)
{
    for (TFrameEntry &entry : entries) {
        if (entry.point == point) {
            entry.key = key;
            return true;
        }
    }
    return false;
}

// Removing 4 from 3, 4, 5, 6 leaves 3, 4, 5 and returns the renames of 5 to 4 and then 6 to 5.
// They must be carried out in this order, as each takes the number freed by the one before. No
// file is touched here.
std::vector<TFrameManifest::TRename> TFrameManifest::RemoveAndRenumber(qint32 point)
{
    Remove(point);
    std::vector<TRename> renames;
    for (TFrameEntry &entry : entries) {
        if (entry.point <= point)
            continue;
        --entry.point;
        const QString renamed = RenumberedName(entry.file, entry.point);
        renames.push_back({entry.file, renamed});
        entry.file = renamed;
    }
    return renames;
}

QByteArray TFrameManifest::Bytes() const
{
    QByteArray bytes(HeaderLine());
    bytes += '\n';
    for (const TFrameEntry &entry : entries) {
        // A key may itself be a comma or a quote, which SplitCsvRow takes only inside a quoted
        // field, so key and file go through CsvField.
        bytes += QByteArray::number(entry.point) + ',' + QByteArray::number(entry.x) + ',' +
                 QByteArray::number(entry.y) + ',' + CsvField(QString(entry.key)) + ',' +
                 CsvField(entry.file) + '\n';
    }
    return bytes;
}

bool TFrameManifest::Write(QString &error) const
{
    if (!QFileInfo(folder).isDir()) {
        // Cleared so that an error left by an earlier call is not reported as this one's. mkdir
        // makes one level only, so the parent folder must exist.
        errno = 0;
        if (!QDir().mkdir(folder)) {
            error = QStringLiteral("The folder \"%1\" cannot be made: %2")
                        .arg(QDir::toNativeSeparators(folder),
                             FileFailureText(errno != 0 ? errno : EEXIST));
            return false;
        }
    }
    QString reason;
    if (WriteBytesAtomically(ManifestPath(), Bytes(), &reason))
        return true;
    error = QStringLiteral("The frames manifest \"%1\" cannot be saved: %2")
                .arg(QDir::toNativeSeparators(ManifestPath()), reason);
    return false;
}

namespace {

// An image that is already gone counts as removed.
bool RemoveImage(const QString &path, QString &error)
{
    if (!QFile::exists(path) || RemoveFileDurably(path))
        return true;
    error = QStringLiteral("The frame \"%1\" cannot be removed.").arg(QDir::toNativeSeparators(path));
    return false;
}

} // namespace

bool TFrameManifest::DeletePoint(qint32 point, QString &error)
{
    const TFrameEntry *entry = Find(point);
    if (!entry)
        return true;
    // The path is taken before Remove, which makes entry invalid.
    const QString image = ImagePath(*entry);
    Remove(point);
    // The row goes first: if saving fails, the image is kept.
    return Write(error) && RemoveImage(image, error);
}

bool TFrameManifest::DeleteAndRenumber(qint32 point, QString &error)
{
    const TFrameEntry *entry = Find(point);
    const QString image = entry ? ImagePath(*entry) : QString();
    // The last entry has the highest point, so it alone shows whether anything must move down. A
    // point without a frame of its own still shifts the later ones.
    const bool laterFrames =
        !entries.empty() && entries.back().point > point;
    if (!entry && !laterFrames)
        return true;
    // Removed before the renaming, since the next frame may take over this very name.
    if (!image.isEmpty() && !RemoveImage(image, error))
        return false;
    const QDir dir(folder);
    for (const TRename &rename : RemoveAndRenumber(point)) {
        const QString to = dir.filePath(rename.to);
        // QFile::rename does not replace an existing file, so the target name must be free.
        if (QFile::exists(to))
            QFile::remove(to); // a stray image of no row's
        if (QFile::exists(dir.filePath(rename.from)) &&
            !QFile::rename(dir.filePath(rename.from), to)) {
            error = QStringLiteral("The frame \"%1\" cannot be renamed \"%2\".")
                        .arg(QDir::toNativeSeparators(dir.filePath(rename.from)), rename.to);
            return false;
        }
    }
    // Saved last, once the images bear the names the rows now give.
    return Write(error);
}
