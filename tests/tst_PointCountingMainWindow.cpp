// The point-counting run started from the main window: Log (New) on a new pair, Resume after
// it, and Re-open of a pair left by a crash between the two rewrites.

#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "ProgramOnStage.h"
#include "RecordingDialogs.h"
#include "SlideOnStage.h"
#include "StageSimulator.h"
#include "TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

} // namespace

class TestPointCountingMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TProgramOnStage> program;
    TRecordingDialogs *dialogs = nullptr;
    TfrmKRVLMain *window = nullptr;

    QString Documents(const QString &name) const { return program->Documents(name); }
    QAction *Action(const char *name) const { return program->Action(name); }
    void StartProgram()
    {
        program->Start();
        window = program->window.get();
        window->klState->delimiterAscii = 44;
    }
    // The run's window, while shown modally, gets the keys and is closed with Exit.
    void TypeIntoTheRun(const QByteArray &keys)
    {
        dialogs->onExecModal = [this, keys](QDialog *dialog) {
            auto *run = qobject_cast<TfrmPointCounting *>(dialog);
            if (!run)
                return int(mrCancel);
            run->show();
            for (const char key : keys)
                QTest::keyClick(run, key);
            runTexts = dialogs->Texts();
            run->btnExitClick();
            return int(mrCancel);
        };
    }
    QStringList runTexts;

private slots:
    void init()
    {
        program = std::make_unique<TProgramOnStage>();
        QVERIFY(program->port.IsRunning());
        dialogs = &program->dialogs;
    }
    void cleanup()
    {
        window = nullptr;
        dialogs = nullptr;
        program.reset();
    }

    void logNewThenResume()
    {
        QVERIFY(WriteFileBytes(Documents("count.lg1"), header1));
        QVERIFY(WriteFileBytes(Documents("count.lg2"), header2));
        StartProgram();
        window->klState->lgFileName1 = Documents("count.lg1");
        window->klState->lgFileName2 = Documents("count.lg2");
        window->SetMenu();
        QVERIFY(Action("mnuLoggingLog")->isEnabled());
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());

        TypeIntoTheRun("ab");
        Action("mnuLoggingLog")->trigger();
        QCOMPARE(dialogs->modalWindows.size(), 1);
        QCOMPARE(runTexts, QStringList());
        QCOMPARE(ReadFileBytes(Documents("count.lg1")),
                 header1 + "65,A,1000,1000\r\n66,B,2666,1000\r\n");
        QVERIFY(!Action("mnuLoggingLog")->isEnabled());
        QVERIFY(Action("mnuLoggingResume")->isEnabled());

        TypeIntoTheRun("c");
        Action("mnuLoggingResume")->trigger();
        QCOMPARE(dialogs->modalWindows.size(), 2);
        QCOMPARE(ReadFileBytes(Documents("count.lg1")),
                 header1 + "65,A,1000,1000\r\n66,B,2666,1000\r\n67,C,4332,1000\r\n");
        QCOMPARE(ReadFileBytes(Documents("count.lg2")),
                 header2 + "A,1,33.3,0.5000\r\nB,1,33.3,0.5000\r\nC,1,33.3,1\r\n");
    }

    void reopenOffersToRebuildThePairACrashLeft()
    {
        const QString file1 = Documents("crash.lg1");
        const QString file2 = Documents("crash.lg2");
        QVERIFY(WriteFileBytes(file1, ReadFileBytes(TestDataPath("pointcount-run/crash.lg1"))));
        QVERIFY(WriteFileBytes(file2, ReadFileBytes(TestDataPath("pointcount-run/crash.lg2"))));
        StartProgram();
        dialogs->openFileNames << file1;
        dialogs->answers << mrYes;
        window->mnuFileReopenClick();
        const QStringList texts = dialogs->Texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], "Error in file " + file2 +
                               ": Sums do not match: 1st file (itemised, lg1) has 4 items "
                               "logged, second file (cumulative, lg2) has 3");
        QVERIFY(texts[1].startsWith("The cumulative file " + file2 + " does not agree"));
        QCOMPARE(ReadFileBytes(file2), header2 + "A,2,50.0,0.3340\r\nQ,2,50.0,0.3340\r\n");
        QVERIFY(Action("mnuLoggingResume")->isEnabled());

        TypeIntoTheRun("q");
        Action("mnuLoggingResume")->trigger();
        QCOMPARE(runTexts, texts);
        QCOMPARE(ReadFileBytes(file2), header2 + "A,2,40.0,0.2500\r\nQ,3,60.0,0.1667\r\n");
    }

    void reopenDeclinedLeavesThePairInvalid()
    {
        const QString file1 = Documents("crash.lg1");
        QVERIFY(WriteFileBytes(file1, ReadFileBytes(TestDataPath("pointcount-run/crash.lg1"))));
        QVERIFY(WriteFileBytes(Documents("crash.lg2"),
                               ReadFileBytes(TestDataPath("pointcount-run/crash.lg2"))));
        StartProgram();
        dialogs->openFileNames << file1;
        dialogs->answers << mrNo << mrNo;
        window->mnuFileReopenClick();
        QCOMPARE(dialogs->Texts().size(), 3);
        QCOMPARE(dialogs->Texts().last(),
                 QStringLiteral("KRVLMain.SetMenu: There are errors in the logging files. Copy "
                                "error list to clipboard?"));
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());
    }

    void pointLoggerModeOpensTheLoggerWindow()
    {
        QVERIFY(WriteFileBytes(Documents("points.lg1"), "points (0,0) 01/01/2026 10:00:00\r\n"));
        StartProgram();
        window->klState->logMode = lmPointLogger;
        window->klState->lgFileName1 = Documents("points.lg1");
        window->SetMenu();
        QVERIFY(window->findChild<QMenu *>("mnuLogging")->isEnabled());
        QVERIFY(Action("mnuLoggingLog")->isEnabled());
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());
        window->mnuLoggingLogClick();
        QCOMPARE(dialogs->modalWindows.size(), 1);
        QVERIFY(qobject_cast<TfrmPointLogger *>(dialogs->modalWindows.first()));
    }
};

QTEST_MAIN(TestPointCountingMainWindow)
#include "tst_PointCountingMainWindow.moc"
