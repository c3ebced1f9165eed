#pragma once
// What the review wall shows of a count: one tile for every counted point that has a frame, in
// point order, with the key its itemised record holds now (the record is what was counted, the
// manifest follows it) and the category's name; and the categories met, for the filter.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

class TCategoryNames;
class TFrameManifest;

struct TReviewTile
{
    qint32 point = 0; // the record's number, from 1
    QChar key;
    QString name;     // the category's name; empty when the key has none
    qint32 x = 0;     // the stage position the record holds
    qint32 y = 0;
    QString image;    // the frame's absolute path

    // "Q quartz", or "Q" when the key has no name ("Space" for the space).
    QString Category() const;
    // "17: Q quartz"
    QString Caption() const;
};

class TReviewWallContent
{
public:
    static TReviewWallContent Build(const QStringList &itemisedLines, int headerLines,
                                    QChar delimiter, const TFrameManifest &manifest,
                                    const TCategoryNames &names);

    const QVector<TReviewTile> &Tiles() const { return tiles; }
    // The keys of the tiles, each once, in character order.
    QStringList Keys() const;
    // The tiles of a key (every tile for the empty key), in point order.
    QVector<TReviewTile> TilesOf(const QString &key) const;
    // The number of the tile showing point, or -1.
    int IndexOfPoint(const QVector<TReviewTile> &shown, qint32 point) const;

private:
    QVector<TReviewTile> tiles;
};
