// The controller disappears in the middle of a count (the USB adapter pulled, the controller
// switched off): here the simulator, a process of its own, killed with SIGKILL and started again
// on the same link. Nothing is logged at a position the stage never reached, the operator is told
// and chooses to reconnect or to stop, and a controller that comes back is driven again.

#include "ApplicationForms.h"
#include "GlobalValues.h"
#include "KRVLMain.h"
#include "KorLibShared.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointCounting.h"
#include "RecordingDialogs.h"
#include "SimulatedStage.h"
#include "SlideOnStage.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>
#include <signal.h>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
const QString reconnectQuestion = QStringLiteral(
    "Reconnect? Yes opens the port again and puts the stage back at the last logged point; No "
    "stops the count (the files keep every point logged so far).");

// The stand-alone simulator serving a link in a folder, as scripts/run starts it.
class TSimulatorProcess
{
public:
    explicit TSimulatorProcess(const QString &folder)
        : link(folder + "/stage"), log(folder + "/stage.log")
    {
    }
    ~TSimulatorProcess() { Stop(); }

    bool Start()
    {
        QFile::remove(log);
        process = std::make_unique<QProcess>();
        process->start(StageSimExecutable(), {"--link", link, "--log", log});
        if (!process->waitForStarted())
            return false;
        // The link is replaced once the new device is served.
        for (int n = 0; n < 100; ++n) {
            if (QFileInfo(link).exists() && QFileInfo::exists(log))
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    void Kill()
    {
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished();
        // A killed simulator leaves its link behind, naming a pseudo-terminal that another
        // program (a test running beside this one) may be given next: as an unplugged adapter
        // does, the device goes.
        QFile::remove(link);
    }
    void Stop()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished();
        }
    }
    // The commands the simulator has received since it started, once at least count are there.
    QStringList Received(int count = 0) const
    {
        QStringList lines;
        for (int n = 0; n < 150; ++n) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QTest::qWait(20);
        }
        return lines;
    }

    // True once the last commands received are these.
    bool EndsWith(const QStringList &commands) const
    {
        for (int n = 0; n < 150; ++n) {
            const QStringList lines = Received();
            if (lines.size() >= commands.size() &&
                lines.mid(lines.size() - commands.size()) == commands)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    const QString link;
    const QString log;

private:
    std::unique_ptr<QProcess> process;
};

QString Hex4(qint32 value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, '0');
}

QStringList MoveCommands(qint32 x, qint32 y)
{
    return {"0X" + Hex4(x), "0Y" + Hex4(y)};
}

QStringList RecordsIn(const QString &file)
{
    QStringList lines;
    ReadTextLines(file, lines);
    return lines.mid(2);
}

} // namespace

class TestStageUnplugged : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTempHome> home;
    std::unique_ptr<TRecordingDialogs> dialogs;
    std::unique_ptr<TGlobalValuesScope> global;
    std::unique_ptr<TSimulatorProcess> sim;
    std::unique_ptr<TPortDeviceOverride> device;
    std::unique_ptr<TSteppingStage> stage;
    std::unique_ptr<TMicroscopeSlide> slide;
    std::unique_ptr<CKLState> klState;
    std::unique_ptr<TfrmPointCounting> window;

    QString File1() const { return home->Path() + "/run.lg1"; }
    QString File2() const { return home->Path() + "/run.lg2"; }
    qint32 PointX(int i) const { return slide->stepsX.GetInteger(i); }
    qint32 PointY(int i) const { return slide->stepsY.GetInteger(i); }

    // A count of five points on a stage that answers.
    void CountFivePoints()
    {
        QVERIFY(WriteFileBytes(File1(), header1));
        QVERIFY(WriteFileBytes(File2(), header2));
        window = std::make_unique<TfrmPointCounting>();
        QVERIFY(window->SetUp(logModeNew, globalShared, klState.get(), slide.get()));
        window->show();
        for (const char key : {'a', 'b', 'a', 'c', 'a'})
            QTest::keyClick(window.get(), key);
        QCOMPARE(RecordsIn(File1()).size(), 5);
        QVERIFY(sim->EndsWith(MoveCommands(PointX(5), PointY(5))));
        QCOMPARE(stage->Contact(), TStageContact::answering);
    }
    // What the stage's return to the last logged point sends, as a resumed run sends it.
    QStringList ReturnToLastPoint(int records) const
    {
        // The identification's one "?", answered at once, then the moves.
        QStringList commands{"?"};
        for (int n = 0; n < 5; ++n)
            commands << MoveCommands(PointX(records - 1), PointY(records - 1));
        return commands << MoveCommands(PointX(records), PointY(records));
    }
    QString LostText() const
    {
        return "The stepper on port COM1 (" + sim->link +
               ") no longer answers: the command 0X" + Hex4(PointX(6)) +
               " could not be sent (Input/output error).";
    }

private slots:
    void init()
    {
        home = std::make_unique<TTempHome>();
        dialogs = std::make_unique<TRecordingDialogs>();
        global = std::make_unique<TGlobalValuesScope>();
        sim = std::make_unique<TSimulatorProcess>(home->Path());
        QVERIFY(sim->Start());
        device = std::make_unique<TPortDeviceOverride>(1, sim->link);
        stage = std::make_unique<TSteppingStage>();
        stage->Start();
        QCOMPARE(ReportSerialNumber(stage.get()),
                 QString("Stepper 456789 (0042) is attached to port COM1"));
        slide = std::make_unique<TMicroscopeSlide>(stage.get(), 0);
        GiveSlideALoggableArea(*slide);
        klState = std::make_unique<CKLState>();
        klState->delimiterAscii = 44;
        klState->lgFileName1 = File1();
        klState->lgFileName2 = File2();
    }
    void cleanup()
    {
        window.reset();
        klState.reset();
        slide.reset();
        stage.reset();
        device.reset();
        sim.reset();
        global.reset();
        dialogs.reset();
        home.reset();
    }

    // The operator stops the count; once the controller is back, Resume reconnects.
    void unpluggedStageStopsTheCountAndResumeReconnects()
    {
        CountFivePoints();
        const QByteArray itemised = ReadFileBytes(File1());
        const QByteArray cumulative = ReadFileBytes(File2());
        sim->Kill();

        dialogs->answers << mrNo;
        QTest::keyClick(window.get(), 'b');
        QCOMPARE(dialogs->Texts(), QStringList({LostText() + "\n\n" + reconnectQuestion}));
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtWarning);
        QVERIFY(!window->isVisible());
        // The slide waits at the point that was not logged.
        QCOMPARE(slide->iStep, 5);
        QCOMPARE(ReadFileBytes(File1()), itemised);
        QCOMPARE(ReadFileBytes(File2()), cumulative);
        QCOMPARE(stage->Contact(), TStageContact::lost);

        // Resumed while nothing answers: the operator is asked before anything moves.
        dialogs->Clear();
        dialogs->answers << mrYes << mrNo;
        window = std::make_unique<TfrmPointCounting>();
        QVERIFY(!window->SetUp(logModeResume, globalShared, klState.get(), slide.get()));
        QCOMPARE(dialogs->Texts().size(), 2);
        QVERIFY2(dialogs->Texts()[1].startsWith(
                     "The stepper on port COM1 (" + sim->link +
                     ") no longer answers: the port could not be opened again ("),
                 qPrintable(dialogs->Texts()[1]));

        QVERIFY(sim->Start());
        dialogs->Clear();
        dialogs->answers << mrYes;
        window = std::make_unique<TfrmPointCounting>();
        QVERIFY(window->SetUp(logModeResume, globalShared, klState.get(), slide.get()));
        QCOMPARE(dialogs->Texts().size(), 1);
        QCOMPARE(stage->Contact(), TStageContact::answering);
        QCOMPARE(sim->Received(13), ReturnToLastPoint(5));
        window->show();
        QTest::keyClick(window.get(), 'c');
        const QStringList records = RecordsIn(File1());
        QCOMPARE(records.size(), 6);
        QCOMPARE(records.last(), QString("67,C,%1,%2").arg(PointX(5)).arg(PointY(5)));
        QCOMPARE(sim->Received(15).mid(13), MoveCommands(PointX(6), PointY(6)));
    }

    // The controller is back before the next key: the key that found the stage gone is not
    // logged, the stage goes back, and the count goes on where it was.
    void reconnectingInTheCountGoesOnWhereItWas()
    {
        CountFivePoints();
        sim->Kill();
        QVERIFY(sim->Start());

        dialogs->answers << mrYes;
        QTest::keyClick(window.get(), 'b');
        QCOMPARE(dialogs->Texts(), QStringList({LostText() + "\n\n" + reconnectQuestion}));
        QVERIFY(window->isVisible());
        QCOMPARE(RecordsIn(File1()).size(), 5);
        QCOMPARE(window->Run().nLogged, 5);
        QCOMPARE(slide->iStep, 5);
        QCOMPARE(sim->Received(13), ReturnToLastPoint(5));

        QTest::keyClick(window.get(), 'c');
        const QStringList records = RecordsIn(File1());
        QCOMPARE(records.size(), 6);
        QCOMPARE(records.last(), QString("67,C,%1,%2").arg(PointX(5)).arg(PointY(5)));
        QStringList errors;
        QCOMPARE(CheckPointCountFilesConsistent(File1(), File2(), 2, errors, 44), 6);
        QCOMPARE(errors, QStringList());
        QCOMPARE(sim->Received(15).mid(13), MoveCommands(PointX(6), PointY(6)));
    }

    // A port opened again by other means (the stepper configuration restarts the stage) and a
    // stepper that answers there: the contact is back.
    void aStageIdentifiedAgainAfterItsPortReopenedIsAttached()
    {
        sim->Kill();
        QVERIFY(sim->Start());
        stage->MoveTo(1000, 1000);
        QCOMPARE(stage->Contact(), TStageContact::lost);
        const int changes = stage->ContactChanges();
        QVERIFY(stage->ReOpenPort(true));
        QCOMPARE(ReportSerialNumber(stage.get()),
                 QString("Stepper 456789 (0042) is attached to port COM1"));
        QCOMPARE(stage->Contact(), TStageContact::answering);
        QCOMPARE(stage->ContactChanges(), changes + 1);
    }

    // The main window's stepper line says what is attached after each command.
    void mainWindowFollowsWhatIsAttached()
    {
        window.reset();
        klState.reset();
        slide.reset();
        stage.reset(); // the main window's own stage takes the port
        global.reset(); // and it makes its own global values
        TfrmKRVLMain main;
        CreateApplicationForms(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto *line = main.findChild<QLabel *>("lblStepper");
        QCOMPARE(line->text(), QString("Stepper 456789 (0042) is attached to port COM1"));
        GiveSlideALoggableArea(*main.microscopeSlide);
        main.klState->delimiterAscii = 44;
        main.klState->lgFileName1 = File1();
        main.klState->lgFileName2 = File2();
        QVERIFY(WriteFileBytes(File1(), header1));
        QVERIFY(WriteFileBytes(File2(), header2));
        main.SetMenu();
        const auto typeIntoTheRun = [this](const std::function<void(TfrmPointCounting *)> &keys) {
            dialogs->onExecModal = [keys](QDialog *dialog) {
                if (auto *run = qobject_cast<TfrmPointCounting *>(dialog)) {
                    run->show();
                    keys(run);
                    if (run->isVisible())
                        run->btnExitClick();
                }
                return int(mrCancel);
            };
        };

        typeIntoTheRun([this](TfrmPointCounting *run) {
            QTest::keyClick(run, 'a');
            QTest::keyClick(run, 'b');
            sim->Kill();
            dialogs->answers << mrNo;
            QTest::keyClick(run, 'c');
        });
        main.findChild<QAction *>("mnuLoggingLog")->trigger();
        QVERIFY2(line->text().startsWith("The stepper on port COM1 (" + sim->link +
                                         ") no longer answers: the command 0X"),
                 qPrintable(line->text()));
        QCOMPARE(RecordsIn(File1()).size(), 2);

        QVERIFY(sim->Start());
        dialogs->answers << mrYes;
        typeIntoTheRun([](TfrmPointCounting *run) { QTest::keyClick(run, 'c'); });
        main.findChild<QAction *>("mnuLoggingResume")->trigger();
        QCOMPARE(line->text(), QString("Stepper 456789 (0042) is attached to port COM1"));
        QCOMPARE(RecordsIn(File1()).size(), 3);
        main.close();
        ForgetApplicationForms();
    }

    // A count started while no stepper answered at start-up warns before the first point.
    void countWithoutAnAnsweringStepperIsWarned_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("counted anyway") << int(mrYes);
        QTest::newRow("not started") << int(mrNo);
    }
    void countWithoutAnAnsweringStepperIsWarned()
    {
        QFETCH(int, answer);
        sim->Stop();
        TStageSimOptions silent;
        silent.silent = true;
        TSimulatedPort port(1, silent);
        slide.reset();
        stage = std::make_unique<TSteppingStage>();
        stage->Start();
        QCOMPARE(ReportSerialNumber(stage.get()),
                 QString("No Stepper detected on comms port 1 (COM1)"));
        QCOMPARE(stage->Contact(), TStageContact::silent);
        slide = std::make_unique<TMicroscopeSlide>(stage.get(), 0);
        GiveSlideALoggableArea(*slide);
        QVERIFY(WriteFileBytes(File1(), header1));
        QVERIFY(WriteFileBytes(File2(), header2));
        QTest::qWait(50);
        port.sim.ClearLog();

        dialogs->answers << answer;
        window = std::make_unique<TfrmPointCounting>();
        QCOMPARE(window->SetUp(logModeNew, globalShared, klState.get(), slide.get()),
                 answer == mrYes);
        QCOMPARE(dialogs->Texts(),
                 QStringList({"No stepper answered on port COM1 (" + port.sim.DevicePath() +
                              ") when it was last asked: the stage may not move to the points "
                              "of this count, and the positions logged would then be wrong."
                              "\n\nCount anyway?"}));
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtWarning);
        // Nothing moved before the operator agreed.
        QCOMPARE(port.LogAfter(2, answer == mrYes ? 3000 : 200).isEmpty(), answer != mrYes);
    }
};

QTEST_MAIN(TestStageUnplugged)
#include "tst_StageUnplugged.moc"
