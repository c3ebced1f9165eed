// The training report on the virtual section: the confusion matrix and the share of correct
// points on a section of three distinct minerals at positions whose true mineral is known, the
// modal analysis beside the true composition with the count's intervals, the categories and
// minerals that do not match said in words, the CSV's bytes (alone and beside the exported
// summary), the window's controls, and the window following a run on the simulated stage.

#include "CameraSettings.h"
#include "CategoryNames.h"
#include "CountExportCommands.h"
#include "CountIdentity.h"
#include "CountPairReader.h"
#include "CountStatistics.h"
#include "CountStatisticsWindow.h"
#include "CumulativeTable.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "ItemisedRecord.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "ProgramOnStage.h"
#include "ReportCommand.h"
#include "SectionRecipe.h"
#include "SlideOnStage.h"
#include "TrainingReport.h"
#include "TrainingReportWindow.h"
#include "VirtualSection.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

// Lets the enum travel in a QVariant, which addColumn() and QFETCH need for the column of interval
// methods. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(TIntervalMethod)

namespace {

// The order of the minerals matters: the tests use 0 for quartz, 1 for feldspar and 2 for biotite
// as indices. The shares add up to 100, and the recipe's name appears in the expected CSV and
// captions.
const QByteArray recipeJson = R"({"name": "Training fixture", "minerals": [
  {"name": "Quartz", "key": "Q", "share": 50, "grainSize": {"mean": 400, "spread": 0.3},
   "plane": "#f0f0f0", "crossed": "#c8c8c8"},
  {"name": "Feldspar", "key": "F", "share": 30, "grainSize": {"mean": 400, "spread": 0.3},
   "plane": "#e0c8a0", "crossed": "#808080"},
  {"name": "Biotite", "key": "B", "share": 20, "grainSize": {"mean": 400, "spread": 0.3},
   "plane": "#704020", "crossed": "#503010"}]})";
// The matrix does not depend on this value, because the fixture looks for points on each mineral.
// The expected CSV and captions do, as they print the seed.
constexpr quint64 seed = 3;

// Stops the whole program when the recipe does not parse. QVERIFY cannot be used here, because it
// returns without a value.
TSectionRecipe FixtureRecipe()
{
    TSectionRecipe recipe;
    QString error;
    if (!SectionRecipe::Parse(recipeJson, recipe, error))
        qFatal("fixture recipe: %s", qPrintable(error));
    return recipe;
}

// The first positions (micrometres, a 1 mm grid) that lie on each mineral, count of each.
QVector<QVector<QPoint>> PositionsOnEachMineral(const TVirtualSection &section, int count)
{
    // One list per mineral, in the recipe's order. The scan goes row by row over 60 columns and
    // 100 rows. A mineral found fewer than count times gets a shorter list, and a caller that
    // indexes past its end is out of range.
    QVector<QVector<QPoint>> found(section.Recipe().minerals.size());
    for (int y = 0; y < 100000; y += 1000)
        for (int x = 0; x < 60000; x += 1000) {
            const int mineral = section.MineralAt(QPointF(x, y));
            if (found[mineral].size() < count)
                found[mineral].append(QPoint(x, y));
        }
    return found;
}

// Builds the cumulative table a count of these points would have, one row per key. The keys stand
// in the order of their first appearance, and the tests rely on it: the fixture gives Q, F, B and
// then the space for the skipped point. The last two columns stay empty.
void Fill(TCumulativeTable &table, const QVector<TTrainingPoint> &points)
{
    table.InitialiseGrid();
    QStringList keys;
    for (const TTrainingPoint &p : points)
        if (!keys.contains(p.key))
            keys.append(p.key);
    for (const QString &key : keys) {
        int n = 0;
        // The comparison adds 1 for each point with this key. The fixture gives Q 5, F 4, B 2 and
        // the space 1, which makes 12 points.
        for (const TTrainingPoint &p : points)
            n += p.key == key;
        table.AppendRow(key, QString::number(n), QString(), QString());
    }
}

// Quartz: four given Q, one F; feldspar: three F, one Q; biotite: two B; and one point skipped.
// Positions in micrometres divided by the micrometres per unit.
QVector<TTrainingPoint> FixturePoints(const TVirtualSection &section, double micronsPerUnit = 1.0)
{
    // Six positions of each mineral are asked for because quartz uses the indices 0 to 5: five for
    // its counted points and the last for the skipped one.
    const QVector<QVector<QPoint>> on = PositionsOnEachMineral(section, 6);
    const auto at = [&](int mineral, int i, const char *key) {
        const QPoint p = on[mineral][i];
        // The positions are multiples of 1000 µm, so dividing by 1.0 or 0.5 leaves no fraction for
        // the conversion to cut off: 3000 µm become 6000 half-micrometre units, and the report
        // gets back to exactly the same place.
        return TTrainingPoint{QString::fromLatin1(key), qint32(p.x() / micronsPerUnit),
                              qint32(p.y() / micronsPerUnit)};
    };
    // The minerals are mixed as in a real count, but the first Q, F and B appear in that order.
    // Moving an entry can change the order of the categories, and with it the matrix columns and
    // the expected CSV.
    return {at(0, 0, "Q"), at(1, 0, "F"), at(0, 1, "Q"), at(2, 0, "B"), at(0, 2, "F"),
            at(1, 1, "F"), at(0, 3, "Q"), at(1, 2, "Q"), at(0, 5, " "), at(2, 1, "B"),
            at(1, 3, "F"), at(0, 4, "Q")};
}

TCategoryNames Names(const QStringList &lines)
{
    return TCategoryNames::FromLines(lines);
}

// The spellings differ from the recipe's on purpose: lower case for quartz, capitals and
// surrounding spaces for feldspar. All three must still match. The expected CSV shows the count's
// own spelling, trimmed.
const QStringList allNamed{"Q=quartz", "F= FELDSPAR ", "B=Biotite"};

// Takes the fixture through the whole calculation. The points go in twice: summed up in the table,
// from which the summary takes the counts and intervals, and one by one, so that the report can
// look up the mineral at each position. One unit is one micrometre here.
TTrainingReport FixtureReport(const TVirtualSection &section, const QStringList &names,
                              TIntervalMethod method = TIntervalMethod::imWilson)
{
    const QVector<TTrainingPoint> points = FixturePoints(section);
    TCumulativeTable table;
    Fill(table, points);
    const TCountSummary summary = SummariseCount(table, QChar(' '), {}, 2.0, method);
    return TrainingReport::Make(section, summary, Names(names), points, 1.0, 1.0);
}

// The as_ columns are the matrix columns, one for each key of the count in the count's order, so
// this header fits only counts whose keys are Q, F and B in that order.
const QByteArray header =
    "mineral,key,name,match,true_share_percent,points_on,points_counted,points_correct,"
    "counted_share_percent,lower_percent,upper_percent,within_interval,as_Q,as_F,as_B,interval,"
    "confidence,points_compared,points_correct_total,accuracy_percent,recipe,seed,section\r\n";
// In the quartz row 5 points lie on the mineral, 5 were given its key and 4 are both; 5 of 11 is
// 45.45 %. The columns from "interval" on describe the whole count and repeat in each row, such as
// 9 correct of 11 = 81.82 %.
const QByteArray fixtureCsv = header +
    "Quartz,Q,quartz,name,50.00,5,5,4,45.45,21.27,71.99,yes,4,1,0,wilson,0.95,11,9,81.82,Training fixture,3,current settings\r\n"
    "Feldspar,F,FELDSPAR,name,30.00,4,4,3,36.36,15.17,64.62,yes,1,3,0,wilson,0.95,11,9,81.82,Training fixture,3,current settings\r\n"
    "Biotite,B,Biotite,name,20.00,2,2,2,18.18,5.14,47.70,yes,0,0,2,wilson,0.95,11,9,81.82,Training fixture,3,current settings\r\n";

// The fixture's points as a count S1 in folder, its keys named in S1.kmp.
void WriteFixtureCount(const QString &folder)
{
    const TVirtualSection section(FixtureRecipe(), seed);
    // Each record is the key's character code, the key, x and y, for example "81,Q,3000,0". The
    // comma is the delimiter with code 44 that the tests set in the program's state.
    QByteArray itemised = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
    for (const TTrainingPoint &p : FixturePoints(section))
        itemised += QByteArray::number(p.key.at(0).unicode()) + ',' + p.key.toLatin1() + ',' +
                    QByteArray::number(p.x) + ',' + QByteArray::number(p.y) + "\r\n";
    // A QVERIFY in a helper leaves only the helper. The test is marked as failed, but the caller
    // goes on.
    QVERIFY(WriteFileBytes(folder + "/S1.lg1", itemised));
    // The totals must agree with the itemised lines above: 5, 4 and 2 points and their shares of
    // 11. The skipped point has a line of its own with a share of 0.
    QVERIFY(WriteFileBytes(folder + "/S1.lg2",
                           "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"
                           "Q,5,45.45,0\r\nF,4,36.36,0\r\nB,2,18.18,0\r\n ,1,0,0\r\n"));
    QVERIFY(WriteFileBytes(folder + "/S1.kmp", "Q=quartz\r\nF= FELDSPAR \r\nB=Biotite\r\n"));
}

// The fixture's CSV as made on the section the count records.
QByteArray Recorded(QByteArray csv)
{
    // Works on its own copy, as the argument is passed by value. Each data row ends with this text
    // and the header does not, so only the last column of the data rows changes.
    return csv.replace(",current settings\r\n", ",recorded with the count\r\n");
}

// The side file of S1 in folder recording the fixture's section (seed 3, 1 µm per unit) read
// from a recipe file that is gone since.
void RecordFixtureSection(const QString &folder)
{
    TCountIdentity identity;
    identity.operatorName = QStringLiteral("Ana Ruiz");
    // No test writes this file, so a report can be made only from the recipe text stored in the
    // side file.
    identity.section.recipeSource = folder + "/gone.json";
    identity.section.recipeJson = QJsonDocument::fromJson(recipeJson).toJson(QJsonDocument::Compact);
    identity.section.seed = seed;
    QVERIFY(WriteCountIdentity(folder + "/S1.lg1", identity, nullptr));
}

// Returns null when the window has no table of that name; the tests use the result without
// checking it.
QTableWidget *Table(QWidget &window, const char *name)
{
    return window.findChild<QTableWidget *>(name);
}

// Expects a header item for every column, since the items are not checked for null.
QStringList ColumnHeadings(QTableWidget *table)
{
    QStringList headings;
    for (int c = 0; c < table->columnCount(); ++c)
        headings << table->horizontalHeaderItem(c)->text();
    return headings;
}

// A cell without an item gives an empty text, so the list has one entry per column and can be
// compared as a whole.
QStringList RowTexts(QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

} // namespace

// The tests go from the calculation through its export and the command-line tool to the windows
// and the whole program. Those that write files make their own temporary folder or home, so that
// none depends on what another left behind.
class TestTrainingReport : public QObject
{
    Q_OBJECT

private slots:
    // The stage's units become micrometres by the axis' increments before the truth is looked
    // up: the same points in half-micrometre units give the same matrix.
    void theMatrixAndTheCorrectPointsAreThoseOfTheFixture_data()
    {
        QTest::addColumn<double>("micronsPerUnit");
        QTest::newRow("a micrometre a unit") << 1.0;
        QTest::newRow("half a micrometre a unit") << 0.5;
    }
    void theMatrixAndTheCorrectPointsAreThoseOfTheFixture()
    {
        QFETCH(double, micronsPerUnit);
        const TVirtualSection section(FixtureRecipe(), seed);
        const QVector<TTrainingPoint> points = FixturePoints(section, micronsPerUnit);
        TCumulativeTable table;
        Fill(table, points);
        const TCountSummary summary = SummariseCount(table, QChar(' '), {}, 2.0);
        const TTrainingReport report = TrainingReport::Make(
            section, summary, Names(allNamed), points, micronsPerUnit, micronsPerUnit);

        // The space of the skipped point is no category. The other keys keep the order of the
        // cumulative table, and the matrix columns follow it.
        QCOMPARE(report.categories.size(), 3);
        QCOMPARE(report.categories[0].key, QString("Q"));
        QCOMPARE(report.categories[1].key, QString("F"));
        QCOMPARE(report.categories[2].key, QString("B"));
        // A row for each true mineral and a column for each key. The first row says that of the
        // five points on quartz four were given Q and one F.
        const QVector<QVector<qint64>> expected{{4, 1, 0}, {1, 3, 0}, {0, 0, 2}};
        QCOMPARE(report.matrix, expected);
        // Twelve points less the skipped one. The correct points are the matrix cells where key
        // and mineral agree: 4 + 3 + 2 = 9.
        QCOMPARE(report.compared, qint64(11));
        QCOMPARE(report.leftOut, qint64(1));
        QCOMPARE(report.correct, qint64(9));
        // The accuracy is a percentage, 81.818…, not a fraction. It is compared with a small
        // tolerance because it is computed in floating point.
        QVERIFY(qAbs(report.Accuracy() - 900.0 / 11) < 1e-9);
        QCOMPARE(TrainingReport::AccuracyText(report),
                 QString("Correct points: 9 of 11 (81.8 %, 52.3 – 94.9 % Wilson 95 %)"));
        QCOMPARE(TrainingReport::SectionText(report),
                 QString("Virtual section: Training fixture, seed 3"));
        QCOMPARE(TrainingReport::MatchingNotes(report), QStringList());
    }

    // Each mineral's counted share is that of its keys among the compared points, with the
    // interval the method gives for that count; the truth at the points is kept beside it.
    void theModalAnalysisStandsBesideTheTrueComposition_data()
    {
        QTest::addColumn<TIntervalMethod>("method");
        QTest::newRow("Wilson") << TIntervalMethod::imWilson;
        QTest::newRow("Clopper-Pearson") << TIntervalMethod::imClopperPearson;
        QTest::newRow("2 sigma") << TIntervalMethod::imTwoSigma;
    }
    void theModalAnalysisStandsBesideTheTrueComposition()
    {
        QFETCH(TIntervalMethod, method);
        const TVirtualSection section(FixtureRecipe(), seed);
        const TTrainingReport report = FixtureReport(section, allNamed, method);
        const QVector<double> trueShares{50, 30, 20};
        // Points given a key and points lying on its mineral come to the same numbers here,
        // because the quartz called F and the feldspar called Q cancel out. The case with garnet
        // in the CSV test keeps them apart: biotite has 2 points on it and 0 counted.
        const QVector<qint64> counted{5, 4, 2};
        const QVector<qint64> on{5, 4, 2};
        const QVector<qint64> correct{4, 3, 2};
        QCOMPARE(report.minerals.size(), 3);
        for (int m = 0; m < 3; ++m) {
            const TTrainingMineral &mineral = report.minerals[m];
            QCOMPARE(mineral.trueShare, trueShares[m]);
            QCOMPARE(mineral.counted, counted[m]);
            QCOMPARE(mineral.atPoints, on[m]);
            QCOMPARE(mineral.correct, correct[m]);
            QVERIFY(qAbs(mineral.countedShare - 100.0 * counted[m] / 11) < 1e-9);
            // The expected bounds come from the program's own interval function. This shows that
            // the report passes on the right method, count and total of 11; the numbers themselves
            // are pinned in the expected CSV for Wilson.
            const TShareInterval expected = CountIntervals::ShareInterval(method, counted[m], 11);
            QCOMPARE(mineral.interval.low, expected.low);
            QCOMPARE(mineral.interval.high, expected.high);
            // Both bounds belong to the interval: a true share equal to one of them counts as
            // inside.
            QCOMPARE(mineral.WithinInterval(),
                     trueShares[m] >= expected.low && trueShares[m] <= expected.high);
        }
        // 2 of 11 by the normal interval with z = 2 reaches 20 % but not below 0.
        if (method == TIntervalMethod::imTwoSigma)
            QCOMPARE(report.minerals[2].interval.low, 0.0);
    }

    // A key is matched by its name, trimmed and without regard to case; a key without a name
    // by the section's letter. What matches nothing stays in the report and is said.
    void whatDoesNotMatchIsShownAsSuch_data()
    {
        QTest::addColumn<QStringList>("names");
        // One entry per key in the order Q, F, B, holding the index of its mineral in the recipe,
        // or -1 for a key that stands for none.
        QTest::addColumn<QVector<int>>("mineralOfKey");
        QTest::addColumn<qint64>("correct");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("every key named") << allNamed << QVector<int>{0, 1, 2} << qint64(9)
                                         << QStringList();
        // Both sides are reported: the key that matches no mineral, and the mineral left without a
        // key. The two biotite points no longer count as correct, so 9 becomes 7.
        QTest::newRow("a name of no mineral, a mineral without a key")
            << QStringList{"Q=quartz", "F=feldspar", "B=garnet"} << QVector<int>{0, 1, -1}
            << qint64(7)
            << QStringList{"Key B (garnet) names no mineral of the section: its points are never "
                           "correct.",
                           "No key of the count stands for Biotite: its points are never "
                           "correct."};
        // Only a key without any name falls back on the section's letter. B is taken for biotite,
        // so all 9 points stay correct, and the note says that this was assumed.
        QTest::newRow("a key without a name")
            << QStringList{"Q=Quartz", "F=Feldspar"} << QVector<int>{0, 1, 2} << qint64(9)
            << QStringList{"Key B has no name; it is taken for Biotite, the section's mineral of "
                           "that letter."};
        // Q is the section's letter for quartz, but a key that has a name is judged by the name
        // alone. The four correct quartz points are lost, which leaves 5.
        QTest::newRow("a misspelt name is not a match")
            << QStringList{"Q=Qartz", "F=Feldspar", "B=Biotite"} << QVector<int>{-1, 1, 2}
            << qint64(5)
            << QStringList{"Key Q (Qartz) names no mineral of the section: its points are never "
                           "correct.",
                           "No key of the count stands for Quartz: its points are never "
                           "correct."};
    }
    void whatDoesNotMatchIsShownAsSuch()
    {
        QFETCH(QStringList, names);
        QFETCH(QVector<int>, mineralOfKey);
        QFETCH(qint64, correct);
        QFETCH(QStringList, notes);
        const TVirtualSection section(FixtureRecipe(), seed);
        const TTrainingReport report = FixtureReport(section, names);
        for (int c = 0; c < report.categories.size(); ++c)
            QCOMPARE(report.categories[c].mineral, mineralOfKey[c]);
        QCOMPARE(report.correct, correct);
        QCOMPARE(TrainingReport::MatchingNotes(report), notes);
        // Nothing is dropped: every compared point is still in the matrix.
        qint64 inMatrix = 0;
        // An unmatched key keeps its column, so its points still stand in the row of the mineral
        // they lie on. The sum over all cells is 11 in every data row.
        for (const QVector<qint64> &row : report.matrix)
            for (qint64 n : row)
                inMatrix += n;
        QCOMPARE(inMatrix, qint64(11));
        // One row of the export per mineral and per category that names none.
        const int unmatched = int(std::count(mineralOfKey.begin(), mineralOfKey.end(), -1));
        // With B named garnet that makes 3 + 1 = 4 rows: the biotite row stays although no key
        // stands for it, and the key gets a row too.
        QCOMPARE(TrainingReport::Rows(report).rows.size(), 3 + unmatched);
    }

    void theCsvHoldsTheReport_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("every key named") << allNamed << fixtureCsv;
        // Biotite's points went to a key of no mineral: its row has no key and 0 of 11
        // counted (Wilson 0 - 25.88 %), and the key has a row of its own.
        QTest::newRow("a name of no mineral")
            << QStringList{"Q=quartz", "F=feldspar", "B=garnet"}
            << header +
                   "Quartz,Q,quartz,name,50.00,5,5,4,45.45,21.27,71.99,yes,4,1,0,wilson,0.95,11,7,63.64,Training fixture,3,current settings\r\n"
                   "Feldspar,F,feldspar,name,30.00,4,4,3,36.36,15.17,64.62,yes,1,3,0,wilson,0.95,11,7,63.64,Training fixture,3,current settings\r\n"
                   "Biotite,,,no key,20.00,2,0,0,0.00,0.00,25.88,yes,0,0,2,wilson,0.95,11,7,63.64,Training fixture,3,current settings\r\n"
                   ",B,garnet,no mineral,,,2,0,18.18,5.14,47.70,,,,,wilson,0.95,11,7,63.64,Training fixture,3,current settings\r\n";
    }
    // In the garnet row the true share, the points on the mineral, the verdict on the interval and
    // the as_ columns are empty, because they exist only for a mineral. The as_ columns of the
    // three mineral rows alone add up to the 11 points.
    void theCsvHoldsTheReport()
    {
        QFETCH(QStringList, names);
        QFETCH(QByteArray, expected);
        const TVirtualSection section(FixtureRecipe(), seed);
        QCOMPARE(CsvText(TrainingReport::Rows(FixtureReport(section, names))), expected);
    }

    // File > Export summary writes the training report beside the summary when the camera is
    // the virtual section, and the summary's bytes are the same either way.
    void theSummarysExportWritesTheTrainingBesideIt_data()
    {
        QTest::addColumn<bool>("onVirtualSection");
        QTest::newRow("virtual section") << true;
        QTest::newRow("a camera") << false;
    }
    void theSummarysExportWritesTheTrainingBesideIt()
    {
        QFETCH(bool, onVirtualSection);
        TTempHome home;
        TRecordingDialogs dialogs;
        QTemporaryDir work;
        const QString recipeFile = work.filePath("fixture.json");
        QVERIFY(WriteFileBytes(recipeFile, recipeJson));
        TCameraSettings camera;
        // The recipe and seed are stored in both cases and only the device differs, so the device
        // alone decides whether the training file is written.
        camera.device = onVirtualSection ? CameraSettings::virtualSectionDevice
                                         : QStringLiteral("USB camera");
        camera.recipe = recipeFile;
        camera.seed = seed;
        QVERIFY(CameraSettings::Store(camera));

        WriteFixtureCount(work.path());
        CKLState klState;
        klState.logMode = lmPointCount;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = work.filePath("S1.lg1");
        klState.lgFileName2 = work.filePath("S1.lg2");

        // Only one file name is queued. The training file's name is derived from it, with
        // "-training" in place of "-summary", and no second save dialog is expected.
        dialogs.saveFileNames << work.filePath("S1-summary.csv");
        QVERIFY(ExportCountSummary(klState));
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(QFileInfo::exists(work.filePath("S1-training.csv")), onVirtualSection);
        if (onVirtualSection)
            QCOMPARE(ReadFileBytes(work.filePath("S1-training.csv")), fixtureCsv);
        // The expected summary is built here directly from the two count files. It is checked for
        // both devices, which shows that the training report leaves the summary's bytes alone.
        const QByteArray summary = ReadFileBytes(work.filePath("S1-summary.csv"));
        TCountPair pair;
        QVERIFY(!ReadCountPair(klState.lgFileName1, CountingRulesOf(klState), pair).IsProblem());
        QCOMPARE(summary, SummaryText(SummariseCountPair(pair, CountingRulesOf(klState),
                                                         TIntervalMethod::imWilson, 0.95),
                                      "S1", TCategoryNames::ForCount(klState.lgFileName1, {}),
                                      TExportFormat::efCsv));

        // Exported again: the training file is not replaced without asking.
        if (onVirtualSection) {
            dialogs.saveFileNames << work.filePath("S1-summary.csv");
            // The answers are used in the order of the questions: yes for the summary, no for the
            // training file. Declining the second makes the whole export return false.
            dialogs.answers << mrYes << mrNo;
            QVERIFY(!ExportCountSummary(klState));
            QCOMPARE(dialogs.Texts(),
                     (QStringList{"File " + work.filePath("S1-summary.csv") +
                                      " already exists. Overwrite?",
                                  "File " + work.filePath("S1-training.csv") +
                                      " already exists. Overwrite?"}));
            QCOMPARE(ReadFileBytes(work.filePath("S1-training.csv")), fixtureCsv);
        }
    }

    // A count that records its section is judged on it, whatever the camera settings say now:
    // another seed and recipe, or a camera instead of the virtual section.
    void theExportUsesTheSectionTheCountRecords_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("another seed and recipe") << CameraSettings::virtualSectionDevice;
        QTest::newRow("a camera now") << QStringLiteral("USB camera");
    }
    void theExportUsesTheSectionTheCountRecords()
    {
        QFETCH(QString, device);
        TTempHome home;
        TRecordingDialogs dialogs;
        QTemporaryDir work;
        TCameraSettings camera;
        camera.device = device;
        // Neither the stored recipe nor the stored seed is that of the fixture. If the export used
        // them, the recipe and seed columns would already differ from the expected bytes.
        camera.recipe = QStringLiteral("Granite");
        camera.seed = seed + 1;
        QVERIFY(CameraSettings::Store(camera));
        WriteFixtureCount(work.path());
        RecordFixtureSection(work.path());
        CKLState klState;
        klState.logMode = lmPointCount;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = work.filePath("S1.lg1");
        klState.lgFileName2 = work.filePath("S1.lg2");
        dialogs.saveFileNames << work.filePath("S1-summary.csv");
        // The recorded section is used without a question or a message. The expected bytes differ
        // from the usual ones only in the last column, which tells where the section came from.
        QVERIFY(ExportCountSummary(klState));
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(ReadFileBytes(work.filePath("S1-training.csv")), Recorded(fixtureCsv));
    }

    // A recorded section that cannot be read is said; the settings' section does not stand in.
    void aDamagedRecordedSectionIsSaid()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        QTemporaryDir work;
        WriteFixtureCount(work.path());
        // The side file is valid JSON with a seed but no recipe, so it can be read as a file and
        // still describes no section. This must lead to the message below, not to a report on some
        // other section.
        QVERIFY(WriteFileBytes(work.filePath("S1.korvel.json"),
                               "{\"format\": \"korvel-count-identity\", \"version\": 1, "
                               "\"virtual_section\": {\"seed\": \"3\"}}"));
        CKLState klState;
        klState.logMode = lmPointCount;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = work.filePath("S1.lg1");
        klState.lgFileName2 = work.filePath("S1.lg2");
        dialogs.saveFileNames << work.filePath("S1-summary.csv");
        // The export reports failure although the count files themselves are in order, and no
        // training file is left behind.
        QVERIFY(!ExportCountSummary(klState));
        QCOMPARE(dialogs.Texts(),
                 QStringList{"The training report cannot be made: The count's description " +
                             QDir::toNativeSeparators(work.filePath("S1.korvel.json")) +
                             " cannot be read: the virtual section's recipe is not a recipe (it "
                             "is missing)."});
        QVERIFY(!QFileInfo::exists(work.filePath("S1-training.csv")));
    }

    // korvel-report takes the recorded section too; --recipe and --seed are for counts that
    // record none.
    void theReportToolUsesTheRecordedSection()
    {
        TTempHome home;
        QTemporaryDir work;
        WriteFixtureCount(work.path());
        RecordFixtureSection(work.path());
        TReportIO io;
        // The options name another recipe and seed, and the output must still be the recorded
        // section's, with nothing on the error stream. The count is given by its .lg2 file here
        // and by its .lg1 file in the tests below, as either one names the pair.
        QCOMPARE(RunReport({"training", "--recipe", "Granite", "--seed", "4",
                            work.filePath("S1.lg2")},
                           io),
                 int(reOk));
        QCOMPARE(io.err, QByteArray());
        QCOMPARE(io.out, Recorded(fixtureCsv));
    }

    // korvel-report training writes what the export writes; a bad seed or recipe is refused.
    void theReportToolWritesTheTraining_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("csv") << QStringList{"--seed", "3"} << int(reOk) << fixtureCsv
                             << QByteArray();
        // The empty output of this row is not compared; the test recognises the row by its name
        // and checks it in another way.
        QTest::newRow("another seed differs") << QStringList{"--seed", "4"} << int(reOk)
                                              << QByteArray() << QByteArray();
        // The upper limit in the message is 2^64 - 1, the largest value a quint64 seed can hold. A
        // wrong option ends with the usage status and leaves the output empty.
        QTest::newRow("a seed that is no number")
            << QStringList{"--seed", "three"} << int(reUsage) << QByteArray()
            << QByteArray("korvel-report: training: the seed \"three\" is not a whole number "
                          "from 0 to 18446744073709551615\n");
        QTest::newRow("an interval it does not know")
            << QStringList{"--seed", "3", "--interval", "wald"} << int(reUsage) << QByteArray()
            << QByteArray("korvel-report: training: unknown interval \"wald\" (one of wilson, "
                          "clopper-pearson, agresti-coull, 2sigma)\n");
    }
    void theReportToolWritesTheTraining()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        TTempHome home;
        QTemporaryDir work;
        QVERIFY(WriteFileBytes(work.filePath("fixture.json"), recipeJson));
        WriteFixtureCount(work.path());
        TReportIO io;
        // The options stand between the recipe and the count file, so each data row can add its
        // own without repeating the rest of the command.
        QCOMPARE(RunReport(QStringList{"training", "--recipe", work.filePath("fixture.json")} +
                               options + QStringList{work.filePath("S1.lg1")},
                           io),
                 status);
        QCOMPARE(io.err, err);
        // The branch depends on the row's exact name, so renaming the row means changing this line
        // as well. With seed 4 the same positions can lie on other minerals, and the seed column
        // differs in any case.
        if (QByteArray(QTest::currentDataTag()) == "another seed differs") {
            QVERIFY(io.out.startsWith(header));
            QVERIFY(io.out != fixtureCsv);
        } else {
            QCOMPARE(io.out, out);
        }
    }

    void theReportToolSaysWhenTheRecipeCannotBeRead()
    {
        TTempHome home;
        QTemporaryDir work;
        WriteFixtureCount(work.path());
        TSectionRecipe recipe;
        QString error;
        // Gets the loader's own error text first. The test then fixes only what the tool adds to
        // it, which is the prefix, the line end and the exit status, and not the wording.
        QVERIFY(!SectionRecipe::Load(work.filePath("missing.json"), recipe, error));
        TReportIO io;
        QCOMPARE(RunReport({"training", "--recipe", work.filePath("missing.json"),
                            work.filePath("S1.lg1")},
                           io),
                 int(reUnreadable));
        QCOMPARE(io.err, ("korvel-report: training: " + error + "\n").toUtf8());
        QVERIFY(io.out.isEmpty());
    }

    // The window: the captions, the matrix with the correct cells in bold and the totals, the
    // modal table, the notes, and the export through the save dialog.
    void theWindowShowsTheReport()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        QTemporaryDir work;
        const TVirtualSection section(FixtureRecipe(), seed);
        TfrmTrainingReport window;
        // The case with garnet is used because it fills every part of the window: the notes, a
        // mineral without a key and a key without a mineral.
        window.SetUp(FixtureReport(section, {"Q=quartz", "F=feldspar", "B=garnet"}), "S1");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("Training report – S1"));
        QCOMPARE(window.findChild<QLabel *>("lblSection")->text(),
                 QString("Virtual section: Training fixture, seed 3"));
        QCOMPARE(window.findChild<QLabel *>("lblTruthSource")->text(),
                 QString("The count records no section: the true minerals are taken from the "
                         "current camera settings."));
        QCOMPARE(window.findChild<QLabel *>("lblAccuracy")->text(),
                 QString("Correct points: 7 of 11 (63.6 %, 35.4 – 84.8 % Wilson 95 %)"));

        QTableWidget *matrix = Table(window, "grdConfusion");
        // The columns are the count's keys with their names and the rows are the section's
        // minerals. They need not match in number or order, so a correct cell is not always on the
        // diagonal.
        QCOMPARE(ColumnHeadings(matrix),
                 (QStringList{"Q quartz", "F feldspar", "B garnet", "Total"}));
        QStringList rows;
        for (int r = 0; r < matrix->rowCount(); ++r)
            rows << matrix->verticalHeaderItem(r)->text();
        QCOMPARE(rows, (QStringList{"Quartz", "Feldspar", "Biotite", "Total"}));
        QCOMPARE(RowTexts(matrix, 0), (QStringList{"4", "1", "0", "5"}));
        QCOMPARE(RowTexts(matrix, 2), (QStringList{"0", "0", "2", "2"}));
        // The last row holds the points given each key, 5 + 4 + 2 = 11, and the last column those
        // lying on each mineral. Both totals meet in the corner.
        QCOMPARE(RowTexts(matrix, 3), (QStringList{"5", "4", "2", "11"}));
        // Bold marks the cells where the key's mineral is the row's mineral, and it is decided by
        // that match, not by the position in the table.
        QVERIFY(matrix->item(0, 0)->font().bold());
        QVERIFY(matrix->item(1, 1)->font().bold());
        QVERIFY(!matrix->item(0, 1)->font().bold());
        QVERIFY(!matrix->item(2, 2)->font().bold()); // garnet is no mineral of the section

        QTableWidget *modal = Table(window, "grdModal");
        QCOMPARE(ColumnHeadings(modal), TfrmTrainingReport::ModalHeadings());
        QCOMPARE(ColumnHeadings(modal),
                 (QStringList{"Mineral", "Keys", "True %", "On the points %", "Counted %",
                              "Interval %", "True in interval"}));
        // Three minerals and one row more for the key that names none of them.
        QCOMPARE(modal->rowCount(), 4);
        QCOMPARE(RowTexts(modal, 0),
                 (QStringList{"Quartz", "Q", "50.0", "45.5", "45.5", "21.3 – 72.0", "yes"}));
        // Two of the 11 points lie on biotite (18.2 %), but no key stands for it, so the counted
        // share is 0. The verdict is still "yes", because the true 20 % lies within 0.0 – 25.9 %.
        QCOMPARE(RowTexts(modal, 2),
                 (QStringList{"Biotite", "no key", "20.0", "18.2", "0.0", "0.0 – 25.9", "yes"}));
        // A key without a mineral has no true share, no points of its own mineral and nothing to
        // compare the interval with, so these cells show a dash and not a zero.
        QCOMPARE(RowTexts(modal, 3),
                 (QStringList{"no mineral", "B garnet", "–", "–", "18.2", "5.1 – 47.7", "–"}));
        auto *notes = window.findChild<QLabel *>("lblNotes");
        // isVisible() is true only when the window is shown too, which is why the window is shown
        // before this check.
        QVERIFY(notes->isVisible());
        QCOMPARE(notes->text(),
                 QString("Key B (garnet) names no mineral of the section: its points are never "
                         "correct.\nNo key of the count stands for Biotite: its points are never "
                         "correct."));
        SaveScreenshot(&window, QStringLiteral("frmTrainingReport"));

        auto *exportButton = window.findChild<QPushButton *>("btnExport");
        QVERIFY(exportButton->isEnabled());
        // A name without an extension is completed with .csv. The next export gives .json, and
        // that extension chooses the format.
        dialogs.saveFileNames << work.filePath("training");
        exportButton->click();
        QCOMPARE(dialogs.fileDialogTitles, QStringList{"Export training report"});
        QCOMPARE(ReadFileBytes(work.filePath("training.csv")),
                 CsvText(TrainingReport::Rows(window.Report())));
        dialogs.saveFileNames << work.filePath("training.json");
        exportButton->click();
        QCOMPARE(ReadFileBytes(work.filePath("training.json")),
                 JsonRecords(TrainingReport::Rows(window.Report())));
        // Both files are new, so neither export has anything to ask.
        QCOMPARE(dialogs.Texts(), QStringList());

        // Every key matched: no notes.
        window.SetUp(FixtureReport(section, allNamed), "S1");
        QVERIFY(notes->isHidden());
        QCOMPARE(window.findChild<QLabel *>("lblAccuracy")->text(),
                 QString("Correct points: 9 of 11 (81.8 %, 52.3 – 94.9 % Wilson 95 %)"));
    }

    // With no points there is nothing to divide by. The accuracy becomes a sentence and the shares
    // become dashes, while the true composition is still shown because it comes from the recipe
    // alone. A key appears only once it has been counted, so quartz has "no key" although Q is
    // named.
    void anEmptyCountHasNothingToExport()
    {
        const TVirtualSection section(FixtureRecipe(), seed);
        TCumulativeTable table;
        table.InitialiseGrid();
        const TTrainingReport report = TrainingReport::Make(
            section, SummariseCount(table, QChar(' '), {}, 2.0), Names(allNamed), {}, 1.0, 1.0);
        TfrmTrainingReport window;
        window.SetUp(report, "S1");
        QCOMPARE(window.findChild<QLabel *>("lblAccuracy")->text(),
                 QString("Correct points: none counted yet"));
        QVERIFY(!window.findChild<QPushButton *>("btnExport")->isEnabled());
        QCOMPARE(RowTexts(Table(window, "grdModal"), 0),
                 (QStringList{"Quartz", "no key", "50.0", "–", "–", "–", "–"}));
    }

    // The run offers the report when the camera is the virtual section; beside the run it
    // follows every key, Back and Delete through the run's signals, keeps the keyboard off itself
    // and passes keys on to the run.
    void theReportFollowsTheRunLive_data()
    {
        QTest::addColumn<bool>("onVirtualSection");
        QTest::newRow("virtual section") << true;
        QTest::newRow("a camera") << false;
    }
    void theReportFollowsTheRunLive()
    {
        QFETCH(bool, onVirtualSection);
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideALoggableArea(slide);
        const QString recipeFile = rig.home.Path() + "/fixture.json";
        QVERIFY(WriteFileBytes(recipeFile, recipeJson));
        TCameraSettings camera;
        camera.device = onVirtualSection ? CameraSettings::virtualSectionDevice
                                         : QStringLiteral("USB camera");
        camera.recipe = recipeFile;
        camera.seed = seed;
        QVERIFY(CameraSettings::Store(camera));
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = rig.home.DocumentsPath() + "/count.lg1";
        klState.lgFileName2 = rig.home.DocumentsPath() + "/count.lg2";
        // The count starts with files that hold only their headings, so each record seen later
        // comes from a key pressed in this test.
        QVERIFY(WriteFileBytes(klState.lgFileName1,
                               "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"));
        QVERIFY(WriteFileBytes(klState.lgFileName2,
                               "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"));
        QVERIFY(WriteFileBytes(rig.home.DocumentsPath() + "/count.kmp",
                               "Q=Quartz\r\nF=Feldspar\r\nB=Biotite\r\n"));
        TfrmPointCounting run;
        QVERIFY(run.SetUp(logModeNew, globalShared, &klState, &slide));
        run.SetUpCamera(camera);
        run.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run));
        run.activateWindow();
        // Keys go to the active window, and a window becomes active only some time after the
        // request, so the test waits for it.
        QTRY_VERIFY(QApplication::activeWindow() == &run);
        auto *button = run.findChild<QPushButton *>("btnTraining");
        QCOMPARE(button->isVisible(), onVirtualSection);
        if (!onVirtualSection)
            return;

        button->click();
        TfrmTrainingReport &training = run.Training();
        QVERIFY(training.isVisible());
        // Opening the report must leave the run active, as the operator goes on counting with the
        // keyboard. For the same reason none of the buttons and tables in the report takes the
        // focus.
        QCOMPARE(QApplication::activeWindow(), &run);
        for (QWidget *control : training.findChildren<QWidget *>())
            if (qobject_cast<QPushButton *>(control) || qobject_cast<QTableWidget *>(control))
                QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        auto *accuracy = training.findChild<QLabel *>("lblAccuracy");
        QCOMPARE(accuracy->text(), QString("Correct points: none counted yet"));

        // The truth at each record's position, by the stage's micrometres per unit.
        const TVirtualSection section(FixtureRecipe(), seed);
        // Works out the correct points apart from the report, from the run's own records. It reads
        // the list again at each call, so one lambda serves after every change below. Positions
        // are multiplied by the stage's increments to get micrometres, the unit MineralAt()
        // expects.
        const auto expectedCorrect = [&] {
            const QVector<TItemisedRecord> records = ItemisedRecords(
                run.ItemisedList().Lines(), run.ItemisedList().HeaderLines(), QChar(','));
            qint64 correct = 0;
            for (const TItemisedRecord &r : records) {
                const int truth = section.MineralAt(
                    QPointF(r.x * rig.stage->xIncrementInMicrons,
                            r.y * rig.stage->yIncrementInMicrons));
                // The text has the minerals' letters in the recipe's order, so the mineral's index
                // picks the key that would be right: index 1 is F for feldspar. The records hold
                // capital letters although the keys are pressed in lower case.
                correct += QString("QFB").at(truth) == r.key.at(0);
            }
            return correct;
        };
        for (const char key : {'q', 'f', 'q', 'b', 'q'})
            QTest::keyClick(&run, key);
        // The report is brought up to date through the run's signals, so the test waits for the
        // fifth point before it compares anything else.
        QTRY_COMPARE(training.Report().compared, qint64(5));
        QCOMPARE(training.Report().correct, expectedCorrect());
        QCOMPARE(accuracy->text(), TrainingReport::AccuracyText(training.Report()));
        QCOMPARE(RowTexts(Table(training, "grdConfusion"), 3).last(), QString("5"));

        // A key pressed while the report has the keyboard is the run's.
        QTest::keyClick(&training, 'f');
        QTRY_COMPARE(training.Report().compared, qint64(6));
        QCOMPARE(run.ItemisedList().RecordCount(), 6);
        QCOMPARE(training.Report().correct, expectedCorrect());

        // Back takes away the last record, the F that came in through the report window, so the
        // report goes from 6 points to 5.
        run.btnBackClick();
        QTRY_COMPARE(training.Report().compared, qint64(5));
        QCOMPARE(training.Report().correct, expectedCorrect());

        // Delete and reclassification change the report too.
        const int first = run.ItemisedList().HeaderLines();
        run.Run().DeleteRecord(first);
        QTRY_COMPARE(training.Report().compared, qint64(4));
        QCOMPARE(training.Report().correct, expectedCorrect());
        // Read after the deletion, so this is the record that used to be second. With the keys
        // pressed above the list is now F, Q, B, Q.
        const QChar was =
            ItemisedRecords(run.ItemisedList().Lines(), first, QChar(','))[0].key.at(0);
        // Picks a key that differs from the present one, so that the reclassification really
        // changes something: here F becomes Q.
        const QChar now = was == QLatin1Char('Q') ? QChar('F') : QChar('Q');
        // Counts a key in the records themselves, to be held against the number the report shows
        // for it.
        const auto pointsGiven = [&](QChar key) {
            qint64 n = 0;
            for (const TItemisedRecord &r : ItemisedRecords(run.ItemisedList().Lines(), first,
                                                            QChar(',')))
                n += r.key.at(0) == key;
            return n;
        };
        // Returns -1 for a key that has no category in the report, which a count of 0 could not be
        // told from.
        const auto reportedAs = [&](QChar key) {
            for (const TTrainingCategory &c : training.Report().categories)
                if (c.key == QString(key))
                    return c.counted;
            return qint64(-1);
        };
        // Has to be taken before the record is changed. With the list above Q goes from 2 to 3.
        const qint64 before = reportedAs(now);
        QVERIFY(run.Run().Reclassify(first, now));
        QTRY_COMPARE(reportedAs(now), before + 1);
        QCOMPARE(reportedAs(now), pointsGiven(now));
        QCOMPARE(training.Report().correct, expectedCorrect());
        // Reclassifying moves a point from one column to another, so the number of compared points
        // stays at 4.
        QCOMPARE(training.Report().compared, qint64(4));

        // The statistics window's export writes the same report beside its summary.
        const QString documents = rig.home.DocumentsPath();
        // Forgets the earlier messages and file names, so that the checks below concern these two
        // exports only.
        rig.dialogs.Clear();
        rig.dialogs.saveFileNames = {documents + "/count-summary.csv"};
        run.Statistics().btnExportSummaryClick();
        rig.dialogs.saveFileNames = {documents + "/report.csv"};
        training.btnExportClick();
        QCOMPARE(rig.dialogs.Texts(), QStringList());
        const QByteArray beside = ReadFileBytes(documents + "/count-training.csv");
        // Forty bytes end well before the as_ columns. Their order follows the keys of this count,
        // which may differ from the fixture's after the changes above.
        QVERIFY(beside.startsWith(header.left(40)));
        QCOMPARE(beside, ReadFileBytes(documents + "/report.csv"));

        // The button works as a switch: one click hides the report and the next one shows it
        // again.
        button->click();
        QVERIFY(!training.isVisible());
        button->click();
        QVERIFY(training.isVisible());
        run.close();
        // The report belongs to this count: it goes with it.
        QVERIFY(!training.isVisible());
    }

    // A recipe that cannot be read is said, and the report is not shown.
    void theRunSaysWhenTheRecipeCannotBeRead()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideALoggableArea(slide);
        TCameraSettings camera;
        camera.device = CameraSettings::virtualSectionDevice;
        camera.recipe = rig.home.Path() + "/missing.json";
        QVERIFY(CameraSettings::Store(camera));
        TSectionRecipe recipe;
        QString expected;
        // The loader's own message is fetched first, because the run must show exactly this text.
        QVERIFY(!SectionRecipe::Load(camera.recipe, recipe, expected));
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = rig.home.DocumentsPath() + "/count.lg1";
        klState.lgFileName2 = rig.home.DocumentsPath() + "/count.lg2";
        QVERIFY(WriteFileBytes(klState.lgFileName1,
                               "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"));
        QVERIFY(WriteFileBytes(klState.lgFileName2,
                               "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"));
        TfrmPointCounting run;
        QVERIFY(run.SetUp(logModeNew, globalShared, &klState, &slide));
        run.SetUpCamera(camera);
        // Drops whatever setting up the run and its camera may have shown, so that the first
        // message below is the one the click produced.
        rig.dialogs.Clear();
        run.btnTrainingClick();
        QCOMPARE(rig.dialogs.Texts(), QStringList{expected});
        QCOMPARE(rig.dialogs.messages[0].type, TMsgDlgType::mtError);
        QVERIFY(!run.Training().isVisible());
    }

    // At the end of a count made for training (the camera is the virtual section and the keys
    // are named after its minerals) the report of the count's files is shown; Logging >
    // Training report… shows it for any count, and says why it cannot when the camera is not
    // the virtual section.
    void theReportIsShownAtTheEndOfACountAndFromTheMenu_data()
    {
        // An empty mapping means that no .kmp file is written. At the end of the count no report
        // is shown then, but from the menu the keys are matched by the section's letters, with one
        // note for each of the three keys.
        QTest::addColumn<QByteArray>("keyMapping");
        QTest::addColumn<bool>("onVirtualSection");
        QTest::addColumn<bool>("shownAtEnd");
        QTest::newRow("keys named after the minerals")
            << QByteArray("Q=Quartz\r\nF=Feldspar\r\nB=Biotite\r\n") << true << true;
        QTest::newRow("keys without names") << QByteArray() << true << false;
        QTest::newRow("a camera") << QByteArray("Q=Quartz\r\nF=Feldspar\r\nB=Biotite\r\n")
                                  << false << false;
    }
    void theReportIsShownAtTheEndOfACountAndFromTheMenu()
    {
        QFETCH(QByteArray, keyMapping);
        QFETCH(bool, onVirtualSection);
        QFETCH(bool, shownAtEnd);
        TProgramOnStage program;
        const QString recipeFile = program.home.Path() + "/fixture.json";
        QVERIFY(WriteFileBytes(recipeFile, recipeJson));
        TCameraSettings camera;
        camera.device = onVirtualSection ? CameraSettings::virtualSectionDevice
                                         : QStringLiteral("USB camera");
        camera.recipe = recipeFile;
        camera.seed = seed;
        QVERIFY(CameraSettings::Store(camera));
        const QString count = program.Documents("S1.lg1");
        QVERIFY(WriteFileBytes(count, "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"));
        QVERIFY(WriteFileBytes(program.Documents("S1.lg2"),
                               "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"));
        if (!keyMapping.isEmpty())
            QVERIFY(WriteFileBytes(program.Documents("S1.kmp"), keyMapping));
        program.Start();
        TfrmKRVLMain &window = *program.window;
        // The state is filled in directly, without the dialogs that would normally do it, so
        // SetMenu() is called afterwards and before an action is triggered.
        window.klState->delimiterAscii = 44;
        window.klState->lgFileName1 = count;
        window.klState->lgFileName2 = program.Documents("S1.lg2");
        window.SetMenu();

        QList<TTrainingReport> shown;
        QStringList titles;
        // Takes the place of the operator for every modal dialog. A report is noted down and
        // closed, a counting window gets four keys and is left by its exit button, and anything
        // else is cancelled. It must be in place before the action is triggered, because the
        // dialogs open within that call.
        program.dialogs.onExecModal = [&](QDialog *dialog) {
            if (auto *training = qobject_cast<TfrmTrainingReport *>(dialog)) {
                shown.append(training->Report());
                titles.append(training->windowTitle());
                return int(mrCancel);
            }
            auto *run = qobject_cast<TfrmPointCounting *>(dialog);
            if (!run)
                return int(mrCancel);
            // The dialog is not run modally here, so it has to be shown before keys are sent to
            // it.
            run->show();
            for (const char key : {'q', 'f', 'b', 'q'})
                QTest::keyClick(run, key);
            run->btnExitClick();
            return int(mrCancel);
        };
        // The whole count takes place inside this call: when it returns, the keys have been
        // pressed, the files written and the report, if there is one, noted.
        program.Action("mnuLoggingLog")->trigger();
        QCOMPARE(program.dialogs.Texts(), QStringList());
        QCOMPARE(shown.size(), shownAtEnd ? 1 : 0);
        if (shownAtEnd) {
            QCOMPARE(titles, QStringList{"Training report – S1"});
            QCOMPARE(shown[0].compared, qint64(4));
            QCOMPARE(shown[0].categories.size(), 3);
        }

        // Keeps the report from the end of the count apart from the one asked for in the menu,
        // which reads the same count from its files.
        shown.clear();
        program.dialogs.openFileNames << program.Documents("S1.lg2");
        program.Action("mnuLoggingTraining")->trigger();
        QCOMPARE(program.dialogs.fileDialogTitles.last(), QString("Training report"));
        // This count was made with an ordinary camera, so it records no section, and the settings
        // offer none either. The refusal tells the user where to choose one.
        if (!onVirtualSection) {
            QCOMPARE(program.dialogs.Texts(),
                     QStringList{"The training report needs the virtual thin section as the "
                                 "camera: choose it in Camera settings."});
            QCOMPARE(shown.size(), 0);
            return;
        }
        QCOMPARE(program.dialogs.Texts(), QStringList());
        QCOMPARE(shown.size(), 1);
        // The four keys pressed above have all reached the files.
        QCOMPARE(shown[0].compared, qint64(4));
        // Without names the keys are taken by the section's letters.
        QCOMPARE(TrainingReport::MatchingNotes(shown[0]).size(), keyMapping.isEmpty() ? 3 : 0);
    }

    // The whole program: a count made on the virtual section records it; after the settings'
    // seed changed and the recipe file is gone, resuming keeps the recorded section and the
    // report from the menu is the count's own, and says so.
    void aCountIsReportedOnTheSectionItWasMadeOn()
    {
        TProgramOnStage program;
        const QString recipeFile = program.home.Path() + "/fixture.json";
        QVERIFY(WriteFileBytes(recipeFile, recipeJson));
        TCameraSettings camera;
        camera.device = CameraSettings::virtualSectionDevice;
        camera.recipe = recipeFile;
        camera.seed = seed;
        QVERIFY(CameraSettings::Store(camera));
        const QString count = program.Documents("S1.lg1");
        QVERIFY(WriteFileBytes(count, "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"));
        QVERIFY(WriteFileBytes(program.Documents("S1.lg2"),
                               "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"));
        QVERIFY(WriteFileBytes(program.Documents("S1.kmp"), "Q=Quartz\r\nF=Feldspar\r\nB=Biotite\r\n"));
        program.Start();
        TfrmKRVLMain &window = *program.window;
        window.klState->delimiterAscii = 44;
        window.klState->lgFileName1 = count;
        window.klState->lgFileName2 = program.Documents("S1.lg2");
        window.SetMenu();

        QList<TTrainingReport> shown;
        QStringList sources;
        program.dialogs.onExecModal = [&](QDialog *dialog) {
            if (auto *training = qobject_cast<TfrmTrainingReport *>(dialog)) {
                shown.append(training->Report());
                sources.append(training->findChild<QLabel *>("lblTruthSource")->text());
                return int(mrCancel);
            }
            auto *run = qobject_cast<TfrmPointCounting *>(dialog);
            if (!run)
                return int(mrCancel);
            run->show();
            for (const char key : {'q', 'f', 'b', 'q', 'f'})
                QTest::keyClick(run, key);
            run->btnExitClick();
            return int(mrCancel);
        };
        program.Action("mnuLoggingLog")->trigger();
        QCOMPARE(program.dialogs.Texts(), QStringList());
        QCOMPARE(shown.size(), 1);
        const TTrainingReport atEnd = shown[0];
        // The report at the end of the count already uses the section stored with the count, not
        // the one in the settings, although the two are still the same.
        QVERIFY(atEnd.sectionRecorded);
        QCOMPARE(atEnd.seed, seed);

        TCountIdentity identity;
        QCOMPARE(ReadCountIdentity(count, identity, nullptr), TIdentityRead::irRead);
        QCOMPARE(identity.section.seed, seed);
        QCOMPARE(identity.section.recipeSource, recipeFile);
        // The side file keeps the recipe as compact JSON. The fixture text has spaces and line
        // breaks, so it is parsed and written again in the same form before the two are compared.
        QCOMPARE(identity.section.recipeJson,
                 QJsonDocument::fromJson(recipeJson).toJson(QJsonDocument::Compact));
        // The scale is stored along with the section, because the records hold positions in stage
        // units, and without it they could not be placed on the section.
        QCOMPARE(identity.section.xMicronsPerUnit, window.steppingStage->xIncrementInMicrons);

        // From here on the settings cannot reproduce the section: the seed is another and the
        // recipe file is gone. Only the side file still describes it.
        camera.seed = seed + 1;
        QVERIFY(CameraSettings::Store(camera));
        QVERIFY(QFile::remove(recipeFile));
        program.Action("mnuLoggingResume")->trigger();
        // Resuming also opens the count for writing, so this checks that it did not put the new
        // seed of the settings in the place of the recorded one.
        QCOMPARE(ReadCountIdentity(count, identity, nullptr), TIdentityRead::irRead);
        QCOMPARE(identity.section.seed, seed);

        // The resumed count may have added a report of its own at its end, so both lists are
        // emptied before the menu is used.
        shown.clear();
        sources.clear();
        program.dialogs.openFileNames << count;
        program.Action("mnuLoggingTraining")->trigger();
        QCOMPARE(program.dialogs.Texts(), QStringList());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].seed, seed);
        // Five points from the first session and five from the resumed one.
        QCOMPARE(shown[0].compared, qint64(10));
        QCOMPARE(sources, QStringList{"The true minerals are those of the section recorded with "
                                      "the count."});
        // Each point's truth is the recorded section's at its position.
        TSectionRecipe recipe;
        QString error;
        QVERIFY(SectionRecipe::Parse(recipeJson, recipe, error));
        // Built from the test's own recipe and seed, not from the side file, so that a wrongly
        // stored section would show up as a difference.
        const TVirtualSection own(recipe, seed);
        TCountPair pair;
        QVERIFY(!ReadCountPair(count, CountingRulesOf(*window.klState), pair).IsProblem());
        qint64 correct = 0;
        for (const TItemisedRecord &r :
             ItemisedRecords(pair.itemisedLines, pair.headerLines, pair.delimiter)) {
            // Uses the scale stored with the count to turn the stage units into micrometres.
            const int m = own.MineralAt(QPointF(r.x * identity.section.xMicronsPerUnit,
                                                r.y * identity.section.yMicronsPerUnit));
            // All keys have the section's own letters here, so a point is correct when its key is
            // the letter of the mineral at its position.
            correct += recipe.minerals[m].key == r.key.toUpper().at(0) ? 1 : 0;
        }
        QCOMPARE(shown[0].correct, correct);
    }

    // A count whose files cannot be read is refused with the reader's line.
    void aDamagedCountIsRefused()
    {
        // Both files have a wrong first line, so there is nothing the reader could take as a
        // count.
        TProgramOnStage program;
        QVERIFY(WriteFileBytes(program.Documents("S1.lg1"), "not a count\r\n"));
        QVERIFY(WriteFileBytes(program.Documents("S1.lg2"), "not a count\r\n"));
        program.Start();
        program.dialogs.openFileNames << program.Documents("S1.lg1");
        program.Action("mnuLoggingTraining")->trigger();
        QCOMPARE(program.dialogs.messages.size(), 1);
        QCOMPARE(program.dialogs.messages[0].type, TMsgDlgType::mtError);
        // The text is compared only up to "S1.", so it does not matter which of the two files the
        // reader names. The rest of the line is the reader's own.
        QVERIFY2(program.dialogs.messages[0].text.startsWith(
                     "The training report cannot be made: " + program.Documents("S1.")),
                 qPrintable(program.dialogs.messages[0].text));
        // The refusal is a message only; no report window opens after it.
        QCOMPARE(program.dialogs.modalWindows.size(), 0);
    }
};

// Creates the QApplication that the windows need before any test runs, and then calls the private
// slots as tests.
QTEST_MAIN(TestTrainingReport)
#include "tst_TrainingReport.moc"
