// The two area-of-interest windows driven offscreen on a slide lying on the simulated stage:
// defining the area corner by corner for each shape, the go-to, step and jog buttons with the
// commands they send, Cancel and OK, the list of points, the clipboard report, and the drawing
// checked on the pixels of the rendered paint box.

#include "SetAreaOfInterest.h"
#include "ShowAreaOfInterest.h"
#include "SlideOnStage.h"
#include "WindowDriving.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// The width of 4 pads short values with zeros and doesn't cut longer ones. A move to 8000 gives
// "1F40", which after the axis prefix makes the command "0X1F40" that the jog test expects.
QString Hex4(qint32 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// Compares all four edges, so a test notices when setting one corner has also moved an edge that
// belongs to the other.
bool SameArea(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Bottom == b.Bottom && a.Right == b.Right && a.Top == b.Top;
}

// SameArea yields a bare true or false, so the tests pass this text to QVERIFY2 to put the four
// edges into the failure message.
QString AreaText(const TRect &a)
{
    return QStringLiteral("L %1 B %2 R %3 T %4").arg(a.Left).arg(a.Bottom).arg(a.Right).arg(a.Top);
}

// Compared character for character with what the windows report, including the line's wording and
// spacing. Both windows are expected to give this one text, although it names only the set window.
const QString noSlide = QStringLiteral(
    "Arrived in frmSetAreaOfInterest.Setup without a valid microscopeSlide object; please "
    "contact VNT.");

} // namespace

// Qt Test runs each private slot on one shared object, with init before it and cleanup after it,
// and does so again for each data row. Every test therefore starts with a fresh rig, slide and
// pair of windows, and nothing may be carried from one test to the next in these members.
class TestAreaOfInterest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    // Borrowed from rig, as is stage below. Both are valid from init until cleanup resets rig, and
    // dangle after that until the next init assigns them again.
    TMicroscopeSlide *slide = nullptr;
    TSteppingStage *stage = nullptr;
    // Declared after rig, so that if the object is destroyed without cleanup the windows still go
    // before the slide and stage they were set up with.
    std::unique_ptr<TfrmSetAreaOfInterest> setDialog;
    std::unique_ptr<TfrmShowAreaOfInterest> showDialog;

    // Must come before Setup, which computes the pattern from these values. It puts both step
    // methods back to derived, so a test that wants explicit step sizes has to set them after this
    // call, not before.
    void UseArea(TCoverageShape shape, const TRect &area, qint32 target = 100)
    {
        slide->coverageShape = shape;
        slide->areaOfInterest = area;
        slide->nTarget = target;
        slide->xStepSet = smDerived;
        slide->yStepSet = smDerived;
    }

    // Shows window as the main window does and runs script while it is up; any window it
    // opens in turn goes to nested.
    int Run(QDialog *window, const std::function<void()> &script,
            const std::function<int(QDialog *)> &nested = {})
    {
        // The hook stands in for the modal loop: ExecModal calls it with the window, and script
        // runs straight through instead of waiting for a user. A QCOMPARE or QVERIFY that fails
        // inside script leaves only that lambda, so the code after Run still executes.
        rig->dialogs.onExecModal = [&](QDialog *shown) {
            // A window opened from within the script arrives here too. Without a nested handler it
            // is answered with mrCancel, so an unexpected window can't hang the test.
            if (shown != window)
                return nested ? nested(shown) : int(mrCancel);
            shown->show();
            // Being slow to appear is only worth a warning, as the clicks and the rendered drawing
            // don't depend on the window being on the screen.
            if (!QTest::qWaitForWindowExposed(shown))
                qWarning("the window was not shown");
            script();
            // Read as soon as script returns, so it is whatever the last button pressed left
            // behind. A script whose result matters has to press OK or Cancel itself.
            return shown->result();
        };
        const int result = Dialogs().ExecModal(window);
        // The hook refers to this call's window, script and nested by reference, so it must not
        // outlive the call.
        rig->dialogs.onExecModal = {};
        return result;
    }

    // A disabled button ignores click(), so a test that presses one sees no effect rather than an
    // error.
    void Click(QWidget *window, const char *name) { Child<QAbstractButton>(window, name)->click(); }
    QString Caption(QWidget *window, const char *name)
    {
        return Child<QAbstractButton>(window, name)->text();
    }
    QString Label(QWidget *window, const char *name) { return Child<QLabel>(window, name)->text(); }

    // Clears the log after moving, so that a following check on sent commands sees only those
    // caused by the button under test.
    void MoveStage(qint32 x, qint32 y)
    {
        stage->MoveTo(x, y);
        rig->ClearSent();
    }

    // grab() has the widget paint itself into a pixmap, so the pixels come from its own paint code
    // and not from whatever the screen shows. Coordinates in the image are those of the paint box,
    // with the origin at its top left.
    QImage Drawing(QWidget *window)
    {
        return Child<QWidget>(window, "paintSlide")->grab().toImage();
    }

private slots:
    // The rig comes first because the slide and stage are taken from it. The command log and the
    // recorded messages are cleared last, after the windows exist, so that tests can compare them
    // with an empty list.
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        stage = rig->stage.get();
        slide = &rig->MakeSlide();
        slide->slideLength = 7.5;
        slide->slideHeight = 2.5;
        setDialog = std::make_unique<TfrmSetAreaOfInterest>();
        showDialog = std::make_unique<TfrmShowAreaOfInterest>();
        rig->ClearSent();
        rig->dialogs.Clear();
    }
    // The reverse of init: the windows were given the rig's slide, so they are destroyed while it
    // still exists.
    void cleanup()
    {
        setDialog.reset();
        showDialog.reset();
        rig.reset();
    }

    // The window stands still while what it shows changes: the corners being set, the counts
    // appearing, the stage at the far ends of its travel.
    void theSetWindowKeepsItsLayoutWhileValuesChange()
    {
        // Starts from an area of no size, so that both corners and the counts really change in the
        // steps below.
        UseArea(csRectangular, AreaWithCorners(0, 0, 0, 0));
        MoveStage(0, 0);
        QVERIFY(setDialog->Setup(slide));
        setDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(setDialog.get()));
        QCoreApplication::processEvents();
        auto *column = Child<QWidget>(setDialog.get(), "grpGoToAoI");
        const QSize size = setDialog->size();
        const QPoint place = column->mapTo(setDialog.get(), QPoint(0, 0));
        const QString counts = Label(setDialog.get(), "lblXandYCounts");
        // Changing a label only posts a request for a new layout. The posted events are delivered
        // first, as otherwise the old geometry would be measured and a shift missed. The column's
        // place is checked besides the window's size, because contents can move inside a window
        // that keeps its size. A failure ends only this lambda, and step names the change that
        // caused it.
        auto staysPut = [&](const char *step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY2(setDialog->size() == size, step);
            QVERIFY2(column->mapTo(setDialog.get(), QPoint(0, 0)) == place, step);
        };
        MoveStage(52500, 30000);
        setDialog->btnSetAsTopRightClick();
        staysPut("first corner");
        MoveStage(1000, 1000);
        setDialog->btnSetAsBottomLeftClick();
        staysPut("second corner");
        // Makes sure the counts did change, since an unchanged label would let the layout checks
        // pass without testing anything.
        QVERIFY(Label(setDialog.get(), "lblXandYCounts") != counts);
        MoveStage(-30000, -30000);
        Click(setDialog.get(), "btnBottomLeftAoI");
        staysPut("stage at the far corner");
    }

    // Placed once its size is known: centred across the screen, 100 pixels from its top.
    void theAreaWindowsOpenCentredOnTheScreen_data()
    {
        QTest::addColumn<bool>("setWindow");
        QTest::newRow("set") << true;
        QTest::newRow("show") << false;
    }
    // Both windows go through the same checks, with the data row choosing which one is set up. The
    // size is read after the window is exposed, when its layout is final. With a screen 800 wide
    // and a window 500 wide the expected x is 150, and 148 to 152 passes.
    void theAreaWindowsOpenCentredOnTheScreen()
    {
        QFETCH(bool, setWindow);
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 21000, 11000));
        QDialog *window = setDialog.get();
        if (setWindow) {
            QVERIFY(setDialog->Setup(slide));
        } else {
            QVERIFY(showDialog->Setup(slide));
            window = showDialog.get();
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const int screenWidth = window->screen()->geometry().width();
        // Centred for the window's own width, not the width it had before it was laid out;
        // the platform may shift a frame by its border.
        const int centred = (screenWidth - window->width()) / 2;
        QVERIFY2(qAbs(window->pos().x() - centred) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(window->pos().x()).arg(centred)));
        QCOMPARE(window->pos().y(), 100);
    }

    // Setup returns false for a null slide, which tells the caller not to show the window. One
    // warning per window is expected, in the order of the calls.
    void withoutASlideNeitherWindowIsShown()
    {
        QVERIFY(!setDialog->Setup(nullptr));
        QVERIFY(!showDialog->Setup(nullptr));
        QCOMPARE(rig->dialogs.Texts(), QStringList({noSlide, noSlide}));
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
    }

    // The set window takes a left edge of 0 as a corner not yet defined, even though the bottom is
    // 1000, and disables what needs that corner: going to it, to the centre, or stepping. The show
    // window accepts the same area as complete.
    void anAreaStartingAtZeroHasNoFirstCornerInTheSetWindow()
    {
        UseArea(csRectangular, AreaWithCorners(0, 1000, 9000, 5000));
        MoveStage(3000, 3000);
        QVERIFY(setDialog->Setup(slide));
        QVERIFY(!setDialog->bottomLeftSet);
        QVERIFY(setDialog->topRightSet);
        // With no first corner there is no start to go to, so Setup leaves the stage at (3000,
        // 3000) and sends nothing.
        QCOMPARE(rig->port.Logged(), QStringList());
        QVERIFY(!Child<QPushButton>(setDialog.get(), "btnBottomLeftAoI")->isEnabled());
        QVERIFY(Child<QPushButton>(setDialog.get(), "btnTopRightAoI")->isEnabled());
        QVERIFY(!Child<QPushButton>(setDialog.get(), "btnCentreAoI")->isEnabled());
        QVERIFY(!Child<QPushButton>(setDialog.get(), "btnStepForward")->isEnabled());

        QVERIFY(showDialog->Setup(slide));
        QVERIFY(showDialog->bottomLeftSet);
        QVERIFY(Child<QPushButton>(showDialog.get(), "btnCentreAoI")->isEnabled());
        QCOMPARE(showDialog->windowTitle(),
                 QStringLiteral("KorvelLite: Area of Interest with 100 Points"));
    }

    // With both corners known, Setup itself drives the stage to the first point and puts the step
    // count back from 7 to 0. The show window does neither to the step count, as its own start
    // test checks.
    void theSetWindowOpensAtTheStartOfTheArea()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000));
        slide->iStep = 7;
        QVERIFY(setDialog->Setup(slide));
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 1000));
        QCOMPARE(slide->iStep, 0);
        QCOMPARE(setDialog->windowTitle(), QStringLiteral("KorvelLite: Set Area of Interest"));
        QCOMPARE(Label(setDialog.get(), "lblBottomLeftValue"), QStringLiteral("(1000, 1000)"));
        QCOMPARE(Label(setDialog.get(), "lblTopRightValue"), QStringLiteral("(9000, 5000)"));
        QCOMPARE(Label(setDialog.get(), "lblNumberOfCounts"),
                 QStringLiteral("Target number of counts (steps) = 100"));
        QCOMPARE(Label(setDialog.get(), "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(1000 , 1000)"));
        // The numbers are taken from the slide, so this checks the wording and which count goes
        // with which direction, not the counts themselves. Note that nColsY belongs to x and
        // nRowsX to y.
        QCOMPARE(Label(setDialog.get(), "lblXandYCounts"),
                 QStringLiteral("With current AoI, steps in x direction = %1, steps in y "
                                "direction = %2")
                     .arg(slide->nColsY)
                     .arg(slide->nRowsX));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // Explicit step sizes move the top edge when the pattern is computed; the set window says
    // why, by how the y step was set.
    void theSetWindowReportsATopMovedByThePattern_data()
    {
        QTest::addColumn<int>("yStepSet");
        QTest::addColumn<QString>("message");
        QTest::newRow("y step given in microns")
            << int(smUserSpecifiedMicrons)
            << "Top of Area of Interest has not changed because you have set the step size "
               "explicitly.";
        QTest::newRow("y step derived")
            << int(smDerived)
            << "Please report error: Top of Area of Interest is not  correctly defined.";
    }
    // Both rows give x an explicit step and end with the top lowered from 9000 to 3000. Only the
    // way the y step was set differs, and that alone selects the message.
    void theSetWindowReportsATopMovedByThePattern()
    {
        QFETCH(int, yStepSet);
        QFETCH(QString, message);
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 9000), 10);
        slide->xStepSet = smUserSpecifiedMicrons;
        slide->yStepSet = TSetMethod(yStepSet);
        slide->xStepMicrons = 2000;
        slide->yStepMicrons = 1000;
        QVERIFY(setDialog->Setup(slide));
        QCOMPARE(slide->areaOfInterest.Top, 3000);
        QCOMPARE(rig->dialogs.Texts(), QStringList({message}));
    }

    // The new left edge, 12000, lies beyond the old right edge, 9000. The right edge is moved
    // along to 12000 instead of leaving the area inverted, while the top stays at 5000 because
    // 3000 is still below it. No message is given and OK accepts the result.
    void aBottomLeftRightOfTheAreaGivesAZeroWidthRectangle()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000));
        QVERIFY(setDialog->Setup(slide));
        Run(setDialog.get(), [&] {
            MoveStage(12000, 3000);
            Click(setDialog.get(), "btnSetAsBottomLeft");
            Click(setDialog.get(), "btnOK");
        });
        QVERIFY2(SameArea(slide->areaOfInterest, AreaWithCorners(12000, 3000, 12000, 5000)),
                 qPrintable(AreaText(slide->areaOfInterest)));
        QCOMPARE(setDialog->result(), int(mrOk));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // The corner controls are reused with other captions for an ellipse: the button named for the
    // top left goes to the top of the y-axis, and the label named for the top right describes its
    // bottom.
    void anEllipseIsDefinedByTheEndsOfItsAxes()
    {
        UseArea(csElliptical, AreaWithCorners(1000, 1000, 9000, 5000));
        QVERIFY(setDialog->Setup(slide));
        QCOMPARE(Caption(setDialog.get(), "btnSetAsBottomLeft"),
                 QStringLiteral("Set as Left End of      Major Axis"));
        QCOMPARE(Caption(setDialog.get(), "btnSetAsTopRight"),
                 QStringLiteral("Set as Top of      Minor Axis"));
        QCOMPARE(Caption(setDialog.get(), "btnTopLeftAoI"), QStringLiteral("Top of y-Axis"));
        QCOMPARE(Label(setDialog.get(), "lblTopRight"), QStringLiteral("Bottom of y-Axis:"));
        Run(setDialog.get(), [&] {
            Click(setDialog.get(), "btnClearAOI");
            QVERIFY(!setDialog->bottomLeftSet && !setDialog->topRightSet);
            MoveStage(2000, 3000);
            Click(setDialog.get(), "btnSetAsBottomLeft");
            MoveStage(6000, 5000);
            Click(setDialog.get(), "btnSetAsTopRight");
            // The two ends fix the centre at (6000, 3000): x from the top of the minor axis, y
            // from the left end of the major one. Mirroring gives a right edge of 6000 + 4000 =
            // 10000 and a bottom of 3000 - 2000 = 1000.
            QVERIFY2(SameArea(slide->areaOfInterest, AreaWithCorners(2000, 1000, 10000, 5000)),
                     qPrintable(AreaText(slide->areaOfInterest)));
            MoveStage(0, 0);
            Click(setDialog.get(), "btnTopLeftAoI");
            QCOMPARE(rig->Sent(2), AxisCommands(6000, 5000));
            QCOMPARE(stage->x, 6000);
            QCOMPARE(stage->y, 5000);
            Click(setDialog.get(), "btnOK");
        });
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void anEllipseBeyondTheTravelMayBeTruncated()
    {
        UseArea(csElliptical, AreaWithCorners(0, 0, 0, 0));
        QVERIFY(setDialog->Setup(slide));
        // The answer has to be waiting before the run, since the question is put while the script
        // is clicking.
        rig->dialogs.answers = {mrYes};
        Run(setDialog.get(), [&] {
            // Left end 40000 and centre 48000 put the right end at 56000, past the travel of
            // 52500. Answering yes cuts the right edge to the limit, while the bottom still
            // follows from the axes: 3000 - 2000 = 1000.
            MoveStage(40000, 3000);
            Click(setDialog.get(), "btnSetAsBottomLeft");
            MoveStage(48000, 5000);
            Click(setDialog.get(), "btnSetAsTopRight");
            Click(setDialog.get(), "btnOK");
        });
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"This places the right hand end outside the mscopeSlide.stepper "
                              "limits; truncate?"}));
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
        QCOMPARE(slide->areaOfInterest.Right, stage->maxExtensionX);
        QCOMPARE(slide->areaOfInterest.Bottom, 1000);
    }

    // Unlike the ellipse, a rectangle's corner is not put to the user as a question: the message
    // announces the bound that will be used. Only x is out of range here, so the top takes the
    // recorded 4000 unchanged.
    void aCornerBeyondTheReachIsSetAtTheBound()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000));
        QVERIFY(setDialog->Setup(slide));
        Run(setDialog.get(), [&] {
            stage->x = 60000; // a position recorded beyond the travel
            stage->y = 4000;
            Click(setDialog.get(), "btnSetAsTopRight");
            Click(setDialog.get(), "btnOK");
        });
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"This point is outside the allowed right-hand movement bounds of "
                              "the mscopeSlide.stepper; it will be set as 52500"}));
        QCOMPARE(slide->areaOfInterest.Right, 52500);
        QCOMPARE(slide->areaOfInterest.Top, 4000);
    }

    // Three corners are set, one of them twice, so that Cancel is seen to restore the area as it
    // was at Setup and not merely to undo the last click.
    void cancelPutsBackTheAreaAfterSeveralCorners()
    {
        const TRect original = AreaWithCorners(1000, 1000, 9000, 5000);
        UseArea(csRectangular, original);
        QVERIFY(setDialog->Setup(slide));
        const int result = Run(setDialog.get(), [&] {
            MoveStage(2000, 2000);
            Click(setDialog.get(), "btnSetAsBottomLeft");
            MoveStage(20000, 15000);
            Click(setDialog.get(), "btnSetAsTopRight");
            MoveStage(500, 700);
            Click(setDialog.get(), "btnSetAsBottomLeft");
            // Without this, the test would also pass if the corner buttons had done nothing.
            QVERIFY(!SameArea(slide->areaOfInterest, original));
            Click(setDialog.get(), "btnCancel");
        });
        QCOMPARE(result, int(mrCancel));
        QVERIFY2(SameArea(slide->areaOfInterest, original),
                 qPrintable(AreaText(slide->areaOfInterest)));
    }

    // A line has the same top and bottom, so its two right-hand corners are one point, (9000,
    // 3000), and both buttons carry the same caption. The stage is sent away before each click so
    // that the second button also has a move to make.
    void theGoToButtonsOfASingleLineBothGoToItsRightEnd()
    {
        UseArea(csSingleLine, AreaWithCorners(1000, 3000, 9000, 3000), 5);
        QVERIFY(setDialog->Setup(slide));
        QCOMPARE(Caption(setDialog.get(), "btnTopRightAoI"), QStringLiteral("Right"));
        QCOMPARE(Caption(setDialog.get(), "btnBottomRightAoI"), QStringLiteral("Right"));
        Run(setDialog.get(), [&] {
            for (const char *button : {"btnTopRightAoI", "btnBottomRightAoI"}) {
                MoveStage(0, 0);
                Click(setDialog.get(), button);
                QCOMPARE(rig->Sent(2), AxisCommands(9000, 3000));
            }
            Click(setDialog.get(), "btnOK");
        });
    }

    void theJogButtonsUseTheSmallAndLargeSteps()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000));
        stage->smallStepSizeX = 100;
        stage->smallStepSizeY = 200;
        stage->largeStepSizeX = 5000;
        QVERIFY(setDialog->Setup(slide));
        Run(setDialog.get(), [&] {
            // From (3000, 3000) the fast button adds the large step, giving x = 8000. Up then adds
            // the small y step for 3200, and left takes off the small x step for 7900. The three
            // sizes differ, so using the wrong one would show.
            MoveStage(3000, 3000);
            Click(setDialog.get(), "bitBtnRightFast");
            QCOMPARE(rig->Sent(1), QStringList({"0X" + Hex4(8000)}));
            Click(setDialog.get(), "bitBtnUp");
            QCOMPARE(stage->y, 3200);
            Click(setDialog.get(), "bitBtnLeft");
            QCOMPARE(stage->x, 7900);
            // The log still holds the earlier jogs, so it is emptied to let the next check see
            // that this button sends no command. The position shown stays where the left jog put
            // it.
            rig->ClearSent();
            Click(setDialog.get(), "bitBtnRightAllTheWay");
            QCOMPARE(rig->port.Logged(), QStringList());
            QCOMPARE(Label(setDialog.get(), "lblCurrentPositionIntrinsicUnits"),
                     QStringLiteral("(7900 , 3200)"));
            Click(setDialog.get(), "btnOK");
        });
    }

    // One step forward and two back leave the stage one step left of 3000, which checks both
    // directions. The step must be above zero, or the comparisons would hold without any movement.
    void theIncrementButtonsMoveByOneStepSize()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000), 100);
        QVERIFY(setDialog->Setup(slide));
        const qint32 xStep = slide->xStep;
        QVERIFY(xStep > 0);
        Run(setDialog.get(), [&] {
            MoveStage(3000, 3000);
            Click(setDialog.get(), "btnIncrementX");
            QCOMPARE(stage->x, 3000 + xStep);
            Click(setDialog.get(), "btnDecrementX");
            Click(setDialog.get(), "btnDecrementX");
            QCOMPARE(stage->x, 3000 - xStep);
            Click(setDialog.get(), "btnOK");
        });
    }

    // The signs are turned negative while the window is up, and closing it has to leave the
    // magnitudes alone: -500 becomes 500 and -250 becomes 250.
    void closingMakesTheStepSizesPositive()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000));
        QVERIFY(showDialog->Setup(slide));
        Run(showDialog.get(), [&] {
            slide->xStep = -500;
            slide->yStep = -250;
            Click(showDialog.get(), "btnOK");
        });
        QCOMPARE(slide->xStep, 500);
        QCOMPARE(slide->yStep, 250);
    }

    void theShowWindowsOkKeepsEveryChange()
    {
        // Explicit step sizes move the top edge when the pattern is computed.
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 9000), 10);
        // UseArea has left the y method at derived, so these are the settings for which the set
        // window reports an error.
        slide->xStepSet = smUserSpecifiedMicrons;
        slide->xStepMicrons = 2000;
        slide->yStepMicrons = 1000;
        QVERIFY(showDialog->Setup(slide));
        QCOMPARE(rig->dialogs.Texts(), QStringList()); // the show window says nothing of it
        const TRect recomputed = slide->areaOfInterest;
        QCOMPARE(recomputed.Top, 3000); // 1000 + (3 rows - 1) x 1000
        // Puts the stage on the pattern's first point and the count at 0, so that one step forward
        // must lead to point 1.
        MoveStage(slide->stepsX.GetInteger(0), slide->stepsY.GetInteger(0));
        slide->iStep = 0;
        const int result = Run(showDialog.get(), [&] {
            Click(showDialog.get(), "btnStepForward");
            QCOMPARE(rig->Sent(2),
                     AxisCommands(slide->stepsX.GetInteger(1), slide->stepsY.GetInteger(1)));
            rig->ClearSent();
            Click(showDialog.get(), "btnTopRightOfSlide");
            QCOMPARE(rig->Sent(2), AxisCommands(52500, 36900));
            Click(showDialog.get(), "btnOK");
        });
        // The show window's OK closes with mrCancel, so the result can't tell a caller that
        // anything was accepted. What was done still stands: the recomputed area, the step count
        // and the stage's position.
        QCOMPARE(result, int(mrCancel));
        QVERIFY(SameArea(slide->areaOfInterest, recomputed));
        QCOMPARE(slide->iStep, 1);
        QCOMPARE(stage->x, 52500);
    }

    void theShowWindowsStartKeepsTheStepCountAndShowsTheNewPosition_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPoint>("start");
        QTest::newRow("rectangle") << int(csRectangular) << QPoint(1000, 1000);
        QTest::newRow("ellipse") << int(csElliptical) << QPoint(5000, 1000);
    }
    // A rectangle starts at its bottom left corner, an ellipse at the bottom of its y-axis, where
    // x is the middle, (1000 + 9000) / 2 = 5000. The stage begins at (20000, 20000), away from
    // both, so the new position can't be mistaken for the old. The count of 3 has to survive Setup
    // as well as the button.
    void theShowWindowsStartKeepsTheStepCountAndShowsTheNewPosition()
    {
        QFETCH(int, shape);
        QFETCH(QPoint, start);
        UseArea(TCoverageShape(shape), AreaWithCorners(1000, 1000, 9000, 5000));
        slide->iStep = 3;
        MoveStage(20000, 20000);
        QVERIFY(showDialog->Setup(slide));
        QString position;
        Run(showDialog.get(), [&] {
            Click(showDialog.get(), "btnStartPosition");
            QCOMPARE(rig->Sent(2), AxisCommands(start.x(), start.y()));
            position = Label(showDialog.get(), "lblCurrentPositionIntrinsicUnits");
            Click(showDialog.get(), "btnOK");
        });
        QCOMPARE(position, QStringLiteral("(%1 , %2)").arg(start.x()).arg(start.y()));
        QCOMPARE(slide->iStep, 3);
    }

    // Each entry reads index, x, y. Four points on a square make two rows of two, and the second
    // row runs back from right to left, so point 2 lies directly above point 1.
    void theListOfPointsShowsEveryPatternPoint()
    {
        UseArea(csRectangular, AreaWithCorners(0, 0, 1000, 1000), 4);
        QVERIFY(showDialog->Setup(slide));
        QStringList listed;
        QString title;
        Run(
            showDialog.get(), [&] { Click(showDialog.get(), "btnListPoints"); },
            [&](QDialog *list) {
                // The list is a second window, so it reaches the nested handler. Its texts are
                // copied out here, while it is certain to exist, and compared after Run.
                title = list->windowTitle();
                auto *lines = Child<QListWidget>(list, "lstBox");
                for (int i = 0; i < lines->count(); ++i)
                    listed << lines->item(i)->text();
                return int(mrOk);
            });
        QCOMPARE(title, QStringLiteral("Points to be logged"));
        QCOMPARE(listed, QStringList({"0, 0, 0", "1, 1000, 0", "2, 1000, 1000", "3, 0, 1000"}));
    }

    // Two clicks take the size from 1 through 0 to -1, and the drawing must still render at that
    // value. A later Setup on the same window puts the size back to 1.
    void theSymbolSizeHasNoLowerLimit()
    {
        UseArea(csRectangular, AreaWithCorners(1000, 1000, 9000, 5000), 12);
        QVERIFY(showDialog->Setup(slide));
        QCOMPARE(showDialog->intSymbolSize, 1);
        Run(showDialog.get(), [&] {
            Click(showDialog.get(), "spinSymbolSizeDown");
            Click(showDialog.get(), "spinSymbolSizeDown");
            QCOMPARE(showDialog->intSymbolSize, -1);
            QVERIFY(!Drawing(showDialog.get()).isNull());
            Click(showDialog.get(), "spinSymbolSizeUp");
            QCOMPARE(showDialog->intSymbolSize, 0);
            Click(showDialog.get(), "btnOK");
        });
        QVERIFY(showDialog->Setup(slide));
        QCOMPARE(showDialog->intSymbolSize, 1);
    }

    void theSettingsGoToTheClipboard()
    {
        // Left and bottom differ so that the order of the coordinates shows in the text: the
        // corner lines give the vertical one first, (2000, 1000), while the position line gives x
        // first, (1000 , 2000).
        UseArea(csRectangular, AreaWithCorners(1000, 2000, 9000, 5000));
        QVERIFY(setDialog->Setup(slide));
        Run(setDialog.get(), [&] {
            Click(setDialog.get(), "btnCopyToClipboard");
            Click(setDialog.get(), "btnOK");
        });
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 11);
        // Only the beginning of the heading is compared, as more text may follow it on that line.
        QVERIFY(
            lines[0].startsWith("KorvelLite mscopeSlide.stepper and Area of Interest settings: "));
        QCOMPARE(lines[1], QStringLiteral("Bottom Left :(2000, 1000)"));
        QCOMPARE(lines[2], QStringLiteral("Top Right :(5000, 9000)"));
        QCOMPARE(lines[4], QStringLiteral("Position in Intrinsic Units: (1000 , 2000)"));
        QCOMPARE(lines[5], QStringLiteral("Single step distances:"));
        QCOMPARE(lines[8], QStringLiteral("Target number of counts (steps) = 100"));
        QCOMPARE(lines[9], QStringLiteral("Rectangular"));
        QCOMPARE(rig->dialogs.Texts(), QStringList({"Saved to clipboard"}));
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtInformation);
    }

    void theSetDrawingShowsTheAreaInRedAndThePositionInBlue()
    {
        UseArea(csRectangular, AreaWithCorners(10000, 10000, 40000, 30000));
        QVERIFY(setDialog->Setup(slide));
        QImage image;
        QSize size;
        Run(setDialog.get(), [&] {
            MoveStage(20000, 20000);
            // Moves the stage from (20000, 20000) to the middle of the area, (10000 + 40000) / 2
            // and (10000 + 30000) / 2, so the blue mark is expected at (25000, 20000).
            Click(setDialog.get(), "btnCentreAoI");
            size = Child<QWidget>(setDialog.get(), "paintSlide")->size();
            image = Drawing(setDialog.get());
            SaveScreenshot(setDialog.get(), QStringLiteral("frmSetAreaOfInterest"));
            Click(setDialog.get(), "btnOK");
        });
        QCOMPARE(size, QSize(270, 100));
        const TTravel travel = TTravel::Of(*stage);
        // Image rows count downwards while stage y counts upwards, so the top left pixel comes
        // from the smallest x and the largest y.
        const QPoint topLeft = PositionToPixel(10000, 30000, travel, size);
        const QPoint bottomRight = PositionToPixel(40000, 10000, travel, size);
        const QPoint centre = PositionToPixel(25000, 20000, travel, size);
        QCOMPARE(image.pixelColor(topLeft), SlideColours::red);
        QCOMPARE(image.pixelColor(bottomRight), SlideColours::red);
        QCOMPARE(image.pixelColor(topLeft.x(), centre.y()), SlideColours::red);
        // Pixels off the centre on either axis show that the mark has arms. Together with the
        // silver one 10 pixels away diagonally, they show that it's a small mark on an unfilled
        // area.
        QCOMPARE(image.pixelColor(centre.x() - 4, centre.y()), SlideColours::blue);
        QCOMPARE(image.pixelColor(centre.x(), centre.y() + 3), SlideColours::blue);
        QCOMPARE(image.pixelColor(0, 0), SlideColours::black);
        QCOMPARE(image.pixelColor(centre.x() + 10, centre.y() + 10), SlideColours::silver);
    }

    void anOversizePatternIsDrawnGreenAfterTheTurn()
    {
        // Rows above the stage's reach are counted once the slide has been turned round.
        UseArea(csOversizeRect, AreaWithCorners(5000, 30000, 45000, 2 * 36900), 40);
        QVERIFY(showDialog->Setup(slide));
        const int turn = slide->iTimeToRotateSlide;
        // The turn has to fall strictly inside the pattern: point 1 must come no later than it,
        // and point turn + 1 must still exist, or the pixel checks below would look at the wrong
        // side or past the end.
        QVERIFY(turn > 0 && turn < slide->stepsY.Count() - 1);
        QImage image;
        QSize size;
        Run(showDialog.get(), [&] {
            size = Child<QWidget>(showDialog.get(), "paintSlide")->size();
            image = Drawing(showDialog.get());
            SaveScreenshot(showDialog.get(), QStringLiteral("frmShowAreaOfInterest"));
            Click(showDialog.get(), "btnOK");
        });
        const TTravel travel = TTravel::Of(*stage);
        // Holds size by reference, so it may be used only after Run has filled it in.
        const auto pixelOf = [&](int i) {
            return PositionToPixel(slide->stepsX.GetInteger(i), slide->stepsY.GetInteger(i), travel,
                                   size);
        };
        // Before the turn a blue diagonal cross; after it a hollow green square.
        const QPoint before = pixelOf(1);
        QCOMPARE(image.pixelColor(before + QPoint(1, 1)), SlideColours::blue);
        QCOMPARE(image.pixelColor(before + QPoint(-1, -1)), SlideColours::blue);
        // The first row after the turn, whose climb from the row before looks like an
        // ordinary row's, is green too.
        const QPoint firstAfter = pixelOf(turn + 1);
        QCOMPARE(image.pixelColor(firstAfter + QPoint(2, 2)), SlideColours::green);
        // A point half-way through those counted after the turn, clear of the panel's edges.
        const QPoint after = pixelOf((turn + 1 + slide->stepsY.Count() - 1) / 2);
        QCOMPARE(image.pixelColor(after + QPoint(-1, -1)), SlideColours::green);
        QCOMPARE(image.pixelColor(after + QPoint(2, 2)), SlideColours::green);
        QVERIFY(image.pixelColor(after) != SlideColours::green);
    }
};

// Supplies main with the application object that the windows need. The moc output is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAreaOfInterest)
#include "tst_AreaOfInterest.moc"
