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
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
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


// Waits for the child's answer to key n.
bool WaitForLogged(QProcess &child, int n)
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

// What a series of kills found.
struct TTrialFigures
{
    int trials = 0;
    int cutMidKey = 0;       // the key being handled had reached the itemised file
    int cumulativeBehind = 0; // ... but not the cumulative one: the pair was rebuilt
    int replacementsLeft = 0; // a replacement lay beside the pair until it was opened again
};

QStringList FilesBeside(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A count in a child process with confirmed keys logged, killed delayUs into the next key; then
// the pair is checked and resumed. Empty when everything held, else what did not.
QString KillTrial(int confirmed, int delayUs, TSlideOnStage &rig, TTrialFigures &figures)
{
    QTemporaryDir folder;
    const QString file1 = folder.filePath("run.lg1");
    const QString file2 = folder.filePath("run.lg2");
    if (!WriteFileBytes(file1, header1) || !WriteFileBytes(file2, header2))
        return QStringLiteral("the pair cannot be made");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(file1Variable, file1);
    environment.insert(file2Variable, file2);
    // What the killed child leaves behind goes with this trial's folder.
    environment.insert("TMPDIR", folder.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"childCount"});
    if (!child.waitForStarted())
        return QStringLiteral("the child did not start");
    for (int n = 1; n <= confirmed; ++n) {
        child.write("key\n");
        if (!WaitForLogged(child, n))
            return QStringLiteral("the child did not log key %1").arg(n);
    }
    child.write("key\n");
    child.waitForBytesWritten();
    usleep(useconds_t(delayUs));
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    ++figures.trials;

    // Each file is whole: the old one or the new one, never a torn one.
    const qint32 records = RecordsIn(file1);
    const qint32 sum = SumOf(file2);
    if (records != confirmed && records != confirmed + 1)
        return QStringLiteral("%1 records after %2 confirmed keys").arg(records).arg(confirmed);
    if (sum != records && sum != records - 1)
        return QStringLiteral("a sum of %1 for %2 records").arg(sum).arg(records);
    figures.cutMidKey += records == confirmed + 1 ? 1 : 0;
    figures.cumulativeBehind += sum == records - 1 ? 1 : 0;
    QStringList errors;
    if (CheckPointCountFilesConsistent(file1, file2, 2, errors, 44) != records)
        return QStringLiteral("the check does not count %1 records").arg(records);
    for (const QString &error : errors) {
        if (!error.startsWith("Sums do not match: "))
            return error;
    }
    const QStringList before = FilesBeside(folder.path());
    figures.replacementsLeft += before.size() > 2 ? 1 : 0;

    // The count resumes where it stopped, mending the cumulative file if it is behind.
    TMicroscopeSlide &slide = rig.MakeSlide();
    GiveSlideAnArea(slide);
    CKLState klState;
    klState.delimiterAscii = 44;
    klState.lgFileName1 = file1;
    klState.lgFileName2 = file2;
    rig.dialogs.Clear();
    rig.dialogs.answers << mrYes;
    TfrmPointCounting window;
    if (!window.SetUp(logModeResume, globalShared, &klState, &slide))
        return QStringLiteral("no resume: ") + rig.dialogs.Texts().join('\n');
    if (rig.dialogs.Texts().size() != (sum == records ? 0 : 2))
        return QStringLiteral("resume said: ") + rig.dialogs.Texts().join('\n');
    if (window.nLogged != records || slide.iStep != records ||
        rig.stage->x != slide.stepsX.GetInteger(records) ||
        rig.stage->y != slide.stepsY.GetInteger(records))
        return QStringLiteral("resumed at the wrong point after %1 records").arg(records);
    if (FilesBeside(folder.path()) != QStringList({"run.lg1", "run.lg2"}))
        return QStringLiteral("left beside the pair: ") + before.join(' ');
    window.show();
    QTest::keyClick(&window, 'q');
    if (RecordsIn(file1) != records + 1 || SumOf(file2) != records + 1)
        return QStringLiteral("the key after resuming was not logged in both files");
    window.close();
    return QString();
}

} // namespace

class TestPointCountingCrash : public QObject
{
    Q_OBJECT

private slots:
    void childCount()
    {
        if (qEnvironmentVariableIsEmpty(file1Variable))
            QSKIP("runs only as the child of the kill trials");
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
        TSlideOnStage rig;
        TTrialFigures figures;
        const QString problem = KillTrial(confirmedKeys, killAfterMicroseconds, rig, figures);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // KORVEL_CRASH_TRIALS=N (scripts/crash-trials N): N kills at random moments of a count,
    // every pair checked and resumed.
    void randomKillTrials()
    {
        const int trials = qEnvironmentVariableIntValue("KORVEL_CRASH_TRIALS");
        if (trials <= 0)
            QSKIP("runs when KORVEL_CRASH_TRIALS gives the number of trials");
        TSlideOnStage rig;
        TTrialFigures figures;
        QRandomGenerator random(quint32(qEnvironmentVariableIntValue("KORVEL_CRASH_SEED")));
        for (int n = 1; n <= trials; ++n) {
            const int confirmed = random.bounded(1, 40);
            // Half of the kills early in the key, half anywhere in it.
            const int delayUs = random.bounded(2) ? random.bounded(0, 400) : random.bounded(0, 8000);
            const QString problem = KillTrial(confirmed, delayUs, rig, figures);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("trial %1 (%2 keys, killed %3 us into the next): %4")
                                    .arg(n)
                                    .arg(confirmed)
                                    .arg(delayUs)
                                    .arg(problem)));
        }
        std::printf("kill trials: %d, the key being handled in the itemised file: %d, cumulative "
                    "file one behind (rebuilt): %d, replacement left beside the pair (removed): "
                    "%d, failures: 0\n",
                    figures.trials, figures.cutMidKey, figures.cumulativeBehind,
                    figures.replacementsLeft);
        std::fflush(stdout);
    }

    // A kill between writing a file's replacement and renaming it leaves the replacement
    // beside the pair; opening the pair again removes it when the pair holds all it does, and
    // nothing the user keeps there.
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
        // Ages are counted from the file each copy sits beside: the two files of the pair may
        // have been saved a clock tick apart.
        const auto writeAged = [&](const QString &name, const QByteArray &bytes,
                                   const QString &beside, int seconds) {
            const QDateTime saved = QFileInfo(beside).lastModified();
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(saved.addSecs(seconds), QFileDevice::FileModificationTime));
        };
        // What a Back and a key left: the pair holds all they do.
        writeAged("run.lg1.Ab3dE9", header1, file1, 1);
        writeAged("run.lg2.Qz81Kp", header2 + "A,1,100.0,0\r\n", file2, 0);
        // The user's own files: an earlier copy, another count, other names.
        writeAged("run.lg1.backup", header1 + record, file1, -60);
        writeAged("run.lg1.second", "KORVEL lite logging file 1\r\n02/01/2026 09:00:00\r\n",
                  file1, 5);
        writeAged("run.lg1.old", header1 + record, file1, 5);
        writeAged("other.lg1.Ab3dE9", header1 + record, file1, 5);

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

    // Resume names a record cut short and removes it only with the operator's word; kept, the
    // count does not resume.
    void resumeOffersToRemoveARecordCutShort_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("answer");
        QTest::newRow("removed") << QByteArray("66,B,14") << int(mrYes);
        QTest::newRow("kept") << QByteArray("66,B,14") << int(mrNo);
        QTest::newRow("zero-filled record") << QByteArray("66,B,14\0\0\0\0") << int(mrYes);
    }
    void resumeOffersToRemoveARecordCutShort()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, answer);
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideAnArea(slide);
        QTemporaryDir folder;
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = folder.filePath("run.lg1");
        klState.lgFileName2 = folder.filePath("run.lg2");
        const QByteArray whole = header1 + "65,A,1000,1000\r\n";
        QVERIFY(WriteFileBytes(klState.lgFileName1, whole + tail));
        QVERIFY(WriteFileBytes(klState.lgFileName2, header2 + "A,1,100.0,1\r\n"));
        rig.dialogs.answers << answer;
        TfrmPointCounting window;
        QCOMPARE(window.SetUp(logModeResume, globalShared, &klState, &slide), answer == mrYes);
        QCOMPARE(rig.dialogs.Texts().value(0),
                 "File " + klState.lgFileName1 +
                     QString::fromUtf8(": the last record, 66,B,14\u2026, was cut short while it "
                                       "was being saved. Remove just that record? The file is "
                                       "then shortened to its last complete line."));
        QCOMPARE(rig.dialogs.Texts().size(), 1);
        QCOMPARE(ReadFileBytes(klState.lgFileName1), answer == mrYes ? whole : whole + tail);
        if (answer == mrYes)
            QCOMPARE(window.nLogged, 1);
    }

    // A whole replacement newer than its file, holding what the pair lacks, is offered in the
    // file's place; one cut short is left alone without a word.
    void aNewerCopyBesideThePairIsOffered_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("offered");
        const QByteArray annotated = header1 + "65,A,1000,1000,'quartz'\r\n";
        QTest::newRow("annotation, used") << annotated << int(mrYes) << true;
        QTest::newRow("annotation, declined") << annotated << int(mrNo) << true;
        QTest::newRow("cut short") << annotated.left(annotated.size() - 4) << int(mrYes) << false;
    }
    void aNewerCopyBesideThePairIsOffered()
    {
        QFETCH(QByteArray, copy);
        QFETCH(int, answer);
        QFETCH(bool, offered);
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideAnArea(slide);
        QTemporaryDir folder;
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = folder.filePath("run.lg1");
        klState.lgFileName2 = folder.filePath("run.lg2");
        const QByteArray plain = header1 + "65,A,1000,1000\r\n";
        QVERIFY(WriteFileBytes(klState.lgFileName1, plain));
        QVERIFY(WriteFileBytes(klState.lgFileName2, header2 + "A,1,100.0,1\r\n"));
        const QString replacement = klState.lgFileName1 + ".Ab3dE9";
        QVERIFY(WriteFileBytes(replacement, copy));
        rig.dialogs.answers << answer;
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeResume, globalShared, &klState, &slide));
        const QString question = replacement + ": a newer copy of " + klState.lgFileName1 +
                                 " was being saved when the program stopped: use it?";
        QCOMPARE(rig.dialogs.Texts(), offered ? QStringList{question} : QStringList());
        const bool used = offered && answer == mrYes;
        QCOMPARE(ReadFileBytes(klState.lgFileName1), used ? copy : plain);
        QCOMPARE(QFile::exists(replacement), !used);
        QCOMPARE(window.nLogged, 1);
    }
};

QTEST_MAIN(TestPointCountingCrash)
#include "tst_PointCountingCrash.moc"
