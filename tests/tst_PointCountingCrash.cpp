// A real count in a child process, killed while it handles a key: its files must resume with
// every point it had confirmed, and at most the point being handled on top.
//
// The child is this test program running its test function childCount with the files named
// in the environment; it logs one key for every line it reads and answers "logged n".

#include "GlobalValues.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "SlideOnStage.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <signal.h>
#include <unistd.h>

namespace {

const char *const file1Variable = "KORVEL_CRASH_TEST_FILE1";
const char *const file2Variable = "KORVEL_CRASH_TEST_FILE2";
const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
constexpr int confirmedKeys = 20;

// The loggable area, with a target far beyond the points the child logs.
void GiveSlideAnArea(TMicroscopeSlide &slide)
{
    GiveSlideALoggableArea(slide);
    slide.nTarget = 1000;
}

// The child's side: a count that goes on until it is killed or its input ends.
void CountUntilKilled()
{
    TSlideOnStage rig;
    TMicroscopeSlide &slide = rig.MakeSlide();
    GiveSlideAnArea(slide);
    CKLState klState;
    klState.delimiterAscii = 44;
    klState.lgFileName1 = qEnvironmentVariable(file1Variable);
    klState.lgFileName2 = qEnvironmentVariable(file2Variable);
    TfrmPointCounting window;
    if (!window.SetUp(logModeNew, globalShared, &klState, &slide)) {
        std::printf("set-up failed\n");
        std::fflush(stdout);
        return;
    }
    const char keys[] = {'a', 'b', 'c', 'a'};
    char line[16];
    for (int n = 1; std::fgets(line, sizeof line, stdin); ++n) {
        QTest::keyClick(&window, keys[n % 4]);
        std::printf("logged %d\n", n);
        std::fflush(stdout);
    }
}

qint32 RecordsIn(const QString &file)
{
    QStringList lines;
    ReadTextLines(file, lines);
    return qint32(lines.size()) - 2;
}

qint32 SumOf(const QString &file)
{
    QStringList lines;
    ReadTextLines(file, lines);
    qint32 sum = 0;
    for (const QString &line : lines.mid(2)) {
        QString key;
        double percent = 0;
        qint32 count = 0;
        if (ParseCumulativeCountRecord(line, DetectDelimiter(line), key, percent, count))
            sum += count;
    }
    return sum;
}

} // namespace

class TestPointCountingCrash : public QObject
{
    Q_OBJECT

    // Waits for the child's answer to key n.
    static bool WaitForLogged(QProcess &child, int n)
    {
        const QByteArray expected = "logged " + QByteArray::number(n);
        while (child.waitForReadyRead(10000) || child.canReadLine()) {
            while (child.canReadLine()) {
                if (child.readLine().trimmed() == expected)
                    return true;
            }
        }
        return false;
    }

private slots:
    void childCount()
    {
        if (qEnvironmentVariableIsEmpty(file1Variable))
            QSKIP("runs only as the child of killedMidCountResumesWithNothingLost");
        CountUntilKilled();
    }

    void killedMidCountResumesWithNothingLost_data()
    {
        QTest::addColumn<int>("killAfterMicroseconds");
        for (const int delay : {0, 200, 500, 800, 1100, 1500})
            QTest::addRow("killed %d us into a key", delay) << delay;
    }
    void killedMidCountResumesWithNothingLost()
    {
        QFETCH(int, killAfterMicroseconds);
        QTemporaryDir folder;
        const QString file1 = folder.filePath("run.lg1");
        const QString file2 = folder.filePath("run.lg2");
        QVERIFY(WriteFileBytes(file1, header1));
        QVERIFY(WriteFileBytes(file2, header2));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(file1Variable, file1);
        environment.insert(file2Variable, file2);
        // What the killed child leaves behind goes with this test's folder.
        environment.insert("TMPDIR", folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"childCount"});
        QVERIFY(child.waitForStarted());
        for (int n = 1; n <= confirmedKeys; ++n) {
            child.write("key\n");
            QVERIFY2(WaitForLogged(child, n), qPrintable(QString::number(n)));
        }
        child.write("key\n");
        child.waitForBytesWritten();
        usleep(useconds_t(killAfterMicroseconds));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());

        // Each file is whole: the old one or the new one, never a torn one.
        const qint32 records = RecordsIn(file1);
        const qint32 sum = SumOf(file2);
        QVERIFY2(records == confirmedKeys || records == confirmedKeys + 1,
                 qPrintable(QString::number(records)));
        QVERIFY2(sum == records || sum == records - 1, qPrintable(QString::number(sum)));
        QStringList errors;
        QVERIFY(CheckPointCountFilesConsistent(file1, file2, 2, errors, 44) == records);
        for (const QString &error : errors)
            QVERIFY2(error.startsWith("Sums do not match: "), qPrintable(error));

        // The count resumes where it stopped, mending the cumulative file if it is behind.
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideAnArea(slide);
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = file1;
        klState.lgFileName2 = file2;
        rig.dialogs.answers << mrYes;
        TfrmPointCounting window;
        QVERIFY2(window.SetUp(logModeResume, globalShared, &klState, &slide),
                 qPrintable(rig.dialogs.Texts().join('\n')));
        QCOMPARE(rig.dialogs.Texts().size(), sum == records ? 0 : 2);
        QCOMPARE(window.nLogged, records);
        QCOMPARE(slide.iStep, records);
        QCOMPARE(rig.stage->x, slide.stepsX.GetInteger(records));
        QCOMPARE(rig.stage->y, slide.stepsY.GetInteger(records));
        window.show();
        QTest::keyClick(&window, 'q');
        QCOMPARE(RecordsIn(file1), records + 1);
        QCOMPARE(SumOf(file2), records + 1);
        window.close();
    }
};

QTEST_MAIN(TestPointCountingCrash)
#include "tst_PointCountingCrash.moc"
