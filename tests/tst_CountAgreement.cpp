// Two counts of the same points compared (Cohen's kappa and its interval on published tables,
// the matching by stage position, each category's agreement and difference, the refusals), the
// estimate by rows of the pattern on a hand-worked count, the running shares of the
// convergence plot, and the windows that show them.

#include "ConvergencePlot.h"
#include "CountAgreement.h"
#include "CountAgreementWindow.h"
#include "CountConvergence.h"
#include "CountPairReader.h"
#include "CountRowEstimate.h"
#include "CountStatisticsWindow.h"
#include "CumulativeTable.h"
#include "ItemisedLog.h"
#include "ItemisedRecord.h"
#include "KorvelLiteState.h"
#include "ProgramOnStage.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using Matrix = QVector<QVector<qint64>>;
// QTest::addColumn and QFETCH pass a table value through Qt's metatype system, so the nested
// vector is declared to it. The macro specialises a Qt template and therefore stands at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Matrix)

namespace {

// The tolerance is absolute and exclusive, and its default suits expected values written to seven
// decimals. A NaN on either side makes the comparison false, so an undefined result can never pass
// as near.
bool Near(double value, double expected, double tolerance = 5e-6)
{
    return std::fabs(value - expected) < tolerance;
}

// Only the key and the stage position are set, the other fields keeping their defaults. A key of "
// " makes a skipped point in the tests below.
TItemisedRecord At(const char *key, qint32 x, qint32 y)
{
    TItemisedRecord record;
    record.key = QString::fromLatin1(key);
    record.x = x;
    record.y = y;
    return record;
}

// The granite counts contain points of V. With V isolated they stay in the log but leave the
// totals, which is what brings the granite count down to its 18 counted points.
TCountingRules RulesIsolatingV()
{
    TCountingRules rules;
    rules.isolatedChannels = QStringList{QStringLiteral("V")};
    return rules;
}

QString Fixture(const QString &name)
{
    return TestDataPath(QStringLiteral("report/") + name);
}

// A read problem does not stop the test here: it is printed as a warning and the pair is returned
// all the same. When later comparisons fail together, look for that warning first.
TCountPair Pair(const QString &name, const TCountingRules &rules)
{
    TCountPair pair;
    const TPairProblem problem = ReadCountPair(Fixture(name), rules, pair);
    if (problem.IsProblem())
        qWarning("%s", qPrintable(problem.Line()));
    return pair;
}

QString Cell(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields, so every test builds its own rules, dialogs and
// windows. The recording dialogs are never handed to a window yet receive its questions, so they
// are created before the window is set up.
class TestCountAgreement : public QObject
{
    Q_OBJECT

private slots:
    // Published 2 x 2 tables: the field notes' (20 and 20 agreements, 5 and 5 disagreements),
    // and the three of the usual textbook presentation of kappa. The standard errors are Fleiss,
    // Cohen and Everitt's; for the symmetric table it is also Cohen's simple
    // sqrt(po (1 - po) / (N (1 - pe)^2)) = sqrt(0.16 / 12.5).
    void kappaAndItsIntervalAreThePublishedOnes_data()
    {
        // The column names and types must match the QFETCH lines of the test, which look each
        // value up by name.
        QTest::addColumn<Matrix>("matrix");
        QTest::addColumn<double>("observed");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("kappa");
        QTest::addColumn<double>("se");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // Traced: 40 of 50 agree, so po = 0.8; all margins are 25, so pe = 0.5 and kappa = 0.3 /
        // 0.5 = 0.6. The interval is 0.6 ± 1.959964 × 0.1131371, that is 0.6 ± 0.2217452.
        QTest::newRow("20/5/5/20") << Matrix{{20, 5}, {5, 20}} << 0.8 << 0.5 << 0.6
                                   << 0.1131371 << 0.3782548 << 0.8217452;
        // Unequal margins: rows 25 and 25, columns 30 and 20, so pe = (25 × 30 + 25 × 20) / 2500 =
        // 0.5 and kappa = 0.2 / 0.5.
        QTest::newRow("20/5/10/15") << Matrix{{20, 5}, {10, 15}} << 0.7 << 0.5 << 0.4 << 0.1269961
                                    << 0.1510925 << 0.6489075;
        // Margins 60/40 and 70/30 give pe = 0.42 + 0.12 = 0.54. The interval reaches below zero
        // and the negative end is kept, because kappa, unlike a share, may be negative.
        QTest::newRow("45/15/25/15") << Matrix{{45, 15}, {25, 15}} << 0.6 << 0.54 << 0.1304348
                                     << 0.0986622 << -0.0629378 << 0.3238074;
        // The observed agreement is 0.6 as in the row above, but margins 60/40 and 30/70 lower pe
        // to 0.18 + 0.28 = 0.46, so kappa doubles to about 0.26. A kappa that ignored the margins
        // could not tell the two tables apart.
        QTest::newRow("25/35/5/35") << Matrix{{25, 35}, {5, 35}} << 0.6 << 0.46 << 0.2592593
                                    << 0.0771604 << 0.1080290 << 0.4104895;
    }
    void kappaAndItsIntervalAreThePublishedOnes()
    {
        QFETCH(Matrix, matrix);
        QFETCH(double, observed);
        QFETCH(double, expected);
        QFETCH(double, kappa);
        QFETCH(double, se);
        QFETCH(double, low);
        QFETCH(double, high);
        const TCountAgreement a = CountAgreement::OfMatrix({"Y", "N"}, matrix);
        QVERIFY(Near(a.observed, observed));
        QVERIFY(Near(a.expected, expected));
        // QVERIFY alone would only report that Near was false; the message adds the computed value
        // to ten digits.
        QVERIFY2(Near(a.kappa, kappa), qPrintable(QString::number(a.kappa, 'g', 10)));
        QVERIFY2(Near(a.kappaSe, se), qPrintable(QString::number(a.kappaSe, 'g', 10)));
        QVERIFY(Near(a.kappaLow, low));
        QVERIFY(Near(a.kappaHigh, high));
    }

    void kappaIsUndefinedWhenChanceAgreesOnEverything()
    {
        // All 12 points fall in one category, so po = 1 and pe = 12 × 12 / 144 = 1, and kappa
        // would be 0 / 0. NaN marks that case, while the observed agreement stays a valid 1. Text
        // made from the result has to check for it: the sentence says "undefined" and the CSV
        // leaves the field empty.
        const TCountAgreement a = CountAgreement::OfMatrix({"Q"}, Matrix{{12}});
        QVERIFY(std::isnan(a.kappa));
        QCOMPARE(a.observed, 1.0);
        QCOMPARE(CountAgreement::KappaLine(a),
                 QString("Cohen's kappa is undefined: both counts gave every point the same "
                         "category, so chance alone agrees on all of them."));
        QVERIFY(CountAgreement::AgreementText(a, TExportFormat::efCsv)
                    .contains("\r\noverall,,,kappa,,,\r\n"));
    }

    // The granite count and its recount: 20 positions shared, the skipped one and the isolated
    // one left out, and the recount's extra point matched with nothing.
    void twoCountsAreMatchedByPosition()
    {
        const TCountingRules rules = RulesIsolatingV();
        TCountAgreement a;
        QString refusal;
        QVERIFY(CountAgreement::OfPairs(Pair("granite.lg1", rules), Pair("granite-recount.lg1", rules),
                                        rules, a, refusal));
        // These totals include the points that are later left out. The 20 shared positions less
        // the 2 skipped or isolated ones give the 18 compared, and only those 18 enter the matrix
        // and the shares.
        QCOMPARE(a.firstPoints, 20);
        QCOMPARE(a.secondPoints, 21);
        QCOMPARE(a.sharedPositions, 20);
        QCOMPARE(a.leftOut, 2);
        QCOMPARE(a.compared, 18);
        QCOMPARE(a.agreed, 14);
        // The keys are in alphabetical order here, and the same order indexes the matrix rows, the
        // matrix columns and perCategory.
        QCOMPARE(a.categories, QStringList({"B", "K", "P", "Q"}));
        // Rows are the first count's categories, columns the second's. The diagonal 2 + 2 + 3 + 7
        // gives the 14 agreed; the row sums are 2, 4, 4, 8 and the column sums 2, 4, 5, 7.
        QCOMPARE(a.matrix, Matrix({{2, 0, 0, 0}, {0, 2, 2, 0}, {0, 1, 3, 0}, {0, 1, 0, 7}}));
        // po = 14/18, pe = (2*2 + 4*4 + 4*5 + 8*7) / 18^2 = 96/324.
        QVERIFY(Near(a.observed, 14.0 / 18.0));
        QVERIFY(Near(a.expected, 96.0 / 324.0));
        QVERIFY(Near(a.kappa, (14.0 / 18.0 - 96.0 / 324.0) / (1.0 - 96.0 / 324.0)));
        QVERIFY(Near(a.kappaSe, 0.1357622));
        // K: 2 agreed of 4 + 4; first 4/18, second 4/18; P: 3 of 4 + 5, first 4/18, second 5/18
        // (b = 1 only in the first, c = 2 only in the second).
        const TAgreementCategory &k = a.perCategory[1];
        QCOMPARE(k.key, QString("K"));
        // Specific agreement is twice the agreed points over both counts' totals: 2 × 2 / (4 + 4).
        // The zero difference checked next shows why both figures are needed: each count has four
        // K, yet they disagree on two of them each way.
        QVERIFY(Near(k.specificAgreement, 0.5));
        QVERIFY(Near(k.difference, 0.0));
        const TAgreementCategory &p = a.perCategory[2];
        QVERIFY(Near(p.specificAgreement, 6.0 / 9.0));
        QVERIFY(Near(p.firstShare, 100.0 * 4 / 18));
        QVERIFY(Near(p.secondShare, 100.0 * 5 / 18));
        // The standard error of a paired difference is sqrt((b + c) - (b - c)² / n) / n, here with
        // b = 1, c = 2 and n = 18. Only the disagreeing points widen it; treating the two shares
        // as independent samples would give another interval.
        const double se = std::sqrt((1.0 + 2.0) - 1.0 / 18.0) / 18.0;
        // The sign is first minus second, so a negative value means that the second count has more
        // of the category.
        QVERIFY(Near(p.difference, -100.0 / 18.0));
        QVERIFY(Near(p.differenceLow, 100.0 * (-1.0 / 18.0 - 1.959963984540054 * se)));
        QVERIFY(Near(p.differenceHigh, 100.0 * (-1.0 / 18.0 + 1.959963984540054 * se)));
        // K and P most often: K for P twice, P for K once; then Q for K once.
        QCOMPARE(a.confused.size(), 2);
        // A confused pair gathers both directions: K–P joins matrix cell [1][2] = 2 with cell
        // [2][1] = 1. In both pairs here the more frequent direction leads, which is why Q stands
        // before K in the second one.
        QCOMPARE(a.confused[0].firstKey, QString("K"));
        QCOMPARE(a.confused[0].secondKey, QString("P"));
        QCOMPARE(a.confused[0].firstAsSecond, 2);
        QCOMPARE(a.confused[0].secondAsFirst, 1);
        QCOMPARE(a.confused[1].firstKey, QString("Q"));
        QCOMPARE(a.confused[1].secondKey, QString("K"));
    }

    // A position visited twice in each count pairs visit with visit, in order.
    void aPositionCountedTwicePairsInOrder()
    {
        TCountAgreement a;
        QString refusal;
        // Position (1,1) is visited twice in the first count and three times in the second, with P
        // logged between the visits. Q pairs with Q and K with K; the third visit has no partner.
        // Shared positions therefore counts paired visits, 3, although only two distinct positions
        // occur.
        QVERIFY(CountAgreement::OfRecords({At("Q", 1, 1), At("K", 1, 1), At("P", 2, 1)},
                                          {At("Q", 1, 1), At("P", 2, 1), At("K", 1, 1),
                                           At("K", 1, 1)},
                                          TCountingRules(), "a.lg1", "b.lg1", a, refusal));
        QCOMPARE(a.sharedPositions, 3);
        QCOMPARE(a.agreed, 3);
        QCOMPARE(a.secondPoints, 4);
    }

    void countsThatShareNothingAreRefused_data()
    {
        QTest::addColumn<QVector<TItemisedRecord>>("second");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no position")
            << QVector<TItemisedRecord>{At("Q", 5, 5), At("K", 6, 5)}
            << QString("a.lg1 and b.lg1 share no stage positions: agreement is measured on the "
                       "points both counts logged at the same positions.");
        // Both positions are shared this time, but the second count has a skip at one and the
        // isolated V at the other. Being uncounted in one of the counts is enough to drop a pair,
        // so nothing is left to compare.
        QTest::newRow("nothing counted in both")
            << QVector<TItemisedRecord>{At(" ", 1, 1), At("V", 2, 1)}
            << QString("a.lg1 and b.lg1 share 2 stage positions, but none of them is counted in "
                       "both: each was skipped or is an isolated channel in one of them.");
    }
    void countsThatShareNothingAreRefused()
    {
        QFETCH(QVector<TItemisedRecord>, second);
        QFETCH(QString, refusal);
        TCountAgreement a;
        QString why;
        // A refusal is a false return with the reason in the last argument. The names passed in
        // are the ones used in the sentence, so no file is needed here.
        QVERIFY(!CountAgreement::OfRecords({At("Q", 1, 1), At("K", 2, 1)}, second,
                                           RulesIsolatingV(), "a.lg1", "b.lg1", a, why));
        QCOMPARE(why, refusal);
    }

    // The granite count by rows, worked by hand (V isolated, the skip not counted):
    //   y 20000: Q Q K P Q  -> Q 60, K 20, P 20, B 0  (5 points)
    //   y 19600: B Q - Q K  -> Q 50, K 25, P 0, B 25 (4)
    //   y 19200: P Q V Q K  -> Q 50, K 25, P 25, B 0 (4)
    //   y 18800: P Q B K P  -> Q 20, K 20, P 40, B 20 (5)
    // Q: mean 45, squares 225 + 25 + 25 + 625 = 900, s = sqrt(300) = 17.3205;
    // t(3) = 3.182446, half-width 3.182446 * 17.3205 / 2 = 27.5607.
    void theRowEstimateIsTheHandWorkedOne()
    {
        const TCountingRules rules = RulesIsolatingV();
        const TCountPair pair = Pair("granite.lg1", rules);
        const TCountSummary summary =
            SummariseCountPair(pair, rules, TIntervalMethod::imWilson, 0.95);
        // The records still contain the skipped and isolated points, so the rules are passed along
        // to drop them. The summary supplies the binomial intervals that the rows are set against.
        const TRowEstimates rows = CountRowEstimate::Estimate(
            ItemisedRecords(pair.itemisedLines, pair.headerLines, pair.delimiter), rules, summary);
        QCOMPARE(rows.rows, 4);
        QCOMPARE(rows.categories.size(), 4);
        // The categories come largest first here, Q 8, K 4, P 4, B 2, unlike the alphabetical
        // order of the agreement.
        const TRowEstimate &q = rows.categories[0];
        QCOMPARE(q.key, QString("Q"));
        QCOMPARE(q.rowShares, QVector<double>({60.0, 50.0, 50.0, 20.0}));
        QVERIFY(Near(q.mean, 45.0));
        QVERIFY(Near(q.sd, std::sqrt(300.0)));
        QVERIFY(Near(q.halfWidth, 3.182446305 * std::sqrt(300.0) / 2.0));
        QVERIFY(Near(q.low, 17.43919, 1e-4));
        QVERIFY(Near(q.high, 72.56081, 1e-4));
        // Mean 22.5, four squared deviations of 6.25 making 25, divided by 4 - 1.
        const TRowEstimate &k = rows.categories[1];
        QCOMPARE(k.rowShares, QVector<double>({20.0, 25.0, 25.0, 20.0}));
        QVERIFY(Near(k.sd, std::sqrt(25.0 / 3.0)));
        // The rows agree far more closely than 4 in 18 random points would.
        QVERIFY(k.WidthRatio() < 1.0 / 1.5);
        // K's half-width by rows is about 3.18 × 2.89 / 2 = 4.6, so its interval is 9.2 wide
        // against roughly 36 for the Wilson interval of 4 in 18. The ratio of about 0.25 is well
        // under 1 / 1.5.
        QCOMPARE(CountRowEstimate::Explanation(k),
                 QString("the rows agree more closely than random points would: the binomial "
                         "interval is the cautious one"));
        // B: 0, 25, 0, 20: the lower end kept at 0.
        QCOMPARE(rows.categories[3].low, 0.0);
    }

    // A mineral in two rows of four and absent from the others: far patchier than the
    // binomial interval of 20 in 40 assumes.
    void aPatchySectionIsExplained()
    {
        QVector<TItemisedRecord> records;
        // A row is the set of points sharing a y. The first two rows are all G and the last two
        // all C, ten points in each.
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 10; ++x)
                records << At(row < 2 ? "G" : "C", x * 100, 1000 - row * 100);
        }
        // The summary is filled in by hand, so the binomial interval of 34.8 to 65.2 is an input
        // of this test and not a result.
        TCountSummary summary;
        summary.total = 40;
        summary.counted = {{"G", 20, 50.0, {34.8, 65.2}, 0, 0}, {"C", 20, 50.0, {34.8, 65.2}, 0, 0}};
        const TRowEstimates rows = CountRowEstimate::Estimate(records, TCountingRules(), summary);
        const TRowEstimate &g = rows.categories[0];
        QCOMPARE(g.rowShares, QVector<double>({100.0, 100.0, 0.0, 0.0}));
        // Each row lies 50 from the mean of 50, so the squares sum to 10000 over 3 degrees of
        // freedom. The half-width is then about 92, and the ends would be -42 and 142; a share
        // cannot lie there, so they are cut to 0 and 100.
        QVERIFY(Near(g.sd, std::sqrt(10000.0 / 3.0)));
        QCOMPARE(g.low, 0.0);
        QCOMPARE(g.high, 100.0);
        QVERIFY(g.WidthRatio() > 1.5);
        QCOMPARE(CountRowEstimate::Explanation(g),
                 QString("the section is patchier than random points assume: count more rows, "
                         "or more sections"));
    }

    // A spread between rows needs at least two of them, since the divisor is rows - 1. Both points
    // here share y = 5. The row count is still reported for the message, and the category is still
    // listed, with an empty explanation.
    void oneRowGivesNoEstimate()
    {
        TCountSummary summary;
        summary.total = 2;
        summary.counted = {{"Q", 2, 100.0, {34.2, 100.0}, 0, 0}};
        const TRowEstimates rows = CountRowEstimate::Estimate({At("Q", 0, 5), At("Q", 1, 5)},
                                                              TCountingRules(), summary);
        QVERIFY(!rows.IsEstimate());
        QCOMPARE(CountRowEstimate::TooFewRows(rows.rows),
                 QString("2 rows are needed for the estimate by rows (this count has 1)."));
        QCOMPARE(CountRowEstimate::Explanation(rows.categories[0]), QString());
    }

    // The plot's last point is the summary's share and interval; the skipped and isolated
    // points are not counted; a long count keeps a point every few.
    void theRunningSharesEndAtTheSummary()
    {
        const TCountingRules rules = RulesIsolatingV();
        const TCountPair pair = Pair("granite.lg1", rules);
        // Follow receives no rules or interval method besides this summary. Clopper-Pearson is
        // used here where the row estimate used Wilson, so the end-point checks below also show
        // that the running intervals follow the summary's method.
        const TCountSummary summary =
            SummariseCountPair(pair, rules, TIntervalMethod::imClopperPearson, 0.95);
        const TCountConvergence c = CountConvergence::Follow(
            ItemisedRecords(pair.itemisedLines, pair.headerLines, pair.delimiter), summary);
        QCOMPARE(c.counted, 18);
        // The series stand in the order of the summary's categories, which lets the loop compare
        // them by index.
        QCOMPARE(c.series.size(), summary.counted.size());
        for (int s = 0; s < c.series.size(); ++s) {
            QCOMPARE(c.series[s].points.size(), 18);
            const TConvergencePoint &last = c.series[s].points.last();
            QCOMPARE(last.counted, 18);
            QVERIFY(Near(last.share, summary.counted[s].share));
            QVERIFY(Near(last.low, summary.counted[s].interval.low));
            QVERIFY(Near(last.high, summary.counted[s].interval.high));
        }
        // Q first, then Q again: 100 % after one and two points; K third: Q 2/3.
        QCOMPARE(c.series[0].points[1].share, 100.0);
        QVERIFY(Near(c.series[0].points[2].share, 200.0 / 3.0));

        QVector<TItemisedRecord> many(1234, At("Q", 0, 0));
        TCountSummary one;
        one.total = 1234;
        one.counted = {{"Q", 1234, 100.0, {99.7, 100.0}, 0, 0}};
        const TCountConvergence longer = CountConvergence::Follow(many, one);
        // Thinning has to respect the limit and still keep the final point. Without that point a
        // long plot could stop short of the summary's share.
        QVERIFY(longer.series[0].points.size() <= CountConvergence::mostPoints);
        QCOMPARE(longer.series[0].points.last().counted, 1234);
        const QImage image = ConvergencePlotImage(c, QSize(600, 400));
        QCOMPARE(image.size(), QSize(600, 400));
        // The first series' colour is on the picture: its line was drawn.
        bool drawn = false;
        // The search wants an exact colour match and leaves both loops at the first hit.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y) == ConvergenceColour(0);
        QVERIFY(drawn);
    }

    // --- The agreement window ---

    void theWindowShowsTheAgreementOfTheTwoCountsChosen()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        // The answers are used in order, one for each file dialog. The second names the .lg2 file
        // while the label below shows granite-recount.lg1: either file of a pair selects the same
        // count.
        dialogs.openFileNames = {Fixture("granite.lg1"), Fixture("granite-recount.lg2")};
        TfrmCountAgreement window;
        QVERIFY(window.SetUp(RulesIsolatingV(), home.DocumentsPath()));
        QCOMPARE(dialogs.fileDialogTitles,
                 QStringList({"Agreement: the first count",
                              "Agreement: the second count (the recount)"}));
        QCOMPARE(dialogs.fileDialogFolders.first(), home.DocumentsPath());
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(window.windowTitle(), QString("Agreement between two counts"));
        QCOMPARE(window.findChild<QLabel *>("lblCounts")->text(),
                 QString("First count: granite.lg1 (20 points)\n"
                         "Second count: granite-recount.lg1 (21 points)\n"
                         "Points at the same positions: 20; compared: 18 (2 left out: skipped "
                         "or isolated in either count)"));
        QCOMPARE(window.findChild<QLabel *>("lblAgreement")->text(),
                 QString("Agreement: 14 of 18 points (77.8 %); expected by chance: 29.6 %"));
        // (0.7778 - 0.2963) / 0.7037 = 0.684, and 1.96 × 0.1358 = 0.266 on either side gives 0.42
        // to 0.95.
        QCOMPARE(window.findChild<QLabel *>("lblKappa")->text(),
                 QString("Cohen's kappa = 0.68 (95 % interval 0.42 to 0.95)"));
        auto *matrix = window.findChild<QTableWidget *>("grdConfusion");
        // Four categories and a row and a column of totals, so index 4 is "Total" both ways. Cell
        // (4, 2) is the second count's number of P and cell (4, 4) the points compared.
        QCOMPARE(matrix->rowCount(), 5);
        QCOMPARE(matrix->columnCount(), 5);
        QCOMPARE(matrix->horizontalHeaderItem(4)->text(), QString("Total"));
        QCOMPARE(matrix->verticalHeaderItem(1)->text(), QString("K"));
        QCOMPARE(Cell(matrix, 1, 2), QString("2")); // K counted as P twice
        QCOMPARE(Cell(matrix, 1, 4), QString("4"));
        QCOMPARE(Cell(matrix, 4, 2), QString("5"));
        QCOMPARE(Cell(matrix, 4, 4), QString("18"));
        auto *categories = window.findChild<QTableWidget *>("grdCategories");
        QCOMPARE(categories->rowCount(), 4);
        // The columns are key, first share, second share, difference, its interval and specific
        // agreement. For P that is 4/18, 5/18, -1/18 and 6/9, rounded for display.
        QCOMPARE(QStringList({Cell(categories, 2, 0), Cell(categories, 2, 1), Cell(categories, 2, 2),
                              Cell(categories, 2, 3), Cell(categories, 2, 4),
                              Cell(categories, 2, 5)}),
                 QStringList({"P", "22.2", "27.8", "-5.6", "-24.2 to 13.1", "0.67"}));
        QCOMPARE(window.findChild<QLabel *>("lblConfused")->text(),
                 QString("Most often confused: K and P (3 points: K for P 2, P for K 1); Q and K "
                         "(1 point: Q for K 1, K for Q 0)"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SaveScreenshot(&window, "frmCountAgreement");
        for (const char *name : {"btnExportCsv", "btnExportJson", "btnExportPdf", "btnHelp", "btnClose"})
            QVERIFY2(window.findChild<QPushButton *>(name)->isEnabled(), name);
        QVERIFY(window.findChild<QPushButton *>("btnClose")->isDefault());
    }

    void theWindowRefusesCountsItCannotCompare_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("no shared positions")
            << "elsewhere.lg1"
            << QString("granite.lg1 and elsewhere.lg1 share no stage positions: agreement is "
                       "measured on the points both counts logged at the same positions.");
        // The operator picks the .lg1 file, but the message names its missing .lg2 partner, since
        // both files are needed to read a count.
        QTest::newRow("unreadable second count")
            << "lonely.lg1"
            << QString("Cannot compare the counts. ") + Fixture("lonely.lg2") +
                   QString(": no such file");
    }
    void theWindowRefusesCountsItCannotCompare()
    {
        QFETCH(QString, second);
        QFETCH(QString, message);
        TTempHome home;
        TRecordingDialogs dialogs;
        dialogs.openFileNames = {Fixture("granite.lg1"), Fixture(second)};
        TfrmCountAgreement window;
        // A failed SetUp returns false after exactly one error message. The window must not be
        // shown then, as there is no agreement to fill it.
        QVERIFY(!window.SetUp(RulesIsolatingV(), QString()));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(dialogs.messages.first().text, message);
    }

    void cancellingEitherChoiceSaysNothing()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TfrmCountAgreement window;
        // With no answer queued the file dialog counts as cancelled. This call asks once; the next
        // one, on the same window, gets its first file and is cancelled at the second question,
        // which makes three titles in all.
        QVERIFY(!window.SetUp(TCountingRules(), QString()));
        dialogs.openFileNames = {Fixture("granite.lg1")};
        QVERIFY(!window.SetUp(TCountingRules(), QString()));
        QCOMPARE(dialogs.fileDialogTitles.size(), 3);
        QCOMPARE(dialogs.Texts(), QStringList());
    }

    // The window's exports are the tool's bytes; the PDF is a PDF; an existing file is kept
    // when the operator says No.
    void theWindowExportsTheReport()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        dialogs.openFileNames = {Fixture("granite.lg1"), Fixture("granite-recount.lg1")};
        TfrmCountAgreement window;
        QVERIFY(window.SetUp(RulesIsolatingV(), QString()));
        // The name has no extension on purpose: the export adds ".csv", as the read below shows.
        // The other two names already end correctly and are used unchanged.
        const QString csv = home.DocumentsPath() + "/agreement";
        const QString json = home.DocumentsPath() + "/agreement.json";
        const QString pdf = home.DocumentsPath() + "/agreement.pdf";
        // The clicks below must follow this order, because each save dialog takes the next name.
        dialogs.saveFileNames = {csv, json, pdf};
        window.findChild<QPushButton *>("btnExportCsv")->click();
        window.findChild<QPushButton *>("btnExportJson")->click();
        window.findChild<QPushButton *>("btnExportPdf")->click();
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(ReadFileBytes(csv + ".csv"),
                 ReadFileBytes(Fixture("expected/granite-agree.csv")));
        QCOMPARE(ReadFileBytes(json), ReadFileBytes(Fixture("expected/granite-agree.json")));
        QVERIFY(ReadFileBytes(pdf).startsWith("%PDF-"));
        dialogs.saveFileNames = {json};
        dialogs.answers = {mrNo};
        // The earlier export is replaced by other bytes first. Had the report been left in place,
        // a wrongful overwrite would write the same content and go unnoticed.
        QVERIFY(WriteFileBytes(json, "kept"));
        window.findChild<QPushButton *>("btnExportJson")->click();
        QCOMPARE(dialogs.Texts().last(), "File " + json + " already exists. Overwrite?");
        QCOMPARE(ReadFileBytes(json), QByteArray("kept"));
    }

    // Logging > Agreement... asks for the two counts and shows their agreement modally.
    void theMainWindowOpensTheAgreement()
    {
        TProgramOnStage program;
        program.Start();
        QAction *entry = program.Action("mnuLoggingAgreement");
        QCOMPARE(entry->text(), QString("&Agreement…"));
        program.dialogs.openFileNames = {Fixture("granite.lg2"), Fixture("granite-recount.lg1")};
        QString kappa;
        // This handler takes the place of the modal loop, so the test does not block. It copies
        // the label's text while the dialog still exists and returns as if the dialog had been
        // accepted.
        program.dialogs.onExecModal = [&kappa](QDialog *dialog) {
            if (auto *label = dialog->findChild<QLabel *>("lblKappa"))
                kappa = dialog->objectName() + ": " + label->text();
            return int(QDialog::Accepted);
        };
        entry->trigger();
        QCOMPARE(program.dialogs.Texts(), QStringList());
        // Only the start of the sentence is compared, because this test sets no counting rules and
        // the value depends on them.
        QVERIFY2(kappa.startsWith("frmCountAgreement: Cohen's kappa = "), qPrintable(kappa));
        // Cancelled at the first choice: nothing is shown.
        kappa.clear();
        // Both queued names were used by the first trigger, so this one meets a cancelled dialog.
        // The cleared text would be filled again if a window opened.
        entry->trigger();
        QCOMPARE(kappa, QString());
        QCOMPARE(program.dialogs.Texts(), QStringList());
    }

    // --- The statistics window's estimate by rows and convergence plot ---

    void theStatisticsWindowShowsTheRowsBesideTheBinomial()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        const TCountingRules rules = RulesIsolatingV();
        const TCountPair pair = Pair("granite.lg1", rules);
        TCumulativeTable table;
        FillCumulativeTable(pair, table);
        TItemisedLog log;
        log.SetLayout(2, QLatin1Char(','));
        log.Load(pair.itemisedLines);
        // The window takes its isolated channels from this state and not from the rules above, so
        // V has to be named in both for the figures to agree.
        CKLState klState;
        klState.strLstIsolatedChannels = QStringList{"V"};
        QWidget run;
        TfrmCountStatistics statistics(&run);
        // SetUp alone gives the window the table of counts, which holds no positions. Until
        // SetRecords supplies the log, the estimate by rows reports 0 rows.
        QVERIFY(statistics.SetUp(&table, QChar(' '), &klState, nullptr));
        auto *rows = statistics.findChild<QTableWidget *>("grdRowEstimates");
        auto *label = statistics.findChild<QLabel *>("lblRows");
        QCOMPARE(rows->rowCount(), 0);
        QCOMPARE(label->text(),
                 QString("2 rows are needed for the estimate by rows (this count has 0)."));
        statistics.SetRecords(&log, QLatin1Char(','));
        QCOMPARE(label->text(), QString("By rows of the pattern (4 rows): the mean of the rows' "
                                        "shares ± t·s/√rows, beside the binomial interval:"));
        QCOMPARE(rows->rowCount(), 4);
        // The last value is P's width ratio. Its row shares 20, 0, 25 and 40 give a half-width of
        // 26.3, and 52.6 over the Wilson width of 36.2 is 1.45. The ratio uses the full width
        // although P's lower end is cut at 0; the shortened interval would give about 1.31.
        QCOMPARE(QStringList({Cell(rows, 0, 0), Cell(rows, 0, 1), Cell(rows, 0, 2), Cell(rows, 0, 3),
                              Cell(rows, 0, 4), Cell(rows, 0, 5), Cell(rows, 2, 6)}),
                 QStringList({"Q", "4", "45.0", "17.3", "17.4 – 72.6", "24.6 – 66.3", "1.45"}));
        // The notes begin with K because Q, the first category, has a ratio of about 1.32, which
        // lies between 1 / 1.5 and 1.5 and needs no remark.
        auto *notes = statistics.findChild<QLabel *>("lblRowNotes");
        QVERIFY(!notes->isHidden());
        QVERIFY(notes->text().startsWith(
            "K: the rows agree more closely than random points would: the binomial interval is "
            "the cautious one"));
        statistics.show();
        QVERIFY(QTest::qWaitForWindowExposed(&statistics));
        SaveScreenshot(&statistics, "frmCountStatistics-rows");
        // A point logged later is followed.
        log.Append("81,Q,12500,18800");
        // Nothing is called on the window after the append: it has to notice the log's change
        // itself. QTRY_COMPARE keeps the event loop running until the count goes from 18 to 19 or
        // the wait times out.
        QTRY_COMPARE(statistics.Convergence().counted, 19);

        const QString png = home.DocumentsPath() + "/convergence.png";
        dialogs.saveFileNames = {png};
        statistics.findChild<QPushButton *>("btnExportPlot")->click();
        QCOMPARE(dialogs.Texts(), QStringList());
        QImage saved;
        QVERIFY(saved.load(png, "PNG"));
        // The exported picture has its own fixed size, whatever the size of the window on screen.
        QCOMPARE(saved.size(), QSize(1200, 800));
    }
};

// With Qt Widgets in use this macro creates the QApplication that the windows need before any test
// runs. The moc file included after it is required because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestCountAgreement)
#include "tst_CountAgreement.moc"
