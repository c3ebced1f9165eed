#pragma once
// The main window. Its creation brings the model objects into being (shared state, logging
// state, global values with the trace, the stage, which goes home, and the slide); its close
// releases them in a fixed order, each saving its own settings. In between it shows the
// current set-up and keeps the menus' enabling; each menu's commands (File ▸ New and Re-open
// among them, in FileCommands) and demonstration mode are units of their own, which its
// handlers call.

#include "FileCommands.h"
#include "HelpCommands.h"
#include "LoggingCommands.h"
#include "SlideCommands.h"
#include "StepperCommands.h"

#include <QMainWindow>
#include <exception>
#include <memory>

class CKLState;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TDemoMode;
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

    void Setup();
    void SetMenu();
    bool PointCountingFilesEmpty();
    bool PointLoggerFilesEmpty();
    void ReportUnwritableLoggingFile(const QString &name, const std::exception &error,
                                     const QString &previous1, const QString &previous2);
    void WarnOfUnreachablePattern();
    bool CreatePointCountingFiles();
    bool CreatePointLoggerFile();
    void ShowLoggingFiles(bool valid);
    void ShowSlideSize();
    void ShowLoggingMode();

    // Menu commands.
    void mnuFileNewClick();
    void mnuFileReopenClick();
    void mnuFileExportPointsClick();
    void mnuFileExportSummaryClick();
    void mnuFileReviewFramesClick();
    void mnuSlideConfigureClick();
    void mnuSlideAreaOfInterestClick();
    void mnuSlideShowPointsClick();
    void mnuSlideLoggingOptionsClick();
    void mnuFileKeyMappingClick();
    void mnuFileClassificationSchemeClick();
    void mnuFileTernaryDiagramClick();
    void mnuLoggingLogClick();
    void mnuLoggingResumeClick();
    void mnuLoggingAgreementClick();
    void mnuLoggingTrainingClick();
    void mnuLoggingRecountClick();
    void mnuHelpKorvelLiteHelpClick();
    void mnuHelpAboutKorvelLiteClick();
    void mnuHelpAboutVNTClick();
    void mnuHelpNewsClick();
    void mnuModeDemoModeClick();
    void mnuStepperControlMouseClick();
    void mnuStepperControlKeyboardClick();
    void mnuStepperStorePositionClick();
    void mnuStepperGoToPositionClick();
    void mnuStepperConfigureClick();
    void mnuStepperCalibrateStepperClick();
    void mnuStepperCalibrateEnglandFinderClick();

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
    QAction *HiddenEntry(QMenu *menu, const QString &name, const QString &text,
                         const QKeySequence &shortcut);
    TFileCommands File();
    TSlideCommands Slide();
    TLoggingCommands Logging();
    TStepperCommands Stepper();
    THelpCommands Help();
    void UpdateMenu(bool offerRebuild);
    void ExplainLoggingEntries(bool areaReady, bool filesReady, bool logNew, bool resume);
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
    // Started from the Mode menu's entry; while it runs no other command starts.
    std::unique_ptr<TDemoMode> demoMode;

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
    QLabel *lblLoggingWaits = nullptr;

    QMenu *mnuLogging = nullptr;
    QAction *mnuLoggingLog = nullptr;
    QAction *mnuLoggingResume = nullptr;
    QAction *mnuLoggingRecount = nullptr;
    QAction *mnuSlideShowPoints = nullptr;
    QAction *mnuLoggingDemoMode = nullptr;
};
