// The point-logger run started from the main window: File New, Log (New) on the new file,
// Resume after it, and a file 1 that cannot be read.

#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "PointLogger.h"
#include "ProgramOnStage.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The mode is written after Start, on the state the window holds, so the Log and Resume handlers
// run later find it there.
void StartInPointLoggerMode(TProgramOnStage &program)
{
    QVERIFY(program.port.IsRunning());
    program.Start();
    program.window->klState->logMode = lmPointLogger;
}

// The run's window, while shown modally, logs one point and is closed with OK; rowsShown is
// how many points it opened with.
void LogOnePointInTheRun(TProgramOnStage &program, int &rowsShown)
{
    // The handler stays installed after this function returns and keeps a reference to rowsShown,
    // so the caller's variable must live until the last run has closed. One call serves both the
    // Log and the Resume run.
    program.dialogs.onExecModal = [&rowsShown](QDialog *dialog) {
        auto *run = qobject_cast<TfrmPointLogger *>(dialog);
        // A modal dialog of another class is cancelled and leaves rowsShown as it was.
        if (!run)
            return int(mrCancel);
        run->show();
        rowsShown = run->findChild<QTableWidget *>("strGridLoggedPoints")->rowCount();
        run->findChild<QPushButton *>("btnAddPoint")->click();
        run->findChild<QPushButton *>("btnOK")->click();
        return run->result();
    };
}

} // namespace

class TestPointLoggerMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void theLoggerRunsOnANewFileAndResumes()
    {
        TProgramOnStage program;
        StartInPointLoggerMode(program);
        const QString file = program.Documents("thin07.lg1");
        program.dialogs.saveFileNames << file;
        program.window->mnuFileNewClick();
        QVERIFY(program.Action("mnuLoggingLog")->isEnabled());
        QVERIFY(!program.Action("mnuLoggingResume")->isEnabled());

        // Starting at -1 tells a run that never opened from one that opened with 0 points.
        int rowsShown = -1;
        LogOnePointInTheRun(program, rowsShown);
        program.Action("mnuLoggingLog")->trigger();
        QCOMPARE(program.dialogs.modalWindows.size(), 1);
        QCOMPARE(rowsShown, 0);
        QCOMPARE(program.dialogs.Texts(), QStringList());
        // Splitting at the line feeds leaves an empty piece after the last one: header, one point
        // and that piece make 3. The carriage return stays on each line, which is why the expected
        // point ends in \r.
        const QList<QByteArray> lines = ReadFileBytes(file).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("thin07 (0,0) "));
        QCOMPARE(lines[1], QByteArray("thin07      0       0           0   0      0    0      "
                                      "                        0\r"));
        QVERIFY(!program.Action("mnuLoggingLog")->isEnabled());
        QVERIFY(program.Action("mnuLoggingResume")->isEnabled());

        // The same handler runs again: the window opens with the 1 point read back and adds
        // another, so the file splits into 4 pieces.
        program.Action("mnuLoggingResume")->trigger();
        QCOMPARE(program.dialogs.modalWindows.size(), 2);
        QCOMPARE(rowsShown, 1);
        QCOMPARE(ReadFileBytes(file).split('\n').size(), 4);
    }

    void aFileThatCannotBeReadIsAnInputOutputError()
    {
        TProgramOnStage program;
        StartInPointLoggerMode(program);
        // The path is set directly on the state, so no file is created and both handlers meet the
        // same unreadable name. Each must report once and open no window.
        program.window->klState->lgFileName1 = program.Documents("gone.lg1");
        program.window->mnuLoggingLogClick();
        program.window->mnuLoggingResumeClick();
        QCOMPARE(program.dialogs.Texts(), QStringList({"File I/O error.", "File I/O error."}));
        QCOMPARE(program.dialogs.messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(program.dialogs.modalWindows.size(), 0);
    }
};

QTEST_MAIN(TestPointLoggerMainWindow)
#include "tst_PointLoggerMainWindow.moc"
