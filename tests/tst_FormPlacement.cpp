// Where a window placed beside another lands, for each window's own rule: the side it takes,
// how far it is narrowed, and how it is kept on the screen.
#include "CountMapWindow.h"
#include "CountStatisticsWindow.h"
#include "FormPlacement.h"
#include "LiveView.h"
#include "ReviewWall.h"
#include "TrainingReportWindow.h"

#include <QMap>
#include <QTest>

// Checks where PlaceBeside puts a window next to another one, as pure arithmetic on rectangles; no
// window is created. The first table names a window, RuleOf turns the name into the rule held by
// that window's class, and the expected rectangle follows from the anchor, frame size, screen and
// least width. The second table leaves the windows out and carries hand-made rules itself, which
// is why TBesideRule is made known to Qt's variant type here, at global scope and ahead of the
// first column of that type.
Q_DECLARE_METATYPE(TBesideRule)

namespace {

const QRect screen(0, 0, 1600, 1000);

// A name that is not in the map gives a default TBesideRule with no sides, which places the frame
// over the anchor's top left. A misspelt window name therefore shows up as a wrong rectangle, not
// as an error of its own.
TBesideRule RuleOf(const QString &window)
{
    const QMap<QString, TBesideRule> rules{
        {"statistics", TfrmCountStatistics::placeBesideRun},
        {"training", TfrmTrainingReport::placeBesideRun},
        {"map", TfrmCountMap::placeBesideRun},
        {"live view", TfrmLiveView::placeBesideOwner},
        {"wall", TfrmReviewWall::placeBesideRun},
    };
    return rules.value(window);
}

} // namespace

class TestFormPlacement : public QObject
{
    Q_OBJECT
private slots:
    void eachWindowLandsWhereItsRuleSays_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("frame");
        // An empty QRect in this column stands for no known screen; nothing is then narrowed or
        // moved back.
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("narrowest");
        QTest::addColumn<QRect>("expected");

        // The statistics: the run's right, narrowed all the way to the room or not at all.
        QTest::newRow("statistics to the run's right")
            << "statistics" << QRect(100, 100, 800, 600) << QSize(400, 500) << screen << 150
            << QRect(900, 100, 400, 500);
        // The anchor ends at 100 + 1300 = 1400, leaving 200 of the 1600; that is at least the
        // narrowest 150, so the width becomes 200.
        QTest::newRow("statistics narrowed to the room on the right")
            << "statistics" << QRect(100, 100, 1300, 600) << QSize(400, 500) << screen << 150
            << QRect(1400, 100, 200, 500);
        // Only 50 remain right of 1550, below the narrowest 150, so the full 400 is kept and ends
        // at the screen's edge: 1600 - 400 = 1200.
        QTest::newRow("statistics whole against the right edge when the room is too narrow")
            << "statistics" << QRect(100, 100, 1450, 600) << QSize(400, 500) << screen << 150
            << QRect(1200, 100, 400, 500);
        // 700 + 500 passes the screen's bottom at 1000, yet the top stays; the training and wall
        // rules move the window up to 500 in the like case.
        QTest::newRow("statistics keep the run's top below the screen's bottom")
            << "statistics" << QRect(100, 700, 800, 200) << QSize(400, 500) << screen << 150
            << QRect(900, 700, 400, 500);
        QTest::newRow("statistics without a screen")
            << "statistics" << QRect(100, 100, 1450, 600) << QSize(400, 500) << QRect() << 150
            << QRect(1550, 100, 400, 500);

        // The training report: the left, else the right, else narrowed on the roomier side.
        QTest::newRow("training to the left when it fits there")
            << "training" << QRect(600, 100, 600, 600) << QSize(400, 500) << screen << 250
            << QRect(200, 100, 400, 500);
        QTest::newRow("training to the right when the left is short")
            << "training" << QRect(100, 100, 600, 600) << QSize(400, 500) << screen << 250
            << QRect(700, 100, 400, 500);
        // 300 is free on both sides of the run, which spans 300 to 1300, and the tie goes left;
        // the wall's rule sends a tie to the right.
        QTest::newRow("training narrowed on the left when the rooms are even")
            << "training" << QRect(300, 100, 1000, 600) << QSize(400, 500) << screen << 250
            << QRect(0, 100, 300, 500);
        QTest::newRow("training narrowed on the roomier right")
            << "training" << QRect(200, 100, 1100, 600) << QSize(400, 500) << screen << 250
            << QRect(1300, 100, 300, 500);
        // Both rooms are 100, so the width stops at 250; starting at 100 - 250 = -150, the window
        // is moved to 0 and covers 150 of the run.
        QTest::newRow("training no narrower than its narrowest, over the run's edge")
            << "training" << QRect(100, 100, 1400, 600) << QSize(400, 500) << screen << 250
            << QRect(0, 100, 250, 500);
        QTest::newRow("training moved up onto the screen")
            << "training" << QRect(600, 700, 600, 200) << QSize(400, 500) << screen << 250
            << QRect(200, 500, 400, 500);
        // Room is measured from this screen's own edges, 1600 and 2880: 100 on the left and 380 on
        // the right, which is above the narrowest 300.
        QTest::newRow("training on a second screen, narrowed on its right")
            << "training" << QRect(1700, 100, 800, 600) << QSize(400, 500)
            << QRect(1600, 0, 1280, 1000) << 300 << QRect(2500, 100, 380, 500);
        // The narrowest 1800 exceeds the screen's 1600, so one edge must stay off it; the left
        // edge is held at 0 and 200 runs out on the right.
        QTest::newRow("training wider than the screen keeps its left edge on it")
            << "training" << QRect(100, 100, 1000, 600) << QSize(2000, 500) << screen << 1800
            << QRect(0, 100, 1800, 500);
        QTest::newRow("training without a screen")
            << "training" << QRect(100, 100, 800, 600) << QSize(400, 500) << QRect() << 250
            << QRect(-300, 100, 400, 500);

        // The map: the left, else below, else the right, the whole map on the screen.
        QTest::newRow("map to the left of the run")
            << "map" << QRect(600, 100, 600, 600) << QSize(400, 300) << screen << 0
            << QRect(200, 100, 400, 300);
        QTest::newRow("map below when the left is short")
            << "map" << QRect(100, 100, 800, 500) << QSize(400, 300) << screen << 0
            << QRect(100, 600, 400, 300);
        QTest::newRow("map to the right when neither left nor below has room")
            << "map" << QRect(100, 100, 800, 800) << QSize(400, 300) << screen << 0
            << QRect(900, 100, 400, 300);
        // The left has 600 free for a width of 400, and only the height fails: 600 + 500 passes
        // 1000, so the top becomes 500.
        QTest::newRow("map too high for every side: on the left, moved up")
            << "map" << QRect(600, 600, 400, 300) << QSize(400, 500) << screen << 0
            << QRect(200, 500, 400, 500);
        QTest::newRow("map crowded out: against the left edge, over the run")
            << "map" << QRect(100, 100, 1400, 800) << QSize(400, 300) << screen << 0
            << QRect(0, 100, 400, 300);
        QTest::newRow("map without a screen")
            << "map" << QRect(100, 100, 800, 600) << QSize(400, 300) << QRect() << 0
            << QRect(-300, 100, 400, 300);

        // The live view: the right, else the left, else against the right edge; never narrowed.
        QTest::newRow("live view to the right")
            << "live view" << QRect(100, 100, 800, 600) << QSize(640, 480) << screen << 0
            << QRect(900, 100, 640, 480);
        QTest::newRow("live view to the left when the right is short")
            << "live view" << QRect(700, 100, 800, 600) << QSize(640, 480) << screen << 0
            << QRect(60, 100, 640, 480);
        // 300 is free on either side and the view needs 640, so it ends at the screen's edge: 1600
        // - 640 = 960. Its bottom may pass the screen's.
        QTest::newRow("live view against the right edge, the run's top kept")
            << "live view" << QRect(300, 700, 1000, 200) << QSize(640, 480) << screen << 0
            << QRect(960, 700, 640, 480);

        // The review wall: the roomier side, narrowed toward its room.
        QTest::newRow("wall on the roomier side though the other fits")
            << "wall" << QRect(700, 100, 300, 600) << QSize(500, 500) << screen << 200
            << QRect(200, 100, 500, 500);
        QTest::newRow("wall to the right when the rooms are even")
            << "wall" << QRect(500, 100, 600, 600) << QSize(500, 500) << screen << 200
            << QRect(1100, 100, 500, 500);
        QTest::newRow("wall narrowed to the room on the roomier side")
            << "wall" << QRect(300, 100, 900, 600) << QSize(500, 500) << screen << 200
            << QRect(1200, 100, 400, 500);
        // Right of 1500 only 100 is free; the width stops at 200 and the window moves back to 1600
        // - 200 = 1400.
        QTest::newRow("wall no narrower than its narrowest, over the run's edge")
            << "wall" << QRect(100, 100, 1400, 600) << QSize(500, 500) << screen << 200
            << QRect(1400, 100, 200, 500);
        QTest::newRow("wall moved up onto the screen")
            << "wall" << QRect(100, 800, 600, 100) << QSize(500, 500) << screen << 200
            << QRect(700, 500, 500, 500);
        QTest::newRow("wall kept below the screen's top")
            << "wall" << QRect(100, 0, 600, 600) << QSize(500, 500) << QRect(0, 30, 1600, 970)
            << 200 << QRect(700, 30, 500, 500);
    }

    void eachWindowLandsWhereItsRuleSays()
    {
        QFETCH(QString, window);
        QFETCH(QRect, anchor);
        QFETCH(QSize, frame);
        QFETCH(QRect, screen);
        QFETCH(int, narrowest);
        QFETCH(QRect, expected);
        QCOMPARE(PlaceBeside(anchor, frame, screen, RuleOf(window), narrowest), expected);
    }

    // The rule's parts on their own: a side below taken only where the window's height fits,
    // and left and right tried roomier first.
    void theRulesPartsHoldAlone_data()
    {
        QTest::addColumn<TBesideRule>("rule");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("expected");

        TBesideRule below{{TSide::Below, TSide::Right}};
        QTest::newRow("below where the height fits")
            << below << QRect(100, 100, 800, 500) << QRect(100, 600, 400, 300);
        QTest::newRow("not below where it does not")
            << below << QRect(100, 100, 800, 700) << QRect(900, 100, 400, 300);
        // In the next row the left's 500 would hold the 400 wide frame, but 800 is free on the
        // right, so the right is tried first.
        TBesideRule roomier{{TSide::Left, TSide::Right}, /*roomierSideFirst*/ true};
        QTest::newRow("the roomier right before the left that fits")
            << roomier << QRect(500, 100, 300, 600) << QRect(800, 100, 400, 300);
        QTest::newRow("the left first when the rooms are even")
            << roomier << QRect(500, 100, 600, 600) << QRect(100, 100, 400, 300);
        QTest::newRow("no side: over the other's top left")
            << TBesideRule{} << QRect(500, 100, 600, 600) << QRect(500, 100, 400, 300);
    }

    void theRulesPartsHoldAlone()
    {
        QFETCH(TBesideRule, rule);
        QFETCH(QRect, anchor);
        QFETCH(QRect, expected);
        // The screen here is the file's constant, and the least width is left to its default.
        QCOMPARE(PlaceBeside(anchor, QSize(400, 300), screen, rule), expected);
    }
};

QTEST_MAIN(TestFormPlacement)
#include "tst_FormPlacement.moc"
