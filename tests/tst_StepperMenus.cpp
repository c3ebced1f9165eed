// The main window's Stepper entries for manual control on the simulated stage: the windows
// exist from the start in their place, the keyboard window and the store dialog are modal,
// the mouse window and the go-to dialog stay open beside the main window, and a position
// stored on the way reaches the positions file when the program closes.

#include "ApplicationForms.h"
#include "GoToPosition.h"
#include "KRVLMain.h"
#include "MicroscopeSlide.h"
#include "RecordingDialogs.h"
#include "StageSimulator.h"
#include "SteppingStage.h"
#include "StepperControlKeyboard.h"
#include "StepperControlMouse.h"
#include "StorePosition.h"
#include "TestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

template <typename T> T *Child(QObject *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s in %s", name, qPrintable(window->objectName()));
    return child;
}

void ClickButton(QWidget *window, const char *name)
{
    QAbstractButton *button = Child<QAbstractButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

} // namespace

class TestStepperMenus : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTempHome> home;
    std::unique_ptr<TStageSimulator> sim;
    std::unique_ptr<TRecordingDialogs> dialogs;
    std::unique_ptr<TfrmKRVLMain> window;

    void StartAndShow()
    {
        window = std::make_unique<TfrmKRVLMain>();
        CreateApplicationForms(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        dialogs->Clear();
    }
    void Trigger(const char *entry)
    {
        QAction *action = Child<QAction>(window.get(), entry);
        QVERIFY2(action->isEnabled(), entry);
        action->trigger();
    }
    // The commands sent since the last call, once count have arrived.
    QStringList SentSince(int &seen, int count)
    {
        sim->WaitForLogCount(seen + count, 3000);
        const QStringList log = sim->Log();
        const QStringList fresh = log.mid(seen);
        seen = int(log.size());
        return fresh;
    }

private slots:
    void init()
    {
        home = std::make_unique<TTempHome>();
        sim = std::make_unique<TStageSimulator>();
        QVERIFY(sim->Start());
        qputenv("KORVEL_COM1", sim->DevicePath().toLocal8Bit());
        dialogs = std::make_unique<TRecordingDialogs>();
    }
    void cleanup()
    {
        if (window)
            window->close();
        window.reset();
        ForgetApplicationForms();
        dialogs.reset();
        sim.reset();
        home.reset();
    }

    void theWindowsAreCreatedInTheirPlaceOfTheStart()
    {
        StartAndShow();
        const TApplicationForms &forms = ApplicationForms();
        QVERIFY(forms.frmGoToPosition && forms.frmStepperControlKeyboard &&
                forms.frmStepperControlMouse && forms.frmStorePosition);
        QStringList order;
        for (QObject *child : window->children()) {
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
                order << child->objectName();
        }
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
        int seen = int(sim->Log().size());
        QDialog *shown = nullptr;
        dialogs->onExecModal = [&](QDialog *dialog) {
            shown = dialog;
            dialog->show();
            QTest::qWaitForWindowExposed(dialog);
            ClickButton(dialog, "bitBtnRightFast");
            ClickButton(dialog, "btnClose");
            return dialog->result();
        };
        Trigger("mnuStepperControlKeyboard");
        QCOMPARE(shown, static_cast<QDialog *>(ApplicationForms().frmStepperControlKeyboard));
        QCOMPARE(shown->windowTitle(),
                 QStringLiteral("KorvelLite: Control Stepper from the Keyboard"));
        // Showing re-sends the position (home), then ten small steps right.
        const qint32 step = 10 * window->steppingStage->smallStepSizeX;
        QCOMPARE(SentSince(seen, 4), (QStringList{"0X0000", "0Y0000",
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
        QVERIFY(Child<QAction>(window.get(), "mnuStepperGoToPosition")->isEnabled());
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
        window.reset();
        ForgetApplicationForms();
        QCOMPARE(ReadFileBytes(home->DocumentsPath() + "/KorvelLiteSavedPositions.txt"),
                 QByteArray("\"Home\",1000,2000\r\n"));
    }

    void goToPositionOpensWithTheStoredNames()
    {
        WriteFileBytes(home->DocumentsPath() + "/KorvelLiteSavedPositions.txt",
                       "\"Garnet\",1500,2500\r\n\"Zircon\",3000,400\r\n");
        StartAndShow();
        Trigger("mnuStepperGoToPosition");
        TfrmGoToPosition *goTo = ApplicationForms().frmGoToPosition;
        QVERIFY(goTo->isVisible());
        int seen = int(sim->Log().size());
        ClickButton(goTo, "radGrpSelectModeItem2");
        ClickButton(goTo, "btnGoTo");
        QCOMPARE(SentSince(seen, 2), (QStringList{"0X05DC", "0Y09C4"}));
        QCOMPARE(dialogs->Texts(), QStringList());
    }
};

QTEST_MAIN(TestStepperMenus)
#include "tst_StepperMenus.moc"
