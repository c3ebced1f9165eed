#pragma once
// Who and what a count is: the operator, the sample and the slide, the key mapping in force,
// the area of interest and the pattern with its step sizes, when the count started and ended,
// for a recount, the count it recounts and the stage positions it visits, and, for a count made
// on the virtual thin section, the section it was made on. It is kept in a
// small JSON file beside the pair ("<stem>.korvel.json"), replaced durably whenever it
// changes; the .lg1/.lg2 files never carry it, so a pair without it reads as before.

#include <QByteArray>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QVector>

class CKLState;
class TMicroscopeSlide;

// The recount's part: the first count (its itemised file, relative to the side file's folder
// when it lies below it) and the positions to visit, in the order they are visited.
struct TRecountPlan
{
    QString recountOf;
    bool shuffled = false;
    quint32 seed = 0;
    // The first count's distinct positions; the plan visits all of them or a subset.
    qint32 positionsInFirst = 0;
    QVector<QPoint> positions;

    bool IsEmpty() const { return recountOf.isEmpty() && positions.isEmpty(); }
    bool operator==(const TRecountPlan &other) const;
};

// The virtual thin section a count was made on: all that its true minerals follow from. The
// recipe is kept whole, as the JSON it was read from, not by its name or path, which may later
// name another recipe or none.
struct TRecordedSection
{
    QString recipeSource;  // the built-in name or the file the recipe was read from
    QByteArray recipeJson; // the recipe, compact JSON
    quint64 seed = 0;
    // The stage's micrometres per unit, which place the records' positions on the section.
    double xMicronsPerUnit = 1.0;
    double yMicronsPerUnit = 1.0;

    bool IsEmpty() const { return recipeJson.isEmpty(); }
    bool operator==(const TRecordedSection &other) const;
};

struct TCountIdentity
{
    QString operatorName;
    QString sample;
    QString slide;
    QString keyMappingFile;
    // The key mapping's categories, key and name, in key order.
    QVector<QPair<QString, QString>> keyNames;
    qint32 areaLeft = 0;
    qint32 areaBottom = 0;
    qint32 areaRight = 0;
    qint32 areaTop = 0;
    QString patternShape;
    qint32 xStep = 0;
    qint32 yStep = 0;
    double xStepMicrons = 0.0;
    double yStepMicrons = 0.0;
    qint32 target = 0;
    // Local times with their offset from UTC, "2026-05-04T09:30:00+02:00"; ended is empty
    // while the count has not been closed.
    QString started;
    QString ended;
    TRecountPlan recount;
    TRecordedSection section;

    bool operator==(const TCountIdentity &other) const;
};

// "<folder>/<stem>.korvel.json" for the pair's itemised file "<folder>/<stem>.<ext>".
QString CountIdentityPath(const QString &itemisedFile);

// The file's bytes: UTF-8 JSON, keys in a fixed order, LF line ends.
QByteArray CountIdentityJson(const TCountIdentity &identity);
// False, with the reason, when the bytes are not a count's identity.
bool ParseCountIdentity(const QByteArray &bytes, TCountIdentity &identity, QString *error);

enum class TIdentityRead { irAbsent, irRead, irDamaged };
// Reads the side file of the pair whose itemised file is given.
TIdentityRead ReadCountIdentity(const QString &itemisedFile, TCountIdentity &identity,
                                QString *error);
// Replaces the side file durably; false with the reason when it cannot be written.
bool WriteCountIdentity(const QString &itemisedFile, const TCountIdentity &identity,
                        QString *error);

// The slide's area and pattern and the options' key mapping as they stand now.
void DescribeSetUp(const TMicroscopeSlide &slide, const CKLState &klState,
                   TCountIdentity &identity);
// The time now as the side file keeps it.
QString IdentityTimeNow();
// The lines the statistics window and the summary show ("Operator: …"); none for an empty
// identity.
QStringList IdentityLines(const TCountIdentity &identity);
