// The controller's command set on its own, on a serial line to the simulated controller; and the
// stage around it: made without touching anything, started explicitly, let go without a box,
// its protocol chosen by its stored settings, its step sizes changed through its functions.

#include "GlobalValues.h"
#include "HexAxisProtocol.h"
#include "Process.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SERIAL4.h"
#include "SimulatedStage.h"
#include "StageProtocol.h"
#include "StageReplies.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

// The key has no root name here; the warning checked further down shows it under
// HKEY_CURRENT_USER. The helpers and tests all reach the stored settings through this one
// constant, so a value put in before a start is the one the stage loads.
const QString stageKey = QStringLiteral("\\Software\\KorvelShared");

// A port of its own on the simulated controller, spoken to by a protocol alone.
struct TProtocolRig
{
    // The simulated controller exists before the serial line is opened, because the members are
    // made in their declared order ahead of this body. The line's functions capture this rig, so
    // it has to stay where it was built for as long as the protocol is used.
    explicit TProtocolRig(const TStageSimOptions &options = {}) : port(1, options)
    {
        serial.ChoosePort(1);
        serial.SetActive(true);
        TStageLine line;
        // One call empties the driver: it goes on reading until a read brings nothing, and joins
        // the parts. An answer that arrives as "ID" and "0042" can therefore come back as a single
        // "ID0042".
        line.read = [this] {
            QByteArray all, part;
            while (serial.ReadStringFromSerialAnsi(part) > 0)
                all += part;
            return all;
        };
        line.waiting = [this] { return serial.RxWaiting(); };
        line.write = [this](const QByteArray &bytes) { return serial.WriteStringAnsi(bytes); };
        // This pause really sleeps, so waits for a silent controller cost real time in tests using
        // this rig.
        line.pause = [](int milliseconds) { Process::SleepMs(milliseconds); };
        protocol = StageProtocols::Make(StageProtocols::DefaultName(), line);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // protocol goes before the serial line its functions use, and the serial line before the
    // simulated port.
    TTempHome home;
    TSimulatedPort port;
    TSerial serial;
    std::unique_ptr<IStageProtocol> protocol;
};

// Surroundings for a whole stage, which opens its serial line itself. The temporary home is made
// first and goes last, so the stored settings and the trace file under it outlive the other
// members. A stage declared after the rig is destroyed before it, which lets its destructor still
// save and trace.
struct TStageRig
{
    TTempHome home;
    TRecordingDialogs dialogs;
    TGlobalValuesScope global;
    TSimulatedPort port;
};

// Lines end in CR LF; skipping empty parts keeps the end of the last line from counting as a
// further, empty line.
QStringList TraceLines(const TTempHome &home)
{
    const QByteArray bytes = ReadFileBytes(home.DocumentsPath() + "/DebugStepper.txt");
    return QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts);
}

// QVERIFY returns from the function it stands in, so the helper must be void, and a failure here
// is recorded but does not stop the calling test.
void StoreStageValue(const QString &name, const QString &value)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(stageKey, true));
    registry.WriteString(name, value);
}

} // namespace

// Each test builds its own rig or needs none, and there is no init or cleanup slot, so the tests
// do not depend on their order. A slot ending in _data supplies the rows for the slot of the same
// name, which runs once for each row.
class TestStageProtocol : public QObject
{
    Q_OBJECT
private slots:
    // Names are matched with their case: "hexaxis" gives no protocol, and neither does an empty
    // name. Make reports an unknown name by a null pointer, so the fallback is left to its caller.
    void theDefaultIsTheOneProtocol()
    {
        QCOMPARE(StageProtocols::DefaultName(), QString("HexAxis"));
        QCOMPARE(StageProtocols::Names(), QStringList({"HexAxis"}));
        QVERIFY(StageProtocols::Make("hexaxis", {}) == nullptr);
        QVERIFY(StageProtocols::Make("", {}) == nullptr);
    }

    // A command is the address as a hexadecimal digit, the axis in upper case and the target in
    // upper-case hexadecimal, padded to four digits: 511 is 0x1FF and goes out as 01FF. Four is a
    // minimum, not a limit: 70000 takes five digits, and -1 appears as its 32-bit two's
    // complement, eight Fs.
    void axisCommands_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<char>("axis");
        QTest::addColumn<int>("target");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("home on x") << 0 << 'X' << 0 << QByteArray("0X0000");
        QTest::newRow("end of x") << 0 << 'X' << 52500 << QByteArray("0XCD14");
        QTest::newRow("end of y") << 0 << 'Y' << 36900 << QByteArray("0Y9024");
        QTest::newRow("lower-case axis") << 0 << 'y' << 511 << QByteArray("0Y01FF");
        QTest::newRow("address") << 11 << 'X' << 16 << QByteArray("BX0010");
        QTest::newRow("past four digits") << 0 << 'X' << 70000 << QByteArray("0X11170");
        QTest::newRow("negative") << 0 << 'Y' << -1 << QByteArray("0YFFFFFFFF");
    }
    void axisCommands()
    {
        QFETCH(int, address);
        QFETCH(char, axis);
        QFETCH(int, target);
        QFETCH(QByteArray, command);
        const THexAxisProtocol protocol({});
        QCOMPARE(protocol.AxisCommand(address, axis, target), command);
    }

    // Identifiers 1 to 119 count as early. The targets they skip are those whose two bytes add up
    // to 0x100: 511 is 0x01FF, and 0x01 + 0xFF = 0x100, so 512 is used instead. 0x8080 likewise
    // becomes 0x8081, while 510 (0x01FE, sum 0xFF) stays. The rows sit on both sides of the
    // limits.
    void earlyControllersSkipTargets_data()
    {
        QTest::addColumn<int>("unitID");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("skips");
        QTest::addColumn<int>("executable");
        QTest::newRow("early, bytes add to 0x100") << 42 << 511 << true << 512;
        QTest::newRow("early, 0x8080") << 1 << 0x8080 << true << 0x8081;
        QTest::newRow("early, other target") << 119 << 510 << true << 510;
        QTest::newRow("identifier 0") << 0 << 511 << false << 511;
        QTest::newRow("identifier 120") << 120 << 511 << false << 511;
    }
    void earlyControllersSkipTargets()
    {
        QFETCH(int, unitID);
        QFETCH(int, target);
        QFETCH(bool, skips);
        QFETCH(int, executable);
        const THexAxisProtocol protocol({});
        QCOMPARE(protocol.SkipsTargets(unitID), skips);
        // For controllers that skip nothing the replacement is not asked for, so the last column
        // of those rows is not compared.
        if (skips)
            QCOMPARE(protocol.ExecutableTarget(target), executable);
    }

    void queriesOnTheLine_data()
    {
        QTest::addColumn<int>("query");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("parsed");
        // The parsed serial number is the last six digits without the closing carriage return:
        // "123456789" gives "456789". The identifier loses only its "ID" and keeps its leading
        // zeros as text.
        QTest::newRow("serial number") << int(TStageQuery::serialNumber) << QByteArray("?")
                                       << QByteArray("S/N 123456789\r") << QString("456789");
        QTest::newRow("unique identifier") << int(TStageQuery::uniqueID) << QByteArray("Q")
                                           << QByteArray("ID0042") << QString("0042");
    }
    void queriesOnTheLine()
    {
        QFETCH(int, query);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, reply);
        QFETCH(QString, parsed);
        TProtocolRig rig;
        QVERIFY(rig.serial.Active());
        const auto which = TStageQuery(query);
        QCOMPARE(rig.protocol->QueryCommand(which), sent);
        const IStageProtocol::TAnswer answer = rig.protocol->Ask(which, 250);
        QCOMPARE(answer.reply, reply);
        // Exactly one entry in the log shows that a query answered in time is not sent again.
        QCOMPARE(rig.port.Logged(), QStringList({QString::fromLatin1(sent)}));
        const QString text = which == TStageQuery::serialNumber
                                 ? rig.protocol->SerialNumberFromReply(answer.reply)
                                 : rig.protocol->UniqueIDFromReply(answer.reply);
        QCOMPARE(text, parsed);
        QCOMPARE(rig.protocol->SlowestLateAnswerMs(), 0);
    }

    // A move's reply waiting on the line is not taken for the answer to the next query.
    void aMoveReplyIsNotAnAnswer()
    {
        TStageSimOptions options;
        options.moveReply = "OK\r";
        TProtocolRig rig(options);
        QVERIFY(rig.serial.WriteStringAnsi(rig.protocol->AxisCommand(0, 'X', 100)));
        QCOMPARE(rig.port.LogAfter(1), QStringList({"0X0064"}));
        // The move's reply must already be waiting before the query goes out; otherwise Ask would
        // meet an empty line and the test would pass without trying the case.
        QTRY_VERIFY(rig.serial.RxWaiting() > 0);
        const IStageProtocol::TAnswer answer = rig.protocol->Ask(TStageQuery::uniqueID, 250);
        QCOMPARE(answer.reply, QByteArray("ID0042"));
    }

    // An empty reply is how Ask tells that all its attempts failed. The short 50 ms wait keeps the
    // three attempts quick.
    void anUnansweredQueryIsAskedThreeTimes()
    {
        TStageSimOptions options;
        options.silent = true;
        TProtocolRig rig(options);
        const IStageProtocol::TAnswer answer = rig.protocol->Ask(TStageQuery::serialNumber, 50);
        QVERIFY(answer.reply.isEmpty());
        QCOMPARE(rig.port.Logged(), QStringList({"?", "?", "?"}));
    }

    // An answer is whole once the driver holds nothing more: the line is not listened to for
    // a while after it, however the answer came in pieces.
    void anAnswerEndsWhenNothingMoreWaits_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("in one piece") << QList<QByteArray>{"ID0042"} << QByteArray("ID0042");
        QTest::newRow("in three pieces")
            << QList<QByteArray>{"ID", "00", "42"} << QByteArray("ID0042");
    }
    void anAnswerEndsWhenNothingMoreWaits()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, answer);
        QList<QByteArray> line;
        QList<QByteArray> sent;
        QList<int> pauses;
        // The four functions stand in for the serial line in the order read, waiting, write,
        // pause. Each read hands over one piece and waiting reports only the next one, so the
        // answer is complete only if Ask reads on until waiting gives 0.
        TStageReplies replies(
            [&] { return line.isEmpty() ? QByteArray() : line.takeFirst(); },
            [&] { return quint32(line.isEmpty() ? 0 : line.first().size()); },
            [&](const QByteArray &query) {
                sent << query;
                // The whole answer is ready as soon as the query is written, so Ask has no reason
                // to pause before its first read.
                line = pieces;
                return true;
            },
            [&](int milliseconds) { pauses << milliseconds; });
        const TStageReplies::TAnswer got = replies.Ask("Q", 3, 250);
        QCOMPARE(got.reply, answer);
        QCOMPARE(sent, QList<QByteArray>{"Q"});
        // The pause function only records, so an empty list proves that Ask did not wait, neither
        // between the pieces nor after the last one.
        QCOMPARE(pauses, QList<int>());
        QVERIFY(line.isEmpty());
    }

    // --- the stage around its protocol

    void makingAStageTouchesNothing()
    {
        TStageRig rig;
        // The stored 7 differs from the 100 a new stage holds, so loading the settings too early
        // would show in the field.
        StoreStageValue("SmallStepSize_X", "7");
        const QByteArray storedBefore = ReadFileBytes(rig.home.RegistryFile(stageKey));
        const QString trace = rig.home.DocumentsPath() + "/DebugStepper.txt";
        const QByteArray traceBefore = ReadFileBytes(trace);
        {
            // The stage lives in a block of its own so that the comparisons below also cover its
            // destructor: a stage that was never started must not save its values.
            TSteppingStage stage;
            QVERIFY(!stage.Started());
            QVERIFY(!stage.Active());
            QCOMPARE(stage.smallStepSizeX, 100); // not loaded yet
            QCOMPARE(stage.Protocol().Name(), QString("HexAxis"));
        }
        QCOMPARE(ReadFileBytes(rig.home.RegistryFile(stageKey)), storedBefore);
        // Trace lines still held in memory have to reach the file first, or the comparison could
        // miss them.
        globalShared->FlushTrace();
        QCOMPARE(ReadFileBytes(trace), traceBefore);
        QVERIFY(rig.dialogs.messages.isEmpty());
        QCOMPARE(rig.port.Logged(), QStringList());
    }

    void startingSendsHomeAndAsksForTheIdentifier()
    {
        TStageRig rig;
        int warnings = 0;
        // The function given here is called once by Start, not by the constructor, and the empty
        // log inside it shows that it runs before any command reaches the controller, so before
        // the stage moves.
        TSteppingStage stage(nullptr, [&] {
            ++warnings;
            QCOMPARE(rig.port.Logged(), QStringList());
        });
        QCOMPARE(warnings, 0);
        stage.Start();
        QCOMPARE(warnings, 1);
        QVERIFY(stage.Started());
        QVERIFY(stage.Active());
        // Both axes are sent to 0 before the identifier is asked for. Only the first three
        // commands are compared, so later ones do not matter here.
        QCOMPARE(rig.port.LogAfter(3).mid(0, 3), QStringList({"0X0000", "0Y0000", "Q"}));
        // The reply "ID0042" ends up as the number 42, without its leading zeros.
        QCOMPARE(stage.unitID, 42);
    }

    // The save at release gives its outcome; only the caller shows it, and the destructor of a
    // stage that was not let go that way saves without a box.
    void releaseShowsNothingItself_data()
    {
        QTest::addColumn<bool>("savedOnRelease");
        QTest::newRow("saved on release") << true;
        QTest::newRow("destroyed only") << false;
    }
    void releaseShowsNothingItself()
    {
        QFETCH(bool, savedOnRelease);
        TStageRig rig;
        auto stage = std::make_unique<TSteppingStage>();
        stage->Start();
        const QString keyFile = rig.home.RegistryFile(stageKey);
        // A plain file takes the place of the folder that held the key's file, so the key can be
        // neither opened nor created and the save is bound to fail. This comes after Start, which
        // needs the settings in working order.
        QFile::remove(keyFile);
        const QString folder = QFileInfo(keyFile).absolutePath();
        QDir(folder).removeRecursively();
        QVERIFY(WriteFileBytes(folder, "not a folder"));
        // Boxes shown during the start are dropped, so that the count at the end covers the
        // release alone.
        rig.dialogs.messages.clear();
        if (savedOnRelease) {
            const TStageSave save = stage->SaveOnRelease();
            QVERIFY(!save.Saved());
            QCOMPARE(save.keyWarning,
                     QString("Cannot save state because root key "
                             "HKEY_CURRENT_USER\\Software\\KorvelShared does not exist and we "
                             "cannot create it."));
            QCOMPARE(save.failure, QString("the key \\Software\\KorvelShared cannot be opened"));
        }
        stage.reset();
        QCOMPARE(rig.dialogs.messages.size(), 0);
        // The trace line comes from the destructor's own attempt to save. After SaveOnRelease the
        // destructor does not try again, even though that save failed, hence 0 lines; without it
        // there is exactly 1.
        const QStringList failures =
            TraceLines(rig.home).filter("TSteppingStage.Destroy error, WriteStepperValuesToRegistry:");
        QCOMPARE(failures.size(), savedOnRelease ? 0 : 1);
    }

    void aStageReleasedIsNotSavedAgain()
    {
        TStageRig rig;
        auto stage = std::make_unique<TSteppingStage>();
        stage->Start();
        QVERIFY(stage->SaveOnRelease().Saved());
        // A change made after the release would reveal a second save: the stored value would
        // become 5 instead of staying 100.
        stage->smallStepSizeX = 5;
        stage.reset();
        TRegistry registry;
        QVERIFY(registry.OpenKey(stageKey, false));
        QCOMPARE(registry.ReadString("SmallStepSize_X"), QString("100"));
    }

    // The default protocol is not written, so that the stored settings stay as they were; any
    // other name is kept as it was stored, even one this program does not know.
    void theProtocolSetting_data()
    {
        // An empty stored name means that no value is written before the start, and "<missing>"
        // stands for a value that is still absent after the save.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("none") << QString() << QString("<missing>") << QStringList();
        QTest::newRow("the default") << "HexAxis" << "HexAxis" << QStringList();
        QTest::newRow("unknown")
            << "Other" << "Other"
            << QStringList({"The stage protocol \"Other\" of the stored settings is not known to "
                            "this program. The stage is driven with the HexAxis protocol."});
    }
    void theProtocolSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QString, afterwards);
        QFETCH(QStringList, messages);
        TStageRig rig;
        if (!stored.isEmpty())
            StoreStageValue("Stage_Protocol", stored);
        {
            TSteppingStage stage;
            stage.Start();
            // The setting and the protocol in use are kept apart: with "Other" stored,
            // stageProtocol stays "Other" and is saved back, while the stage is driven with
            // HexAxis.
            QCOMPARE(stage.stageProtocol, stored.isEmpty() ? QString("HexAxis") : stored);
            QCOMPARE(stage.Protocol().Name(), QString("HexAxis"));
            QCOMPARE(rig.port.LogAfter(3).mid(0, 3), QStringList({"0X0000", "0Y0000", "Q"}));
            QCOMPARE(stage.SaveOnRelease().Saved(), true);
        }
        QStringList shown;
        for (const auto &message : rig.dialogs.messages)
            shown << message.text;
        QCOMPARE(shown, messages);
        TRegistry registry;
        QVERIFY(registry.OpenKey(stageKey, false));
        QCOMPARE(registry.ValueExists("Stage_Protocol") ? registry.ReadString("Stage_Protocol")
                                                        : QString("<missing>"),
                 afterwards);
    }

    // Only values below 1 are replaced, by 10 for small steps and 100 for large ones. A 1 is kept
    // even as a large step, so a large step is not forced to exceed the small one.
    void stepSizesOfZeroOrLessGetTheirDefaults_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("large");
        QTest::newRow("zero") << 0 << 10 << 100;
        QTest::newRow("negative") << -5 << 10 << 100;
        QTest::newRow("one") << 1 << 1 << 1;
    }
    void stepSizesOfZeroOrLessGetTheirDefaults()
    {
        QFETCH(int, before);
        QFETCH(int, small);
        QFETCH(int, large);
        TStageRig rig;
        // The stage is not started, so nothing is loaded over the sizes set here and nothing is
        // saved at its end.
        TSteppingStage stage;
        for (TStageStep step : {TStageStep::smallX, TStageStep::largeX, TStageStep::smallY,
                                TStageStep::largeY})
            stage.SetStepSize(step, before);
        stage.UseDefaultStepSizesWhereUnset();
        QCOMPARE(stage.smallStepSizeX, small);
        QCOMPARE(stage.smallStepSizeY, small);
        QCOMPARE(stage.largeStepSizeX, large);
        QCOMPARE(stage.largeStepSizeY, large);
        QCOMPARE(stage.StepSize(TStageStep::largeY), large);
    }

    void thePortChosenIsThePortOpened()
    {
        TStageRig rig;
        TSimulatedPort second(2);
        TSteppingStage stage;
        stage.Start();
        QCOMPARE(rig.port.LogAfter(3).mid(0, 3), QStringList({"0X0000", "0Y0000", "Q"}));
        // The start's own commands are cleared, so anything logged after this would come from the
        // restart on the same port.
        rig.port.ClearLogged();
        stage.RestartOnPort(1);
        QCOMPARE(rig.port.Logged(), QStringList()); // the same port: nothing happens
        stage.RestartOnPort(2);
        QCOMPARE(stage.portNumber, 2);
        QCOMPARE(stage.port(), 2);
        // The new port gets the full start sequence again, homing both axes before the identifier
        // is asked for.
        QCOMPARE(second.LogAfter(3).mid(0, 3), QStringList({"0X0000", "0Y0000", "Q"}));
        TRegistry registry;
        QVERIFY(registry.OpenKey(stageKey, false));
        // The stage is still alive at this point, so the stored 2 was written by the restart and
        // not by the destructor.
        QCOMPARE(registry.ReadString("Port_Number"), QString("2")); // saved as it restarted
    }
};

// The tests run without a GUI application; messages go to the recording dialogs. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestStageProtocol)
#include "tst_StageProtocol.moc"
