// The stepping patterns of each AoI shape: the most-nearly-square grid and its serpentine rows,
// user-given steps moving the top edge, the single line, the ellipse's rows, the oversize
// slide's rotation pass, and the input that must be refused or reported rather than loop.

#include "KorvelError.h"
#include "SlideOnStage.h"

#include <QTest>
#include <memory>

namespace {

struct TPoint
{
    qint32 x;
    qint32 y;
};

// The slide keeps its pattern in parallel lists, where one index in stepsX and stepsY means one
// point. The length is taken from stepsX.
QList<TPoint> Pattern(const TMicroscopeSlide &slide)
{
    QList<TPoint> points;
    for (int i = 0; i < slide.stepsX.Count(); ++i)
        points.append({slide.stepsX.GetInteger(i), slide.stepsY.GetInteger(i)});
    return points;
}

// Turns a whole pattern into one string, so that a failed comparison prints all the points. An
// empty pattern gives an empty string.
QString AsText(const QList<TPoint> &points)
{
    QStringList parts;
    for (const TPoint &p : points)
        parts << QStringLiteral("(%1,%2)").arg(p.x).arg(p.y);
    return parts.join(' ');
}

// The points of the pattern that lie at height y, in the order they are visited.
QList<qint32> RowAt(const TMicroscopeSlide &slide, qint32 y)
{
    // Heights must match exactly. A height visited both before and after an oversize slide is
    // turned would give the points of both visits in one list.
    QList<qint32> xs;
    for (const TPoint &p : Pattern(slide))
        if (p.y == y)
            xs.append(p.x);
    return xs;
}

} // namespace

// Lets a TRect be stored in a QVariant, which addColumn<TRect>() and QFETCH need. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TRect)

class TestSteppingPatterns : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    // Borrowed from rig and shared by all tests: it is made once in initTestCase(), so whatever a
    // test changes stays until Prepare() or a later computation replaces it.
    TMicroscopeSlide *slide = nullptr;

    // Sets up the shared slide for one computation and undoes what an earlier test may have left.
    // The rectangle is given as left, top, right, bottom, with the top edge at the larger y. The
    // grid counts, xStep and yStep are not reset, so a test that uses given steps must set them
    // after this call.
    void Prepare(TCoverageShape shape, TRect aoi, qint32 target)
    {
        slide->coverageShape = shape;
        slide->areaOfInterest = aoi;
        slide->nTarget = target;
        slide->expectedPercentSkips = 0;
        slide->xStepSet = slide->yStepSet = smDerived;
        slide->iTimeToRotateSlide = 0;
        // With the lists emptied, a computation that lays no points is seen as a count of 0 and
        // not as the previous pattern.
        slide->stepsX.FreeItems();
        slide->stepsY.FreeItems();
        slide->steps.FreeItems();
        rig->stage->xIncrementInMicrons = rig->stage->yIncrementInMicrons = 1.0;
        rig->stage->minUsableY = 0;
        rig->dialogs.Clear();
    }

private slots:
    void initTestCase()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
    }
    void cleanupTestCase() { rig.reset(); }

    void rectangleOfOneHundredPoints()
    {
        // 13 columns by 8 rows hold 104 points, enough for 100. The spacings are whole numbers,
        // cut down: 20000 / 12 gives 1666 and 10000 / 7 gives 1428.
        Prepare(csRectangular, {0, 10000, 20000, 0}, 100);
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->nColsY, 13);
        QCOMPARE(slide->nRowsX, 8);
        QCOMPARE(slide->xStep, 1666);
        QCOMPARE(slide->yStep, 1428);
        QCOMPARE(slide->stepX, 1666);
        QCOMPARE(slide->stepY, 1428);
        QCOMPARE(slide->stepsX.Count(), 100);
        QCOMPARE(slide->steps.GetInteger(0), 1);
        QCOMPARE(slide->steps.GetInteger(99), 100);

        QList<qint32> row0;
        QList<qint32> row1;
        QList<qint32> row7;
        for (int j = 0; j < 13; ++j) {
            row0 << j * 1666;
            row1 << 20000 - j * 1666; // odd rows are anchored at the right edge
        }
        // Seven full rows use 91 of the 100 points, so the eighth holds nine. It is an odd row and
        // therefore starts at the right edge.
        for (int j = 0; j < 9; ++j)
            row7 << 20000 - j * 1666;
        QCOMPARE(RowAt(*slide, 0), row0);
        // Cutting 1666.67 to 1666 leaves row 0 short of the right edge by 8, and row 1, laid from
        // the right, short of the left edge by as much. The two rows therefore do not line up.
        QCOMPARE(row0.last(), 19992);
        QCOMPARE(RowAt(*slide, 1428), row1);
        QCOMPARE(RowAt(*slide, 9996), row7);
        QCOMPARE(Pattern(*slide).at(13).x, 20000);
        QCOMPARE(Pattern(*slide).last().y, 9996);
        QCOMPARE(slide->iTimeToRotateSlide, 0);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    void smallTargets_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("parameters");
        QTest::addColumn<bool>("pattern");
        QTest::addColumn<int>("nRowsX");
        QTest::addColumn<int>("nColsY");
        QTest::addColumn<int>("xStep");
        QTest::addColumn<int>("yStep");
        QTest::addColumn<QString>("points");
        // The columns parameters and pattern are the results of the two calls, which succeed or
        // fail together here. Targets 2 and 3 fail with a grid of 0 by 0, although the step sizes
        // are still filled in. Target 4 is the smallest here to get a real grid: one point in each
        // corner, the second row running back from the right.
        QTest::newRow("0") << 0 << true << true << 1 << 2 << 20000 << -10000 << "";
        QTest::newRow("1") << 1 << true << true << 1 << 2 << 20000 << -10000 << "(0,0)";
        QTest::newRow("2") << 2 << false << false << 0 << 0 << 20000 << 10000 << "";
        QTest::newRow("3") << 3 << false << false << 0 << 0 << 20000 << 10000 << "";
        QTest::newRow("4") << 4 << true << true << 2 << 2 << 20000 << 10000
                           << "(0,0) (20000,0) (20000,10000) (0,10000)";
    }
    void smallTargets()
    {
        QFETCH(int, target);
        QFETCH(bool, parameters);
        QFETCH(bool, pattern);
        QFETCH(int, nRowsX);
        QFETCH(int, nColsY);
        QFETCH(int, xStep);
        QFETCH(int, yStep);
        QFETCH(QString, points);
        Prepare(csRectangular, {0, 10000, 20000, 0}, target);
        QCOMPARE(slide->SetAreaOfInterestParameters(), parameters);
        // SetAreaOfInterestParameters() has already laid the pattern. Laying it again must replace
        // the points and not append to them, which the comparison of the point list below would
        // show.
        QCOMPARE(slide->CalculateSteppingPattern(), pattern);
        QCOMPARE(slide->nRowsX, nRowsX);
        QCOMPARE(slide->nColsY, nColsY);
        QCOMPARE(slide->xStep, xStep);
        QCOMPARE(slide->yStep, yStep);
        QCOMPARE(AsText(Pattern(*slide)), points);
    }

    void skipAllowanceSizesTheGridButNotThePattern()
    {
        Prepare(csRectangular, {0, 10000, 20000, 0}, 100);
        slide->expectedPercentSkips = 10;
        QVERIFY(slide->SetAreaOfInterestParameters());
        // Ten percent on top of 100 points asks for room for 110, while the pattern itself still
        // stops at the target.
        QVERIFY(slide->nRowsX * slide->nColsY >= 110);
        QCOMPARE(slide->stepsX.Count(), 100);
    }

    void userGivenStepsMoveTheTopEdge_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("increment");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("points");
        // 5000 x 3000 increments: 4 columns, so 10 points need 3 rows and the top edge comes
        // down to 6000; the spacing across is the AoI's width over 3.
        QTest::newRow("increments")
            << int(smUserSpecifiedIncrements) << 1.0 << 10 << 6000
            << "(0,0) (6666,0) (13332,0) (19998,0) (20000,3000) (13334,3000) (6668,3000) "
               "(2,3000) (0,6000) (6666,6000)";
        // 12500 x 7500 microns at 2.5 microns per increment are the same steps.
        QTest::newRow("microns") << int(smUserSpecifiedMicrons) << 2.5 << 10 << 6000
                                 << "(0,0) (6666,0) (13332,0) (19998,0) (20000,3000) "
                                    "(13334,3000) (6668,3000) (2,3000) (0,6000) (6666,6000)";
        // A target that fits into one row puts the top edge on the bottom; that row is laid.
        QTest::newRow("one row") << int(smUserSpecifiedIncrements) << 1.0 << 3 << 500
                                 << "(0,500) (6666,500) (13332,500)";
    }
    void userGivenStepsMoveTheTopEdge()
    {
        QFETCH(int, method);
        QFETCH(double, increment);
        QFETCH(int, target);
        QFETCH(int, top);
        QFETCH(QString, points);
        // The one-row case gets a bottom edge other than 0, so that a top edge moved to the bottom
        // can be told from one that was merely zeroed.
        const qint32 bottom = target == 3 ? 500 : 0;
        Prepare(csRectangular, {0, 30000, 20000, bottom}, target);
        rig->stage->xIncrementInMicrons = rig->stage->yIncrementInMicrons = increment;
        slide->xStepSet = slide->yStepSet = TSetMethod(method);
        // Both units are filled in for either method, and the method decides which pair counts.
        // With increments the 12500 microns must be overwritten by 5000 * 1.0; with microns 12500
        // / 2.5 gives the 5000 increments.
        slide->xStep = 5000;
        slide->yStep = 3000;
        slide->xStepMicrons = 12500;
        slide->yStepMicrons = 7500;
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->areaOfInterest.Top, top);
        // The given step stays as the user entered it, even though the points are laid 6666 apart
        // to spread the 4 columns over the width.
        QCOMPARE(slide->xStep, 5000);
        QCOMPARE(slide->yStep, 3000);
        QCOMPARE(slide->xStepMicrons, 5000 * increment);
        QCOMPARE(slide->nColsY, 4);
        QCOMPARE(AsText(Pattern(*slide)), points);
    }

    // 1000 units at steps of 10 are 100 columns, laid 10 apart: the far edge would take a
    // 101st point, whose number belongs to the next row.
    void aRowHoldsNoMoreThanTheGridsColumns()
    {
        Prepare(csRectangular, {0, 5000, 1000, 0}, 250);
        slide->xStepSet = slide->yStepSet = smUserSpecifiedIncrements;
        slide->xStep = 10;
        slide->yStep = 100;
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->nColsY, 100);
        QCOMPARE(slide->nRowsX, 3);
        // 1000 / 99 is cut to 10, so a full row covers 99 * 10 = 990 units. Row 1 then runs from
        // 1000 down to 10, and the third row takes the 50 points left over, ending at 49 * 10 =
        // 490.
        QCOMPARE(slide->stepX, 10);
        QCOMPARE(slide->stepsX.Count(), 250);
        const QList<qint32> row0 = RowAt(*slide, 0);
        const QList<qint32> row1 = RowAt(*slide, 100);
        const QList<qint32> row2 = RowAt(*slide, 200);
        QCOMPARE(row0.size(), 100);
        QCOMPARE(row0.last(), 990);
        QCOMPARE(row1.size(), 100);
        QCOMPARE(row1.first(), 1000);
        QCOMPARE(row1.last(), 10);
        QCOMPARE(row2.size(), 50);
        QCOMPARE(row2.last(), 490);
    }

    // Rows advance by the x spacing until they pass the far edge; an AoI where that never
    // happens gets no pattern, and the computation says so.
    void rectanglesWhoseRowsCouldNeverEndAreRefused_data()
    {
        QTest::addColumn<TRect>("aoi");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("method");
        // A nearly square grid of 1000 points on 100 by 5 units needs more columns than the width
        // has units, so the whole-number spacing becomes 0 and a row would stay at its start.
        QTest::newRow("spacing 0 (a line of more points than units)")
            << TRect{0, 5, 100, 0} << 1000 << int(smDerived);
        // The left edge lies at 20000 and the right edge at 0, which makes the width negative.
        QTest::newRow("inverted edges") << TRect{20000, 10000, 0, 0} << 100 << int(smDerived);
        QTest::newRow("inverted edges, given steps")
            << TRect{20000, 10000, 0, 0} << 100 << int(smUserSpecifiedIncrements);
    }
    void rectanglesWhoseRowsCouldNeverEndAreRefused()
    {
        QFETCH(TRect, aoi);
        QFETCH(int, target);
        QFETCH(int, method);
        for (TCoverageShape shape : {csRectangular, csOversizeRect}) {
            Prepare(shape, aoi, target);
            slide->xStepSet = slide->yStepSet = TSetMethod(method);
            // These steps matter only to the row with given steps; for the derived rows they are
            // just a starting value.
            slide->xStep = slide->yStep = 5000;
            slide->SetAreaOfInterestParameters();
            QCOMPARE(slide->stepsX.Count(), 0);
            // Asking for the pattern directly must be refused as well. stepX is 0 afterwards, and
            // the refusal is told by the return value alone, without a message.
            QVERIFY(!slide->CalculateSteppingPattern());
            QCOMPARE(slide->stepX, 0);
            QCOMPARE(slide->stepsX.Count(), 0);
            QVERIFY(rig->dialogs.messages.isEmpty());
        }
    }

    void singleLineAlongTheTopEdge()
    {
        // Five points leave four gaps, so the spacing is 8000 / 4 = 2000. The bottom edge at 1000
        // plays no part, as the points lie at the top edge's height.
        Prepare(csSingleLine, {0, 3000, 8000, 1000}, 5);
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(AsText(Pattern(*slide)), QStringLiteral("(0,3000) (2000,3000) (4000,3000) "
                                                         "(6000,3000) (8000,3000)"));
        QCOMPARE(slide->xStep, 2000);
        QCOMPARE(slide->nRowsX, 1);
        QCOMPARE(slide->nColsY, 5);
    }

    void singleLineWithoutWidthFailsItsParameters()
    {
        Prepare(csSingleLine, {8000, 3000, 8000, 1000}, 3);
        QVERIFY(!slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->xStep, 0);
        // The parameters fail because the spacing is 0, yet the points are laid, all three on the
        // same spot. A caller has to go by the return value and not by the number of points.
        QCOMPARE(AsText(Pattern(*slide)), QStringLiteral("(8000,3000) (8000,3000) (8000,3000)"));
    }

    void singleLineOfOnePointIsAnErrorForTheCaller()
    {
        Prepare(csRectangular, {0, 10000, 20000, 0}, 100);
        QVERIFY(slide->SetAreaOfInterestParameters());
        // Prepare() is left out on purpose for this second computation: it would empty the lists
        // itself, and the final check could not show that the failing call had cleared the
        // rectangle's 100 points.
        slide->coverageShape = csSingleLine;
        // The spacing divides the width by one less than the target, here by 0.
        slide->nTarget = 1;
        try {
            slide->SetAreaOfInterestParameters();
            QFAIL("no error reached the caller");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(), QStringLiteral("Division by zero"));
        }
        // The rectangle's pattern does not survive as if it were the line's.
        QCOMPARE(slide->stepsX.Count(), 0);
    }

    void ellipseOfOneHundredPoints()
    {
        Prepare(csElliptical, {0, 10000, 20000, 0}, 100);
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->xStep, 1250);
        QCOMPARE(slide->yStep, 1250);
        QCOMPARE(slide->stepX, 1250);
        QCOMPARE(slide->stepY, 1250);
        // Here 17 is the number of points across the widest row, 20000 / 1250 + 1, and 9 the
        // number of heights from 0 to 10000. For the rectangle above, nColsY holds the count
        // across and nRowsX the count of heights.
        QCOMPARE(slide->nRowsX, 17);
        QCOMPARE(slide->nColsY, 9);
        QCOMPARE(slide->stepsX.Count(), 100);
        QCOMPARE(Pattern(*slide).first().x, 10000);
        QCOMPARE(Pattern(*slide).first().y, 0);
        // The chord at each height decides how many points fit. These seven rows hold 99, which
        // with the single point at the bottom makes 100, so nothing is left for the top at 10000.
        const QList<int> counts = {11, 14, 16, 17, 16, 14, 11};
        for (int r = 1; r <= 7; ++r)
            QCOMPARE(RowAt(*slide, 1250 * r).size(), counts.at(r - 1));
        // At 1250 the row is 3750 below the centre, so half the chord is 10000 * sqrt(1 - 0.75 *
        // 0.75), about 6614. The row starts at 10000 - 6614.4, cut to 3385, and its 11 points end
        // at 3385 + 10 * 1250 = 15885.
        const QList<qint32> row1 = RowAt(*slide, 1250);
        QCOMPARE(row1.first(), 3385);
        QCOMPARE(row1.last(), 15885);
        const QList<qint32> row2 = RowAt(*slide, 2500);
        // Even rows run from the right: half the chord is about 8660 here, and 14 points reach
        // from 18660 down to 18660 - 13 * 1250 = 2410.
        QCOMPARE(row2.first(), 18660);
        QCOMPARE(row2.last(), 2410);
        QCOMPARE(row2.at(1), 18660 - 1250);
        const QList<qint32> row4 = RowAt(*slide, 5000);
        QCOMPARE(row4.first(), 20000);
        QCOMPARE(row4.last(), 0);
        QVERIFY(RowAt(*slide, 10000).isEmpty());
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    void ellipseTooSmallForItsRowSearch()
    {
        Prepare(csElliptical, {0, 10000, 20000, 0}, 5);
        // The two calls differ for this target: the parameters report success with just the bottom
        // point laid, while the pattern call reports failure and the grid counts and step are 0.
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(AsText(Pattern(*slide)), QStringLiteral("(10000,0)"));
        QVERIFY(!slide->CalculateSteppingPattern());
        QCOMPARE(slide->nRowsX, 0);
        QCOMPARE(slide->nColsY, 0);
        QCOMPARE(slide->xStep, 0);
    }

    void ellipseWithoutHeightLeavesNoPattern()
    {
        // A good rectangle first gives nRowsX and xStep values other than 0. Prepare() does not
        // reset them, so the zeros checked at the end must come from the ellipse's own
        // computation.
        Prepare(csRectangular, {0, 10000, 20000, 0}, 100);
        QVERIFY(slide->SetAreaOfInterestParameters());
        Prepare(csElliptical, {0, 10000, 20000, 10000}, 100);
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->stepsX.Count(), 0);
        QCOMPARE(slide->nRowsX, 0);
        QCOMPARE(slide->xStep, 0);
    }

    void ellipseLowerThanItsRowsIsAnErrorForTheCaller()
    {
        // 3 units high: by the third trial row the spacing is 0 (and the chord at that
        // spacing 0 too).
        Prepare(csElliptical, {0, 3, 10, 0}, 100);
        try {
            slide->SetAreaOfInterestParameters();
            QFAIL("no error reached the caller");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(), QStringLiteral("Invalid floating point operation"));
        }
        // An error partway through must not leave the rows laid so far behind as a usable pattern.
        QCOMPARE(slide->stepsX.Count(), 0);
    }

    void ellipseStartRecoveryIsReportedOncePerComputation()
    {
        // Inverted edges put the traverse starts right of the ellipse's left edge.
        Prepare(csElliptical, {20000, 10000, 0, 0}, 100);
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(rig->dialogs.messages.size(), 1);
        const QString text = rig->dialogs.messages.first().text;
        QVERIFY2(text.startsWith("There is something wrong with the start value for a traverse "
                                 "of the stepper, sorry - trying our best to recover.\r\nx = "),
                 qPrintable(text));
        // The values follow from the inverted edges: the centre is (20000 + 0) / 2 and the half
        // width (0 - 20000) / 2.
        QVERIFY2(text.endsWith(", xCentre  = 10000, semiMajorAxisx = -10000"), qPrintable(text));
        rig->dialogs.Clear();
        // The first message was cleared, so a count of 1 shows that a new computation reports
        // again, but once and not for each row it has to recover.
        slide->CalculateSteppingPattern();
        QCOMPARE(rig->dialogs.messages.size(), 1);
    }

    // 2 columns of 10 000 and rows 10 000 apart from y = 10 000: the rows at 40 000 and above
    // lie beyond the reach of 36 900 and are counted after the slide is turned.
    void oversizePatternCrossingTheReach_data()
    {
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("minUsableY");
        QTest::addColumn<QString>("points");
        // Twelve points in 2 columns make 6 rows, so the top edge comes to 60000. After the turn a
        // row's height is measured down from that edge: 40000, 50000 and 60000 become 20000, 10000
        // and 0. A usable area from 5000 adds 5000 to each. With the bottom at 6900, the rows at
        // 46900 and 56900 become 10000 and 0.
        QTest::newRow("rows cross between 30 000 and 40 000")
            << 10000 << 0
            << "(0,10000) (20000,10000) (20000,20000) (0,20000) (0,30000) (20000,30000) "
               "(20000,20000) (0,20000) (0,10000) (20000,10000) (20000,0) (0,0)";
        QTest::newRow("with a usable area from 5000")
            << 10000 << 5000
            << "(0,10000) (20000,10000) (20000,20000) (0,20000) (0,30000) (20000,30000) "
               "(20000,25000) (0,25000) (0,15000) (20000,15000) (20000,5000) (0,5000)";
        // A row exactly at the reach is still reachable; the one after it is not.
        QTest::newRow("a row exactly at the reach")
            << 6900 << 0
            << "(0,6900) (20000,6900) (20000,16900) (0,16900) (0,26900) (20000,26900) "
               "(20000,36900) (0,36900) (0,10000) (20000,10000) (20000,0) (0,0)";
    }
    void oversizePatternCrossingTheReach()
    {
        QFETCH(int, bottom);
        QFETCH(int, minUsableY);
        QFETCH(QString, points);
        Prepare(csOversizeRect, {0, 70000, 20000, bottom}, 12);
        rig->stage->minUsableY = minUsableY;
        slide->xStepSet = slide->yStepSet = smUserSpecifiedIncrements;
        slide->xStep = slide->yStep = 10000;
        slide->slideHeight = 2.5;
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->areaOfInterest.Top, bottom + 50000);
        QCOMPARE(slide->slideHeight, 5.0);
        QCOMPARE(AsText(Pattern(*slide)), points);
        // This is the index, counted from 0, of the last point before the turn. Three rows of two
        // within reach end at index 5; with the bottom at 6900 a fourth row fits and the index is
        // 7.
        QCOMPARE(slide->iTimeToRotateSlide, bottom == 6900 ? 7 : 5);
        QCOMPARE(slide->nRowsX, 6);
        QCOMPARE(slide->nColsY, 2);
        QCOMPARE(slide->direction, -1); // the last point moves left along its row
    }

    void oversizePatternWithinTheReachIsTurnedAfterItsLastPoint()
    {
        Prepare(csOversizeRect, {0, 30000, 20000, 0}, 6);
        slide->xStepSet = slide->yStepSet = smUserSpecifiedIncrements;
        slide->xStep = slide->yStep = 10000;
        QVERIFY(slide->SetAreaOfInterestParameters());
        QCOMPARE(slide->stepsX.Count(), 6);
        // The rows at 0, 10000 and 20000 are all within reach, so the turn is set at the last
        // index, 5, and no height is counted anew.
        QCOMPARE(slide->iTimeToRotateSlide, 5);
        QCOMPARE(RowAt(*slide, 20000), QList<qint32>({0, 20000}));
    }

    void onlyAnOversizeSlideIsEverTurned()
    {
        Prepare(csOversizeRect, {0, 70000, 20000, 10000}, 12);
        slide->xStepSet = slide->yStepSet = smUserSpecifiedIncrements;
        slide->xStep = slide->yStep = 10000;
        slide->SetAreaOfInterestParameters();
        QCOMPARE(slide->iTimeToRotateSlide, 5);
        // The shape is changed without Prepare(), which would zero iTimeToRotateSlide itself. The
        // 5 left by the oversize pattern has to be cleared by the rectangle's computation.
        slide->coverageShape = csRectangular;
        slide->areaOfInterest.Top = 36900;
        slide->SetAreaOfInterestParameters();
        QCOMPARE(slide->iTimeToRotateSlide, 0);
    }

    void unknownShapes()
    {
        Prepare(csUnknown, {0, 10000, 20000, 0}, 100);
        QVERIFY(!slide->SetAreaOfInterestParameters());
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"CalculateSteppingPattern: coverageShape not recognised."}));
        // A value outside the known shapes is reported twice, first while the parameters are set
        // and then by the pattern step, which still runs. Prepare() has cleared the message of the
        // first case, so the list holds just these two.
        Prepare(TCoverageShape(9), {0, 10000, 20000, 0}, 100);
        QVERIFY(!slide->SetAreaOfInterestParameters());
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"Unknown Area of Interest shape.",
                              "CalculateSteppingPattern: coverageShape not recognised."}));
    }
};

// The guiless main creates a QCoreApplication, so no widgets can be made in these tests; messages
// are read from the rig's recorded dialogs.
QTEST_GUILESS_MAIN(TestSteppingPatterns)
#include "tst_SteppingPatterns.moc"
