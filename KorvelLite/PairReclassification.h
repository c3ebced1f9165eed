#pragma once
// A count's pair of files reviewed after its run: a point reclassified on the files themselves.
// The itemised record gets the new key (as a run reclassifies it), the itemised file is
// replaced durably, the cumulative file is rebuilt from it, and the frames' manifest gives the
// point its new key. The last reclassification is undone by giving the three files back the
// bytes (or, for the manifest, the key) they had, as long as nobody has changed the itemised
// file since.

#include "CountUnderReview.h"
#include "PointReclassification.h"

#include <QByteArray>

class CKLState;

class TPairUnderReview : public TCountUnderReview
{
    Q_OBJECT
public:
    // klState gives the count's rules (header lines, case, skip key, delimiter, the key-mapping
    // file); it outlives this object.
    TPairUnderReview(const CKLState &klState, const QString &itemisedFile,
                     const QString &cumulativeFile, QObject *parent = nullptr);

    // Reads the pair and checks it as Re-open does; false, with the reason, when it cannot be
    // reviewed.
    bool Load(QString &error);
    void SetToday(TToday day);

    QString ItemisedFile() const override { return itemisedFile; }
    QString CumulativeFile() const { return cumulativeFile; }
    QString KeyMappingFile() const override;
    QChar Delimiter() const override { return delimiter; }
    int HeaderLines() const override;
    QStringList ItemisedLines() const override { return lines; }
    bool Reclassify(qint32 point, QChar newKey) override;
    bool CanUndo() const override { return undo.point > 0; }
    bool Undo() override;

private:
    struct TUndo
    {
        qint32 point = 0;
        QChar from;
        QByteArray itemised;   // the files' bytes before the reclassification
        QByteArray cumulative;
        QByteArray written;    // the itemised file's bytes after it
    };

    bool ReadItemised(QByteArray &bytes);
    bool PutBack(const QString &path, const QByteArray &bytes);
    void SetManifestKey(qint32 point, QChar key);
    void Forget();

    const CKLState &klState;
    QString itemisedFile;
    QString cumulativeFile;
    QChar delimiter = QLatin1Char(',');
    QStringList lines;
    TToday today;
    TUndo undo;
};
