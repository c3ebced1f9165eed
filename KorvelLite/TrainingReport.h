#pragma once
// How well an operator counted a virtual thin section, whose true mineral is known at every
// stage position: the true mineral under each counted point, the confusion matrix (true mineral
// by key), the share of points given the right key, and the count's modal analysis beside the
// section's true composition with the count's intervals.
//
// A key stands for the mineral its category is named after (the names compared trimmed and
// without regard to case); a key that has no name at all stands for the mineral the section
// gives that letter. A category that names no mineral of the section, and a mineral no key
// stands for, are kept in the report as such. The skip key and the isolated channels are left
// out, as they are of the modal analysis.

#include "CountIntervals.h"
#include "TidyExport.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class CKLState;
class TCategoryNames;
class TItemisedLog;
class TSteppingStage;
class TVirtualSection;
struct TCameraSettings;
struct TCountingRules;
struct TCountPair;
struct TCountSummary;
struct TItemisedRecord;
struct TRecordedSection;

// One logged point: its key and the stage position its record holds (stage units).
struct TTrainingPoint
{
    QString key;
    qint32 x = 0;
    qint32 y = 0;
};

struct TTrainingMineral
{
    QString name;
    double trueShare = 0;   // percent of the section's area, from its recipe
    QStringList keys;       // the count's keys that stand for it
    qint64 atPoints = 0;    // compared points that lie on it
    qint64 counted = 0;     // compared points given one of its keys
    qint64 correct = 0;     // points on it given one of its keys
    double countedShare = 0; // percent of the compared points
    TShareInterval interval; // of countedShare
    bool WithinInterval() const
    {
        return trueShare >= interval.low && trueShare <= interval.high;
    }
};

struct TTrainingCategory
{
    QString key;
    QString name;     // from the count's key names; empty when the key has none
    int mineral = -1; // index into the minerals; -1 when it names none of them
    bool byKey = false; // matched by the section's letter for the mineral (the key has no name)
    qint64 counted = 0; // compared points given this key
    double share = 0;   // percent of the compared points
    TShareInterval interval;
};

// The section a count's points are judged on, and whether the count recorded it or it is the
// one the camera settings show now (for a count that records none).
struct TTrainingTruth
{
    std::unique_ptr<TVirtualSection> section;
    double micronsPerUnitX = 1.0;
    double micronsPerUnitY = 1.0;
    bool recorded = false;
};

struct TTrainingReport
{
    QString recipeName;
    quint64 seed = 0;
    bool sectionRecorded = false; // the count's own section, not the current settings' one
    QVector<TTrainingMineral> minerals;     // in the recipe's order
    QVector<TTrainingCategory> categories;  // the counted categories, in the count's order
    // matrix[m][c]: compared points on minerals[m] given categories[c]'s key.
    QVector<QVector<qint64>> matrix;
    qint64 compared = 0; // the counted points (less skips and isolated channels)
    qint64 leftOut = 0;  // points of the skip key and the isolated channels
    qint64 correct = 0;
    TIntervalMethod method = TIntervalMethod::imWilson;
    double confidence = CountIntervals::defaultConfidence;

    // Percent of the compared points given the right key; 0 when none were compared.
    double Accuracy() const { return compared > 0 ? 100.0 * double(correct) / compared : 0.0; }
    TShareInterval AccuracyInterval() const;
    // Whether a key's name names a mineral of the section: a count whose keys are named after
    // its minerals was made for training on it (a letter alone may be any count's).
    bool AnyMatchedByName() const;
};

namespace TrainingReport {

// The report of points counted with the summary's categories on section, whose positions are
// the stage's units times the micrometres per unit of each axis.
TTrainingReport Make(const TVirtualSection &section, const TCountSummary &summary,
                     const TCategoryNames &names, const QVector<TTrainingPoint> &points,
                     double micronsPerUnitX, double micronsPerUnitY);

QVector<TTrainingPoint> PointsOf(const QVector<TItemisedRecord> &records);

// The report of a count read from its files, its intervals taken by method at confidence.
TTrainingReport OfPair(const TVirtualSection &section, const TCountPair &pair,
                       const TCountingRules &rules, const TCategoryNames &names,
                       const TStageGeometry &geometry, TIntervalMethod method,
                       double confidence = CountIntervals::defaultConfidence);

// The report of a count as a run keeps it: the summary of its table, the records of its list,
// the names of its keys (those the logging state's files give) and the stage's micrometres per
// unit (1 without a stage).
TTrainingReport OfRun(const TVirtualSection &section, const TCountSummary &summary,
                      const TItemisedLog &records, QChar delimiter, const CKLState *klState,
                      const TSteppingStage *stage);

// The same, on the section truth gives, placed by its micrometres per unit.
TTrainingReport OfPair(const TTrainingTruth &truth, const TCountPair &pair,
                       const TCountingRules &rules, const TCategoryNames &names,
                       TIntervalMethod method,
                       double confidence = CountIntervals::defaultConfidence);
TTrainingReport OfRun(const TTrainingTruth &truth, const TCountSummary &summary,
                      const TItemisedLog &records, QChar delimiter, const CKLState *klState);

// The virtual section the camera settings show; null when they choose a camera, or, with
// error set, when its recipe cannot be read.
std::unique_ptr<TVirtualSection> SectionOf(const TCameraSettings &settings, QString &error);
// What a count made now on the camera settings' virtual section records of it, the stage
// giving geometry's micrometres per unit; false when they choose a camera, or, with error
// set, when the recipe cannot be read.
bool SectionToRecord(const TCameraSettings &settings, const TStageGeometry &geometry,
                     TRecordedSection &section, QString &error);
// The section of the recorded one.
std::unique_ptr<TVirtualSection> SectionOf(const TRecordedSection &recorded, QString &error);
// The truth for the count whose itemised file is given: the section its side file records;
// else, for a count that records none, the camera settings' section on geometry. No section
// when neither is there; error set when the side file or the recipe cannot be read.
TTrainingTruth TruthFor(const QString &itemisedFile, const TCameraSettings &settings,
                        const TStageGeometry &geometry, QString &error);

// "Correct points: 52 of 60 (86.7 %, 75.6 – 93.1 % Wilson 95 %)"
QString AccuracyText(const TTrainingReport &report);
// "Virtual section: Granite, seed 7"
QString SectionText(const TTrainingReport &report);
// Where the section came from: "The true minerals are those of the section recorded with the
// count." or, for a count that records none, that they are taken from the current settings.
QString TruthSourceText(const TTrainingReport &report);
// What did not match, one sentence each: a category that names no mineral, a mineral that no
// key stands for, a key taken by the section's letter; none when everything matched by name.
QStringList MatchingNotes(const TTrainingReport &report);

// One row per mineral of the section, then one per category that names none: mineral, key,
// name, match ("name", "letter", "no key", "no mineral"), true_share_percent, points_on,
// points_counted, points_correct, counted_share_percent, lower_percent, upper_percent,
// within_interval, one column as_<key> per category (the confusion matrix's row), then the
// same in every row: interval, confidence, points_compared, points_correct_total,
// accuracy_percent, recipe, seed, section ("recorded with the count" or "current settings").
TTidyTable Rows(const TTrainingReport &report);

} // namespace TrainingReport
