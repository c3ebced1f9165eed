#pragma once
// A count whose frames are being reviewed: its records as its itemised file holds them, and
// the reclassification of a point with its undo. The count is either the run in progress (its
// reclassification goes through the run, which keeps its table and files) or a pair of files
// opened long after its run (reclassified on the files themselves). The review wall sees both
// through this one face.

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>

class TPointCountRun;

class TCountUnderReview : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString ItemisedFile() const = 0;
    // The key-mapping file the options name (the names beside the pair come first).
    virtual QString KeyMappingFile() const = 0;
    virtual QChar Delimiter() const = 0;
    virtual int HeaderLines() const = 0;
    // Every line of the itemised file, the header lines first.
    virtual QStringList ItemisedLines() const = 0;

    // Gives point (counted from 1) the category of newKey; false, after a message when it was
    // refused, when nothing changed.
    virtual bool Reclassify(qint32 point, QChar newKey) = 0;
    virtual bool CanUndo() const = 0;
    virtual bool Undo() = 0;

signals:
    // The records changed (a point logged, undone, reclassified, ...).
    void countChanged();
    void undoableChanged(bool undoable);
};

// The run in progress under review.
class TRunUnderReview : public TCountUnderReview
{
    Q_OBJECT
public:
    explicit TRunUnderReview(TPointCountRun &run, QObject *parent = nullptr);

    QString ItemisedFile() const override;
    QString KeyMappingFile() const override;
    QChar Delimiter() const override;
    int HeaderLines() const override;
    QStringList ItemisedLines() const override;
    bool Reclassify(qint32 point, QChar newKey) override;
    bool CanUndo() const override;
    bool Undo() override;

private:
    TPointCountRun &run;
};
