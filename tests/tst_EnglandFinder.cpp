// England Finder references: encoding a stage position over the whole extension, decoding a
// typed reference through the stage's millimetre conversions, and the references refused.

#include "SlideOnStage.h"

#include <QTest>
#include <memory>

// Checks the slide's England Finder code in both directions: a position in stage units becomes
// letter, number and quarter, and a typed reference becomes a position again. One rig and one
// slide serve all tests, and some tests alter the stage directly, so its extension, scale and
// position are set again before every test function and data row. Without that, the zero height or
// zero increment left by one test would break the next. The last test runs both directions against
// each other over a grid of positions.
class TestEnglandFinder : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    TMicroscopeSlide *slide = nullptr;

private slots:
    void initTestCase()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
    }
    void cleanupTestCase() { rig.reset(); }

    // A 75 mm by 25 mm extension at 1000 stage units per millimetre.
    void init()
    {
        TSteppingStage &stage = *rig->stage;
        stage.minExtensionX = stage.minExtensionY = 0;
        stage.maxExtensionX = 75000;
        stage.maxExtensionY = 25000;
        stage.xIncrementInMicrons = stage.yIncrementInMicrons = 1.0;
        stage.x = 1234;
        stage.y = 5678;
    }

    void encoding_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("reference");
        QTest::newRow("upper right") << 23600 << 9700 << "J23/2";
        QTest::newRow("lower left") << 23400 << 9300 << "J23/3";
        // The letter's code is 64 plus the whole millimetres of y, raised to A at 0 and moved on
        // by one from 9: 8999 gives 72 (H), while 9000 would give 73 (I) and becomes J.
        QTest::newRow("letter code 64 raised to A") << 100 << 100 << "A0/3";
        // Exactly half a millimetre still counts as the left or lower half: x 500 is left here,
        // and in the next row y 20500 is lower while x 40501 is right.
        QTest::newRow("upper left") << 500 << 600 << "A0/1";
        QTest::newRow("lower right") << 40501 << 20500 << "U40/4";
        QTest::newRow("last letter before I") << 8999 << 8999 << "H8/2";
        QTest::newRow("I is skipped") << 9000 << 9000 << "J9/3";
        QTest::newRow("top of the extension") << 74999 << 25000 << "Z74/4";
        QTest::newRow("left of the extension") << -100 << -100 << "A0/3";
    }
    void encoding()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, reference);
        QCOMPARE(slide->EnglandFinderReference(x, y), reference);
    }

    void theLetterIIsNeverProduced()
    {
        for (qint32 y = 0; y <= 25000; y += 50) {
            const QString reference = slide->EnglandFinderReference(30000, y);
            QVERIFY2(reference.at(0) >= 'A' && reference.at(0) <= 'Z', qPrintable(reference));
            QVERIFY2(reference.at(0) != 'I', qPrintable(reference));
        }
    }

    void anExtensionWithoutHeightGivesTheErrorAsText()
    {
        rig->stage->maxExtensionY = 0;
        QCOMPARE(slide->EnglandFinderReference(23600, 9700),
                 QStringLiteral("TMicroscopeSlide.EnglandFinderReference Error: Floating point "
                                "division by zero"));
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("J23/2") << "J23/2" << 23750 << 9750;
        QTest::newRow("upper left") << "B7/1" << 7250 << 1750;
        QTest::newRow("lower left") << "B7/3" << 7250 << 1250;
        QTest::newRow("lower right") << "B7/4" << 7750 << 1250;
        QTest::newRow("any other quarter is lower left") << "B7/9" << 7250 << 1250;
        QTest::newRow("more than one character") << "B7/22" << 7250 << 1250;
        QTest::newRow("no quarter is the corner") << "B7/" << 7000 << 1000;
        // The letter's code less 65 is the row, with no step back for the missing I: Z is 90, so
        // row 25, and quarter 2 adds 750 on both axes.
        QTest::newRow("Z counts the I") << "Z74/2" << 74750 << 25750;
    }
    void decoding()
    {
        QFETCH(QString, reference);
        QFETCH(int, x);
        QFETCH(int, y);
        qint32 gotX = 0;
        qint32 gotY = 0;
        QVERIFY(slide->EnglandFinderToAbsoluteCoords(reference, gotX, gotY));
        QCOMPARE(gotX, x);
        QCOMPARE(gotY, y);
    }

    void decodingGoesThroughTheMillimetreConversions()
    {
        rig->stage->xIncrementInMicrons = rig->stage->yIncrementInMicrons = 2.5;
        qint32 x = 0;
        qint32 y = 0;
        QVERIFY(slide->EnglandFinderToAbsoluteCoords("J23/2", x, y));
        // Only whole millimetres are converted: 23 mm at 2.5 microns a unit is 23000 / 2.5 = 9200
        // units, and the quarter's 750 is added in stage units as it is.
        QCOMPARE(x, 9200 + 750);
        QCOMPARE(y, 3600 + 750);
    }

    void refusedReferencesGiveTheCurrentPosition_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::newRow("no slash") << "C5";
        QTest::newRow("the letter I") << "I5/1";
        QTest::newRow("lower case") << "a5/1";
        QTest::newRow("empty") << "";
        QTest::newRow("no number") << "J/2";
        QTest::newRow("not a number") << "Jx/2";
        QTest::newRow("digit first") << "5J/2";
    }
    void refusedReferencesGiveTheCurrentPosition()
    {
        QFETCH(QString, reference);
        qint32 x = 0;
        qint32 y = 0;
        QVERIFY(!slide->EnglandFinderToAbsoluteCoords(reference, x, y));
        // x and y start at 0, so these values must have been written by the refusing call itself:
        // they are the position set in init.
        QCOMPARE(x, 1234);
        QCOMPARE(y, 5678);
    }

    void aStageThatCannotConvertMillimetresRefuses()
    {
        // Only the x scale is unusable, yet y too falls back to the current position; no
        // half-converted pair is given.
        rig->stage->xIncrementInMicrons = 0.0;
        qint32 x = 0;
        qint32 y = 0;
        QVERIFY(!slide->EnglandFinderToAbsoluteCoords("J23/2", x, y));
        QCOMPARE(x, 1234);
        QCOMPARE(y, 5678);
    }

    // Decoding a position's reference lands in its column and quarter, and in its row for the
    // letters after I; the letters B to H (from the second to the ninth millimetre) decode one
    // millimetre lower.
    void decodedReferencesLieWhereTheyWereEncodedFrom()
    {
        rig->dialogs.Clear();
        for (qint32 py = 0; py < 25000; py += 173) {
            for (qint32 px = 0; px < 75000; px += 1231) {
                const QString reference = slide->EnglandFinderReference(px, py);
                qint32 x = 0;
                qint32 y = 0;
                QVERIFY2(slide->EnglandFinderToAbsoluteCoords(reference, x, y),
                         qPrintable(reference));
                const qint32 mm = py / 1000;
                const qint32 row = (mm >= 1 && mm <= 8) ? mm - 1 : mm;
                QCOMPARE(x / 1000, px / 1000);
                QCOMPARE(y / 1000, row);
                QCOMPARE(x % 1000, px % 1000 > 500 ? 750 : 250);
                QCOMPARE(y % 1000, py % 1000 > 500 ? 750 : 250);
            }
        }
        QVERIFY(rig->dialogs.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEnglandFinder)
#include "tst_EnglandFinder.moc"
