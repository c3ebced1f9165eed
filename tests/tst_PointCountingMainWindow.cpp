// The point-counting run started from the main window: Log (New) on a new pair, Resume after
// it, and Re-open of a pair left by a crash between the two rewrites.

#include "ApplicationForms.h"
#include "FileOpenCounter.h"
#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "ProgramOnStage.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SlideOnStage.h"
#include "StageSimulator.h"
#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <memory>

namespace {

// Each logging file opens with two header lines, and record numbers in the messages count from the
// top of the file, so the first record after this header is no. 3.
const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

} // namespace

// Each test drives the real main window through files, registry values and menu actions, then
// judges it by the bytes left in the two files, the texts shown and the state of the Log and
// Resume actions. In the point-counting tests lg1 holds one line per key typed and lg2 one line
// per distinct key with its count and percentage, so most cases turn on whether the two agree.
// Questions are answered from a queue filled beforehand, since they come up while the triggering
// call is still running.
class TestPointCountingMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TProgramOnStage> program;
    // Points into the program built by init and owns nothing; it is valid only until cleanup.
    TRecordingDialogs *dialogs = nullptr;
    // Borrowed from program->window. It stays null until StartProgram, or a test that builds the
    // window itself, sets it.
    TfrmKRVLMain *window = nullptr;

    QString Documents(const QString &name) const { return program->Documents(name); }
    QAction *Action(const char *name) const { return program->Action(name); }
    // Files a test needs may be written before or after this call, but a delimiter other than the
    // comma has to be set after it, because the last step puts 44 in place.
    void StartProgram()
    {
        program->Start();
        window = program->window.get();
        window->klState->delimiterAscii = 44;
    }
    // The run's window, while shown modally, gets the keys and is closed with Exit.
    void TypeIntoTheRun(const QByteArray &keys)
    {
        // The handler runs later, when a menu action opens the window, so keys is captured by
        // value: the caller's temporary is gone by then. It therefore has to be installed before
        // the action is triggered.
        dialogs->onExecModal = [this, keys](QDialog *dialog) {
            // A modal window of another type is answered with Cancel and gets no keys.
            auto *run = qobject_cast<TfrmPointCounting *>(dialog);
            if (!run)
                return int(mrCancel);
            run->show();
            // Each byte is sent as one press and release; a lower-case letter is logged as its
            // capital, so "a" gives the record 65,A.
            for (const char key : keys)
                QTest::keyClick(run, key);
            // Taken before Exit, so that whatever leaving the run might show is not counted among
            // its texts. The list holds everything the dialogs have recorded so far, including
            // texts from before the run.
            runTexts = dialogs->Texts();
            run->btnExitClick();
            return int(mrCancel);
        };
    }
    // Filled by the handler of TypeIntoTheRun and not emptied between tests, so it means something
    // only after a run has been opened in the same test.
    QStringList runTexts;

    // The pair and a loggable area as a previous run of the program left them in the registry.
    void RememberPair(const QString &file1, const QString &file2)
    {
        // These values have to be in place before the main window is created, as the pair is
        // looked up during start-up. A QVERIFY that fails here records the failure and leaves this
        // helper only; the calling test goes on.
        TRegistry lite;
        QVERIFY(lite.OpenKey("\\Software\\KorvelLite", true));
        lite.WriteString("Log_File_1", file1);
        lite.WriteString("Log_File_2", file2);
        // The tests that use this pair do not go through StartProgram, which would otherwise set
        // the comma.
        lite.WriteString("Delimiter_ASCII", "44");
        TRegistry shared;
        QVERIFY(shared.OpenKey("\\Software\\KorvelShared", true));
        // Numbers are stored as strings. The edges give an area 20000 wide (1000 to 21000) and
        // 10000 high (1000 to 11000).
        shared.WriteString("AreaOfInterest_Shape", "Rectangular");
        shared.WriteString("AreaOfInterest_Left", "1000");
        shared.WriteString("AreaOfInterest_Right", "21000");
        shared.WriteString("AreaOfInterest_Bottom", "1000");
        shared.WriteString("AreaOfInterest_Top", "11000");
        shared.WriteString("nTarget", "100");
    }
    void CopyFixture(const QString &fixture, const QString &path)
    {
        // The tests work on a copy, because a rebuild rewrites the cumulative file and would
        // otherwise change the test data itself.
        QVERIFY(WriteFileBytes(path, ReadFileBytes(TestDataPath("pointcount-run/" + fixture))));
    }
    // Re-open of a pair: the texts shown, the menu check's clipboard question declined.
    QStringList Reopen(const QString &file1)
    {
        dialogs->openFileNames << file1;
        // The default applies once the queued answers are used up, so a test can queue an answer
        // for the first question and leave the clipboard question to this No.
        dialogs->defaultAnswer = mrNo;
        window->mnuFileReopenClick();
        return dialogs->Texts();
    }

private slots:
    // Runs before every test function and every data row, so no window, queued answer or recorded
    // message carries over from one row to the next.
    void init()
    {
        program = std::make_unique<TProgramOnStage>();
        QVERIFY(program->port.IsRunning());
        dialogs = &program->dialogs;
    }
    void cleanup()
    {
        // The borrowed pointers are cleared first, because resetting program destroys what they
        // point to.
        window = nullptr;
        dialogs = nullptr;
        program.reset();
    }

    // Follows one pair from bare headers through a new log and a resumed one. Log is offered only
    // while the pair holds no points and Resume only once it does, so the two actions swap after
    // the first run.
    void logNewThenResume()
    {
        QVERIFY(WriteFileBytes(Documents("count.lg1"), header1));
        QVERIFY(WriteFileBytes(Documents("count.lg2"), header2));
        StartProgram();
        window->klState->lgFileName1 = Documents("count.lg1");
        window->klState->lgFileName2 = Documents("count.lg2");
        // Assigning the names to klState does not by itself refresh the menu; this call checks the
        // pair and sets the actions.
        window->SetMenu();
        QVERIFY(Action("mnuLoggingLog")->isEnabled());
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());

        TypeIntoTheRun("ab");
        Action("mnuLoggingLog")->trigger();
        // Shows that the run window really opened; without it the empty runTexts below would also
        // be met by a run that never took place.
        QCOMPARE(dialogs->modalWindows.size(), 1);
        QCOMPARE(runTexts, QStringList());
        // The stage moves on by 1666 in x after each key while y stays at 1000: A at 1000, B at
        // 2666.
        QCOMPARE(ReadFileBytes(Documents("count.lg1")),
                 header1 + "65,A,1000,1000\r\n66,B,2666,1000\r\n");
        QVERIFY(!Action("mnuLoggingLog")->isEnabled());
        QVERIFY(Action("mnuLoggingResume")->isEnabled());

        TypeIntoTheRun("c");
        Action("mnuLoggingResume")->trigger();
        QCOMPARE(dialogs->modalWindows.size(), 2);
        // Resume appends and goes on from the next point, 2666 + 1666 = 4332, without repeating
        // the last one.
        QCOMPARE(ReadFileBytes(Documents("count.lg1")),
                 header1 + "65,A,1000,1000\r\n66,B,2666,1000\r\n67,C,4332,1000\r\n");
        // The cumulative file covers both runs, not just the resumed one: each of the three keys
        // was counted once, 1 of 3 being 33.3 percent.
        QCOMPARE(ReadFileBytes(Documents("count.lg2")),
                 header2 + "A,1,33.3,0.5000\r\nB,1,33.3,0.5000\r\nC,1,33.3,1\r\n");
    }

    // The fixture's itemised file has four items and its cumulative file only three. Accepting the
    // rebuild recounts the second from the first, after which the pair can be resumed like any
    // other.
    void reopenOffersToRebuildThePairACrashLeft()
    {
        const QString file1 = Documents("crash.lg1");
        const QString file2 = Documents("crash.lg2");
        QVERIFY(WriteFileBytes(file1, ReadFileBytes(TestDataPath("pointcount-run/crash.lg1"))));
        QVERIFY(WriteFileBytes(file2, ReadFileBytes(TestDataPath("pointcount-run/crash.lg2"))));
        StartProgram();
        dialogs->openFileNames << file1;
        // One answer is enough: the error about the sums is a plain message and takes none from
        // the queue, so this Yes reaches the rebuild question.
        dialogs->answers << mrYes;
        window->mnuFileReopenClick();
        const QStringList texts = dialogs->Texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], "Error in file " + file2 +
                               ": Sums do not match: 1st file (itemised, lg1) has 4 items "
                               "logged, second file (cumulative, lg2) has 3");
        QVERIFY(texts[1].startsWith("The cumulative file " + file2 + " does not agree"));
        // Four items, two of each key, give 50.0 percent apiece.
        QCOMPARE(ReadFileBytes(file2), header2 + "A,2,50.0,0.3340\r\nQ,2,50.0,0.3340\r\n");
        QVERIFY(Action("mnuLoggingResume")->isEnabled());

        TypeIntoTheRun("q");
        Action("mnuLoggingResume")->trigger();
        // Equality with the earlier texts means that the resumed run added no message of its own.
        QCOMPARE(runTexts, texts);
        // The fifth point is a Q, so the shares become 2 of 5 = 40.0 and 3 of 5 = 60.0.
        QCOMPARE(ReadFileBytes(file2), header2 + "A,2,40.0,0.2500\r\nQ,3,60.0,0.1667\r\n");
    }

    // Same damaged pair, but the rebuild is refused: the sums still differ, so the menu check
    // reports errors and Resume stays disabled.
    void reopenDeclinedLeavesThePairInvalid()
    {
        const QString file1 = Documents("crash.lg1");
        QVERIFY(WriteFileBytes(file1, ReadFileBytes(TestDataPath("pointcount-run/crash.lg1"))));
        QVERIFY(WriteFileBytes(Documents("crash.lg2"),
                               ReadFileBytes(TestDataPath("pointcount-run/crash.lg2"))));
        StartProgram();
        dialogs->openFileNames << file1;
        // The first No refuses the rebuild, the second the offer to copy the error list.
        dialogs->answers << mrNo << mrNo;
        window->mnuFileReopenClick();
        QCOMPARE(dialogs->Texts().size(), 3);
        QCOMPARE(dialogs->Texts().last(),
                 QStringLiteral("KRVLMain.SetMenu: There are errors in the logging files. Copy "
                                "error list to clipboard?"));
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());
    }

    // After a crash the registry still names the pair: at start-up the rebuild is offered before
    // the menu check forgets the names.
    void startUpOffersTheRebuildBeforeForgettingThePair_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("rebuilt") << int(mrYes);
        QTest::newRow("declined") << int(mrNo);
    }
    void startUpOffersTheRebuildBeforeForgettingThePair()
    {
        QFETCH(int, answer);
        const QString file1 = Documents("crash.lg1");
        const QString file2 = Documents("crash.lg2");
        CopyFixture("crash.lg1", file1);
        CopyFixture("crash.lg2", file2);
        // Kept to show that a refused rebuild leaves the cumulative file byte for byte as it was.
        const QByteArray before = ReadFileBytes(file2);
        RememberPair(file1, file2);
        // Queued before the window exists, since the questions come up during its start-up. When
        // the rebuild is accepted the second answer is left over, as no clipboard question
        // follows.
        dialogs->answers << answer << mrNo;
        // Started by hand: the rig's start forgets the messages of the start-up.
        program->window = std::make_unique<TfrmKRVLMain>();
        window = program->window.get();
        CreateApplicationForms(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList texts = dialogs->Texts();
        // Guards the index below: a shorter list fails here instead of being read past its end.
        QVERIFY(texts.size() >= 2);
        QVERIFY(texts[1].startsWith("The cumulative file " + file2 + " does not agree"));
        if (answer == mrYes) {
            QCOMPARE(texts.size(), 2);
            QCOMPARE(ReadFileBytes(file2), header2 + "A,2,50.0,0.3340\r\nQ,2,50.0,0.3340\r\n");
            QCOMPARE(window->klState->lgFileName1, file1);
            QVERIFY(Action("mnuLoggingResume")->isEnabled());
        } else {
            QCOMPARE(texts.value(2), QStringLiteral("KRVLMain.SetMenu: There are errors in the "
                                                    "logging files. Copy error list to clipboard?"));
            QCOMPARE(ReadFileBytes(file2), before);
            // After a refusal the menu check finds the pair invalid and drops its name, so the
            // program no longer holds on to it.
            QCOMPARE(window->klState->lgFileName1, QString());
        }
    }

    // A pair remembered from the last session is read once at start-up, for both of the
    // Logging menu's questions (does it hold points yet, and may it be resumed?), however
    // large it is.
    void startUpReadsTheRememberedPairOnce_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("resume");
        // A row without a fixture name gets a pair made of headers alone; the other row copies the
        // named fixture.
        QTest::newRow("a pair without points") << QString() << false;
        QTest::newRow("a pair with points") << "ten" << true;
    }
    void startUpReadsTheRememberedPairOnce()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, resume);
        const QString file1 = Documents("remembered.lg1");
        const QString file2 = Documents("remembered.lg2");
        if (fixture.isEmpty()) {
            QVERIFY(WriteFileBytes(file1, header1));
            QVERIFY(WriteFileBytes(file2, header2));
        } else {
            CopyFixture(fixture + ".lg1", file1);
            CopyFixture(fixture + ".lg2", file2);
        }
        RememberPair(file1, file2);
        // Created after the files are written and before the window, so that the test's own writes
        // are not counted and every open during start-up is.
        TFileOpenCounter opens({file1, file2});
        QVERIFY(opens.IsWatching());
        program->window = std::make_unique<TfrmKRVLMain>();
        window = program->window.get();
        CreateApplicationForms(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The counts are read before anything in the test opens the files again; a ReadFileBytes
        // placed above these lines could raise them.
        QCOMPARE(opens.Opens(file1), 1);
        QCOMPARE(opens.Opens(file2), 1);
        // Exactly one of the two actions is enabled: Log for a pair without points, Resume for one
        // with points.
        QCOMPARE(Action("mnuLoggingLog")->isEnabled(), !resume);
        QCOMPARE(Action("mnuLoggingResume")->isEnabled(), resume);
        QCOMPARE(window->klState->lgFileName1, file1);
        QCOMPARE(dialogs->messages.size(), 1); // the Home warning alone
    }

    // Records that no key can have written: a rebuild would count them no better, so none is
    // offered and the record is named.
    void aRebuildThatCannotMendIsNotOffered_data()
    {
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("problem");
        // The length is given because the record contains a zero byte; without it the array would
        // end at "65,". The 14 bytes are 2 for the code, 1 for the key, 8 for the two positions
        // and 3 commas.
        QTest::newRow("NUL key") << 44 << QByteArray("65,\0,3000,1000", 14)
                                 << "Record no. 5 in file lg1: the key pressed (2nd field) is the "
                                    "control character of code 0, which no key of a count logs";
        QTest::newRow("control code with an empty key field, tab")
            << 9 << QByteArray("10\t\t3000\t1000")
            << "Record no. 5 in file lg1: the key pressed (2nd field) is empty";
        // The check reads a record of a control code as a control key's, whatever follows the
        // code; a rebuild would count the character after it, so the sums would agree while
        // the keys did not.
        QTest::newRow("control code with a printable key")
            << 44 << QByteArray("6,A,1,2")
            << "Record no. 5 in file lg1: the ASCII character no. (1st field) is 6, a control "
               "character, which no key of a count logs";
        QTest::newRow("control code before a long key field")
            << 44 << QByteArray("0,F00,1")
            << "Record no. 5 in file lg1: the ASCII character no. (1st field) is 0, a control "
               "character, which no key of a count logs";
        QTest::newRow("control code with a printable key, semicolon")
            << 59 << QByteArray("31;Z;1;2")
            << "Record no. 5 in file lg1: the ASCII character no. (1st field) is 31, a control "
               "character, which no key of a count logs";
        // A rebuild counts the first character of the key field, here the quote, while the check
        // reads the field as A, so the recount would credit the wrong key.
        QTest::newRow("quoted key")
            << 44 << QByteArray("65,'A',3000,1000")
            << "Record no. 5 in file lg1: the key pressed (2nd field) reads as \"A\" but would be "
               "counted as \"'\", which no key of a count writes";
    }
    // The pair disagrees in its sums, which would normally bring up the rebuild question. Because
    // one itemised record could not have come from a key, an error naming that record takes its
    // place and both files stay untouched.
    void aRebuildThatCannotMendIsNotOffered()
    {
        QFETCH(int, delimiter);
        QFETCH(QByteArray, record);
        QFETCH(QString, problem);
        const QByteArray d(1, char(delimiter));
        const QString file1 = Documents("bad.lg1");
        const QString file2 = Documents("bad.lg2");
        QVERIFY(WriteFileBytes(file1, header1 + "65" + d + "A" + d + "1000" + d + "1000\r\n" +
                                          "81" + d + "Q" + d + "2000" + d + "1000\r\n" + record +
                                          "\r\n"));
        QVERIFY(WriteFileBytes(file2, header2 + "A" + d + "1" + d + "50.0" + d + "1\r\n" + "Q" +
                                          d + "1" + d + "50.0" + d + "1\r\n"));
        const QByteArray before1 = ReadFileBytes(file1);
        const QByteArray before2 = ReadFileBytes(file2);
        StartProgram();
        // Must follow StartProgram, which sets the comma, and come before the re-open that reads
        // the files.
        window->klState->delimiterAscii = delimiter;
        const QStringList texts = Reopen(file1);
        QCOMPARE(texts.value(0), "Error in file " + file2 +
                                     ": Sums do not match: 1st file (itemised, lg1) has 3 items "
                                     "logged, second file (cumulative, lg2) has 2");
        QCOMPARE(texts.value(1), "The cumulative file " + file2 +
                                     " cannot be rebuilt from the itemised file " + file1 +
                                     ": it has records that no key of a count writes. Correct "
                                     "or remove them in the itemised file, then re-open it.\n" +
                                     problem);
        QCOMPARE(texts.value(2), QStringLiteral("KRVLMain.SetMenu: There are errors in the "
                                                "logging files. Copy error list to clipboard?"));
        QCOMPARE(texts.size(), 3);
        // The second message is an error box and not a question, so there was nothing to accept.
        QCOMPARE(dialogs->messages.value(1).type, TMsgDlgType::mtError);
        QCOMPARE(ReadFileBytes(file1), before1);
        QCOMPARE(ReadFileBytes(file2), before2);
        QVERIFY(!Action("mnuLoggingResume")->isEnabled());
    }

    // A row the cumulative file was left with under the old delimiter, whose key is the new
    // one, reads only with the old: the rebuild drops it (no record of the itemised file counts
    // it), so that the rebuilt file reads back and the pair is whole.
    void aRebuiltPairReadsBackWithTheNewDelimiter_data()
    {
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QByteArray>("oldRow");
        // Read with the comma, this row says that the semicolon key was counted once. With the
        // semicolon as delimiter its key field would be empty.
        QTest::newRow("semicolon key of a comma file, semicolon now") << 59 << QByteArray(";,1,50.0,1");
        QTest::newRow("comma key of a tab file, comma now") << 44 << QByteArray(",\t1\t50.0\t1");
    }
    void aRebuiltPairReadsBackWithTheNewDelimiter()
    {
        QFETCH(int, delimiter);
        QFETCH(QByteArray, oldRow);
        const QByteArray d(1, char(delimiter));
        const QString file1 = Documents("switched.lg1");
        const QString file2 = Documents("switched.lg2");
        QVERIFY(WriteFileBytes(file1, header1 + "65" + d + "A" + d + "1000" + d + "1000\r\n" +
                                          "81" + d + "Q" + d + "2000" + d + "1000\r\n" +
                                          "65" + d + "A" + d + "3000" + d + "1000\r\n"));
        // The old row counts one and A counts one, two in all against three itemised records; that
        // difference is what prompts the rebuild.
        QVERIFY(WriteFileBytes(file2, header2 + oldRow + "\r\n" + "A" + d + "1" + d + "50.0" + d +
                                          "1\r\n"));
        StartProgram();
        window->klState->delimiterAscii = delimiter;
        dialogs->openFileNames << file1;
        dialogs->answers << mrYes;
        window->mnuFileReopenClick();
        const QStringList texts = dialogs->Texts();
        QCOMPARE(texts.value(0), "Error in file " + file2 +
                                     ": Sums do not match: 1st file (itemised, lg1) has 3 items "
                                     "logged, second file (cumulative, lg2) has 2");
        QVERIFY(texts.value(1).startsWith("The cumulative file " + file2 + " does not agree"));
        // A third text would be the menu check's clipboard question, so two texts mean that the
        // rebuilt file was read back without errors.
        QCOMPARE(texts.size(), 2);
        // Only keys found in the itemised file get a row: A with 2 of 3 = 66.7 percent and Q with
        // 1 of 3 = 33.3. The old row is gone.
        QCOMPARE(ReadFileBytes(file2), header2 + "A" + d + "2" + d + "66.7" + d + "0.2500\r\n" +
                                           "Q" + d + "1" + d + "33.3" + d + "1\r\n");
        QVERIFY(Action("mnuLoggingResume")->isEnabled());
    }

    // Messages that name what is wrong and where.
    void reopenSaysWhatIsWrongAndWhere_data()
    {
        QTest::addColumn<QByteArray>("bytes1");
        QTest::addColumn<QByteArray>("bytes2");
        // The %1 in a message stands for the path of the itemised file, which is known only once
        // the test runs.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("clipboardLine");
        // The next point is the number of lines less the two header lines: 0 - 2 = -2 here, and 1
        // - 2 = -1 for the file with a single header line.
        QTest::newRow("empty itemised file")
            << QByteArray() << header2
            << "Error in file %1: the file has 0 lines, fewer than the 2 header lines a logging "
               "file begins with; it is not a point-counting file, or it was cut short."
            << "\"Next point to log\" is wrong (= -2): the itemised file has fewer lines than "
               "its 2 header lines";
        QTest::newRow("header cut short")
            << QByteArray("KORVEL lite logging file 1\r\n") << header2
            << "Error in file %1: the file has 1 lines, fewer than the 2 header lines a logging "
               "file begins with; it is not a point-counting file, or it was cut short."
            << "\"Next point to log\" is wrong (= -1): the itemised file has fewer lines than "
               "its 2 header lines";
        // Two header lines and one good record come first, so the x in the position field is in
        // record no. 4.
        QTest::newRow("a bad itemised record")
            << header1 + "65,A,1000,1000\r\n66,B,x,1000\r\n" << header2 + "A,1,100.0,1\r\n"
            << "Error in file %1: Record no. 4 in file lg1: 3rd field (x-axis position of "
               "stepper) is incorrect format (not an integer)"
            << "Record no. 4 in file lg1: 3rd field (x-axis position of stepper) is incorrect "
               "format (not an integer)";
    }
    void reopenSaysWhatIsWrongAndWhere()
    {
        QFETCH(QByteArray, bytes1);
        QFETCH(QByteArray, bytes2);
        QFETCH(QString, message);
        QFETCH(QString, clipboardLine);
        const QString file1 = Documents("cut.lg1");
        QVERIFY(WriteFileBytes(file1, bytes1));
        QVERIFY(WriteFileBytes(Documents("cut.lg2"), bytes2));
        StartProgram();
        // This Yes goes to the clipboard question, the first one asked; the message before it
        // takes no answer.
        dialogs->answers << mrYes;
        const QStringList texts = Reopen(file1);
        QCOMPARE(texts.value(0), message.arg(file1));
        QCOMPARE(texts.value(1), QStringLiteral("KRVLMain.SetMenu: There are errors in the "
                                                "logging files. Copy error list to clipboard?"));
        // The clipboard may hold several errors, one to a line; the expected one has to match a
        // whole line and not just part of it.
        QVERIFY(QGuiApplication::clipboard()->text().split('\n').contains(clipboardLine));
    }

    // A record cut short by a save that stopped half-way is named, and removed only when the
    // operator agrees; kept, the pair is not valid.
    void reopenOffersToRemoveARecordCutShort_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("answer");
        QTest::newRow("no line end, removed") << QByteArray("66,B,14") << "66,B,14" << int(mrYes);
        QTest::newRow("no line end, kept") << QByteArray("66,B,14") << "66,B,14" << int(mrNo);
        // Zero bytes have no readable text, so the question shows nothing where the record would
        // stand.
        QTest::newRow("zero bytes after the last line")
            << QByteArray(16, '\0') << "" << int(mrYes);
        // This record does end with a line break; what marks it as cut short is the comma after
        // the fourth field with nothing behind it.
        QTest::newRow("a comment cut off")
            << QByteArray("67,C,5650,1000,\r\n") << "67,C,5650,1000," << int(mrYes);
    }
    void reopenOffersToRemoveARecordCutShort()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, shown);
        QFETCH(int, answer);
        const QString file1 = Documents("torn.lg1");
        // The cumulative file below counts A once, which agrees with this part alone. Once the
        // tail is removed the pair is whole and no further question comes.
        const QByteArray whole = header1 + "65,A,1000,1000\r\n";
        QVERIFY(WriteFileBytes(file1, whole + tail));
        QVERIFY(WriteFileBytes(Documents("torn.lg2"), header2 + "A,1,100.0,1\r\n"));
        StartProgram();
        // Drops anything recorded so far, so that the first text looked at belongs to the re-open.
        dialogs->Clear();
        dialogs->answers << answer;
        const QStringList texts = Reopen(file1);
        QCOMPARE(texts.value(0), "File " + file1 + ": the last record, " + shown +
                                     QString::fromUtf8("\u2026, was cut short while it was being "
                                                       "saved. Remove just that record? The file "
                                                       "is then shortened to its last complete "
                                                       "line."));
        QCOMPARE(dialogs->messages.value(0).type, TMsgDlgType::mtWarning);
        // Removal cuts the file back to exactly the bytes before the tail; a refusal leaves the
        // tail in place.
        QCOMPARE(ReadFileBytes(file1), answer == mrYes ? whole : whole + tail);
        // Kept, the menu check finds the record cut short and lets the pair go.
        QCOMPARE(texts.mid(1), answer == mrYes ? QStringList()
                                               : QStringList{"KRVLMain.SetMenu: There are errors "
                                                             "in the logging files. Copy error "
                                                             "list to clipboard?"});
        // The pair's name survives only if the record was removed.
        QCOMPARE(window->klState->lgFileName1.isEmpty(), answer != mrYes);
    }

    // In this mode Log stays enabled for a file that already has a line, and Resume is disabled.
    // The same menu entry then opens TfrmPointLogger and not the counting window.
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
        // No handler was installed through TypeIntoTheRun, so the window is only recorded and gets
        // no keys.
        window->mnuLoggingLogClick();
        QCOMPARE(dialogs->modalWindows.size(), 1);
        QVERIFY(qobject_cast<TfrmPointLogger *>(dialogs->modalWindows.first()));
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPointCountingMainWindow)
#include "tst_PointCountingMainWindow.moc"
