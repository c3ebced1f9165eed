// The point-logger run started from the main window: File New, Log (New) on the new file,
// Resume after it, and a file 1 that cannot be read.

#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointLogger.h"
#include "ProgramOnStage.h"
#include "RecordingDialogs.h"
#include "SlideOnStage.h"
#include "StageSimulator.h"
#include "TestSupport.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

class TestPointLoggerMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TProgramOnStage> program;
    TRecordingDialogs *dialogs = nullptr;
    TfrmKRVLMain *window = nullptr;
    int rowsShown = -1;

    QString Documents(const QString &name) const { return program->Documents(name); }
    QAction *Action(const char *name) const { return program->Action(name); }
    void StartProgram()
    {
        program->Start();
        window = program->window.get();
        window->klState->logMode = lmPointLogger;
    }
    // The run's window, while shown modally, logs one point and is closed with OK.
    void LogOnePointInTheRun()
    {
        dialogs->onExecModal = [this](QDialog *dialog) {
            auto *run = qobject_cast<TfrmPointLogger *>(dialog);
            if (!run)
                return int(mrCancel);
            run->show();
            rowsShown = run->findChild<QTableWidget *>("strGridLoggedPoints")->rowCount();
            run->findChild<QPushButton *>("btnAddPoint")->click();
            run->findChild<QPushButton *>("btnOK")->click();
            return run->result();
        };
    }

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

    void theLoggerRunsOnANewFileAndResumes()
    {
        StartProgram();
        const QString file = Documents("thin07.lg1");
        dialogs->saveFileNames << file;
        window->mnuFileNewClick();
        QVERIFY(Action("mnuLoggingLog")->isEnabled());
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());

        LogOnePointInTheRun();
        Action("mnuLoggingLog")->trigger();
        QCOMPARE(dialogs->modalWindows.size(), 1);
        QCOMPARE(rowsShown, 0);
        QCOMPARE(dialogs->Texts(), QStringList());
        QList<QByteArray> lines = ReadFileBytes(file).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("thin07 (0,0) "));
        QCOMPARE(lines[1], QByteArray("thin07      0       0           0   0      0    0      "
                                      "                        0\r"));
        QVERIFY(!Action("mnuLoggingLog")->isEnabled());
        QVERIFY(Action("mnuLoggingResume")->isEnabled());

        Action("mnuLoggingResume")->trigger();
        QCOMPARE(dialogs->modalWindows.size(), 2);
        QCOMPARE(rowsShown, 1);
        QCOMPARE(ReadFileBytes(file).split('\n').size(), 4);
    }

    void aFileThatCannotBeReadIsAnInputOutputError()
    {
        StartProgram();
        window->klState->lgFileName1 = Documents("gone.lg1");
        window->mnuLoggingLogClick();
        window->mnuLoggingResumeClick();
        QCOMPARE(dialogs->Texts(), QStringList({"File I/O error.", "File I/O error."}));
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(dialogs->modalWindows.size(), 0);
    }
};

QTEST_MAIN(TestPointLoggerMainWindow)
#include "tst_PointLoggerMainWindow.moc"
