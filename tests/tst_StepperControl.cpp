// The manual stage-control windows driven offscreen on a slide lying on the simulated stage:
// the keyboard window's jog and landmark buttons, its letter keys through the key events,
// its step-size and go-to fields, its labels and drawing; the mouse window's clicks on its
// two drawings, its labels and the position dialogs it opens; every Help button's topic.

#include "GoToPosition.h"
#include "KorvelError.h"
#include "ManualViewer.h"
#include "SlideOnStage.h"
#include "WindowDriving.h"
#include "StepperControlKeyboard.h"
#include "StepperControlMouse.h"
#include "StorePosition.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Reads the text at the moment of the call, so call it after the action whose result the label
// should show.
QString Label(QWidget *window, const char *name)
{
    return Child<QLabel>(window, name)->text();
}

// Box text expected for a space or a control character typed on a jog button. An unused letter and
// Enter give "Ignoring key" with the character code instead.
const QString illegalKey =
    QStringLiteral("Illegal key pressed: cannot handle non-numeric keys during logging.");
// Expected as the tool tip of a refused step-size field. The tests that use it also check that no
// box appears.
const QString notAnInteger = QStringLiteral(
    "Must be an integer value (in units of the smallest addressable unit for the stepper)");

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so a test
// may change the stage, the slide or a window freely. The usual sequence is to adjust the stage,
// open a window with ShowKeyboard() or ShowMouse(), act on a control, then compare the commands on
// the simulated line, the labels and the recorded boxes. A function ending in _data supplies the
// rows for the test of the same name.
class TestStepperControl : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    // Borrowed from the rig, like the stage pointer below. Both are invalid once cleanup() has
    // reset the rig and are set again by the next init().
    TMicroscopeSlide *slide = nullptr;
    TSteppingStage *stage = nullptr;
    std::unique_ptr<TfrmStepperControlKeyboard> keyboard;
    std::unique_ptr<TfrmStepperControlMouse> mouse;
    // Owned here. The mouse window receives this dialog and the go-to dialog as plain pointers
    // through its Setup.
    std::unique_ptr<TfrmStorePosition> storeDialog;
    std::unique_ptr<TfrmGoToPosition> goToDialog;

    // Puts the stage somewhere and then empties the command log, so that a later Sent() or
    // VerifyNothingSent() sees just what the window under test caused. Call it before the action
    // being tested, because it discards whatever was logged earlier.
    void MoveStage(qint32 x, qint32 y)
    {
        stage->MoveTo(x, y);
        rig->ClearSent();
    }

    // No command reaches the line for a while.
    void VerifyNothingSent()
    {
        QCOMPARE(rig->port.Logged(), QStringList());
    }

    // The keyboard window set up and on screen, its re-sent position cleared from the log.
    void ShowKeyboard()
    {
        // Setup has to come before show(): it hands over the slide, and showing already uses the
        // stage by sending its position again.
        QVERIFY(keyboard->Setup(slide));
        keyboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(keyboard.get()));
        // Cleared after the window is exposed, because the commands to discard come from showing
        // it. Cleared any earlier, they would be taken for the result of the first click or key.
        rig->ClearSent();
        rig->dialogs.Clear();
    }

    // The counterpart of ShowKeyboard() for the mouse window. Its Setup takes the stage separately
    // from the slide, plus the two position dialogs that its buttons open.
    void ShowMouse()
    {
        QVERIFY(mouse->Setup(stage, slide, storeDialog.get(), goToDialog.get()));
        mouse->show();
        QVERIFY(QTest::qWaitForWindowExposed(mouse.get()));
        rig->ClearSent();
        rig->dialogs.Clear();
    }

    // Asks the window for its own focus child rather than asking the application, so the answer
    // does not depend on the window being the active one, which an offscreen run may not provide.
    QWidget *Focused(QWidget *window) { return window->focusWidget(); }

private slots:
    // The order matters: the rig comes first because the stage and slide belong to it, and the
    // stage is configured before a test calls a window's Setup, which reads the step sizes and may
    // replace them.
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        stage = rig->stage.get();
        slide = &rig->MakeSlide();
        // 7.5 by 2.5 gives a length-to-height ratio of 3, the figure that the drawing tests check
        // as width against 3 x height.
        slide->slideLength = 7.5;
        slide->slideHeight = 2.5;
        // A fast jog is ten small steps, 10 x 100 = 1000, which equals the large step set below. A
        // test that has to tell the two apart must change one of them.
        stage->smallStepSizeX = 100;
        stage->smallStepSizeY = 100;
        stage->largeStepSizeX = 1000;
        stage->largeStepSizeY = 1000;
        // Half a micron per increment, so 2000 increments make one millimetre in the keyboard
        // window's labels.
        stage->xIncrementInMicrons = 0.5;
        stage->yIncrementInMicrons = 0.5;
        keyboard = std::make_unique<TfrmStepperControlKeyboard>();
        mouse = std::make_unique<TfrmStepperControlMouse>();
        storeDialog = std::make_unique<TfrmStorePosition>();
        goToDialog = std::make_unique<TfrmGoToPosition>();
        // Far enough from the ends of the travel that steps of 100 or 1000 in either direction
        // stay inside it. The tables of expected positions count from this point.
        MoveStage(10000, 10000);
        rig->dialogs.Clear();
    }
    // The windows go before the rig, since they were given pointers to its slide and stage. The
    // mouse window also goes before the two dialogs it was handed.
    void cleanup()
    {
        keyboard.reset();
        mouse.reset();
        storeDialog.reset();
        goToDialog.reset();
        rig.reset();
    }

    // --- Keyboard window: set-up and display ---

    void keyboardWithoutASlideIsNotShown()
    {
        // Setup reports failure through its return value as well as through a box, so a caller can
        // tell that the window must not be shown.
        QVERIFY(!keyboard->Setup(nullptr));
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Arrived in frmStepperControlKeyboard.Setup without a valid "
                             "TMicroscopeSlide object, please contact VNT."});
        // The box is a warning, not an error. The title checked below is in place even though
        // Setup refused.
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
        QCOMPARE(keyboard->windowTitle(),
                 QStringLiteral("KorvelLite: Control Stepper from the Keyboard"));
    }

    // Setup writes the defaults of 10 and 100 back to the stage itself, not just into the fields,
    // so later jogs use them too. This applies to values found on opening; a 0 or a negative step
    // typed into a field afterwards is kept, as stepSizesAreStoredAsTyped shows.
    void keyboardSetUpGivesStepSizesThatAreNotPositiveItsDefaults()
    {
        // Zero and a negative number are both tried, as the replacement covers everything that is
        // not positive.
        stage->smallStepSizeX = 0;
        stage->largeStepSizeX = -5;
        stage->smallStepSizeY = 0;
        stage->largeStepSizeY = 0;
        QVERIFY(keyboard->Setup(slide));
        QCOMPARE(stage->smallStepSizeX, 10);
        QCOMPARE(stage->largeStepSizeX, 100);
        QCOMPARE(stage->smallStepSizeY, 10);
        QCOMPARE(stage->largeStepSizeY, 100);
        QCOMPARE(Child<QLineEdit>(keyboard.get(), "edtSmallStepSizeX")->text(), "10");
        QCOMPARE(Child<QLineEdit>(keyboard.get(), "edtLargeStepSizeX")->text(), "100");
        QCOMPARE(Child<QLineEdit>(keyboard.get(), "edtSmallStepSizeY")->text(), "10");
        QCOMPARE(Child<QLineEdit>(keyboard.get(), "edtLargeStepSizeY")->text(), "100");
        // The go-to button starts disabled, as it needs an integer in both of its fields.
        QVERIFY(!Child<QPushButton>(keyboard.get(), "btnGoToExactPosition")->isEnabled());
        QCOMPARE(Child<QWidget>(keyboard.get(), "pnlPositionRel")->toolTip(),
                 slide->FormattedSlideSize());
        // The defaults are put in silently; no box tells the user.
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // With 0.5 microns per increment, x is 12345 x 0.5 = 6172.5 microns, or 6.17250 mm, and y is
    // 6789 x 0.5 = 3394.5 microns, or 3.39450 mm.
    void showingResendsThePositionAndShowsIt()
    {
        MoveStage(12345, 6789);
        QVERIFY(keyboard->Setup(slide));
        keyboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(keyboard.get()));
        // MoveStage() emptied the log, so these commands come from opening the window, although
        // the stage is already at that position.
        QCOMPARE(rig->Sent(2), AxisCommands(12345, 6789));
        QCOMPARE(Label(keyboard.get(), "lblCurrentXmm"), QStringLiteral("x:  6.17250 mm"));
        QCOMPARE(Label(keyboard.get(), "lblCurrentYmm"), QStringLiteral("y:  3.39450 mm"));
        QCOMPARE(Label(keyboard.get(), "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(12345 , 6789)"));
        QCOMPARE(Label(keyboard.get(), "lblCurrentPosition"), QStringLiteral("Current Position:  "));
        // The key panel stays hidden at first, and the focus starts on a jog button, so the letter
        // keys work without a click.
        QVERIFY(!Child<QWidget>(keyboard.get(), "pnlKeyPressed")->isVisible());
        QCOMPARE(Focused(keyboard.get()), Child<QWidget>(keyboard.get(), "bitBtnUp"));
    }

    // --- Keyboard window: buttons ---

    void jogButtonsMoveOneAxisBySmallOrTenSmallSteps_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Small steps 100 (x) and 70 (y) from (10000, 10000).
        QTest::newRow("up") << "bitBtnUp" << 10000 << 10070;
        // A fast button moves ten small steps: 10 x 70 = 700, hence 10700. Up raises y and down
        // lowers it, so y counts from the bottom of the slide.
        QTest::newRow("up fast") << "bitBtnUpFast" << 10000 << 10700;
        QTest::newRow("down") << "bitBtnDown" << 10000 << 9930;
        QTest::newRow("down fast") << "bitBtnDownFast" << 10000 << 9300;
        QTest::newRow("right") << "bitBtnRight" << 10100 << 10000;
        // On x the small step is 100, so the fast move is 10 x 100 = 1000 and ends at 11000.
        QTest::newRow("right fast") << "bitBtnRightFast" << 11000 << 10000;
        QTest::newRow("left") << "bitBtnLeft" << 9900 << 10000;
        QTest::newRow("left fast") << "bitBtnLeftFast" << 9000 << 10000;
    }
    // Both coordinates are compared in each row, so a button that also disturbed the other axis
    // would fail.
    void jogButtonsMoveOneAxisBySmallOrTenSmallSteps()
    {
        QFETCH(QString, button);
        QFETCH(int, x);
        QFETCH(int, y);
        // Differs from the x step of 100 so that a button using the wrong axis's step is caught:
        // up would then end at 10100 instead of 10070.
        stage->smallStepSizeY = 70;
        // The large steps act elsewhere, never on these buttons.
        stage->largeStepSizeX = 5000;
        // Were the fast buttons to use the large step, they would move 5000 and miss the expected
        // 1000 or 700. Both are set before the window opens, so that Setup sees them.
        stage->largeStepSizeY = 5000;
        ShowKeyboard();
        ClickButton(keyboard.get(), qPrintable(button));
        QCOMPARE(rig->Sent(2), AxisCommands(x, y));
        QCOMPARE(Label(keyboard.get(), "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(%1 , %2)").arg(x).arg(y));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // The hints are read without calling Setup, so they must be there once the window is
    // constructed. The texts are compared character for character.
    void jogButtonsHaveTheirHints()
    {
        const QList<QPair<const char *, const char *>> hints{
            {"bitBtnUp", "Move up 100 increments"},
            {"bitBtnUpFast", "Move up 1000 increments"},
            {"bitBtnRight", "Move right 100 increments"},
            {"bitBtnRightFast", "Move right 1000 increments"},
            {"bitBtnDown", "Move down 100 increments"},
            {"bitBtnDownFast", "Move down1000 increments"},
            {"bitBtnLeft", "Move left 100 increments"},
            {"bitBtnLeftFast", "Move left 1000 increments"}};
        for (const auto &hint : hints)
            QCOMPARE(Child<QToolButton>(keyboard.get(), hint.first)->toolTip(),
                     QLatin1String(hint.second));
    }

    void aJogBelowTheTravelIsLeftToTheStage()
    {
        // 50 is less than one small step of 100, so pressing down asks for 50 - 100 = -50.
        MoveStage(10000, 50);
        ShowKeyboard();
        ClickButton(keyboard.get(), "bitBtnDown");
        // -50 reaches the stage, which keeps the axis where it is.
        QCOMPARE(rig->Sent(2), AxisCommands(10000, 50));
        // The label shows where the stage really is, not the refused target of -50.
        QCOMPARE(Label(keyboard.get(), "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(10000 , 50)"));
    }

    // The top corners have the largest y and the origin is at the bottom left. The centre is half
    // of each range: 30000 of 60000 and 15000 of 30000.
    void landmarkButtonsGoToTheCornersAndMiddleOfTheTravel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Travel 0..60000 x 0..30000.
        QTest::newRow("top left") << "btnTopLeftOfSlide" << "&Top Left" << 0 << 30000;
        QTest::newRow("top right") << "btnTopRightOfSlide" << "&Far Right" << 60000 << 30000;
        QTest::newRow("bottom left")
            << "btnBottomLeftOfSlide" << "Bottom, Left (&Origin)" << 0 << 0;
        QTest::newRow("bottom right")
            << "btnBottomRightOfSlide" << "&Bottom, Right" << 60000 << 0;
        QTest::newRow("centre") << "btnCentreOfSlide" << "&Centre" << 30000 << 15000;
    }
    // Each row also checks the button's caption, including the ampersand that makes its Alt
    // shortcut, so moving a shortcut means changing the table too.
    void landmarkButtonsGoToTheCornersAndMiddleOfTheTravel()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(int, x);
        QFETCH(int, y);
        // The two lengths differ, so swapped axes would show. They are set before the window opens
        // and replace the rig's own travel.
        stage->maxExtensionX = 60000;
        stage->maxExtensionY = 30000;
        ShowKeyboard();
        QCOMPARE(Child<QPushButton>(keyboard.get(), qPrintable(button))->text(), caption);
        ClickButton(keyboard.get(), qPrintable(button));
        QCOMPARE(rig->Sent(2), AxisCommands(x, y));
        QCOMPARE(Label(keyboard.get(), "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(%1 , %2)").arg(x).arg(y));
    }

    // --- Keyboard window: keys ---

    void keysOnAJogButtonMoveOrAreRefused_data()
    {
        // The case of the letter picks the distance: a capital moves one small step, a lower-case
        // letter ten. For the arrow keys it is the other way round, as Shift makes the move
        // longer.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("message");
        const int shift = int(Qt::ShiftModifier);
        const int none = int(Qt::NoModifier);
        // Small steps 100 from (10000, 10000); x and y of 0 mean no move.
        QTest::newRow("U") << int(Qt::Key_U) << "U" << shift << 10000 << 10100 << "";
        // Lower-case u is the fast move: 10000 + 10 x 100 = 11000, against 10100 for the capital
        // above.
        QTest::newRow("u") << int(Qt::Key_U) << "u" << none << 10000 << 11000 << "";
        QTest::newRow("D") << int(Qt::Key_D) << "D" << shift << 10000 << 9900 << "";
        QTest::newRow("d") << int(Qt::Key_D) << "d" << none << 10000 << 9000 << "";
        QTest::newRow("L") << int(Qt::Key_L) << "L" << shift << 9900 << 10000 << "";
        QTest::newRow("l") << int(Qt::Key_L) << "l" << none << 9000 << 10000 << "";
        QTest::newRow("R") << int(Qt::Key_R) << "R" << shift << 10100 << 10000 << "";
        QTest::newRow("r") << int(Qt::Key_R) << "r" << none << 11000 << 10000 << "";
        // 120 is the character code of x and 13, in the next row, that of the carriage return. The
        // message names the code, not the character.
        QTest::newRow("x") << int(Qt::Key_X) << "x" << none << 0 << 0 << "Ignoring key 120";
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << none << 0 << 0
                               << "Ignoring key 13";
        // A space would normally click the focused button. Here it must be refused instead, and
        // the check that nothing was sent proves that the button was not clicked as well.
        QTest::newRow("space") << int(Qt::Key_Space) << " " << none << 0 << 0 << illegalKey;
        // Ctrl+A arrives as the control character with code 1 and is refused in the same way as a
        // space.
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "\x01" << int(Qt::ControlModifier) << 0 << 0
                                << illegalKey;
        // The arrow keys jog a small step, with Shift a large one.
        QTest::newRow("up arrow") << int(Qt::Key_Up) << "" << none << 10000 << 10100 << "";
        // Arrow keys carry no text, so they have to be recognised by their key code. The large
        // step of 1000 gives 10000 - 1000 = 9000.
        QTest::newRow("Shift+down arrow") << int(Qt::Key_Down) << "" << shift << 10000 << 9000 << "";
        QTest::newRow("left arrow") << int(Qt::Key_Left) << "" << none << 9900 << 10000 << "";
        QTest::newRow("Shift+right arrow") << int(Qt::Key_Right) << "" << shift << 11000 << 10000
                                           << "";
    }
    // An empty message in the row means a move is expected and no box; otherwise exactly that one
    // box must appear and nothing may be sent.
    void keysOnAJogButtonMoveOrAreRefused()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, message);
        ShowKeyboard();
        // Any of the eight buttons hands its keys to the window.
        Child<QWidget>(keyboard.get(), "bitBtnLeftFast")->setFocus();
        // The key goes to the window with the button focused, so it takes the same route as a key
        // typed by a user.
        TypeKey(keyboard.get(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        if (message.isEmpty()) {
            QCOMPARE(rig->Sent(2), AxisCommands(x, y));
            QCOMPARE(rig->dialogs.Texts(), QStringList());
        } else {
            QCOMPARE(rig->dialogs.Texts(), QStringList{message});
            VerifyNothingSent();
        }
        // No key in the table may close the window. That matters most for Enter, which in a
        // QDialog can press a default button.
        QVERIFY(keyboard->isVisible());
    }

    // With no control focused the arrows jog too, and their release says nothing.
    void arrowsJogWithNoControlFocused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // One small step down, 10000 - 100 = 9900. The Shift row below adds the large step, 10000
        // + 1000 = 11000.
        QTest::newRow("down arrow") << int(Qt::Key_Down) << int(Qt::NoModifier) << 10000 << 9900;
        QTest::newRow("Shift+up arrow") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 10000
                                        << 11000;
    }
    void arrowsJogWithNoControlFocused()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, x);
        QFETCH(int, y);
        ShowKeyboard();
        // Opening the window puts the focus on a jog button, so it has to be taken away before the
        // keys can reach the window itself.
        keyboard->focusWidget()->clearFocus();
        TypeKey(keyboard.get(), Qt::Key(key), QString(), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig->Sent(2), AxisCommands(x, y));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // Esc closes the window, from a jog button or with no control focused, without a box.
    void escapeClosesTheWindow_data()
    {
        // The two rows cover the two routes a key can take, through a focused jog button and
        // directly to the window. Both must treat Esc alike.
        QTest::addColumn<bool>("onJogButton");
        QTest::newRow("jog button focused") << true;
        QTest::newRow("no control focused") << false;
    }
    void escapeClosesTheWindow()
    {
        QFETCH(bool, onJogButton);
        ShowKeyboard();
        if (onJogButton)
            Child<QWidget>(keyboard.get(), "bitBtnUp")->setFocus();
        else
            keyboard->focusWidget()->clearFocus();
        TypeKey(keyboard.get(), Qt::Key_Escape, QStringLiteral("\x1b"));
        // Polls for a while instead of checking once, as the window may need the event loop before
        // it is hidden.
        QTRY_VERIFY(!keyboard->isVisible());
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        VerifyNothingSent();
    }

    // Letters act on the stage just when a jog button, or nothing, has the focus. A landmark
    // button, the Help button and an edit field stand for the other controls here; without this
    // rule, typing in a field could move the stage.
    void keysOfOtherControlsNeverReachTheStage()
    {
        ShowKeyboard();
        Child<QWidget>(keyboard.get(), "btnCentreOfSlide")->setFocus();
        TypeKey(keyboard.get(), Qt::Key_U, "u");
        Child<QWidget>(keyboard.get(), "btnHelp")->setFocus();
        TypeKey(keyboard.get(), Qt::Key_R, "r");
        QLineEdit *field = Child<QLineEdit>(keyboard.get(), "edtGoToExactX");
        field->setFocus();
        TypeKey(keyboard.get(), Qt::Key_D, "d");
        // Shows that the key really arrived and was typed into the field, so the silence checked
        // next is not due to a lost key.
        QCOMPARE(field->text(), QStringLiteral("d"));
        VerifyNothingSent();
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // With no control focused the window's own key release acts, with the letter's
    // upper-case code whatever was typed.
    void aKeyReleasedWithNoControlFocusedActsAsItsCapital()
    {
        ShowKeyboard();
        keyboard->focusWidget()->clearFocus();
        // The precondition of this test: with a control still focused, the release would take
        // another route.
        QCOMPARE(keyboard->focusWidget(), nullptr);
        // Sends a release without a press, so a move can come from the release handler alone. It
        // goes to the native window handle, leaving Qt to find the receiver.
        QTest::sendKeyEvent(QTest::Release, keyboard->windowHandle(), Qt::Key_R, QString("r"),
                            Qt::NoModifier);
        // One small step to 10100, although a lower-case r was sent. On a jog button the same
        // letter moves ten steps, to 11000.
        QCOMPARE(rig->Sent(2), AxisCommands(10100, 10000));
        // 82 is the code of capital R, which Qt also uses as the key code for that letter.
        QCOMPARE(keyboard->iKey, 82);
    }

    // --- Keyboard window: fields ---

    // A step that is no whole number stores nothing (the step the window opened with stays)
    // and is explained beside its field, without a box; a whole number is stored again.
    void aStepSizeFieldStoresOnlyWholeNumbers()
    {
        ShowKeyboard();
        // The step of 100 set in init(), read after opening because Setup may replace a step that
        // is not positive.
        const qint32 opened = stage->smallStepSizeX;
        QLineEdit *field = Child<QLineEdit>(keyboard.get(), "edtSmallStepSizeX");
        field->setFocus();
        // Typing then replaces the step shown in the field instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, "12a");
        // On the way to "12a" the field held the whole numbers 1 and 12. The final text is
        // refused, so the step must be the opening 100 again, not the 12 left by the first two
        // characters.
        QCOMPARE(stage->smallStepSizeX, opened);
        QCOMPARE(field->toolTip(), notAnInteger);
        // A dynamic property marks the refused field. A property that was never set reads as
        // false, so the later check holds both for a cleared and for a missing mark.
        QVERIFY(field->property("refusedValue").toBool());
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        // Removing the a leaves "12", which is stored at once, without Enter or a change of focus.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(stage->smallStepSizeX, 12);
        QVERIFY(!field->property("refusedValue").toBool());
        // An emptied field changes nothing.
        field->clear();
        // An empty field counts neither as a refused value, which would bring back 100, nor as 0.
        QCOMPARE(stage->smallStepSizeX, 12);
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        ClickButton(keyboard.get(), "bitBtnRight");
        // Shows that the jog uses the edited step: 10000 + 12 = 10012.
        QCOMPARE(rig->Sent(2), AxisCommands(10012, 10000));
    }

    // Typed steps are not held to the rule that Setup applies on opening: zero and negative values
    // are kept here.
    void stepSizesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Up adds the step, so with -250 it goes down: 10000 - 250 = 9750.
        QTest::newRow("negative small y reverses up")
            << "edtSmallStepSizeY" << "-250" << "bitBtnUp" << 10000 << 9750;
        // Ten steps of 0 leave the target at (10000, 10000), and the commands are sent all the
        // same.
        QTest::newRow("small x of 0") << "edtSmallStepSizeX" << "0" << "bitBtnRightFast" << 10000
                                      << 10000;
        // The fast button stays at 10 x 100 = 1000 and ends at 11000; using the large step would
        // give 15000.
        QTest::newRow("large x is not the fast step")
            << "edtLargeStepSizeX" << "5000" << "bitBtnRightFast" << 11000 << 10000;
        // Blanks on both sides are accepted in a step field, so 10000 - 30 = 9970. The go-to
        // fields are stricter and refuse a trailing blank.
        QTest::newRow("blanks around") << "edtSmallStepSizeX" << " 30 " << "bitBtnLeft" << 9970
                                       << 10000;
    }
    void stepSizesAreStoredAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(int, x);
        QFETCH(int, y);
        ShowKeyboard();
        // Setting the text from code emits textChanged but not textEdited, so the field has to
        // react to the former for the step to be stored.
        Child<QLineEdit>(keyboard.get(), qPrintable(field))->setText(text);
        ClickButton(keyboard.get(), qPrintable(button));
        QCOMPARE(rig->Sent(2), AxisCommands(x, y));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // An integer may have blanks in front and a minus sign, but no blank after it. The range of
    // the travel plays no part: -3 enables the button.
    void goToExactPositionIsEnabledByTwoIntegers_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "1000" << "2000" << true;
        QTest::newRow("y empty") << "1000" << "" << false;
        QTest::newRow("x not a number") << "12a" << "2000" << false;
        QTest::newRow("leading blanks") << "  1000" << "-3" << true;
        QTest::newRow("trailing blank") << "1000 " << "2000" << false;
    }
    void goToExactPositionIsEnabledByTwoIntegers()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, enabled);
        ShowKeyboard();
        // The fields are filled one after the other, so the button's state has to be worked out
        // again when either one changes.
        Child<QLineEdit>(keyboard.get(), "edtGoToExactX")->setText(x);
        Child<QLineEdit>(keyboard.get(), "edtGoToExactY")->setText(y);
        QCOMPARE(Child<QPushButton>(keyboard.get(), "btnGoToExactPosition")->isEnabled(), enabled);
    }

    // Enter in a go-to field works like the button but can be pressed while a value is unusable,
    // so that case needs its own message.
    void enterInAGoToFieldGoesThereOrNamesTheBadValues()
    {
        ShowKeyboard();
        QLineEdit *x = Child<QLineEdit>(keyboard.get(), "edtGoToExactX");
        QLineEdit *y = Child<QLineEdit>(keyboard.get(), "edtGoToExactY");
        x->setFocus();
        QTest::keyClicks(x, "1000");
        TypeKey(keyboard.get(), Qt::Key_Return, "\r");
        // The message quotes the texts of both fields, the good 1000 as well as the empty y, which
        // is why it ends right after "or ".
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Illegal numeric value (i.e. value does not decode to an integer) "
                             "in edit field: 1000 or "});
        VerifyNothingSent();

        y->setFocus();
        QTest::keyClicks(y, "2500");
        // The keypad's Enter has its own key code and modifier and must act like the Return key
        // used above.
        TypeKey(keyboard.get(), Qt::Key_Enter, "\r", Qt::KeypadModifier);
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 2500));
        QCOMPARE(Label(keyboard.get(), "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(1000 , 2500)"));
        // Still the one box from the first attempt; the successful move adds none.
        QCOMPARE(rig->dialogs.Texts().size(), 1);
        QVERIFY(keyboard->isVisible());

        // Empties the log so that the next comparison sees the button's move and not the one made
        // with Enter.
        rig->ClearSent();
        x->setText(QStringLiteral("3000"));
        ClickButton(keyboard.get(), "btnGoToExactPosition");
        // y comes from its field, which still holds 2500, so a change to x alone is enough for a
        // new target.
        QCOMPARE(rig->Sent(2), AxisCommands(3000, 2500));
    }

    // --- Keyboard window: drawing ---

    void theDrawingKeepsTheSlidesShapeWithTheJogButtonsAroundIt()
    {
        ShowKeyboard();
        // The sizes differ in proportion as well as in area, so the drawing has to keep its shape
        // whether width or height is the scarcer.
        for (const QSize size : {QSize(479, 557), QSize(700, 640), QSize(479, 800)}) {
            keyboard->resize(size);
            // Lets the resize and the layout take effect before any geometry is read.
            QApplication::processEvents();
            const QRect panel = Child<QWidget>(keyboard.get(), "pnlPositionRel")->geometry();
            const QWidget *group = Child<QWidget>(keyboard.get(), "grpMoveStepper");
            // The ratio is 3, but sizes are whole pixels: a height rounded by half a pixel shifts
            // 3 x height by 1.5, hence the tolerance of 2.
            QVERIFY2(qAbs(panel.width() - 3 * panel.height()) <= 2,
                     qPrintable(QStringLiteral("%1 x %2").arg(panel.width()).arg(panel.height())));
            // Integer division, as in the positions expected below. Rounding the middle
            // differently would put an odd-sized panel's buttons one pixel off.
            const int midX = panel.left() + panel.width() / 2;
            const int midY = panel.top() + panel.height() / 2;
            // Reads the geometry afresh on each call, as it changes with every size in the loop.
            const auto place = [this](const char *name) {
                return Child<QWidget>(keyboard.get(), name)->geometry();
            };
            // QRect::bottom() is the last row inside the rectangle, so + 1 gives its true lower
            // edge, which must lie 2 pixels above the panel. The same holds for right() in the
            // checks below.
            QCOMPARE(place("bitBtnUp").bottom() + 1, panel.top() - 2);
            // The normal and fast buttons sit on either side of the panel's middle, each 2 pixels
            // from it, leaving a gap of 4 between them.
            QCOMPARE(place("bitBtnUp").right() + 1, midX - 2);
            QCOMPARE(place("bitBtnUpFast").left(), midX + 2);
            QCOMPARE(place("bitBtnDownFast").top(), panel.top() + panel.height() + 2);
            QCOMPARE(place("bitBtnLeft").right() + 1, panel.left() - 2);
            QCOMPARE(place("bitBtnLeft").bottom() + 1, midY - 2);
            QCOMPARE(place("bitBtnLeftFast").top(), midY + 2);
            QCOMPARE(place("bitBtnRightFast").left(), panel.left() + panel.width() + 2);
            // One button on each side of the panel is enough to show that the arrangement does not
            // spill out of the group at this size.
            for (const char *name : {"bitBtnUp", "bitBtnDown", "bitBtnLeft", "bitBtnRight"})
                QVERIFY2(group->rect().contains(place(name)), name);
        }
    }

    void theDrawingMarksTheMiddleAndThePosition()
    {
        stage->maxExtensionX = 40000;
        stage->maxExtensionY = 20000;
        // x is 30000 of 40000, or 0.75 of the width. y is 5000 of 20000, or 0.25 from the bottom,
        // which is 0.75 from the top because pixels count downwards.
        MoveStage(30000, 5000);
        ShowKeyboard();
        QWidget *box = Child<QWidget>(keyboard.get(), "paintSlide");
        // Grabbing paints the box into an image. The samples below use widget coordinates
        // directly, which relies on a device pixel ratio of 1.
        const QImage image = box->grab().toImage();
        const int w = box->width();
        const int h = box->height();
        const QPoint current(qRound(0.75 * w), qRound(0.75 * h));
        const QPoint middle(qRound(0.5 * w), qRound(0.5 * h));
        // Blue to the right of and above the current position shows its mark there, 3 pixels from
        // the centre.
        QCOMPARE(image.pixelColor(current + QPoint(3, 0)), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(current + QPoint(0, -3)), QColor(0, 0, 255));
        // The middle is marked in black, sampled along two diagonals. The stage was moved away
        // from the middle so that the two marks do not overlap.
        QCOMPARE(image.pixelColor(middle + QPoint(2, 2)), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(middle + QPoint(2, -2)), QColor(0, 0, 0));
        // The plain background near a corner, which neither mark reaches.
        QCOMPARE(image.pixelColor(3, 3), QColor(192, 192, 192));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void anEmptyTravelIsReportedOnceAndNotDrawn()
    {
        ShowKeyboard();
        // Made empty after the window has opened, so the error arises in painting and not in
        // Setup. With both ends at 0 there is no length to scale by.
        stage->maxExtensionX = stage->minExtensionX;
        QWidget *box = Child<QWidget>(keyboard.get(), "paintSlide");
        // Two grabs paint the box twice, yet one report is expected; otherwise each repaint would
        // bring up another box.
        box->grab();
        box->grab();
        // Gives a report that is raised after the painting time to arrive, including an unwanted
        // second one.
        QTest::qWait(20);
        QCOMPARE(rig->dialogs.messages.size(), 1);
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtError);
        const QString text = rig->dialogs.messages[0].text;
        // Compared only up to "line ", because the number that follows changes whenever the source
        // is edited.
        QVERIFY2(text.startsWith("Check values of mScopeSlide.steppingStage.maxExtensionX (0 and "
                                 "mScopeSlide.steppingStage.minExtensionX (0) "
                                 "(KorvelShared/StepperControlKeyboard, line "),
                 qPrintable(text));
    }

    // --- Mouse window ---

    void mouseWindowNeedsAStageAndASlide()
    {
        // The stage and the slide are left out in turn, so each refusal is seen with its own text
        // and in this order.
        QVERIFY(!mouse->Setup(nullptr, slide, storeDialog.get(), goToDialog.get()));
        QVERIFY(!mouse->Setup(stage, nullptr, storeDialog.get(), goToDialog.get()));
        QCOMPARE(rig->dialogs.Texts(),
                 (QStringList{"Arrived in frmStepperControlMouse.Setup without a valid "
                              "stepperStage object: presumably no stepper is attached (or was "
                              "attached at start-up); if you think this is not correct, please "
                              "contact VNT.",
                              "Arrived in frmStepperControlMouse.Setup without a valid "
                              "TMicroscopeSlide object, please contact VNT."}));
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
        QCOMPARE(rig->dialogs.messages[1].type, TMsgDlgType::mtWarning);
    }

    // The ranges are the rig's own travel, 0 to 52500 by 0 to 36900, which
    // relativeAndAbsoluteArithmetic also uses for its numbers.
    void mouseWindowShowsTheRangesAndThePosition()
    {
        ShowMouse();
        QCOMPARE(mouse->windowTitle(), QStringLiteral("Stepper Control: Mouse"));
        QCOMPARE(Label(mouse.get(), "lblRangeX"), QStringLiteral("x range : 0 - 52500"));
        QCOMPARE(Label(mouse.get(), "lblRangeY"), QStringLiteral("y range : 0 - 36900"));
        QCOMPARE(Label(mouse.get(), "lblCurrentX"), QStringLiteral("Current x : 10000"));
        QCOMPARE(Label(mouse.get(), "lblCurrentY"), QStringLiteral("Current y : 10000"));
        // The leading blanks belong to the captions of both position buttons and count in the
        // comparison.
        QCOMPARE(Child<QPushButton>(mouse.get(), "btnStorePosition")->text(),
                 QStringLiteral("  Store Position"));
        QCOMPARE(Child<QPushButton>(mouse.get(), "btnGoToPosition")->text(),
                 QStringLiteral(" Go To Position"));
        QVERIFY(Child<QPushButton>(mouse.get(), "btnStorePosition")->isVisible());
        QVERIFY(Child<QPushButton>(mouse.get(), "btnGoToPosition")->isVisible());
        // The usable-area buttons exist but are not offered to the user. Their actions still work,
        // as theHiddenUsableAreaButtonsSetTheStagesUsableArea checks.
        for (const char *name : {"btnSetAsMinUsableX", "btnSetAsMinUsableY",
                                 "btnSetAsMaxUsableX", "btnSetAsMaxUsableY"})
            QVERIFY2(!Child<QPushButton>(mouse.get(), name)->isVisible(), name);
        QVERIFY(!mouse->isModal());
        VerifyNothingSent();
    }

    void theDrawingsKeepTheSlidesShapeInsideTheirGroups()
    {
        // Worked through: 600 - 2 - 2 = 596 wide, and 596 / 3 = 198.67, rounded to 199, which fits
        // into the 220 - 15 - 2 = 203 available. The 4 spare rows are shared, so the top is 15 + 2
        // = 17. The first margin is thus the one at the top.
        QCOMPARE(FitSlidePanel(QSize(600, 220), {15, 2, 2, 2}, 3.0), QRect(2, 17, 596, 199));
        ShowMouse();
        QSplitter *splitter = Child<QSplitter>(mouse.get(), "Splitter1");
        // Reversing the sizes gives each of the two groups a turn at being the smaller one.
        const QList<QList<int>> splits{{300, 100}, {100, 300}};
        for (const QList<int> &sizes : splits) {
            splitter->setSizes(sizes);
            QApplication::processEvents();
            for (const char *name : {"paintSlideRel", "paintSlideAbs"}) {
                QWidget *box = Child<QWidget>(mouse.get(), name);
                const QWidget *group = box->parentWidget();
                // Worked out from the group's actual size, because the splitter may adjust the
                // sizes it was asked for.
                const QRect expected =
                    FitSlidePanel(group->size(), {15, 2, 2, 2}, slide->slideLength /
                                                                    slide->slideHeight);
                QCOMPARE(box->geometry(), expected);
                // Checks the ratio of 3 on its own, without relying on FitSlidePanel() for the
                // expected value.
                QVERIFY2(qAbs(box->width() - 3 * box->height()) <= 2, name);
            }
        }
    }

    void relativeAndAbsoluteArithmetic_data()
    {
        // A relative click moves by half the distance left to the end of the travel on that side,
        // times the click's offset from the centre as a fraction of the whole drawing. At the
        // right edge this is 0.5 x 42500 x 0.5 = 10625, giving 20625. An absolute click maps the
        // pixel straight onto the travel.
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QPoint>("target");
        // Travel 0..52500 x 0..36900, a drawing of 400 x 200, the stage at (10000, 10000).
        QTest::newRow("right edge, middle height") << true << QPoint(400, 100) << QPoint(20625, 10000);
        // To the left 10000 increments remain, so the move is 0.5 x 10000 x 0.5 = 2500. The same
        // click distance goes further on the side with more room.
        QTest::newRow("left edge") << true << QPoint(0, 100) << QPoint(7500, 10000);
        QTest::newRow("centre stays") << true << QPoint(200, 100) << QPoint(10000, 10000);
        // 0.5 x 42500 x 0.25 = 5312.5, rounded to the even 5312.
        QTest::newRow("halfway right") << true << QPoint(300, 100) << QPoint(15312, 10000);
        // Pixel row 0 is the top, where y is largest: 36900 - 10000 = 26900 remain, and a quarter
        // of that is 6725.
        QTest::newRow("top edge") << true << QPoint(200, 0) << QPoint(10000, 16725);
        QTest::newRow("bottom left corner") << true << QPoint(0, 200) << QPoint(7500, 7500);
        QTest::newRow("absolute middle") << false << QPoint(200, 100) << QPoint(26250, 18450);
        QTest::newRow("absolute bottom left") << false << QPoint(0, 200) << QPoint(0, 0);
        QTest::newRow("absolute top right") << false << QPoint(400, 0) << QPoint(52500, 36900);
        // One pixel from the left is 52500 / 400 = 131.25, rounded to 131. One pixel from the
        // bottom is 36900 / 200 = 184.5, a tie that goes to the even 184.
        QTest::newRow("absolute rounding") << false << QPoint(1, 199) << QPoint(131, 184);
    }
    void relativeAndAbsoluteArithmetic()
    {
        QFETCH(bool, relative);
        QFETCH(QPoint, pixel);
        QFETCH(QPoint, target);
        // The order is minimum x, maximum x, minimum y, maximum y.
        const TTravel travel{0, 52500, 0, 36900};
        // The two functions take the drawing's size and the travel in opposite order, and just the
        // relative one needs the current position.
        const QPoint result = relative
                                  ? RelativeClickTarget(pixel, QSize(400, 200), travel, 10000, 10000)
                                  : AbsolutePixelToPosition(pixel, travel, QSize(400, 200));
        QCOMPARE(result, target);
    }

    void theMappingsRefuseAnEmptyTravelOrDrawing()
    {
        // Returns the error's message, or an empty string if the call did not throw. The checks on
        // the start of the text then fail, so a missing error is noticed as well.
        const auto failure = [](const std::function<void()> &call) {
            try {
                call();
            } catch (const EKorvelError &error) {
                return error.Message();
            }
            return QString();
        };
        // The travel is usable here, so the complaint must be about the drawing's width of 0,
        // which the mapping would divide by.
        const QString noWidth = failure(
            [] { AbsolutePixelToPosition(QPoint(0, 0), TTravel{0, 100, 0, 100}, QSize(0, 10)); });
        QVERIFY2(noWidth.startsWith("Check value of pntBox.ClientWidth (0) "
                                    "(KorvelShared/StepperControlMouse, line "),
                 qPrintable(noWidth));
        // x has a proper range and y runs from 50 to 50, so the message must name y and both of
        // its limits.
        const QString emptyY = failure(
            [] { AbsolutePositionToPixel(5, 5, TTravel{0, 100, 50, 50}, QSize(10, 10)); });
        QVERIFY2(emptyY.startsWith("Check values of steppingStage.maxExtensionY (50 and "
                                   "steppingStage.minExtensionY (50) "),
                 qPrintable(emptyY));
    }

    void clicksOnTheDrawingsMoveTheStage()
    {
        ShowMouse();
        QWidget *absolute = Child<QWidget>(mouse.get(), "paintSlideAbs");
        const TTravel travel = TTravel::Of(*stage);
        // A quarter across and a third down: off centre and different on each axis, so a swapped
        // or reversed axis would show.
        const QPoint at(absolute->width() / 4, absolute->height() / 3);
        QTest::mouseClick(absolute, Qt::LeftButton, Qt::NoModifier, at);
        // The expected value comes from the window's own mapping function, whose results are
        // checked against fixed numbers in relativeAndAbsoluteArithmetic. This test is about the
        // click reaching it with the right size and travel.
        const QPoint target = AbsolutePixelToPosition(at, travel, absolute->size());
        QCOMPARE(rig->Sent(2), AxisCommands(target.x(), target.y()));
        QCOMPARE(Label(mouse.get(), "lblCurrentX"), QStringLiteral("Current x : %1").arg(target.x()));
        QCOMPARE(Label(mouse.get(), "lblCurrentY"), QStringLiteral("Current y : %1").arg(target.y()));
        // The window keeps the clicked pixel in the drawing's own coordinates.
        QCOMPARE(QPoint(mouse->xAbs, mouse->yAbs), at);

        rig->ClearSent();
        QWidget *relative = Child<QWidget>(mouse.get(), "paintSlideRel");
        // The last column inside the drawing is width - 1; a click at width would miss it.
        const QPoint edge(relative->width() - 1, relative->height() / 2);
        QTest::mouseClick(relative, Qt::LeftButton, Qt::NoModifier, edge);
        // The relative move starts from where the first click left the stage, not from the
        // original (10000, 10000).
        const QPoint nudged =
            RelativeClickTarget(edge, relative->size(), travel, target.x(), target.y());
        // Makes sure that the click calls for a real move; otherwise the comparison below could
        // pass with the stage standing still.
        QVERIFY(nudged.x() > target.x());
        QCOMPARE(rig->Sent(2), AxisCommands(nudged.x(), nudged.y()));
        QCOMPARE(Label(mouse.get(), "lblCurrentX"), QStringLiteral("Current x : %1").arg(nudged.x()));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // Pressing any button may record the pixel, but moving takes a left press and release, both on
    // the drawing. This lets a user back out by dragging off before letting go.
    void onlyALeftClickMoves()
    {
        ShowMouse();
        QWidget *absolute = Child<QWidget>(mouse.get(), "paintSlideAbs");
        QTest::mouseClick(absolute, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        // The right click is recorded here although it sends nothing, so a changed xAbs or yAbs
        // does not mean that the stage has moved.
        QCOMPARE(QPoint(mouse->xAbs, mouse->yAbs), QPoint(5, 5));
        // Pressed on the drawing, released outside it: no click.
        QTest::mousePress(absolute, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(absolute, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 5));
        VerifyNothingSent();
    }

    void theAbsoluteDrawingMarksThePosition()
    {
        // 39375 is 0.75 of 52500, and 9225 is 0.25 of 36900 from the bottom, so the mark belongs
        // at 0.75 of both width and height in pixels.
        MoveStage(39375, 9225);
        ShowMouse();
        QWidget *box = Child<QWidget>(mouse.get(), "paintSlideAbs");
        const QImage image = box->grab().toImage();
        const QPoint current(qRound(0.75 * box->width()), qRound(0.75 * box->height()));
        QCOMPARE(image.pixelColor(current + QPoint(3, 0)), QColor(0, 0, 255));
        // Black at two opposite corners shows a frame running along the very edge, with the grey
        // background starting within 3 pixels of it.
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(box->width() - 1, box->height() - 1), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(3, 3), QColor(192, 192, 192));
        QWidget *rel = Child<QWidget>(mouse.get(), "paintSlideRel");
        const QImage relImage = rel->grab().toImage();
        // The relative drawing shows no position but lines through its middle: one sample near the
        // left edge at half height, the other near the top at half width.
        QCOMPARE(relImage.pixelColor(5, rel->height() / 2), QColor(128, 128, 128));
        QCOMPARE(relImage.pixelColor(rel->width() / 2, 5), QColor(128, 128, 128));
    }

    void theStoreButtonStoresThePositionModally()
    {
        MoveStage(4000, 3000);
        ShowMouse();
        // Runs in place of the modal loop, which would otherwise wait for a user. It fills in the
        // dialog, presses OK and returns the result that the dialog set.
        rig->dialogs.onExecModal = [](QDialog *dialog) {
            dialog->show();
            Child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("Garnet"));
            ClickButton(dialog, "btnOK");
            return dialog->result();
        };
        ClickButton(mouse.get(), "btnStorePosition");
        // One modal run, and of the very dialog handed over in Setup.
        QCOMPARE(rig->dialogs.modalWindows, (QList<QDialog *>{storeDialog.get()}));
        QCOMPARE(slide->namedPosition, QStringList{"Garnet"});
        // The stored point is the stage's position when the button was pressed; the dialog was
        // given just the name.
        QCOMPARE(slide->savedPtX.GetInteger(0), 4000);
        QCOMPARE(slide->savedPtY.GetInteger(0), 3000);
    }

    void theGoToButtonMovesAndTheLabelsFollow()
    {
        ShowMouse();
        rig->dialogs.onExecModal = [](QDialog *dialog) {
            dialog->show();
            Child<QLineEdit>(dialog, "edtX")->setText(QStringLiteral("2000"));
            Child<QLineEdit>(dialog, "edtY")->setText(QStringLiteral("1500"));
            ClickButton(dialog, "btnGoTo");
            // Returns Cancel on purpose: the dialog moves the stage by itself, so the mouse window
            // has to refresh its labels whatever the dialog returns.
            return int(mrCancel);
        };
        ClickButton(mouse.get(), "btnGoToPosition");
        QCOMPARE(rig->Sent(2), AxisCommands(2000, 1500));
        QCOMPARE(Label(mouse.get(), "lblCurrentX"), QStringLiteral("Current x : 2000"));
        QCOMPARE(Label(mouse.get(), "lblCurrentY"), QStringLiteral("Current y : 1500"));
    }

    void aGoToDialogAlreadyOnScreenIsOnlyBroughtForward()
    {
        ShowMouse();
        // The test opens the dialog itself, without a modal run, to create the state that the
        // button then finds.
        QVERIFY(goToDialog->SetUp(slide));
        goToDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(goToDialog.get()));
        ClickButton(mouse.get(), "btnGoToPosition");
        // An empty list means that no modal run was started for the dialog that is already
        // visible.
        QCOMPARE(rig->dialogs.modalWindows, QList<QDialog *>());
        QVERIFY(goToDialog->isVisible());
    }

    // Drives the buttons although they are not visible. Each one takes a single coordinate from
    // the stage's current position, so the stage is moved to one corner of the area and then to
    // the other.
    void theHiddenUsableAreaButtonsSetTheStagesUsableArea()
    {
        ShowMouse();
        MoveStage(3000, 2000);
        ClickButton(mouse.get(), "btnSetAsMinUsableX");
        ClickButton(mouse.get(), "btnSetAsMinUsableY");
        MoveStage(50000, 30000);
        ClickButton(mouse.get(), "btnSetAsMaxUsableX");
        ClickButton(mouse.get(), "btnSetAsMaxUsableY");
        // Zeros differ from all four expected values, so an output that Retrieve leaves unwritten
        // is noticed.
        qint32 minX = 0, minY = 0, travelX = 0, travelY = 0;
        QVERIFY(mouse->Retrieve(minX, minY, travelX, travelY));
        // Retrieve returns the lower corner and the lengths, not the upper corner: 50000 - 3000 =
        // 47000 and 30000 - 2000 = 28000.
        QCOMPARE(QList<qint32>({minX, minY, travelX, travelY}),
                 QList<qint32>({3000, 2000, 47000, 28000}));
    }

    // --- Help ---

    void everyHelpButtonOpensItsWindowsTopic_data()
    {
        // A window is named by its object name, as the rows are built before the windows of that
        // run exist and cannot hold pointers to them.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("topic");
        QTest::newRow("keyboard") << "frmStepperControlKeyboard" << "StepperControlFromKeyboard";
        QTest::newRow("mouse") << "frmStepperControlMouse" << "StepperControlWithMouse";
        QTest::newRow("store") << "frmStorePosition" << "StepperStorePosition";
        QTest::newRow("go to") << "frmGoToPosition" << "StepperGoToPosition";
    }
    void everyHelpButtonOpensItsWindowsTopic()
    {
        QFETCH(QString, window);
        QFETCH(QString, topic);
        // Must exist before Help is clicked, as it records the topics that get opened.
        TManualViewer viewer(rig->home);
        QList<QDialog *> windows{keyboard.get(), mouse.get(), storeDialog.get(), goToDialog.get()};
        QDialog *dialog = nullptr;
        for (QDialog *candidate : windows) {
            if (candidate->objectName() == window)
                dialog = candidate;
        }
        // Stops the test with a clear failure if a row's name matches none of the four windows,
        // before the pointer is used.
        QVERIFY(dialog);
        // All four are set up whichever one the row shows, which keeps the test free of a branch
        // for each window.
        QVERIFY(keyboard->Setup(slide));
        QVERIFY(mouse->Setup(stage, slide, storeDialog.get(), goToDialog.get()));
        QVERIFY(storeDialog->SetUp(slide));
        QVERIFY(goToDialog->SetUp(slide));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        ClickButton(dialog, "btnHelp");
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        // Exactly one topic, so a Help button that opened a second page would fail too.
        QCOMPARE(viewer.OpenedTopics(), QStringList{topic});
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a .cpp file, so the moc output has to be included at the end for Q_OBJECT to link.
QTEST_MAIN(TestStepperControl)
#include "tst_StepperControl.moc"
