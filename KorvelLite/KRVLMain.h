#pragma once
// The main window. Its creation brings the model objects into being (shared state, logging
// state, global values with the trace, the stage, which goes home, and the slide); its close
// releases them in a fixed order, each saving its own settings. In between it shows the
// current set-up, creates and re-opens logging files and starts the logging runs.

#include <QMainWindow>

class CKLState;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TMicroscopeSlide;
class TSteppingStage;

class TfrmKRVLMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmKRVLMain(QWidget *parent = nullptr);
    ~TfrmKRVLMain() override;

    // The model objects, owned by this window.
    TSteppingStage *steppingStage = nullptr;
    TMicroscopeSlide *microscopeSlide = nullptr;
    CKLState *klState = nullptr;
    bool continueLoop = false;

    void Setup();
    void SetMenu();
    bool PointCountingFilesEmpty();
    bool PointLoggerFilesEmpty();
    bool CreatePointCountingFiles();
    bool CreatePointLoggerFile();
    void ShowLoggingFiles(bool valid);
    void ShowSlideSize();
    void ShowLoggingMode();

    // Menu commands.
    void mnuFileNewClick();
    void mnuFileReopenClick();
    void mnuSlideConfigureClick();
    void mnuSlideAreaOfInterestClick();
    void mnuSlideShowPointsClick();
    void mnuSlideLoggingOptionsClick();
    void mnuFileKeyMappingClick();
    void mnuLoggingLogClick();
    void mnuLoggingResumeClick();
    void mnuHelpKorvelLiteHelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void ReconcileSlideStepSizes();
    void BuildPanel();
    void BuildMenus();
    QAction *AddAction(QMenu *menu, const QString &name, const QString &text,
                       const QKeySequence &shortcut = {});
    QMenu *AddMenu(const QString &name, const QString &title);
    QString ChooseNewLoggingFile(const QString &title);
    bool ReopenLoggingFiles();
    bool ReopenPointCountingPair();
    void ReportReopenErrors(const QStringList &errors);
    void RunPointCounting(int logMode, const QString &errorPrefix);
    void CheckPairForMenu();
    void ReleaseModelObjects();
    void FirstShow();
    // Runs a command of the window. A close asked for while one runs (from inside one of its
    // dialogs, when the program is told to end) waits until it has finished with the model
    // objects, then closes the window.
    void RunCommand(void (TfrmKRVLMain::*command)());

    void ShowStepperContact();
    int shownStepperContact = 0;
    bool shownOnce = false;
    bool released = false;
    int commandsRunning = 0;
    bool closeWhenIdle = false;

    QGroupBox *grpCurrentSetup = nullptr;
    QLabel *lblStepper = nullptr;
    QLabel *lblMscopeSlide = nullptr;
    QLabel *lblStepSizeSetMethod = nullptr;
    QLabel *lblLoggingFiles = nullptr;
    QLabel *lblFile1 = nullptr;
    QLabel *lblFile2 = nullptr;
    QLabel *lblLoggingMode = nullptr;
    QLabel *lblLoggingModeHint = nullptr;
    QLabel *lblCoordinateSystem = nullptr;
    QLabel *lblCurrentPosition = nullptr;
    QPushButton *btnBreakDemoMode = nullptr;

    QMenu *mnuLogging = nullptr;
    QAction *mnuLoggingLog = nullptr;
    QAction *mnuLoggingResume = nullptr;
    QAction *mnuSlideShowPoints = nullptr;
};
