#pragma once
// A counted point given another category: its itemised record gets the new key code and key,
// keeps its position and the rest of its fields, and carries the change in its comment
// ("reclassified from Q to F on 31/12/2026", after the comment it had). One rule for a point
// reclassified during its run and for a count's files reviewed long afterwards.

#include "PointCountKeys.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

// Today, as a reclassification dates itself; a test gives a fixed day.
using TToday = std::function<QDate()>;
TToday SystemToday();

// The day in the short date format the itemised file's header gives its date in.
QString ReclassificationDayText(const QDate &day);
// "reclassified from Q to F on <day>"
QString ReclassificationNote(QChar from, QChar to, const QDate &day);

struct TReclassifiedRecord
{
    enum class TOutcome { changed, unchanged, refused };
    TOutcome outcome = TOutcome::refused;
    QString record; // the record with the new key (changed)
    QChar from;     // the key it had
    QChar to;       // the key logged for the new key (the case folded as the count folds it)
    QString error;  // why it was refused, as the operator reads it
};

// The record with newKey. Refused when newKey names no category a counted point can have
// (the skip key, the delimiter, a control key) or the record has no key field; unchanged when
// the point already has that category.
TReclassifiedRecord ReclassifyRecord(const QString &record, QChar newKey,
                                     const TPointCountKeyRules &rules, QChar skipChar,
                                     const QDate &day);
