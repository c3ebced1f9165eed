#include "KRVLMain.h"
#include "StageHomeWarning.h"

#include "ApplicationForms.h"
#include "ConfirmDemoMode.h"
#include "CountAgreementWindow.h"
#include "CountExportCommands.h"
#include "DelphiRules.h"
#include "Dialogs.h"
#include "GlobalValues.h"
#include "InterruptedSave.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "LiveView.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "CountPairReader.h"
#include "PointCountRebuild.h"
#include "Process.h"
#include "SavedPositionsFile.h"
#include "SteppingStage.h"
#include "TextFile.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

namespace {

// What a wrong "next point to log" means for the itemised file.
QString NextPointHint(qint32 next, qint32 headerLines)
{
    if (next < 0)
        return QStringLiteral(": the itemised file has fewer lines than its ") +
               QString::number(headerLines) + QStringLiteral(" header lines");
    return QStringLiteral(": the itemised file holds no records");
}

QString WithDot(const QString &extension)
{
    return extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
}

// The name with its last extension replaced, as the second file of a pair is named.
QString ChangeFileExt(const QString &name, const QString &extension)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const int separator =
        int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    const QString stem = dot > separator ? name.left(dot) : name;
    return stem + WithDot(extension);
}

// A name typed without an extension gets the dialog's default one.
QString WithDefaultExtension(const QString &name, const QString &extension)
{
    if (name.isEmpty() || extension.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + WithDot(extension);
}

QString LogFilesFilter(const QString &extension)
{
    QString bare = extension;
    if (bare.startsWith(QLatin1Char('.')))
        bare.remove(0, 1);
    return QStringLiteral("log files (*.%1)").arg(bare);
}

QString FolderOf(const QString &name)
{
    return QDir::toNativeSeparators(QFileInfo(name).absolutePath());
}

// The callers' messages put the error's text straight after the file names, with no
// separator of their own.
QStringList ReadLinesOrThrow(const QString &name)
{
    QStringList lines;
    QString error;
    if (!ReadTextLines(name, lines, &error))
        throw EKorvelError(error);
    return lines;
}

int CountLines(const QString &name)
{
    return int(ReadLinesOrThrow(name).size());
}

void WriteLinesOrThrow(const QString &name, const QStringList &lines)
{
    QString error;
    if (!WriteTextFileAtomically(name, lines, &error))
        throw EKorvelError(error);
}

QString WaitingForPairOfFiles()
{
    return QStringLiteral("Logging waits for a pair of logging files: File | New or File | "
                          "Re-open.");
}

QString NowForFiles()
{
    return SystemInfo::FileDateTimeText(QDateTime::currentDateTime(), CurrentFormatSettings());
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
    lblLoggingWaits->setMinimumWidth(
        lblLoggingWaits->fontMetrics().horizontalAdvance(WaitingForPairOfFiles()));
    resize(560, 300);
    FormCreate();
}

TfrmKRVLMain::~TfrmKRVLMain()
{
    ReleaseModelObjects();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TfrmKRVLMain::FormCreate()
{
    sharedState = new CSharedState;
    klState = new CKLState;
    globalShared = new CGlobalValues;
    // The stage moves as soon as its port is open: the operator is warned before any byte is
    // sent, and only when the port did open on the stepper's device. Owned by this window
    // alone: released with the other model objects, in their order.
    steppingStage = new TSteppingStage(nullptr, WarnStageGoesHome, globalShared);
    microscopeSlide = new TMicroscopeSlide(steppingStage, 0);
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
        case smUserSpecifiedIncrements:
            slide.xStepMicrons = slide.xStep * stage.xIncrementInMicrons;
            slide.yStepMicrons = slide.yStep * stage.yIncrementInMicrons;
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmKRVLMain.FormCreate error: ") + ErrorText(error));
    }
}

void TfrmKRVLMain::Setup()
{
    lblStepper->setText(ReportSerialNumber(steppingStage));
    shownStepperContact = steppingStage ? steppingStage->ContactChanges() : 0;
    ShowLoggingMode();
    ShowSlideSize();
    ShowLoggingFiles(true);
    btnBreakDemoMode->hide();
    lblStepSizeSetMethod->setText(
        TMicroscopeSlide::SetMethodDescription(microscopeSlide->xStepSet));
}

// The stepper line follows the stage: a stage that stopped answering during a command is shown
// as such, and one reconnected is identified again.
void TfrmKRVLMain::ShowStepperContact()
{
    if (released || !steppingStage || steppingStage->ContactChanges() == shownStepperContact)
        return;
    shownStepperContact = steppingStage->ContactChanges();
    lblStepper->setText(steppingStage->Contact() == TStageContact::lost
                            ? steppingStage->LostContactText()
                            : ReportSerialNumber(steppingStage));
}

void TfrmKRVLMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    RunCommand(&TfrmKRVLMain::FirstShow);
}

void TfrmKRVLMain::FirstShow()
{
    Setup();
    // A pair a crash left disagreeing is offered its rebuild before the check forgets it.
    UpdateMenu(true);
    ReadSavedPositions(*klState, microscopeSlide);
}

void TfrmKRVLMain::RunCommand(void (TfrmKRVLMain::*command)())
{
    // While demonstration mode runs, no other command may start.
    if (released || demoModeRunning)
        return;
    struct TRunning
    {
        int &count;
        explicit TRunning(int &c) : count(c) { ++count; }
        ~TRunning() { --count; }
    };
    {
        TRunning running(commandsRunning);
        (this->*command)();
    }
    ShowStepperContact();
    if (commandsRunning == 0 && closeWhenIdle) {
        closeWhenIdle = false;
        close();
    }
}

void TfrmKRVLMain::closeEvent(QCloseEvent *event)
{
    if (commandsRunning > 0) {
        closeWhenIdle = true;
        event->ignore();
        return;
    }
    if (!released && microscopeSlide && klState)
        WriteSavedPositions(*klState, microscopeSlide);
    // The windows open beside this one (the about boxes, the mouse control, the go-to dialog)
    // work on the model objects: they close before the objects go.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    ReleaseModelObjects();
    event->accept();
}

void TfrmKRVLMain::ReleaseModelObjects()
{
    if (released)
        return;
    released = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Each object saves its own settings as it goes (and reports a failure itself).
    delete sharedState;
    sharedState = nullptr;
    delete klState;
    klState = nullptr;
    delete microscopeSlide;
    microscopeSlide = nullptr;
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
    connect(btnBreakDemoMode, &QPushButton::clicked, this, [this] { continueLoop = false; });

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
    grid->addWidget(lblLoggingModeHint, 5, 0, 1, 2);
    grid->addWidget(lblCoordinateSystem, 6, 0);
    grid->addWidget(lblCurrentPosition, 6, 1);
    grid->addWidget(btnBreakDemoMode, 7, 0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);
    setCentralWidget(grpCurrentSetup);
}

QMenu *TfrmKRVLMain::AddMenu(const QString &name, const QString &title)
{
    QMenu *menu = menuBar()->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction *TfrmKRVLMain::AddAction(QMenu *menu, const QString &name, const QString &text,
                                 const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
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
    if (klState->logMode == lmPointLogger) {
        lblFile1->setText(klState->lgFileName1);
        lblFile2->hide();
        return;
    }
    lblFile2->show();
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
    UpdateMenu(false);
}

void TfrmKRVLMain::UpdateMenu(bool offerRebuild)
{
    bool ok = false;
    if (microscopeSlide) {
        try {
            ok = microscopeSlide->SetAreaOfInterestParameters() && microscopeSlide->nTarget > 0;
        } catch (const std::exception &) {
            ok = false;
        }
    }
    bool logNew = false;
    bool resume = false;
    bool loggingEnabled = false;
    if (klState->logMode == lmPointLogger) {
        loggingEnabled = ok && Process::FileExists(klState->lgFileName1);
        if (loggingEnabled) {
            logNew = PointLoggerFilesEmpty();
            resume = !logNew;
        }
    } else {
        loggingEnabled = ok && Process::FileExists(klState->lgFileName1) &&
                         Process::FileExists(klState->lgFileName2);
        if (loggingEnabled) {
            if (PointCountingFilesEmpty()) {
                logNew = true;
            } else {
                const QStringList errors = CheckPairForMenu(offerRebuild);
                if (errors.isEmpty()) {
                    resume = true;
                } else {
                    if (Confirm(QStringLiteral("KRVLMain.SetMenu: There are errors in the logging "
                                               "files. Copy error list to clipboard?"))) {
                        QStringList lines{klState->lgFileName1, klState->lgFileName2};
                        lines << errors;
                        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
                        MessageDlg(QStringLiteral("Error list saved to clipboard"),
                                   TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
                    }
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
    mnuLoggingRecount->setEnabled(ok && klState->logMode != lmPointLogger);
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
    if (!areaReady)
        waiting = QStringLiteral("Logging waits for an area of interest and a target: see the "
                                 "Slide menu.");
    else if (!filesReady)
        waiting = pointLogger ? QStringLiteral("Logging waits for a logging file: File | New or "
                                               "File | Re-open.")
                              : WaitingForPairOfFiles();
    // The menu bar shows no tips for a disabled menu: the status bar says it for as long as
    // it holds.
    lblLoggingWaits->setText(waiting);
    auto explain = [](QAction *action, const QString &why) {
        const QString tip = action->isEnabled() ? QString() : why;
        action->setStatusTip(tip);
        action->setToolTip(tip.isEmpty() ? action->text().remove(QLatin1Char('&')) : tip);
    };
    QString logWhy = waiting;
    QString resumeWhy = waiting;
    if (waiting.isEmpty() && !logNew && !resume) {
        logWhy = resumeWhy = QStringLiteral("The logging files could not be used: open a pair "
                                            "with File | Re-open or create one with File | New.");
    } else if (waiting.isEmpty()) {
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
    try {
        return CountLines(klState->lgFileName1) == klState->nHeaderLines &&
               CountLines(klState->lgFileName2) == klState->nHeaderLines;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("PointCountingFilesEmpty, files: ") + klState->lgFileName1 +
                  QStringLiteral(", ") + klState->lgFileName2 + ErrorText(error));
        return false;
    }
}

bool TfrmKRVLMain::PointLoggerFilesEmpty()
{
    const QString name = klState->lgFileName1;
    if (TrimmedText(name).isEmpty())
        return true;
    if (!Process::FileExists(name)) {
        ShowWarning(QStringLiteral("The Point Logger File ") + name +
                    QStringLiteral(" no longer exists"));
        klState->lgFileName1.clear();
        return true;
    }
    try {
        const QStringList lines = ReadLinesOrThrow(name);
        if (lines.size() > 1)
            return false;
        const QString line = lines.isEmpty() ? QString() : lines.first();
        return line.size() < 80;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("PointLoggerFilesEmpty, files: ") + name + ErrorText(error));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// File New

// The first file of a new set, asked for with the dialog's title. The empty text when the
// user cancels or keeps an existing file; an existing file the user gives up is deleted.
QString TfrmKRVLMain::ChooseNewLoggingFile(const QString &title)
{
    QString name = Dialogs().GetSaveFileName(title, klState->FileDialogFolder(),
                                             LogFilesFilter(klState->defaultExt1));
    if (name.isEmpty())
        return QString();
    name = WithDefaultExtension(TrimmedText(name), klState->ext1);
    klState->lgFileName1 = name;
    klState->lastDirectory = FolderOf(name);
    if (Process::FileExists(name)) {
        if (!Confirm(QStringLiteral("File ") + name +
                     QStringLiteral(" already exists. Overwrite?"))) {
            klState->lgFileName1.clear();
            return QString();
        }
        Process::DeleteFileAt(name);
    }
    return name;
}

void TfrmKRVLMain::mnuFileNewClick()
{
    const QString previous1 = klState->lgFileName1;
    const QString previous2 = klState->lgFileName2;
    const bool result =
        klState->logMode == lmPointLogger ? CreatePointLoggerFile() : CreatePointCountingFiles();
    // Files that could not be made leave the previous ones in force, shown as they were.
    const bool previousKept = !result && !previous1.isEmpty() &&
                              klState->lgFileName1 == previous1 &&
                              klState->lgFileName2 == previous2;
    ShowLoggingFiles(result || previousKept);
    SetMenu();
}

// The second file of a pair, named by the operator: a new name, or an existing file the
// operator agrees to replace. The empty text otherwise.
QString TfrmKRVLMain::ChooseSecondLoggingFile()
{
    const QString chosen = TrimmedText(
        Dialogs().GetSaveFileName(QStringLiteral("Logging File (2)"), klState->FileDialogFolder(),
                                  LogFilesFilter(klState->defaultExt2)));
    if (chosen.isEmpty())
        return QString();
    if (QLatin1Char('.') + QFileInfo(chosen).suffix() == WithDot(klState->ext1)) {
        ShowError(QStringLiteral("Error: cannot have both files with same extent"));
        klState->ext2 = klState->defaultExt2;
        return QString();
    }
    klState->ext2 = QLatin1Char('.') + QFileInfo(chosen).suffix();
    klState->lastDirectory = FolderOf(chosen);
    if (Process::FileExists(chosen)) {
        if (!Confirm(QStringLiteral("File ") + chosen +
                     QStringLiteral(" already exists. Overwrite?")))
            return QString();
        Process::DeleteFileAt(chosen);
    }
    return chosen;
}

// A new logging file that cannot be written: the message names it and why, and the files the
// program used before stay in force together.
void TfrmKRVLMain::ReportUnwritableLoggingFile(const QString &name, const std::exception &error,
                                               const QString &previous1, const QString &previous2)
{
    klState->lgFileName1 = previous1;
    klState->lgFileName2 = previous2;
    QString text = QStringLiteral("Cannot create the logging file ") + name +
                   QStringLiteral(": ") + ErrorText(error);
    if (!previous1.isEmpty()) {
        text += QStringLiteral("\r\nThe logging files are still ") + previous1;
        if (!previous2.isEmpty())
            text += QStringLiteral(" and ") + previous2;
        text += QLatin1Char('.');
    }
    ShowError(text);
}

bool TfrmKRVLMain::CreatePointCountingFiles()
{
    const QString previous1 = klState->lgFileName1;
    const QString previous2 = klState->lgFileName2;
    QString writing;
    try {
        const QString name = ChooseNewLoggingFile(QStringLiteral("Logging File (1)"));
        if (name.isEmpty())
            return false;
        QStringList header;
        AddItemisedFileHeader(header);
        writing = name;
        WriteLinesOrThrow(name, header);

        QString second = ChangeFileExt(name, klState->ext2);
        if (Process::FileExists(second)) {
            if (Confirm(QStringLiteral("File ") + second +
                        QStringLiteral(" already exists. Overwrite?"))) {
                Process::DeleteFileAt(second);
            } else {
                ShowWarning(
                    QStringLiteral("It is recommended that you create the two logging files as a "
                                   "pair with identical file name stubs. Please start again."));
                second.clear();
            }
        } else if (!Confirm(QStringLiteral("Create second logging file as ") + second +
                            QStringLiteral("?"))) {
            second = ChooseSecondLoggingFile();
        }
        klState->lgFileName2 = second;
        if (second.isEmpty())
            return false;
        QStringList cumulative;
        AddCumulativeFileHeader(cumulative);
        writing = second;
        WriteLinesOrThrow(second, cumulative);
        return true;
    } catch (const std::exception &error) {
        if (writing.isEmpty())
            ShowError(QStringLiteral("File I/O error: ") + ErrorText(error));
        else
            ReportUnwritableLoggingFile(writing, error, previous1, previous2);
        return false;
    }
}

bool TfrmKRVLMain::CreatePointLoggerFile()
{
    const QString previous1 = klState->lgFileName1;
    const QString previous2 = klState->lgFileName2;
    QString writing;
    try {
        const QString name = ChooseNewLoggingFile(QStringLiteral("Logging File"));
        if (name.isEmpty())
            return false;
        writing = name;
        const QString bareName = QFileInfo(name).fileName();
        const QString header = bareName.left(std::max<int>(0, int(bareName.size()) - 4)) +
                               QStringLiteral(" (%1,%2) ")
                                   .arg(steppingStage->minExtensionX)
                                   .arg(steppingStage->minExtensionY) +
                               NowForFiles();
        WriteLinesOrThrow(name, {header});
        return true;
    } catch (const std::exception &error) {
        if (writing.isEmpty())
            ShowError(QStringLiteral("File I/O error: ") + ErrorText(error));
        else
            ReportUnwritableLoggingFile(writing, error, previous1, previous2);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Re-open

void TfrmKRVLMain::mnuFileReopenClick()
{
    bool valid = false;
    try {
        valid = ReopenLoggingFiles();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("mnuFileReopenClick: ") + ErrorText(error));
        valid = false;
    }
    ShowLoggingFiles(valid);
    SetMenu();
}

bool TfrmKRVLMain::ReopenLoggingFiles()
{
    QString name =
        Dialogs().GetOpenFileName(QStringLiteral("Open Existing Logging Files"),
                                  klState->FileDialogFolder(), LogFilesFilter(klState->ext1));
    if (name.isEmpty())
        return false;
    name = TrimmedText(name);
    klState->lgFileName1 = name;
    klState->lastDirectory = FolderOf(name);
    if (!Process::FileExists(name)) {
        ShowWarning(QStringLiteral("File ") + name + QStringLiteral(" does not exist."));
        return false;
    }
    if (klState->logMode == lmPointLogger)
        return true;
    return ReopenPointCountingPair();
}

void TfrmKRVLMain::mnuFileExportPointsClick()
{
    ExportCountPoints(*klState, steppingStage);
}

void TfrmKRVLMain::mnuFileExportSummaryClick()
{
    ExportCountSummary(*klState, steppingStage);
}

bool TfrmKRVLMain::ReopenPointCountingPair()
{
    const QString second = ChangeFileExt(klState->lgFileName1, klState->ext2);
    klState->lgFileName2 = second;
    if (!Process::FileExists(second)) {
        if (!Confirm(QStringLiteral("File ") + second +
                     QStringLiteral(" does not exist; Re-create?")))
            return false;
        return CreateCumulativeFile(klState->lgFileName1, second);
    }
    TidyReplacementsOfPair(*klState);
    if (!OfferToRemoveCutShortRecord(*klState))
        return false;
    QStringList errors;
    const qint32 result = CheckPointCountFilesConsistent(
        klState->lgFileName1, second, klState->nHeaderLines, errors, klState->delimiterAscii);
    if (errors.isEmpty() && result < 0)
        ShowError(QStringLiteral("Error in file ") + klState->lgFileName1 +
                  QStringLiteral(": the file has ") +
                  QString::number(qint64(result) + klState->nHeaderLines) +
                  QStringLiteral(" lines, fewer than the ") +
                  QString::number(klState->nHeaderLines) +
                  QStringLiteral(" header lines a logging file begins with; it is not a "
                                 "point-counting file, or it was cut short."));
    ReportReopenErrors(errors);
    if (errors.isEmpty() || !OfferToRebuildCumulativeFile(*klState, result, errors))
        return result >= 0 && errors.isEmpty();
    errors.clear();
    const qint32 rebuilt = CheckPointCountFilesConsistent(
        klState->lgFileName1, second, klState->nHeaderLines, errors, klState->delimiterAscii);
    ReportReopenErrors(errors);
    return rebuilt >= 0 && errors.isEmpty();
}

// A fault of the itemised file is named as that file's, even when the sums then disagree too.
QString TfrmKRVLMain::FileOfErrors(const QStringList &errors) const
{
    for (const QString &error : errors) {
        if (error.contains(QStringLiteral(" in file lg1")) ||
            error.startsWith(QStringLiteral("Checking 1st file")))
            return klState->lgFileName1;
    }
    return klState->lgFileName2;
}

// After a crash between the two rewrites the registry still names a pair that disagrees: the
// rebuild Re-open and Resume offer comes before the menu check forgets the names.
// The errors that keep a pair with records from being resumed. With offerRebuild, a pair whose
// cumulative file disagrees is first offered the rebuild that Re-open and Resume offer.
QStringList TfrmKRVLMain::CheckPairForMenu(bool offerRebuild)
{
    QStringList errors;
    qint32 next = CheckPointCountFilesConsistent(klState->lgFileName1, klState->lgFileName2,
                                                 klState->nHeaderLines, errors,
                                                 klState->delimiterAscii);
    if (offerRebuild && !errors.isEmpty() &&
        OfferToRebuildCumulativeFile(*klState, next, errors)) {
        errors.clear();
        next = CheckPointCountFilesConsistent(klState->lgFileName1, klState->lgFileName2,
                                              klState->nHeaderLines, errors,
                                              klState->delimiterAscii);
    }
    if (next <= 0)
        errors << QStringLiteral("\"Next point to log\" is wrong (= %1)").arg(next) +
                      NextPointHint(next, klState->nHeaderLines);
    return errors;
}

void TfrmKRVLMain::ReportReopenErrors(const QStringList &errors)
{
    if (errors.isEmpty())
        return;
    if (errors.size() == 1) {
        ShowError(QStringLiteral("Error in file ") + FileOfErrors(errors) + QStringLiteral(": ") +
                  errors.first());
        return;
    }
    const QString question = QStringLiteral("There are %1 errors in file %2, Do you want to see "
                                            "them all?")
                                 .arg(errors.size())
                                 .arg(FileOfErrors(errors));
    if (MessageDlg(question, TMsgDlgType::mtError, TMsgDlgButtons::mbYesNo) != mrYes)
        return;
    for (int i = int(errors.size()) - 1; i >= 0; --i) {
        if (MessageDlg(errors.at(i), TMsgDlgType::mtError, TMsgDlgButtons::mbOKCancel) == mrCancel)
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Dialogs and runs

// The commands of each menu, on the model objects as they stand now.
TFileCommands TfrmKRVLMain::File()
{
    return TFileCommands(ApplicationForms(), klState);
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
    mnuLoggingDemoMode->setEnabled(true);
}

void TfrmKRVLMain::mnuHelpNewsClick()
{
    Help().News();
}

void TfrmKRVLMain::mnuModeDemoModeClick()
{
    TfrmConfirmDemoMode *confirm = ApplicationForms().frmConfirmDemoMode;
    if (!confirm || Dialogs().ExecModal(confirm) != mrOk) {
        ShowMessage(QStringLiteral("Cancelled"));
        return;
    }
    RunDemoMode();
}

namespace {

// Holds every other command while demonstration mode runs: the main window's menus and the
// windows already open beside it (a manual move would change the sequence of moves). They
// are given back when the object goes, however the mode ends.
class TOtherCommandsHeld
{
public:
    explicit TOtherCommandsHeld(QMainWindow *mainWindow) : menus(mainWindow->menuBar())
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != mainWindow && window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                windows << window;
            }
        }
        menus->setEnabled(false);
    }
    ~TOtherCommandsHeld()
    {
        menus->setEnabled(true);
        for (const QPointer<QWidget> &window : windows) {
            if (window)
                window->setEnabled(true);
        }
    }
    TOtherCommandsHeld(const TOtherCommandsHeld &) = delete;
    TOtherCommandsHeld &operator=(const TOtherCommandsHeld &) = delete;

private:
    QMenuBar *menus;
    QList<QPointer<QWidget>> windows;
};

} // namespace

void TfrmKRVLMain::RunDemoMode()
{
    const TOtherCommandsHeld held(this);
    demoModeRunning = true;
    continueLoop = true;
    btnBreakDemoMode->show();
    Process::ProcessPendingEvents();
    while (continueLoop && !closeWhenIdle)
        DemoModeStep();
    // A window closing (the user's close, a log-out) ends the mode without a box to answer.
    if (!closeWhenIdle)
        ShowMessage(QStringLiteral("Demo mode closing"));
    btnBreakDemoMode->hide();
    microscopeSlide->xStep = std::abs(microscopeSlide->xStep);
    microscopeSlide->yStep = std::abs(microscopeSlide->yStep);
    demoModeRunning = false;
}

void TfrmKRVLMain::DemoModeStep()
{
    DemoModePause(int(std::min<quint32>(klState->demoModeDelay, 24 * 3600)) * 1000);
    // Break Demo lets the step under way finish; a closing window does not move the stage.
    if (closeWhenIdle)
        return;
    RestartDemoModeWhenAreaCovered();
    QString message;
    SendSpikeToStepper(microscopeSlide, message);
    DemoModePause(1000);
    Process::ProcessPendingEvents();
}

void TfrmKRVLMain::DemoModePause(int milliseconds)
{
    Process::PauseResponsively(milliseconds, [this] { return !continueLoop || closeWhenIdle; });
}

// The stage goes on past the end of the pattern to in-fill points. Only when its recorded
// position has come to lie right of and above the area of interest is that position set back
// to the area's bottom left corner; the stage is not moved there and the pattern index stays.
void TfrmKRVLMain::RestartDemoModeWhenAreaCovered()
{
    TSteppingStage *stage = microscopeSlide->steppingStage;
    const TRect &area = microscopeSlide->areaOfInterest;
    if (stage && stage->x > area.Right && stage->y > area.Top) {
        stage->x = area.Left;
        stage->y = area.Bottom;
    }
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
    Stepper().CalibrateStepper();
}

void TfrmKRVLMain::mnuStepperCalibrateEnglandFinderClick()
{
    Stepper().CalibrateEnglandFinder();
}
