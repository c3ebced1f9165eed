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

#include <QDir>
#include <QFileInfo>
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

void GiveSlideAnArea(TMicroscopeSlide &slide)
{
    slide.areaOfInterest.Left = 1000;
    slide.areaOfInterest.Right = 21000;
    slide.areaOfInterest.Bottom = 1000;
    slide.areaOfInterest.Top = 11000;
    slide.coverageShape = csRectangular;
    slide.xStepSet = smDerived;
    slide.yStepSet = smDerived;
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

    // A kill between writing a file's replacement and renaming it leaves the replacement
    // beside the pair; opening the pair again removes it, and nothing the user keeps there.
    void staleReplacementsGoWhenThePairIsOpened()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideAnArea(slide);
        QTemporaryDir folder;
        const QString file1 = folder.filePath("run.lg1");
        const QString file2 = folder.filePath("run.lg2");
        const QByteArray record = "65,A,1000,1000\r\n";
        QVERIFY(WriteFileBytes(file1, header1 + record));
        QVERIFY(WriteFileBytes(file2, header2 + "A,1,100.0,1\r\n"));
        const QDateTime saved = QFileInfo(file1).lastModified();
        const auto writeAged = [&](const QString &name, const QByteArray &bytes, int seconds) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(saved.addSecs(seconds), QFileDevice::FileModificationTime));
        };
        writeAged("run.lg1.Ab3dE9", header1 + record + record, 1);
        writeAged("run.lg2.Qz81Kp", header2 + "A,2,100.0,0\r\n", 0);
        // The user's own files: an earlier copy, another count, other names.
        writeAged("run.lg1.backup", header1 + record, -60);
        writeAged("run.lg1.second", "KORVEL lite logging file 1\r\n02/01/2026 09:00:00\r\n", 5);
        writeAged("run.lg1.old", header1 + record, 5);
        writeAged("other.lg1.Ab3dE9", header1 + record, 5);

        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = file1;
        klState.lgFileName2 = file2;
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeResume, globalShared, &klState, &slide));
        QDir dir(folder.path());
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name),
                 QStringList({"other.lg1.Ab3dE9", "run.lg1", "run.lg1.backup", "run.lg1.old",
                              "run.lg1.second", "run.lg2"}));
        QCOMPARE(window.nLogged, 1);
    }
};

QTEST_MAIN(TestPointCountingCrash)
#include "tst_PointCountingCrash.moc"
