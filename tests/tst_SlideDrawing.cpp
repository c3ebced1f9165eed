// The drawings' arithmetic (stage positions to pixels, the fitted and the centred panels, the
// jog buttons around the panel, the symbols and the turn of an oversize pattern) and the
// painting of whole scenes, checked on the pixels of a rendered image.

#include "KorvelError.h"
#include "SlideDrawing.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

TTravel Travel(qint32 minX, qint32 maxX, qint32 minY, qint32 maxY)
{
    TTravel travel;
    travel.minX = minX;
    travel.maxX = maxX;
    travel.minY = minY;
    travel.maxY = maxY;
    return travel;
}

TIntegerList List(const QList<qint32> &values)
{
    TIntegerList list;
    for (qint32 value : values)
        list.AddInteger(value);
    return list;
}

QImage Render(const TSlideScene &scene)
{
    QImage image(scene.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintSlideScene(painter, scene);
    painter.end();
    return image;
}

QColor At(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// A travel of 0..27000 by 0..10000 drawn 270 x 100: 100 stage units to the pixel.
TSlideScene SceneOnTenthMillimetres()
{
    TSlideScene scene;
    scene.size = QSize(270, 100);
    scene.travel = Travel(0, 27000, 0, 10000);
    scene.currentX = 13500;
    scene.currentY = 5000;
    scene.aoi = {2000, 8000, 12000, 3000}; // Left, Top, Right, Bottom
    return scene;
}

// The smallest rectangle holding every pixel of the colour.
QRect ExtentOf(const QImage &image, const QColor &colour)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

} // namespace

class TestSlideDrawing : public QObject
{
    Q_OBJECT

private slots:
    void positionsMapToPixelsRoundingHalvesToEven_data()
    {
        QTest::addColumn<qint32>("min");
        QTest::addColumn<qint32>("max");
        QTest::addColumn<qint32>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint32>("pixel");
        QTest::newRow("middle of 0..10000") << 0 << 10000 << 5000 << 100 << 50;
        QTest::newRow("offset travel") << 2000 << 10000 << 4000 << 100 << 25;
        QTest::newRow("left edge") << 2000 << 10000 << 2000 << 100 << 0;
        QTest::newRow("right edge") << 2000 << 10000 << 10000 << 100 << 100;
        QTest::newRow("1.5 rounds up to 2") << 0 << 2 << 1 << 3 << 2;
        QTest::newRow("2.5 rounds down to 2") << 0 << 2 << 1 << 5 << 2;
        QTest::newRow("beyond the travel") << 0 << 1000 << 1500 << 100 << 150;
    }
    void positionsMapToPixelsRoundingHalvesToEven()
    {
        QFETCH(qint32, min);
        QFETCH(qint32, max);
        QFETCH(qint32, x);
        QFETCH(int, width);
        QFETCH(qint32, pixel);
        QCOMPARE(XToPixel(x, Travel(min, max, 0, 1), width), pixel);
    }

    void yIsCountedDownFromTheTopOfTheTravel()
    {
        const TTravel travel = Travel(0, 1, 1000, 11000);
        QCOMPARE(YToPixel(11000, travel, 100), 0);
        QCOMPARE(YToPixel(1000, travel, 100), 100);
        QCOMPARE(YToPixel(8500, travel, 100), 25);
        QCOMPARE(PositionToPixel(1, 6000, travel, QSize(40, 100)), QPoint(40, 50));
    }

    void anEmptyTravelCannotBeMapped()
    {
        QVERIFY_THROWS_EXCEPTION(EKorvelError, XToPixel(5, Travel(10, 10, 0, 1), 100));
        QVERIFY_THROWS_EXCEPTION(EKorvelError, YToPixel(5, Travel(0, 1, 20, 10), 100));
        QVERIFY(!Travel(0, 10, 5, 5).IsDrawable());
        QVERIFY(Travel(0, 10, 0, 5).IsDrawable());
    }

    void theTravelPanelTakesTheSlidesShape_data()
    {
        QTest::addColumn<QSize>("group");
        QTest::addColumn<QRect>("panel");
        // Margins of 42 all round (30-pixel buttons and 12 pixels), a 3:1 slide.
        QTest::newRow("narrow space: full width, centred vertically")
            << QSize(400, 200) << QRect(42, 47, 316, 105);
        QTest::newRow("wide space: full height, centred horizontally")
            << QSize(600, 200) << QRect(126, 42, 348, 116);
        QTest::newRow("exact ratio fills the group") << QSize(384, 184) << QRect(0, 0, 384, 184);
    }
    void theTravelPanelTakesTheSlidesShape()
    {
        QFETCH(QSize, group);
        QFETCH(QRect, panel);
        QCOMPARE(FitSlidePanel(group, {42, 42, 42, 42}, 3.0), panel);
    }

    void theAreaPanelIs36PixelsPerCentimetreAndAtLeast100_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("height");
        QTest::addColumn<QRect>("panel");
        QTest::newRow("default slide") << 7.5 << 2.5 << QRect(65, 50, 270, 100);
        QTest::newRow("small slide") << 2.0 << 1.0 << QRect(150, 50, 100, 100);
        QTest::newRow("truncated") << 5.01 << 3.99 << QRect(110, 28, 180, 143);
    }
    void theAreaPanelIs36PixelsPerCentimetreAndAtLeast100()
    {
        QFETCH(double, length);
        QFETCH(double, height);
        QFETCH(QRect, panel);
        QCOMPARE(SlidePanelRect(QSize(400, 200), length, height), panel);
    }

    void jogButtonsSitFivePixelsClearOfThePanel()
    {
        const TJogButtonPlaces places =
            PlaceJogButtonsAroundPanel(QRect(65, 50, 270, 100), 400, QSize(30, 30), 8);
        QCOMPARE(places.up, QPoint(150, 15));
        QCOMPARE(places.upFast, QPoint(185, 15));
        QCOMPARE(places.upAllTheWay, QPoint(220, 15));
        QCOMPARE(places.down, QPoint(150, 155));
        QCOMPARE(places.downFast, QPoint(185, 155));
        QCOMPARE(places.downAllTheWay, QPoint(220, 155));
        QCOMPARE(places.left, QPoint(8, 50));
        QCOMPARE(places.leftFast, QPoint(8, 85));
        QCOMPARE(places.leftAllTheWay, QPoint(8, 120));
        QCOMPARE(places.right, QPoint(365, 50));
        QCOMPARE(places.rightFast, QPoint(365, 85));
        QCOMPARE(places.rightAllTheWay, QPoint(365, 120));
    }

    void linesLeaveOutTheirLastPixel()
    {
        QCOMPARE(LinePixels({0, 0}, {3, 0}), QVector<QPoint>({{0, 0}, {1, 0}, {2, 0}}));
        QCOMPARE(LinePixels({2, 2}, {0, 0}), QVector<QPoint>({{2, 2}, {1, 1}}));
        QCOMPARE(LinePixels({5, 5}, {5, 5}), QVector<QPoint>());
    }

    void symbolsAreCentredOnTheirPixel()
    {
        const QVector<TSegment> cross = DiagonalCross({10, 20}, 2);
        QCOMPARE(cross[0].from, QPoint(8, 18));
        QCOMPARE(cross[0].to, QPoint(13, 23));
        QCOMPARE(cross[1].from, QPoint(7, 23));
        QCOMPARE(cross[1].to, QPoint(12, 18));
        QCOMPARE(SquareSymbol({10, 20}, 2),
                 QVector<QPoint>({{8, 18}, {13, 18}, {13, 23}, {8, 23}, {8, 18}}));
        const QVector<TSegment> upright = UprightCross({10, 20}, 4);
        QCOMPARE(upright[0].from, QPoint(6, 20));
        QCOMPARE(upright[0].to, QPoint(14, 20));
        QCOMPARE(upright[1].from, QPoint(10, 16));
        QCOMPARE(upright[1].to, QPoint(10, 24));
    }

    void theTurnIsFoundWhereRowsStopClimbing_data()
    {
        QTest::addColumn<QList<qint32>>("ys");
        QTest::addColumn<int>("firstAfterTurn");
        QTest::newRow("rows above 0, turned to 500")
            << QList<qint32>{1000, 1000, 2000, 2000, 3000, 500, 500, 1500} << 5;
        QTest::newRow("first row at 0 gives no spacing")
            << QList<qint32>{0, 0, 1000, 1000, 2000, 100} << 5;
        QTest::newRow("no turn") << QList<qint32>{1000, 2000, 3000, 4000} << 4;
        QTest::newRow("a step down within the spacing is no turn")
            << QList<qint32>{1000, 2000, 2999, 4000} << 4;
        QTest::newRow("empty") << QList<qint32>{} << 0;
    }
    void theTurnIsFoundWhereRowsStopClimbing()
    {
        QFETCH(QList<qint32>, ys);
        QFETCH(int, firstAfterTurn);
        QCOMPARE(FirstPointAfterTurn(List(ys)), firstAfterTurn);
    }

    void theSetSceneShowsOutlineMarkCrossAndRedRectangle()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.bottomLeftSet = true;
        scene.topRightSet = true;
        const QImage image = Render(scene);
        // Silver inside a black outline.
        QCOMPARE(At(image, 100, 90), SlideColours::silver);
        for (const QPoint corner : {QPoint(0, 0), QPoint(269, 0), QPoint(0, 99), QPoint(269, 99)})
            QCOMPARE(At(image, corner.x(), corner.y()), SlideColours::black);
        QCOMPARE(At(image, 135, 99), SlideColours::black);
        // The mid-travel mark at (135, 50) lies under the blue cross drawn after it.
        QCOMPARE(At(image, 132, 47), SlideColours::black);
        QCOMPARE(At(image, 138, 47), SlideColours::black);
        QCOMPARE(At(image, 131, 50), SlideColours::blue);
        QCOMPARE(At(image, 135, 46), SlideColours::blue);
        QCOMPARE(At(image, 135, 53), SlideColours::blue);
        QCOMPARE(At(image, 139, 50), SlideColours::silver); // the arm's end is left out
        // The AoI (20..120, 20..70) in red, all four corners and edges.
        for (const QPoint p : {QPoint(20, 20), QPoint(120, 20), QPoint(20, 70), QPoint(120, 70),
                               QPoint(20, 45), QPoint(70, 20), QPoint(120, 45), QPoint(70, 70)})
            QCOMPARE(At(image, p.x(), p.y()), SlideColours::red);
        QCOMPARE(At(image, 70, 45), SlideColours::silver);
    }

    void partialRectanglesReachToTheCurrentPosition()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.bottomLeftSet = true;
        QImage image = Render(scene);
        // From the first corner (20, 70) to the stage at (135, 50), in blue.
        QCOMPARE(At(image, 20, 60), SlideColours::blue);
        QCOMPARE(At(image, 80, 70), SlideColours::blue);
        QCOMPARE(At(image, 80, 50), SlideColours::blue);
        QCOMPARE(At(image, 120, 20), SlideColours::silver);

        scene.bottomLeftSet = false;
        scene.topRightSet = true;
        image = Render(scene);
        // From the stage at (135, 50) to the second corner (120, 20), in green.
        QCOMPARE(At(image, 128, 20), SlideColours::green);
        QCOMPARE(At(image, 120, 35), SlideColours::green);
        QCOMPARE(At(image, 20, 70), SlideColours::silver);
    }

    void theEllipseIsOutlinedInRed()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.shape = csElliptical;
        scene.bottomLeftSet = true;
        scene.topRightSet = true;
        const QImage image = Render(scene);
        QCOMPARE(At(image, 70, 20), SlideColours::red); // top of the minor axis
        QCOMPARE(At(image, 20, 45), SlideColours::red); // left end of the major axis
        QCOMPARE(At(image, 70, 45), SlideColours::silver);
        QCOMPARE(At(image, 21, 21), SlideColours::silver); // the box's corner is not drawn
    }

    // Half an ellipse is known: the current position stands for the other axis end, mirrored
    // about the known end or the centre, differently in the two windows.
    void partialEllipsesReachFromTheKnownEndToTheMirroredPosition_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("firstSet");
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        // Left end known at x 2000: the box from (20, 50) to x 2 x 13500 - 2000 (250) and
        // y 2 x centre row 4000 - 5000 (70), or in the show window 2 x Bottom 3000 - 5000 (90).
        QTest::newRow("set, left end") << int(TSlideScene::wSetAreaOfInterest) << true
                                       << SlideColours::blue << 20 << 249 << 69;
        QTest::newRow("show, left end") << int(TSlideScene::wShowAreaOfInterest) << true
                                        << SlideColours::blue << 20 << 249 << 89;
        // Top known at y 8000: the box from (135, 20) to x 2 x centre column 7000 - 13500 (5)
        // and y 2 x 5000 - 8000 (80), or in the show window to the corner (120, 20).
        QTest::newRow("set, top") << int(TSlideScene::wSetAreaOfInterest) << false
                                  << SlideColours::green << 5 << 134 << 79;
        QTest::newRow("show, top") << int(TSlideScene::wShowAreaOfInterest) << false
                                   << SlideColours::green << 120 << 134 << 49;
    }
    void partialEllipsesReachFromTheKnownEndToTheMirroredPosition()
    {
        QFETCH(int, window);
        QFETCH(bool, firstSet);
        QFETCH(QColor, pen);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, bottom);
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.window = TSlideScene::TWindow(window);
        scene.shape = csElliptical;
        scene.bottomLeftSet = firstSet;
        scene.topRightSet = !firstSet;
        scene.aoIcentreX = 7000;
        scene.aoIcentreY = 4000;
        const QRect extent = ExtentOf(Render(scene), pen);
        QCOMPARE(extent.left(), left);
        QCOMPARE(extent.right(), right);
        QCOMPARE(extent.bottom(), bottom);
        QVERIFY(ExtentOf(Render(scene), SlideColours::red).isNull());
    }

    void theSingleLineRunsAlongTheBottomInTheSetWindow()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.shape = csSingleLine;
        scene.bottomLeftSet = true;
        scene.topRightSet = true;
        QImage image = Render(scene);
        QCOMPARE(At(image, 50, 70), SlideColours::red);
        QCOMPARE(At(image, 50, 20), SlideColours::silver);

        scene.window = TSlideScene::wShowAreaOfInterest;
        image = Render(scene);
        QCOMPARE(At(image, 20, 70), SlideColours::red); // (XL, YB) to (XR, YT)
        QCOMPARE(At(image, 70, 45), SlideColours::red);
        QCOMPARE(At(image, 50, 70), SlideColours::silver);
    }

    void patternPointsAreCrossesUntilTheTurnAndGreenSquaresAfter()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.window = TSlideScene::wShowAreaOfInterest;
        scene.currentX = 26000;
        scene.currentY = 9000;
        const TIntegerList xs = List({3000, 6000, 6000, 3000, 3000, 6000});
        const TIntegerList ys = List({4000, 4000, 5000, 5000, 1000, 1000});
        scene.stepsX = &xs;
        scene.stepsY = &ys;
        const QImage image = Render(scene);
        // Before the turn: blue diagonal crosses, e.g. at pixel (30, 60).
        QCOMPARE(At(image, 30, 60), SlideColours::blue);
        QCOMPARE(At(image, 29, 59), SlideColours::blue);
        QCOMPARE(At(image, 31, 61), SlideColours::blue);
        QCOMPARE(At(image, 28, 62), SlideColours::blue);
        QCOMPARE(At(image, 31, 59), SlideColours::silver); // the second arm's end is left out
        // After it: green squares, e.g. around pixel (30, 90), hollow.
        QCOMPARE(At(image, 29, 89), SlideColours::green);
        QCOMPARE(At(image, 32, 92), SlideColours::green);
        QCOMPARE(At(image, 30, 90), SlideColours::silver);
        QCOMPARE(At(image, 59, 89), SlideColours::green);
        QCOMPARE(At(image, 60, 90), SlideColours::silver);
    }

    void aKnownTurnMakesEveryLaterPointGreen()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.window = TSlideScene::wShowAreaOfInterest;
        scene.currentX = 26000;
        scene.currentY = 9000;
        // One row before the turn: the climb to the first turned row looks like a row spacing.
        const TIntegerList xs = List({3000, 6000, 6000, 3000});
        const TIntegerList ys = List({4000, 4000, 8000, 8000});
        scene.stepsX = &xs;
        scene.stepsY = &ys;
        QCOMPARE(At(Render(scene), 62, 22), SlideColours::silver); // a cross, not a square
        scene.firstPointAfterTurn = 2;
        const QImage image = Render(scene);
        QCOMPARE(At(image, 59, 19), SlideColours::green);
        QCOMPARE(At(image, 62, 22), SlideColours::green);
        QCOMPARE(At(image, 31, 61), SlideColours::blue);
    }

    // At the travel's corners (Home is one) the whole blue cross is drawn just inside the
    // outline, where the operator can see it.
    void theCurrentPositionIsSeenAtTheTravelsEdges_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QPoint>("centre");       // inside the area drawing's outline
        QTest::addColumn<QPoint>("travelCentre"); // inside the travel drawing, which has none
        QTest::newRow("Home, bottom left") << 0 << 0 << QPoint(5, 94) << QPoint(4, 95);
        QTest::newRow("top right") << 27000 << 10000 << QPoint(264, 5) << QPoint(265, 4);
        QTest::newRow("beyond the left edge") << -500 << 5000 << QPoint(5, 50) << QPoint(4, 50);
        QTest::newRow("well inside: its own pixel")
            << 13500 << 5000 << QPoint(135, 50) << QPoint(135, 50);
    }
    void theCurrentPositionIsSeenAtTheTravelsEdges()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QPoint, centre);
        QFETCH(QPoint, travelCentre);
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.currentX = x;
        scene.currentY = y;
        const QImage image = Render(scene);
        QCOMPARE(ExtentOf(image, SlideColours::blue), QRect(centre - QPoint(4, 4), QSize(8, 8)));
        QCOMPARE(At(image, 0, 99), SlideColours::black);

        QImage travel(scene.size, QImage::Format_RGB32);
        QPainter painter(&travel);
        PaintTravel(painter, travel.size(), scene.travel, x, y);
        painter.end();
        QCOMPARE(ExtentOf(travel, SlideColours::blue),
                 QRect(travelCentre - QPoint(4, 4), QSize(8, 8)));
    }

    void negativeSymbolSizesStillDraw()
    {
        TSlideScene scene = SceneOnTenthMillimetres();
        scene.window = TSlideScene::wShowAreaOfInterest;
        scene.symbolSize = -1;
        const QImage image = Render(scene);
        // The cross's arms of 4 x -1 run from the far side; the centre column is drawn.
        QCOMPARE(At(image, 135, 50), SlideColours::blue);
        QCOMPARE(At(image, 139, 50), SlideColours::blue);
    }

    void theTravelDrawingMarksTheMiddleAndThePosition()
    {
        QImage image(QSize(100, 50), QImage::Format_RGB32);
        QPainter painter(&image);
        PaintTravel(painter, image.size(), Travel(2000, 10000, 0, 10000), 9000, 1000);
        painter.end();
        // Half the span counted from zero: x 4000 is pixel 25, y 5000 pixel 25.
        QCOMPARE(At(image, 21, 21), SlideColours::black);
        QCOMPARE(At(image, 25, 25), SlideColours::black);
        QCOMPARE(At(image, 50, 25), SlideColours::silver);
        // The position at pixel (87.5 -> 88, 45).
        QCOMPARE(At(image, 84, 45), SlideColours::blue);
        QCOMPARE(At(image, 88, 41), SlideColours::blue);
        QCOMPARE(At(image, 92, 45), SlideColours::silver);
    }
};

QTEST_GUILESS_MAIN(TestSlideDrawing)
#include "tst_SlideDrawing.moc"
