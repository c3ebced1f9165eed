// One running copy per user, with real processes holding the guard.

#include "Process.h"
#include "ProgramEntry.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QApplication>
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
