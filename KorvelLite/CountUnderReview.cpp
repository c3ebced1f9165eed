/*
 * Presents a running count to a reviewer by passing each request straight to the TPointCountRun.
 * It keeps no copy of the records, so every call reflects the run at that moment. The run is held
 * by reference and must outlive this object.
 */
#include "CountUnderReview.h"

#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "PointCountRun.h"

TRunUnderReview::TRunUnderReview(TPointCountRun &run, QObject *parent)
    : TCountUnderReview(parent), run(run)
{
    // Four different events of the run all become countChanged, so a listener learns that
    // something changed but not what.
    connect(&run, &TPointCountRun::pointLogged, this, &TCountUnderReview::countChanged);
    connect(&run, &TPointCountRun::pointUndone, this, &TCountUnderReview::countChanged);
    connect(&run, &TPointCountRun::pointChanged, this, &TCountUnderReview::countChanged);
    connect(&run, &TPointCountRun::countSorted, this, &TCountUnderReview::countChanged);
    connect(&run, &TPointCountRun::reclassificationUndoableChanged, this,
            &TCountUnderReview::undoableChanged);
}

QString TRunUnderReview::ItemisedFile() const
{
    return run.klState ? run.klState->lgFileName1 : QString();
}

QString TRunUnderReview::KeyMappingFile() const
{
    return run.klState ? run.klState->lgFileName3 : QString();
}

QChar TRunUnderReview::Delimiter() const
{
    return run.Delimiter();
}

int TRunUnderReview::HeaderLines() const
{
    return run.ItemisedList().HeaderLines();
}

QStringList TRunUnderReview::ItemisedLines() const
{
    const TItemisedLog &list = run.ItemisedList();
    QStringList lines;
    lines.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Line(i);
    return lines;
}

bool TRunUnderReview::Reclassify(qint32 point, QChar newKey)
{
    return run.Reclassify(HeaderLines() + point - 1, newKey);
}

bool TRunUnderReview::CanUndo() const
{
    return run.CanUndoReclassification();
}

bool TRunUnderReview::Undo()
{
    return run.UndoReclassification();
}
