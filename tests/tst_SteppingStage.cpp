// The stage on the line: what creation, the moves and the identification send to the simulated
// controller, what the stage records, and what it writes to the trace file.

#include "GlobalValues.h"
#include "ForwardingSerialDevice.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SimulatedStage.h"
#include "SerialBackend.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>
#include <grp.h>
#include <unistd.h>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Leaves the other simulator options at their defaults, so the serial text stays the default one
// and a test varies the identifier alone.
TStageSimOptions WithIdentifier(const QByteArray &idText)
{
    TStageSimOptions options;
    options.idText = idText;
    return options;
}

// The tests call this while a TTempHome is alive and before the stage is started; a value stored
// later would not be seen by what creation reads. QVERIFY returns from this helper and not from
// the calling test, so after a failed OpenKey the test goes on, already marked as failed.
void StoreStageValue(const QString &name, const QString &value)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey("\\Software\\KorvelShared", true));
    registry.WriteString(name, value);
}

QStringList TraceLines(const TTempHome &home)
{
    // Latin-1 maps one byte to one character, so no byte of the trace is lost or merged in
    // decoding.
    const QByteArray bytes = ReadFileBytes(home.DocumentsPath() + "/DebugStepper.txt");
    // Lines are divided at the pair "\r\n" and not at a lone "\r". A traced answer that ends in a
    // carriage return therefore keeps it at the end of its line.
    QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    // The "\r\n" that ends the last line leaves one empty piece behind it. Dropping that piece
    // makes the size of the list the number of lines, and an empty file gives an empty list
    // instead of one blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Everything a stage test needs, in the order it must be made and released.
struct TStageRig
{
    // The rig serves port 1. Tests that need another port, or a stage without a working port,
    // build the same objects by hand in the same order.
    explicit TStageRig(const TStageSimOptions &options = {}) : port(1, options) {}

    // The stage is made here and not in the constructor, so that a test can store registry values
    // or spoil the trace file between making the rig and creating the stage.
    TSteppingStage &Start()
    {
        stage = std::make_unique<TSteppingStage>();
        stage->Start();
        // Creation sends three commands, the two home moves and "Q". The wait gives the simulator
        // up to three seconds to log them; its outcome is not checked here, so a test that depends
        // on the commands compares the log itself.
        port.sim.WaitForLogCount(3, 3000);
        return *stage;
    }
    // The commands the next action sends.
    QStringList Sent(const std::function<void()> &action, int expected)
    {
        port.sim.WaitForLogCount(3, 3000);
        port.ClearLogged();
        action();
        return port.LogAfter(expected);
    }

    // Members are built from the top down and destroyed from the bottom up, so the temporary home
    // exists before anything that may write files or settings and outlasts them.
    TTempHome home;
    TRecordingDialogs dialogs;
    TGlobalValuesScope global;
    TSimulatedPort port;
    // Declared last and so destroyed first. The destructor of the stage still traces and writes
    // its values to the registry, which needs the port, the global values and the home to be
    // alive.
    std::unique_ptr<TSteppingStage> stage;
};

// A serial device that every open refuses with one error, as the system refuses a device whose
// permissions leave the user out (tests run as root, whom no file mode stops).
class TRefusingDevice : public ISerialDevice
{
public:
    // The code is an errno value such as EACCES, and it is the same for each refused call, so the
    // error a test expects does not depend on which call failed last.
    explicit TRefusingDevice(int code) : code(code) {}
    bool Open(const QString &) override { return Fail(); }
    // Answers false without touching errno, since asking about the state is not a failed
    // operation.
    bool IsOpen() const override { return false; }
    bool Close() override { return Fail(); }
    bool SetBufferSizes(int, int) override { return Fail(); }
    bool ApplyLineSettings(const TSerialLineSettings &) override { return Fail(); }
    void SetWriteTimeout(int) override {}
    // The output count is set to zero before the failure is returned, so a caller that looks at it
    // despite the result does not read an unset value. Read, QueueCounts, ModemStatus and
    // WaitEvent do the same with theirs.
    bool Write(const char *, int, int, int &written) override { written = 0; return Fail(); }
    bool Read(char *, int, int &received) override { received = 0; return Fail(); }
    bool CancelPending(bool, bool) override { return Fail(); }
    bool QueueCounts(unsigned &rx, unsigned &tx) override { rx = tx = 0; return Fail(); }
    bool SetBreakState(bool) override { return Fail(); }
    bool SetRTS(bool) override { return Fail(); }
    bool SetDTR(bool) override { return Fail(); }
    bool ModemStatus(unsigned &status) override { status = 0; return Fail(); }
    bool SetEventMask(unsigned) override { return Fail(); }
    bool WaitEvent(unsigned &events) override { events = 0; return Fail(); }

private:
    // Sets errno as the last step before returning, the way a failed system call leaves it, so
    // that the caller can read the reason straight afterwards.
    bool Fail() const
    {
        errno = code;
        return false;
    }
    int code;
};

// Every port made while it lives gets a refusing device.
struct TRefusingDevices
{
    explicit TRefusingDevices(int code)
    {
        // The code is captured by value, so the factory does not refer back to this object. A
        // stage gets a refusing device only if this object was made before its port was.
        SetSerialDeviceFactory([code] { return std::make_unique<TRefusingDevice>(code); });
    }
    // Replaces the factory by an empty function, so that ports made later, in this test or the
    // next, no longer get refusing devices.
    ~TRefusingDevices() { SetSerialDeviceFactory({}); }
};

// Counts the opens of the system's devices made while it lives.
class TOpenCounting
{
public:
    TOpenCounting()
    {
        // The factory keeps a pointer to this object, and the devices it makes keep a reference to
        // its counter. The object must therefore stay where it is and outlive the stages whose
        // ports it counts, so tests declare it before the stage.
        SetSerialDeviceFactory([this] { return std::make_unique<TCountingOpen>(count); });
    }
    // Takes the factory away before the counter it points to is gone.
    ~TOpenCounting() { SetSerialDeviceFactory({}); }
    int Count() const { return count; }

private:
    // Passes the calls on to the device it wraps and changes nothing but Open, so the stage under
    // test works with its simulated port as usual.
    class TCountingOpen : public TForwardingSerialDevice
    {
    public:
        explicit TCountingOpen(int &count) : count(count) {}
        bool Open(const QString &path) override
        {
            // Counted before the open is passed on, so a refused attempt counts as well as a
            // successful one.
            ++count;
            return device->Open(path);
        }

    private:
        // Refers to the counter of the enclosing object, which lets several devices add to one
        // total.
        int &count;
    };
    int count = 0;
};

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot of the same name ending
// in _data where there is one. The tests share no state: each makes its own temporary home,
// dialogs, global values, port and stage as it needs them, so their order does not matter. Most
// start a stage on a simulated port, clear the creation commands from the log, act, and compare
// the commands, the recorded position or the trace. The expected numbers rest on the default
// travel of 0 to 52500 in x and 0 to 36900 in y.
class TestSteppingStage : public QObject
{
    Q_OBJECT
private slots:
    // The home moves come before the query. The centre is half the default travel: 52500 / 2 =
    // 26250 and 36900 / 2 = 18450. The identifier 42 comes from the default answer of the
    // simulator.
    void creationSendsHomeThenAsksForTheIdentifier()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        const QStringList log = rig.port.LogAfter(3);
        QVERIFY2(log.size() >= 3, qPrintable(log.join(' ')));
        QCOMPARE(log.mid(0, 3), QStringList({"0X0000", "0Y0000", "Q"}));
        // A query may be repeated when its answer is late, so more than three commands are
        // accepted as long as the extra ones are "Q". A further move here would be an error.
        for (const QString &command : log.mid(3))
            QCOMPARE(command, QString("Q"));
        QCOMPARE(stage.x, 0);
        QCOMPARE(stage.y, 0);
        QCOMPARE(stage.unitID, 42);
        QCOMPARE(stage.centreX, 26250);
        QCOMPARE(stage.centreY, 18450);
        QCOMPARE(stage.stepperTraverse, stRight);
        QCOMPARE(stage.port(), 1);
        QVERIFY(stage.Active());
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // Two simulated ports are served at once, and the registry names the second, so a stage that
    // tried its default port first would leave bytes on the first.
    void creationOpensOnlyTheStoredPort()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TSimulatedPort first(1);
        TSimulatedPort second(2);
        StoreStageValue("Port_Number", "2");
        {
            TSteppingStage stage;
            stage.Start();
            QCOMPARE(second.LogAfter(3).mid(0, 3), QStringList({"0X0000", "0Y0000", "Q"}));
            QCOMPARE(stage.port(), 2);
            QCOMPARE(stage.portNumber, 2);
        }
        QVERIFY(first.sim.ReceivedBytes().isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Port 35 lies outside 1 to 29. Two messages are expected: the failed range check, and then
    // the text that belongs to the stage's error code. The stage survives as an object but is not
    // active.
    void portOutsideTheRangeIsReportedAndNothingIsSent()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TSimulatedPort port(1);
        StoreStageValue("Port_Number", "35");
        {
            TSteppingStage stage;
            stage.Start();
            QCOMPARE(dialogs.messages.size(), 2);
            QCOMPARE(dialogs.Texts().first(), QString("TSteppingStage - create error Range check "
                                                      "error: port number 35 is not between 1 "
                                                      "and 29"));
            QCOMPARE(dialogs.Texts().last(), TSerial::ErrorCodeText(stage.ErrorCode()));
            QVERIFY(!stage.Active());
        }
        // The bytes reach the simulator with some delay, so an immediate check could pass before a
        // stray command had arrived.
        QTest::qWait(20);
        QVERIFY(port.sim.ReceivedBytes().isEmpty());
    }

    // The port points to a path that does not exist. A move still succeeds and is recorded: 1234
    // is 0x04D2 and 56 is 0x0038. No dialog is shown for a missing device; the caller learns of it
    // from the report and the contact state.
    void aStageWhosePortCannotBeOpenedStillRecordsItsMoves()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TPortDeviceOverride missing(1, home.Path() + "/no-such-device");
        TSteppingStage stage;
        stage.Start();
        QVERIFY(!stage.Active());
        QVERIFY(stage.lastErrorCode != 0);
        QCOMPARE(stage.unitID, 0);
        QVERIFY(stage.MoveTo(1234, 56));
        QCOMPARE(stage.x, 1234);
        QCOMPARE(stage.y, 56);
        QCOMPARE(stage.lastCommand, QByteArray("0X04D2+0Y0038"));
        QCOMPARE(ReportSerialNumber(&stage), QString("No Stepper detected on comms port 1 (COM1)"));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.Texts().join('\n')));
        // Nothing could be sent: the stage knows it has no contact, and says why.
        QCOMPARE(stage.Contact(), TStageContact::lost);
        const QString lost = stage.LostContactText();
        // The text names 0X0000, the first command of creation, although the move above failed
        // later. The first failure is the one that is kept.
        QVERIFY2(lost.startsWith("The stepper on port COM1 (" + home.Path() +
                                 "/no-such-device) does not answer: the command 0X0000 could not "
                                 "be sent ("),
                 qPrintable(lost));
        // A failed Reconnect returns false and adds its own reason to the text, here the system's
        // message for a path that is not there.
        QVERIFY(!stage.Reconnect());
        QVERIFY2(stage.LostContactText().contains(": the port could not be opened again (No such "
                                                   "file or directory)."),
                 qPrintable(stage.LostContactText()));
    }

    // A device the user may not use is explained in plain words at start-up, naming the group
    // that owns the device and what to do; the trace says the same.
    void aPortTheUserMayNotUseIsExplained_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("named");
        QTest::newRow("owned by dialout") << "dialout" << "It may be used by the members of the group \"dialout\". ";
        QTest::newRow("owned by root") << "root" << "on Debian and Ubuntu the group \"dialout\"). ";
    }
    void aPortTheUserMayNotUseIsExplained()
    {
        QFETCH(QString, group);
        QFETCH(QString, named);
        // The group is looked up for its number, which chown needs. On a system without the group
        // the row is skipped, not failed.
        const struct group *entry = ::getgrnam(group.toLocal8Bit().constData());
        if (!entry)
            QSKIP("this system has no such group");
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        const QString device = home.Path() + "/ttyUSB0";
        // An empty ordinary file takes the place of the device. Its owner and group are what the
        // message is built from, while the refusal itself comes from TRefusingDevices, since root
        // could open the file.
        QVERIFY(WriteFileBytes(device, QByteArray()));
        QCOMPARE(::chown(QFile::encodeName(device).constData(), 0, entry->gr_gid), 0);
        TPortDeviceOverride refused(1, device);
        // Must stand before the stage, because the factory is asked for a device when a port is
        // made.
        TRefusingDevices devices(EACCES);
        TSteppingStage stage;
        stage.Start();
        QVERIFY(!stage.Active());
        QCOMPARE(stage.lastErrorCode, EACCES);
        const QStringList texts = dialogs.Texts();
        // One refusal gives one dialog, even though the home moves and the query of creation could
        // not be sent either.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("The stepper's serial port COM1 (" + device +
                                          ") could not be opened: Permission denied.\n\n"
                                          "You are not allowed to use " + device + ". "),
                 qPrintable(texts.first()));
        QVERIFY2(texts.first().contains(named), qPrintable(texts.first()));
        QVERIFY2(texts.first().contains("then log out and log in again"), qPrintable(texts.first()));
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtWarning);
        bool traced = false;
        // The trace may hold other lines as well, so one line with both the refusal and the group
        // is enough. The expected part is trimmed because its closing blank, which separates
        // sentences in the dialog, need not be in the trace.
        for (const QString &line : TraceLines(home))
            traced = traced || (line.contains("COM1 could not be opened: Permission denied") &&
                                line.contains(named.trimmed()));
        QVERIFY2(traced, qPrintable(TraceLines(home).join('\n')));
        QCOMPARE(ReportSerialNumber(&stage), QString("No Stepper detected on comms port 1 (COM1)"));
    }

    // No TGlobalValuesScope is made here, so globalShared is nil and creation must raise
    // EKorvelError. The owner is given a name because the message begins with it.
    void creationWithoutGlobalValuesIsAnAssertion()
    {
        TTempHome home;
        QObject owner;
        owner.setObjectName("frmKorvelLiteMain");
        try {
            TSteppingStage stage(&owner);
            stage.Start();
            // QFAIL records the failure and returns from the test; it is reached only if nothing
            // was raised.
            QFAIL("the stage was created without globalShared");
        } catch (const EKorvelError &error) {
            // The anchors at both ends pin the whole message, including the missing separator
            // between the owner's name and the class name.
            const QRegularExpression expected(
                "^AOwner: frmKorvelLiteMainTSteppingStage\\.Create: globalShared = nil "
                "\\(KorvelShared/SteppingStage, line 581\\)$");
            QVERIFY2(expected.match(error.Message()).hasMatch(), qPrintable(error.Message()));
        }
    }

    // The first move gives both axes a position other than zero, so that a resent position can be
    // told from a reset one. Then x = 60000 is cut to the limit 52500 = 0xCD14, and y = -5 sends
    // the current 2000 = 0x07D0 again. MoveTo returns true in spite of the negative target.
    void moveToClampsAndResendsAnAxisGivenANegativeTarget()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.MoveTo(300, 2000);
        const QStringList sent = rig.Sent([&] { QVERIFY(stage.MoveTo(60000, -5)); }, 2);
        QCOMPARE(sent, QStringList({"0XCD14", "0Y07D0"}));
        QCOMPARE(stage.x, 52500);
        QCOMPARE(stage.y, 2000);
        QCOMPARE(stage.lastCommand, QByteArray("0XCD14+0Y07D0"));
        QCOMPARE(rig.port.sim.Position('X'), 52500);
    }

    // An axis left alone is still sent its present position, so a MoveTo gives two commands: 300
    // is 0x012C and 1000 is 0x03E8. Code that counts commands must reckon with both.
    void minusOneLeavesAnAxisWhereItIs()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.MoveTo(300, 2000);
        const QStringList sent = rig.Sent([&] { stage.MoveTo(-1, 1000); }, 2);
        QCOMPARE(sent, QStringList({"0X012C", "0Y03E8"}));
        QCOMPARE(stage.GetLastCommand(), QByteArray("0X012C+0Y03E8"));
        QCOMPARE(stage.x, 300);
        QCOMPARE(stage.y, 1000);
    }

    // In contrast to MoveTo, MoveToX returns false for a negative target, though it still resends
    // the present position, 300 = 0x012C. Too large a target is no error: 40000 becomes 36900 =
    // 0x9024 and the result is true. The last command holds one command without the "+" that joins
    // the two of a MoveTo.
    void singleAxisMoves()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.MoveTo(300, 2000);
        QStringList sent = rig.Sent([&] { QVERIFY(!stage.MoveToX(-5)); }, 1);
        QCOMPARE(sent, QStringList({"0X012C"}));
        QCOMPARE(stage.lastCommand, QByteArray("0X012C"));
        sent = rig.Sent([&] { QVERIFY(stage.MoveToY(40000)); }, 1);
        QCOMPARE(sent, QStringList({"0Y9024"}));
        QCOMPARE(stage.y, 36900);
    }

    void lowerTravelLimitIsHeldToo()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        // The limit is changed after creation, which shows that moves read it at the time of the
        // move: 50 is raised to 100 = 0x0064. The x axis stays at 0 and is sent that again.
        stage.minExtensionY = 100;
        const QStringList sent = rig.Sent([&] { stage.MoveTo(-1, 50); }, 2);
        QCOMPARE(sent, QStringList({"0X0000", "0Y0064"}));
        QCOMPARE(stage.y, 100);
    }

    // A negative offset counts as "leave this axis" and not as a step back, so x stays at 300. The
    // y axis goes to 2000 + 50 = 2050 = 0x0802. Moving back takes an absolute target.
    void relativeMoveIgnoresANegativeOffset()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.MoveTo(300, 2000);
        const QStringList sent = rig.Sent([&] { QVERIFY(stage.MoveToRelative(-100, 50)); }, 2);
        QCOMPARE(sent, QStringList({"0X012C", "0Y0802"}));
        QCOMPARE(stage.x, 300);
        QCOMPARE(stage.y, 2050);
    }

    // The centre is 26250 = 0x668A by 18450 = 0x4812, and the top right is 52500 = 0xCD14 by 36900
    // = 0x9024.
    void namedPositions_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("centre") << "Centre" << QStringList({"0X668A", "0Y4812"});
        QTest::newRow("top right") << "TopRightOfTravel" << QStringList({"0XCD14", "0Y9024"});
        QTest::newRow("bottom left") << "BottomLeftOfTravel" << QStringList({"0X0000", "0Y0000"});
    }
    void namedPositions()
    {
        QFETCH(QString, position);
        QFETCH(QStringList, commands);
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        // Leaves the origin first, so that the bottom left row asks for a real change of position.
        stage.MoveTo(1000, 1000);
        const QStringList sent = rig.Sent(
            [&] {
                // QVERIFY inside a lambda returns from the lambda alone. A failure is recorded,
                // and the comparison of the commands below still runs.
                if (position == "Centre")
                    QVERIFY(stage.Centre());
                else if (position == "TopRightOfTravel")
                    QVERIFY(stage.TopRightOfTravel());
                else
                    QVERIFY(stage.BottomLeftOfTravel());
            },
            2);
        QCOMPARE(sent, commands);
    }

    // Early controllers skip a target whose high and low bytes add up to 0x100; the stage sends
    // the next unit instead to the controllers that need it (identifiers 1 ... 119).
    void magicValueCorrection_data()
    {
        QTest::addColumn<QByteArray>("idText");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("reached");
        QTest::newRow("id 42, 511") << QByteArray("ID0042") << 511 << "0X0200" << 512 << 512;
        QTest::newRow("id 42, 32896")
            << QByteArray("ID0042") << 32896 << "0X8081" << 32897 << 32897;
        QTest::newRow("id 42, 512") << QByteArray("ID0042") << 512 << "0X0200" << 512 << 512;
        QTest::newRow("id 1, 511") << QByteArray("0001") << 511 << "0X0200" << 512 << 512;
        QTest::newRow("id 119, 511") << QByteArray("0119") << 511 << "0X0200" << 512 << 512;
        QTest::newRow("id 0, 511") << QByteArray("ID0000") << 511 << "0X01FF" << 511 << 0;
        QTest::newRow("id 120, 511") << QByteArray("0120") << 511 << "0X01FF" << 511 << 0;
    }
    void magicValueCorrection()
    {
        QFETCH(QByteArray, idText);
        QFETCH(int, target);
        QFETCH(QString, command);
        QFETCH(int, recorded);
        QFETCH(int, reached);
        TStageSimOptions options = WithIdentifier(idText);
        // Makes the simulator skip the targets in question. It has to be set before the rig is
        // made, because the port gets its options on construction.
        options.earlyFirmware = true;
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        const QStringList sent = rig.Sent([&] { stage.MoveTo(target, -1); }, 2);
        QCOMPARE(sent, QStringList({command, "0Y0000"}));
        QCOMPARE(stage.x, recorded);
        QCOMPARE(rig.port.sim.Position('X'), reached);
    }

    // 65281 is 0xFF01, and 0xFF + 0x01 = 0x100, so the sum must be formed without being cut to one
    // byte. The travel is raised to 70000, as the default limit would bring the target down to
    // 52500 before the correction could show.
    void correctionForATargetNearTheTopOfSixteenBits()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.maxExtensionX = 70000;
        const QStringList sent = rig.Sent([&] { stage.MoveTo(65281, -1); }, 2);
        QCOMPARE(sent.first(), QString("0XFF02"));
    }

    // Four digits are a minimum and not a fixed width: 70000 = 0x11170 is sent with five. The
    // larger travel is stored before Start, so this also shows that creation reads the limit from
    // the registry.
    void travelBeyondSixteenBitsGivesFiveDigits()
    {
        TStageRig rig;
        StoreStageValue("MaxExtension_X", "100000");
        TSteppingStage &stage = rig.Start();
        const QStringList sent = rig.Sent([&] { stage.MoveTo(70000, -1); }, 2);
        QCOMPARE(sent.first(), QString("0X11170"));
        QCOMPARE(rig.port.sim.Position('X'), 70000);
    }

    // With direction 1 the left-to-right value is added on the way to smaller x: 400 + 30 = 430 =
    // 0x01AE. With direction -1 the right-to-left value is added on the way to larger x: 1500 + 20
    // = 1520 = 0x05F0. The opposite way round with direction -1 adds nothing, and neither does a
    // target of zero or the position the stage already has.
    void reversalCorrections_data()
    {
        QTest::addColumn<int>("xDirection");
        QTest::addColumn<int>("leftToRight");
        QTest::addColumn<int>("rightToLeft");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("command");
        // The stage stands at x = 1000.
        QTest::newRow("towards smaller x") << 1 << 30 << 0 << 400 << "0X01AE";
        QTest::newRow("towards larger x") << 1 << 30 << 0 << 1500 << "0X05DC";
        QTest::newRow("to where it is") << 1 << 30 << 0 << 1000 << "0X03E8";
        QTest::newRow("to zero") << 1 << 30 << 0 << 0 << "0X0000";
        QTest::newRow("reversed, towards larger x") << -1 << 30 << 20 << 1500 << "0X05F0";
        QTest::newRow("reversed, towards smaller x") << -1 << 30 << 20 << 400 << "0X0190";
    }
    void reversalCorrections()
    {
        QFETCH(int, xDirection);
        QFETCH(int, leftToRight);
        QFETCH(int, rightToLeft);
        QFETCH(int, target);
        QFETCH(QString, command);
        // The identifier 0 lies outside the range that gets the 0x100 correction, so a changed
        // target can come from the reversal values alone.
        TStageRig rig(WithIdentifier("ID0000"));
        TSteppingStage &stage = rig.Start();
        // Made before the calibration values are set, so that the stage stands at exactly 1000
        // when the tested move decides its direction.
        stage.MoveTo(1000, -1);
        stage.xDirection = xDirection;
        stage.xCalibrationLeftToRight = leftToRight;
        stage.xCalibrationRightToLeft = rightToLeft;
        const QStringList sent = rig.Sent([&] { stage.MoveTo(target, -1); }, 2);
        QCOMPARE(sent.first(), command);
    }

    // Sums past the 32-bit range lie beyond any travel: the move goes to the limit instead of
    // raising an overflow that no window handler expects from a move.
    void targetsBeyondThirtyTwoBitsAreHeldAtTheTravel_data()
    {
        QTest::addColumn<QString>("motion");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("recordedX");
        QTest::newRow("relative offsets")
            << "relative" << QStringList({"0XCD14", "0Y9024"}) << 52500;
        QTest::newRow("correction towards smaller x")
            << "leftToRight" << QStringList({"0XCD14", "0Y07D0"}) << 52500;
        QTest::newRow("correction towards larger x")
            << "rightToLeft" << QStringList({"0XCD14", "0Y07D0"}) << 52500;
        QTest::newRow("centre of a travel near the top")
            << "centre" << QStringList({"0X40000000", "0Y4812"}) << 1073741824;
    }
    void targetsBeyondThirtyTwoBitsAreHeldAtTheTravel()
    {
        QFETCH(QString, motion);
        QFETCH(QStringList, commands);
        QFETCH(int, recordedX);
        TStageRig rig(WithIdentifier("ID0000"));
        TSteppingStage &stage = rig.Start();
        // The y position 2000 = 0x07D0 is what the two correction rows expect to be resent, since
        // they pass -1 for y.
        stage.MoveTo(1000, 2000);
        constexpr qint32 largest = std::numeric_limits<qint32>::max();
        const QStringList sent = rig.Sent(
            [&] {
                if (motion == "relative") {
                    QVERIFY(stage.MoveToRelative(largest, largest));
                } else if (motion == "leftToRight") {
                    stage.xCalibrationLeftToRight = largest;
                    QVERIFY(stage.MoveTo(400, -1));
                } else if (motion == "rightToLeft") {
                    stage.xDirection = -1;
                    stage.xCalibrationRightToLeft = largest;
                    QVERIFY(stage.MoveTo(1500, -1));
                } else {
                    // Both limits are changed after creation, so Centre has to work from the
                    // present limits and not from the centre found at creation.
                    stage.maxExtensionX = largest;
                    stage.minExtensionX = 1;
                    QVERIFY(stage.Centre());
                }
            },
            2);
        QCOMPARE(sent, commands);
        QCOMPARE(stage.x, recordedX);
        // An overflow that was raised and then shown in a dialog would leave a message here even
        // if the commands were right.
        QVERIFY2(rig.dialogs.messages.isEmpty(), qPrintable(rig.dialogs.Texts().join('\n')));
    }

    // MoveTo records its target and its command as usual but sends nothing. Park, called after it,
    // leaves the recorded position and the last command as MoveTo set them.
    void dummyMovesAreRecordedButNotSent()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        // Clears the commands of creation, so that the log must stay empty from here on.
        rig.Sent([] {}, 0);
        stage.dummyMove = true;
        stage.MoveTo(1234, 56);
        stage.Park();
        // Gives a command sent by mistake the time to reach the simulator before the log is found
        // empty.
        QTest::qWait(20);
        QVERIFY(rig.port.sim.Log().isEmpty());
        QCOMPARE(stage.x, 1234);
        QCOMPARE(stage.y, 56);
        QCOMPARE(stage.lastCommand, QByteArray("0X04D2+0Y0038"));
    }

    // The call only shows its message; it raises nothing, so the test can go straight on to the
    // dialog.
    void stepToIsNotInUse()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.StepTo(3);
        QCOMPARE(rig.dialogs.Texts(), QStringList({"StepTo not currently used"}));
    }

    // MinAxis and MaxAxis are called directly. A letter other than x or y raises EKorvelError in
    // capital or small form alike, while a small "x" or "y" is accepted in the same way as the
    // capital that the moves pass.
    void badAxisInAMoveIsShownAndNothingRecorded()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        try {
            stage.MinAxis("Z");
            QFAIL("MinAxis accepted Z");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(),
                     "MinAxis: axis neither x nor y (KorvelShared/SteppingStage, line 1002)");
        }
        try {
            stage.MaxAxis("z");
            QFAIL("MaxAxis accepted z");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(),
                     "MaxAxis: axis neither x nor y (KorvelShared/SteppingStage, line 1018)");
        }
        QCOMPARE(stage.MinAxis("x"), 0);
        QCOMPARE(stage.MaxAxis("y"), 36900);
    }

    // --- identification

    void reportOfTheAttachedStepper_data()
    {
        QTest::addColumn<QByteArray>("serialText");
        QTest::addColumn<QByteArray>("idText");
        QTest::addColumn<QString>("report");
        QTest::newRow("default controller") << QByteArray("S/N 123456789\r") << QByteArray("ID0042")
                                            << "Stepper 456789 (0042) is attached to port COM1";
        QTest::newRow("no identifier") << QByteArray("S/N 123456789\r") << QByteArray()
                                       << "Stepper Type 456789 is attached to port COM1";
        QTest::newRow("other serial number") << QByteArray("SN 000987654\r") << QByteArray("ID0007")
                                             << "Stepper 987654 (0007) is attached to port COM1";
    }
    void reportOfTheAttachedStepper()
    {
        QFETCH(QByteArray, serialText);
        QFETCH(QByteArray, idText);
        QFETCH(QString, report);
        TStageSimOptions options = WithIdentifier(idText);
        options.serialText = serialText;
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        QCOMPARE(ReportSerialNumber(&stage), report);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // A port that opens but gets no answer is reported with the same words as one that could not
    // be opened, and without a dialog. The objects are made by hand because the rig is tied to
    // port 1.
    void reportOnASilentPort()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TStageSimOptions silent;
        silent.silent = true;
        TSimulatedPort port(3, silent);
        StoreStageValue("Port_Number", "3");
        TSteppingStage stage;
        stage.Start();
        QCOMPARE(ReportSerialNumber(&stage), QString("No Stepper detected on comms port 3 (COM3)"));
        QCOMPARE(stage.unitID, 0);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // An answer that is not understood is quoted in the report. Only its beginning and end are
    // compared, so the length of the quoted part is left open. The identifier stays 0, as it does
    // for a silent controller.
    void reportOfAControllerThatAnswersQuestionMarks()
    {
        TStageSimOptions options;
        options.unknown = true;
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        const QString report = ReportSerialNumber(&stage);
        QVERIFY2(report.startsWith("Unknown return message (?"), qPrintable(report));
        QVERIFY2(report.endsWith(") when querying port COM1"), qPrintable(report));
        QCOMPARE(stage.unitID, 0);
    }

    // The function accepts a null stage and returns a text, so callers need not check the pointer
    // first.
    void reportWithoutAStage()
    {
        QCOMPARE(ReportSerialNumber(nullptr),
                 QString("Error: stepper object has not been created."));
    }

    // The identifier must end in four digits. A carriage return behind them spoils the number and
    // gives 0, in contrast to the serial answer, whose carriage return is dropped. Letters and an
    // empty answer give 0 as well.
    void identifierAtCreation_data()
    {
        QTest::addColumn<QByteArray>("idText");
        QTest::addColumn<int>("unitID");
        QTest::newRow("ID0042") << QByteArray("ID0042") << 42;
        QTest::newRow("ID42 and a carriage return") << QByteArray("ID42\r") << 0;
        QTest::newRow("ID0042 and a carriage return") << QByteArray("ID0042\r") << 0;
        QTest::newRow("letters") << QByteArray("IDWXYZ") << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
    }
    void identifierAtCreation()
    {
        QFETCH(QByteArray, idText);
        QFETCH(int, unitID);
        TStageRig rig(WithIdentifier(idText));
        QCOMPARE(rig.Start().unitID, unitID);
    }

    // One "?" is sent, and the last six characters of "S/N 123456789" are returned. The query also
    // replaces the last command, so a caller that wants the last move must read it before
    // identifying.
    void serialNumberIsTheEndOfTheAnswer()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        rig.Sent([] {}, 0);
        QCOMPARE(stage.GetSerialNumber(), QString("456789"));
        QCOMPARE(rig.port.Logged(), QStringList({"?"}));
        QCOMPARE(stage.lastCommand, QByteArray("?"));
    }

    // The answers to the tries of "?" and "Q" and the answers to earlier moves are no part of
    // the identification, and an answer longer than one read of the port is read whole.
    void identificationReadsOneWholeAnswer_data()
    {
        QTest::addColumn<QByteArray>("serialText");
        QTest::addColumn<QByteArray>("moveReply");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<int>("replyDelayMs");
        QTest::newRow("short type text") << QByteArray("MK2") << QByteArray() << "MK2" << 0;
        QTest::newRow("short type text, answered after 5 ms")
            << QByteArray("MK2") << QByteArray() << "MK2" << 5;
        QTest::newRow("six characters, answered after 5 ms")
            << QByteArray("MK2-01") << QByteArray() << "MK2-01" << 5;
        QTest::newRow("answer of 2 KB")
            << QByteArray(2000, '.') + "S/N 123456789\r" << QByteArray() << "456789" << 0;
        QTest::newRow("moves answered with 2 KB")
            << QByteArray("S/N 123456789\r") << QByteArray(2048, '#') << "456789" << 0;
    }
    void identificationReadsOneWholeAnswer()
    {
        QFETCH(QByteArray, serialText);
        QFETCH(QByteArray, moveReply);
        QFETCH(QString, serialNumber);
        QFETCH(int, replyDelayMs);
        TStageSimOptions options;
        options.serialText = serialText;
        options.moveReply = moveReply;
        options.replyDelayMs = replyDelayMs;
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        QCOMPARE(stage.unitID, 42);
        // Fills the input with the answers to two moves just before the query, in the row where
        // moves are answered.
        stage.MoveTo(1000, 2000);
        QCOMPARE(stage.GetSerialNumber(), serialNumber);
        QCOMPARE(stage.GetUniqueID(), QString("0042"));
        QCOMPARE(ReportSerialNumber(&stage),
                 "Stepper " + serialNumber + " (0042) is attached to port COM1");
    }

    // A query answered at once is not sent again: nothing is piled onto the controller.
    void identifyAsksOnceWhenAnswered()
    {
        TStageSimOptions options;
        options.serialText = "MK2";
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        rig.Sent([&] { stage.GetSerialNumber(); }, 1);
        QCOMPARE(rig.port.Logged(), QStringList({"?"}));
        QCOMPARE(stage.SlowReplyMs(), 0);
    }

    // A controller slower than the reply timeout is heard out before a query is sent again,
    // and is named as slow rather than taken for absent or for another unit.
    void aSlowControllerIsAskedOnceAndNamedAsSlow()
    {
        TStageSimOptions options;
        options.replyDelayMs = 300;
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        QCOMPARE(stage.unitID, 42);
        const QString report = ReportSerialNumber(&stage);
        QCOMPARE(rig.port.Logged(), (QStringList{"0X0000", "0Y0000", "Q", "?", "Q"}));
        const QRegularExpression slow(
            "^Stepper 456789 \\(0042\\) is attached to port COM1, but the stepper on COM1 "
            "answers slowly \\(about (\\d+) ms; the reply timeout is 250 ms\\), so its moves "
            "may be carried out late\\. Set Reply_Timeout in \\\\Software\\\\KorvelShared to "
            "(\\d+) or more\\.$");
        const QRegularExpressionMatch match = slow.match(report);
        QVERIFY2(match.hasMatch(), qPrintable(report));
        const int about = match.captured(1).toInt();
        // The measured time cannot be below the delay of the simulator. The upper bound leaves
        // room for a busy machine.
        QVERIFY2(about >= 300 && about < 1000, qPrintable(report));
        QCOMPARE(match.captured(2).toInt(), 2 * about);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // Answers later than the first query's listening: they come in after the exchange has
    // given up, are drained, and are never taken for the answer to the next query.
    void answersOfThreeSecondsAreDrainedNotMistaken()
    {
        TStageSimOptions options;
        options.replyDelayMs = 3000;
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        QCOMPARE(stage.unitID, 0);
        // The first "Q"'s answer arrives after the stage has stopped waiting for it.
        QTRY_VERIFY_WITH_TIMEOUT(stage.RxWaiting() > 0, 15000);
        const QString report = ReportSerialNumber(&stage);
        const QRegularExpression slow(
            "^The stepper on COM1 answers slowly \\(about (\\d+) ms; the reply timeout is 250 "
            "ms\\), so its moves may be carried out late\\.");
        const QRegularExpressionMatch match = slow.match(report);
        QVERIFY2(match.hasMatch(), qPrintable(report));
        QVERIFY2(match.captured(1).toInt() >= 3000 && match.captured(1).toInt() < 6000,
                 qPrintable(report));
        QVERIFY(!report.contains("0042"));
        QCOMPARE(stage.Contact(), TStageContact::silent);
    }

    // The same delay of 300 ms as in the slow case, but the stored timeout of 600 ms covers it, so
    // the report carries no remark and the slow reply time stays 0.
    void theReplyTimeoutIsAStageSetting()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TStageSimOptions options;
        options.replyDelayMs = 300;
        TSimulatedPort port(1, options);
        StoreStageValue("Reply_Timeout", "600");
        TSteppingStage stage;
        stage.Start();
        QCOMPARE(stage.replyTimeoutMs, 600);
        QCOMPARE(ReportSerialNumber(&stage), QString("Stepper 456789 (0042) is attached to port COM1"));
        QCOMPARE(stage.SlowReplyMs(), 0);
    }

    // A damaged answer's bytes are shown as bytes, not as the characters they would make.
    void damagedAnswersAreShownInHexadecimal()
    {
        TStageSimOptions options;
        options.serialText = "\xFF";
        options.idText = "\xFE\xFE";
        TStageRig rig(options);
        TSteppingStage &stage = rig.Start();
        QCOMPARE(ReportSerialNumber(&stage),
                 QString("Stepper 0xFF (0xFE 0xFE) is attached to port COM1"));
    }

    // A second program on the port is refused the device and told who holds it; it sends
    // nothing.
    void aSecondOpenerIsToldThePortIsInUse()
    {
        TStageRig rig;
        TSteppingStage &first = rig.Start();
        QVERIFY(first.Active());
        rig.port.ClearLogged();
        TSteppingStage second;
        second.Start();
        QVERIFY(!second.Active());
        // Linux keeps a shortened program name here, so reading it gives the name as the system
        // knows it, where the file name of the test could be longer.
        const QString program =
            QString::fromLocal8Bit(ReadFileBytes("/proc/self/comm")).trimmed();
        QCOMPARE(rig.dialogs.Texts(),
                 QStringList{"COM1 (" + rig.port.sim.DevicePath() +
                             ") is in use by another program (" + program + ", process " +
                             QString::number(::getpid()) +
                             "). Nothing is sent to the stage until that program has let go of "
                             "the port and the port is chosen again in Stepper \u25B8 Configure."});
        QCOMPARE(rig.dialogs.messages.first().type, TMsgDlgType::mtWarning);
        QCOMPARE(ReportSerialNumber(&second),
                 "COM1 (" + rig.port.sim.DevicePath() + ") is in use by another program (" +
                     program + ", process " + QString::number(::getpid()) + ").");
        // Checked before the first stage is asked for its report, as that sends queries of its
        // own. The report afterwards shows that the refused stage did not disturb the first one's
        // connection.
        QVERIFY(rig.port.Logged().isEmpty());
        QCOMPARE(ReportSerialNumber(&first), QString("Stepper 456789 (0042) is attached to port COM1"));
    }

    // Creating the stage opens its port once, whatever its number.
    void creationOpensThePortOnce_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("COM1") << 1;
        QTest::newRow("COM3") << 3;
    }
    void creationOpensThePortOnce()
    {
        QFETCH(int, port);
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TSimulatedPort served(port);
        StoreStageValue("Port_Number", QString::number(port));
        // Declared before the stage and so destroyed after it, because the device in the stage
        // refers to this counter.
        TOpenCounting opens;
        TSteppingStage stage;
        stage.Start();
        QVERIFY(stage.Active());
        QCOMPARE(stage.port(), port);
        QCOMPARE(opens.Count(), 1);
    }

    // --- trace file

    void traceWithTheSwitchOffHoldsOnlyTheIdentifierLines()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        stage.MoveTo(1000, 2000);
        stage.Centre();
        // Destroys the stage as reset() would, so that whatever its destructor writes is in the
        // file before the lines are counted.
        delete rig.stage.release();
        // The port layer notes which device it opened; the stage adds only the identifier.
        QStringList lines = TraceLines(rig.home);
        // The lines of the port layer are left out, since their number is not what is tested here.
        lines.removeIf([](const QString &line) { return line.startsWith("TSerial."); });
        QVERIFY2(lines.size() == 3, qPrintable(lines.join('\n')));
        // The first line is checked by its leading blank and its length of 23 characters alone, as
        // its content differs from run to run.
        QVERIFY(lines[0].startsWith(" ") && lines[0].size() == 23);
        QCOMPARE(lines[1], QString("TSteppingStage.GetUniqueID: port no. = 1"));
        QCOMPARE(lines[2], QString("       result: <<0042>>"));
    }

    // The order of the lines shows the path of a move: both targets are corrected first, then x is
    // limited, sent and recorded in full before y is begun. That is why the position after the
    // first command reads 1000, 0. The empty answer between the brackets is there because the
    // default simulator does not answer moves.
    void traceOfAMoveWithTheSwitchOn()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        // Counts what creation has written, so that the comparison starts with the first line of
        // the move.
        const int before = int(TraceLines(rig.home).size());
        stage.SetDebugOn(true);
        stage.MoveTo(1000, 2000);
        // Brings the buffered lines to the file; without it the file read below could lack the end
        // of the move.
        globalShared->FlushTrace();
        const QStringList expected = {
            "TSteppingStage.MoveTo on entry: [xPos, yPos] = 1000, 2000",
            "CorrectPosFor100hexError, on arrival: pos = 1000",
            "CorrectPosFor100hexError, on arrival: pos = 2000",
            "TSteppingStage.MoveToX, on arrival: current x-Position = 0; move to = 1000",
            "MoveToX, , old position 0 writing: currPos = 1000, x = 0",
            "Move (on arrival), axis = X, currPos = 1000",
            "TSteppingStage.MinAxis: X",
            "              result = 0",
            "TSteppingStage.MaxAxis: X",
            "              result = 52500",
            "0X03E8",
            "TSteppingStage.Move  cmd = 0X03E8",
            "TSteppingStage.WriteStringToSerial4",
            "Returned from ReadStringFromSerialAnsi: <<>>",
            "Move, after executing, now at: 1000, 0",
            "TSteppingStage.MoveToY, on arrival: current y-Position = 0; move to = 2000",
            "MoveToY, old position 0 writing: newCurrPos = 2000",
            "Move (on arrival), axis = Y, currPos = 2000",
            "TSteppingStage.MinAxis: Y",
            "              result = 0",
            "TSteppingStage.MaxAxis: Y",
            "              result = 36900",
            "0Y07D0",
            "TSteppingStage.Move  cmd = 0Y07D0",
            "TSteppingStage.WriteStringToSerial4",
            "Returned from ReadStringFromSerialAnsi: <<>>",
            "Move, after executing, now at: 1000, 2000",
            "TSteppingStage.MoveTo on exit: [xPos, yPos] = 1000, 2000, [x, y] = 1000, 2000",
        };
        QCOMPARE(TraceLines(rig.home).mid(before), expected);
    }

    // A negative target given to one axis is traced as a resend of the present position, 0. In the
    // relative move, 0 + 511 is raised to 512 for the controller with identifier 42, yet the
    // closing line still gives 511, the target before the correction.
    void traceOfNegativeTargetsAndTheMagicValue()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        const int before = int(TraceLines(rig.home).size());
        stage.SetDebugOn(true);
        stage.MoveToX(-5);
        stage.MoveToY(-5);
        stage.MoveToRelative(511, -1);
        globalShared->FlushTrace();
        const QStringList lines = TraceLines(rig.home).mid(before);
        QVERIFY(lines.contains("MoveToX, currPos < 0, writing: newCurrPos = 0, x = 0, y = 0"));
        QVERIFY(lines.contains("MoveToY, currPos < 0, writing: newCurrPos = 0, x = 0, y = 0"));
        QVERIFY(lines.contains("CorrectPosFor100hexError, on arrival: pos = 511"));
        QVERIFY(lines.contains("    pos (511) incremented to avoid magic value"));
        QVERIFY(lines.contains("MoveToRelative, written: [xPos, yPos] = 511, 0"));
    }

    // The serial number is traced without brackets and the identifier within "<<" and ">>", so the
    // two kinds of result can be told apart by their text.
    void traceOfTheIdentificationWithTheSwitchOn()
    {
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        const int before = int(TraceLines(rig.home).size());
        stage.SetDebugOn(true);
        stage.GetSerialNumber();
        stage.GetUniqueID();
        const QStringList lines = TraceLines(rig.home).mid(before);
        QVERIFY2(lines.size() >= 5, qPrintable(lines.join('\n')));
        QCOMPARE(lines[0], QString("TSteppingStage.GetSerialNumber: port no. = 1"));
        QVERIFY(lines.contains("       result: 456789"));
        QVERIFY(lines.contains("TSteppingStage.GetUniqueID: port no. = 1"));
        QCOMPARE(lines.last(), QString("       result: <<0042>>"));
        // The answer is traced whole, with the time it took.
        const QRegularExpression answer("^    answer after \\d+ ms: S/N 123456789\r$");
        bool answerTraced = false;
        for (const QString &line : lines)
            answerTraced |= answer.match(line).hasMatch();
        QVERIFY2(answerTraced, qPrintable(lines.join('\n')));
    }

    // The names serve two purposes: they choose the action in the test and, for the plain
    // operations, form the expected line. The last three rows trace a value as well and so need a
    // line of their own.
    void traceOfTheOtherOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("line");
        const QStringList plain = {"Centre",
                                   "BottomLeftOfTravel",
                                   "TopRightOfTravel",
                                   "XToMM",
                                   "YToMM",
                                   "IntrinsicUnitsToMicronsX",
                                   "IntrinsicUnitsToMicronsY",
                                   "MicronsToIntrinsicUnitsX",
                                   "MicronsToIntrinsicUnitsY",
                                   "MMtoIntrinsicUnitsX",
                                   "MMtoIntrinsicUnitsY",
                                   "ReportStepperPosition",
                                   "StepTo",
                                   "CopyValues"};
        for (const QString &operation : plain)
            QTest::newRow(qPrintable(operation)) << operation << "TSteppingStage." + operation;
        QTest::newRow("CurrentX") << "CurrentX"
                                  << "TSteppingStage.CurrentX: 0";
        QTest::newRow("CurrentY") << "CurrentY"
                                  << "TSteppingStage.CurrentY: 0";
        QTest::newRow("GetLastCommand") << "GetLastCommand"
                                        << "TSteppingStage.GetLastCommand: 0X0000+0Y0000";
    }
    void traceOfTheOtherOperations()
    {
        QFETCH(QString, operation);
        QFETCH(QString, line);
        TStageRig rig;
        TSteppingStage &stage = rig.Start();
        // Sets the last command to "0X0000+0Y0000", which the row for GetLastCommand expects, and
        // leaves the stage at 0, 0 for CurrentX and CurrentY.
        stage.MoveTo(0, 0);
        const auto perform = [&] {
            const QHash<QString, std::function<void()>> actions = {
                {"Centre", [&] { stage.Centre(); }},
                {"BottomLeftOfTravel", [&] { stage.BottomLeftOfTravel(); }},
                {"TopRightOfTravel", [&] { stage.TopRightOfTravel(); }},
                {"XToMM", [&] { stage.XToMM(1); }},
                {"YToMM", [&] { stage.YToMM(1); }},
                {"IntrinsicUnitsToMicronsX", [&] { stage.IntrinsicUnitsToMicronsX(1); }},
                {"IntrinsicUnitsToMicronsY", [&] { stage.IntrinsicUnitsToMicronsY(1); }},
                {"MicronsToIntrinsicUnitsX", [&] { stage.MicronsToIntrinsicUnitsX(1); }},
                {"MicronsToIntrinsicUnitsY", [&] { stage.MicronsToIntrinsicUnitsY(1); }},
                {"MMtoIntrinsicUnitsX", [&] { stage.MMtoIntrinsicUnitsX(1); }},
                {"MMtoIntrinsicUnitsY", [&] { stage.MMtoIntrinsicUnitsY(1); }},
                {"ReportStepperPosition", [&] { stage.ReportStepperPosition(); }},
                {"StepTo", [&] { stage.StepTo(1); }},
                {"CopyValues", [&] { stage.CopyValues(&stage); }},
                {"CurrentX", [&] { stage.CurrentX(); }},
                {"CurrentY", [&] { stage.CurrentY(); }},
                {"GetLastCommand", [&] { stage.GetLastCommand(); }},
            };
            // A name that is not in the table gives an empty function, and calling that throws. A
            // new row in the data therefore needs an entry here too.
            actions.value(operation)();
        };

        // The first run is made with the switch off and must not leave the line; the second, with
        // the switch on, must begin with it. Running both in one test shows that the switch makes
        // the difference.
        perform();
        globalShared->FlushTrace();
        QVERIFY(!TraceLines(rig.home).contains(line));

        const int before = int(TraceLines(rig.home).size());
        stage.SetDebugOn(true);
        perform();
        globalShared->FlushTrace();
        const QStringList lines = TraceLines(rig.home).mid(before);
        QVERIFY2(!lines.isEmpty(), "nothing traced");
        // Only the first line is compared, because operations such as Centre go on to trace the
        // move they make.
        QCOMPARE(lines.first(), line);
    }

    // The destructor traces its own line first and the saving of the values to the registry after
    // it. The last two lines are taken, as creation and the port write lines of their own before
    // them.
    void releaseWithTheSwitchOnIsTraced()
    {
        TStageRig rig;
        rig.Start().SetDebugOn(true);
        rig.stage.reset();
        const QStringList lines = TraceLines(rig.home);
        QCOMPARE(
            lines.mid(lines.size() - 2),
            QStringList({"TSteppingStage.Destroy", "TSteppingStage.WriteStepperValuesToRegistry"}));
    }

    void traceFileThatCannotBeReopenedIsReported()
    {
        TStageRig rig;
        const QString trace = rig.home.DocumentsPath() + "/DebugStepper.txt";
        // The removal must succeed, which shows that the file is there before the stage is
        // created.
        QVERIFY(QFile::remove(trace));
        // A directory of the same name cannot be opened for writing as a file, even by root, whom
        // file permissions would not stop.
        QVERIFY(QDir().mkpath(trace));
        TSteppingStage &stage = rig.Start();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QVERIFY2(rig.dialogs.Texts().first().startsWith(
                     "TSteppingStage.Create, failed to initialise debug reporting: "),
                 qPrintable(rig.dialogs.Texts().first()));
        QVERIFY(rig.dialogs.Texts().first().endsWith(". Check permissions on file " + trace));
        // The failed trace costs one message and nothing else: the stage goes on to identify the
        // controller.
        QCOMPARE(stage.unitID, 42);
    }
};

// Runs the tests with a core application, so no display is needed; the messages go to the
// recording dialogs. The include that follows brings in the meta-object code, which a Q_OBJECT
// class defined in a source file needs.
QTEST_GUILESS_MAIN(TestSteppingStage)
#include "tst_SteppingStage.moc"
