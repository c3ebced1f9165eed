/*
 * Compares the keys given to the points of a count with the minerals a virtual section really has
 * there. TruthFor chooses the section, the one recorded with the count before that of the camera
 * settings, and its section must be checked for null before OfPair or OfRun use it. Those gather
 * the summary, the records and the scale from a finished pair or a running log and hand them to
 * Make, which ties keys to minerals, tallies the points and works out shares and intervals. The
 * texts, the notes and Rows only read the finished report. SectionToRecord supplies what a later
 * TruthFor needs to rebuild the same section.
 */
#include "TrainingReport.h"

#include "CameraSettings.h"
#include "CategoryNames.h"
#include "CountIdentity.h"
#include "CountPairReader.h"
#include "CountStatistics.h"
#include "ItemisedLog.h"
#include "ItemisedRecord.h"
#include "KorvelLiteState.h"
#include "SteppingStage.h"
#include "SectionRecipe.h"
#include "VirtualSection.h"

#include <QHash>
#include <QJsonDocument>
#include <QPointF>

namespace {

// Names are compared in this form, so " Quartz" in a list of names and "quartz" in a recipe are
// the same mineral.
QString Folded(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

// Gives the index of the first mineral of that name, or -1. A blank name is turned away at once,
// as it would otherwise match a mineral whose own name is blank.
int MineralNamed(const TSectionRecipe &recipe, const QString &name)
{
    const QString wanted = Folded(name);
    if (wanted.isEmpty())
        return -1;
    for (int m = 0; m < recipe.minerals.size(); ++m)
        if (Folded(recipe.minerals[m].name) == wanted)
            return m;
    return -1;
}

// Finds the first mineral with the key's letter, ignoring case; a key that is not exactly one
// character long has no letter to compare and gives -1.
int MineralLettered(const TSectionRecipe &recipe, const QString &key)
{
    if (key.size() != 1)
        return -1;
    for (int m = 0; m < recipe.minerals.size(); ++m)
        if (recipe.minerals[m].key.toCaseFolded() == key.at(0).toCaseFolded())
            return m;
    return -1;
}

QString Percent(double value)
{
    return QString::number(value, 'f', 1);
}

// The confidence is held as a fraction: 0.95 is shown as "95 %" and 0.995 as "99.5 %". The
// two-sigma method takes no confidence, so its title stands alone.
QString IntervalTitle(const TTrainingReport &report)
{
    if (report.method == TIntervalMethod::imTwoSigma)
        return CountIntervals::MethodTitle(report.method);
    return CountIntervals::MethodTitle(report.method) + QLatin1Char(' ') +
           QString::number(report.confidence * 100, 'g', 3) + QStringLiteral(" %");
}

// A negative mineral must be tested first, since byKey says nothing about a category that matched
// no mineral.
QString MatchName(const TTrainingCategory &category)
{
    if (category.mineral < 0)
        return QStringLiteral("no mineral");
    return category.byKey ? QStringLiteral("letter") : QStringLiteral("name");
}

} // namespace

// Uses the report's own method and confidence, so the accuracy and the shares in the report are
// judged alike.
TShareInterval TTrainingReport::AccuracyInterval() const
{
    return CountIntervals::ShareInterval(method, correct, compared, confidence);
}

bool TTrainingReport::AnyMatchedByName() const
{
    for (const TTrainingCategory &c : categories)
        if (c.mineral >= 0 && !c.byKey)
            return true;
    return false;
}

namespace TrainingReport {

// Works in three steps that must keep their order: tie each counted key to a mineral, tally the
// points, then derive the shares from the finished tallies. The points are in stage units, and the
// two factors turn them into microns.
TTrainingReport Make(const TVirtualSection &section, const TCountSummary &summary,
                     const TCategoryNames &names, const QVector<TTrainingPoint> &points,
                     double micronsPerUnitX, double micronsPerUnitY)
{
    const TSectionRecipe &recipe = section.Recipe();
    TTrainingReport report;
    report.recipeName = recipe.name;
    report.seed = section.Seed();
    report.method = summary.method;
    report.confidence = summary.confidence;
    // The report's minerals stand in the recipe's order, so one index serves both lists, the
    // matrix rows and the result of MineralAt.
    for (const TRecipeMineral &m : recipe.minerals) {
        TTrainingMineral mineral;
        mineral.name = m.name;
        mineral.trueShare = m.sharePercent;
        report.minerals.append(mineral);
    }
    // Holds each key's place in categories, which is also its column in the matrix.
    QHash<QString, int> categoryOfKey;
    for (const TCategoryEstimate &e : summary.counted) {
        TTrainingCategory category;
        category.key = e.key;
        category.name = names.NameOf(e.key);
        // The letter is tried only for a key without a name. A key that has a name matching no
        // mineral stays unmatched even if its letter would fit, because the name says what the
        // counter meant.
        if (category.name.trimmed().isEmpty()) {
            category.mineral = MineralLettered(recipe, e.key);
            category.byKey = category.mineral >= 0;
        } else {
            category.mineral = MineralNamed(recipe, category.name);
        }
        // Several keys may stand for one mineral; their points are then added together in its
        // counted tally.
        if (category.mineral >= 0)
            report.minerals[category.mineral].keys.append(e.key);
        categoryOfKey.insert(e.key, int(report.categories.size()));
        report.categories.append(category);
    }
    // One row for each true mineral and one column for each key, made only now that both lists
    // have their final length.
    report.matrix = QVector<QVector<qint64>>(
        report.minerals.size(), QVector<qint64>(report.categories.size(), 0));

    for (const TTrainingPoint &point : points) {
        const auto found = categoryOfKey.constFind(point.key);
        // Keys that are not among the summary's counted categories, such as skips, are only
        // tallied in leftOut. They enter neither compared nor any share.
        if (found == categoryOfKey.constEnd()) {
            ++report.leftOut;
            continue;
        }
        // The result is used directly as an index into minerals and matrix, so the section has to
        // name one of the recipe's minerals at every point asked for.
        const int truth = section.MineralAt(
            QPointF(point.x * micronsPerUnitX, point.y * micronsPerUnitY));
        TTrainingCategory &category = report.categories[*found];
        TTrainingMineral &onMineral = report.minerals[truth];
        ++report.compared;
        ++category.counted;
        ++onMineral.atPoints;
        ++report.matrix[truth][*found];
        // Each point is booked on two sides: atPoints goes to the mineral truly there, counted to
        // the one the key stands for. A point on mineral 0 given a key for mineral 1 raises
        // atPoints of 0 and counted of 1, adds one in matrix row 0 and leaves correct alone.
        if (category.mineral >= 0)
            ++report.minerals[category.mineral].counted;
        // An unmatched key holds -1, which equals no mineral, so its points lower the accuracy
        // without a test of their own.
        if (category.mineral == truth) {
            ++report.correct;
            ++onMineral.correct;
        }
    }

    const qint64 n = report.compared;
    // Without points the shares are 0 instead of a division by zero; Rows and AccuracyText look at
    // compared to avoid showing them. 45 points of 60 give 75.0.
    const auto share = [n](qint64 k) { return n > 0 ? 100.0 * double(k) / n : 0.0; };
    for (TTrainingCategory &c : report.categories) {
        c.share = share(c.counted);
        c.interval = CountIntervals::ShareInterval(report.method, c.counted, n, report.confidence);
    }
    // The minerals are divided by the same n as the categories, so their shares and those of the
    // unmatched categories add up to 100.
    for (TTrainingMineral &m : report.minerals) {
        m.countedShare = share(m.counted);
        m.interval = CountIntervals::ShareInterval(report.method, m.counted, n, report.confidence);
    }
    return report;
}

// Keeps only what Make needs of a record; x and y stay in stage units.
QVector<TTrainingPoint> PointsOf(const QVector<TItemisedRecord> &records)
{
    QVector<TTrainingPoint> points;
    points.reserve(records.size());
    for (const TItemisedRecord &r : records)
        points.append({r.key, r.x, r.y});
    return points;
}

TTrainingReport OfPair(const TVirtualSection &section, const TCountPair &pair,
                       const TCountingRules &rules, const TCategoryNames &names,
                       const TStageGeometry &geometry, TIntervalMethod method,
                       double confidence)
{
    // Summary and records come from the same pair: the summary settles which keys count, the
    // records say where each point lies.
    const TCountSummary summary = SummariseCountPair(pair, rules, method, confidence);
    const QVector<TItemisedRecord> records =
        ItemisedRecords(pair.itemisedLines, pair.headerLines, pair.delimiter);
    return Make(section, summary, names, PointsOf(records), geometry.xIncrementInMicrons,
                geometry.yIncrementInMicrons);
}

TTrainingReport OfRun(const TVirtualSection &section, const TCountSummary &summary,
                      const TItemisedLog &records, QChar delimiter, const CKLState *klState,
                      const TSteppingStage *stage)
{
    // The names are those belonging to the count's own files. Without a state a default set of
    // names is used, and without a stage one unit is taken as one micron.
    const TCategoryNames names = klState ? TCategoryNames::ForCount(klState->lgFileName1,
                                                                    klState->lgFileName3)
                                         : TCategoryNames();
    return Make(section, summary, names,
                PointsOf(ItemisedRecords(records.Lines(), records.HeaderLines(), delimiter)),
                stage ? stage->xIncrementInMicrons : 1.0, stage ? stage->yIncrementInMicrons : 1.0);
}

// The scale comes from the truth, not from the present stage, so a recorded count is placed on its
// section with the increments it was made with. truth.section must not be null.
TTrainingReport OfPair(const TTrainingTruth &truth, const TCountPair &pair,
                       const TCountingRules &rules, const TCategoryNames &names,
                       TIntervalMethod method, double confidence)
{
    TStageGeometry geometry;
    geometry.xIncrementInMicrons = truth.micronsPerUnitX;
    geometry.yIncrementInMicrons = truth.micronsPerUnitY;
    TTrainingReport report =
        OfPair(*truth.section, pair, rules, names, geometry, method, confidence);
    // Make does not know where its section came from, so the origin is entered afterwards;
    // TruthSourceText and Rows tell it to the reader.
    report.sectionRecorded = truth.recorded;
    return report;
}

TTrainingReport OfRun(const TTrainingTruth &truth, const TCountSummary &summary,
                      const TItemisedLog &records, QChar delimiter, const CKLState *klState)
{
    // From here on as in the form taking a stage, but with the truth's scale. Here too
    // truth.section must be set.
    const TCategoryNames names = klState ? TCategoryNames::ForCount(klState->lgFileName1,
                                                                    klState->lgFileName3)
                                         : TCategoryNames();
    TTrainingReport report =
        Make(*truth.section, summary, names,
             PointsOf(ItemisedRecords(records.Lines(), records.HeaderLines(), delimiter)),
             truth.micronsPerUnitX, truth.micronsPerUnitY);
    report.sectionRecorded = truth.recorded;
    return report;
}

// False has two meanings that the caller tells apart by error: empty when the settings do not
// count on a virtual section, otherwise the reason the recipe could not be loaded. The section is
// filled in only after the recipe has loaded, so on false it is unchanged.
bool SectionToRecord(const TCameraSettings &settings, const TStageGeometry &geometry,
                     TRecordedSection &section, QString &error)
{
    error.clear();
    if (!CameraSettings::CountsOnVirtualSection(settings))
        return false;
    TSectionRecipe recipe;
    QByteArray json;
    if (!SectionRecipe::Load(settings.recipe, recipe, error, &json))
        return false;
    // Compact, keys in order: the recipe's own values, without its file's layout.
    section.recipeJson = QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
    section.recipeSource = settings.recipe;
    section.seed = settings.seed;
    // The scale belongs to the record because the log holds stage units: with other increments the
    // same units would fall on other places of the section.
    section.xMicronsPerUnit = geometry.xIncrementInMicrons;
    section.yMicronsPerUnit = geometry.yIncrementInMicrons;
    return true;
}

// Recipe and seed together are all that is needed to build the section again. Null means the
// recorded recipe did not parse. Unlike the form taking camera settings, this one does not clear
// error first.
std::unique_ptr<TVirtualSection> SectionOf(const TRecordedSection &recorded, QString &error)
{
    TSectionRecipe recipe;
    if (!SectionRecipe::Parse(recorded.recipeJson, recipe, error))
        return nullptr;
    return std::make_unique<TVirtualSection>(recipe, recorded.seed);
}

TTrainingTruth TruthFor(const QString &itemisedFile, const TCameraSettings &settings,
                        const TStageGeometry &geometry, QString &error)
{
    error.clear();
    TTrainingTruth truth;
    TCountIdentity identity;
    // A count without a file, such as one not yet saved, is treated like a file that has no
    // identity.
    const TIdentityRead read = itemisedFile.isEmpty()
                                   ? TIdentityRead::irAbsent
                                   : ReadCountIdentity(itemisedFile, identity, &error);
    // A damaged identity ends the search with no section. Falling back to the camera settings
    // would compare the count with a section that may not be its own.
    if (read == TIdentityRead::irDamaged)
        return truth;
    // A recorded section is final: if its recipe cannot be parsed, the truth returns with a null
    // section and the error, and the settings are not tried. An identity that holds no section
    // goes on to the settings below.
    if (read == TIdentityRead::irRead && !identity.section.IsEmpty()) {
        truth.section = SectionOf(identity.section, error);
        truth.micronsPerUnitX = identity.section.xMicronsPerUnit;
        truth.micronsPerUnitY = identity.section.yMicronsPerUnit;
        truth.recorded = true;
        return truth;
    }
    // The camera settings' section goes with the current geometry, as nothing was recorded with
    // the count. It may be null here as well.
    truth.section = SectionOf(settings, error);
    truth.micronsPerUnitX = geometry.xIncrementInMicrons;
    truth.micronsPerUnitY = geometry.yIncrementInMicrons;
    return truth;
}

// Null with an empty error means that the settings do not count on a virtual section, which is no
// failure; a recipe that does not load leaves its message in error.
std::unique_ptr<TVirtualSection> SectionOf(const TCameraSettings &settings, QString &error)
{
    error.clear();
    if (!CameraSettings::CountsOnVirtualSection(settings))
        return nullptr;
    TSectionRecipe recipe;
    if (!SectionRecipe::Load(settings.recipe, recipe, error))
        return nullptr;
    return std::make_unique<TVirtualSection>(recipe, settings.seed);
}

QString AccuracyText(const TTrainingReport &report)
{
    // Without compared points there is neither a percentage nor an interval to show.
    if (report.compared == 0)
        return QStringLiteral("Correct points: none counted yet");
    const TShareInterval interval = report.AccuracyInterval();
    // The last arg call fills %3 to %6 in a single pass, so a percent sign inside the interval's
    // title is not taken for another marker.
    return QStringLiteral("Correct points: %1 of %2 (%3 %, %4 – %5 % %6)")
        .arg(report.correct)
        .arg(report.compared)
        .arg(Percent(report.Accuracy()), Percent(interval.low), Percent(interval.high),
             IntervalTitle(report));
}

QString SectionText(const TTrainingReport &report)
{
    return QStringLiteral("Virtual section: %1, seed %2").arg(report.recipeName).arg(report.seed);
}

// Relies on sectionRecorded, which the forms of OfPair and OfRun taking a truth set.
QString TruthSourceText(const TTrainingReport &report)
{
    return report.sectionRecorded
               ? QStringLiteral("The true minerals are those of the section recorded with the "
                                "count.")
               : QStringLiteral("The count records no section: the true minerals are taken "
                                "from the current camera settings.");
}

// Explains what the reader could not guess from the figures: keys taken by their letter, keys that
// match nothing, and minerals that no key stands for. A key matched by its name is the normal case
// and gets no note.
QStringList MatchingNotes(const TTrainingReport &report)
{
    QStringList notes;
    for (const TTrainingCategory &c : report.categories) {
        if (c.mineral >= 0 && c.byKey)
            notes.append(QStringLiteral("Key %1 has no name; it is taken for %2, the section's "
                                        "mineral of that letter.")
                             .arg(c.key, report.minerals[c.mineral].name));
        else if (c.mineral < 0 && c.name.trimmed().isEmpty())
            notes.append(QStringLiteral("Key %1 has no name and no mineral of the section has "
                                        "its letter: its points are never correct.")
                             .arg(c.key));
        else if (c.mineral < 0)
            notes.append(QStringLiteral("Key %1 (%2) names no mineral of the section: its "
                                        "points are never correct.")
                             .arg(c.key, c.name.trimmed()));
    }
    // The points lying on such a mineral were given some other key or an unmatched one, so none of
    // them can be correct.
    for (const TTrainingMineral &m : report.minerals)
        if (m.keys.isEmpty())
            notes.append(QStringLiteral("No key of the count stands for %1: its points are "
                                        "never correct.")
                             .arg(m.name));
    return notes;
}

// One row for each mineral, then one for each key that matched none. Each row is made of the same
// three parts as the columns: 12 cells of its own, one for each key, and the 8 in common. With 3
// keys that makes 23, and a cell added to one part must be added to the columns and to both kinds
// of row.
TTidyTable Rows(const TTrainingReport &report)
{
    TTidyTable table;
    table.columns = QStringList{
        QStringLiteral("mineral"),        QStringLiteral("key"),
        QStringLiteral("name"),           QStringLiteral("match"),
        QStringLiteral("true_share_percent"), QStringLiteral("points_on"),
        QStringLiteral("points_counted"), QStringLiteral("points_correct"),
        QStringLiteral("counted_share_percent"), QStringLiteral("lower_percent"),
        QStringLiteral("upper_percent"),  QStringLiteral("within_interval")};
    // These columns show what the points on a mineral were taken for: as_Q in the row of a mineral
    // is the number of its points counted with key Q.
    for (const TTrainingCategory &c : report.categories)
        table.columns.append(QStringLiteral("as_") + c.key);
    table.columns += QStringList{
        QStringLiteral("interval"),         QStringLiteral("confidence"),
        QStringLiteral("points_compared"),  QStringLiteral("points_correct_total"),
        QStringLiteral("accuracy_percent"), QStringLiteral("recipe"),
        QStringLiteral("seed"),             QStringLiteral("section")};

    const bool any = report.compared > 0;
    // Figures that depend on the compared points are missing while there are none, so that the
    // zeros set by Make do not pass for results.
    const auto fixed = [any](double value) {
        return any ? TTidyCell::Fixed(value, 2) : TTidyCell::Missing();
    };
    // The same for the whole report and repeated in each row, so that every row can be read
    // without the others.
    const QVector<TTidyCell> common{
        TTidyCell::Text(CountIntervals::MethodName(report.method)),
        report.method == TIntervalMethod::imTwoSigma
            ? TTidyCell::Missing()
            : TTidyCell::Number(QString::number(report.confidence)),
        TTidyCell::Integer(report.compared), TTidyCell::Integer(report.correct),
        fixed(report.Accuracy()), TTidyCell::Text(report.recipeName),
        TTidyCell::Number(QString::number(report.seed)),
        TTidyCell::Text(report.sectionRecorded ? QStringLiteral("recorded with the count")
                                               : QStringLiteral("current settings"))};

    for (int m = 0; m < report.minerals.size(); ++m) {
        const TTrainingMineral &mineral = report.minerals[m];
        QStringList categoryNames;
        QString match = QStringLiteral("no key");
        // The names are gathered in the order of the categories, the same order in which Make
        // filled the mineral's keys. With several keys, match tells how the last of them was
        // matched.
        for (const TTrainingCategory &c : report.categories)
            if (c.mineral == m) {
                categoryNames.append(c.name.trimmed());
                match = MatchName(c);
            }
        QVector<TTidyCell> row{
            TTidyCell::Text(mineral.name),
            mineral.keys.isEmpty() ? TTidyCell::Missing()
                                   : TTidyCell::Text(mineral.keys.join(QLatin1Char(' '))),
            mineral.keys.isEmpty() ? TTidyCell::Missing()
                                   : TTidyCell::Text(categoryNames.join(QLatin1Char(' '))),
            TTidyCell::Text(match),
            TTidyCell::Fixed(mineral.trueShare, 2),
            TTidyCell::Integer(mineral.atPoints),
            TTidyCell::Integer(mineral.counted),
            TTidyCell::Integer(mineral.correct),
            fixed(mineral.countedShare),
            fixed(mineral.interval.low),
            fixed(mineral.interval.high),
            any ? TTidyCell::Text(mineral.WithinInterval() ? QStringLiteral("yes")
                                                           : QStringLiteral("no"))
                : TTidyCell::Missing()};
        // Row m of the matrix; its cells add up to the mineral's points_on.
        for (int c = 0; c < report.categories.size(); ++c)
            row.append(TTidyCell::Integer(report.matrix[m][c]));
        table.rows.append(row + common);
    }
    // Keys without a mineral need rows of their own, or their points would be missing from
    // points_counted and the shares would not reach 100.
    for (const TTrainingCategory &c : report.categories) {
        if (c.mineral >= 0)
            continue;
        // No mineral means no true share, no points lying on it and no verdict on the interval, so
        // those cells are missing. The correct points are a real 0.
        QVector<TTidyCell> row{TTidyCell::Missing(),
                               TTidyCell::Text(c.key),
                               c.name.trimmed().isEmpty() ? TTidyCell::Missing()
                                                          : TTidyCell::Text(c.name.trimmed()),
                               TTidyCell::Text(MatchName(c)),
                               TTidyCell::Missing(),
                               TTidyCell::Missing(),
                               TTidyCell::Integer(c.counted),
                               TTidyCell::Integer(0),
                               fixed(c.share),
                               fixed(c.interval.low),
                               fixed(c.interval.high),
                               TTidyCell::Missing()};
        // Left missing because the row stands for no true mineral; the points of this key are
        // already in its as_ column in the rows above.
        for (int other = 0; other < report.categories.size(); ++other)
            row.append(TTidyCell::Missing());
        table.rows.append(row + common);
    }
    return table;
}

} // namespace TrainingReport
