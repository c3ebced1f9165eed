// The main window on the simulated stage: start-up order, menus, logging files, close.

#include "ApplicationForms.h"
#include "FakeSerialDevices.h"
#include "GlobalValues.h"
#include "KORgloblShared.h"
#include "KRVLMain.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SlideConfigure.h"
#include "SlideOnStage.h"
#include "StageSimulator.h"
#include "SteppingStage.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <memory>

namespace {

// Remembers how many commands the controller had received when each message was shown.
class TDialogsWatchingTheLine : public TRecordingDialogs
{
public:
    // The simulator is held by reference, not copied, so it must outlive this object; cleanup()
    // therefore resets dialogs before sim.
    explicit TDialogsWatchingTheLine(const TStageSimulator &simulator) : sim(simulator) {}
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        // The log is counted before the base class handles the message, so the number tells what
        // the controller had received by the moment of showing.
        commandsWhenShown << int(sim.Log().size());
        return TRecordingDialogs::MessageDlg(text, type, buttons);
    }
    // Gets one entry per MessageDlg call, in order; a first entry of 0 proves that the first
    // message came before any command.
    QList<int> commandsWhenShown;

private:
    const TStageSimulator &sim;
};

// The whole start-up warning, compared word for word. The tests that expect a clean start also use
// it as the only message allowed.
const QString kHomeWarning = QStringLiteral(
    "Stepper will now go to \"Home\"; please check that the stage is clear and/or lowered.");

} // namespace

// Drives the real main window against a simulated controller, with dialogs that record what is
// shown and answer from queues. Qt Test calls init() and cleanup() around every test function and
// every data row, so each run gets its own home folder, simulator, dialogs and window. A test
// first prepares registry keys and files, then calls StartProgram() and, where it needs the window
// on screen, ShowWindow(); the program reads its settings in those two steps, so later changes to
// them come too late.
class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    // Declared in the order of creation: if cleanup() did not run, the members would still be
    // destroyed in reverse, the window first and the home folder last.
    std::unique_ptr<TTempHome> home;
    std::unique_ptr<TStageSimulator> sim;
    std::unique_ptr<TDialogsWatchingTheLine> dialogs;
    std::unique_ptr<TfrmKRVLMain> window;

    // Creates the window and the other forms but shows nothing, so a test can tell what
    // construction does from what showing does. The registry and the port variable must be ready
    // before this call.
    void StartProgram()
    {
        window = std::make_unique<TfrmKRVLMain>();
        CreateApplicationForms(window.get());
    }
    // Waits until the window is really exposed, since part of the start-up work runs on showing. A
    // failed QVERIFY leaves only this helper: the test is marked as failed, but its body goes on.
    void ShowWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // A slide whose area of interest and target let logging start.
    void GiveSlideAnArea() { GiveSlideALoggableArea(*window->microscopeSlide); }
    // Builds a path in the temporary documents folder; the file need not exist.
    QString Documents(const QString &name) const { return home->DocumentsPath() + "/" + name; }
    // Finds an action by its object name, whether or not a menu holds it, and gives null for an
    // unknown name. Renaming an action in the window therefore breaks the tests that use it.
    QAction *Action(const char *name) const
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Reads the flag of the menu itself; its entries have flags of their own, which the tests
    // check through Action().
    bool LoggingMenuEnabled() const
    {
        return window->findChild<QMenu *>("mnuLogging")->isEnabled();
    }
    QString Label(const char *name) const
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

private slots:
    // The order matters: the home folder comes before anything that stores settings, the simulator
    // must run before its device path can be passed on, and the dialogs need the simulator's log.
    void init()
    {
        home = std::make_unique<TTempHome>();
        sim = std::make_unique<TStageSimulator>();
        QVERIFY(sim->Start());
        // Makes COM1 stand for the simulator's device. It is set again for every run, so the test
        // that removes the variable does not disturb the next one.
        qputenv("KORVEL_COM1", sim->DevicePath().toLocal8Bit());
        dialogs = std::make_unique<TDialogsWatchingTheLine>(*sim);
    }
    // Takes everything down in the reverse order of init(). The window goes first, while the
    // dialogs can still take its messages, the simulator can still receive its commands and the
    // home folder can still take what it saves.
    void cleanup()
    {
        // The window is null here when a test has already closed and released it to look at what
        // was saved.
        if (window)
            window->close();
        window.reset();
        // Runs after the window is gone. Some tests have called it themselves by now, so a second
        // call must do no harm.
        ForgetApplicationForms();
        dialogs.reset();
        sim.reset();
        home.reset();
    }

    // Checks start-up in two halves, construction and showing, by comparing the simulator's log
    // after each of them.
    void startUpWarnsBeforeTheStageMovesAndIdentifiesIt()
    {
        StartProgram();
        QCOMPARE(dialogs->beeps, 2);
        QCOMPARE(dialogs->Texts().first(), kHomeWarning);
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtWarning);
        // No command had reached the controller when the warning appeared, so the operator reads
        // it before the stage can move.
        QCOMPARE(dialogs->commandsWhenShown.first(), 0);
        // The identifier is asked for until it answers: "Q" again at once, then once more.
        const QStringList created = sim->Log();
        // Construction sends exactly these three commands first, in this order.
        QCOMPARE(created.mid(0, 3), (QStringList{"0X0000", "0Y0000", "Q"}));
        // Everything after the third command must be another "Q": with five commands logged, two
        // are left and both have to match. The number of repeats is left open.
        QCOMPARE(created.mid(3).count("Q"), created.size() - 3);

        ShowWindow();
        // Skips the commands sent during construction, so that only those caused by showing the
        // window are examined.
        const QStringList log = sim->Log().mid(created.size());
        QVERIFY2(log.startsWith("?"), qPrintable(log.join(' ')));
        QVERIFY2(log.contains("Q"), qPrintable(log.join(' ')));
        QCOMPARE(Label("lblStepper"),
                 QStringLiteral("Stepper 456789 (0042) is attached to port COM1"));
        QCOMPARE(Label("lblLoggingMode"), QStringLiteral("Logging Mode: Point counting"));
        QCOMPARE(Label("lblMscopeSlide"), QStringLiteral("Slide: 7.5 cm. x 2.5 cm."));
        // Counts both halves of start-up: showing the window must add no message to the warning
        // already seen.
        QCOMPARE(dialogs->messages.size(), 1);
    }

    // The stage's settings cannot be saved as the window closes: the window shows the stage's
    // two messages, once, and the stage's release itself shows nothing more.
    void closingReportsTheStageSettingsThatCannotBeSaved()
    {
        StartProgram();
        ShowWindow();
        // The file behind the shared registry key; its path is taken while the folder still
        // exists.
        const QString keyFile = home->RegistryFile(QStringLiteral("\\Software\\KorvelShared"));
        QFile::remove(keyFile);
        const QString folder = QFileInfo(keyFile).absolutePath();
        QDir(folder).removeRecursively();
        // A plain file now bears the folder's name, so the key can neither be opened nor created
        // again. Removing the folder alone would not do, because it could simply be made anew.
        QVERIFY(WriteFileBytes(folder, "not a folder"));
        // Drops the start-up messages, so that what follows comes from closing alone.
        dialogs->Clear();
        window->close();
        // Destroying the window before the messages are read matters: a second report from the
        // release of the stage would then be in the list and break the count of two.
        window.reset();
        // Keeps only messages that name the shared key; other complaints on closing are outside
        // this test.
        const QStringList texts = dialogs->Texts().filter("KorvelShared");
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], QString("Cannot save state because root key "
                                   "HKEY_CURRENT_USER\\Software\\KorvelShared does not exist "
                                   "and we cannot create it."));
        // Only the beginning is fixed; the reason that follows is left open and printed if the
        // check fails.
        QVERIFY2(texts[1].startsWith("TSteppingStage.Destroy error, WriteStepperValuesToRegistry: "),
                 qPrintable(texts[1]));
    }

    // The stepper's adapter is gone and its number stands for no device: the operator is told
    // so at start-up, and is not told that the stage goes home, since nothing can move.
    void startUpReportsAVanishedStepperInsteadOfSendingItHome()
    {
        // The simulator keeps running but COM1 no longer leads to it, so its empty log at the end
        // shows that nothing was sent.
        qunsetenv("KORVEL_COM1");
        TFakeSerialDevices devices; // no adapter attached
        {
            // The inner block ends the registry object's life before the program opens the same
            // key.
            TRegistry registry;
            QVERIFY(registry.OpenKey("\\Software\\KorvelShared", true));
            // Names an adapter by its identifiers and serial number; the fake device list holds no
            // such adapter, so the search for it must fail.
            registry.WriteString("Port_Device", "usb 0403:6001 AAAA");
        }
        StartProgram();
        const QString gone = "The stepper's serial device, the USB adapter 0403:6001 with serial "
                             "number AAAA, is not attached, and COM1 stands for no device now.";
        // The complete list is compared, so this also proves that the warning about going home was
        // not shown.
        QCOMPARE(dialogs->Texts(),
                 QStringList{gone + "\n\nNothing is sent to the stage. Attach the stepper and "
                                    "choose its port in Stepper \u25B8 Configure."});
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtWarning);
        // A normal start beeps twice with the warning about going home; here that warning is left
        // out and its beeps with it.
        QCOMPARE(dialogs->beeps, 0);
        ShowWindow();
        // The label opens with the same sentence as the message but ends differently, since it
        // stays on view after the dialog is gone.
        QCOMPARE(Label("lblStepper"), gone + " No stage commands are sent to COM1.");
        QVERIFY(sim->Log().isEmpty());
    }

    // A step given in microns becomes increments at start-up; an increment that rounds to 0
    // must not divide by zero.
    void startUpConvertsMicronStepsToIncrements_data()
    {
        QTest::addColumn<QString>("increment");
        QTest::addColumn<int>("expectedStep");
        // The expected steps fit 1000 divided by the rounded increment: 1000 / 2 = 500 here and
        // 1000 / 1 = 1000 in the next row. Unrounded, 2.5 would give 400.
        QTest::newRow("2.5 microns rounds to 2") << "2.5" << 500;
        QTest::newRow("1 micron") << "1" << 1000;
        // Here the rounded increment is 0 and cannot be a divisor; the expected value fits the
        // increment as given, 1000 / 0.25 = 4000.
        QTest::newRow("0.25 micron rounds to 0") << "0.25" << 4000;
    }
    void startUpConvertsMicronStepsToIncrements()
    {
        QFETCH(QString, increment);
        QFETCH(int, expectedStep);
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey("\\Software\\KorvelShared", true));
            registry.WriteString("Increment_X", increment);
            registry.WriteString("Increment_Y", increment);
            // Storing the step in microns, with no step in increments, is what makes the slide
            // take microns as the operator's choice.
            registry.WriteString("xStepMicrons", "100");
            registry.WriteString("yStepMicrons", "100");
        }
        StartProgram();
        QCOMPARE(window->microscopeSlide->xStepSet, smUserSpecifiedMicrons);
        QCOMPARE(window->microscopeSlide->xStep, expectedStep);
        QCOMPARE(window->microscopeSlide->yStep, expectedStep);
        // Besides the usual warning nothing may be shown, so the conversion must not end in an
        // error message.
        QCOMPARE(dialogs->Texts(), QStringList{kHomeWarning});
    }

    // The opposite direction to the test before: the step is stored in increments and the microns
    // are worked out from it.
    void startUpConvertsIncrementStepsToMicrons()
    {
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey("\\Software\\KorvelShared", true));
            registry.WriteString("Increment_X", "2.5");
            // 40 increments of 2.5 microns make 100 microns. The increment is used unrounded here;
            // rounded to 2 it would give 80.
            registry.WriteString("xStep", "40");
        }
        StartProgram();
        QCOMPARE(window->microscopeSlide->xStepSet, smUserSpecifiedIncrements);
        QCOMPARE(window->microscopeSlide->xStepMicrons, 100.0);
    }

    // With no stored settings there is neither an area of interest nor a pair of logging files, so
    // the Logging menu and its entries start disabled.
    void freshHomeLeavesLoggingDisabled()
    {
        StartProgram();
        ShowWindow();
        QVERIFY(!LoggingMenuEnabled());
        QVERIFY(!Action("mnuLoggingLog")->isEnabled());
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());
        // Hidden entries exist and are never shown.
        const QList<QAction *> fileEntries = window->findChild<QMenu *>("mnuFile")->actions();
        // Two checks in one: the action exists in the window, and the File menu does not list it.
        QVERIFY(Action("mnuFileSave") && !fileEntries.contains(Action("mnuFileSave")));
        QVERIFY(Action("mnuFileKeyMapping") && !fileEntries.contains(Action("mnuFileKeyMapping")));
        QVERIFY(!window->findChild<QMenu *>("mnuMode")->menuAction()->isVisible());
    }

    // File offers both exports with their short-cuts; with no count open they say so.
    void theFileMenuOffersTheExports_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        // The key travels as an int because the column is declared so; the test turns it back into
        // a Qt::Key.
        QTest::newRow("points") << "mnuFileExportPoints" << "Export &points…" << int(Qt::Key_P);
        QTest::newRow("summary") << "mnuFileExportSummary" << "Export s&ummary…" << int(Qt::Key_E);
    }
    void theFileMenuOffersTheExports()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(int, key);
        StartProgram();
        ShowWindow();
        window->activateWindow();
        // A keyboard short-cut is delivered only in an active window, so the key press below must
        // wait for this.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QAction *entry = Action(action.toLatin1().constData());
        QVERIFY(window->findChild<QMenu *>("mnuFile")->actions().contains(entry));
        QCOMPARE(entry->text(), text);
        // Both exports share Ctrl+Shift, so only the key itself differs between the rows.
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(key)));
        dialogs->Clear();
        QTest::keyClick(window.get(), Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs->Texts(),
                 QStringList{"There is no point count to export: start one with File | New or "
                             "open one with File | Re-open."});
        // The refusal comes before any file is asked for: no file dialog was opened.
        QCOMPARE(dialogs->fileDialogTitles, QStringList());
    }

    // The menus never show these entries; their short-cuts still work.
    void hiddenFileEntriesAnswerTheirShortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Save, Ctrl+S") << "mnuFileSave" << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::newRow("Save As, Ctrl+A") << "mnuFileSaveAs" << int(Qt::Key_A) << int(Qt::ControlModifier);
        QTest::newRow("Key Mapping, Ctrl+K") << "mnuFileKeyMapping" << int(Qt::Key_K) << int(Qt::ControlModifier);
        QTest::newRow("Calibrate Stepper, Ctrl+Shift+T")
            << "mnuStepperCalibrateStepper" << int(Qt::Key_T)
            << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Sends real key presses instead of triggering the actions, because an action that no menu
    // shows answers its short-cut only if it is attached to a widget in the window.
    void hiddenFileEntriesAnswerTheirShortcuts()
    {
        QFETCH(QString, action);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StartProgram();
        ShowWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        int triggered = 0;
        // Counts the signal itself, so that all four rows can be checked alike, whatever their
        // commands show.
        connect(Action(action.toLatin1().constData()), &QAction::triggered, this,
                [&triggered] { ++triggered; });
        dialogs->Clear();
        QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Exactly one: zero would mean a dead or ambiguous short-cut, two a short-cut handled
        // twice.
        QCOMPARE(triggered, 1);
        // For this entry and the key mapping the test also checks that the right command ran, not
        // just that its action fired.
        if (action == QLatin1String("mnuStepperCalibrateStepper")) {
            QCOMPARE(dialogs->modalWindows.size(), 1);
            QCOMPARE(dialogs->modalWindows.first()->objectName(), QString("frmCalibrateStepper"));
        }
        if (action == QLatin1String("mnuFileKeyMapping")) {
            // Without a key-mapping file the window says where to name one.
            QCOMPARE(dialogs->Texts(),
                     QStringList{"Please specify a key mapping file, or a name for a file to be "
                                 "created, from main menu 'Slide | Logging Options'"});
        }
    }

    // A disabled Logging entry says why in its status tip and tool tip.
    void disabledLoggingEntriesSayWhy()
    {
        // Walks through the three reasons in turn: no area of interest, then an area without
        // files, then files without points. Each step takes away one reason and expects the next.
        StartProgram();
        ShowWindow();
        const QString needsArea =
            QStringLiteral("Logging waits for an area of interest and a target: see the Slide "
                           "menu.");
        QCOMPARE(Action("mnuLoggingLog")->statusTip(), needsArea);
        QCOMPARE(Action("mnuLoggingLog")->toolTip(), needsArea);
        QCOMPARE(window->findChild<QMenu *>("mnuLogging")->menuAction()->statusTip(), needsArea);
        // The menu bar shows no tip for a disabled menu; the status bar says it, whole.
        QCOMPARE(Label("lblLoggingWaits"), needsArea);
        const auto *waits = window->findChild<QLabel *>("lblLoggingWaits");
        // The label must be at least as wide as its text, otherwise the end of the sentence would
        // be cut off.
        QVERIFY(waits->minimumWidth() >= waits->fontMetrics().horizontalAdvance(needsArea));

        GiveSlideAnArea();
        // Changing the slide alone leaves the menus as they were; SetMenu() works out their state
        // and tips again.
        window->SetMenu();
        QCOMPARE(Action("mnuLoggingResume")->statusTip(),
                 QStringLiteral("Logging waits for a pair of logging files: File | New or File | "
                                "Re-open."));

        // Queued for the next command: the name answers the file dialog, and mrYes accepts the
        // second file name offered with it.
        dialogs->saveFileNames << Documents("count");
        dialogs->answers << mrYes;
        window->mnuFileNewClick();
        // New files hold only their headers, which is enough to start a count but not to resume
        // one; Resume keeps a reason in its tip below.
        QVERIFY(Action("mnuLoggingLog")->isEnabled());
        QCOMPARE(Action("mnuLoggingLog")->statusTip(), QString());
        QCOMPARE(Label("lblLoggingWaits"), QString());
        QCOMPARE(Action("mnuLoggingResume")->statusTip(),
                 QStringLiteral("The logging files hold no points yet: Logging | Log (New) starts "
                                "counting."));
        QVERIFY(window->findChild<QStatusBar *>("stsMain"));
    }

    // Covers a new pair from one typed name and then the refusal to overwrite it. The name "count"
    // has no extension; the program adds .lg1 and offers .lg2 for the second file.
    void fileNewCreatesBothFilesWithTheirHeaders()
    {
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        dialogs->Clear();
        dialogs->saveFileNames << Documents("count");
        dialogs->answers << mrYes; // create the second file as count.lg2
        // The header holds the time of creation, so the time is taken before and after the
        // command; if the clock ticks in between, either text is accepted.
        const QString before = FileHeaderDateTime(QDateTime::currentDateTime());
        window->mnuFileNewClick();
        const QString after = FileHeaderDateTime(QDateTime::currentDateTime());

        // One dialog only: the second name is derived from the first and just confirmed by the
        // question.
        QCOMPARE(dialogs->fileDialogTitles, QStringList{"Logging File (1)"});
        QCOMPARE(dialogs->Texts(),
                 QStringList{"Create second logging file as " + Documents("count.lg2") + "?"});
        for (const char *file : {"count.lg1", "count.lg2"}) {
            const QByteArray bytes = ReadFileBytes(Documents(file));
            // The character at index 8 of "count.lg1" is the "1", which is also the number that
            // ends the title line.
            const QByteArray title = QByteArray("KORVEL lite logging file ") + file[8];
            const QList<QByteArray> allowed{title + "\r\n" + before.toLatin1() + "\r\n",
                                            title + "\r\n" + after.toLatin1() + "\r\n"};
            QVERIFY2(allowed.contains(bytes), (bytes + " vs " + allowed.first()).constData());
        }
        QCOMPARE(window->klState->lgFileName1, Documents("count.lg1"));
        QCOMPARE(window->klState->lgFileName2, Documents("count.lg2"));
        QCOMPARE(Label("lblFile1"), Documents("count.lg1"));
        QVERIFY(LoggingMenuEnabled());

        // A second File New on the same name asks before overwriting; No keeps the file.
        dialogs->Clear();
        dialogs->saveFileNames << Documents("count.lg1");
        dialogs->answers << mrNo;
        const QByteArray kept = ReadFileBytes(Documents("count.lg1"));
        window->mnuFileNewClick();
        QCOMPARE(dialogs->Texts(),
                 QStringList{"File " + Documents("count.lg1") + " already exists. Overwrite?"});
        QCOMPARE(ReadFileBytes(Documents("count.lg1")), kept);
        // Keeping the file on the disk does not keep it in use: after No the state holds no first
        // name, and the label says so.
        QCOMPARE(window->klState->lgFileName1, QString());
        QCOMPARE(Label("lblFile1"), "file is not valid: ");
    }

    // A new file where none can be written: the message names the path and the reason, and
    // the pair in use before stays in force, both names together.
    void fileNewWhereNothingCanBeWrittenKeepsThePreviousPair_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("unwritable");
        // The typed name gets .lg1 added, so the first file is the one that fails. No ordinary
        // file can be created under /proc, whatever the user's rights.
        QTest::newRow("first file") << "/proc/rocount" << "/proc/rocount.lg1";
        // The empty first column tells the test to use a writable first file, so that the failure
        // comes only at the second.
        QTest::newRow("second file") << "" << "/proc/rocount.lg2";
    }
    void fileNewWhereNothingCanBeWrittenKeepsThePreviousPair()
    {
        QFETCH(QString, first);
        QFETCH(QString, unwritable);
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        // Sets up the valid pair count.lg1 and count.lg2, which must still be in force after the
        // failed attempt.
        dialogs->saveFileNames << Documents("count");
        dialogs->answers << mrYes;
        window->mnuFileNewClick();
        QVERIFY(LoggingMenuEnabled());
        dialogs->Clear();
        if (first.isEmpty()) {
            // A first file that can be written, paired with one that cannot.
            dialogs->saveFileNames << Documents("other") << unwritable;
            // Declining the offered name makes the program open a second file dialog, which takes
            // the unwritable name from the queue.
            dialogs->answers << mrNo; // not other.lg2
        } else {
            dialogs->saveFileNames << first;
        }
        window->mnuFileNewClick();

        QString reason;
        // Fails on the same path in the same way to learn the system's own reason, so the expected
        // text does not depend on the wording of the platform.
        QVERIFY(!WriteTextFileAtomically(unwritable, {"x"}, &reason));
        const QString expected = "Cannot create the logging file " + unwritable + ": " + reason +
                                 "\r\nThe logging files are still " + Documents("count.lg1") +
                                 " and " + Documents("count.lg2") + ".";
        // The last message is compared because the second row also shows the question about
        // other.lg2 before it.
        QCOMPARE(dialogs->Texts().last(), expected);
        QCOMPARE(dialogs->messages.last().type, TMsgDlgType::mtError);
        // In the second row a first file could be written, yet its name must not be taken up: the
        // old names stay together or change together.
        QCOMPARE(window->klState->lgFileName1, Documents("count.lg1"));
        QCOMPARE(window->klState->lgFileName2, Documents("count.lg2"));
        QCOMPARE(Label("lblFile1"), Documents("count.lg1"));
        QCOMPARE(Label("lblFile2"), Documents("count.lg2"));
        QVERIFY(LoggingMenuEnabled());
    }

    // Declining the paired name lets the operator name any new second file; an existing file
    // picked there is replaced only after the question.
    void fileNewSecondFileTakesANewNameAndAsksBeforeReplacing_data()
    {
        QTest::addColumn<QByteArray>("existing"); // empty: the file does not exist
        QTest::addColumn<int>("overwrite");
        QTest::addColumn<bool>("created");
        // mrNone marks the row in which no question about overwriting is expected, so no answer is
        // queued for it.
        QTest::newRow("new name") << QByteArray() << int(mrNone) << true;
        QTest::newRow("existing file, No keeps it")
            << QByteArray("A,3,100.0,0\r\n") << int(mrNo) << false;
        QTest::newRow("existing file, Yes replaces it")
            << QByteArray("A,3,100.0,0\r\n") << int(mrYes) << true;
    }
    void fileNewSecondFileTakesANewNameAndAsksBeforeReplacing()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, overwrite);
        QFETCH(bool, created);
        const QString second = Documents("totals.cum");
        // The file is put there before the program starts, so the program meets it as any file
        // left from earlier work.
        if (!existing.isEmpty())
            QVERIFY(WriteFileBytes(second, existing));
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        dialogs->Clear();
        // Only a dialog that names a file to create answers here.
        dialogs->saveFileNames << Documents("count") << second;
        dialogs->answers << mrNo; // not count.lg2
        if (overwrite != mrNone)
            dialogs->answers << overwrite;
        window->mnuFileNewClick();

        // The second title shows that declining the paired name leads to a dialog of its own for
        // the second file.
        QCOMPARE(dialogs->fileDialogTitles, (QStringList{"Logging File (1)", "Logging File (2)"}));
        QStringList expected{"Create second logging file as " + Documents("count.lg2") + "?"};
        if (!existing.isEmpty())
            expected << "File " + second + " already exists. Overwrite?";
        QCOMPARE(dialogs->Texts(), expected);
        if (created) {
            QVERIFY(ReadFileBytes(second).startsWith("KORVEL lite logging file 2\r\n"));
            QCOMPARE(window->klState->lgFileName2, second);
            // The extension follows the name the operator chose and does not fall back to .lg2.
            QCOMPARE(window->klState->ext2, QStringLiteral(".cum"));
        } else {
            QCOMPARE(ReadFileBytes(second), existing);
            // After No the file is untouched and no second name is held, so the pair is
            // incomplete.
            QCOMPARE(window->klState->lgFileName2, QString());
        }
    }

    // A first run has no last folder: the dialogs open in the documents folder, and then in
    // the folder of the last logging file.
    void fileDialogsStartInTheLastFolderElseTheDocuments()
    {
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        // The folder has to exist, since the new files are written into it.
        QVERIFY(QDir().mkpath(Documents("counts")));
        dialogs->Clear();
        dialogs->saveFileNames << Documents("counts/first");
        dialogs->answers << mrYes;
        window->mnuFileNewClick();
        // No name is queued for opening; only the folder in which the dialog starts matters here.
        window->mnuFileReopenClick();
        QCOMPARE(dialogs->fileDialogFolders,
                 (QStringList{home->DocumentsPath(), Documents("counts")}));
    }

    // The first file holds one record and the second is missing. The second is made again with its
    // header only, so the two disagree, and the check made on refreshing the menu finds it.
    void reopenRecreatesAMissingSecondFileAndTheMenuReportsTheSums()
    {
        QVERIFY(WriteFileBytes(Documents("run.lg1"),
                               "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"
                               "65,A,1000,1000\r\n"));
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        dialogs->Clear();
        dialogs->openFileNames << Documents("run.lg1");
        // The answers are used in the order of the questions, so they must be queued in this
        // order.
        dialogs->answers << mrYes // re-create the missing second file
                         << mrNo; // do not copy the error list
        window->mnuFileReopenClick();
        QCOMPARE(dialogs->fileDialogTitles, QStringList{"Open Existing Logging Files"});
        QCOMPARE(dialogs->Texts().first(),
                 "File " + Documents("run.lg2") + " does not exist; Re-create?");
        QVERIFY(ReadFileBytes(Documents("run.lg2")).startsWith("KORVEL lite logging file 2\r\n"));
        // Two line ends mean the title and the date line and no record after them.
        QCOMPARE(ReadFileBytes(Documents("run.lg2")).count("\r\n"), 2);
        // The menu refresh finds one record counted in file 1 and none in file 2.
        QCOMPARE(dialogs->Texts().last(),
                 QStringLiteral("KRVLMain.SetMenu: There are errors in the "
                                "logging files. Copy error list to clipboard?"));
        // Files that fail the check are dropped from the state, both names together, though they
        // had just been opened.
        QCOMPARE(window->klState->lgFileName1, QString());
        QCOMPARE(window->klState->lgFileName2, QString());
    }

    // The third field of the record in the first file, "x1000", is not a number. Saying Yes to the
    // question must copy the list and confirm it.
    void badRecordPutsTheErrorListOnTheClipboard()
    {
        QVERIFY(WriteFileBytes(Documents("bad.lg1"),
                               "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"
                               "65,A,x1000,1000\r\n"));
        QVERIFY(WriteFileBytes(Documents("bad.lg2"),
                               "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"
                               "A,1,100.0,0\r\n"));
        StartProgram();
        // The names are set directly, past the File menu, so that only SetMenu() examines the
        // files.
        window->klState->lgFileName1 = Documents("bad.lg1");
        window->klState->lgFileName2 = Documents("bad.lg2");
        ShowWindow();
        GiveSlideAnArea();
        dialogs->Clear();
        dialogs->answers << mrYes;
        window->SetMenu();
        QCOMPARE(dialogs->Texts().size(), 2);
        QCOMPARE(dialogs->Texts().at(0),
                 QStringLiteral("KRVLMain.SetMenu: There are errors in the "
                                "logging files. Copy error list to clipboard?"));
        QCOMPARE(dialogs->Texts().at(1), QStringLiteral("Error list saved to clipboard"));
        QCOMPARE(dialogs->messages.at(1).type, TMsgDlgType::mtInformation);
        const QStringList clipboard = QGuiApplication::clipboard()->text().split('\n');
        // The list begins with the names of both files, so the errors after them can be traced to
        // the pair.
        QCOMPARE(clipboard.mid(0, 2), (QStringList{Documents("bad.lg1"), Documents("bad.lg2")}));
        QVERIFY(clipboard.size() > 2);
        QCOMPARE(window->klState->lgFileName1, QString());
        QCOMPARE(window->klState->lgFileName2, QString());
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());
    }

    // A file that cannot be read is named, and the reader's own words follow the names
    // directly.
    void countingFilesThatCannotBeReadAreReported_data()
    {
        QTest::addColumn<bool>("firstExists");
        QTest::newRow("first file missing") << false;
        QTest::newRow("second file missing") << true;
    }

    // Calls the check directly, without showing the window, so that no menu refresh adds messages
    // of its own.
    void countingFilesThatCannotBeReadAreReported()
    {
        QFETCH(bool, firstExists);
        const QString first = Documents("gone.lg1");
        const QString second = Documents("gone.lg2");
        if (firstExists)
            QVERIFY(WriteFileBytes(first, "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n"));
        StartProgram();
        window->klState->lgFileName1 = first;
        window->klState->lgFileName2 = second;
        dialogs->Clear();
        // A file that cannot be read must not count as empty, so the answer is false as well as
        // the error being shown.
        QVERIFY(!window->PointCountingFilesEmpty());
        // Opening the missing file once more yields the same system text the reader met. The
        // message names both files, whichever of them failed.
        QFile missing(firstExists ? second : first);
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(dialogs->Texts(), QStringList{"PointCountingFilesEmpty, files: " + first + ", " +
                                               second + missing.errorString()});
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtError);
    }

    // Like the test before, but with a file that exists and may not be read; only the first name
    // is used.
    void pointLoggerFileThatCannotBeReadIsReported()
    {
        const QString name = Documents("points.txt");
        QVERIFY(WriteFileBytes(name, "points (0,0) 01/01/2026 10:00:00\r\n"));
        QFile file(name);
        // Takes away every permission, so that opening fails though the file is there.
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        // A privileged user can read the file all the same; the case cannot be set up then, and
        // the test is skipped, not failed.
        if (file.open(QIODevice::ReadOnly))
            QSKIP("this user reads a file whatever its permissions");
        const QString reason = file.errorString();
        StartProgram();
        window->klState->lgFileName1 = name;
        dialogs->Clear();
        QVERIFY(!window->PointLoggerFilesEmpty());
        QCOMPARE(dialogs->Texts(), QStringList{"PointLoggerFilesEmpty, files: " + name + reason});
        // A failed read leaves the name in the state; compare SetMenu(), which drops both names
        // when it finds errors.
        QCOMPARE(window->klState->lgFileName1, name);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Changes one value in each part that saves settings, ends the program, and reads the results
    // from the disk.
    void closingSavesEveryKeyAndThePositions()
    {
        StartProgram();
        ShowWindow();
        window->microscopeSlide->AddSavedPoint("Home", 1000, 2000);
        // One changed value of each owner: the stage, the slide, the key codes and the
        // logging options.
        window->steppingStage->smallStepSizeX = 250;
        window->microscopeSlide->nTarget = 77;
        globalShared->iBackArrowKey = 40;
        window->klState->caseSignificant = true;
        window->close();
        // The window and the forms are gone before anything is read, so the checks see only what
        // was really stored.
        window.reset();
        ForgetApplicationForms();
        QCOMPARE(ReadFileBytes(Documents("KorvelLiteSavedPositions.txt")),
                 QByteArray("\"Home\",1000,2000\r\n"));
        TRegistry shared;
        // Opened without leave to create the key, so the test fails if the program did not write
        // it.
        QVERIFY(shared.OpenKey("\\Software\\KorvelShared", false));
        QCOMPARE(shared.ReadString("SmallStepSize_X"), QStringLiteral("250"));
        QCOMPARE(shared.ReadString("nTarget"), QStringLiteral("77"));
        QCOMPARE(shared.ReadString("keyBackArrow"), QStringLiteral("40"));
        // The test never changed this value: settings left at their defaults are saved too.
        QCOMPARE(shared.ReadString("Slide_Length"), QStringLiteral("7.5"));
        TRegistry lite;
        QVERIFY(lite.OpenKey("\\Software\\KorvelLite", false));
        QCOMPARE(lite.ReadString("Case_Significant"), QStringLiteral("Y"));
        QCOMPARE(lite.ReadString("LogMode"), QStringLiteral("Point counting"));
        // The stage let go of its port: another opener gets it.
        QVERIFY(TryToOpenPort(1));
    }

    // Positions the program does not load (outside the travel, lines it cannot read) are
    // reported at start-up, not offered, and on the disk as they were after the program ends.
    void positionsItCannotUseSurviveAStartAndAnExit()
    {
        // Three lines, of which only the first can be used: the second lies outside the travel and
        // the third lacks a coordinate.
        const QByteArray stored = "\"Home\",1000,2000\r\n"
                                  "\"Beyond the travel\",60000,100\r\n"
                                  "\"Broken\",1\r\n";
        QVERIFY(WriteFileBytes(Documents("KorvelLiteSavedPositions.txt"), stored));
        StartProgram();
        // Cleared between creation and showing, because the positions are reported when the window
        // is shown.
        dialogs->Clear();
        ShowWindow();
        QVERIFY(dialogs->Texts().contains("Bad record \"Beyond the travel\",60000,100"));
        QVERIFY(dialogs->Texts().contains("Failed to parse record \"Broken\",1"));
        QVERIFY(dialogs->Texts().contains("2 bad records in file " +
                                          Documents("KorvelLiteSavedPositions.txt")));
        // Only the usable position is offered to the operator.
        QCOMPARE(window->microscopeSlide->namedPosition, QStringList{"Home"});
        window->close();
        window.reset();
        ForgetApplicationForms();
        // Compared byte for byte, so the unusable lines must also keep their wording and their
        // place.
        QCOMPARE(ReadFileBytes(Documents("KorvelLiteSavedPositions.txt")), stored);
    }

    // The program told to end while a command's dialog is open: the dialog closes, the
    // command finishes with the model objects, and only then does the window release them.
    void aCloseAskedForDuringACommandWaitsForIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("logging options") << "mnuSlideLoggingOptions";
        QTest::newRow("key mapping") << "mnuFileKeyMapping";
        QTest::newRow("slide configuration") << "mnuSlideConfigure";
    }

    // Closes the window from inside the command's dialog, which is the moment when an early
    // release would leave the command with objects that are gone.
    void aCloseAskedForDuringACommandWaitsForIt()
    {
        QFETCH(QString, command);
        StartProgram();
        ShowWindow();
        // The new position and the option below serve as proof that the delayed close still saves.
        window->microscopeSlide->AddSavedPoint("Corner", 1500, 2500);
        window->klState->caseSignificant = true;
        // Starts as true so that the test fails if the dialog, and with it the handler, is never
        // reached.
        bool releasedWhileOpen = true;
        // Runs in place of the modal loop. The model must still exist right after close() returns,
        // since the command has yet to finish with it.
        dialogs->onExecModal = [this, &releasedWhileOpen](QDialog *) {
            window->close();
            releasedWhileOpen = window->klState == nullptr;
            return int(mrCancel);
        };
        window->findChild<QAction *>(command)->trigger();
        QVERIFY(!releasedWhileOpen);
        QVERIFY(!window->isVisible());
        // Once trigger() has returned the command is over and the model is released, though the
        // window object itself still lives until cleanup().
        QVERIFY(window->klState == nullptr);
        QCOMPARE(ReadFileBytes(Documents("KorvelLiteSavedPositions.txt")),
                 QByteArray("\"Corner\",1500,2500\r\n"));
        TRegistry lite;
        QVERIFY(lite.OpenKey("\\Software\\KorvelLite", false));
        QCOMPARE(lite.ReadString("Case_Significant"), QStringLiteral("Y"));
    }

    // Works the configuration dialog as an operator would and follows the values into the slide
    // and the labels of the main window.
    void slideConfigureUpdatesTheSlideLabels()
    {
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        dialogs->Clear();
        QString shown;
        // Stands in for the modal loop: it shows the dialog, fills it in, presses OK and returns
        // the dialog's own result, as exec() would.
        dialogs->onExecModal = [&shown](QDialog *dialog) {
            shown = dialog->objectName();
            dialog->show();
            const auto type = [dialog](const char *name, const QString &text) {
                auto *box = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
                box->setFocus();
                // Selects the old text so that typing replaces it instead of adding to it.
                box->selectAll();
                QTest::keyClicks(box, text);
            };
            type("edtLength", QStringLiteral("10"));
            // Typing a step in microns is what makes the slide report microns as the way the step
            // was set.
            type("edtStepSizeX_microns", QStringLiteral("500"));
            // Beside the main window the dialog holds no keyboard focus offscreen, so leaving
            // the length box is its exit handler's call.
            qobject_cast<TfrmSlideConfigure *>(dialog)->edtLengthExit();
            dialog->findChild<QPushButton *>("btnOK")->click();
            return dialog->result();
        };
        Action("mnuSlideConfigure")->trigger();
        QCOMPARE(shown, QStringLiteral("frmSlideConfigure"));
        QCOMPARE(Label("lblMscopeSlide"), QStringLiteral("Slide: 10 cm. x 2.5 cm."));
        QCOMPARE(Label("lblStepSizeSetMethod"),
                 TMicroscopeSlide::SetMethodDescription(smUserSpecifiedMicrons));
        QCOMPARE(window->microscopeSlide->xStepMicrons, 500.0);
        QCOMPARE(dialogs->Texts(), QStringList());
    }

    // Opens both windows of the Slide menu in turn and checks that clearing the area inside the
    // dialog does nothing until it is accepted.
    void theAreaOfInterestAndItsPointsOpenFromTheSlideMenu()
    {
        StartProgram();
        ShowWindow();
        GiveSlideAnArea();
        window->SetMenu();
        QVERIFY(Action("mnuSlideShowPoints")->isEnabled());
        QVERIFY(Action("mnuSlideAreaOfInterest")->isEnabled());
        dialogs->Clear();
        QStringList titles;
        dialogs->onExecModal = [&titles](QDialog *dialog) {
            titles << dialog->windowTitle();
            dialog->show();
            // Clear followed by Cancel: the dialog must work on its own copy, so the slide's area
            // has to survive.
            dialog->findChild<QPushButton *>("btnClearAOI")->click();
            dialog->findChild<QPushButton *>("btnCancel")->click();
            return dialog->result();
        };
        Action("mnuSlideAreaOfInterest")->trigger();
        // A reference to the slide's own area, not a copy, read after the command has ended.
        const TRect &area = window->microscopeSlide->areaOfInterest;
        QCOMPARE(area.Left, 1000);
        QCOMPARE(area.Right, 21000);
        QCOMPARE(area.Top, 11000);

        // The second window is only looked at, so this handler records the title and cancels.
        dialogs->onExecModal = [&titles](QDialog *dialog) {
            titles << dialog->windowTitle();
            return int(mrCancel);
        };
        Action("mnuSlideShowPoints")->trigger();
        QCOMPARE(titles, QStringList({"KorvelLite: Set Area of Interest",
                                      "KorvelLite: Area of Interest with 100 Points"}));
        QCOMPARE(dialogs->Texts(), QStringList());
    }
};

// Provides main() with an application object and runs the private slots as tests. The include
// after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
