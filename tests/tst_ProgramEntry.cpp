// One running copy per user, with real processes holding the guard.

#include "Process.h"
#include "ProgramCommandLine.h"
#include "ProgramEntry.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>

namespace {
const char *kHoldGuard = "--hold-guard";
const char *kCloseOnSignal = "--close-on-signal";

// A process that, asked to end, closes through its event loop as the program does.
int CloseOnTerminationSignal(QCoreApplication &application)
{
    Process::CloseGracefullyOnTerminationSignals([&application] {
        std::printf("closing\n");
        std::fflush(stdout);
        application.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec() == 0 ? 7 : 1;
}

// A second process that takes the guard, says so and waits to be killed.
int HoldGuardUntilKilled()
{
    TSingleInstanceGuard guard(QStringLiteral("KorvelLite"));
    if (!guard.TryAcquire())
        return 3;
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        Process::SleepMs(1000);
}
} // namespace

class TestProgramEntry : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyIsTurnedAwayAndACrashFreesTheGuard()
    {
        TTempHome home;
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kHoldGuard});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAll(), QByteArray("held\n"));

        TRecordingDialogs dialogs;
        TSingleInstanceGuard guard(QStringLiteral("KorvelLite"));
        QVERIFY(!TakeSingleInstanceGuard(guard));
        QCOMPARE(dialogs.Texts(), QStringList{"KorvelLite is already running"});
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtPlain);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());

        // The holder dies without cleaning up: the guard must not stay stuck.
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        dialogs.Clear();
        QVERIFY(TakeSingleInstanceGuard(guard));
        QVERIFY(dialogs.messages.isEmpty());

        // Now this process holds it and a new copy is turned away.
        QProcess late;
        late.start(QCoreApplication::applicationFilePath(), {kHoldGuard});
        QVERIFY(late.waitForFinished(10000));
        QCOMPARE(late.exitCode(), 3);
    }

    void terminationSignalClosesThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalClosesThroughTheEventLoop()
    {
        QFETCH(int, signalNumber);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kCloseOnSignal});
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readAll(), QByteArray("ready\n"));
        ::kill(pid_t(child.processId()), signalNumber);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 7);
        QCOMPARE(child.readAll(), QByteArray("closing\n"));
    }

    void applicationRefusesToStartTwice()
    {
        TTempHome home;
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kHoldGuard});
        QVERIFY(holder.waitForReadyRead(10000));
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(ApplicationExecutable(), {});
        // Offscreen there is nobody to press OK; the box must come before any window, so
        // the program neither opens its main window nor writes its trace file.
        QVERIFY(!second.waitForFinished(1500));
        second.kill();
        second.waitForFinished();
        QVERIFY(!QFile::exists(home.DocumentsPath() + "/DebugStepper.txt"));
        holder.kill();
        holder.waitForFinished();
    }

    // --help and --version answer and end before the program needs a display, takes the
    // guard, opens a port or warns that the stage will move; other arguments are refused.
    void theCommandLineAnswersWithoutStarting_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << ProgramHelpText().toUtf8() << QByteArray();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << ProgramHelpText().toUtf8() << QByteArray();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("KorvelLite 2.51\n")
                                   << QByteArray();
        QTest::newRow("-v beside a toolkit option")
            << QStringList{"-platform", "offscreen", "-v"} << 0 << QByteArray("KorvelLite 2.51\n")
            << QByteArray();
        QTest::newRow("unknown option")
            << QStringList{"--port", "3"} << 64 << QByteArray()
            << QByteArray("KorvelLite: Unknown option 'port'. (see KorvelLite --help)\n");
        QTest::newRow("a file") << QStringList{"count.lg1"} << 64 << QByteArray()
                                << QByteArray("KorvelLite: takes no file or other argument: "
                                              "\"count.lg1\" (see KorvelLite --help)\n");
    }
    void theCommandLineAnswersWithoutStarting()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        TTempHome home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // A port that would hang the stage's start if it were opened.
        environment.insert("KORVEL_COM1", home.Path() + "/no-such-device");
        program.setProcessEnvironment(environment);
        program.start(ApplicationExecutable(), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.readAllStandardError(), err);
        QCOMPARE(program.readAllStandardOutput(), out);
        QCOMPARE(program.exitCode(), status);
        QVERIFY(!QFile::exists(home.DocumentsPath() + "/DebugStepper.txt"));
        QVERIFY(!QFile::exists(home.RegistryFile("\\Software\\KorvelShared")));
    }

    // The toolkit's own options are the toolkit's: the program starts as without them.
    void toolkitOptionsAreLeftToTheToolkit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{"KorvelLite"};
        QTest::newRow("-platform") << QStringList{"KorvelLite", "-platform", "offscreen"};
        QTest::newRow("--style=") << QStringList{"KorvelLite", "--style=fusion", "-reverse"};
    }
    void toolkitOptionsAreLeftToTheToolkit()
    {
        QFETCH(QStringList, arguments);
        const TProgramCommandLine line = ParseProgramCommandLine(arguments);
        QVERIFY(!line.answered);
        QCOMPARE(line.err, QByteArray());
    }

    // The platform adds an application display name to every caption ("Warning —
    // KorvelLite"); the program sets none, so the display name keeps following the name.
    void captionsAreLeftAsTheWindowsGiveThem()
    {
        const QString saved = QCoreApplication::applicationName();
        SetApplicationTitle();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KorvelLite"));
        QCoreApplication::setApplicationName(QStringLiteral("a later name"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("a later name"));
        QCoreApplication::setApplicationName(saved);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kHoldGuard) == 0) {
        QCoreApplication application(argc, argv);
        return HoldGuardUntilKilled();
    }
    if (argc > 1 && qstrcmp(argv[1], kCloseOnSignal) == 0) {
        QCoreApplication application(argc, argv);
        return CloseOnTerminationSignal(application);
    }
    QApplication application(argc, argv);
    TestProgramEntry test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ProgramEntry.moc"
