// The point-logger run started from the main window: File New, Log (New) on the new file,
// Resume after it, and a file 1 that cannot be read.

#include "ApplicationForms.h"
#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointLogger.h"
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

    std::unique_ptr<TTempHome> home;
    std::unique_ptr<TStageSimulator> sim;
    std::unique_ptr<TRecordingDialogs> dialogs;
    std::unique_ptr<TfrmKRVLMain> window;
    int rowsShown = -1;

    QString Documents(const QString &name) const { return home->DocumentsPath() + "/" + name; }
    QAction *Action(const char *name) const
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }
    void StartProgram()
    {
        window = std::make_unique<TfrmKRVLMain>();
        CreateApplicationForms(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        GiveSlideALoggableArea(*window->microscopeSlide);
        window->klState->logMode = lmPointLogger;
        dialogs->Clear();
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
        home = std::make_unique<TTempHome>();
        sim = std::make_unique<TStageSimulator>();
        QVERIFY(sim->Start());
        qputenv("KORVEL_COM1", sim->DevicePath().toLocal8Bit());
        dialogs = std::make_unique<TRecordingDialogs>();
    }
    void cleanup()
    {
        if (window)
            window->close();
        window.reset();
        ForgetApplicationForms();
        dialogs.reset();
        sim.reset();
        home.reset();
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
