// Which device each port number stands for: the numbering rule, the identities it keeps, and
// the stage on adapters that appear in another order, move behind another number or are gone,
// each adapter a real pseudo-terminal served by a simulated controller.

#include "CountedSerialDevices.h"
#include "ForwardingSerialDevice.h"
#include "FakeSerialDevices.h"
#include "GlobalValues.h"
#include "KorLibShared.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SERIAL4.h"
#include "SerialBackend.h"
#include "SerialPortMapping.h"
#include "SerialPortNumbers.h"
#include "SimulatedStage.h"
#include "StageHomeWarning.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <cerrno>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHomeWarning = QStringLiteral(
    "Stepper will now go to \"Home\"; please check that the stage is clear and/or lowered.");

// A simulated controller on a USB adapter of its own.
struct TAdapter
{
    explicit TAdapter(const QByteArray &serialText)
    {
        TStageSimOptions options;
        options.serialText = serialText;
        sim = std::make_unique<TStageSimulator>(options);
        started = sim->Start();
        ForgetBytesWrittenTo(sim->DevicePath());
    }
    // The commands received, once every byte written to the adapter has been taken.
    QStringList Logged() const
    {
        QElapsedTimer timer;
        timer.start();
        while (!sim->HasHandled(BytesWrittenTo(sim->DevicePath())) && timer.elapsed() < 3000)
            QTest::qWait(1);
        return sim->Log();
    }
    std::unique_ptr<TStageSimulator> sim;
    bool started = false;
};

QMap<int, QString> Remembered(std::initializer_list<std::pair<int, QString>> pairs)
{
    QMap<int, QString> map;
    for (const auto &pair : pairs)
        map.insert(pair.first, pair.second);
    return map;
}

void StoreValue(const QString &key, const QString &name, const QString &value)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

QString StoredValue(const QString &key, const QString &name)
{
    TRegistry registry;
    return registry.OpenKey(key, false) ? registry.ReadString(name) : QString();
}

const QString stageKey = QStringLiteral("\\Software\\KorvelShared");
const QString usbA = QStringLiteral("usb 0403:6001 AAAA");
const QString usbB = QStringLiteral("usb 0403:6001 BBBB");

// Opens the system's devices with an ordinary user's privileges (root, whom no file mode stops,
// is kept as the saved user to come back to).
class TUnprivilegedOpens
{
public:
    TUnprivilegedOpens()
    {
        SetSerialDeviceFactory([] { return std::make_unique<TDevice>(); });
    }
    ~TUnprivilegedOpens() { SetSerialDeviceFactory({}); }

private:
    class TDevice : public TForwardingSerialDevice
    {
    public:
        bool Open(const QString &path) override
        {
            const bool dropped = ::geteuid() == 0 && ::setresuid(65534, 65534, 0) == 0;
            const bool opened = device->Open(path);
            const int error = errno;
            if (dropped && ::setresuid(0, 0, 0) != 0)
                qFatal("could not take root's privileges back");
            errno = error;
            return opened;
        }
    };
};

} // namespace

class TestSerialPortNumbers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every number goes by the numbering here, none by a variable.
        for (int n = minPortNumber; n <= maxPortNumber; ++n)
            qunsetenv(SerialPortVariableName(n).toLatin1().constData());
    }

    // --- the rule

    void numbering_data()
    {
        QTest::addColumn<QStringList>("attached"); // identities, in the kernel's order
        QTest::addColumn<QString>("remembered");   // "1=A 2=B"
        QTest::addColumn<QString>("numbers");      // "1=A 2=B"
        QTest::newRow("first run: the kernel's order") << QStringList{"A", "B", "S"} << ""
                                                       << "1=A 2=B 3=S";
        QTest::newRow("second adapter named first keeps nothing from the first")
            << QStringList{"B", "A"} << "1=A" << "1=A 2=B";
        QTest::newRow("both remembered, found in the other order")
            << QStringList{"B", "A"} << "1=A 2=B" << "1=A 2=B";
        QTest::newRow("a gone device frees its number")
            << QStringList{"B", "C"} << "1=A 2=B" << "1=C 2=B";
        QTest::newRow("a number kept while a lower one is free")
            << QStringList{"C"} << "3=C" << "3=C";
        QTest::newRow("nothing attached") << QStringList{} << "1=A" << "";
    }
    void numbering()
    {
        QFETCH(QStringList, attached);
        QFETCH(QString, remembered);
        QFETCH(QString, numbers);
        QList<TSerialDevice> devices;
        for (const QString &identity : attached)
            devices.append({"/dev/" + identity, identity});
        QMap<int, QString> memory;
        for (const QString &pair : remembered.split(' ', Qt::SkipEmptyParts))
            memory.insert(pair.section('=', 0, 0).toInt(), pair.section('=', 1));
        QStringList given;
        const QMap<int, TSerialDevice> result = NumberSerialDevices(devices, memory);
        for (auto it = result.begin(); it != result.end(); ++it) {
            QCOMPARE(it.value().path, "/dev/" + it.value().identity);
            given << QString::number(it.key()) + "=" + it.value().identity;
        }
        QCOMPARE(given.join(' '), numbers);
    }

    void identities()
    {
        TFakeSerialDevices devices;
        QVERIFY(devices.Attach("ttyUSB0", "/dev/null", "A1B2C3"));
        QVERIFY(devices.Attach("ttyUSB1", "/dev/zero", "", "1a86", "7523"));
        QVERIFY(devices.AttachFile("ttyS0", 0600));
        QDir().mkpath(devices.Roots().dev + "/serial/by-id");
        QVERIFY(QFile::link(devices.DevicePath("ttyUSB1"),
                            devices.Roots().dev + "/serial/by-id/usb-1a86_USB_Serial-if00-port0"));
        const TSerialDeviceRoots roots = devices.Roots();
        QCOMPARE(SerialDeviceIdentity(devices.DevicePath("ttyUSB0"), roots),
                 QString("usb 0403:6001 A1B2C3"));
        // Without a serial number two such adapters could not be told apart: the link udev
        // made for it names it instead.
        QCOMPARE(SerialDeviceIdentity(devices.DevicePath("ttyUSB1"), roots),
                 QString("by-id usb-1a86_USB_Serial-if00-port0"));
        QCOMPARE(SerialDeviceIdentity(devices.DevicePath("ttyS0"), roots),
                 devices.DevicePath("ttyS0"));
        QCOMPARE(SerialIdentityText("usb 0403:6001 A1B2C3"),
                 QString("the USB adapter 0403:6001 with serial number A1B2C3"));
        QCOMPARE(SerialIdentityText("by-id usb-1a86_USB_Serial-if00-port0"),
                 QString("/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0"));
    }

    // A user not in the group that owns the device cannot read it, and must still see it: the
    // open then says why it fails. The test drops root's privileges for the look, since no
    // file mode stops root.
    void devicesTheUserMayNotReadAreListed()
    {
        TFakeSerialDevices devices;
        QVERIFY(devices.AttachFile("ttyUSB0", 0600));
        QVERIFY(devices.AttachFile("ttyACM0", 0660));
        // Real and effective user both, since a look at the mode may go by either; root is
        // kept as the saved user to come back to.
        const bool dropped = ::geteuid() == 0 && ::setresuid(65534, 65534, 0) == 0;
        const QStringList listed = AutomaticSerialDevices(devices.Roots().dev, devices.Roots().sys);
        if (dropped)
            QCOMPARE(::setresuid(0, 0, 0), 0);
        QCOMPARE(listed, (QStringList{devices.DevicePath("ttyUSB0"), devices.DevicePath("ttyACM0")}));
    }

    // The whole way for a user outside the device's group: the adapter is numbered although
    // the user cannot read it, the open is refused by the system, and the operator is told
    // why and what to do; nothing is said of the stage going home, since it cannot.
    void anAdapterTheUserMayNotOpenIsNumberedAndExplained()
    {
        if (::geteuid() != 0)
            QSKIP("the test makes the device unreadable for another user, as root");
        const struct group *dialout = ::getgrnam("dialout");
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TFakeSerialDevices devices;
        TAdapter stepper("S/N 111111111\r");
        const QByteArray pty = stepper.sim->DevicePath().toLocal8Bit();
        QCOMPARE(::chown(pty.constData(), 0, dialout ? dialout->gr_gid : 0), 0);
        QCOMPARE(::chmod(pty.constData(), 0660), 0);
        QVERIFY(devices.Attach("ttyUSB0", stepper.sim->DevicePath(), "AAAA"));
        TUnprivilegedOpens asUser;
        TSteppingStage stage(nullptr, WarnStageGoesHome);
        stage.Start();
        QVERIFY(!stage.Active());
        const QString device = devices.DevicePath("ttyUSB0");
        QCOMPARE(dialogs.Texts().size(), 1);
        QVERIFY2(dialogs.Texts().first().startsWith(
                     "The stepper's serial port COM1 (" + device +
                     ") could not be opened: Permission denied.\n\nYou are not allowed to use " +
                     device + ". "),
                 qPrintable(dialogs.Texts().first()));
        if (dialout)
            QVERIFY(dialogs.Texts().first().contains("the group \"dialout\""));
        QVERIFY(stepper.Logged().isEmpty());
    }

    // --- the stage on the numbered adapters

    // The stepper's adapter keeps its number when a second adapter is plugged in and the
    // kernel names the two the other way round.
    void twoAdaptersInEitherOrderKeepTheirNumbers()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TCountedSerialDevices counting;
        TFakeSerialDevices devices;
        TAdapter stepper("S/N 111111111\r");
        TAdapter other("S/N 222222222\r");
        QVERIFY(stepper.started && other.started);

        QVERIFY(devices.Attach("ttyUSB0", stepper.sim->DevicePath(), "AAAA"));
        {
            TSteppingStage stage(nullptr, WarnStageGoesHome);
            stage.Start();
            QCOMPARE(ReportSerialNumber(&stage),
                     QString("Stepper 111111 (0042) is attached to port COM1"));
        }
        QCOMPARE(StoredValue(stageKey, "Port_Device"), usbA);
        QCOMPARE(StoredValue(SerialPortNumbersKey(), "COM1"), usbA);

        // Plugged in again with a second adapter, which the kernel now names first.
        devices.Detach("ttyUSB0");
        QVERIFY(devices.Attach("ttyUSB0", other.sim->DevicePath(), "BBBB"));
        QVERIFY(devices.Attach("ttyUSB1", stepper.sim->DevicePath(), "AAAA"));
        stepper.sim->ClearLog();
        dialogs.Clear();
        {
            TSteppingStage stage(nullptr, WarnStageGoesHome);
            stage.Start();
            QCOMPARE(stage.DevicePath(), devices.DevicePath("ttyUSB1"));
            QCOMPARE(ReportSerialNumber(&stage),
                     QString("Stepper 111111 (0042) is attached to port COM1"));
            QCOMPARE(ResolveSerialPort(2).devicePath, devices.DevicePath("ttyUSB0"));
        }
        QCOMPARE(dialogs.Texts(), QStringList{kHomeWarning});
        QCOMPARE(stepper.Logged().mid(0, 3), (QStringList{"0X0000", "0Y0000", "Q"}));
        QVERIFY(other.Logged().isEmpty());
        QCOMPARE(StoredValue(SerialPortNumbersKey(), "COM2"), usbB);
    }

    // The stepper's adapter sits behind another number now (its number went to another
    // adapter while it was unplugged): the operator is told where each one is and chooses.
    void stepperBehindAnotherNumberIsAskedAbout_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("follow the stepper") << int(mrYes);
        QTest::newRow("send nothing") << int(mrNo);
    }
    void stepperBehindAnotherNumberIsAskedAbout()
    {
        QFETCH(int, answer);
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TCountedSerialDevices counting;
        TFakeSerialDevices devices;
        TAdapter stepper("S/N 111111111\r");
        TAdapter other("S/N 222222222\r");
        QVERIFY(devices.Attach("ttyUSB0", other.sim->DevicePath(), "BBBB"));
        QVERIFY(devices.Attach("ttyUSB1", stepper.sim->DevicePath(), "AAAA"));
        StoreValue(SerialPortNumbersKey(), "COM1", usbB);
        StoreValue(SerialPortNumbersKey(), "COM2", usbA);
        StoreValue(stageKey, "Port_Number", "1");
        StoreValue(stageKey, "Port_Device", usbA);
        dialogs.answers << answer;

        TSteppingStage stage(nullptr, WarnStageGoesHome);
        stage.Start();
        const QString where =
            "The stepper's serial device, the USB adapter 0403:6001 with serial number AAAA, is "
            "now COM2 (" + devices.DevicePath("ttyUSB1") + "); COM1 is now " +
            devices.DevicePath("ttyUSB0") +
            " (the USB adapter 0403:6001 with serial number BBBB).";
        QCOMPARE(dialogs.messages.first().text,
                 where + "\n\nSend the stage commands to COM2, where the stepper is now?\n(No: "
                         "nothing is sent to the stage until its port is chosen in Stepper "
                         "\u25B8 Configure.)");
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtConfirmation);
        if (answer == mrYes) {
            QCOMPARE(stage.portNumber, 2);
            QCOMPARE(dialogs.Texts().mid(1), QStringList{kHomeWarning});
            QCOMPARE(ReportSerialNumber(&stage),
                     QString("Stepper 111111 (0042) is attached to port COM2"));
            QCOMPARE(stepper.Logged().mid(0, 3), (QStringList{"0X0000", "0Y0000", "Q"}));
        } else {
            QVERIFY(!stage.Active());
            QCOMPARE(dialogs.messages.size(), 1); // no "Home" warning: nothing moves
            QCOMPARE(ReportSerialNumber(&stage),
                     where + " No stage commands are sent to COM1.");
            stage.MoveTo(1000, 1000);
            QVERIFY(stepper.Logged().isEmpty());
        }
        QVERIFY(other.Logged().isEmpty());
    }

    // The stepper's adapter is not attached: the number's new device gets nothing unless the
    // operator says so; with no device at all there is nothing to ask, only to tell.
    void stepperDeviceGone_data()
    {
        QTest::addColumn<bool>("otherAttached");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told");
        const QString gone = "The stepper's serial device, the USB adapter 0403:6001 with serial "
                             "number AAAA, is not attached";
        QTest::newRow("another adapter, used") << true << int(mrYes) << gone + "; COM1 is now ";
        QTest::newRow("another adapter, not used") << true << int(mrNo) << gone + "; COM1 is now ";
        QTest::newRow("nothing attached")
            << false << int(mrYes)
            << gone + ", and COM1 stands for no device now.\n\nNothing is sent to the stage. "
                      "Attach the stepper and choose its port in Stepper \u25B8 Configure.";
    }
    void stepperDeviceGone()
    {
        QFETCH(bool, otherAttached);
        QFETCH(int, answer);
        QFETCH(QString, told);
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TCountedSerialDevices counting;
        TFakeSerialDevices devices;
        TAdapter other("S/N 222222222\r");
        if (otherAttached)
            QVERIFY(devices.Attach("ttyUSB0", other.sim->DevicePath(), "BBBB"));
        StoreValue(stageKey, "Port_Device", usbA);
        dialogs.answers << answer;

        TSteppingStage stage(nullptr, WarnStageGoesHome);
        stage.Start();
        QVERIFY2(dialogs.messages.first().text.startsWith(told),
                 qPrintable(dialogs.messages.first().text));
        const bool used = otherAttached && answer == mrYes;
        QCOMPARE(stage.Active(), used);
        QCOMPARE(dialogs.Texts().contains(kHomeWarning), used);
        if (used) {
            QCOMPARE(ReportSerialNumber(&stage),
                     QString("Stepper 222222 (0042) is attached to port COM1"));
            QCOMPARE(other.Logged().mid(0, 2), (QStringList{"0X0000", "0Y0000"}));
        } else {
            QVERIFY(ReportSerialNumber(&stage).endsWith(" No stage commands are sent to COM1."));
            QVERIFY(other.Logged().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestSerialPortNumbers)
#include "tst_SerialPortNumbers.moc"
