// The main window's Help and Mode commands on the simulated stage: the about and news windows
// shown beside it, and demonstration mode stepping the stage while the window stays live.

#include "AboutKorvel.h"
#include "AboutVNT.h"
#include "ApplicationForms.h"
#include "ConfirmDemoMode.h"
#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "KorvelNews.h"
#include "MicroscopeSlide.h"
#include "Process.h"
#include "ProgramOnStage.h"
#include "RecordingDialogs.h"
#include "SlideOnStage.h"
#include "StageSimulator.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

QString AxisCommand(char axis, qint32 position)
{
    return QStringLiteral("0%1%2")
        .arg(QLatin1Char(axis))
        .arg(position, 4, 16, QLatin1Char('0'))
        .toUpper();
}

// Calls check every few milliseconds while an event loop runs (demonstration mode's), until
// it returns true.
class TWhileRunning
{
public:
    explicit TWhileRunning(std::function<bool()> check) : step(std::move(check))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (step())
                timer.stop();
        });
        timer.start(10);
    }

private:
    QTimer timer;
    std::function<bool()> step;
};

} // namespace

class TestDemoMode : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TProgramOnStage> program;
    TfrmKRVLMain *window = nullptr;
    TRecordingDialogs *dialogs = nullptr;

    void StartProgram()
    {
        program->Start();
        window = program->window.get();
    }
    QAction *Action(const char *name) const { return program->Action(name); }
    QPushButton *BreakButton() const
    {
        return window->findChild<QPushButton *>(QStringLiteral("btnBreakDemoMode"));
    }
    // A slide whose pattern the demonstration walks; the line is quiet and its log empty.
    void GiveSlideAPattern()
    {
        TMicroscopeSlide &slide = *window->microscopeSlide;
        GiveSlideALoggableArea(slide);
        QVERIFY(slide.SetAreaOfInterestParameters());
        QVERIFY(slide.stepsX.Count() > 3);
        program->ClearSent();
    }
    QStringList PatternCommands(int from, int count) const
    {
        const TMicroscopeSlide &slide = *window->microscopeSlide;
        QStringList commands;
        for (int k = from; k < from + count; ++k) {
            commands << AxisCommand('X', slide.stepsX.GetInteger(k))
                     << AxisCommand('Y', slide.stepsY.GetInteger(k));
        }
        return commands;
    }
    // The demonstration confirmed, as the operator's Continue does.
    void ConfirmDemoMode()
    {
        dialogs->onExecModal = [](QDialog *dialog) {
            return qobject_cast<TfrmConfirmDemoMode *>(dialog) ? int(mrOk) : int(mrCancel);
        };
    }
    QStringList SentWhenQuiet() const { return program->SentWhenQuiet(); }

private slots:
    void init()
    {
        program = std::make_unique<TProgramOnStage>();
        dialogs = &program->dialogs;
    }
    void cleanup()
    {
        program.reset();
        window = nullptr;
        dialogs = nullptr;
    }

    // --- Help ----------------------------------------------------------------------------

    void aboutKorvelLiteIsShownBesideTheMainWindow()
    {
        StartProgram();
        Action("mnuHelpAboutKorvelLite")->trigger();
        TfrmAboutKorvel *about = ApplicationForms().frmAboutKorvel;
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        QVERIFY(dialogs->modalWindows.isEmpty());
        QCOMPARE(about->mscopeSlide, window->microscopeSlide);
        QCOMPARE(about->findChild<QLabel *>("lblCompiledAs")->text(),
                 "Compiled as: " + QCoreApplication::applicationFilePath());
        QCOMPARE(about->findChild<QLabel *>("lblStepperSerialNumber")->text(),
                 QStringLiteral("Stepper Serial Number = 456789 (0042) is attached to port 1"));
        QVERIFY(window->isEnabled());
    }

    // The about box reads the slide and the stage; it closes with the main window, before
    // they are released.
    void windowsBesideTheMainWindowCloseWithIt()
    {
        StartProgram();
        Action("mnuHelpAboutKorvelLite")->trigger();
        Action("mnuHelpNews")->trigger();
        QVERIFY(ApplicationForms().frmAboutKorvel->isVisible());
        window->close();
        QVERIFY(!ApplicationForms().frmAboutKorvel->isVisible());
        QVERIFY(!ApplicationForms().frmKorvelNews->isVisible());
    }

    void aboutVntIsShownAndEnablesTheLoggingMenusDemoEntry()
    {
        StartProgram();
        QVERIFY(!Action("mnuLoggingDemoMode")->isEnabled());
        Action("mnuHelpAboutVNT")->trigger();
        QVERIFY(ApplicationForms().frmAboutVNT->isVisible());
        QVERIFY(!ApplicationForms().frmAboutVNT->isModal());
        QVERIFY(Action("mnuLoggingDemoMode")->isEnabled());
        // The entry itself starts nothing.
        program->port.sim.ClearLog();
        Action("mnuLoggingDemoMode")->trigger();
        QVERIFY(dialogs->modalWindows.isEmpty());
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(BreakButton()->isHidden());
    }

    void newsIsShownBesideTheMainWindow()
    {
        StartProgram();
        ApplicationForms().frmKorvelNews->dataFolders = {QStringLiteral(KORVEL_SOURCE_ROOT "docs")};
        Action("mnuHelpNews")->trigger();
        QVERIFY(ApplicationForms().frmKorvelNews->isVisible());
        QVERIFY(!ApplicationForms().frmKorvelNews->isModal());
        QVERIFY(ApplicationForms().frmKorvelNews->windowTitle().endsWith("KorvelNews.txt)"));
    }

    void windowsAreCreatedInStartUpOrder()
    {
        StartProgram();
        QStringList names;
        for (QObject *child : window->children()) {
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
                names << child->objectName();
        }
        const auto at = [&](const char *name) { return names.indexOf(QLatin1String(name)); };
        QVERIFY(at("dlgCommentEdit") >= 0);
        QVERIFY(at("dlgCommentEdit") < at("frmAboutVNT"));
        QVERIFY(at("frmAboutVNT") < at("frmAboutKorvel"));
        QVERIFY(at("frmAboutKorvel") < at("frmConfirmDemoMode"));
        QVERIFY(at("frmConfirmDemoMode") < at("frmKorvelNews"));
        QVERIFY(at("frmKorvelNews") < at("frmPointCounting"));
    }

    // --- Demonstration mode --------------------------------------------------------------

    // The Mode menu is never shown; its entry answers its shortcut.
    void cancelledInItsConfirmationNothingMoves()
    {
        StartProgram();
        GiveSlideAPattern();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs->modalWindows.size(), 1);
        QVERIFY(qobject_cast<TfrmConfirmDemoMode *>(dialogs->modalWindows.first()));
        QCOMPARE(dialogs->Texts(), QStringList{"Cancelled"});
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtPlain);
        QVERIFY(SentWhenQuiet().isEmpty());
        QVERIFY(BreakButton()->isHidden());
    }

    // The stage takes the pattern's points one per step; Break Demo, clicked once two steps
    // have been made, ends the mode after that step.
    void stepsAlongThePatternUntilBroken()
    {
        StartProgram();
        GiveSlideAPattern();
        window->klState->demoModeDelay = 0;
        window->microscopeSlide->xStep = -window->microscopeSlide->xStep;
        window->microscopeSlide->yStep = -window->microscopeSlide->yStep;
        const int firstStep = window->microscopeSlide->iStep + 1;
        ConfirmDemoMode();
        bool buttonShown = false;
        TWhileRunning breakAfterTwoSteps([&] {
            buttonShown = buttonShown || BreakButton()->isVisible();
            // The second step's x command is logged as soon as its y command follows, so
            // the click lands in that step's pause, well before a third step could start.
            if (program->port.sim.Log().size() < 3)
                return false;
            BreakButton()->click();
            return true;
        });
        Action("mnuModeDemoMode")->trigger();

        QVERIFY(buttonShown);
        QCOMPARE(SentWhenQuiet(), PatternCommands(firstStep, 2));
        QCOMPARE(dialogs->Texts(), QStringList{"Demo mode closing"});
        QVERIFY(BreakButton()->isHidden());
        QVERIFY(window->microscopeSlide->xStep > 0);
        QVERIFY(window->microscopeSlide->yStep > 0);
        QVERIFY(window->menuBar()->isEnabled());
    }

    // Break Demo answers during the long pause: the step under way is made at once and the
    // mode ends, instead of the window sitting unresponsive for the rest of the pause.
    void breakDuringThePauseEndsAfterTheCurrentStep()
    {
        StartProgram();
        GiveSlideAPattern();
        QCOMPARE(window->klState->demoModeDelay, 9u);
        const int firstStep = window->microscopeSlide->iStep + 1;
        ConfirmDemoMode();
        QElapsedTimer clock;
        TWhileRunning breakSoon([&] {
            if (!BreakButton()->isVisible() || clock.elapsed() < 200)
                return false;
            QTest::mouseClick(BreakButton(), Qt::LeftButton);
            return true;
        });
        clock.start();
        Action("mnuModeDemoMode")->trigger();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(SentWhenQuiet(), PatternCommands(firstStep, 1));
        QCOMPARE(dialogs->Texts(), QStringList{"Demo mode closing"});
    }

    // The pauses keep their lengths, measured on a clock that moves on 100 ms each time the
    // pause looks at it, so that the figures do not depend on how fast the machine runs: the
    // first move after the 9 s pause, the next after the 1 s pause that follows a step and the
    // next 9 s one. A move is seen when the pause after it first reads the clock. Break Demo,
    // pressed inside a pause, ends the mode at the pause's next look, well within half a
    // second, with no further move.
    void thePausesKeepTheirLengthsAndBreakActsAtOnce()
    {
        StartProgram();
        GiveSlideAPattern();
        QCOMPARE(window->klState->demoModeDelay, 9u);
        qint64 now = 0;
        QList<qint64> movedAt;
        const int firstStep = window->microscopeSlide->iStep + 1;
        const TMicroscopeSlide &slide = *window->microscopeSlide;
        Process::SetPauseClock([&] {
            // The step index goes on with each move, as the move is made.
            while (slide.iStep >= firstStep + movedAt.size())
                movedAt << now;
            const qint64 reading = now;
            now += 100;
            return reading;
        });
        qint64 brokenAt = -1;
        qint64 endedAt = -1;
        ConfirmDemoMode();
        TWhileRunning pressBreak([&] {
            if (!BreakButton()->isVisible())
                return false;
            if (movedAt.size() == 2 && brokenAt < 0 && now >= movedAt.last() + 4000) {
                brokenAt = now;
                QTest::mouseClick(BreakButton(), Qt::LeftButton);
            }
            return false;
        });
        Action("mnuModeDemoMode")->trigger();
        endedAt = now;
        Process::SetPauseClock({});

        QCOMPARE(movedAt.size(), 2);
        QVERIFY2(movedAt[0] >= 9000 && movedAt[0] <= 9100, qPrintable(QString::number(movedAt[0])));
        const qint64 between = movedAt[1] - movedAt[0];
        QVERIFY2(between >= 10000 && between <= 10200, qPrintable(QString::number(between)));
        QVERIFY(brokenAt > 0);
        QVERIFY2(endedAt - brokenAt < 500, qPrintable(QString::number(endedAt - brokenAt)));
        // The break came inside the long pause: that step's move goes out, then nothing more.
        QCOMPARE(SentWhenQuiet(), PatternCommands(firstStep, 3));
        QCOMPARE(dialogs->Texts(), QStringList{"Demo mode closing"});
    }

    // While the stage steps, no other command starts: the menus are disabled, their commands
    // refused, and the windows open beside the main window held until the mode ends.
    void otherCommandsWaitUntilTheModeEnds()
    {
        StartProgram();
        GiveSlideAPattern();
        window->klState->demoModeDelay = 0;
        Action("mnuHelpAboutVNT")->trigger();
        TfrmAboutVNT *about = ApplicationForms().frmAboutVNT;
        ConfirmDemoMode();
        bool menusDisabled = false;
        bool aboutHeld = false;
        int modalDuringDemo = -1;
        TWhileRunning tryOthers([&] {
            if (!BreakButton()->isVisible())
                return false;
            menusDisabled = !window->menuBar()->isEnabled();
            aboutHeld = !about->isEnabled();
            const int before = int(dialogs->modalWindows.size());
            Action("mnuSlideConfigure")->trigger();
            Action("mnuModeDemoMode")->trigger();
            modalDuringDemo = int(dialogs->modalWindows.size()) - before;
            BreakButton()->click();
            return true;
        });
        Action("mnuModeDemoMode")->trigger();
        QVERIFY(menusDisabled);
        QVERIFY(aboutHeld);
        QCOMPARE(modalDuringDemo, 0);
        QVERIFY(about->isEnabled());
        QVERIFY(window->menuBar()->isEnabled());
        QCOMPARE(dialogs->Texts(), QStringList{"Demo mode closing"});
    }

    // Closing the window ends the mode at once, without a further move, and the window then
    // closes without a box to answer.
    void closingTheWindowEndsTheMode()
    {
        StartProgram();
        GiveSlideAPattern();
        ConfirmDemoMode();
        TWhileRunning closeSoon([&] {
            if (!BreakButton()->isVisible())
                return false;
            window->close();
            return true;
        });
        Action("mnuModeDemoMode")->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(SentWhenQuiet().isEmpty());
    }

    // Once the stage's recorded position lies right of and above the area, it is set back to
    // the area's bottom left corner (the stage itself is not moved there). The reversal
    // correction of the next move shows which position the stage started from.
    void positionBeyondTheAreaIsSetBackToItsCorner_data()
    {
        QTest::addColumn<int>("xOffset");
        QTest::addColumn<int>("yOffset");
        QTest::addColumn<bool>("setBack");
        QTest::newRow("right of and above") << 500 << 500 << true;
        QTest::newRow("right of, not above") << 500 << -500 << false;
        QTest::newRow("above, not right of") << -500 << 500 << false;
    }
    void positionBeyondTheAreaIsSetBackToItsCorner()
    {
        QFETCH(int, xOffset);
        QFETCH(int, yOffset);
        QFETCH(bool, setBack);
        StartProgram();
        GiveSlideAPattern();
        TMicroscopeSlide &slide = *window->microscopeSlide;
        TSteppingStage &stage = *window->steppingStage;
        stage.xCalibrationLeftToRight = 7;
        stage.yCalibrationBottomToTop = 5;
        stage.x = slide.areaOfInterest.Right + xOffset;
        stage.y = slide.areaOfInterest.Top + yOffset;
        window->klState->demoModeDelay = 0;
        const int k = slide.iStep + 1;
        const qint32 px = slide.stepsX.GetInteger(k);
        const qint32 py = slide.stepsY.GetInteger(k);
        QVERIFY(px >= slide.areaOfInterest.Left && py >= slide.areaOfInterest.Bottom);
        ConfirmDemoMode();
        // Broken off once the first step's move has gone out.
        TWhileRunning breakAfterTheFirstMove([&] {
            if (program->port.sim.Log().isEmpty())
                return false;
            BreakButton()->click();
            return true;
        });
        Action("mnuModeDemoMode")->trigger();

        // A move towards smaller values gets the reversal correction added; from the corner
        // both axes move towards larger ones.
        const qint32 fromX =
            setBack ? slide.areaOfInterest.Left : slide.areaOfInterest.Right + xOffset;
        const qint32 fromY =
            setBack ? slide.areaOfInterest.Bottom : slide.areaOfInterest.Top + yOffset;
        const QStringList expected{AxisCommand('X', px < fromX ? px + 7 : px),
                                   AxisCommand('Y', py < fromY ? py + 5 : py)};
        if (setBack)
            QCOMPARE(expected, (QStringList{AxisCommand('X', px), AxisCommand('Y', py)}));
        QCOMPARE(SentWhenQuiet(), expected);
    }
};

QTEST_MAIN(TestDemoMode)
#include "tst_DemoMode.moc"
