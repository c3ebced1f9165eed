// The serial port component on real pseudo-terminals: the simulated stage as the peer for what
// a user of the port sees, and a bare pseudo-terminal where a test must look at the line
// settings the device was given or must leave the peer deaf.

#include "GlobalValues.h"
#include "KorvelError.h"
#include "RecordingDialogs.h"
#include "SERIAL4.h"
#include "SerialBackend.h"
#include "SerialPortMapping.h"
#include "SerialPortNumbers.h"
#include "StageSimulator.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose far end the test holds: it can read the settings the near end was
// given, send bytes, or never read at all.
class TBarePty
{
public:
    // The device path is filled in last, after the open, grant, unlock and name look-up have all
    // succeeded, so an empty DevicePath() means there is no usable pseudo-terminal.
    TBarePty()
    {
        // O_NOCTTY keeps the pair from becoming the test process's controlling terminal, and
        // O_NONBLOCK lets a write to the far end return at once instead of hanging the test when
        // the buffer is full.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            char name[128];
            if (::ptsname_r(master, name, sizeof name) == 0)
                device = QString::fromLocal8Bit(name);
        }
    }
    // The tests declare the pseudo-terminal before the port, so it is destroyed after it: the port
    // closes while its far end still exists. A master that never opened stays at -1 and is not
    // closed.
    ~TBarePty()
    {
        if (master >= 0)
            ::close(master);
    }
    QString DevicePath() const { return device; }
    // Uses termios2 because it holds the speeds as plain numbers, so a rate without a speed
    // constant can be compared directly. The structure starts zeroed, so a failed ioctl gives
    // zeros rather than leftovers.
    termios2 SlaveSettings() const
    {
        termios2 t{};
        ::ioctl(master, TCGETS2, &t); // a master reports its slave's settings
        return t;
    }
    // True only if a single write took the whole array. A short write, or the -1 of a full buffer,
    // gives false and is not retried.
    bool Send(const QByteArray &bytes) const
    {
        return ::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

private:
    int master = -1;
    QString device;
};

// Needs globalShared to be set: the trace is flushed through it before the file is read, so lines
// still held in memory are counted too. The lines come back without their CR LF ends, which lets a
// test compare whole lines.
QStringList TraceLines(const TTempHome &home)
{
    globalShared->FlushTrace();
    const QByteArray bytes = ReadFileBytes(home.DocumentsPath() + "/DebugStepper.txt");
    return QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts);
}

// Lets the event thread's hand-offs run until cond holds or timeoutMs pass.
template <typename Condition> bool WaitFor(Condition cond, int timeoutMs = 3000)
{
    // The condition is tested before the time, so one that already holds returns true without
    // running a single event. A test that must see late events needs a further wait.
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Events queued for this thread are delivered here, which is what lets a waiting hand-off
        // finish. The short sleep keeps the loop from using a whole processor and gives the event
        // thread time to run.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Waits without running the event loop, so that a hand-off from the event thread stays
// waiting.
template <typename Condition> bool WaitWithoutEvents(Condition cond, int timeoutMs = 3000)
{
    // The same loop as WaitFor without processEvents. It suits conditions that can be seen from
    // outside, such as RxWaiting(), and it leaves a handed-over handler pending, which the closing
    // and destroying tests depend on.
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

} // namespace

// A new TSerial stands on port 1 and is closed, so tests that call SetActive(true) without SetPort
// reach whatever KORVEL_COM1 names. Tests that use another number set that number's variable and
// open the port through SetPort.
class TestSerial : public QObject
{
    Q_OBJECT

private:
    // Gives null when the simulator does not start, so callers check the result before going on.
    // The variable is set after Start(), when the device path is known, and must be set before the
    // port is opened.
    std::unique_ptr<TStageSimulator> StartedSimulator(const TStageSimOptions &options = {})
    {
        auto sim = std::make_unique<TStageSimulator>(options);
        if (!sim->Start())
            return nullptr;
        qputenv("KORVEL_COM1", sim->DevicePath().toLocal8Bit());
        return sim;
    }

    // Ports resolved without a KORVEL_COM variable remember their numbers in the settings:
    // never in the settings of the user who runs the tests.
    std::unique_ptr<TTempHome> home;

private slots:
    void initTestCase() { home = std::make_unique<TTempHome>(); }
    void cleanupTestCase() { home.reset(); }

    // Runs before each test and each data row. The environment belongs to the whole process, so a
    // variable left by one test would otherwise point the next one at a pseudo-terminal that is
    // gone.
    void init()
    {
        for (int n = minPortNumber; n <= maxPortNumber; ++n)
            qunsetenv(SerialPortVariableName(n).toLatin1().constData());
    }

    void writtenBytesArriveUnchanged_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("axis move") << QByteArray("0X0000");
        QTest::newRow("other axis, high digits") << QByteArray("0Y1F40");
        QTest::newRow("unique identifier") << QByteArray("Q");
    }
    void writtenBytesArriveUnchanged()
    {
        QFETCH(QByteArray, command);
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        serial.SetActive(true);
        QVERIFY(serial.Active());
        serial.WriteStringAnsi(command);
        // Writing returns before the peer has necessarily taken the bytes, so the log is waited
        // for before its contents are compared. The received bytes are compared as well as the
        // parsed command, which would show anything added on the way, such as a line end.
        QVERIFY(sim->WaitForLogCount(1, 3000));
        QCOMPARE(sim->Log(), QStringList{QString::fromLatin1(command)});
        QCOMPARE(sim->ReceivedBytes(), command);
        QCOMPARE(serial.WrittenBytes(), quint32(command.size()));
        QCOMPARE(serial.ErrorCode(), 0);
    }

    void singleByteWriteArrives()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        serial.SetActive(true);
        serial.WriteCharAnsi('Q');
        QVERIFY(sim->WaitForLogCount(1, 3000));
        QCOMPARE(sim->ReceivedBytes(), QByteArray("Q"));
    }

    void replyIsReadAsItStands()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        serial.SetActive(true);
        serial.WriteStringAnsi("?");
        // A read takes what has arrived and does not wait for more, so the full reply must be
        // there first: "S/N " is 4 bytes, the digits are 9 and the carriage return is 1, which
        // makes 14.
        QVERIFY(WaitWithoutEvents([&] { return serial.RxWaiting() >= 14; }));
        QByteArray reply;
        QCOMPARE(serial.ReadStringFromSerialAnsi(reply), 14);
        QCOMPARE(reply, QByteArray("S/N 123456789\r"));
        QCOMPARE(serial.RxWaiting(), 0u);
    }

    void readWithNothingReceivedGivesNothing()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        serial.SetActive(true);
        // The string starts with old text to show that an empty read clears it. The
        // single-character read differs: it returns 0 and leaves the caller's character as it was.
        // Neither counts as an error.
        QByteArray reply = "stale";
        QCOMPARE(serial.ReadStringFromSerialAnsi(reply), 0);
        QVERIFY(reply.isEmpty());
        char c = 'x';
        QCOMPARE(serial.ReadCharAnsi(c), 0);
        QCOMPARE(c, 'x');
        QCOMPARE(serial.ErrorCode(), 0);
    }

    void readTakesAtMostQueueSizePlusOne_data()
    {
        QTest::addColumn<int>("queueSize");
        QTest::addColumn<int>("expected");
        QTest::newRow("default 1024 of 2000") << 1024 << 1025;
        QTest::newRow("100 of 2000") << 100 << 101;
        QTest::newRow("queue larger than the input") << 4000 << 2000;
    }
    void readTakesAtMostQueueSizePlusOne()
    {
        QFETCH(int, queueSize);
        QFETCH(int, expected);
        QByteArray waiting;
        // The repeating alphabet makes position visible: a lost or doubled byte shifts the letters
        // after it, and the comparisons with left() and mid() fail.
        for (int i = 0; i < 2000; ++i)
            waiting.append(char('A' + i % 26));
        TStageSimOptions options;
        options.serialText = waiting;
        auto sim = StartedSimulator(options);
        QVERIFY(sim);
        TSerial serial;
        serial.SetRxQueueSize(quint16(queueSize));
        serial.SetActive(true);
        serial.WriteStringAnsi("?");
        // All 2000 bytes must be waiting before the first read, or a short result could come from
        // slow arrival instead of the queue limit.
        QVERIFY(WaitWithoutEvents([&] { return serial.RxWaiting() >= 2000; }));
        QByteArray first;
        QCOMPARE(serial.ReadStringFromSerialAnsi(first), expected);
        QCOMPARE(first, waiting.left(expected));
        QByteArray rest;
        // The second read has the same limit. With 1024 the first read takes 1025 and the second
        // the remaining 975; with 100 both take 101; with 4000 the first takes all 2000 and the
        // second gives 0.
        QCOMPARE(serial.ReadStringFromSerialAnsi(rest), std::min(2000 - expected, queueSize + 1));
        QCOMPARE(rest, waiting.mid(expected, rest.size()));
    }

    void changingTheRateOfAnOpenPortReopensIt()
    {
        // This home hides the fixture's member of the same name, so the trace file holds this
        // test's lines alone. It must exist before globalShared is created and used.
        TTempHome home;
        TRecordingDialogs dialogs;
        globalShared = new CGlobalValues;
        auto sim = StartedSimulator();
        QVERIFY(sim);
        {
            TSerial serial;
            serial.SetActive(true);
            serial.SetBaudrate(9600);
            QCOMPARE(serial.Baudrate(), 9600);
            QVERIFY(serial.Active());
            serial.SetBaudrate(9600); // unchanged: no re-opening
            serial.WriteStringAnsi("0X0010");
            QVERIFY(sim->WaitForLogCount(1, 3000));
        }
        // Two openings are expected: one from SetActive(true) and one from the change to 9600. The
        // second SetBaudrate(9600) must add none. The port is gone by now, but globalShared must
        // still exist because TraceLines flushes through it.
        const QString opened =
            "TSerial.ReOpenPort: COM1 = " + sim->DevicePath() + " (from KORVEL_COM1)";
        QCOMPARE(TraceLines(home).filter("TSerial.").count(opened), 2);
        QVERIFY(dialogs.messages.isEmpty());
        delete globalShared;
        globalShared = nullptr;
    }

    void invalidRateIsRefused_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("9601") << 9601;
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -19200;
        QTest::newRow("above the list") << 460800;
    }
    // A refused rate produces one error dialog and changes nothing else: the port keeps its
    // initial 19200 and stays open.
    void invalidRateIsRefused()
    {
        QFETCH(int, rate);
        TRecordingDialogs dialogs;
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        serial.SetActive(true);
        serial.SetBaudrate(rate);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.at(0).type, TMsgDlgType::mtError);
        QCOMPARE(dialogs.messages.at(0).buttons, TMsgDlgButtons::mbOK);
        QCOMPARE(dialogs.messages.at(0).text, QString("Baudrate is not valid"));
        QCOMPARE(serial.Baudrate(), 19200);
        QVERIFY(serial.Active());
    }

    void everyListedRateIsApplied_data()
    {
        QTest::addColumn<int>("rate");
        // Rates such as 56000 and 128000 have no speed constant in Linux, so they reach the device
        // only if the port passes the number itself.
        for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600,
                         115200, 128000, 256000})
            QTest::newRow(qPrintable(QString::number(rate))) << rate;
    }
    void everyListedRateIsApplied()
    {
        QFETCH(int, rate);
        TRecordingDialogs dialogs;
        TBarePty pty;
        QVERIFY(!pty.DevicePath().isEmpty());
        qputenv("KORVEL_COM2", pty.DevicePath().toLocal8Bit());
        TSerial serial;
        serial.SetPort(2);
        QVERIFY(serial.Active());
        // For the 19200 row this sets the rate the port already has, so the speeds read back are
        // those applied when SetPort opened it. The other rows change the rate of an open port.
        serial.SetBaudrate(rate);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(serial.ErrorCode(), 0);
        // The settings are read from the far end, so they are what the device holds, not what the
        // port remembers. Input and output speed are both checked because termios2 keeps them
        // apart.
        const termios2 t = pty.SlaveSettings();
        QCOMPARE(int(t.c_ospeed), rate);
        QCOMPARE(int(t.c_ispeed), rate);
    }

    void lineSettingsReachTheDevice_data()
    {
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("flow");
        QTest::addColumn<bool>("checkParity");
        QTest::addColumn<uint>("cflagSet");
        QTest::addColumn<uint>("cflagClear");
        QTest::addColumn<uint>("iflagSet");
        QTest::addColumn<uint>("iflagClear");
        // Each row names the bits that must be set and the bits that must be clear in the control
        // and input flags. A bit in neither mask is not checked by that row, and none makes no
        // demand.
        const uint none = 0;
        // ICRNL has to be clear because the stage ends a reply with a carriage return, which that
        // flag would turn into a line feed.
        QTest::newRow("stage line 8N1")
            << int(d8bit) << int(paNone) << int(st1bit) << int(fcNone) << true
            << uint(CS8 | CREAD | CLOCAL) << uint(PARENB | CSTOPB | CRTSCTS) << none
            << uint(INPCK | IXON | IXOFF | ICRNL | PARMRK);
        QTest::newRow("7 data bits, even, 2 stop")
            << int(d7bit) << int(paEven) << int(st2bit) << int(fcNone) << true
            << uint(CS7 | PARENB | CSTOPB) << uint(PARODD | CMSPAR) << uint(INPCK) << none;
        // Parity is still generated, so PARENB and PARODD stay set; switching the check off shows
        // in INPCK alone.
        QTest::newRow("odd, parity not checked")
            << int(d8bit) << int(PaOdd) << int(st1bit) << int(fcNone) << false
            << uint(CS8 | PARENB | PARODD) << uint(CMSPAR) << none << uint(INPCK);
        // Mark and space both use CMSPAR, which makes the parity bit constant. PARODD then chooses
        // its value: set for mark, clear for space.
        QTest::newRow("mark") << int(d8bit) << int(paMark) << int(st1bit) << int(fcNone) << true
                              << uint(PARENB | PARODD | CMSPAR) << none << uint(INPCK) << none;
        QTest::newRow("space") << int(d8bit) << int(paSpace) << int(st1bit) << int(fcNone) << true
                               << uint(PARENB | CMSPAR) << uint(PARODD) << uint(INPCK) << none;
        QTest::newRow("RTS/CTS") << int(d8bit) << int(paNone) << int(st1bit) << int(fcRTS_CTS)
                                 << true << uint(CRTSCTS) << none << none << uint(IXON | IXOFF);
        QTest::newRow("XON/XOFF") << int(d8bit) << int(paNone) << int(st1bit) << int(fcXON_XOF)
                                  << true << none << uint(CRTSCTS) << uint(IXON | IXOFF) << none;
        // This mode sets neither the RTS/CTS flag nor the XON/XOFF flags, so the row can only
        // demand that those stay clear.
        QTest::newRow("DTR/DSR") << int(d8bit) << int(paNone) << int(st1bit) << int(fcDTR_DSR)
                                 << true << none << uint(CRTSCTS) << none << uint(IXON | IXOFF);
    }
    void lineSettingsReachTheDevice()
    {
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, flow);
        QFETCH(bool, checkParity);
        QFETCH(uint, cflagSet);
        QFETCH(uint, cflagClear);
        QFETCH(uint, iflagSet);
        QFETCH(uint, iflagClear);
        TBarePty pty;
        qputenv("KORVEL_COM3", pty.DevicePath().toLocal8Bit());
        TSerial serial;
        serial.SetPort(3);
        QVERIFY(serial.Active());
        // The settings are changed one by one on an open port, and it must still be open after the
        // last one.
        serial.SetDataBits(eDataBits(dataBits));
        serial.SetParity(eParity(parity));
        serial.SetStopBits(eStopBits(stopBits));
        serial.SetFlowMode(eFlowControl(flow));
        serial.SetCheckParity(checkParity);
        QVERIFY(serial.Active());
        const termios2 t = pty.SlaveSettings();
        // A pseudo-terminal keeps CS8 and no PARENB whatever it is given; the flags composed for
        // the device show those, the device itself everything else.
        unsigned cflag = ~0u, iflag = ~0u;
        TSerialLineSettings settings;
        settings.dataBits = dataBits == d7bit ? 7 : 8;
        // Parity and flow are cast by number from the component's enumerations, so both pairs must
        // keep the same numbering. Data and stop bits are translated to plain counts instead.
        settings.parity = TSerialParity(parity);
        settings.stopBits = stopBits == st2bit ? 2 : 1;
        settings.checkParity = checkParity;
        settings.flow = TSerialFlow(flow);
        // Both flag words start with every bit set, so a bit that should be off passes the checks
        // below only if it is actively cleared, not because it was never there.
        ComposeTerminalFlags(settings, cflag, iflag);
        QCOMPARE(cflag & cflagSet, cflagSet);
        QCOMPARE(cflag & cflagClear, 0u);
        QCOMPARE(iflag & iflagSet, iflagSet);
        // The composed input flags are compared for these four bits only. ICRNL, which the first
        // row also wants clear, is checked on the device further down.
        QCOMPARE(iflag & iflagClear & uint(INPCK | IXON | IXOFF | PARMRK), 0u);
        QCOMPARE(cflag & uint(CSIZE), uint(dataBits == d7bit ? CS7 : CS8));
        // Takes out what the pseudo-terminal does not keep before the device is compared. The
        // 7-bit even row asks for CS7, PARENB and CSTOPB, and only CSTOPB is left to check there.
        cflagSet &= ~uint(PARENB | CSIZE);
        QCOMPARE(uint(t.c_cflag) & cflagSet, cflagSet);
        QCOMPARE(uint(t.c_cflag) & cflagClear, 0u);
        QCOMPARE(uint(t.c_iflag) & iflagSet, iflagSet);
        QCOMPARE(uint(t.c_iflag) & iflagClear, 0u);
        // Raw bytes, and a read that takes what is there without waiting.
        QCOMPARE(uint(t.c_lflag & (ICANON | ECHO | ISIG)), 0u);
        QCOMPARE(uint(t.c_oflag & OPOST), 0u);
        QCOMPARE(int(t.c_cc[VMIN]), 0);
        QCOMPARE(int(t.c_cc[VTIME]), 0);
        // 17 and 19 are the ASCII control codes XON and XOFF. They are expected in every row,
        // whatever the flow mode.
        QCOMPARE(int(t.c_cc[VSTART]), 17);
        QCOMPARE(int(t.c_cc[VSTOP]), 19);
    }

    void portThatDoesNotExistStaysClosed_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("error");
        QTest::newRow("missing device") << "/nonexistent/ttyKorvel" << ENOENT;
        QTest::newRow("no device mapped") << "" << ENOENT;
        QTest::newRow("not a terminal") << "file" << ENOTTY;
    }
    void portThatDoesNotExistStaysClosed()
    {
        QFETCH(QString, device);
        QFETCH(int, error);
        QTemporaryDir dir;
        // The word in the row stands for a real file, created afresh for each run. It opens like
        // any path but refuses terminal requests, hence ENOTTY rather than ENOENT.
        if (device == "file") {
            device = dir.filePath("plain-file");
            QVERIFY(WriteFileBytes(device, "not a serial device"));
        }
        qputenv("KORVEL_COM5", device.toLocal8Bit());
        TRecordingDialogs dialogs;
        TSerial serial;
        int errors = 0;
        // A QCOMPARE that fails inside the lambda leaves only the lambda. The count is then not
        // raised, so the check on errors below fails as well.
        serial.SetOnError([&](TSerial *sender) {
            QCOMPARE(sender, &serial);
            ++errors;
        });
        serial.SetNotifyErrors(neNone); // a failed open is reported whatever this says
        serial.SetPort(5);
        QVERIFY(!serial.Active());
        QCOMPARE(serial.ErrorCode(), error);
        QCOMPARE(errors, 1);
        QCOMPARE(TSerial::ErrorCodeText(serial.ErrorCode()),
                 QString::fromLocal8Bit(strerror(error)));
        QVERIFY(dialogs.messages.isEmpty());
        // Calls on the port that failed to open give zero counts, so a caller can poll it without
        // first asking whether it is active.
        QByteArray reply;
        QCOMPARE(serial.ReadStringFromSerialAnsi(reply), 0);
        QCOMPARE(serial.RxWaiting(), 0u);
        QCOMPARE(serial.TxWaiting(), 0u);
    }

    void writingToAClosedPortRecordsTheError()
    {
        TSerial serial;
        int errors = 0;
        serial.SetOnError([&](TSerial *) { ++errors; });
        // A failed write calls OnError even though the notification mode was left as it starts.
        // The queue calls treat that same mode differently and only record their error.
        serial.WriteStringAnsi("0X0000");
        QCOMPARE(serial.ErrorCode(), EBADF);
        QCOMPARE(errors, 1);
    }

    void portIsOpenedExclusively()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial first;
        first.SetActive(true);
        QVERIFY(first.Active());
        TSerial second;
        second.SetActive(true);
        QVERIFY(!second.Active());
        QCOMPARE(second.ErrorCode(), EBUSY);
        // The refused second open must not disturb the first port, so a command is sent through it
        // before it is closed. Only after that close can the second port have the device.
        first.WriteStringAnsi("Q");
        QVERIFY(sim->WaitForLogCount(1, 3000));
        first.SetActive(false);
        QVERIFY(second.ReOpenPort(true));
        QVERIFY(second.Active());
    }

    void portNumberSelectsAndOpens()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        qputenv("KORVEL_COM4", sim->DevicePath().toLocal8Bit());
        TSerial serial;
        serial.SetPort(1); // the current number: nothing happens
        QVERIFY(!serial.Active());
        serial.SetPort(4); // another number opens it, although the port was closed
        QVERIFY(serial.Active());
        QCOMPARE(serial.port(), 4);
        // The numbers on both sides of the range are refused by an exception. The old number and
        // the open port must survive it, which the last two checks confirm.
        QVERIFY_THROWS_EXCEPTION(EKorvelError, serial.SetPort(30));
        QVERIFY_THROWS_EXCEPTION(EKorvelError, serial.SetPort(0));
        // The macro above checks the type of the exception only, so the call is made once more to
        // read its text.
        try {
            serial.SetPort(30);
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(), QString("Range check error"));
        }
        QCOMPARE(serial.port(), 4);
        QVERIFY(serial.Active());
    }

    void messageModeFramesMessages_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("appendCount");
        QTest::addColumn<QList<QByteArray>>("messages");
        // The literals are split after the start byte because a hex escape takes in every hex
        // digit that follows: written in one piece, "\x02AB" would be a single escape. After \x03
        // the letters x, y and z are not hex digits, so no split is needed.
        QTest::newRow("two appended bytes") << QByteArray("\x02"
                                                          "AB\x03xy")
                                            << 2
                                            << QList<QByteArray>{"\x02"
                                                                 "AB\x03xy"};
        // The end byte inside the noise has no effect, since no message has started yet.
        QTest::newRow("bytes before the start are dropped") << QByteArray("noise\x03\x02"
                                                                          "AB\x03xy")
                                                            << 2
                                                            << QList<QByteArray>{"\x02"
                                                                                 "AB\x03xy"};
        // With no appended bytes a message ends at its end byte, so the two letters before the
        // next start belong to neither message and are dropped.
        QTest::newRow("no appended bytes, two messages") << QByteArray("\x02"
                                                                       "A\x03zz\x02"
                                                                       "B\x03")
                                                         << 0
                                                         << QList<QByteArray>{"\x02"
                                                                              "A\x03",
                                                                              "\x02"
                                                                              "B\x03"};
        QTest::newRow("a new start restarts the message") << QByteArray("\x02"
                                                                        "A\x02"
                                                                        "B\x03")
                                                          << 0
                                                          << QList<QByteArray>{"\x02"
                                                                               "B\x03"};
        // Two bytes must follow the end byte and one has come, so the message stays unfinished and
        // the handler is not called.
        QTest::newRow("incomplete message gives nothing") << QByteArray("\x02"
                                                                        "AB\x03x")
                                                          << 2 << QList<QByteArray>{};
    }
    void messageModeFramesMessages()
    {
        QFETCH(QByteArray, received);
        QFETCH(int, appendCount);
        QFETCH(QList<QByteArray>, messages);
        TBarePty pty;
        qputenv("KORVEL_COM1", pty.DevicePath().toLocal8Bit());
        TSerial serial;
        // Mode, append count and handler are all set before the port opens, so they are in place
        // when the first byte can arrive.
        serial.SetRxEventMode(rxMessage);
        serial.SetMessageAppendCount(quint16(appendCount));
        QList<QByteArray> got;
        QList<QThread *> threads;
        serial.SetOnMessage([&](TSerial *, const QByteArray &message) {
            got << message;
            threads << QThread::currentThread();
        });
        serial.SetActive(true);
        QVERIFY(pty.Send(received));
        // The event thread takes every byte itself in this mode.
        QVERIFY(WaitFor([&] { return got.size() >= messages.size() && serial.RxWaiting() == 0; }));
        // The condition can never hold, so this is a plain 100 ms of running events and its result
        // is ignored. The row that expects no message needs it most, since its wait above can end
        // before a wrong one has been delivered.
        WaitFor([] { return false; }, 100); // nothing more is to come
        QCOMPARE(got, messages);
        for (QThread *thread : threads)
            QCOMPARE(thread, QThread::currentThread());
    }

    void receivedDataIsAnnouncedOnTheUserInterfaceThread()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        QList<QByteArray> replies;
        QThread *handlerThread = nullptr;
        // The reply may arrive in pieces and the handler may run with nothing left to read. Pieces
        // are therefore collected, empty reads skipped, and the joined text compared instead of
        // the number of calls.
        serial.SetOnRxData([&](TSerial *sender) {
            handlerThread = QThread::currentThread();
            QByteArray reply;
            sender->ReadStringFromSerialAnsi(reply);
            if (!reply.isEmpty())
                replies << reply;
        });
        serial.SetActive(true);
        serial.WriteStringAnsi("?");
        QVERIFY(WaitFor([&] { return replies.join() == "S/N 123456789\r"; }));
        QCOMPARE(handlerThread, QThread::currentThread());
        serial.WriteStringAnsi("Q");
        QVERIFY(WaitFor([&] { return replies.join().endsWith("ID0042"); }));
    }

    void transmitEmptyIsAnnounced()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        int empties = 0;
        serial.SetOnTxEmpty([&](TSerial *) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            ++empties;
        });
        serial.SetActive(true);
        serial.WriteStringAnsi("0X0000");
        // At least one announcement is asked for, not an exact number, because how often the
        // transmitter runs empty during a write depends on timing.
        QVERIFY(WaitFor([&] { return empties >= 1; }));
    }

    void closingDoesNotWaitForAHandlerThatCannotRun()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        int announcements = 0;
        serial.SetOnRxData([&](TSerial *) { ++announcements; });
        serial.SetActive(true);
        serial.WriteStringAnsi("?");
        // The event loop does not run: the event thread hands OnRxData over and waits.
        QVERIFY(WaitWithoutEvents([&] { return serial.RxWaiting() > 0; }));
        // Data can be waiting before the event thread has noticed it. The pause gives that thread
        // time to hand the handler over and block, which is the state this test closes the port
        // in.
        QThread::msleep(100);
        QElapsedTimer closing;
        closing.start();
        serial.SetActive(false);
        QVERIFY2(closing.elapsed() < 1000, qPrintable(QString::number(closing.elapsed())));
        QVERIFY(!serial.Active());
        // Runs what is still queued for this thread. If closing had left the hand-off behind, the
        // handler would run now and raise the count.
        QCoreApplication::processEvents();
        QCOMPARE(announcements, 0); // the closed port announces nothing afterwards
    }

    void handlerMayCloseThePort()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        qint64 closingMs = -1;
        serial.SetOnRxData([&](TSerial *sender) {
            QElapsedTimer closing;
            closing.start();
            // The event thread is waiting for this very handler to return, so a close that simply
            // waited for that thread would never end. The time is measured inside the handler for
            // that reason.
            sender->ReOpenPort(false);
            closingMs = closing.elapsed();
        });
        serial.SetActive(true);
        serial.WriteStringAnsi("?");
        QVERIFY(WaitFor([&] { return closingMs >= 0; }));
        QVERIFY2(closingMs < 1000, qPrintable(QString::number(closingMs)));
        QVERIFY(!serial.Active());
        // The port opens again and still announces.
        closingMs = -1;
        // After a close from its own handler the port must start announcing again. closingMs was
        // set back to -1, so the wait below ends only when the handler has run a second time.
        QVERIFY(serial.ReOpenPort(true));
        serial.WriteStringAnsi("?");
        QVERIFY(WaitFor([&] { return closingMs >= 0; }));
    }

    void destroyingWhileAHandOffWaitsReturns()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        // The port is held by pointer so that its destruction can be placed between the waiting
        // hand-off and the time check, while the simulator is still alive.
        auto serial = std::make_unique<TSerial>();
        serial->SetOnRxData([](TSerial *) {});
        serial->SetActive(true);
        serial->WriteStringAnsi("?");
        QVERIFY(WaitWithoutEvents([&] { return serial->RxWaiting() > 0; }));
        QThread::msleep(50);
        QElapsedTimer destroying;
        destroying.start();
        serial.reset();
        QVERIFY2(destroying.elapsed() < 1000, qPrintable(QString::number(destroying.elapsed())));
        QCoreApplication::processEvents(); // no hand-off is left for the destroyed port
    }

    void stringWriteTimesOutWhenThePeerDoesNotRead()
    {
        TBarePty pty; // the far end never reads
        qputenv("KORVEL_COM1", pty.DevicePath().toLocal8Bit());
        TSerial serial;
        int errors = 0;
        serial.SetOnError([&](TSerial *) { ++errors; });
        serial.SetActive(true);
        // At the initial 19200 the whole-number quotient would be 1, and 1 x 1048576 ms is more
        // than 17 minutes, so the rate is raised to keep the test short.
        serial.SetBaudrate(115200); // (20000 div 115200) x length = 0: the 500 ms floor holds
        QElapsedTimer writing;
        writing.start();
        // One mebibyte is far more than a pseudo-terminal buffers, so with nobody reading the
        // write must stall. The lower bound of 450 ms leaves a little room for timer rounding
        // below the 500 ms floor.
        serial.WriteStringAnsi(QByteArray(1 << 20, 'x'));
        QVERIFY(writing.elapsed() >= 450);
        QCOMPARE(serial.ErrorCode(), ETIMEDOUT);
        QCOMPARE(errors, 1);
        // Some bytes went into the buffer before the stall, so the count is checked to be below
        // the full length rather than zero.
        QVERIFY(serial.WrittenBytes() < quint32(1 << 20));
    }

    void modemLineCallsOnAPseudoTerminalAreSilent()
    {
        auto sim = StartedSimulator();
        QVERIFY(sim);
        TSerial serial;
        int errors = 0;
        serial.SetOnError([&](TSerial *) { ++errors; });
        // With this mode a failing call reaches OnError. Without it the queue calls would merely
        // record an error, and the count of 0 below would prove less.
        serial.SetNotifyErrors(neEvent);
        serial.SetActive(true);
        serial.SetSignal(msRTS, false);
        serial.SetSignal(msDTR, true);
        serial.Break(1);
        serial.ZapTxQueue();
        serial.ZapRxQueue();
        QCOMPARE(errors, 0);
        QCOMPARE(serial.ErrorCode(), 0);
        // The line must still carry data after the break and the emptied queues, and the simulator
        // must log the command.
        serial.WriteStringAnsi("Q");
        QVERIFY(sim->WaitForLogCount(1, 3000));
    }

    void queueOperationsOnAClosedPortAreReportedWithEvents()
    {
        TSerial serial;
        int errors = 0;
        serial.SetOnError([&](TSerial *) { ++errors; });
        serial.ZapRxQueue(); // dialog mode: recorded only
        QCOMPARE(serial.ErrorCode(), EBADF);
        QCOMPARE(errors, 0);
        serial.SetNotifyErrors(neEvent);
        serial.ZapTxQueue();
        QCOMPARE(errors, 1);
    }

    void automaticMappingPutsUsbAdaptersFirst()
    {
        QTemporaryDir root;
        const QString dev = root.filePath("dev");
        const QString sys = root.filePath("sys");
        QDir().mkpath(dev);
        // The mix tests filter and order together. ttyUSBx has no number, tty0 and console are no
        // serial ports, and ttyS3 gets no entry in the system tree below, so none of them may be
        // listed.
        for (const char *name : {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyS10", "ttyUSB10",
                                 "ttyUSB2", "ttyACM0", "ttyUSBx", "tty0", "console"})
            QVERIFY(WriteFileBytes(dev + "/" + name, {}));
        // Builds the system entry of one port. A null type creates the directory alone; otherwise
        // the type file receives the text as the kernel would write it.
        const auto uart = [&](const char *name, const char *type) {
            QDir().mkpath(sys + "/class/tty/" + name);
            if (type)
                QVERIFY(WriteFileBytes(sys + "/class/tty/" + name + "/type", type));
        };
        uart("ttyS0", "4\n"); // a 16550A
        uart("ttyS1", "0\n"); // listed by the kernel, no hardware
        uart("ttyS10", "4\n");
        QDir().mkpath(sys + "/class/tty/ttyS2/device"); // a driver without a type file
        // USB adapters come first, then ttyACM, then the built-in ports, each group by number and
        // not by text, which would put ttyUSB10 before ttyUSB2. ttyS1 is missing because its type
        // is 0.
        const QStringList expected{dev + "/ttyUSB2", dev + "/ttyUSB10", dev + "/ttyACM0",
                                   dev + "/ttyS0",   dev + "/ttyS2",    dev + "/ttyS10"};
        QCOMPARE(AutomaticSerialDevices(dev, sys), expected);
    }

    void environmentOverridesTheMapping()
    {
        qputenv("KORVEL_COM7", "/dev/ttyKorvelStage");
        // Resolving only looks the path up, so the named device need not exist.
        const TSerialPortMapping mapping = ResolveSerialPort(7);
        QVERIFY(mapping.fromEnvironment);
        QCOMPARE(mapping.devicePath, QString("/dev/ttyKorvelStage"));
        QCOMPARE(mapping.Description(), QString("COM7 = /dev/ttyKorvelStage (from KORVEL_COM7)"));
        const TSerialPortMapping automatic = ResolveSerialPort(29);
        QVERIFY(!automatic.fromEnvironment);
        // The devices of the machine running the test are unknown, so the result is compared with
        // the list it carries itself and the description by its fixed parts. This holds whether or
        // not a 29th device exists.
        QCOMPARE(automatic.devicePath, automatic.automaticDevices.value(29));
        QVERIFY(automatic.Description().startsWith("COM29 = "));
        QVERIFY(automatic.Description().contains("(automatic: "));
    }
};

// Provides a QCoreApplication without a display, which is enough for processEvents to deliver the
// hand-offs. The moc file is included after it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestSerial)
#include "tst_Serial.moc"
