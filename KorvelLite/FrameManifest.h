#pragma once
// The camera frames of a count, kept beside its pair of files: a folder "<stem>_frames" next to
// the itemised file "<stem>.<ext>", one image per counted point named by the point's number
// ("17.jpg", records counted from 1), and a small manifest "manifest.csv" listing, in point
// order, each point that has a frame with the stage position its record holds, its key and its
// image:
//
//     point,x_units,y_units,key,file
//     17,5650,1000,Q,17.jpg
//
// UTF-8, LF line ends, replaced durably whenever it changes. This unit is the one reader and
// writer of that folder: the run, the review of a count and its reports all go through it.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

// "<folder>/<stem>_frames" for the itemised file "<folder>/<stem>.<ext>".
QString FramesFolderFor(const QString &itemisedPath);
// The image name of a point: "17.jpg" for point 17 and suffix "jpg".
QString FrameFileName(qint32 point, const QString &suffix);

struct TFrameEntry
{
    qint32 point = 0; // the record's number, from 1
    qint32 x = 0;     // the stage position the record holds, in stage units
    qint32 y = 0;
    QChar key;        // the character logged
    QString file;     // the image's name inside the frames folder

    bool operator==(const TFrameEntry &other) const
    {
        return point == other.point && x == other.x && y == other.y && key == other.key &&
               file == other.file;
    }
};

class TFrameManifest
{
public:
    static const char *HeaderLine() { return "point,x_units,y_units,key,file"; }
    static QString ManifestName() { return QStringLiteral("manifest.csv"); }

    explicit TFrameManifest(const QString &folder = QString());

    // Reads the folder's manifest into out; an absent manifest is an empty one. A malformed
    // row is reported in error (naming the file and the line) and nothing is read.
    static bool Read(const QString &folder, TFrameManifest &out, QString &error);

    const QString &Folder() const { return folder; }
    QString ManifestPath() const;
    const std::vector<TFrameEntry> &Entries() const { return entries; }
    const TFrameEntry *Find(qint32 point) const;
    // The image's absolute path.
    QString ImagePath(const TFrameEntry &entry) const;

    // Changes in memory; Write puts them on the disk.
    // Adds the point's row, or replaces the one it has, keeping the rows in point order.
    void Put(const TFrameEntry &entry);
    // Removes the point's row; false when it has none.
    bool Remove(qint32 point);
    // The point's key becomes key; false when it has no row.
    bool SetKey(qint32 point, QChar key);
    // A record removed from the count: its row goes and every later point's number (and
    // image name) goes one down, so that the numbers keep matching the records. The renames
    // the images need are given, in the order they are safe to make (lowest first).
    struct TRename
    {
        QString from;
        QString to;
    };
    std::vector<TRename> RemoveAndRenumber(qint32 point);

    // The manifest's bytes.
    QByteArray Bytes() const;
    // Replaces the manifest on the disk durably (the folder made when it is missing); false,
    // with the system's reason in error, when it cannot.
    bool Write(QString &error) const;

    // Changes on the disk: the images and the manifest together.
    // The last point undone: its image and row removed. True when the point had no frame.
    bool DeletePoint(qint32 point, QString &error);
    // A record deleted: its image and row removed, the later images renamed one down.
    bool DeleteAndRenumber(qint32 point, QString &error);

private:
    QString folder;
    std::vector<TFrameEntry> entries;
};
