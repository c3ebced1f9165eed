/*
 * Runs the application's main window: it builds the panel and the menus, owns the model objects
 * the commands work on, and decides when they are released. Apart from Exit and Live view,
 * connected menu actions go through RunCommand, which counts the command as running and calls a
 * handler; many handlers pass the work to a command object made on the spot. UpdateMenu checks the
 * slide and the logging files to enable the Logging entries. The constructor creates the model
 * objects, the first show event fills the labels from them, and closing releases them, after
 * waiting for a running command to return.
 */
#include "KRVLMain.h"
#include "StageHomeWarning.h"

#include "ApplicationForms.h"
#include "CountAgreementWindow.h"
#include "CountExportCommands.h"
#include "DelphiRules.h"
#include "DemoMode.h"
#include "Dialogs.h"
#include "GlobalValues.h"
#include "KORgloblShared.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "KorvelLiteState.h"
#include "LiveView.h"
#include "LoggingFilesCheck.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "Process.h"
#include "ReviewWallCommand.h"
#include "SavedPositionsFile.h"
#include "SteppingStage.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QLayout>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

QString WaitingForPairOfFiles()
{
    return QStringLiteral("Logging waits for a pair of logging files: File | New or File | "
                          "Re-open.");
}

QString WaitingForArea()
{
    return QStringLiteral("Logging waits for an area of interest and a target: see the "
                          "Slide menu.");
}

QString WaitingForLoggerFile()
{
    return QStringLiteral("Logging waits for a logging file: File | New or File | Re-open.");
}

} // namespace

TfrmKRVLMain::TfrmKRVLMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmKRVLMain"));
    setWindowTitle(QStringLiteral("KorvelLite"));
    BuildPanel();
    BuildMenus();
    // Where the menus' status tips, and what the Logging menu waits for, are shown.
    statusBar()->setObjectName(QStringLiteral("stsMain"));
    lblLoggingWaits = new QLabel(statusBar());
    lblLoggingWaits->setObjectName(QStringLiteral("lblLoggingWaits"));
    statusBar()->addWidget(lblLoggingWaits, 1);
    // Room for the longest of its texts, so the status bar never cuts one short.
    int widest = 0;
    for (const QString &text : {WaitingForArea(), WaitingForLoggerFile(), WaitingForPairOfFiles()})
        widest = std::max(widest, lblLoggingWaits->fontMetrics().horizontalAdvance(text));
    lblLoggingWaits->setMinimumWidth(widest);
    // The status bar does not hold the window to its width: the window keeps it (the bar's
    // layout is laid out now, so that its hint counts the label).
    if (statusBar()->layout())
        statusBar()->layout()->activate();
    setMinimumWidth(statusBar()->minimumSizeHint().width());
    resize(560, 300);
    // The model objects exist from here on, but the labels that describe them stay unfilled until
    // the first show event runs Setup.
    FormCreate();
}

TfrmKRVLMain::~TfrmKRVLMain()
{
    // This matters for a window destroyed without having been closed. After a close the call
    // returns at once, because released is already set.
    ReleaseModelObjects();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TfrmKRVLMain::FormCreate()
{
    // The order follows the pointers handed on: the stage is given globalShared and the slide is
    // given the stage, so each must exist before the next is made. ReleaseModelObjects deletes
    // those three in the reverse order, and an object added here needs its place there too.
    sharedState = new CSharedState;
    klState = new CKLState;
    globalShared = new CGlobalValues;
    // The stage moves as soon as its port is open: the operator is warned before any byte is
    // sent, and only when the port did open on the stepper's device. Owned by this window
    // alone: released with the other model objects, in their order.
    steppingStage = new TSteppingStage(nullptr, WarnStageGoesHome, globalShared);
    steppingStage->Start();
    microscopeSlide = new TMicroscopeSlide(steppingStage, 0);
    // The conversion combines the slide's steps with the stage's increments, so it waits until
    // both objects are there.
    ReconcileSlideStepSizes();
}

// A step size given in microns becomes one in increments, and the other way round. An
// increment below half a micron rounds to 0; the exact increment is used then instead of
// dividing by zero.
void TfrmKRVLMain::ReconcileSlideStepSizes()
{
    TMicroscopeSlide &slide = *microscopeSlide;
    const TSteppingStage &stage = *steppingStage;
    try {
        switch (slide.xStepSet) {
        case smUserSpecifiedMicrons: {
            // The increment is rounded to whole microns before dividing: 100 microns at 4.8 per
            // increment become 100 div 5 = 20 increments. At 0.25 the rounded value is 0, so the
            // exact one is used and 100 / 0.25 gives 400. An increment of exactly 0 leaves the
            // number of microns as it was.
            auto toIncrements = [](qint32 microns, double increment) {
                const qint32 rounded = Delphi::Round(increment);
                if (rounded != 0)
                    return Delphi::Div(microns, rounded);
                return increment > 0 ? Delphi::Trunc(microns / increment) : microns;
            };
            slide.xStep = toIncrements(slide.xStep, stage.xIncrementInMicrons);
            slide.yStep = toIncrements(slide.yStep, stage.yIncrementInMicrons);
            break;
        }
        // Here the increments are the given value and the microns follow from them, unrounded in
        // the product: 20 increments of 2.5 microns make 50. The steps in increments are not
        // touched.
        case smUserSpecifiedIncrements:
            slide.xStepMicrons = slide.xStep * stage.xIncrementInMicrons;
            slide.yStepMicrons = slide.yStep * stage.yIncrementInMicrons;
            break;
        // Any other way of setting the step leaves both pairs of values as the slide object holds
        // them.
        default:
            break;
        }
    } catch (const std::exception &error) {
        // A failed conversion is reported and start-up goes on with whatever values had been set
        // by then.
        ShowMessage(QStringLiteral("TfrmKRVLMain.FormCreate error: ") + ErrorText(error));
    }
}

void TfrmKRVLMain::Setup()
{
    lblStepper->setText(ReportSerialNumber(steppingStage));
    // The label has just been written, so the present number of contact changes is recorded with
    // it. ShowStepperContact compares against this number and leaves the label alone until it
    // differs.
    shownStepperContact = steppingStage ? steppingStage->ContactChanges() : 0;
    ShowLoggingMode();
    ShowSlideSize();
    ShowLoggingFiles(true);
    btnBreakDemoMode->hide();
    // The way the x step was set stands for both directions in this label; the y step is not
    // consulted.
    lblStepSizeSetMethod->setText(
        TMicroscopeSlide::SetMethodDescription(microscopeSlide->xStepSet));
}

// The stepper line follows the stage: a stage that stopped answering during a command is shown
// as such, and one reconnected is identified again.
void TfrmKRVLMain::ShowStepperContact()
{
    // RunCommand calls this after each command, including one during which the model objects may
    // have gone, so released and the pointer are tested before the stage is asked anything.
    if (released || !steppingStage || steppingStage->ContactChanges() == shownStepperContact)
        return;
    // The number is stored before the text is made, so the same change is not shown twice.
    shownStepperContact = steppingStage->ContactChanges();
    lblStepper->setText(steppingStage->Contact() == TStageContact::lost
                            ? steppingStage->LostContactText()
                            : ReportSerialNumber(steppingStage));
}

void TfrmKRVLMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event again whenever the window is hidden and shown, while the setup belongs
    // to the first one alone. The flag is set before the command runs because FirstShow can open
    // message boxes, and events handled during those must not start it a second time.
    if (shownOnce)
        return;
    shownOnce = true;
    // Going through RunCommand makes the setup count as a running command, so closing the window
    // while one of its questions is open is put off until it ends.
    RunCommand(&TfrmKRVLMain::FirstShow);
}

void TfrmKRVLMain::FirstShow()
{
    Setup();
    // A pair a crash left disagreeing is offered its rebuild before the check forgets it.
    UpdateMenu(true);
    // This comes after the menu update because that may clear the file names in klState, and
    // klState is what this call is given. The matching write is in closeEvent.
    ReadSavedPositions(*klState, microscopeSlide);
}

void TfrmKRVLMain::RunCommand(void (TfrmKRVLMain::*command)())
{
    // While demonstration mode runs, no other command may start.
    if (released || demoMode->Running())
        return;
    // The count goes down in a destructor, so it is right again even when a command leaves by an
    // exception. A count is needed rather than a flag because a command that runs an event loop
    // can let another start inside it.
    struct TRunning
    {
        int &count;
        explicit TRunning(int &c) : count(c) { ++count; }
        ~TRunning() { --count; }
    };
    {
        // The inner block ends the count before the test for a pending close below. Without it the
        // count would still include this command and the close would be put off for good.
        TRunning running(commandsRunning);
        (this->*command)();
    }
    ShowStepperContact();
    // With two commands nested, the inner one returns with the count at 1 and leaves the close to
    // the outer one, which sees 0. The request is cleared first, then close() enters closeEvent
    // again, this time with nothing running.
    if (commandsRunning == 0 && closeWhenIdle) {
        closeWhenIdle = false;
        close();
    }
}

void TfrmKRVLMain::closeEvent(QCloseEvent *event)
{
    // A close can arrive from the event loop of a dialog that a command has open. Releasing the
    // model objects now would leave that command with deleted pointers, so the event is refused
    // and the wish is remembered for RunCommand to carry out.
    if (commandsRunning > 0) {
        closeWhenIdle = true;
        event->ignore();
        return;
    }
    // The positions are written while the slide and the state still exist, as the release further
    // down deletes both. When an earlier close has already released them there is nothing left to
    // write.
    if (!released && microscopeSlide && klState)
        WriteSavedPositions(*klState, microscopeSlide);
    // The windows open beside this one (the about boxes, the mouse control, the go-to dialog)
    // work on the model objects: they close before the objects go.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Direct children also include the panel and the menu bar. isWindow() passes those over
        // and picks the dialogs and other top-level windows that have this one as parent.
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    ReleaseModelObjects();
    event->accept();
}

void TfrmKRVLMain::ReleaseModelObjects()
{
    // Both closeEvent and the destructor call this, and the second call must find nothing to do.
    // The flag is set before the first delete so that RunCommand and ShowStepperContact already
    // turn away calls while the objects are going.
    if (released)
        return;
    released = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Each object saves its own settings as it goes and reports a failure itself; the stage
    // gives what became of its save, shown here.
    delete sharedState;
    sharedState = nullptr;
    delete klState;
    klState = nullptr;
    // The slide was built with a pointer to the stage, so it goes first. For the same reason
    // globalShared, which the stage was given, outlives the stage.
    delete microscopeSlide;
    microscopeSlide = nullptr;
    // The outcome of the save has to be asked for while the stage still exists. Each pointer is
    // set to null after its delete, so later tests of it see that the object is gone.
    if (steppingStage)
        steppingStage->SaveOnRelease().Report();
    delete steppingStage;
    steppingStage = nullptr;
    delete globalShared;
    globalShared = nullptr;
    QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------------
// The panel and the menus

void TfrmKRVLMain::BuildPanel()
{
    grpCurrentSetup = new QGroupBox(QStringLiteral("Current Setup"), this);
    grpCurrentSetup->setObjectName(QStringLiteral("grpCurrentSetup"));
    // The object name is passed with each label, so a widget on the panel can be looked up by the
    // same name as its member. Labels made without a text stay empty until Setup or a command
    // fills them.
    auto label = [this](const char *name, const QString &text = QString()) {
        return NamedControl<QLabel>(grpCurrentSetup, name, text);
    };
    lblStepper = label("lblStepper");
    lblStepper->setWordWrap(true);
    lblMscopeSlide = label("lblMscopeSlide");
    lblStepSizeSetMethod = label("lblStepSizeSetMethod");
    lblLoggingFiles = label("lblLoggingFiles", QStringLiteral("Logging Files:"));
    lblFile1 = label("lblFile1");
    lblFile2 = label("lblFile2");
    lblLoggingMode = label("lblLoggingMode");
    lblLoggingModeHint =
        label("lblLoggingModeHint",
              QStringLiteral("(change Logging Mode from menu option: Slide | Logging Options)"));
    lblCoordinateSystem = label("lblCoordinateSystem");
    lblCoordinateSystem->hide();
    lblCurrentPosition = label("lblCurrentPosition");
    lblCurrentPosition->hide();
    btnBreakDemoMode =
        NamedButton(grpCurrentSetup, "btnBreakDemoMode", QStringLiteral("Break Demo"));
    btnBreakDemoMode->hide();
    // The demonstration is given a reference to the button, so the button must be made before it.
    // The small function lets it ask whether a close is waiting, which closeEvent notes in
    // closeWhenIdle when it refuses a close during a running command.
    demoMode = std::make_unique<TDemoMode>(*this, *btnBreakDemoMode,
                                           [this] { return closeWhenIdle; });
    connect(btnBreakDemoMode, &QPushButton::clicked, this, [this] { demoMode->Break(); });

    auto *grid = new QGridLayout(grpCurrentSetup);
    grid->addWidget(lblStepper, 0, 0, 1, 2);
    grid->addWidget(lblMscopeSlide, 1, 0, 1, 2);
    grid->addWidget(lblStepSizeSetMethod, 2, 0, 1, 2);
    grid->addWidget(lblLoggingFiles, 3, 0, Qt::AlignTop);
    auto *files = new QVBoxLayout;
    files->addWidget(lblFile1);
    files->addWidget(lblFile2);
    grid->addLayout(files, 3, 1);
    grid->addWidget(lblLoggingMode, 4, 0, 1, 2);
    // Rows are given by number, so a new line on the panel means renumbering those below it, and
    // the stretch row with them.
    grid->addWidget(lblLoggingModeHint, 5, 0, 1, 2);
    grid->addWidget(lblCoordinateSystem, 6, 0);
    grid->addWidget(lblCurrentPosition, 6, 1);
    grid->addWidget(btnBreakDemoMode, 7, 0);
    grid->setColumnStretch(1, 1);
    // Row 8 holds nothing and takes the spare height, which keeps the filled rows 0 to 7 together
    // at the top when the window is enlarged.
    grid->setRowStretch(8, 1);
    setCentralWidget(grpCurrentSetup);
}

QMenu *TfrmKRVLMain::AddMenu(const QString &name, const QString &title)
{
    QMenu *menu = menuBar()->addMenu(title);
    menu->setObjectName(name);
    // The menu and the action that stands for it in the menu bar are separate objects. Both get
    // the name, so a search by type and name finds either one.
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction *TfrmKRVLMain::AddAction(QMenu *menu, const QString &name, const QString &text,
                                 const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    // Callers without a short-cut leave the argument out, and the action then keeps none.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// An entry of the menu that the menu never shows, reached by its short-cut alone. It is
// the window's action rather than the menu's: an action made invisible loses its short-cut.
QAction *TfrmKRVLMain::HiddenEntry(QMenu *menu, const QString &name, const QString &text,
                                   const QKeySequence &shortcut)
{
    auto *action = new QAction(text, menu);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The menu is the action's parent and so its owner, but the action is not among the menu's
    // entries. Adding it to the window is what makes the short-cut work.
    addAction(action);
    return action;
}

void TfrmKRVLMain::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("mnuMainMenu"));
    auto hidden = [](QAction *action) {
        action->setVisible(false);
        return action;
    };
    // Logging > Demo mode starts disabled: About VNT enables it.
    auto disabled = [](QAction *action) {
        action->setEnabled(false);
        return action;
    };

    QMenu *file = AddMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(AddAction(file, QStringLiteral("mnuFileNew"), QStringLiteral("&New"),
                      QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuFileNewClick); });
    connect(AddAction(file, QStringLiteral("mnuFileReopen"), QStringLiteral("&Re-open"),
                      QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuFileReopenClick); });
    connect(HiddenEntry(file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save"),
                        QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::SetMenu); });
    connect(HiddenEntry(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save &As"),
                        QKeySequence(Qt::CTRL | Qt::Key_A)),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::SetMenu); });
    connect(HiddenEntry(file, QStringLiteral("mnuFileKeyMapping"), QStringLiteral("&Key Mapping"),
                        QKeySequence(Qt::CTRL | Qt::Key_K)),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuFileKeyMappingClick); });
    file->addSeparator();
    connect(AddAction(file, QStringLiteral("mnuFileExportPoints"), QStringLiteral("Export &points…"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuFileExportPointsClick); });
    connect(AddAction(file, QStringLiteral("mnuFileExportSummary"),
                      QStringLiteral("Export s&ummary…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuFileExportSummaryClick); });
    // A count's frames are reviewed without the stage or an area of interest, as its exports are.
    connect(AddAction(file, QStringLiteral("mnuFileReviewFrames"), QStringLiteral("Re&view frames…"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuFileReviewFramesClick); });
    file->addSeparator();
    connect(AddAction(file, QStringLiteral("mnuFileClassificationScheme"),
                      QStringLiteral("&Classification Scheme…")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuFileClassificationSchemeClick); });
    connect(AddAction(file, QStringLiteral("mnuFileTernaryDiagram"),
                      QStringLiteral("&Ternary Diagram…"), QKeySequence(Qt::CTRL | Qt::Key_T)),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuFileTernaryDiagramClick); });
    file->addSeparator();
    // Exit is connected straight to close() rather than through RunCommand, which would return
    // without doing anything during demonstration mode. The waiting for a running command is done
    // by closeEvent itself.
    connect(AddAction(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"),
                      QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &QWidget::close);

    QMenu *stepper = AddMenu(QStringLiteral("mnuStepper"), QStringLiteral("&Stepper"));
    connect(AddAction(stepper, QStringLiteral("mnuStepperConfigure"), QStringLiteral("&Configure")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperConfigureClick); });
    connect(AddAction(stepper, QStringLiteral("mnuStepperControlMouse"),
                      QStringLiteral("Control with &mouse")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperControlMouseClick); });
    connect(AddAction(stepper, QStringLiteral("mnuStepperControlKeyboard"),
                      QStringLiteral("Control from &keyboard")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperControlKeyboardClick); });
    connect(AddAction(stepper, QStringLiteral("mnuStepperStorePosition"),
                      QStringLiteral("&Store position")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperStorePositionClick); });
    connect(AddAction(stepper, QStringLiteral("mnuStepperGoToPosition"),
                      QStringLiteral("&Go to position")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperGoToPositionClick); });
    // Live view also bypasses RunCommand, so it can be opened while another command or the
    // demonstration runs. The stage pointer is read at the click, not when the menu is built.
    connect(AddAction(stepper, QStringLiteral("mnuStepperLiveView"), QStringLiteral("&Live view")),
            &QAction::triggered, this, [this] { ShowLiveView(this, steppingStage); });
    connect(AddAction(stepper, QStringLiteral("mnuStepperCalibrateEnglandFinder"),
                      QStringLiteral("Calibrate &England Finder")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperCalibrateEnglandFinderClick); });
    // Calibration changes how every move is corrected, so the menu does not offer it; the
    // short-cut is for whoever the manual has sent there.
    connect(HiddenEntry(stepper, QStringLiteral("mnuStepperCalibrateStepper"),
                        QStringLiteral("Calibrate S&tepper"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuStepperCalibrateStepperClick); });
    hidden(AddAction(stepper, QStringLiteral("mnuStepperSetUsableArea"),
                     QStringLiteral("Set &Usable Area")));

    QMenu *slide = AddMenu(QStringLiteral("mnuSlide"), QStringLiteral("S&lide"));
    connect(AddAction(slide, QStringLiteral("mnuSlideConfigure"), QStringLiteral("&Configure")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuSlideConfigureClick); });
    connect(AddAction(slide, QStringLiteral("mnuSlideAreaOfInterest"),
                      QStringLiteral("&Area of Interest")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuSlideAreaOfInterestClick); });
    mnuSlideShowPoints =
        AddAction(slide, QStringLiteral("mnuSlideShowPoints"), QStringLiteral("&Show Points"));
    connect(mnuSlideShowPoints, &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuSlideShowPointsClick); });
    slide->addSeparator();
    connect(AddAction(slide, QStringLiteral("mnuSlideLoggingOptions"),
                      QStringLiteral("&Logging Options")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuSlideLoggingOptionsClick); });

    mnuLogging = AddMenu(QStringLiteral("mnuLogging"), QStringLiteral("L&ogging"));
    mnuLogging->setToolTipsVisible(true);
    // The files can change on disk while the program runs, so the entries are worked out again
    // each time the menu is about to open, before the user sees them.
    connect(mnuLogging, &QMenu::aboutToShow, this, [this] { RunCommand(&TfrmKRVLMain::SetMenu); });
    mnuLoggingLog = AddAction(mnuLogging, QStringLiteral("mnuLoggingLog"),
                              QStringLiteral("&Log (New)"), QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(mnuLoggingLog, &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuLoggingLogClick); });
    mnuLoggingResume = AddAction(mnuLogging, QStringLiteral("mnuLoggingResume"),
                                 QStringLiteral("&Resume"), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(mnuLoggingResume, &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuLoggingResumeClick); });
    connect(AddAction(mnuLogging, QStringLiteral("mnuLoggingAgreement"),
                      QStringLiteral("&Agreement…")),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuLoggingAgreementClick); });
    connect(AddAction(mnuLogging, QStringLiteral("mnuLoggingTraining"),
                      QStringLiteral("&Training report…")),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuLoggingTrainingClick); });
    mnuLoggingRecount = AddAction(mnuLogging, QStringLiteral("mnuLoggingRecount"),
                                  QStringLiteral("Re&count…"));
    connect(mnuLoggingRecount, &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuLoggingRecountClick); });
    // Enabled by Help > About VNT; it starts nothing (the Mode menu's entry does).
    mnuLoggingDemoMode = disabled(
        AddAction(mnuLogging, QStringLiteral("mnuLoggingDemoMode"), QStringLiteral("&Demo mode")));

    QMenu *mode = AddMenu(QStringLiteral("mnuMode"), QStringLiteral("&Mode"));
    mode->menuAction()->setVisible(false);
    QMenu *coordinates = mode->addMenu(QStringLiteral("&Coordinate System"));
    coordinates->setObjectName(QStringLiteral("mnuModeCoordinateSystem"));
    AddAction(coordinates, QStringLiteral("mnuModeIntrinsic"), QStringLiteral("&Intrinsic"));
    AddAction(coordinates, QStringLiteral("mnuModePointLogger"), QStringLiteral("&Point Logger"));
    // The Mode menu is never shown: its demonstration mode is reached by the shortcut, which
    // the window itself carries so that it works without the menu.
    QAction *demoMode =
        AddAction(mode, QStringLiteral("mnuModeDemoMode"), QStringLiteral("&Demo mode"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // The local action has the same name as the demoMode member and hides it in the rest of this
    // method. The member is used by the handler the short-cut leads to.
    addAction(demoMode);
    connect(demoMode, &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuModeDemoModeClick); });

    QMenu *help = AddMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    connect(AddAction(help, QStringLiteral("mnuHelpKorvelLiteHelp"),
                      QStringLiteral("KorvelLite &Help"), QKeySequence::HelpContents),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuHelpKorvelLiteHelpClick); });
    connect(AddAction(help, QStringLiteral("mnuHelpAboutKorvelLite"),
                      QStringLiteral("&About KorvelLite")),
            &QAction::triggered, this,
            [this] { RunCommand(&TfrmKRVLMain::mnuHelpAboutKorvelLiteClick); });
    connect(AddAction(help, QStringLiteral("mnuHelpAboutVNT"), QStringLiteral("About &VNT")),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuHelpAboutVNTClick); });
    connect(AddAction(help, QStringLiteral("mnuHelpNews"), QStringLiteral("&News")),
            &QAction::triggered, this, [this] { RunCommand(&TfrmKRVLMain::mnuHelpNewsClick); });
}

// ---------------------------------------------------------------------------------------------
// Labels

void TfrmKRVLMain::ShowLoggingFiles(bool valid)
{
    // A point logger count has a single file, so the second label is hidden and valid plays no
    // part. The other branch has to show that label again, since the mode can change while the
    // window is open.
    if (klState->logMode == lmPointLogger) {
        lblFile1->setText(klState->lgFileName1);
        lblFile2->hide();
        return;
    }
    lblFile2->show();
    // One result covers the pair: when it is false both names carry the warning, whichever file
    // was at fault.
    const QString prefix = valid ? QString() : QStringLiteral("file is not valid: ");
    lblFile1->setText(prefix + klState->lgFileName1);
    lblFile2->setText(prefix + klState->lgFileName2);
}

void TfrmKRVLMain::ShowSlideSize()
{
    const QChar separator = CurrentDecimalSeparator();
    lblMscopeSlide->setText(
        QStringLiteral("Slide: ") + Delphi::FloatToStr(microscopeSlide->slideLength, separator) +
        QStringLiteral(" cm. x ") + Delphi::FloatToStr(microscopeSlide->slideHeight, separator) +
        QStringLiteral(" cm."));
}

void TfrmKRVLMain::ShowLoggingMode()
{
    lblLoggingMode->setText(QStringLiteral("Logging Mode: ") +
                            KorvelLiteLogModeToStr(klState->logMode));
}

// ---------------------------------------------------------------------------------------------
// Menu enabling

void TfrmKRVLMain::SetMenu()
{
    // RunCommand takes a method without arguments, and this is the form of UpdateMenu that fits.
    // It does not offer a rebuild; FirstShow passes true itself for that.
    UpdateMenu(false);
}

void TfrmKRVLMain::UpdateMenu(bool offerRebuild)
{
    bool ok = false;
    if (microscopeSlide) {
        try {
            // The target is read after the area parameters have been set and only if that
            // succeeded. An exception counts as an area that is not ready, so it disables logging
            // instead of ending the command.
            ok = microscopeSlide->SetAreaOfInterestParameters() && microscopeSlide->nTarget > 0;
        } catch (const std::exception &) {
            ok = false;
        }
    }
    bool logNew = false;
    bool resume = false;
    bool loggingEnabled = false;
    // The files are read once for both questions.
    TLoggingFilesCheck files(*klState);
    if (klState->logMode == lmPointLogger) {
        // Without a usable area the files are not examined at all, so a pair with errors raises no
        // question and keeps its names until the area is ready.
        loggingEnabled = ok && Process::FileExists(klState->lgFileName1);
        if (loggingEnabled) {
            // An existing file allows exactly one of the two entries: a new count when it is
            // empty, a resumed one when it is not.
            logNew = files.PointLoggerFilesEmpty();
            resume = !logNew;
        }
    } else {
        loggingEnabled = ok && Process::FileExists(klState->lgFileName1) &&
                         Process::FileExists(klState->lgFileName2);
        if (loggingEnabled) {
            // A pair has three outcomes: empty files allow a new count, files that pass the check
            // allow resuming, and files with errors allow neither. The check is not made on empty
            // files.
            if (files.PointCountingFilesEmpty()) {
                logNew = true;
            } else {
                const QStringList errors = files.CheckPairForMenu(offerRebuild);
                if (errors.isEmpty()) {
                    resume = true;
                } else {
                    if (Confirm(QStringLiteral("KRVLMain.SetMenu: There are errors in the logging "
                                               "files. Copy error list to clipboard?"))) {
                        // The two file names lead the list, so the copied text says which pair the
                        // errors belong to.
                        QStringList lines{klState->lgFileName1, klState->lgFileName2};
                        lines << errors;
                        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
                        MessageDlg(QStringLiteral("Error list saved to clipboard"),
                                   TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
                    }
                    // The pair is forgotten whether or not the list was copied. loggingEnabled
                    // stays true for this pass, so the menu can still be opened, with Log (New)
                    // and Resume both disabled and their tips explaining why.
                    klState->lgFileName1.clear();
                    klState->lgFileName2.clear();
                }
            }
        }
    }
    mnuLogging->setEnabled(loggingEnabled);
    mnuLogging->menuAction()->setEnabled(loggingEnabled);
    mnuLoggingLog->setEnabled(logNew);
    mnuLoggingResume->setEnabled(resume);
    // A recount needs an area and a pair of files as its mode of working, so point logger mode
    // rules it out. Whether the pair is empty does not matter to this entry.
    mnuLoggingRecount->setEnabled(ok && klState->logMode != lmPointLogger);
    // The tips are chosen from the enabled state of each action, so they must be set after the
    // setEnabled calls above.
    ExplainLoggingEntries(ok, loggingEnabled, logNew, resume);
    lblCoordinateSystem->hide();
    mnuSlideShowPoints->setEnabled(true);
}

// A disabled Logging entry says in its tips what it is waiting for; an enabled one says
// nothing more than its name.
void TfrmKRVLMain::ExplainLoggingEntries(bool areaReady, bool filesReady, bool logNew, bool resume)
{
    const bool pointLogger = klState->logMode == lmPointLogger;
    QString waiting;
    // One reason is shown at a time, the area before the files. With neither ready, the status bar
    // asks for the area, and it names the files on the next update after that is settled.
    if (!areaReady)
        waiting = WaitingForArea();
    else if (!filesReady)
        waiting = pointLogger ? WaitingForLoggerFile() : WaitingForPairOfFiles();
    // The menu bar shows no tips for a disabled menu: the status bar says it for as long as
    // it holds.
    lblLoggingWaits->setText(waiting);
    // An enabled action gets an empty status tip, and its tool tip becomes its own text without
    // the mnemonic mark, so &Log (New) reads Log (New). Setting both each time wipes out a reason
    // left from an earlier update.
    auto explain = [](QAction *action, const QString &why) {
        const QString tip = action->isEnabled() ? QString() : why;
        action->setStatusTip(tip);
        action->setToolTip(tip.isEmpty() ? action->text().remove(QLatin1Char('&')) : tip);
    };
    QString logWhy = waiting;
    QString resumeWhy = waiting;
    // Nothing is being waited for and yet neither entry is possible: this is the state UpdateMenu
    // leaves after finding errors in the pair, when it has cleared the names.
    if (waiting.isEmpty() && !logNew && !resume) {
        logWhy = resumeWhy = QStringLiteral("The logging files could not be used: open a pair "
                                            "with File | Re-open or create one with File | New.");
    } else if (waiting.isEmpty()) {
        // At this point one of the two entries is enabled, and the other one's tip directs the
        // user to it.
        if (!logNew)
            logWhy = QStringLiteral("The logging files already hold points: Logging | Resume goes "
                                    "on with them, File | New starts new ones.");
        if (!resume)
            resumeWhy = QStringLiteral("The logging files hold no points yet: Logging | Log (New) "
                                       "starts counting.");
    }
    explain(mnuLogging->menuAction(), waiting);
    explain(mnuLoggingLog, logWhy);
    explain(mnuLoggingResume, resumeWhy);
}

bool TfrmKRVLMain::PointCountingFilesEmpty()
{
    // A new check object is made for each question, so the answer comes from the state klState has
    // now and not from an earlier update.
    return TLoggingFilesCheck(*klState).PointCountingFilesEmpty();
}

bool TfrmKRVLMain::PointLoggerFilesEmpty()
{
    return TLoggingFilesCheck(*klState).PointLoggerFilesEmpty();
}

// ---------------------------------------------------------------------------------------------
// File menu: New, Re-open and the exports

void TfrmKRVLMain::mnuFileNewClick()
{
    // The result of New decides whether the names are shown with the warning in front of them. The
    // menu is brought up to date in either case.
    ShowLoggingFiles(File().New());
    SetMenu();
}

bool TfrmKRVLMain::CreatePointCountingFiles()
{
    return File().CreatePointCountingFiles();
}

bool TfrmKRVLMain::CreatePointLoggerFile()
{
    return File().CreatePointLoggerFile();
}

void TfrmKRVLMain::ReportUnwritableLoggingFile(const QString &name, const std::exception &error,
                                               const QString &previous1, const QString &previous2)
{
    File().ReportUnwritableLoggingFile(name, error, previous1, previous2);
}

void TfrmKRVLMain::mnuFileReopenClick()
{
    ShowLoggingFiles(File().Reopen());
    SetMenu();
}

void TfrmKRVLMain::mnuFileExportPointsClick()
{
    ExportCountPoints(*klState, steppingStage);
}

void TfrmKRVLMain::mnuFileExportSummaryClick()
{
    ExportCountSummary(*klState, steppingStage);
}

void TfrmKRVLMain::mnuFileReviewFramesClick()
{
    ReviewCountFrames(this, *klState);
}

// ---------------------------------------------------------------------------------------------
// Dialogs and runs

// The commands of each menu, on the model objects as they stand now.
TFileCommands TfrmKRVLMain::File()
{
    // The command object is a temporary that lasts for the one statement using it. No copy of the
    // model pointers is kept between commands, so none can outlive ReleaseModelObjects.
    return TFileCommands(ApplicationForms(), klState, steppingStage);
}

TSlideCommands TfrmKRVLMain::Slide()
{
    return TSlideCommands(ApplicationForms(), steppingStage, microscopeSlide, klState);
}

TLoggingCommands TfrmKRVLMain::Logging()
{
    return TLoggingCommands(ApplicationForms(), steppingStage, microscopeSlide, klState,
                            globalShared);
}

TStepperCommands TfrmKRVLMain::Stepper()
{
    return TStepperCommands(ApplicationForms(), steppingStage, microscopeSlide, klState,
                            globalShared);
}

THelpCommands TfrmKRVLMain::Help()
{
    return THelpCommands(ApplicationForms(), microscopeSlide);
}

void TfrmKRVLMain::mnuSlideConfigureClick()
{
    // The labels are redrawn only when the dialog reports success, while the menu is updated in
    // both cases.
    if (Slide().Configure()) {
        ShowSlideSize();
        lblStepSizeSetMethod->setText(
            TMicroscopeSlide::SetMethodDescription(microscopeSlide->xStepSet));
    }
    SetMenu();
}

void TfrmKRVLMain::mnuSlideAreaOfInterestClick()
{
    if (Slide().AreaOfInterest())
        ShowSlideSize();
    SetMenu();
}

void TfrmKRVLMain::mnuSlideShowPointsClick()
{
    Slide().ShowPoints();
}

void TfrmKRVLMain::mnuSlideLoggingOptionsClick()
{
    // When the options are not accepted, nothing is redrawn. Otherwise the mode may be different,
    // and it governs the mode label, the number of file names shown and the files UpdateMenu looks
    // for, so all three are refreshed.
    if (!Slide().LoggingOptions())
        return;
    ShowLoggingMode();
    ShowLoggingFiles(true);
    SetMenu();
}

void TfrmKRVLMain::mnuFileKeyMappingClick()
{
    File().KeyMapping();
    SetMenu();
}

void TfrmKRVLMain::mnuFileClassificationSchemeClick()
{
    File().ClassificationScheme();
}

void TfrmKRVLMain::mnuFileTernaryDiagramClick()
{
    File().TernaryDiagram();
}

void TfrmKRVLMain::mnuLoggingLogClick()
{
    Logging().Log();
    // A new count can leave points in files that were empty before. The update then moves the
    // choice from Log (New) to Resume.
    SetMenu();
}

void TfrmKRVLMain::mnuLoggingResumeClick()
{
    Logging().Resume();
    SetMenu();
}

void TfrmKRVLMain::mnuLoggingAgreementClick()
{
    Logging().Agreement(this);
}

void TfrmKRVLMain::mnuLoggingTrainingClick()
{
    Logging().Training(this);
}

void TfrmKRVLMain::mnuLoggingRecountClick()
{
    // The file names are shown again only when the recount reports success, as it may have changed
    // them in klState.
    if (Logging().Recount())
        ShowLoggingFiles(true);
    SetMenu();
}

void TfrmKRVLMain::mnuHelpKorvelLiteHelpClick()
{
    Help().KorvelLiteHelp(this);
}

// ---------------------------------------------------------------------------------------------
// About, news and demonstration mode

void TfrmKRVLMain::mnuHelpAboutKorvelLiteClick()
{
    Help().AboutKorvelLite();
}

void TfrmKRVLMain::mnuHelpAboutVNTClick()
{
    Help().AboutVNT();
    // The entry is enabled whether or not the about box could be shown, and nothing in this window
    // disables it again.
    mnuLoggingDemoMode->setEnabled(true);
}

void TfrmKRVLMain::mnuHelpNewsClick()
{
    Help().News();
}

void TfrmKRVLMain::mnuModeDemoModeClick()
{
    // The state and the slide are dereferenced here without a test. That relies on RunCommand,
    // which refuses calls after the release and also keeps a second demonstration from starting
    // while one runs.
    demoMode->Start(ApplicationForms().frmConfirmDemoMode, *klState, *microscopeSlide);
}

// Manual stage control

void TfrmKRVLMain::mnuStepperControlMouseClick()
{
    Stepper().ControlMouse();
    SetMenu();
}

void TfrmKRVLMain::mnuStepperControlKeyboardClick()
{
    Stepper().ControlKeyboard();
    SetMenu();
}

void TfrmKRVLMain::mnuStepperStorePositionClick()
{
    // Storing a position is not followed by a menu update, and neither is going to one. The
    // Logging menu, when enabled, is checked again as it opens.
    Stepper().StorePosition();
}

void TfrmKRVLMain::mnuStepperGoToPositionClick()
{
    Stepper().GoToPosition();
}

// ---------------------------------------------------------------------------------------------
// Stepper dialogs

void TfrmKRVLMain::mnuStepperConfigureClick()
{
    if (Stepper().Configure(steppingStage)) {
        // A successful configuration may concern another stepper, so its identification is read
        // again. The warning about a pattern out of reach comes last, once the panel shows the new
        // setup.
        lblStepper->setText(ReportSerialNumber(steppingStage));
        ShowSlideSize();
        WarnOfUnreachablePattern();
    }
    SetMenu();
}

void TfrmKRVLMain::WarnOfUnreachablePattern()
{
    Stepper().WarnOfUnreachablePattern();
}

void TfrmKRVLMain::mnuStepperCalibrateStepperClick()
{
    // Neither calibration command refreshes a label or the menu here; RunCommand still updates the
    // stepper line afterwards if contact with the stage changed meanwhile.
    Stepper().CalibrateStepper();
}

void TfrmKRVLMain::mnuStepperCalibrateEnglandFinderClick()
{
    Stepper().CalibrateEnglandFinder();
}
