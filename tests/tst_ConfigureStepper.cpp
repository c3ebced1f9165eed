// The stepper configuration dialog with two simulated stages on two links, COM1 and COM3: the
// port list and what each entry is, the restart on another port, the fields' rules, and the
// port test that must leave a port some other program holds as it was.

#include "ApplicationForms.h"
#include "ConfigureStepper.h"
#include "GlobalValues.h"
#include "KORgloblShared.h"
#include "KRVLMain.h"
#include "KorLibShared.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "FakeSerialDevices.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SerialBackend.h"
#include "SerialPortMapping.h"
#include "StageHomeWarning.h"
#include "SimulatedStage.h"
#include "SlideOnStage.h"
#include "SteppingStage.h"
#include "TestSupport.h"
#include "WindowDriving.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Remembers how many commands the controller had received when each message was shown.
class TDialogsWatchingTheLine : public TRecordingDialogs
{
public:
    // The simulator is held by reference and read at the moment a message is shown, so it must
    // outlive this object.
    explicit TDialogsWatchingTheLine(const TStageSimulator &simulator) : sim(simulator) {}
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        // The count is taken before the base class records and answers the message, so commands
        // sent as a result of the answer are not in it.
        commandsWhenShown << int(sim.Log().size());
        return TRecordingDialogs::MessageDlg(text, type, buttons);
    }
    QList<int> commandsWhenShown;

private:
    const TStageSimulator &sim;
};

// Compared letter by letter with the recorded messages, so a change of wording in the program has
// to be made here too.
const QString kHomeWarning = QStringLiteral(
    "Stepper will now go to \"Home\"; please check that the stage is clear and/or lowered.");

// A controller whose replies differ from the simulator's defaults, so a test can tell which of the
// two answered. The dialog shows the last six digits of the serial text and the digits of the ID:
// "S/N 555987654" with "ID0077" reads as "Stepper 987654 (0077)", while a default simulator reads
// as "Stepper 456789 (0042)".
TStageSimOptions AnotherController()
{
    TStageSimOptions options;
    options.serialText = "S/N 555987654\r";
    options.idText = "ID0077";
    return options;
}

// A controller that gives no answers but still logs the commands it receives, so tests can check
// what was sent to a port where no stepper is detected.
TStageSimOptions SilentController()
{
    TStageSimOptions options;
    options.silent = true;
    return options;
}

// Only the given ports stand for devices; every other number stands for none, whatever this
// machine has attached.
class TOnlyThesePorts
{
public:
    explicit TOnlyThesePorts(const QList<int> &served)
    {
        // Ports in the served list are skipped and keep the device that the test itself gave them.
        // The overrides live as long as this object, so it has to stay in scope while the dialog
        // lists ports.
        for (int n = minPortNumber; n <= maxPortNumber; ++n)
            if (!served.contains(n))
                overrides.push_back(std::make_unique<TPortDeviceOverride>(n, QString()));
    }

private:
    std::vector<std::unique_ptr<TPortDeviceOverride>> overrides;
};

// A stage on COM1 and a second controller on another port; the stage's port changes only
// through the dialog.
struct TTwoLinks
{
    // The members are built in the order of their declaration: the temporary home, the recorder
    // and the global values come first, then both simulated ports and the block on all other
    // ports. The stage is started in the body, when all of that is in place.
    explicit TTwoLinks(int otherPort = 3, const TStageSimOptions &otherOptions = {})
        : first(1), second(otherPort, otherOptions), onlyThese({1, otherPort})
    {
        stage = std::make_unique<TSteppingStage>();
        stage->Start();
        slide = std::make_unique<TMicroscopeSlide>(stage.get(), 0);
        // Starting the stage may already have shown messages or beeped; a test should count what
        // happens from here on.
        dialogs.Clear();
    }
    ~TTwoLinks()
    {
        // The slide holds a pointer to the stage and so goes first. Both go before the members
        // they were built on, such as the simulated ports.
        slide.reset();
        stage.reset();
    }
    // Waits until each controller has logged what it was sent, then forgets it.
    void ClearLogs()
    {
        first.ClearLogged();
        second.ClearLogged();
    }

    TTempHome home;
    TRecordingDialogs dialogs;
    TGlobalValuesScope global;
    TSimulatedPort first;
    TSimulatedPort second;
    TOnlyThesePorts onlyThese;
    std::unique_ptr<TSteppingStage> stage;
    std::unique_ptr<TMicroscopeSlide> slide;
};

// The main window with the program's other windows, closed and forgotten at the end.
struct TProgram
{
    // The other windows are created with the main window as argument, so it has to exist first.
    TProgram() : window(std::make_unique<TfrmKRVLMain>()) { CreateApplicationForms(window.get()); }
    ~TProgram()
    {
        // The window is closed while it still exists, which lets its closing code run, then it is
        // destroyed. The global form pointers are forgotten last, so the next test starts with
        // none left over.
        window->close();
        window.reset();
        ForgetApplicationForms();
    }
    // Looks the action up by object name and gives null when there is none; the tests trigger the
    // result directly, so the names must match those in the main window.
    QAction *Action(const char *name) const
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }
    std::unique_ptr<TfrmKRVLMain> window;
};

QStringList Entries(const QComboBox *box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// The terminal settings that a port test must leave alone.
bool SameSettings(const termios &a, const termios &b)
{
    // Compared field by field, since a termios may hold padding or fields of the platform's own
    // that would upset a comparison of the raw bytes. The speeds are read through their accessors
    // because their place in the structure differs between systems.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// A pseudo-terminal whose slave side another program holds with settings of its own.
class THeldTerminal
{
public:
    THeldTerminal()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // If a step fails here, holder stays at -1 and IsOpen() tells the test so.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        // ptsname returns a pointer into storage that a later call may overwrite, so the path is
        // copied at once.
        path = QString::fromLocal8Bit(::ptsname(master));
        holder = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        // The present settings are read first and then changed in part, so the fields not named
        // below keep values the terminal driver accepts.
        termios settings{};
        ::tcgetattr(holder, &settings);
        // Cooked, 7 data bits with even parity at 9600 bit/s: far from what the stage uses.
        settings.c_lflag |= ICANON | ECHO;
        // The character size is a field of several bits, so it is cleared before CS7 is set.
        // Without that, CS7 or-ed onto a CS8 terminal could leave CS8 in force.
        settings.c_cflag = (settings.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB;
        // An uncommon value, so that a rewrite of the control characters shows up in SameSettings.
        settings.c_cc[VMIN] = 3;
        ::cfsetspeed(&settings, B9600);
        ::tcsetattr(holder, TCSANOW, &settings);
    }
    // The checks against -1 matter when the constructor gave up early: a master may be open
    // without a holder, or neither may be.
    ~THeldTerminal()
    {
        if (holder >= 0)
            ::close(holder);
        if (master >= 0)
            ::close(master);
    }
    bool IsOpen() const { return holder >= 0; }
    // Line settings belong to the terminal and not to one descriptor, so reading them through the
    // holder also shows what somebody else changed through another open of the same path.
    termios Settings() const
    {
        termios settings{};
        ::tcgetattr(holder, &settings);
        return settings;
    }
    // flock ties the lock to this one opening of the file, so a second open of the path is refused
    // it even within the same process. LOCK_NB makes a refusal return at once instead of waiting.
    bool Lock() { return ::flock(holder, LOCK_EX | LOCK_NB) == 0; }
    // Whether a newcomer could take the lock now.
    bool LockIsFree() const
    {
        // A fresh open is needed: asking again through holder would succeed even when holder
        // itself has the lock. O_NONBLOCK keeps the open from waiting for a carrier signal.
        const int other = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const bool free = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0;
        // Closing the descriptor also gives up the lock it may just have taken, so the question
        // leaves the port as it was.
        if (other >= 0)
            ::close(other);
        return free;
    }

    QString path;

private:
    int master = -1;
    int holder = -1;
};

} // namespace

// Each test builds its own surroundings as local objects, opens the dialog on a stage through
// Open(), and compares three things: what the dialog shows, what the stage holds, and which
// commands reached the simulated controllers.
class TestConfigureStepper : public QObject
{
    Q_OBJECT
private:
    // Shared by the helpers below and replaced by each Open(). It is a member so that it is also
    // destroyed after a test that stopped at a failed check.
    std::unique_ptr<TfrmConfigureStepper> dialog;

    // Finds a control by object name and type, and gives null if either does not match. The
    // callers use the result unchecked, so renaming a control in the form means renaming it here.
    template <typename T> T *Child(const char *name) const
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *Ports() const { return Child<QComboBox>("cmbPort"); }
    QString Attached() const { return Child<QLabel>("lblStepperAttached")->text(); }
    // SetUp comes before show, as it fills the controls and can refuse. Waiting until the window
    // is exposed gives the later key presses a window that is really on the screen.
    void Open(TSteppingStage *stage)
    {
        dialog = std::make_unique<TfrmConfigureStepper>();
        QVERIFY(dialog->SetUp(stage));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // The entry picked from the opened list with the keyboard, as the operator picks it.
    void Choose(const QString &entry)
    {
        // findText gives -1 for an entry that is not listed, and the key loops below could never
        // reach such a row.
        const int index = Ports()->findText(entry);
        QVERIFY2(index >= 0, qPrintable(entry));
        Ports()->setFocus();
        // F4 opens the drop-down list. The keys that follow go to the list's view and not to the
        // box, because the open list has the keyboard.
        QTest::keyClick(Ports(), Qt::Key_F4);
        QAbstractItemView *list = Ports()->view();
        QTRY_VERIFY(list->isVisible());
        // One key press moves one row, so the loops walk from the current row to the wanted one
        // from either side. If it is already current, neither loop runs and Return simply confirms
        // it.
        while (list->currentIndex().row() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex().row() > index)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(Ports()->currentText(), entry);
    }

private slots:
    // Qt Test calls this after each test function, also after a failed one. The test's local stage
    // is gone by then, so destroying the dialog must not need it.
    void cleanup() { dialog.reset(); }

    void listsThePortsWithTheirDevicesAndSelectsTheStagesPort()
    {
        TTwoLinks links;
        Open(links.stage.get());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("KorvelLite: Configure Stepper"));
        // The full list is compared, so a port that came from the machine running the test would
        // fail here; TOnlyThesePorts prevents that.
        QCOMPARE(Entries(Ports()), (QStringList{"COM1", "COM3"}));
        QCOMPARE(Ports()->currentText(), QStringLiteral("COM1"));
        QCOMPARE(Attached(), QStringLiteral("Stepper 456789 (0042) is attached to port COM1"));
        // Beside the names, the devices they stand for.
        QVERIFY(Ports()
                    ->itemData(1, Qt::ToolTipRole)
                    .toString()
                    .startsWith(links.second.sim.DevicePath()));
        QVERIFY(Child<QLabel>("lblPortDevice")
                    ->text()
                    .startsWith("COM1 = " + links.first.sim.DevicePath()));
        // The stage's port was let go for the listing and is open again.
        QVERIFY(links.stage->Active());
        // TryToOpenPort is refused on a port whose holder has the lock, as the last test shows, so
        // a refusal here means that the stage holds COM1 again.
        QVERIFY(!TryToOpenPort(1));
        QCOMPARE(Child<QLineEdit>("edtMaxMarginX")->text(), QStringLiteral("52500"));
        QCOMPARE(Child<QLineEdit>("edtXStepSize")->text(), QStringLiteral("1"));
        // The trace is read back from its file, so what is still waiting in memory has to be
        // written out first.
        globalShared->FlushTrace();
        const QByteArray trace = ReadFileBytes(globalShared->debugStepperFileName);
        QVERIFY(trace.contains("This computer has a COM port numbered COM1\r\n"
                               "This computer has a COM port numbered COM3\r\n"));
        QVERIFY(links.dialogs.messages.isEmpty());
    }

    // Each row gives the second controller's port, whether it answers, and the stepper line
    // expected after the choice. The two-digit row makes sure that COM12 is handled as port 12.
    void choosingAnotherPortRestartsTheStageThereAtOnce_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("attached");
        QTest::newRow("another controller on COM3")
            << 3 << false << "Stepper 987654 (0077) is attached to port COM3";
        QTest::newRow("nothing answers on COM3")
            << 3 << true << "No Stepper detected on comms port 3 (COM3)";
        QTest::newRow("a two-digit port")
            << 12 << false << "Stepper 987654 (0077) is attached to port COM12";
    }
    void choosingAnotherPortRestartsTheStageThereAtOnce()
    {
        QFETCH(int, port);
        QFETCH(bool, silent);
        QFETCH(QString, attached);
        TTwoLinks links(port, silent ? SilentController() : AnotherController());
        TSteppingStage *const stageObject = links.stage.get();
        Open(stageObject);
        links.ClearLogs();
        // Away from home, so that x being 0 further down can come only from the restart and not
        // from the start-up. The second controller's log is empty at this point.
        links.stage->MoveTo(3000, 4000); // somewhere away from home

        Choose("COM" + QString::number(port));
        // The stage is sent home on the new port at once, after the same warning as at start-up.
        QCOMPARE(links.dialogs.beeps, 2);
        QCOMPARE(links.dialogs.Texts(), QStringList{kHomeWarning});
        links.dialogs.Clear();
        QCOMPARE(Attached(), attached);
        QVERIFY(dialog->portChanged);
        QCOMPARE(links.stage->portNumber, port);
        QCOMPARE(StoredSharedValue("Port_Number"), QString::number(port));
        // The new controller was sent home and asked who it is.
        const QStringList there = links.second.LogAfter(4);
        QCOMPARE(there.mid(0, 2), (QStringList{"0X0000", "0Y0000"}));
        QVERIFY(there.contains("Q"));
        QVERIFY(there.contains("?"));
        QCOMPARE(links.stage->x, 0);

        // From here the logs show what happens after the restart. OK must add no second restart,
        // as the port change already made one, so no beeps and no warning are expected.
        links.ClearLogs();
        dialog->btnOKClick();
        QCOMPARE(dialog->result(), int(mrOk));
        QCOMPARE(links.dialogs.beeps, 0);
        QVERIFY(links.dialogs.messages.isEmpty());
        // Everything the restarted stage does goes to the new port: the slide's stage moves
        // there, and the first controller hears nothing.
        QCOMPARE(links.slide->steppingStage, stageObject);
        TSteppingStage *returned = stageObject;
        QVERIFY(dialog->ReturnValues(returned));
        QCOMPARE(returned, stageObject);
        // Positions travel as four hexadecimal digits: 1234 is 04D2 and 2345 is 0929. The move
        // goes through the slide's pointer to show that it still leads to the restarted stage.
        links.slide->steppingStage->MoveTo(1234, 2345);
        QCOMPARE(links.second.LogAfter(2), (QStringList{"0X04D2", "0Y0929"}));
        QVERIFY(links.first.Logged().isEmpty());
    }

    // The operator steps through the list with the keyboard: the stage is not sent home on the
    // newly chosen port before the operator has been warned, and OK then warns no second time.
    void choosingAnotherPortWarnsBeforeTheStageMovesThere()
    {
        TTwoLinks links;
        Open(links.stage.get());
        links.ClearLogs();
        // Created after the dialog is open, so the messages from here on are recorded by this
        // object, together with the second controller's command count at each one.
        TDialogsWatchingTheLine watching(links.second.sim);
        Ports()->setFocus();
        // Down on the closed box selects the next entry directly, without the list being opened.
        // This is a different way in from Choose() and must warn just the same.
        QTest::keyClick(Ports(), Qt::Key_Down);
        QCOMPARE(Ports()->currentText(), QStringLiteral("COM3"));
        QCOMPARE(watching.Texts(), QStringList{kHomeWarning});
        QCOMPARE(watching.messages.first().buttons, TMsgDlgButtons::mbOK);
        QCOMPARE(watching.beeps, 2);
        // One entry with the value 0: a single message was shown, and the new port had received
        // nothing by then.
        QCOMPARE(watching.commandsWhenShown, QList<int>{0});
        QCOMPARE(links.stage->portNumber, 3);
        QCOMPARE(links.second.LogAfter(2).mid(0, 2), (QStringList{"0X0000", "0Y0000"}));
        watching.Clear();
        dialog->btnOKClick();
        QCOMPARE(dialog->result(), int(mrOk));
        QVERIFY2(watching.messages.isEmpty(), qPrintable(watching.Texts().join('\n')));
        QCOMPARE(watching.beeps, 0);
        QVERIFY(links.first.Logged().isEmpty());
    }

    // The stepper's adapter now sits behind COM2 and the operator chose at start-up to send
    // nothing: the dialog says which device COM1 is and where the stepper went, the listing
    // sends nothing to COM1's device, and choosing COM2 sends the stage home there.
    void showsWhereTheStepperWentAndSendsNothingElsewhere()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        // Port variables set in the environment of the test run are removed, so that the ports
        // come from the fake devices and the stored numbers below.
        for (int n = minPortNumber; n <= maxPortNumber; ++n)
            qunsetenv(SerialPortVariableName(n).toLatin1().constData());
        TFakeSerialDevices devices;
        TStageSimulator stepper;
        TStageSimulator other;
        QVERIFY(stepper.Start() && other.Start());
        // The stepper is deliberately on the second adapter. The serial numbers AAAA and BBBB are
        // what tells the two adapters apart, since both have the same USB identity 0403:6001.
        QVERIFY(devices.Attach("ttyUSB0", other.DevicePath(), "BBBB"));
        QVERIFY(devices.Attach("ttyUSB1", stepper.DevicePath(), "AAAA"));
        {
            // COM1 is stored as the adapter BBBB and COM2 as AAAA, while Port_Device remembers
            // AAAA as the stepper's own. The stage begins on COM1 and so finds a device there that
            // is not its stepper. The block ends the registry object's life before the stage reads
            // these values.
            TRegistry registry;
            QVERIFY(registry.OpenKey(SerialPortNumbersKey(), true));
            registry.WriteString("COM1", "usb 0403:6001 BBBB");
            registry.WriteString("COM2", "usb 0403:6001 AAAA");
            QVERIFY(registry.OpenKey("\\Software\\KorvelShared", true));
            registry.WriteString("Port_Device", "usb 0403:6001 AAAA");
        }
        // The answer is queued before Start, because the question is asked through
        // WarnStageGoesHome while the stage starts. With No the stage stays inactive.
        dialogs.answers << mrNo;
        TSteppingStage stage(nullptr, WarnStageGoesHome);
        stage.Start();
        QVERIFY(!stage.Active());
        dialogs.Clear();

        Open(&stage);
        QCOMPARE(Entries(Ports()), (QStringList{"COM1", "COM2"}));
        QCOMPARE(Ports()->currentText(), QStringLiteral("COM1"));
        const QString where =
            "The stepper's serial device, the USB adapter 0403:6001 with serial number AAAA, is "
            "now COM2 (" + devices.DevicePath("ttyUSB1") + "); COM1 is now " +
            devices.DevicePath("ttyUSB0") +
            " (the USB adapter 0403:6001 with serial number BBBB).";
        const QString shown = Child<QLabel>("lblPortDevice")->text();
        QVERIFY2(shown.startsWith("COM1 = " + devices.DevicePath("ttyUSB0")), qPrintable(shown));
        QCOMPARE(Attached(), where + " No stage commands are sent to COM1.");
        QVERIFY(Child<QLabel>("lblStepperDevice")->isHidden()); // said once, on the stepper line
        QVERIFY(Ports()->itemData(1, Qt::ToolTipRole).toString().startsWith(
            devices.DevicePath("ttyUSB1")));
        // Covers the start-up as well as the listing, since this log is never cleared: the foreign
        // device on COM1 has received nothing since it was attached.
        QVERIFY(other.Log().isEmpty());
        QVERIFY(dialogs.messages.isEmpty());

        Ports()->setFocus();
        QTest::keyClick(Ports(), Qt::Key_Down);
        QCOMPARE(dialogs.Texts(), QStringList{kHomeWarning});
        QCOMPARE(stage.portNumber, 2);
        // The commands arrive at the simulator some time after they are sent, so the test waits
        // for two of them before reading the log.
        QVERIFY(stepper.WaitForLogCount(2, 3000));
        QCOMPARE(stepper.Log().mid(0, 2), (QStringList{"0X0000", "0Y0000"}));
        QCOMPARE(Attached(), QStringLiteral("Stepper 456789 (0042) is attached to port COM2"));
        QVERIFY(Child<QLabel>("lblStepperDevice")->isHidden());
        // Checked again after the move to COM2, as leaving COM1 must not send anything to its
        // device either.
        QVERIFY(other.Log().isEmpty());
    }

    // Moved to a port where nothing answers, the stage is there, and the dialog says where the
    // stepper's own device still is.
    void saysWhereTheStepperIsWhenAnotherPortIsChosen()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        for (int n = minPortNumber; n <= maxPortNumber; ++n)
            qunsetenv(SerialPortVariableName(n).toLatin1().constData());
        TFakeSerialDevices devices;
        TStageSimulator stepper;
        TStageSimulator silent(SilentController());
        QVERIFY(stepper.Start() && silent.Start());
        QVERIFY(devices.Attach("ttyUSB0", stepper.DevicePath(), "AAAA"));
        QVERIFY(devices.Attach("ttyUSB1", silent.DevicePath(), "BBBB"));
        TSteppingStage stage;
        // With no stored numbers, the adapters are numbered as they are found: ttyUSB0 becomes
        // COM1 and ttyUSB1 COM2. The stage starts on COM1, and the later text shows that AAAA was
        // then remembered as the stepper's device.
        stage.Start();
        QCOMPARE(ReportSerialNumber(&stage),
                 QStringLiteral("Stepper 456789 (0042) is attached to port COM1"));
        Open(&stage);
        // While the stepper is on the stage's own port there is nothing to explain, so the extra
        // line stays hidden.
        QVERIFY(Child<QLabel>("lblStepperDevice")->isHidden());
        Choose("COM2");
        QCOMPARE(Attached(), QStringLiteral("No Stepper detected on comms port 2 (COM2)"));
        QLabel *where = Child<QLabel>("lblStepperDevice");
        QCOMPARE(where->text(),
                 "The stepper's serial device, the USB adapter 0403:6001 with serial number "
                 "AAAA, is now COM1 (" + devices.DevicePath("ttyUSB0") + "); COM2 is now " +
                 devices.DevicePath("ttyUSB1") +
                 " (the USB adapter 0403:6001 with serial number BBBB).");
        QVERIFY(!where->isHidden());
        // The whole text fits in the dialog.
        QVERIFY(where->geometry().bottom() <= dialog->height());
        // heightForWidth is the height the wrapped text needs at the label's present width. A
        // smaller label would cut off the last lines even if it lay inside the dialog.
        QVERIFY(where->height() >= where->heightForWidth(where->width()));
    }

    // Restored from the task bar, the dialog neither tries the ports again nor lets the
    // stage's port go: neither controller hears a thing and the stage stays open on COM1.
    void restoringTheDialogLeavesThePortsAlone()
    {
        TTwoLinks links;
        Open(links.stage.get());
        // Kept for comparison, because a new try of the ports could also show itself as a changed
        // stepper line.
        const QString attached = Attached();
        links.ClearLogs();
        MinimiseAndRestore(dialog.get());
        QVERIFY(links.first.Logged().isEmpty());
        QVERIFY(links.second.Logged().isEmpty());
        QVERIFY(links.stage->Active());
        QVERIFY(!TryToOpenPort(1));
        QCOMPARE(Attached(), attached);
        QCOMPARE(Ports()->currentText(), QStringLiteral("COM1"));
        QVERIFY(links.dialogs.messages.isEmpty());
    }

    void choosingTheStagesOwnPortChangesNothingAndOkRestartsOnce()
    {
        TTwoLinks links;
        Open(links.stage.get());
        links.ClearLogs();
        links.stage->MoveTo(3000, 4000);
        Choose("COM1");
        QVERIFY(!dialog->portChanged);
        // 3000 is 0BB8 and 4000 is 0FA0. The log holds just this move, so choosing the port the
        // stage is already on has sent nothing home.
        QCOMPARE(links.first.LogAfter(2), (QStringList{"0X0BB8", "0Y0FA0"}));

        links.ClearLogs();
        // With portChanged still false, OK does the restart itself, with the same warning and
        // beeps that a port change gives at once.
        dialog->btnOKClick();
        QCOMPARE(links.dialogs.beeps, 2);
        QCOMPARE(links.dialogs.Texts(), QStringList{kHomeWarning});
        QCOMPARE(links.dialogs.messages.first().type, TMsgDlgType::mtWarning);
        QCOMPARE(links.dialogs.messages.first().buttons, TMsgDlgButtons::mbOK);
        const QStringList again = links.first.LogAfter(4);
        QCOMPARE(again.mid(0, 2), (QStringList{"0X0000", "0Y0000"}));
        QCOMPARE(again.count("0X0000"), 1); // one restart
        QCOMPARE(Attached(), QStringLiteral("Stepper 456789 (0042) is attached to port COM1"));
        QCOMPARE(dialog->result(), int(mrOk));
        QVERIFY(links.second.sim.Log().isEmpty());
    }

    // The restart saves the settings and loads them again, as a new stage would: what the
    // stored settings keep comes through, and the minimum of the travel starts at 0 again.
    void editedValuesComeThroughTheRestartAsTheStoredSettingsKeepThem()
    {
        TTwoLinks links;
        Open(links.stage.get());
        Child<QLineEdit>("edtMaxMarginX")->setText("40000");
        Child<QLineEdit>("edtMinMarginX")->setText("500");
        Child<QLineEdit>("edtYStepSize")->setText("2.5");
        // Set on the stage directly and not through a field. It is back at 0 after the restart,
        // which shows that the reload resets it.
        links.stage->xCalibrationLeftToRight = 20;
        // The field's text reached the stage as it was typed, before OK. After the restart the
        // stage has 0 again, while the stored setting keeps 500.
        QCOMPARE(links.stage->minExtensionX, 500);
        dialog->btnOKClick();
        QCOMPARE(links.stage->maxExtensionX, 40000);
        QCOMPARE(links.stage->yIncrementInMicrons, 2.5);
        QCOMPARE(links.stage->minExtensionX, 0);
        QCOMPARE(links.stage->xCalibrationLeftToRight, 0);
        QCOMPARE(StoredSharedValue("MaxExtension_X"), QStringLiteral("40000"));
        QCOMPARE(StoredSharedValue("MinExtension_X"), QStringLiteral("500"));
        QCOMPARE(links.stage->unitID, 42);
        QVERIFY(links.stage->Active());
    }

    // The columns are the field, the text typed, the stage's value afterwards and the explanation
    // expected. A refused text leaves the stage at its starting value, such as 52500 for "6e4".
    void fieldsStoreWhatConvertsAndWarnAboutTheRest_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // the stage value afterwards
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QStringList realWarning{"Step size must be a valid real number"};
        // An empty margin field counts as 0 and is accepted, whereas an empty step size, further
        // down, is refused and leaves the step at 1.
        QTest::newRow("min x cleared") << "edtMinMarginX"
                                       << ""
                                       << "0" << none;
        QTest::newRow("min x 1x") << "edtMinMarginX"
                                  << "1x"
                                  << "0"
                                  << QStringList{"min extension (x) must be an integer value"};
        // The blanks around the number are ignored and a negative minimum is allowed.
        QTest::newRow("min x -500") << "edtMinMarginX"
                                    << " -500 "
                                    << "-500" << none;
        QTest::newRow("max x") << "edtMaxMarginX"
                               << "60000"
                               << "60000" << none;
        QTest::newRow("max x bad")
            << "edtMaxMarginX"
            << "6e4"
            << "52500" << QStringList{"max extension (x) must be an integer value"};
        QTest::newRow("min y bad")
            << "edtMinMarginY"
            << "y"
            << "0" << QStringList{"min extension (y) must be an integer value"};
        QTest::newRow("max y") << "edtMaxMarginY"
                               << "30000"
                               << "30000" << none;
        QTest::newRow("max y bad")
            << "edtMaxMarginY"
            << "3.5"
            << "36900" << QStringList{"max extension (y) must be an integer value"};
        QTest::newRow("x step cleared") << "edtXStepSize"
                                        << ""
                                        << "1" << realWarning;
        QTest::newRow("x step 2.5") << "edtXStepSize"
                                    << "2.5"
                                    << "2.5" << none;
        // A comma is not taken as the decimal sign; the same number with a point is accepted in
        // the row above.
        QTest::newRow("x step bad") << "edtXStepSize"
                                    << "2,5"
                                    << "1" << realWarning;
        QTest::newRow("y step 0.25") << "edtYStepSize"
                                     << "0.25"
                                     << "0.25" << none;
    }
    void fieldsStoreWhatConvertsAndWarnAboutTheRest()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TSimulatedPort served(1);
        TOnlyThesePorts onlyThese({1});
        TSteppingStage stage;
        stage.Start();
        Open(&stage);
        dialogs.Clear();
        auto *box = dialog->findChild<QLineEdit *>(field);
        // Setting the text is enough to have it read and stored; the dialog needs no key press or
        // loss of focus.
        box->setText(text);
        // A refused text is explained beside its field, with no box.
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(box->property("refusedValue").toBool(), !messages.isEmpty());
        // For an accepted text the list is empty and value(0) gives an empty string, so the same
        // line also checks that no explanation is left on the field.
        QCOMPARE(box->toolTip(), messages.value(0));
        // Filled after the edit with each value as text, so that one comparison serves integer
        // margins and real step sizes alike.
        const QMap<QString, QString> values{
            {"edtMinMarginX", QString::number(stage.minExtensionX)},
            {"edtMaxMarginX", QString::number(stage.maxExtensionX)},
            {"edtMinMarginY", QString::number(stage.minExtensionY)},
            {"edtMaxMarginY", QString::number(stage.maxExtensionY)},
            {"edtXStepSize", QString::number(stage.xIncrementInMicrons)},
            {"edtYStepSize", QString::number(stage.yIncrementInMicrons)}};
        QCOMPARE(values.value(field), value);
    }

    // Every bad margin field is marked with its explanation at each change; no box comes up.
    void aChangeReadsEveryMarginField()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TSimulatedPort served(1);
        TOnlyThesePorts onlyThese({1});
        TSteppingStage stage;
        stage.Start();
        Open(&stage);
        // Leaves a bad text standing in a second field before the first one is edited, so the
        // change below meets two bad fields at once.
        Child<QLineEdit>("edtMaxMarginY")->setText("z");
        dialogs.Clear();
        Child<QLineEdit>("edtMinMarginX")->setText("q");
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(Child<QLineEdit>("edtMinMarginX")->toolTip(),
                 QStringLiteral("min extension (x) must be an integer value"));
        QCOMPARE(Child<QLineEdit>("edtMaxMarginY")->toolTip(),
                 QStringLiteral("max extension (y) must be an integer value"));
        QCOMPARE(stage.minExtensionX, 0);
        // Correcting one field stores its value and clears its own mark, although another margin
        // field is still refused; that one keeps its mark.
        Child<QLineEdit>("edtMinMarginX")->setText("100");
        QCOMPARE(stage.minExtensionX, 100);
        QVERIFY(!Child<QLineEdit>("edtMinMarginX")->property("refusedValue").toBool());
        QVERIFY(Child<QLineEdit>("edtMaxMarginY")->property("refusedValue").toBool());
    }

    void cancelKeepsWhatWasTypedAndRestartsNothing()
    {
        TTwoLinks links;
        Open(links.stage.get());
        links.ClearLogs();
        Child<QLineEdit>("edtMaxMarginX")->setText("40000");
        Child<QPushButton>("btnCancel")->click();
        QCOMPARE(dialog->result(), int(mrCancel));
        // Edits go to the stage while they are typed and Cancel does not take them back. What it
        // spares the operator is the restart, hence no commands and no beeps.
        QCOMPARE(links.stage->maxExtensionX, 40000);
        QVERIFY(links.first.Logged().isEmpty());
        QCOMPARE(links.dialogs.beeps, 0);
    }

    // Showing the dialog again fills the boxes from the stage; the earlier showing's texts
    // are not stored on the way.
    void aSecondShowingStartsFromTheStage()
    {
        TTwoLinks links;
        Open(links.stage.get());
        Child<QLineEdit>("edtMaxMarginY")->setText("30000");
        dialog->hide();
        // The stage is changed behind the hidden dialog, whose boxes still hold the earlier texts.
        // A change in one margin box makes the dialog read all of them, so if filling the boxes
        // counted as a change, the old 30000 would overwrite this 20000.
        links.stage->maxExtensionY = 20000;
        links.stage->maxExtensionX = 45000;
        QVERIFY(dialog->SetUp(links.stage.get()));
        dialog->show();
        QCOMPARE(Child<QLineEdit>("edtMaxMarginY")->text(), QStringLiteral("20000"));
        QCOMPARE(links.stage->maxExtensionY, 20000);
        QCOMPARE(links.stage->maxExtensionX, 45000);
        QVERIFY(!dialog->portChanged);
    }

    void withoutAStageTheDialogIsNotShown()
    {
        TRecordingDialogs dialogs;
        TfrmConfigureStepper configure;
        // SetUp returns false and explains itself with a warning, so the caller can tell that the
        // dialog must not be run.
        QVERIFY(!configure.SetUp(nullptr));
        QCOMPARE(dialogs.Texts(),
                 QStringList{"Arrived in frmConfigureStepper.Setup without a valid stepperStage "
                             "object: presumably no stepper is attached (or was attached at "
                             "start-up); if you think this is not correct, please contact VNT."});
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtWarning);
        TSteppingStage *stage = nullptr;
        // Without a stage from SetUp there is nothing to hand back, which the caller learns from
        // the result.
        QVERIFY(!configure.ReturnValues(stage));
    }

    void aComputerWithoutPortsListsNone()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TOnlyThesePorts onlyThese({});
        TSteppingStage stage; // on no device at all
        stage.Start();
        Open(&stage);
        QCOMPARE(Ports()->count(), 0);
        QCOMPARE(Ports()->currentIndex(), -1);
        // Looks for the message among the others, since starting a stage without a device may have
        // shown messages of its own.
        QVERIFY(dialogs.Texts().contains("This computer appears not to have any serial ports."));
        QCOMPARE(Attached(), QStringLiteral("No Stepper detected on comms port 1 (COM1)"));
        dialogs.Clear();
        // The fields must go on working with an empty port list, where the box has no current
        // entry.
        Child<QLineEdit>("edtMaxMarginX")->setText("41000");
        QCOMPARE(stage.maxExtensionX, 41000);
        globalShared->FlushTrace();
        QVERIFY(ReadFileBytes(globalShared->debugStepperFileName)
                    .contains("This computer appears not to have any serial ports.\r\n"));
    }

    // ---- from the main window --------------------------------------------------------------

    void theMainWindowsConfigureAnsweredNoOpensNothing()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TSimulatedPort first(1);
        TOnlyThesePorts onlyThese({1});
        TProgram program;
        dialogs.Clear();
        // The confirmation comes before the dialog is run, so with No no modal window may be
        // recorded at all.
        dialogs.answers << mrNo;
        program.Action("mnuStepperConfigure")->trigger();
        QCOMPARE(dialogs.Texts(),
                 QStringList{"This dialog can change the way the stepper is connected to the "
                             "computer. Changing values in this dialog should only be done in "
                             "consultation with VNT or after careful reading of the manual. Are "
                             "you sure you want to continue?"});
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtConfirmation);
        QVERIFY(dialogs.modalWindows.isEmpty());
    }

    // A travel made narrower under a count's files leaves points of its pattern beyond the
    // stage's reach: said as soon as the dialog closes.
    void aTravelThatLeavesThePatternOutOfReachIsSaid()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TSimulatedPort first(1);
        TOnlyThesePorts onlyThese({1});
        TProgram program;
        TfrmKRVLMain *window = program.window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        TMicroscopeSlide &slide = *window->microscopeSlide;
        // Twenty points over this area fit five columns at x 1000, 3500, 6000, 8500 and 11000 with
        // four rows. With the travel cut to 5000 the last three columns are out of reach: 3 times
        // 4 gives the 12 points of the message, the first at (6000, 1000).
        slide.areaOfInterest = AreaWithCorners(1000, 1000, 11000, 6000);
        slide.coverageShape = csRectangular;
        slide.xStepSet = slide.yStepSet = smDerived;
        slide.nTarget = 20;
        // The count mode and both file names make the program treat a count as under way, which is
        // the case the message is meant for.
        window->klState->logMode = lmPointCount;
        window->klState->lgFileName1 = home.DocumentsPath() + "/count.lg1";
        window->klState->lgFileName2 = home.DocumentsPath() + "/count.lg2";
        dialogs.Clear();
        dialogs.answers << mrYes;
        // Stands in for running the dialog: it shows the window, acts as the operator would and
        // returns the window's result to the caller.
        dialogs.onExecModal = [](QDialog *modal) {
            modal->show();
            modal->findChild<QLineEdit *>("edtMaxMarginX")->setText("5000");
            modal->findChild<QPushButton *>("btnOK")->click();
            return modal->result();
        };
        program.Action("mnuStepperConfigure")->trigger();
        QCOMPARE(window->steppingStage->maxExtensionX, 5000);
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("The stepping pattern cannot be counted: 12 of its 20 points lie "
                                "outside the stage's travel (x 0 to 5000, y %1 to %2), the first "
                                "at (6000, 1000). Change the area of interest (Slide | Area of "
                                "Interest, Slide | Configure) or the stage's travel (Stepper | "
                                "Configure).")
                     .arg(window->steppingStage->minExtensionY)
                     .arg(window->steppingStage->maxExtensionY));
        QCOMPARE(dialogs.messages.last().type, TMsgDlgType::mtWarning);
    }

    // After the stage has been restarted on COM3, the main window, the slide and the windows
    // the main window opens all drive the stage there.
    void afterARestartEveryHolderDrivesTheRestartedStage()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TSimulatedPort first(1);
        TSimulatedPort second(3, AnotherController());
        TOnlyThesePorts onlyThese({1, 3});
        // Held by pointer so that the program can be closed before the end of the test, when the
        // stored port number is read once more.
        auto program = std::make_unique<TProgram>();
        TfrmKRVLMain *window = program->window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        TSteppingStage *const stageObject = window->steppingStage;

        dialogs.Clear();
        dialogs.answers << mrYes;
        QStringList opened;
        dialogs.onExecModal = [&opened](QDialog *modal) {
            opened << modal->objectName();
            modal->show();
            auto *ports = modal->findChild<QComboBox *>("cmbPort");
            ports->setCurrentIndex(ports->findText("COM3"));
            // setCurrentIndex does not send the signal Qt keeps for a choice made by the user, so
            // the handler is called by hand.
            static_cast<TfrmConfigureStepper *>(modal)->cmbPortChange();
            modal->findChild<QPushButton *>("btnOK")->click();
            return modal->result();
        };
        program->Action("mnuStepperConfigure")->trigger();
        QCOMPARE(opened, QStringList{"frmConfigureStepper"});
        QCOMPARE(window->findChild<QLabel *>("lblStepper")->text(),
                 QStringLiteral("Stepper 987654 (0077) is attached to port COM3"));
        // The restart reuses the same stage object, so the pointers held by the main window and
        // the slide stay valid and need no replacing.
        QCOMPARE(window->steppingStage, stageObject);
        QCOMPARE(window->microscopeSlide->steppingStage, window->steppingStage);

        first.ClearLogged();
        second.ClearLogged();
        // Serves both calibration windows, which use the same names for these two buttons. It goes
        // on adding to the same list of opened windows.
        dialogs.onExecModal = [&opened](QDialog *modal) {
            opened << modal->objectName();
            modal->show();
            modal->findChild<QToolButton *>("bitBtnRightFast")->click();
            modal->findChild<QPushButton *>("btnCancel")->click();
            return modal->result();
        };
        program->Action("mnuStepperCalibrateEnglandFinder")->trigger();
        // Shown at the middle of the travel, then one fast jog right.
        QCOMPARE(second.LogAfter(4), (QStringList{"0X668A", "0Y4812", "0X6A72", "0Y4812"}));
        program->Action("mnuStepperCalibrateStepper")->trigger();
        QCOMPARE(opened.mid(1), (QStringList{"frmCalibrateEnglandFinder", "frmCalibrateStepper"}));
        // The log was not cleared in between, so the second window's commands are the four after
        // the first four.
        QCOMPARE(second.LogAfter(8).mid(4), (QStringList{"0X668A", "0Y4812", "0X6A72", "0Y4812"}));
        QVERIFY(first.Logged().isEmpty());

        program.reset();
        // Closing the program must leave the port chosen in the dialog in the stored settings,
        // where the next start finds it.
        QCOMPARE(StoredSharedValue("Port_Number"), QStringLiteral("3"));
    }

    // The port test looks at a port another program holds without taking it over and
    // without rewriting its line settings.
    void thePortTestLeavesAHeldPortAsItWas_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("holder without a lock") << false;
        QTest::newRow("holder with the lock") << true;
    }
    void thePortTestLeavesAHeldPortAsItWas()
    {
        QFETCH(bool, locked);
        TRecordingDialogs dialogs;
        THeldTerminal terminal;
        QVERIFY(terminal.IsOpen());
        if (locked)
            QVERIFY(terminal.Lock());
        // Port 5 now stands for the held terminal, so the port test opens the same device that the
        // holder has open.
        TPortDeviceOverride device(5, terminal.path);
        const termios before = terminal.Settings();
        // A holder without a lock does not keep the port from being reported as usable; one with
        // the lock does. ValidPort must come to the same result.
        QCOMPARE(TryToOpenPort(5), !locked);
        QCOMPARE(ValidPort(SupportedOpSys(), 5), !locked);
        QVERIFY(SameSettings(before, terminal.Settings()));
        // With no lock on the holder's side, a newcomer must be able to take it now, which shows
        // that the port test kept none behind. In the locked row the holder must still have its
        // own.
        QCOMPARE(terminal.LockIsFree(), !locked);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestConfigureStepper)
#include "tst_ConfigureStepper.moc"
