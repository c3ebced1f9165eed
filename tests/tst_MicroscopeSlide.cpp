// The slide model: its settings in the registry (first run, the set-method precedence, the
// edges saved), the AoI against the travel, the name tables, the report and the saved points.

#include "KORgloblShared.h"
#include "MicroscopeSlide.h"
#include "Registry.h"
#include "SlideOnStage.h"

#include <QTest>

// Checks how a microscope slide loads its settings when it is created and writes them back when it
// is released. A test that needs particular settings stores them before calling MakeSlide, because
// loading happens inside that call, and calls ReleaseSlide before reading back what was saved.
// Most tests go through a TSlideOnStage rig, which supplies the stage, a private home and a
// recorder for the dialogs. The expected edges come from that stage's travel, 52500 along x and
// 36900 along y. The rest of the tests cover the name tables, the text report and the list of
// saved points.
class TestMicroscopeSlide : public QObject
{
    Q_OBJECT
private slots:
    // Nothing is stored beforehand, so every value compared here is a built-in default. The steps
    // read 1000 although their method is smDerived: the number is only a starting value until a
    // pattern is worked out.
    void firstRunCollapsesTheAoIAndDefaultsTheSteps()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        // Creating the slide also creates the shared key, so a first run leaves a key behind
        // before anything is saved.
        QVERIFY(TRegistry::KeyExists("\\Software\\KorvelShared"));
        QCOMPARE(slide.areaOfInterest.Left, 0);
        QCOMPARE(slide.areaOfInterest.Right, 0);
        QCOMPARE(slide.areaOfInterest.Bottom, 0);
        QCOMPARE(slide.areaOfInterest.Top, 0);
        QCOMPARE(slide.coverageShape, csRectangular);
        QCOMPARE(slide.nTarget, 0);
        QCOMPARE(slide.xStepSet, smDerived);
        QCOMPARE(slide.yStepSet, smDerived);
        QCOMPARE(slide.xStep, 1000);
        QCOMPARE(slide.yStep, 1000);
        QCOMPARE(slide.xStepMicrons, 1000.0);
        QCOMPARE(slide.yStepMicrons, 1000.0);
        QCOMPARE(slide.slideLength, 7.5);
        QCOMPARE(slide.slideHeight, 2.5);
        QCOMPARE(slide.handlingSkips, 0);
        QCOMPARE(slide.iStep, 0);
        QCOMPARE(slide.FormattedSlideSize(), QStringLiteral("7.5 cm. x 2.5 cm."));
        QCOMPARE(slide.SlideLengthInMicrons(), 75000.0);
        // A first run is a normal case and must not trouble the user with a message.
        QVERIFY(rig.dialogs.messages.isEmpty());

        // Saving happens on release, so the stored values can be read only after this call. The
        // slide reference must not be used from here on.
        rig.ReleaseSlide();
        // The saved text is not a plain copy of the fields. The right edge is 0 in memory and goes
        // out as 52500, and the steps are 1000 in memory and go out as 0. The shape is written
        // under two names with the same text.
        const QList<QPair<QString, QString>> saved = {
            {"AreaOfInterest_Shape", "Rectangular"},
            {"AreaOfInterest_Left", "0"},
            {"AreaOfInterest_Right", "52500"}, // an edge at 0 is saved as the travel's edge
            {"AreaOfInterest_Bottom", "0"},
            {"AreaOfInterest_Top", "36900"},
            {"Slide_Length", "7.5"},
            {"Slide_Height", "2.5"},
            {"nTarget", "0"},
            {"xStepMicrons", "0"}, // derived steps are not kept
            {"yStepMicrons", "0"},
            {"xStep", "0"},
            {"yStep", "0"},
            {"AoI_Shape", "Rectangular"},
            {"Handling_Skips", "0"},
        };
        for (const auto &value : saved)
            QCOMPARE(StoredSharedValue(value.first), value.second);
    }

    // The two axes are decided separately. On x both values are numbers, so the increments (40)
    // win over the microns (12.5). On y the increments are not a number, so the choice falls to
    // the microns (7.5) and yStep keeps its default of 1000.
    void storedIncrementsWinOverStoredMicrons()
    {
        TSlideOnStage rig;
        StoreSharedValue("xStepMicrons", "12.5");
        StoreSharedValue("xStep", "40");
        StoreSharedValue("yStepMicrons", "7.5");
        StoreSharedValue("yStep", "junk");
        TMicroscopeSlide &slide = rig.MakeSlide();
        QCOMPARE(slide.xStepSet, smUserSpecifiedIncrements);
        QCOMPARE(slide.xStep, 40);
        // The losing value is still loaded into its field; only xStepSet tells which of the two
        // counts.
        QCOMPARE(slide.xStepMicrons, 12.5);
        QCOMPARE(slide.yStepSet, smUserSpecifiedMicrons);
        QCOMPARE(slide.yStepMicrons, 7.5);
        QCOMPARE(slide.yStep, 1000);
        rig.ReleaseSlide();
        // Saving keeps just the value of the method in force and writes 0 for the other, so the
        // stored 12.5 is gone after one load and save.
        QCOMPARE(StoredSharedValue("xStepMicrons"), QStringLiteral("0"));
        QCOMPARE(StoredSharedValue("xStep"), QStringLiteral("40"));
        QCOMPARE(StoredSharedValue("yStepMicrons"), QStringLiteral("7.5"));
        QCOMPARE(StoredSharedValue("yStep"), QStringLiteral("0"));
    }

    // The stored area lies inside the travel, so it must come back without any clamping and be
    // saved again unchanged.
    void storedValuesComeBack()
    {
        TSlideOnStage rig;
        StoreSharedValue("AreaOfInterest_Shape", "Elliptical");
        StoreSharedValue("AreaOfInterest_Left", "1000");
        StoreSharedValue("AreaOfInterest_Right", "21000");
        StoreSharedValue("AreaOfInterest_Bottom", "2000");
        StoreSharedValue("AreaOfInterest_Top", "12000");
        StoreSharedValue("Slide_Length", "4.6");
        StoreSharedValue("Slide_Height", "2.7");
        StoreSharedValue("nTarget", "300");
        StoreSharedValue("Handling_Skips", "1");
        // The argument is the expected percentage of skips. It comes from the caller rather than
        // from the registry, and turns up in expectedPercentSkips below.
        TMicroscopeSlide &slide = rig.MakeSlide(10);
        QCOMPARE(slide.coverageShape, csElliptical);
        QCOMPARE(slide.areaOfInterest.Left, 1000);
        QCOMPARE(slide.areaOfInterest.Right, 21000);
        QCOMPARE(slide.areaOfInterest.Bottom, 2000);
        QCOMPARE(slide.areaOfInterest.Top, 12000);
        // The centre is half the extent, counted from the area's own left and bottom edges: (21000
        // - 1000) / 2 = 10000 and (12000 - 2000) / 2 = 5000.
        QCOMPARE(slide.centreX, 10000);
        QCOMPARE(slide.centreY, 5000);
        QCOMPARE(slide.slideLength, 4.6);
        QCOMPARE(slide.nTarget, 300);
        QCOMPARE(slide.handlingSkips, 1);
        QCOMPARE(slide.expectedPercentSkips, 10);
        QCOMPARE(slide.FormattedSlideSize(), QStringLiteral("4.6 cm. x 2.7 cm."));
        rig.ReleaseSlide();
        QCOMPARE(StoredSharedValue("AreaOfInterest_Shape"), QStringLiteral("Elliptical"));
        QCOMPARE(StoredSharedValue("AreaOfInterest_Right"), QStringLiteral("21000"));
        QCOMPARE(StoredSharedValue("nTarget"), QStringLiteral("300"));
        QCOMPARE(StoredSharedValue("Handling_Skips"), QStringLiteral("1"));
    }

    // A stored target beyond what a stage can step would exhaust memory at every start, when
    // the pattern is built: it loads as no target, with a warning.
    void anAbsurdStoredTargetLoadsAsNoTarget_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("messages");
        // The limit itself is still accepted, and without a message. The second row is far beyond
        // it and must give both the 0 and the warning.
        QTest::newRow("the limit") << "65535" << 65535 << QStringList();
        QTest::newRow("beyond it")
            << "2000000000" << 0
            << QStringList{"The stored target number of points (2000000000) is more than the "
                           "65535 points a stage can step to along one row of its travel; the "
                           "target is not set. Set it in Slide | Configure."};
    }
    void anAbsurdStoredTargetLoadsAsNoTarget()
    {
        QFETCH(QString, stored);
        QFETCH(int, target);
        QFETCH(QStringList, messages);
        TSlideOnStage rig;
        StoreSharedValue("nTarget", stored);
        // Drops whatever was recorded during the setup, so that the list compared below holds only
        // what loading the slide reported.
        rig.dialogs.Clear();
        TMicroscopeSlide &slide = rig.MakeSlide();
        QCOMPARE(slide.nTarget, target);
        // Compares the whole list, so the row at the limit also proves that no message was shown.
        // The loop after it then has nothing to visit.
        QCOMPARE(rig.dialogs.Texts(), messages);
        for (const TRecordedMessage &message : rig.dialogs.messages)
            QCOMPARE(message.type, TMsgDlgType::mtWarning);
    }

    // A stored 1 is the only value here that is kept. Numbers on either side of the choices and
    // text that is no number fall back to 0, and none of them stops the slide from being made.
    void handlingSkipsOutsideItsChoicesLoadsAsZero_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 0;
        QTest::newRow("-1") << "-1" << 0;
        QTest::newRow("text") << "one" << 0;
    }
    void handlingSkipsOutsideItsChoicesLoadsAsZero()
    {
        QFETCH(QString, stored);
        QFETCH(int, loaded);
        // The test function runs once for each data row, so each row gets its own rig and sees
        // nothing stored by the row before.
        TSlideOnStage rig;
        StoreSharedValue("Handling_Skips", stored);
        QCOMPARE(rig.MakeSlide().handlingSkips, loaded);
    }

    // The registry name of this shape is "Oversize". The longer wording is not matched by its
    // beginning, so it counts as an unknown name and gives the rectangular default.
    void theDialogsWordingOfTheShapeLoadsAsRectangular()
    {
        TSlideOnStage rig;
        StoreSharedValue("AreaOfInterest_Shape", "Oversize rectangle");
        QCOMPARE(rig.MakeSlide().coverageShape, csRectangular);
    }

    // Both rows store the same edges and differ only in the shape. Left -100 and bottom -7 rise to
    // 0 and right 99999 drops to 52500 in both. Top 60000 drops to 36900 for a rectangle but is
    // kept for an oversize one, so the exemption covers the top edge and not the right one.
    void creationClampsTheAoIIntoTheTravel_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("top");
        QTest::newRow("rectangle") << "Rectangular" << 36900;
        QTest::newRow("oversize keeps its far edge") << "Oversize" << 60000;
    }
    void creationClampsTheAoIIntoTheTravel()
    {
        QFETCH(QString, shape);
        QFETCH(int, top);
        TSlideOnStage rig;
        StoreSharedValue("AreaOfInterest_Shape", shape);
        StoreSharedValue("AreaOfInterest_Left", "-100");
        StoreSharedValue("AreaOfInterest_Right", "99999");
        StoreSharedValue("AreaOfInterest_Bottom", "-7");
        StoreSharedValue("AreaOfInterest_Top", "60000");
        const TMicroscopeSlide &slide = rig.MakeSlide();
        QCOMPARE(slide.areaOfInterest.Left, 0);
        QCOMPARE(slide.areaOfInterest.Right, 52500);
        QCOMPARE(slide.areaOfInterest.Bottom, 0);
        QCOMPARE(slide.areaOfInterest.Top, top);
    }

    // Covers values that went bad while the slide was in use. Some are corrected on the way out,
    // while others are not written at all, so that an unusable value does not replace a stored
    // one.
    void savingForcesTheEdgesIntoTheTravel()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        // Each edge takes a different path. Left -5 is saved as 0, right 60000 as 52500, and
        // bottom 250 is already inside and stays. Top -1 is saved as 36900, not 0, because a far
        // edge that is not above 0 is stored as the end of the travel.
        slide.areaOfInterest = {-5, -1, 60000, 250}; // Left, Top, Right, Bottom
        slide.nTarget = -3;
        slide.slideLength = 0.0;
        slide.handlingSkips = -1;
        // Stored after the slide was loaded, so the slide does not know these two values. Finding
        // them unchanged after the release shows that the length of 0.0 and the skips of -1 were
        // not written.
        StoreSharedValue("Slide_Length", "9.9");
        StoreSharedValue("Handling_Skips", "1");
        rig.ReleaseSlide();
        QCOMPARE(StoredSharedValue("AreaOfInterest_Left"), QStringLiteral("0"));
        QCOMPARE(StoredSharedValue("AreaOfInterest_Right"), QStringLiteral("52500"));
        QCOMPARE(StoredSharedValue("AreaOfInterest_Top"), QStringLiteral("36900"));
        QCOMPARE(StoredSharedValue("AreaOfInterest_Bottom"), QStringLiteral("250"));
        QCOMPARE(StoredSharedValue("nTarget"), QStringLiteral("0"));
        // Values that are not written keep what the registry held.
        QCOMPARE(StoredSharedValue("Slide_Length"), QStringLiteral("9.9"));
        QCOMPARE(StoredSharedValue("Handling_Skips"), QStringLiteral("1"));
    }

    // The separator in the shared settings governs all three directions: reading stored numbers,
    // formatting the size for display, and writing numbers back.
    void decimalCommaLocaleFormatsAndStoresWithComma()
    {
        TSlideOnStage rig;
        CSharedState state;
        state.fmtSettings.decimalSeparator = QLatin1Char(',');
        // Must be set before the slide is made, because loading already parses numbers with it. It
        // points to a local object, so it is set back to null before that object goes out of
        // scope.
        sharedState = &state;
        StoreSharedValue("Slide_Length", "4,5");
        StoreSharedValue("Slide_Height", "2.5"); // not a number under this locale
        TMicroscopeSlide &slide = rig.MakeSlide();
        QCOMPARE(slide.slideLength, 4.5);
        QCOMPARE(slide.slideHeight, 2.5);
        QCOMPARE(slide.FormattedSlideSize(), QStringLiteral("4,5 cm. x 2,5 cm."));
        // The method must be changed along with the value: under smDerived the microns would be
        // saved as 0 and the comma would not be seen.
        slide.xStepSet = smUserSpecifiedMicrons;
        slide.xStepMicrons = 12.25;
        rig.ReleaseSlide();
        // Comes after the release because saving still formats the numbers with these settings.
        sharedState = nullptr;
        QCOMPARE(StoredSharedValue("Slide_Length"), QStringLiteral("4,5"));
        QCOMPARE(StoredSharedValue("xStepMicrons"), QStringLiteral("12,25"));
    }

    // When the key cannot be created, the area becomes the full travel. This differs from a first
    // run with a working registry, where the four edges are 0.
    void withoutARegistryTheAoIIsTheWholeTravel()
    {
        TSlideOnStage rig;
        // A configuration folder that is a file: no key can be created beneath it.
        const QString blocked = rig.home.Path() + "/blocked";
        QVERIFY(WriteFileBytes(blocked, "not a folder"));
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        // Redirected before the slide is made, so that loading already fails to create its key. It
        // stays in force through the release, because the save has to meet the same obstacle.
        qputenv("XDG_CONFIG_HOME", blocked.toLocal8Bit());
        TMicroscopeSlide &slide = rig.MakeSlide();
        QCOMPARE(slide.areaOfInterest.Left, 0);
        QCOMPARE(slide.areaOfInterest.Right, 52500);
        QCOMPARE(slide.areaOfInterest.Bottom, 0);
        QCOMPARE(slide.areaOfInterest.Top, 36900);
        QCOMPARE(slide.slideLength, 7.5);
        QCOMPARE(slide.nTarget, 0);
        // Loading may have reported something too. Clearing the list here ties the single warning
        // counted below to the save.
        rig.dialogs.Clear();
        rig.ReleaseSlide();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QCOMPARE(rig.dialogs.messages.first().type, TMsgDlgType::mtWarning);
        QCOMPARE(rig.dialogs.messages.first().text,
                 QStringLiteral("Cannot save microscope slide state because root key "
                                "\\Software\\Korvel does not exist and we cannot create it."));
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    // Uses no rig, since a rig would provide a stage. The temporary home and the recording dialogs
    // are set up by hand instead.
    void aSlideWithoutAStageReportsAndDoesNotCrash()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        {
            // The inner block destroys the slide before the messages are compared; otherwise the
            // save error would still be missing. The constructor must report the null stage
            // without letting an exception out, so that the object exists and its step list can be
            // read as empty.
            TMicroscopeSlide slide(nullptr, 0);
            QCOMPARE(slide.stepsX.Count(), 0);
        }
        // One message each from loading, creating and saving, in that order. A failed load does
        // not end the creation quietly, and the destructor still tries to save and reports instead
        // of throwing.
        QCOMPARE(
            dialogs.Texts(),
            QStringList({"LoadMScopeSlideFromRegistry, state may be incomplete: "
                         "TMicroscopeSlide: steppingStage = nil",
                         "TMicroscopeSlide - create error TMicroscopeSlide: steppingStage = nil",
                         "TMicroscopeSlide - save error TMicroscopeSlide: steppingStage = nil"}));
    }

    // The check both answers and corrects: false means that an edge was moved, and the area is
    // usable afterwards either way. Both ends of the travel count as inside, so 52500 passes while
    // 52501 is cut back to 52500.
    void checkAoIInRangeTruncatesWhateverTheAnswer_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<QString>("after");
        QTest::newRow("inside") << 10 << 300 << 400 << 20 << true << "10 300 400 20";
        QTest::newRow("left below 0") << -5 << 300 << 400 << 20 << false << "0 300 400 20";
        QTest::newRow("bottom below 0") << 10 << 300 << 400 << -1 << false << "10 300 400 0";
        QTest::newRow("right beyond") << 10 << 300 << 52501 << 20 << false << "10 300 52500 20";
        QTest::newRow("top beyond") << 10 << 40000 << 400 << 20 << false << "10 36900 400 20";
        QTest::newRow("on the travel's edges")
            << 0 << 36900 << 52500 << 0 << true << "0 36900 52500 0";
    }
    void checkAoIInRangeTruncatesWhateverTheAnswer()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        QFETCH(bool, inRange);
        QFETCH(QString, after);
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        // The order is left, top, right, bottom, the same as the columns, so a row can be read
        // straight across.
        slide.areaOfInterest = {left, top, right, bottom};
        // This call changes the area, so the edges are read only after it.
        QCOMPARE(slide.CheckA0I_IsInRange(), inRange);
        const TRect &aoi = slide.areaOfInterest;
        QCOMPARE(
            QStringLiteral("%1 %2 %3 %4").arg(aoi.Left).arg(aoi.Top).arg(aoi.Right).arg(aoi.Bottom),
            after);
    }

    // The two directions are not exact inverses. Shape 4 is written as "Unknown", which reads back
    // as rectangular, and numbers outside the table, such as 5 and -1, already get the rectangular
    // name. A round trip therefore holds only for 0 to 3.
    void shapeNames_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fromName");
        QTest::newRow("0") << 0 << "Rectangular" << int(csRectangular);
        QTest::newRow("1") << 1 << "Single Line" << int(csSingleLine);
        QTest::newRow("2") << 2 << "Elliptical" << int(csElliptical);
        QTest::newRow("3") << 3 << "Oversize" << int(csOversizeRect);
        QTest::newRow("4") << 4 << "Unknown" << int(csRectangular); // not read back
        QTest::newRow("5") << 5 << "Rectangular" << int(csRectangular);
        QTest::newRow("-1") << -1 << "Rectangular" << int(csRectangular);
    }
    void shapeNames()
    {
        QFETCH(int, shape);
        QFETCH(QString, name);
        QFETCH(int, fromName);
        QCOMPARE(TMicroscopeSlide::CoverageShapeName(shape), name);
        QCOMPARE(int(TMicroscopeSlide::CoverageShapeFromName(name)), fromName);
    }

    // Names must match in full. Another letter case, a trailing blank or an empty name gives the
    // rectangular default rather than an error.
    void shapeFromNameIsExact()
    {
        QCOMPARE(TMicroscopeSlide::CoverageShapeFromName("elliptical"), csRectangular);
        QCOMPARE(TMicroscopeSlide::CoverageShapeFromName("Single Line "), csRectangular);
        QCOMPARE(TMicroscopeSlide::CoverageShapeFromName(""), csRectangular);
    }

    void setMethodDescriptions()
    {
        QCOMPARE(TMicroscopeSlide::SetMethodDescription(smUserSpecifiedMicrons),
                 QStringLiteral("Step size was explicitly set by user (in microns)"));
        QCOMPARE(TMicroscopeSlide::SetMethodDescription(smUserSpecifiedIncrements),
                 QStringLiteral("Step size was explicitly set by user (in increments)"));
        QCOMPARE(TMicroscopeSlide::SetMethodDescription(smDerived),
                 QStringLiteral("Step size will be determined from AoI and target no. of steps"));
        // The value 3 matches none of the three methods, and must give a text of its own instead
        // of failing.
        QCOMPARE(TMicroscopeSlide::SetMethodDescription(3),
                 QStringLiteral("Unknown \"TSetMethod\""));
    }

    // The fields get mostly different numbers, so a value printed in the wrong place changes the
    // text. Fields that are not set here, such as iCurrStep and nSkipped, appear with their
    // initial 0.
    void reportHasItsTenLines()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide(5);
        slide.coverageShape = csSingleLine;
        slide.stepX = 11;
        slide.stepY = 12;
        slide.iStep = 4;
        slide.yStep = 13;
        slide.nRowsX = 2;
        slide.nColsY = 3;
        slide.nTarget = 6;
        slide.iTimeToRotateSlide = 7;
        slide.slideHeight = 2.25;
        // Left 1, top 2, right 3 and bottom 0 are reported as two corners, (1, 2) for left and top
        // and (3, 0) for right and bottom.
        slide.areaOfInterest = {1, 2, 3, 0};
        rig.stage->xCalibrationLeftToRight = 21;
        rig.stage->yCalibrationBottomToTop = 22;
        rig.stage->xCalibrationRightToLeft = 23;
        rig.stage->yCalibrationTopToBottom = 24;
        // The entry already in the list must survive: the report appends its ten lines and does
        // not clear what the caller passed in.
        QStringList report = {"before"};
        slide.ReportCurrentSlideValues(report);
        QCOMPARE(
            report,
            QStringList({"before", "coverageShape: Single Line", "stepX, stepY: 11, 12",
                         "iCurrStep, iStep: 0, 4", "xStep, stepY: 13, 12",
                         "calibration (LR, Down): (21, 22)", "calibration (RL, Up):   (23, 24)",
                         "nRowsX, nColsY, nTarget: 2, 3, 6",
                         "iTimeToRotateSlide, lastLoggedPoint, nSkipped, "
                         "expectedPercentSkips, nExpectedSkips: 7, 0, 0, 5, 0",
                         "slideLength, slideHeight: 7.5, 2.25", "areaOfInterest: (1, 2), (3, 0)"}));
    }

    // A saved point is spread over three parallel lists that share one index, so each addition has
    // to extend all three.
    void savedPointsGrowTogether()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        QVERIFY(slide.AddSavedPoint("garnet", 1200, 3400));
        // The same name again makes a second point and does not replace the first, and a negative
        // coordinate is accepted.
        QVERIFY(slide.AddSavedPoint("garnet", -5, 0));
        QString name = "x";
        qint32 x = 9;
        qint32 y = 9;
        QVERIFY(slide.GetSavedPoint(1, name, x, y));
        QCOMPARE(name, QStringLiteral("garnet"));
        QCOMPARE(x, -5);
        QCOMPARE(y, 0);
        QVERIFY(slide.GetSavedPoint(0, name, x, y));
        QCOMPARE(x, 1200);
        QCOMPARE(y, 3400);
        // One index on each side of the valid range 0 to 1.
        for (int outside : {-1, 2}) {
            // Filled with other values before each call, to show that a failed lookup clears its
            // outputs and does not leave the previous point in them.
            name = "x";
            x = y = 9;
            QVERIFY(!slide.GetSavedPoint(outside, name, x, y));
            QVERIFY(name.isEmpty());
            QCOMPARE(x, 0);
            QCOMPARE(y, 0);
        }
        // The three sizes must agree, and the failed lookups must not have added anything.
        QCOMPARE(slide.namedPosition.size(), 2);
        QCOMPARE(slide.savedPtX.Count(), 2);
        QCOMPARE(slide.savedPtY.Count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMicroscopeSlide)
#include "tst_MicroscopeSlide.moc"
