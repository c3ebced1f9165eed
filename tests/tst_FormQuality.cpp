// The layout self-check of the program's windows: first that the check finds each fault it
// is there for, on small windows built badly on purpose; then every window of the program,
// shown offscreen as the operator first meets it, at its initial size, a larger and a smaller
// one. A new window joins the check with one row in FormsUnderCheck().

#include "AboutKorvel.h"
#include "AboutVNT.h"
#include "ApplicationForms.h"
#include "CalibrateEnglandFinder.h"
#include "CalibrateStepper.h"
#include "ClassificationScheme.h"
#include "ClassificationSchemeDialog.h"
#include "CommentEdit.h"
#include "CountIdentityDialog.h"
#include "RecountOptionsDialog.h"
#include "ConfigureStepper.h"
#include "ConfirmDemoMode.h"
#include "CountAgreementWindow.h"
#include "CategoryNames.h"
#include "TrainingReportWindow.h"
#include "VirtualSection.h"
#include "CountMapWindow.h"
#include "CountStatisticsWindow.h"
#include "ReclassifyPointDialog.h"
#include "ReviewWall.h"
#include "FrameManifest.h"
#include "FormQuality.h"
#include "GlobalValues.h"
#include "GoToPosition.h"
#include "KRVLMain.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "KorvelNews.h"
#include "LoggingOptions.h"
#include "ManualViewer.h"
#include "MicroscopeSlide.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "RecordingDialogs.h"
#include "ReportErrors.h"
#include "SetAreaOfInterest.h"
#include "ShowAreaOfInterest.h"
#include "ShowStringList.h"
#include "SlideConfigure.h"
#include "SlideOnStage.h"
#include "SpecifyKeys.h"
#include "StageSimulator.h"
#include "StepperControlKeyboard.h"
#include "StepperControlMouse.h"
#include "StorePosition.h"
#include "SystemInfo.h"
#include "TernaryDiagramWindow.h"
#include "TestSupport.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The program's windows

// What the windows are shown with: the program as a new user starts it (its main window on
// the simulated stage, which creates the model objects and the other windows), a slide with
// an area that lets logging start, and a pair of logging files.
class TFormCheckRig
{
public:
    // The order matters here. The simulated stage has to be running before its device path can be
    // passed on, and the path has to be in the environment before the main window is created. The
    // other windows and the slide's area both need the main window.
    TFormCheckRig()
    {
        // A constructor has no result to report failure with, and no row could run without the
        // stage, so the whole test program stops here.
        if (!sim.Start())
            qFatal("the simulated stage did not start");
        qputenv("KORVEL_COM1", sim.DevicePath().toLocal8Bit());
        mainWindow = std::make_unique<TfrmKRVLMain>();
        CreateApplicationForms(mainWindow.get());
        GiveSlideALoggableArea(*mainWindow->microscopeSlide);
    }
    // Windows made through Own() go first, while the main window's slide, stage and state, which
    // they may have been given, still exist. The pointers behind ApplicationForms() are forgotten
    // after the main window has gone, so that nothing can reach a deleted window through them.
    ~TFormCheckRig()
    {
        owned.clear();
        mainWindow->close();
        mainWindow.reset();
        ForgetApplicationForms();
    }
    TFormCheckRig(const TFormCheckRig &) = delete;
    TFormCheckRig &operator=(const TFormCheckRig &) = delete;

    TfrmKRVLMain &Main() { return *mainWindow; }
    // The slide, stage and state are borrowed from the main window. They are valid as long as the
    // rig is, and callers must not delete them.
    TMicroscopeSlide *Slide() { return mainWindow->microscopeSlide; }
    TSteppingStage *Stage() { return mainWindow->steppingStage; }
    CKLState &State() { return *mainWindow->klState; }
    // This is the program-wide set of windows, not a copy kept by the rig. It is filled in the
    // constructor and forgotten in the destructor.
    const TApplicationForms &Forms() { return ApplicationForms(); }
    // Files named this way land in the temporary home, so a row can write and overwrite them
    // without touching the operator's own documents.
    QString Documents(const QString &name) const { return home.DocumentsPath() + "/" + name; }
    // A window the check makes itself; it lives as long as the rig.
    template <class T> T *Own(std::unique_ptr<T> window)
    {
        // The plain pointer has to be taken before the move, which leaves "window" empty. Each
        // call adds another window: a row that uses Own() is prepared three times for the sizes
        // and once for F1, so four of its windows exist by the end.
        T *kept = window.get();
        owned.push_back(std::move(window));
        return kept;
    }
    // A new pair of files holding only their headers.
    void UseNewLoggingFiles()
    {
        // The names are the same at each call, so a row that is prepared again starts from bare
        // headers and not from the points typed in the time before.
        State().lgFileName1 = Documents("check.lg1");
        State().lgFileName2 = Documents("check.lg2");
        WriteFileBytes(State().lgFileName1,
                       "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n");
        WriteFileBytes(State().lgFileName2,
                       "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n");
    }

    // Members are destroyed in reverse order. Declared first, the temporary home outlasts the
    // windows that have files in it. It is public because the F1 test passes it to the manual
    // viewer.
    TTempHome home;
    // Answers the program's file dialogs from openFileNames and keeps the texts of its messages.
    // It is declared ahead of the main window, so it is in place while that window is being built
    // and until it is gone.
    TRecordingDialogs dialogs;

private:
    // Declared ahead of mainWindow, so the simulated device is still there while the main window
    // closes.
    TStageSimulator sim;
    std::unique_ptr<TfrmKRVLMain> mainWindow;
    std::vector<std::unique_ptr<QWidget>> owned;
};

// One window of the program and how to bring it to the state the operator first sees.
struct TFormUnderCheck
{
    // Serves as row label, lookup key and screenshot name. The part before the first space must
    // equal the window's object name, or everyWindowOfTheProgramIsChecked() reports that window as
    // missing.
    const char *name;
    // Returns the window, or null when its setup refuses. It runs again for each size and for the
    // F1 test, on the same rig, so it must give the same state however often it is called.
    std::function<QWidget *(TFormCheckRig &)> prepare;
};

// The single table behind the size test, the F1 test and the completeness test. The functions in
// it capture nothing and reach everything through the rig they are given, so the table can be
// built before any rig exists, and one static copy serves the whole run.
const std::vector<TFormUnderCheck> &FormsUnderCheck()
{
    static const std::vector<TFormUnderCheck> forms = {
        {"frmKRVLMain", [](TFormCheckRig &rig) -> QWidget * { return &rig.Main(); }},
        {"dlgCommentEdit",
         [](TFormCheckRig &rig) -> QWidget * {
             rig.Forms().dlgCommentEdit->SetUp(11, QStringLiteral("Quartz, strained"));
             return rig.Forms().dlgCommentEdit;
         }},
        {"dlgCountIdentity",
         [](TFormCheckRig &rig) -> QWidget * {
             rig.Forms().dlgCountIdentity->SetUp(QStringLiteral("/data/granite-7.lg1"));
             return rig.Forms().dlgCountIdentity;
         }},
        {"dlgRecountOptions",
         [](TFormCheckRig &rig) -> QWidget * {
             rig.Forms().dlgRecountOptions->SetUp(QStringLiteral("/data/granite-7.lg1"), 400);
             return rig.Forms().dlgRecountOptions;
         }},
        {"frmPointCounting",
         [](TFormCheckRig &rig) -> QWidget * {
             // The files must be in place, and their names in the state, before SetUp() starts a
             // new log on them.
             rig.UseNewLoggingFiles();
             TfrmPointCounting *run = rig.Forms().frmPointCounting;
             if (!run->SetUp(logModeNew, globalShared, &rig.State(), rig.Slide()))
                 return nullptr;
             // Each key logs a point: three Q, one F and one A. The handler is called directly
             // because the window need not be shown yet, and so has no keyboard focus to receive
             // typed keys.
             for (const char key : QByteArray("QQFAQ"))
                 run->FormKeyPress(QLatin1Char(key));
             return run;
         }},
        {"frmCountStatistics",
         [](TFormCheckRig &rig) -> QWidget * {
             // Beside a run with a few points, as its Statistics button shows it.
             rig.UseNewLoggingFiles();
             // The statistics window belongs to the run, so a run has to be set up and given
             // points first; there is no separate window to fetch from Forms().
             TfrmPointCounting *run = rig.Forms().frmPointCounting;
             if (!run->SetUp(logModeNew, globalShared, &rig.State(), rig.Slide()))
                 return nullptr;
             for (const char key : QByteArray("QQFAQ"))
                 run->FormKeyPress(QLatin1Char(key));
             // The Statistics button is not pressed here, so the window is told to take up the
             // five points itself.
             run->Statistics().Refresh();
             return &run->Statistics();
         }},
        {"frmCountMap",
         [](TFormCheckRig &rig) -> QWidget * {
             // Beside a run with a few points, as its Map button shows it.
             rig.UseNewLoggingFiles();
             // As with the statistics, the map is part of the run and shows that run's points, so
             // the same five keys are entered before it is refreshed.
             TfrmPointCounting *run = rig.Forms().frmPointCounting;
             if (!run->SetUp(logModeNew, globalShared, &rig.State(), rig.Slide()))
                 return nullptr;
             for (const char key : QByteArray("QQFAQ"))
                 run->FormKeyPress(QLatin1Char(key));
             run->Map().Refresh();
             return &run->Map();
         }},
        {"frmReviewWall",
         [](TFormCheckRig &rig) -> QWidget * {
             // Beside a run with a few points, each with its frame, as its Frames button shows
             // it.
             rig.UseNewLoggingFiles();
             // The run is set up first, because the frames made below have to match its points in
             // number and key.
             TfrmPointCounting *run = rig.Forms().frmPointCounting;
             if (!run->SetUp(logModeNew, globalShared, &rig.State(), rig.Slide()))
                 return nullptr;
             // Kept in a variable, since the keys are needed twice: to log the points and to label
             // the frame of each.
             const QByteArray keys("QQFAQ");
             for (const char key : keys)
                 run->FormKeyPress(QLatin1Char(key));
             // The folder is derived from the name of the first logging file, so this must follow
             // UseNewLoggingFiles(), which sets that name.
             TFrameManifest frames(FramesFolderFor(rig.State().lgFileName1));
             // Saving an image does not create missing folders, so the folder is made before the
             // first frame is saved.
             QDir().mkpath(frames.Folder());
             // Points count from 1 but the key array from 0, hence keys[point - 1]. Point 3, for
             // example, gets key F, the first coordinate 3000 and the second 1000.
             for (int point = 1; point <= keys.size(); ++point) {
                 const TFrameEntry entry{point, 1000 * point, 1000, QLatin1Char(keys[point - 1]),
                                         FrameFileName(point, QStringLiteral("png"))};
                 QImage frame(320, 240, QImage::Format_RGB32);
                 // The green part falls by 20 a point, from 170 at point 1 to 90 at point 5, so
                 // that neighbouring frames can be told apart in the screenshot. The formula stays
                 // in the range of a colour up to point 9.
                 frame.fill(QColor(200, 190 - 20 * point, 170));
                 frame.save(frames.ImagePath(entry));
                 frames.Put(entry);
             }
             QString error;
             // The wall is not handed this object; the manifest and images on disk are its way to
             // the frames. Writing must therefore come before the refresh below.
             if (!frames.Write(error))
                 return nullptr;
             run->ReviewWall().Refresh();
             return &run->ReviewWall();
         }},
        {"dlgReclassifyPoint",
         [](TFormCheckRig &rig) -> QWidget * {
             // This question is not among the windows in Forms(), so the check makes its own and
             // leaves it to the rig to delete.
             auto *question = rig.Own(std::make_unique<TdlgReclassifyPoint>());
             // A long text with a line break of its own, so that the check sees how the label
             // copes with both wrapping and explicit lines.
             question->SetUp(QStringLiteral(
                 "Point 17 of 300: Q (quartz), record 16; England Finder K34/3.\nThe stage is at "
                 "this point; the count goes on from where it was once this box is closed. To "
                 "reclassify the point, type its new key."));
             return question;
         }},
        {"frmPointLogger",
         [](TFormCheckRig &rig) -> QWidget * {
             // The logger works on a copy in the temporary home, so that whatever it writes cannot
             // change the test data that other runs rely on.
             rig.State().lgFileName1 = rig.Documents("points.lg1");
             WriteFileBytes(rig.State().lgFileName1,
                            ReadFileBytes(TestDataPath("pointlogger/written.lg1")));
             TfrmPointLogger *logger = rig.Forms().frmPointLogger;
             if (!logger->SetUp(rig.Stage(), rig.Slide(), &rig.State(),
                                rig.Forms().dlgReportErrors))
                 return nullptr;
             logger->FormShow();
             return logger;
         }},
        {"frmAboutKorvel",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmAboutKorvel *about = rig.Forms().frmAboutKorvel;
             return about->SetUp(rig.Slide(), QStringLiteral("KorvelLite"),
                                 SystemInfo::ProgramPath())
                        ? about
                        : nullptr;
         }},
        {"frmAboutVNT", [](TFormCheckRig &rig) -> QWidget * { return rig.Forms().frmAboutVNT; }},
        {"frmKorvelNews",
         [](TFormCheckRig &rig) -> QWidget * { return rig.Forms().frmKorvelNews; }},
        {"frmConfirmDemoMode",
         [](TFormCheckRig &rig) -> QWidget * { return rig.Forms().frmConfirmDemoMode; }},
        {"frmStorePosition",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmStorePosition *store = rig.Forms().frmStorePosition;
             return store->SetUp(rig.Slide()) ? store : nullptr;
         }},
        {"frmGoToPosition",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmGoToPosition *goTo = rig.Forms().frmGoToPosition;
             return goTo->SetUp(rig.Slide()) ? goTo : nullptr;
         }},
        {"frmStepperControlKeyboard",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmStepperControlKeyboard *keyboard = rig.Forms().frmStepperControlKeyboard;
             return keyboard->Setup(rig.Slide()) ? keyboard : nullptr;
         }},
        {"frmStepperControlMouse",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmStepperControlMouse *mouse = rig.Forms().frmStepperControlMouse;
             // The store and go-to windows passed here are the same objects that have rows of
             // their own, so this row shares them with those rows.
             return mouse->Setup(rig.Stage(), rig.Slide(), rig.Forms().frmStorePosition,
                                 rig.Forms().frmGoToPosition)
                        ? mouse
                        : nullptr;
         }},
        {"frmConfigureStepper",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmConfigureStepper *configure = rig.Forms().frmConfigureStepper;
             return configure->SetUp(rig.Stage(), &rig.State(), globalShared) ? configure : nullptr;
         }},
        {"frmCalibrateStepper",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmCalibrateStepper *calibrate = rig.Forms().frmCalibrateStepper;
             return calibrate->Setup(rig.Slide()) ? calibrate : nullptr;
         }},
        {"frmCalibrateEnglandFinder",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmCalibrateEnglandFinder *calibrate = rig.Forms().frmCalibrateEnglandFinder;
             return calibrate->Setup(rig.Slide()) ? calibrate : nullptr;
         }},
        {"dlgReportErrors",
         [](TFormCheckRig &rig) -> QWidget * {
             // One message is long and one shorter, which gives the list lines of unequal width to
             // show.
             rig.Forms().dlgReportErrors->SetUp(
                 {QStringLiteral("Error: failed to parse cumulative count record: Q;3 (record "
                                 "no. 2)"),
                  QStringLiteral("1 lines have an error in the field storing the running total")});
             return rig.Forms().dlgReportErrors;
         }},
        {"frmSetAreaOfInterest",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmSetAreaOfInterest *area = rig.Forms().frmSetAreaOfInterest;
             return area->Setup(rig.Slide()) ? area : nullptr;
         }},
        {"frmShowAreaOfInterest",
         [](TFormCheckRig &rig) -> QWidget * {
             TfrmShowAreaOfInterest *points = rig.Forms().frmShowAreaOfInterest;
             return points->Setup(rig.Slide()) ? points : nullptr;
         }},
        {"frmSlideConfigure",
         [](TFormCheckRig &rig) -> QWidget * {
             rig.Forms().frmSlideConfigure->SetUp(rig.Stage(), rig.Slide());
             return rig.Forms().frmSlideConfigure;
         }},
        {"frmSpecifyKeys",
         [](TFormCheckRig &rig) -> QWidget * {
             // SetUp() below receives the state and no file name, so the key file has to be
             // written and named in the state beforehand. Each of its lines holds a key, a space
             // and the name.
             rig.State().lgFileName3 = rig.Documents("keys.kmp");
             WriteFileBytes(rig.State().lgFileName3, "Q Quartz\r\nF Feldspar\r\nA Amphibole\r\n");
             TfrmSpecifyKeys *keys = rig.Forms().frmSpecifyKeys;
             return keys->SetUp(rig.State()) ? keys : nullptr;
         }},
        {"dlgClassificationScheme",
         [](TFormCheckRig &rig) -> QWidget * {
             TdlgClassificationScheme *scheme = rig.Forms().dlgClassificationScheme;
             return scheme->SetUp(TClassificationScheme::Sandstone(), QString()) ? scheme : nullptr;
         }},
        {"frmTernaryDiagram",
         [](TFormCheckRig &rig) -> QWidget * {
             // Two counts on the sandstone diagram.
             TfrmTernaryDiagram *diagram = rig.Forms().frmTernaryDiagram;
             if (!diagram->SetUp(TClassificationScheme::Sandstone(), QString(), TCountingRules()))
                 return nullptr;
             // Both counts add up to 100 points (70 + 20 + 10 and 40 + 30 + 30), so each number is
             // also its percentage. They differ enough to give two separate points on the diagram.
             diagram->SetCount(QStringLiteral("S1"), {{"Q", 70}, {"K", 20}, {"V", 10}});
             diagram->SetCount(QStringLiteral("S2"), {{"Q", 40}, {"P", 30}, {"M", 30}});
             return diagram;
         }},
        {"frmLoggingOptions",
         [](TFormCheckRig &rig) -> QWidget * {
             rig.Forms().frmLoggingOptions->SetUp(rig.State());
             return rig.Forms().frmLoggingOptions;
         }},
        {"frmCountAgreement",
         [](TFormCheckRig &rig) -> QWidget * {
             // A count and its recount.
             auto *agreement = rig.Own(std::make_unique<TfrmCountAgreement>());
             TCountingRules rules;
             rules.isolatedChannels = QStringList{QStringLiteral("V")};
             // SetUp() takes no file names; it asks for them, and these are the answers, the count
             // first and then its recount. They must be queued before the call, and after the test
             // has cleared the dialogs.
             rig.dialogs.openFileNames = {TestDataPath(QStringLiteral("report/granite.lg1")),
                                          TestDataPath(QStringLiteral("report/granite-recount.lg1"))};
             return agreement->SetUp(rules, QString()) ? agreement : nullptr;
         }},
        {"frmTrainingReport",
         [](TFormCheckRig &rig) -> QWidget * {
             // The granite count against the built-in granite section.
             auto *training = rig.Own(std::make_unique<TfrmTrainingReport>());
             TSectionRecipe recipe;
             QString error;
             TCountPair pair;
             const QString count = TestDataPath(QStringLiteral("report/granite.lg1"));
             // The count is read only if the recipe has loaded. When either fails the row gives
             // null, which the test reports as a failed preparation.
             if (!SectionRecipe::Load(QStringLiteral("Granite"), recipe, error) ||
                 ReadCountPair(count, TCountingRules(), pair).IsProblem())
                 return nullptr;
             const TVirtualSection section(recipe, 1);
             // The report is worked out here from the section and the count pair; the window
             // receives the finished result and the sample's name.
             training->SetUp(TrainingReport::OfPair(section, pair, TCountingRules(),
                                                    TCategoryNames::ForCount(count, QString()),
                                                    TStageGeometry(), TIntervalMethod::imWilson),
                             pair.sample);
             return training;
         }},
        {"frmShowStringList (list)",
         [](TFormCheckRig &rig) -> QWidget * {
             auto *viewer = rig.Own(std::make_unique<TfrmShowStringList>());
             // The viewer is given the address of the list. Being static, the list still exists
             // when the window is shown, after this function has returned.
             static const QStringList points{QStringLiteral("0, 1000, 1000"),
                                             QStringLiteral("1, 2000, 1000")};
             return viewer->SetUp(QStringLiteral("Points to be logged"), &points, QString())
                        ? viewer
                        : nullptr;
         }},
        {"frmShowStringList (table)",
         [](TFormCheckRig &rig) -> QWidget * {
             auto *viewer = rig.Own(std::make_unique<TfrmShowStringList>());
             // The comma passed to SetUp() below is what makes this the table showing: it divides
             // each row into three cells. The figures agree with the keys typed in the runs above,
             // 3 Q in 5 points being 60.0 %. Static for the same reason as the list.
             static const QStringList rows{QStringLiteral("Key,Sum,% of total"),
                                           QStringLiteral("Q,3,60.0")};
             return viewer->SetUp(QStringLiteral("Cumulative counts"), &rows, QStringLiteral(","))
                        ? viewer
                        : nullptr;
         }},
    };
    return forms;
}

// Compares the whole row name, so "frmShowStringList (list)" and "frmShowStringList (table)" stay
// distinct. The pointer leads into the static table and remains valid. An unknown name gives null;
// the tests use the result unchecked because they take their names from the same table.
const TFormUnderCheck *FormNamed(const QString &name)
{
    for (const TFormUnderCheck &form : FormsUnderCheck()) {
        if (name == QLatin1String(form.name))
            return &form;
    }
    return nullptr;
}

// A row checks the window of its name; "frmShowStringList (table)" is one of its showings.
bool IsChecked(const QString &windowName)
{
    for (const TFormUnderCheck &form : FormsUnderCheck()) {
        // Takes what stands before the first space: "frmShowStringList (table)" gives
        // "frmShowStringList", and a name without a space is compared whole.
        if (QString::fromLatin1(form.name).section(QLatin1Char(' '), 0, 0) == windowName)
            return true;
    }
    return false;
}

// Brings a window's layout to rest after it is shown or resized. Qt posts layout requests instead
// of acting on them at once, so sizes read straight away could still be the old ones.
void SettleLayout()
{
    // Handling one request can post another, for instance from a group to the window around it, so
    // a single round may not be enough. The number of rounds is fixed, which keeps this from
    // waiting on a window that goes on posting events.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------------------------
// Badly built windows, one fault each

std::unique_ptr<QDialog> SampleDialog(const char *name = "dlgSample")
{
    // Name and caption follow the rules, so a row that starts from this dialog has just the fault
    // it adds. Rows about the name or caption itself replace them.
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(QStringLiteral("KorvelLite: Sample"));
    return dialog;
}

// Places a control at fixed coordinates within its parent, with no layout. A layout would move and
// size the controls and so repair the very faults the rows are meant to show. The parent owns the
// control; the returned pointer is for further settings.
template <class T> T *Add(QWidget *parent, const char *name, const QRect &place)
{
    auto *control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    return control;
}

} // namespace

using TBuildWindow = std::function<std::unique_ptr<QWidget>()>;
// Test data columns can hold only types known to Qt's meta-type system, and the "build" column
// holds such a function.
Q_DECLARE_METATYPE(TBuildWindow)

class TestFormQuality : public QObject
{
    Q_OBJECT

    std::unique_ptr<TFormCheckRig> rig;

private slots:
    // The check names the fault and where it is.
    void theCheckFindsEachFault_data()
    {
        // Each row stores a function, not a window, so the window is built when its row runs.
        // "found" is the beginning of the expected message: several texts stop at "needs" because
        // the sizes that follow depend on the font.
        QTest::addColumn<TBuildWindow>("build");
        QTest::addColumn<QString>("found");
        using TBuild = TBuildWindow;

        QTest::newRow("window name")
            << TBuild([] { return SampleDialog("Sample"); })
            << "\"Sample\": a window's name begins with \"frm\" or \"dlg\"";
        QTest::newRow("no caption") << TBuild([] {
            auto dialog = SampleDialog();
            dialog->setWindowTitle(QString());
            return dialog;
        }) << "dlgSample: has no caption";
        // Built without Add(), which would give the label a name. The dialog owns the label.
        QTest::newRow("unnamed control") << TBuild([] {
            auto dialog = SampleDialog();
            (new QLabel(QStringLiteral("Length"), dialog.get()))->move(10, 10);
            return dialog;
        }) << "dlgSample.<unnamed QLabel>: has no name";
        // The kind has to stand at the front; "okButton" has it at the end.
        QTest::newRow("no kind prefix") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QPushButton>(dialog.get(), "okButton", {10, 10, 80, 30});
            return dialog;
        }) << "dlgSample.okButton: the name has no kind prefix";
        QTest::newRow("prefix of another kind") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QLabel>(dialog.get(), "btnLength", {10, 10, 80, 30});
            return dialog;
        }) << "dlgSample.btnLength: is a QLabel, but \"btn\" names a button";
        // "radGrp" is recognised before the shorter "rad", so this name claims to be part of a
        // radio group, while the button sits directly on the dialog.
        QTest::newRow("radio button outside a radio group") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QRadioButton>(dialog.get(), "radGrpModeItem0", {10, 10, 80, 30});
            return dialog;
        }) << "dlgSample.radGrpModeItem0: is a QRadioButton, but \"radGrp\" names a radio group";
        // The bar and the menu are named correctly, which leaves the entry as the one item with a
        // wrong prefix.
        QTest::newRow("menu entry") << TBuild([] {
            auto window = SampleDialog("frmSample");
            auto *bar = Add<QMenuBar>(window.get(), "mnuSample", {0, 0, 200, 24});
            QMenu *file = bar->addMenu(QStringLiteral("&File"));
            file->setObjectName(QStringLiteral("mnuFile"));
            file->addAction(QStringLiteral("&Open"))->setObjectName(QStringLiteral("actOpen"));
            return std::unique_ptr<QWidget>(window.release());
        }) << "frmSample.actOpen: a menu entry's name begins with \"mnu\"";
        // The first button spans 10 to 90 across and 10 to 40 down, the second 60 to 140 and 20 to
        // 50, so they share an area of 30 by 20 pixels.
        QTest::newRow("overlapping siblings") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QPushButton>(dialog.get(), "btnOne", {10, 10, 80, 30});
            Add<QPushButton>(dialog.get(), "btnTwo", {60, 20, 80, 30});
            return dialog;
        }) << "dlgSample.btnOne: overlaps btnTwo";
        // Coordinates are relative to the group: the button runs from 150 to 230 in a group 200
        // wide, so 30 pixels are lost. Its height fits, as it ends at 70 of 100.
        QTest::newRow("cut off by its container") << TBuild([] {
            auto dialog = SampleDialog();
            auto *group = Add<QGroupBox>(dialog.get(), "grpSample", {10, 10, 200, 100});
            Add<QPushButton>(group, "btnOne", {150, 40, 80, 30});
            return dialog;
        }) << "dlgSample.btnOne: is cut off by grpSample";
        QTest::newRow("label text") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QLabel>(dialog.get(), "lblLong", {10, 10, 30, 30})
                ->setText(QStringLiteral("A caption much longer than its label"));
            return dialog;
        }) << "dlgSample.lblLong: text \"A caption much longer than its label\" needs";
        // With wrapping on, a narrow label can make up for its width with more lines, so here it
        // is the height of 20 that falls short.
        QTest::newRow("wrapped label text") << TBuild([] {
            auto dialog = SampleDialog();
            auto *label = Add<QLabel>(dialog.get(), "lblLong", {10, 10, 60, 20});
            label->setWordWrap(true);
            label->setText(QStringLiteral("Several words that wrap onto more lines"));
            return dialog;
        }) << "dlgSample.lblLong: text \"Several words that wrap onto more lines\" needs";
        // The "&" marks the access key and is not drawn, so the message quotes the text without
        // it.
        QTest::newRow("button text") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QPushButton>(dialog.get(), "btnLong", {10, 10, 40, 30})
                ->setText(QStringLiteral("Set as &Bottom Left"));
            return dialog;
        }) << "dlgSample.btnLong: text \"Set as Bottom Left\" needs";
        QTest::newRow("group title") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QGroupBox>(dialog.get(), "grpNarrow", {10, 10, 60, 80})
                ->setTitle(QStringLiteral("Go to (Area of Interest):"));
            return dialog;
        }) << "dlgSample.grpNarrow: title \"Go to (Area of Interest):\" needs";
        // The group is wide enough for its title, so the title itself fits; the button at height 0
        // lies on the line where the title is drawn.
        QTest::newRow("control over a group title") << TBuild([] {
            auto dialog = SampleDialog();
            auto *group = Add<QGroupBox>(dialog.get(), "grpSample", {10, 10, 250, 100});
            group->setTitle(QStringLiteral("Area of Interest :"));
            Add<QPushButton>(group, "btnOne", {10, 0, 80, 30});
            return dialog;
        }) << "dlgSample.btnOne: covers the title of grpSample";
        QTest::newRow("table header") << TBuild([] {
            auto dialog = SampleDialog();
            auto *table = Add<QTableWidget>(dialog.get(), "grdSample", {10, 10, 250, 100});
            // The columns must exist before they are labelled, since labels are given only to
            // existing columns. Columns count from 0, so the narrowed one, named in the message as
            // column 1, is the second.
            table->setColumnCount(2);
            table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("% of total")});
            table->setColumnWidth(1, 20);
            return dialog;
        }) << "dlgSample.grdSample: column 1 header \"% of total\" needs";
        QTest::newRow("arrow button without a name") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QToolButton>(dialog.get(), "bitBtnUp", {10, 10, 30, 30})->setArrowType(Qt::UpArrow);
            return dialog;
        }) << "dlgSample.bitBtnUp: shows no text and has no accessible name";
        // This button does have an accessible name, so the fault is the description: it says "Up"
        // where the hint says "Move up 100 increments".
        QTest::newRow("arrow button described otherwise than its hint") << TBuild([] {
            auto dialog = SampleDialog();
            auto *button = Add<QToolButton>(dialog.get(), "bitBtnUp", {10, 10, 30, 30});
            button->setToolTip(QStringLiteral("Move up 100 increments"));
            button->setAccessibleName(QStringLiteral("Up"));
            button->setAccessibleDescription(QStringLiteral("Up"));
            return dialog;
        }) << "dlgSample.bitBtnUp: accessible description \"Up\" is not its hint";
        // The button has the right name and text but no shortcut, so pressing F1 would do nothing.
        QTest::newRow("Help button without F1") << TBuild([] {
            auto dialog = SampleDialog();
            Add<QPushButton>(dialog.get(), "btnHelp", {10, 10, 80, 30})->setText("Help");
            return dialog;
        }) << "dlgSample.btnHelp: F1 does not press it";
        QTest::newRow("no default button") << TBuild([] {
            auto dialog = SampleDialog();
            auto *ok = Add<QPushButton>(dialog.get(), "btnOK", {10, 10, 80, 30});
            ok->setText("OK");
            // Without this a dialog makes the button that has the focus its default.
            ok->setAutoDefault(false);
            return dialog;
        }) << "dlgSample: has an OK button but no default button";
    }
    // Builds the row's window, shows it and looks for the expected message. Other messages may
    // come with it, because a small window with one fault can break a second rule too.
    void theCheckFindsEachFault()
    {
        QFETCH(TBuildWindow, build);
        QFETCH(QString, found);
        std::unique_ptr<QWidget> window = build();
        // Large enough for everything the rows place, which reaches at most 260 across and 110
        // down, so the dialog's own edge cuts nothing off and adds no fault.
        window->resize(320, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList problems = CheckFormQuality(window.get());
        const bool reported =
            std::any_of(problems.begin(), problems.end(),
                        [&found](const QString &p) { return p.startsWith(found); });
        // On failure the whole list is printed, which shows what the check reported instead.
        QVERIFY2(reported, qPrintable(problems.join('\n')));
    }

    // The counterpart of the faulty windows: without it, a check that complained about everything
    // would pass the rows above. Layouts size the controls to their texts here, and the result
    // must be an empty list.
    void aWellMadeDialogPasses()
    {
        auto dialog = SampleDialog();
        auto *group = new QGroupBox(QStringLiteral("Area of Interest :"), dialog.get());
        group->setObjectName(QStringLiteral("grpSample"));
        auto *label = new QLabel(QStringLiteral("Bottom Left :"), group);
        label->setObjectName(QStringLiteral("lblBottomLeft"));
        (new QVBoxLayout(group))->addWidget(label);
        auto *ok = new QPushButton(QStringLiteral("OK"), dialog.get());
        ok->setObjectName(QStringLiteral("btnOK"));
        // A dialog with an OK button must also have a default button, or the check reports it.
        ok->setDefault(true);
        auto *layout = new QVBoxLayout(dialog.get());
        layout->addWidget(group);
        layout->addWidget(ok);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(CheckFormQuality(dialog.get()), QStringList());
    }

    // Of two prefixes that fit, the longer wins, as "radGrp" over "rad". A prefix counts when a
    // capital follows it or the name ends there; otherwise the result is empty, as for "btnok".
    void kindPrefixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("radio group before radio") << "radGrpLogMode"
                                                  << "radGrp";
        QTest::newRow("radio") << "radCaseSignificant"
                               << "rad";
        QTest::newRow("string grid") << "strGrdKeyMapping"
                                     << "strGrd";
        QTest::newRow("context menu") << "popUpMnuSequential"
                                      << "popUpMnu";
        QTest::newRow("prefix alone") << "strGrd"
                                      << "strGrd";
        QTest::newRow("a word that begins like a prefix") << "splitter"
                                                          << "";
        QTest::newRow("lower case after the prefix") << "btnok"
                                                     << "";
    }
    void kindPrefixes()
    {
        QFETCH(QString, name);
        QTEST(KindPrefixOf(name), "prefix");
    }

    // -----------------------------------------------------------------------------------------
    // The program's windows

    void initTestCase()
    {
        // One rig serves every test of the class, so what a row leaves behind is what the next one
        // finds. That is why the tests below put back each window's size and visibility.
        rig = std::make_unique<TFormCheckRig>();
        rig->Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->Main()));
    }
    // Takes the program down in the order set by the rig's destructor while the test run is still
    // in progress.
    void cleanupTestCase() { rig.reset(); }

    // The windows the program creates at its start all have their row in FormsUnderCheck().
    void everyWindowOfTheProgramIsChecked()
    {
        QStringList missing;
        // The search goes through all levels, so it also finds windows that belong to other
        // windows. Those the rig makes with Own() have no parent and are not found, so nothing
        // here would notice a missing row for such a window.
        for (const QWidget *window : rig->Main().findChildren<QWidget *>()) {
            // Qt's own pop-ups (a drop-down list's, a menu) are parts of their controls.
            const bool ours = window->metaObject()->className()[0] == 'T';
            // Controls inside a window are passed over by isWindow(), and Qt's own classes by
            // their first letter, "Q" instead of "T". The names are collected so that one run
            // reports all missing rows.
            if (window->isWindow() && ours && !IsChecked(window->objectName()))
                missing << window->objectName();
        }
        QVERIFY2(missing.isEmpty(), qPrintable("not checked: " + missing.join(", ")));
    }

    void everyWindowPasses_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<double>("scale");
        // Three rows for each window, so a fault that shows at one size is reported by that size's
        // name.
        for (const TFormUnderCheck &form : FormsUnderCheck()) {
            QTest::addRow("%s at its initial size", form.name)
                << QString::fromLatin1(form.name) << 1.0;
            QTest::addRow("%s larger", form.name) << QString::fromLatin1(form.name) << 1.3;
            QTest::addRow("%s smaller", form.name) << QString::fromLatin1(form.name) << 0.7;
        }
    }
    // Prepares the window, shows it, resizes it and checks it. The result is judged only after the
    // window has been put back as it was.
    void everyWindowPasses()
    {
        QFETCH(QString, form);
        QFETCH(double, scale);
        // Must come before prepare(): some rows queue file names in the dialogs, which clearing
        // later would remove, and messages left by an earlier row would be blamed on this one.
        rig->dialogs.Clear();
        QWidget *window = FormNamed(form)->prepare(*rig);
        // A null window means its setup refused; the program's own messages are printed as the
        // likely reason.
        QVERIFY2(window, qPrintable(form + ": " + rig->dialogs.Texts().join('\n')));
        // The main window stays open from initTestCase() on and must not be hidden at the end,
        // unlike windows this test has opened itself.
        const bool wasShown = window->isVisible();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        SettleLayout();
        // Read after the layout has settled, since showing a window can still change its size.
        const QSize initial = window->size();
        // A window of 400 by 300 would be asked for 520 by 390 at 1.3 and 280 by 210 at 0.7. Its
        // minimum size may keep it larger than that, so the message below uses the size it really
        // has.
        window->resize(QSize(qRound(initial.width() * scale), qRound(initial.height() * scale)));
        SettleLayout();
        const QString size =
            QStringLiteral(" (at %1 x %2)").arg(window->width()).arg(window->height());
        SaveScreenshot(window, form + QStringLiteral(" %1").arg(scale));
        const QStringList problems = CheckFormQuality(window);
        // Restored before the verdict, because a failing QVERIFY2 leaves the function at once. The
        // next row would otherwise take this size as the initial one.
        window->resize(initial);
        if (!wasShown)
            window->hide();
        // Joining puts the size after every problem but the last, and the final "+ size" adds it
        // there.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(size + '\n') + size));
    }

    // F1 in a window with a Help button opens the manual at that window's topic, as the
    // button does, wherever the keyboard focus is in the window.
    void helpKeyOpensTheWindowsTopic_data()
    {
        QTest::addColumn<QString>("form");
        for (const TFormUnderCheck &form : FormsUnderCheck())
            QTest::addRow("%s", form.name) << QString::fromLatin1(form.name);
    }
    void helpKeyOpensTheWindowsTopic()
    {
        QFETCH(QString, form);
        rig->dialogs.Clear();
        QWidget *window = FormNamed(form)->prepare(*rig);
        QVERIFY(window);
        const bool wasShown = window->isVisible();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Searched by name at any depth, so the button may sit inside a group or panel.
        auto *help = window->findChild<QPushButton *>(QStringLiteral("btnHelp"));
        // A button that exists but is hidden counts as none. The window is hidden before the skip,
        // which returns from the function at once.
        if (!help || !help->isVisible()) {
            if (!wasShown)
                window->hide();
            QSKIP("the window has no Help button");
        }
        // Records what the program starts in order to show the manual. It is created after
        // prepare() and before the key press, so it sees just what F1 causes.
        TManualViewer viewer(rig->home);
        // Shortcuts work in the active window, so the key press has to wait until this window is
        // active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The key goes to the control that has the focus, as it would for an operator. With no
        // such control it goes to the window itself.
        QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F1);
        // Waits for the start instead of testing once, as it need not have happened by the time
        // the key press returns.
        QTRY_COMPARE(viewer.starter.started.size(), 1);
        bool known = false;
        // Sets "known" to tell whether the manual has a topic for this window. Both checks below
        // depend on it.
        const QString topic = NamedDestinationFor(window->objectName(), known);
        const QStringList dialogTexts = rig->dialogs.Texts();
        if (!wasShown)
            window->hide();
        // Exactly one topic is expected for a known window. For an unknown one something is still
        // started, but at no topic, and a message says that there is no specific help.
        QCOMPARE(viewer.OpenedTopics(), known ? QStringList{topic} : QStringList());
        // value(0) gives an empty string when there was no message, so the test then fails in the
        // ordinary way instead of reading past the end of the list.
        if (!known)
            QVERIFY(dialogTexts.value(0).startsWith(
                QStringLiteral("There is no specific help available for ") + window->objectName()));
        else
            QCOMPARE(dialogTexts, QStringList());
    }
};

// Creates the application object that widgets need before the tests run. The class is declared in
// this source file, so the code moc generates for it is included after it.
QTEST_MAIN(TestFormQuality)
#include "tst_FormQuality.moc"
