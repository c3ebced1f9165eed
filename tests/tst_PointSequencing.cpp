// Walking the stepping pattern: the commands each step sends to the simulated controller, the
// in-fill points past the pattern's end, the turn prompt of an oversize slide, and the texts
// of the steps that are refused.

#include "KorLibShared.h"
#include "KorvelError.h"
#include "SlideOnStage.h"

#include <QTest>
#include <memory>

namespace {

// Gives at least four upper-case hex digits, padded with zeros, as in the axis commands: 1000 is
// 3e8 in hex and becomes 03E8.
QString Hex4(qint32 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

const QString turnPrompt =
    QStringLiteral("Please turn the slide through 180 degrees and then click the \"OK\" button "
                   "below.");
const QString backPastFirstPoint =
    QStringLiteral("You are trying to move the stepper back past the first selected point.");

} // namespace

class TestPointSequencing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    // Points to the slide made through rig, and is not owned here. The tests share this one slide,
    // so what a test changes on it stays until UsePattern or the test itself sets it back.
    TMicroscopeSlide *slide = nullptr;

    // A pattern of the given points; the stage starts at the first of them.
    void UsePattern(const QList<QPair<int, int>> &points, qint32 yStep, qint32 iStep)
    {
        // The three lists run in parallel, one entry per point, so they are emptied and filled
        // together.
        slide->stepsX.FreeItems();
        slide->stepsY.FreeItems();
        slide->steps.FreeItems();
        for (const auto &p : points) {
            slide->stepsX.AddInteger(p.first);
            slide->stepsY.AddInteger(p.second);
            // Count is read before the new entry is added, so the points are numbered 1, 2, 3
            // while iStep counts from 0.
            slide->steps.AddInteger(slide->steps.Count() + 1);
        }
        slide->yStep = yStep;
        slide->iStep = iStep;
        // Zero means that no turn is due; a test that wants the prompt sets its own index after
        // this call.
        slide->iTimeToRotateSlide = 0;
        slide->steppingStage = rig->stage.get();
        // The stage is placed before the log is cleared, so the commands of this move are not
        // taken for those of a step. An empty pattern leaves the stage where it was.
        if (!points.isEmpty())
            rig->stage->MoveTo(points.first().first, points.first().second);
        rig->ClearSent();
        rig->dialogs.Clear();
    }

    // Steps once and checks the two axis commands that reached the controller.
    void ExpectStepTo(bool forward, qint32 x, qint32 y)
    {
        rig->ClearSent();
        // The text is there to be overwritten: a step that succeeds must empty the message, not
        // just leave it alone.
        QString message = "not cleared";
        if (forward)
            SendSpikeToStepper(slide, message);
        else
            RetrieveSpikeFromStepper(slide, message);
        QCOMPARE(message, QString());
        // X is expected before Y, and both are sent even if one axis does not change: a step to
        // (1000, 0) gives 0X03E8 and then 0Y0000.
        QCOMPARE(rig->Sent(2), QStringList({"0X" + Hex4(x), "0Y" + Hex4(y)}));
        QCOMPARE(rig->stage->x, x);
        QCOMPARE(rig->stage->y, y);
    }

    // Relies on UsePattern having cleared the log and on no step having moved since, because it
    // asks for an empty log and not for an unchanged position.
    void ExpectNoMove()
    {
        QCOMPARE(rig->port.Logged(), QStringList());
    }

private slots:
    // The rig is built once for the whole class; each test gets its starting state from the
    // pattern it sets up.
    void initTestCase()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
    }
    void cleanupTestCase() { rig.reset(); }

    void forwardAndBackAlongThePattern()
    {
        // The walk goes through the indexes 0, 1, 2, 1, 0, so each point reached on the way back
        // is one already passed on the way out.
        UsePattern({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1000, 0);
        ExpectStepTo(true, 1000, 0);
        QCOMPARE(slide->iStep, 1);
        ExpectStepTo(true, 1000, 1000);
        ExpectStepTo(false, 1000, 0);
        ExpectStepTo(false, 0, 0);
        QCOMPARE(slide->iStep, 0);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    void pastTheEndComeTheInFillPoints()
    {
        // Index 3 is the last of the four points, so the next step leaves the pattern. The
        // expected in-fill points fit a simple rule: x is the mean of a point and its successor, y
        // is the first one's y plus half of yStep. Index 6 pairs (1000, 1000) with (0, 1000) and
        // gives (500, 1500).
        UsePattern({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1000, 3);
        ExpectStepTo(true, 500, 500); // between points 0 and 1
        QCOMPARE(slide->iStep, 4);
        ExpectStepTo(true, 1000, 500);
        ExpectStepTo(true, 500, 1500);
        ExpectStepTo(true, 0, 1500); // the last pairs with the first
        // Index 8 is four past the first in-fill index, so the position repeats that of index 4
        // while iStep goes on counting. The step back then lands on index 7, the last in-fill
        // point before the repeat.
        ExpectStepTo(true, 500, 500);
        QCOMPARE(slide->iStep, 8);
        ExpectStepTo(false, 0, 1500);
        QCOMPARE(slide->iStep, 7);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // With the turn set at index 7, the prompt depends on the index being left and not on the one
    // reached: leaving 7 either way asks, arriving at 7 from 6 or 8 does not.
    void anOversizeSlideIsTurnedWhenItsIndexIsLeft_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("to");
        QTest::newRow("forward from 7") << 7 << true << true << 8;
        QTest::newRow("back from 7") << 7 << false << true << 6;
        QTest::newRow("back from 8") << 8 << false << false << 7;
        QTest::newRow("forward from 6") << 6 << true << false << 7;
    }
    void anOversizeSlideIsTurnedWhenItsIndexIsLeft()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(bool, prompt);
        QFETCH(int, to);
        QList<QPair<int, int>> points;
        // x alternates and y rises every second point, so neighbours differ: index 6 is (0, 3000),
        // 7 is (1000, 3000) and 8 is (0, 4000). A step to the wrong index would therefore show in
        // the commands.
        for (int i = 0; i < 10; ++i)
            points.append({1000 * (i % 2), 1000 * (i / 2)});
        UsePattern(points, 1000, from);
        // Set after UsePattern, which resets it to 0.
        slide->iTimeToRotateSlide = 7;
        ExpectStepTo(forward, points.at(to).first, points.at(to).second);
        QCOMPARE(slide->iStep, to);
        QCOMPARE(rig->dialogs.Texts(), prompt ? QStringList({turnPrompt}) : QStringList());
    }

    // Here iStep and iTimeToRotateSlide are both 0, so the index being left equals the turn index;
    // the zero must still be read as no turn.
    void noPromptAtTheStartWhenTheIndexIsZero()
    {
        UsePattern({{0, 0}, {1000, 0}}, 1000, 0);
        ExpectStepTo(true, 1000, 0);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // The refusal comes back in the message alone: no dialog, no command and an unchanged index.
    void backFromTheFirstPointIsRefusedQuietly()
    {
        UsePattern({{0, 0}, {1000, 0}}, 1000, 0);
        QString message;
        RetrieveSpikeFromStepper(slide, message);
        QCOMPARE(message, backPastFirstPoint);
        QCOMPARE(slide->iStep, 0);
        QVERIFY(rig->dialogs.messages.isEmpty());
        ExpectNoMove();
    }

    // The caller's message and the dialog carry different texts here. The dialog names the index
    // the step started from, -2, and that index is kept rather than reset to 0.
    void aNegativeIndexIsReported()
    {
        UsePattern({{0, 0}, {1000, 0}}, 1000, -2);
        QString message;
        SendSpikeToStepper(slide, message);
        QCOMPARE(message, backPastFirstPoint);
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"You have asked to move to a point outside the valid range (i = -2 "
                              "; please report this error."}));
        QCOMPARE(slide->iStep, -2);
        ExpectNoMove();
    }

    // An empty pattern is told only through the message, with no dialog, unlike a missing stage or
    // slide.
    void anEmptyPatternIsAWarningTheRunShows()
    {
        UsePattern({}, 1000, 0);
        QString message;
        SendSpikeToStepper(slide, message);
        QCOMPARE(message, QStringLiteral("**** WARNING KorLibShared.NextStep: slide.stepsX.Count = "
                                         "0\r\n(Probable cause: AoI has not been set)"));
        QVERIFY(message.contains("***"));
        QVERIFY(rig->dialogs.messages.isEmpty());
        ExpectNoMove();
    }

    // A caller that reports what stops the walk itself gets it as the program's error, with the
    // warning's text; the stage stays where it is.
    void theWarningsOfAStepForwardAreRaised_data()
    {
        QTest::addColumn<int>("missing"); // 0 the pattern, 1 the stage, 2 the slide
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no pattern")
            << 0
            << "**** WARNING KorLibShared.NextStep: slide.stepsX.Count = 0\r\n(Probable cause: "
               "AoI has not been set)"
            << QStringList();
        // The raised text has the warning prefix and the dialog's text does not, so the two are
        // compared with separate columns.
        QTest::newRow("no stage") << 1 << "**** WARNING KorLibShared.NextStep: sStage = nil"
                                  << QStringList({"KorLibShared.NextStep: sStage = nil"});
        QTest::newRow("no slide")
            << 2 << "**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil"
            << QStringList({"**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil"});
    }
    void theWarningsOfAStepForwardAreRaised()
    {
        QFETCH(int, missing);
        QFETCH(QString, warning);
        QFETCH(QStringList, shown);
        const QList<QPair<int, int>> twoPoints{{0, 0}, {1000, 0}};
        UsePattern(missing == 0 ? QList<QPair<int, int>>() : twoPoints, 1000, 0);
        if (missing == 1)
            slide->steppingStage = nullptr;
        // Stays empty if nothing is thrown, so the comparison with the warning then fails.
        QString raised;
        try {
            StepToNextPoint(missing == 2 ? nullptr : slide);
        } catch (const EKorvelError &error) {
            raised = error.Message();
        }
        // The stage is put back before the comparisons, because a failed QCOMPARE returns at once
        // and the slide is shared with the later tests.
        slide->steppingStage = rig->stage.get();
        QCOMPARE(raised, warning);
        QCOMPARE(rig->dialogs.Texts(), shown);
        QCOMPARE(slide->iStep, 0);
        ExpectNoMove();
    }

    // The counterpart of the raised warnings: the same call with nothing missing moves one point
    // on, and an exception here would fail the test.
    void aStepForwardThatMovesRaisesNothing()
    {
        UsePattern({{0, 0}, {1000, 0}}, 1000, 0);
        StepToNextPoint(slide);
        QCOMPARE(rig->Sent(2), QStringList({"0X03E8", "0Y0000"}));
        QCOMPARE(slide->iStep, 1);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // The dialogs are not cleared between the three calls, so their texts are checked together at
    // the end, in the order of the calls.
    void missingSlideOrStage()
    {
        UsePattern({{0, 0}, {1000, 0}}, 1000, 0);
        QString message;
        SendSpikeToStepper(nullptr, message);
        QCOMPARE(message,
                 QStringLiteral("**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil"));
        RetrieveSpikeFromStepper(nullptr, message);
        QCOMPARE(message, QStringLiteral(
                              "**** WARNING KorLibShared.RetrieveSpikeFromStepper: sStage = nil"));
        // The stage is taken away for one call only and put back before anything is compared.
        slide->steppingStage = nullptr;
        SendSpikeToStepper(slide, message);
        slide->steppingStage = rig->stage.get();
        QCOMPARE(message, QStringLiteral("**** WARNING KorLibShared.NextStep: sStage = nil"));
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil",
                              "**** WARNING KorLibShared.RetrieveSpikeFromStepper: sStage = nil",
                              "KorLibShared.NextStep: sStage = nil"}));
        QCOMPARE(slide->iStep, 0);
        ExpectNoMove();
    }

    void aStepBeforeTheStartIsALogicErrorShownToTheUser()
    {
        UsePattern({{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}, 1000, 1);
        QString message;
        // NextStep is called directly because its direction can then be -2: from index 1 that
        // leads to -1, before the first point. The same text must reach both the message and the
        // dialog.
        NextStep(slide, -2, message);
        const QString expected =
            QStringLiteral("NextStep error, : Logic error in NextStep, slide.iStep = 1, "
                           "direction = -2, slide.stepsX.Count = 4 "
                           "(KorvelShared/KorLibShared, line 225)");
        QCOMPARE(message, expected);
        QCOMPARE(rig->dialogs.Texts(), QStringList({expected}));
        QCOMPARE(slide->iStep, 1);
        ExpectNoMove();
    }

    void aComputedPatternIsWalkedFromItsStart()
    {
        // The points are not given by UsePattern but computed from the area. The expected x values
        // fit 8000 divided into the four gaps between five points, which is 2000 each, so the
        // first two steps from index 0 reach 2000 and 4000.
        slide->coverageShape = csSingleLine;
        slide->areaOfInterest = {0, 3000, 8000, 1000};
        slide->nTarget = 5;
        slide->expectedPercentSkips = 0;
        QVERIFY(slide->SetAreaOfInterestParameters());
        slide->iStep = 0;
        rig->dialogs.Clear();
        ExpectStepTo(true, 2000, 3000);
        ExpectStepTo(true, 4000, 3000);
    }
};

QTEST_GUILESS_MAIN(TestPointSequencing)
#include "tst_PointSequencing.moc"
