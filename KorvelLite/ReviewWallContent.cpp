/*
 * Builds the tiles of the review wall by matching the frame manifest against the itemised log.
 * Build walks the manifest's entries, finds each one's record by its point number, and takes the
 * key and position from there and the name from the category table. Keys and TilesOf read the
 * finished list, and IndexOfPoint searches whatever selection its caller passes in.
 */
#include "ReviewWallContent.h"

#include "CategoryNames.h"
#include "FrameManifest.h"
#include "ItemisedLog.h"
#include "KORlibUtils.h"

#include <algorithm>

QString TReviewTile::Category() const
{
    // A skipped point's key is the space, which the cumulative table names.
    const QString shown = key == QLatin1Char(' ') ? QStringLiteral("Space") : QString(key);
    return name.isEmpty() ? shown : shown + QLatin1Char(' ') + name;
}

QString TReviewTile::Caption() const
{
    return QString::number(point) + QStringLiteral(": ") + Category();
}

TReviewWallContent TReviewWallContent::Build(const QStringList &itemisedLines, int headerLines,
                                             QChar delimiter, const TFrameManifest &manifest,
                                             const TCategoryNames &names)
{
    TReviewWallContent content;
    // Points count from 1 after the header: 10 lines with 3 of header give 7 records, and point 7
    // is at index 9. Fewer lines than headerLines give a negative number, so every entry is
    // skipped.
    const qint32 records = qint32(itemisedLines.size()) - headerLines;
    for (const TFrameEntry &entry : manifest.Entries()) {
        // A frame whose point is no longer a record of the count shows nothing of it.
        if (entry.point < 1 || entry.point > records)
            continue;
        const QString record = itemisedLines.at(headerLines + entry.point - 1);
        TReviewTile tile;
        tile.point = entry.point;
        tile.key = RetrieveKeyFromRecord(record, delimiter);
        // A record that yields no key leaves the tile with the key the manifest holds.
        if (tile.key.isNull())
            tile.key = entry.key;
        tile.name = names.NameOf(QString(tile.key));
        const QStringList fields = record.split(delimiter);
        // Text that is no whole number becomes 0, so a damaged record still gets its tile.
        tile.x = TrimmedText(fields.value(2)).toInt();
        tile.y = TrimmedText(fields.value(3)).toInt();
        tile.image = manifest.ImagePath(entry);
        content.tiles << tile;
    }
    return content;
}

QStringList TReviewWallContent::Keys() const
{
    QStringList keys;
    for (const TReviewTile &tile : tiles) {
        if (!keys.contains(QString(tile.key)))
            keys << QString(tile.key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

QVector<TReviewTile> TReviewWallContent::TilesOf(const QString &key) const
{
    if (key.isEmpty())
        return tiles;
    QVector<TReviewTile> shown;
    for (const TReviewTile &tile : tiles) {
        if (QString(tile.key) == key)
            shown << tile;
    }
    return shown;
}

int TReviewWallContent::IndexOfPoint(const QVector<TReviewTile> &shown, qint32 point) const
{
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).point == point)
            return i;
    }
    return -1;
}
