// Port names, the port tests and the operating-system detection that chooses the test.

#include "GlobalValues.h"
#include "KORgloblShared.h"
#include "RecordingDialogs.h"
#include "SimulatedStage.h"
#include "SteppingStage.h"
#include "SystemInfo.h"
#include "TestSupport.h"

#include <QTest>

namespace {

// Builds the tail of the expected messages from SupportEmailAddress() at run time, so the
// expectations follow a change of address without being edited.
QString ContactText()
{
    return "please contact " + SupportEmailAddress();
}

} // namespace

// Checks port names, port probing and the choice of operating-system type, mostly through tables
// of rows and the messages the calls leave in a TRecordingDialogs. The recorder has to exist
// before the calls under test, because the tests compare its contents in order afterwards. Devices
// are simulated with TSimulatedPort, or pointed at a path that does not exist with
// TPortDeviceOverride. Where a TTempHome is used it is declared first, so it is destroyed last and
// outlives the objects that rely on it.
class TestSteppingStagePorts : public QObject
{
    Q_OBJECT
private slots:
    void portNames_data()
    {
        QTest::addColumn<int>("portId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("setPortName");
        QTest::addColumn<int>("portNumber");
        // Valid ids run from 1 to 29, and the rows take both ends and the first value beyond each.
        // An invalid id gives an empty name, 0 from SetPortName and -1 from PortIdToPortNumber.
        QTest::newRow("first") << 1 << "COM1" << 1 << 1;
        QTest::newRow("last") << 29 << "COM29" << 29 << 29;
        QTest::newRow("zero") << 0 << "" << 0 << -1;
        QTest::newRow("thirty") << 30 << "" << 0 << -1;
        QTest::newRow("negative") << -2 << "" << 0 << -1;
    }
    void portNames()
    {
        QFETCH(int, portId);
        QFETCH(QString, name);
        QFETCH(int, setPortName);
        QFETCH(int, portNumber);
        TRecordingDialogs dialogs;
        QCOMPARE(PortIdToPortName(portId), name);
        QCOMPARE(QString::fromLatin1(PortIdToPortNameAnsi(portId)), name);
        QCOMPARE(SetPortName(portId), setPortName);
        QCOMPARE(PortIdToPortNumber(portId), portNumber);
        // The empty name also marks the row as invalid, so valid rows end here with no message
        // allowed.
        if (!name.isEmpty()) {
            QVERIFY(dialogs.messages.isEmpty());
            return;
        }
        const QString n = QString::number(portId);
        // Four calls were made but three messages are expected: PortIdToPortNumber returns -1
        // silently. The list is in call order, so reordering the calls above means reordering it
        // too.
        QCOMPARE(dialogs.Texts(),
                 QStringList({"PortIdToPortName: Invalid value of portId: " + n,
                              "PortIdToPortNameAnsi: Invalid value of portId: " + n,
                              "SetPortName: Invalid value of port"}));
        for (const TRecordedMessage &message : dialogs.messages)
            QCOMPARE(message.type, TMsgDlgType::mtWarning);
    }

    void tryToOpenPort()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TSimulatedPort served(5);
        // The temporary home holds no such entry, so opening port 6 fails whatever hardware the
        // test machine has.
        TPortDeviceOverride missing(6, home.Path() + "/no-such-device");
        QVERIFY(TryToOpenPort(5));
        QVERIFY(TryToOpenPort(5)); // closed again after the test
        QVERIFY(!TryToOpenPort(6));
        QVERIFY(!TryToOpenPort(0));
        QVERIFY(!TryToOpenPort(30));
        // Unlike the name functions, TryToOpenPort turns down the invalid ids 0 and 30 without a
        // message.
        QVERIFY(dialogs.messages.isEmpty());
        // Probing must not leave a trace in the simulated device's log, even after two successful
        // opens.
        QVERIFY(served.sim.Log().isEmpty());
    }

    void aPortTheStageHoldsCannotBeOpenedAgain()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TGlobalValuesScope global;
        TSimulatedPort served(1);
        {
            // The inner block ends the stage's life, which releases port 1 before the last check
            // expects it to be valid again.
            TSteppingStage stage;
            stage.Start();
            QVERIFY(stage.Active());
            QVERIFY(!TryToOpenPort(1));
            QVERIFY(!ValidPort(SupportedOpSys(), 1));
            // Existence and availability differ: a port in use still exists, although
            // TryToOpenPort and ValidPort both refuse it.
            QVERIFY(PortExists(opsysTypeWinNT, "COM1"));
        }
        QVERIFY(ValidPort(SupportedOpSys(), 1));
    }

    void portExists()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TSimulatedPort served(7);
        TPortDeviceOverride missing(8, home.Path() + "/no-such-device");
        QVERIFY(PortExists(opsysTypeWinNT, "COM7"));
        QVERIFY(PortExists(opsysTypeWin2000, "COM7"));
        // The port name is matched without regard to case.
        QVERIFY(PortExists(opsysTypeWinXP, "com7"));
        QVERIFY(!PortExists(opsysTypeWinNT, "COM8"));
        QVERIFY(!PortExists(opsysTypeWinNT, "LPT1"));
        // This check has to come before the COM30 call, which is the one that adds a warning. A
        // missing device and a name that is not a COM port give false silently.
        QVERIFY(dialogs.messages.isEmpty());

        QVERIFY(!PortExists(opsysTypeWinNT, "COM30"));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtWarning);
        QVERIFY2(dialogs.messages[0].text.startsWith(
                     "Range Check error (probable cause, port does not exist):"),
                 qPrintable(dialogs.messages[0].text));
    }

    void portTestsOnSystemsThatCannotTestPorts_data()
    {
        QTest::addColumn<int>("opSys");
        QTest::addColumn<QString>("portExistsMessage");
        QTest::addColumn<QString>("validPortMessage");
        // ValidPort gives the same text for all four types, while PortExists has separate wordings
        // for unknown, 95/98 and Vista.
        const QString unrecognisedValid =
            "ValidPort: Unrecognised Windows operating system: " + ContactText();
        QTest::newRow("unknown") << int(opsysTypeUnknown)
                                 << "PortExists: Unrecognised Windows operating system: " +
                                        ContactText()
                                 << unrecognisedValid;
        const QString old = "This version does not support Windows 95/98: " + ContactText() +
                            " and request a version for this operating system";
        QTest::newRow("95") << int(opsysTypeWin95) << old << unrecognisedValid;
        QTest::newRow("98") << int(opsysTypeWin98) << old << unrecognisedValid;
        QTest::newRow("Vista")
            << int(opsysTypeVista)
            << "PortExists: Unrecognised or Unsupported Windows operating system: " + ContactText()
            << unrecognisedValid;
    }
    void portTestsOnSystemsThatCannotTestPorts()
    {
        QFETCH(int, opSys);
        QFETCH(QString, portExistsMessage);
        QFETCH(QString, validPortMessage);
        TTempHome home;
        TRecordingDialogs dialogs;
        // Port 1 is served, so a false result below comes from the operating-system type and not
        // from a missing device.
        TSimulatedPort served(1);
        QVERIFY(!PortExists(TSupportedOpSysType(opSys), "COM1"));
        QVERIFY(!ValidPort(TSupportedOpSysType(opSys), 1));
        QCOMPARE(dialogs.Texts(), QStringList({portExistsMessage, validPortMessage}));
        for (const TRecordedMessage &message : dialogs.messages)
            QCOMPARE(message.type, TMsgDlgType::mtError);
    }

    void validPort()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TSimulatedPort served(4);
        QVERIFY(ValidPort(opsysTypeWinNT, 4));
        QVERIFY(ValidPort(opsysTypeWinXP, 4));
        QVERIFY(!ValidPort(opsysTypeWinXP, 30));
        // Port 30 is refused silently for XP but with a message for NT, so the empty check must
        // stand between the two calls.
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!ValidPort(opsysTypeWinNT, 30));
        QCOMPARE(dialogs.Texts(), QStringList({"ValidPort: Invalid value of port"}));
    }

    void thisSystemTestsPortsByOpeningThem()
    {
        TRecordingDialogs dialogs;
#ifndef Q_OS_WIN
        // Away from Windows the XP type is reported, which selects the test that opens the port.
        QCOMPARE(SupportedOpSys(), opsysTypeWinXP);
        // The user is shown the real system, not the type the port test goes by.
        QCOMPARE(OpSysDisplayName(), SystemInfo::OperatingSystemName());
        QVERIFY(!OpSysDisplayName().startsWith("Windows"));
#endif
        QVERIFY(dialogs.messages.isEmpty());
    }

    void windowsVersions_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("type");
        QTest::newRow("1") << 1 << 0 << int(opsysTypeWin95);
        QTest::newRow("2") << 2 << 0 << int(opsysTypeWin98);
        // The minor number makes no difference here, but it does for major version 5, where 0
        // means 2000 and 1 or 2 means XP.
        QTest::newRow("3.51") << 3 << 51 << int(opsysTypeWin98);
        QTest::newRow("4.0") << 4 << 0 << int(opsysTypeWinNT);
        QTest::newRow("5.0") << 5 << 0 << int(opsysTypeWin2000);
        QTest::newRow("5.1") << 5 << 1 << int(opsysTypeWinXP);
        QTest::newRow("5.2") << 5 << 2 << int(opsysTypeWinXP);
        // Version 6.1 is treated as XP, not as opsysTypeVista, so the port tests work there
        // instead of reporting an unsupported system.
        QTest::newRow("6.1") << 6 << 1 << int(opsysTypeWinXP);
    }
    void windowsVersions()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, type);
        TRecordingDialogs dialogs;
        QCOMPARE(int(SupportedOpSysOfVersion(major, minor)), type);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void unrecognisedWindowsVersion()
    {
        TRecordingDialogs dialogs;
        // A version outside the known range gives the unknown type and exactly one error, while
        // the versions in the table above stay silent.
        QCOMPARE(SupportedOpSysOfVersion(10, 0), opsysTypeUnknown);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtError);
        QCOMPARE(dialogs.messages[0].text,
                 "SupportedOpSys: Unrecognised Windows operating system: " + ContactText());
    }

    void opSysNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << int(opsysTypeUnknown) << "Unknown operating system";
        QTest::newRow("95") << int(opsysTypeWin95) << "Windows 95";
        QTest::newRow("98") << int(opsysTypeWin98) << "Windows 98";
        QTest::newRow("NT") << int(opsysTypeWinNT) << "Windows NT";
        QTest::newRow("2000") << int(opsysTypeWin2000) << "Windows 2000";
        QTest::newRow("XP") << int(opsysTypeWinXP) << "Windows XP";
        // Vista has an enumerator but no name of its own, and its fallback text differs from the
        // one for opsysTypeUnknown.
        QTest::newRow("Vista") << int(opsysTypeVista) << "Unexpected operating system";
    }
    void opSysNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(OpSysName(TSupportedOpSysType(type)), name);
    }
};

// The main function made here starts no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSteppingStagePorts)
#include "tst_SteppingStagePorts.moc"
