// The main window's Stepper entries for manual control on the simulated stage: the windows
// exist from the start in their place, the keyboard window and the store dialog are modal,
// the mouse window and the go-to dialog stay open beside the main window, and a position
// stored on the way reaches the positions file when the program closes.

#include "ApplicationForms.h"
#include "GoToPosition.h"
#include "KRVLMain.h"
#include "MicroscopeSlide.h"
#include "ProgramOnStage.h"
#include "SteppingStage.h"
#include "StepperControlKeyboard.h"
#include "StepperControlMouse.h"
#include "StorePosition.h"
#include "WindowDriving.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <memory>

// QtTest runs each test slot on this one object, with init() before and cleanup() after it, so a
// test gets its own program and simulated port while the plain members carry over. A test starts
// the program itself, fires menu entries with Trigger() and checks windows, recorded dialogs or
// the commands the stage sent.
class TestStepperMenus : public QObject
{
    Q_OBJECT

    std::unique_ptr<TProgramOnStage> program;
    // Borrowed from program->window: null before the first StartAndShow(), and not to be used once
    // the program or its window is destroyed.
    TfrmKRVLMain *window = nullptr;
    TRecordingDialogs *dialogs = nullptr;

    // Length of the stage log when SentSince() last read it. A test calls SentSince(0) before the
    // action it measures, which drops the earlier commands and brings this in line with the
    // present program's log.
    int seen = 0;

    // Kept apart from init() so that a test can first write files the start has to find, as
    // goToPositionOpensWithTheStoredNames() does.
    void StartAndShow()
    {
        program->Start();
        window = program->window.get();
    }
    // The commands the stage has sent since the last call, once count of them have arrived.
    QStringList SentSince(int count)
    {
        // The result of the wait is not checked: if too few commands come, the list is short and
        // the caller's comparison fails. The count is a minimum, as everything past seen is
        // returned; with seen at 6 and ten entries logged, mid(6) gives the last four.
        program->port.sim.WaitForLogCount(seen + count, 3000);
        const QStringList log = program->port.sim.Log();
        const QStringList fresh = log.mid(seen);
        seen = int(log.size());
        return fresh;
    }
    void Trigger(const char *entry)
    {
        QAction *action = Child<QAction>(window, entry);
        // trigger() on a disabled action does nothing, so that case is reported here. QVERIFY2
        // returns from this helper alone; the calling test runs on.
        QVERIFY2(action->isEnabled(), entry);
        action->trigger();
    }

private slots:
    void init()
    {
        program = std::make_unique<TProgramOnStage>();
        QVERIFY(program->port.IsRunning());
        dialogs = &program->dialogs;
    }
    void cleanup() { program.reset(); }

    void theWindowsAreCreatedInTheirPlaceOfTheStart()
    {
        StartAndShow();
        const TApplicationForms &forms = ApplicationForms();
        QVERIFY(forms.frmGoToPosition && forms.frmStepperControlKeyboard &&
                forms.frmStepperControlMouse && forms.frmStorePosition);
        QStringList order;
        // children() lists objects in the order they were added to the parent, which stands for
        // the order of creation. isWindow() drops widgets embedded in the main window.
        for (QObject *child : window->children()) {
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
                order << child->objectName();
        }
        // A missing name has index -1, so an absent a fails the first condition and an absent b
        // the second.
        const auto before = [&order](const char *a, const char *b) {
            return order.indexOf(QLatin1String(a)) >= 0 &&
                   order.indexOf(QLatin1String(a)) < order.indexOf(QLatin1String(b));
        };
        QVERIFY2(before("frmGoToPosition", "frmPointCounting"), qPrintable(order.join(' ')));
        QVERIFY2(before("frmSpecifyKeys", "frmStepperControlKeyboard"), qPrintable(order.join(' ')));
        QVERIFY(before("frmStepperControlKeyboard", "frmStepperControlMouse"));
        QVERIFY(before("frmStepperControlMouse", "frmStorePosition"));
        QVERIFY(before("frmStorePosition", "frmLoggingOptions"));
        for (QWidget *form : {static_cast<QWidget *>(forms.frmGoToPosition),
                              static_cast<QWidget *>(forms.frmStepperControlMouse)})
            QVERIFY(!form->isVisible());
    }

    void controlFromKeyboardIsModalAndMovesTheStage()
    {
        StartAndShow();
        SentSince(0);
        QDialog *shown = nullptr;
        // This handler plays the user for the modal dialog. It returns a value, so QVERIFY, which
        // returns without one, cannot be used in it; a window that was not shown only gives a
        // warning.
        dialogs->onExecModal = [&](QDialog *dialog) {
            shown = dialog;
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                qWarning("the keyboard window was not shown");
            ClickButton(dialog, "bitBtnRightFast");
            ClickButton(dialog, "btnClose");
            return dialog->result();
        };
        Trigger("mnuStepperControlKeyboard");
        // shown stays null if no modal dialog was run, and this comparison then ends the test
        // before shown is dereferenced.
        QCOMPARE(shown, static_cast<QDialog *>(ApplicationForms().frmStepperControlKeyboard));
        QCOMPARE(shown->windowTitle(),
                 QStringLiteral("KorvelLite: Control Stepper from the Keyboard"));
        // Showing re-sends the position (home), then ten small steps right.
        const qint32 step = 10 * window->steppingStage->smallStepSizeX;
        // Positions go out as four upper-case hex digits: a step of 50 would be 0X0032.
        QCOMPARE(SentSince(4), (QStringList{"0X0000", "0Y0000",
                                                  QStringLiteral("0X%1").arg(step, 4, 16,
                                                                             QLatin1Char('0'))
                                                      .toUpper(),
                                                  "0Y0000"}));
        QVERIFY(!shown->isVisible());
    }

    void controlWithMouseStaysOpenBesideTheMainWindow()
    {
        StartAndShow();
        Trigger("mnuStepperControlMouse");
        TfrmStepperControlMouse *mouse = ApplicationForms().frmStepperControlMouse;
        QVERIFY(mouse->isVisible());
        QVERIFY(!mouse->isModal());
        QCOMPARE(dialogs->modalWindows, QList<QDialog *>());
        QCOMPARE(mouse->steppingStage, window->steppingStage);
        QCOMPARE(mouse->mScopeSlide, window->microscopeSlide);
        // The main window answers while it is open.
        QVERIFY(Child<QAction>(window, "mnuStepperGoToPosition")->isEnabled());
        Trigger("mnuStepperGoToPosition");
        TfrmGoToPosition *goTo = ApplicationForms().frmGoToPosition;
        QVERIFY(goTo->isVisible());
        QVERIFY(!goTo->isModal());
        // From the mouse window the go-to dialog already on screen is only brought forward.
        ClickButton(mouse, "btnGoToPosition");
        QCOMPARE(dialogs->modalWindows, QList<QDialog *>());
        // They go when the main window closes, before its stage and slide do.
        window->close();
        QVERIFY(!mouse->isVisible());
        QVERIFY(!goTo->isVisible());
    }

    void aStoredPositionIsSavedWhenTheProgramCloses()
    {
        StartAndShow();
        window->steppingStage->MoveTo(1000, 2000);
        dialogs->onExecModal = [](QDialog *dialog) {
            dialog->show();
            Child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("Home"));
            ClickButton(dialog, "btnOK");
            return dialog->result();
        };
        Trigger("mnuStepperStorePosition");
        QCOMPARE(dialogs->modalWindows,
                 (QList<QDialog *>{ApplicationForms().frmStorePosition}));
        QCOMPARE(window->microscopeSlide->namedPosition, QStringList{"Home"});
        window->close();
        // The file is read after the window is destroyed and the forms are forgotten, so the check
        // covers the whole shutdown. From here on the member window dangles.
        program->window.reset();
        ForgetApplicationForms();
        QCOMPARE(ReadFileBytes(program->home.DocumentsPath() + "/KorvelLiteSavedPositions.txt"),
                 QByteArray("\"Home\",1000,2000\r\n"));
    }

    void goToPositionOpensWithTheStoredNames()
    {
        WriteFileBytes(program->home.DocumentsPath() + "/KorvelLiteSavedPositions.txt",
                       "\"Garnet\",1500,2500\r\n\"Zircon\",3000,400\r\n");
        StartAndShow();
        Trigger("mnuStepperGoToPosition");
        TfrmGoToPosition *goTo = ApplicationForms().frmGoToPosition;
        QVERIFY(goTo->isVisible());
        SentSince(0);
        ClickButton(goTo, "radGrpSelectModeItem2");
        ClickButton(goTo, "btnGoTo");
        // The test picks no name, and the stage goes to the first stored one, Garnet: 1500 is
        // 0x05DC and 2500 is 0x09C4.
        QCOMPARE(SentSince(2), (QStringList{"0X05DC", "0Y09C4"}));
        QCOMPARE(dialogs->Texts(), QStringList());
    }
};

QTEST_MAIN(TestStepperMenus)
#include "tst_StepperMenus.moc"
