// The readers of files a user can hand the program refuse a file far beyond any real one with
// a message naming the file and the limit, read one just inside the limit as before, and
// change nothing else; the point-logger window shows its progress.

#include "FileLimits.h"
#include "GlobalValues.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "KorvelNews.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "PointLoggerFile.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SavedPositionsFile.h"
#include "SlideOnStage.h"
#include "TestSupport.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

// Repeats one line count times, each ended by CR LF, so the last line is ended too and the file
// has exactly count lines; an empty line gives bare line ends. Lines(3, "ab") is 12 bytes.
QByteArray Lines(qint64 count, const QByteArray &line)
{
    QByteArray bytes;
    bytes.reserve(count * (line.size() + 2));
    for (qint64 i = 0; i < count; ++i)
        bytes += line + "\r\n";
    return bytes;
}

// Runs the reader and gives the text of the std::exception it throws, or an empty string when it
// throws nothing, so a test can compare refusals as text. Exceptions of other types pass through
// to the test.
QString ErrorOf(const std::function<void()> &reader)
{
    try {
        reader();
    } catch (const std::exception &error) {
        return ErrorText(error);
    }
    return QString();
}

// Both headers take two lines, which count against the limit: n records make a file of n + 2
// lines.
const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

} // namespace

// The tests write a real file into the rig's documents or settings folder, run a reader on it,
// then compare the recorded dialogs or the error text, what was loaded, and the bytes still on
// disk. The limits are inclusive: a file exactly at its limit is read in full, and one line or
// byte more is refused whole rather than cut short.
class TestFileLimits : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    QString Documents(const QString &name) const { return rig->home.DocumentsPath() + "/" + name; }

private slots:
    // A new rig for every test function and data row keeps the recorded dialogs and positions of
    // one row out of the next; Documents needs this rig to exist.
    void init() { rig = std::make_unique<TSlideOnStage>(); }
    void cleanup() { rig.reset(); }

    void theLinesAreCountedUpToOnePastTheLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("over");
        QTest::newRow("empty file") << QByteArray() << qint64(0) << false;
        // A last line without a line end counts as a line, but the end of the last line opens no
        // further one: "a" is over a limit of 0, while three ended lines are within 3.
        QTest::newRow("one line without its end, limit 0") << QByteArray("a") << qint64(0) << true;
        QTest::newRow("at the limit, CR LF") << Lines(3, "ab") << qint64(3) << false;
        QTest::newRow("one past, CR LF") << Lines(4, "ab") << qint64(3) << true;
        QTest::newRow("at the limit, the last line unended")
            << QByteArray("a\nb\nc") << qint64(3) << false;
        QTest::newRow("one past, the last line unended")
            << QByteArray("a\nb\nc\nd") << qint64(3) << true;
        QTest::newRow("empty lines count") << QByteArray("\n\n\n\n") << qint64(3) << true;
        // Across the reader's blocks of a megabyte.
        QTest::newRow("long lines, at the limit")
            << Lines(3, QByteArray(700000, 'x')) << qint64(3) << false;
        // Each line is 700002 bytes, so the second and third run across block ends and their line
        // ends fall in later blocks; a count restarted at each block would miss the excess.
        QTest::newRow("long lines, one past")
            << Lines(4, QByteArray(700000, 'x')) << qint64(3) << true;
    }
    void theLinesAreCountedUpToOnePastTheLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(bool, over);
        const QString path = Documents("lines.txt");
        QVERIFY(WriteFileBytes(path, bytes));
        QCOMPARE(FileLimits::HasMoreLinesThan(path, limit), over);
    }

    // The one-pass read counts as the count does, and keeps every byte of a file it reads.
    void aFileIsReadWholeUnlessItHasTooManyLines_data()
    {
        // Calling the other table adds its columns and rows to this test as well, so a row added
        // there tries both the counting and the reading function.
        theLinesAreCountedUpToOnePastTheLimit_data();
    }
    void aFileIsReadWholeUnlessItHasTooManyLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(bool, over);
        const QString path = Documents("lines.txt");
        QVERIFY(WriteFileBytes(path, bytes));
        // Starts with other bytes so that the read must replace them, not append; for the empty
        // file the result must be empty.
        QByteArray read = "left over";
        QString reason;
        const FileLimits::TLimitedRead result =
            FileLimits::ReadFileWithinLines(path, limit, read, reason);
        QCOMPARE(result, over ? FileLimits::TLimitedRead::TooManyLines
                              : FileLimits::TLimitedRead::Read);
        if (!over)
            QCOMPARE(read, bytes);
    }

    void aFileThatCannotBeOpenedGivesTheSystemsReason()
    {
        const QString path = Documents("absent.txt");
        QFile absent(path);
        // The same open is tried here to get the system's own wording, which differs between
        // platforms and so is not written into the test.
        QVERIFY(!absent.open(QIODevice::ReadOnly));
        QByteArray read;
        QString reason;
        QCOMPARE(FileLimits::ReadFileWithinLines(path, 10, read, reason),
                 FileLimits::TLimitedRead::Unreadable);
        QCOMPARE(reason, absent.errorString());
        QVERIFY(read.isEmpty());
    }

    void aNewsFileOverAMegabyteIsNotShown_data()
    {
        QTest::addColumn<qint64>("bytes");
        // The limit itself is still shown: 1024 * 1024 is 1048576 bytes, and only what is greater
        // is refused, from 1048577 on.
        QTest::newRow("1 MB, one line") << qint64(1024 * 1024);
        QTest::newRow("a byte more") << qint64(1024 * 1024 + 1);
    }
    void aNewsFileOverAMegabyteIsNotShown()
    {
        QFETCH(qint64, bytes);
        const QString path = Documents("KorvelNews.txt");
        QVERIFY(WriteFileBytes(path, QByteArray(bytes, 'n')));
        TfrmKorvelNews news;
        // The window looks for the news in these folders, so they must be set before it is shown.
        news.dataFolders = {rig->home.DocumentsPath()};
        news.show();
        QVERIFY(QTest::qWaitForWindowExposed(&news));
        const QString shown = news.findChild<QPlainTextEdit *>("memoNews")->toPlainText();
        if (bytes > FileLimits::newsFileBytes) {
            QCOMPARE(rig->dialogs.Texts(),
                     QStringList{"TfrmKorvelNews.FormShow error: The file " + path +
                                 " is larger than 1 MB (1048576 bytes), far larger than any news "
                                 "file; it was not read."});
            QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtError);
            QCOMPARE(shown, QString());
        } else {
            QCOMPARE(rig->dialogs.Texts(), QStringList());
            // The one line comes as paragraphs the box can lay out; no character is lost.
            QCOMPARE(QString(shown).remove('\n'), QString(bytes, 'n'));
        }
        QCOMPARE(ReadFileBytes(path).size(), bytes);
    }

    void aNewsLineOfUsualLengthIsShownAsItStands()
    {
        const QByteArray line(1024, 'w');
        QVERIFY(WriteFileBytes(Documents("KorvelNews.txt"), line + "\r\n" + line + "x\r\nend\r\n"));
        TfrmKorvelNews news;
        news.dataFolders = {rig->home.DocumentsPath()};
        news.show();
        QVERIFY(QTest::qWaitForWindowExposed(&news));
        // Lines are cut after 1024 characters: the first stays whole, the second has 1025 and its
        // x goes to a line of its own. The line end after the last line adds no empty line.
        QCOMPARE(news.findChild<QPlainTextEdit *>("memoNews")->toPlainText(),
                 QString(line) + "\n" + QString(line) + "\nx\nend");
    }

    void savedPositionsOverTheLimitAreNotRead_data()
    {
        QTest::addColumn<qint64>("lines");
        QTest::newRow("100 000 positions") << qint64(100000);
        QTest::newRow("one line more") << qint64(100001);
    }
    void savedPositionsOverTheLimitAreNotRead()
    {
        QFETCH(qint64, lines);
        TMicroscopeSlide &slide = rig->MakeSlide();
        CKLState klState;
        klState.savedPositionsFile = Documents("KorvelLiteSavedPositions.txt");
        // Every line holds the same name, and the accepted file must still give one position per
        // line, so repeated names are not merged.
        const QByteArray bytes = Lines(lines, "\"rim\",1000,2000");
        QVERIFY(WriteFileBytes(klState.savedPositionsFile, bytes));
        ReadSavedPositions(klState, &slide);
        if (lines > FileLimits::savedPositionsLines) {
            QCOMPARE(rig->dialogs.Texts(),
                     QStringList{"TfrmKRVLMain.ReadSavedPositions error: The file " +
                                 klState.savedPositionsFile +
                                 " has more than 100000 lines, far more than any saved positions "
                                 "file holds; it was not read."});
            // A refused file adds nothing, not even its first 100 000 positions.
            QCOMPARE(slide.namedPosition.size(), 0);
        } else {
            QCOMPARE(rig->dialogs.Texts(), QStringList());
            QCOMPARE(slide.namedPosition.size(), lines);
        }
        QCOMPARE(ReadFileBytes(klState.savedPositionsFile), bytes);
    }

    void aPointLoggerFileOverTheLimitIsNotRead()
    {
        const QString path = Documents("points.lg1");
        // The heading line and 1000000 empty lines make 1000001 lines, one over the limit.
        const QByteArray bytes = "rock (1000,1000) 01/01/2026 10:00:00\r\n" +
                                 Lines(FileLimits::pointLoggerLines, QByteArray());
        QVERIFY(WriteFileBytes(path, bytes));
        QCOMPARE(ErrorOf([&path] { ReadPointLoggerFile(path); }),
                 "The file " + path +
                     " has more than 1000000 lines, far more than any point-logger file holds; "
                     "it was not read.");
        QCOMPARE(ReadFileBytes(path), bytes);
        // At the limit the file is read.
        QVERIFY(WriteFileBytes(path, bytes.chopped(2)));
        // Dropping the last CR LF leaves exactly 1000000 lines. The heading is no point, and each
        // empty line after it still counts as one, so 999999 points come back.
        QCOMPARE(ReadPointLoggerFile(path).points.size(), FileLimits::pointLoggerLines - 1);
    }

    void thePointLoggerShowsItsProgress()
    {
        TMicroscopeSlide &slide = rig->MakeSlide();
        CKLState klState;
        klState.lgFileName1 = Documents("points.lg1");
        QVERIFY(WriteFileBytes(klState.lgFileName1,
                               PointLoggerHeader("rock", QPoint(1000, 1000), "01/01/2026 10:00:00")
                                       .toLatin1() +
                                   "\r\n" +
                                   Lines(3, PointLoggerRecord({"rock", "10", "20", "rim"})
                                                .toLatin1())));
        TfrmPointLogger logger;
        QVERIFY(logger.SetUp(rig->stage.get(), &slide, &klState));
        logger.FormShow();
        // Opening the window records two progresses in order: reading the file, then filling the
        // grid. Both must end, and the second counts the 3 points, not the file's 4 lines.
        QCOMPARE(rig->dialogs.progress.size(), 2);
        const TRecordedProgress read = rig->dialogs.progress[0];
        QCOMPARE(read.text, "Reading the point-logger file " + klState.lgFileName1);
        QCOMPARE(read.done, read.total);
        QVERIFY(read.ended);
        const TRecordedProgress shown = rig->dialogs.progress[1];
        QCOMPARE(shown.text, "Showing the points of " + klState.lgFileName1);
        QCOMPARE(shown.total, 3);
        QCOMPARE(shown.done, 3);
        QVERIFY(shown.ended);
        QCOMPARE(logger.findChild<QTableWidget *>("strGridLoggedPoints")->rowCount(), 3);
        logger.close();
    }

    void aCountOverTheLimitIsNotChecked_data()
    {
        QTest::addColumn<qint64>("records");
        // The limit of 131072 lines is 2 header lines plus 65535 points and 65535 skipped: 131070
        // records just fit, and 131071 make 131073 lines.
        QTest::newRow("131 070 records after the header") << qint64(131070);
        QTest::newRow("one more") << qint64(131071);
    }
    void aCountOverTheLimitIsNotChecked()
    {
        QFETCH(qint64, records);
        const QString file1 = Documents("count.lg1");
        const QString file2 = Documents("count.lg2");
        const QByteArray bytes1 = header1 + Lines(records, "65,A,1000,1000");
        // The second file states the same number of records as the first holds, so the pair is
        // consistent and only the length can cause a refusal.
        const QByteArray bytes2 = header2 + "A," + QByteArray::number(records) + ",100.0,1\r\n";
        QVERIFY(WriteFileBytes(file1, bytes1));
        QVERIFY(WriteFileBytes(file2, bytes2));
        QStringList errors;
        const qint32 result = CheckPointCountFilesConsistent(file1, file2, 2, errors, 44);
        if (records + 2 > FileLimits::PointCountLines()) {
            QCOMPARE(result, -1);
            // value(0) gives an empty string for an empty list, so a missing message fails the
            // comparison instead of reading past the end.
            QCOMPARE(errors.value(0), "Checking 1st file (lg1): The file " + file1 +
                                          " has more than 131072 lines, far more than the files "
                                          "of any count hold (65535 points and as many "
                                          "skipped); it was not read.");
        } else {
            QCOMPARE(result, records);
            QCOMPARE(errors, QStringList());
        }
        QCOMPARE(ReadFileBytes(file1), bytes1);
        QCOMPARE(ReadFileBytes(file2), bytes2);
    }

    void aCountOverTheLimitIsNotResumed()
    {
        TMicroscopeSlide &slide = rig->MakeSlide();
        GiveSlideALoggableArea(slide);
        CKLState klState;
        klState.lgFileName1 = Documents("count.lg1");
        klState.lgFileName2 = Documents("count.lg2");
        const QByteArray bytes1 = header1 + Lines(131071, "65,A,1000,1000");
        const QByteArray bytes2 = header2 + "A,131071,100.0,1\r\n";
        QVERIFY(WriteFileBytes(klState.lgFileName1, bytes1));
        QVERIFY(WriteFileBytes(klState.lgFileName2, bytes2));
        TfrmPointCounting run;
        // Drops what the preparation above may have recorded, so only messages from SetUp are
        // compared.
        rig->dialogs.Clear();
        QVERIFY(!run.SetUp(logModeResume, globalShared, &klState, &slide));
        // Here the reader's text comes without the checker's "Checking 1st file (lg1)" prefix, and
        // SetUp reports the failure by returning false.
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"The file " + klState.lgFileName1 +
                             " has more than 131072 lines, far more than the files of any count "
                             "hold (65535 points and as many skipped); it was not read."});
        QCOMPARE(ReadFileBytes(klState.lgFileName1), bytes1);
        QCOMPARE(ReadFileBytes(klState.lgFileName2), bytes2);
    }

    // Every owner of settings opens the key: the refusal is said once, and the file is kept.
    void aSettingsFileOverAMegabyteIsNotRead_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("1 MB") << qint64(1024 * 1024);
        QTest::newRow("a byte more") << qint64(1024 * 1024 + 1);
    }
    void aSettingsFileOverAMegabyteIsNotRead()
    {
        QFETCH(qint64, bytes);
        const QString file = rig->home.RegistryFile("\\Software\\KorvelLite");
        QByteArray content = "[General]\nHelp_File=manual.pdf\nFiller=";
        // Pads the file to exactly the size asked for: the text so far is 38 bytes and the closing
        // line end 1, so 1048576 needs 1048537 letters.
        content += QByteArray(bytes - content.size() - 1, 'f') + "\n";
        QVERIFY(WriteFileBytes(file, content));
        rig->dialogs.Clear();
        // Two separate registry objects open the same key: both must be refused, while the list
        // below expects a single message.
        for (int open = 0; open < 2; ++open) {
            TRegistry registry;
            const bool opened = registry.OpenKey("\\Software\\KorvelLite", true);
            QCOMPARE(opened, bytes <= TRegistry::maxKeyFileBytes);
            if (opened)
                QCOMPARE(registry.ReadString("Help_File"), QStringLiteral("manual.pdf"));
        }
        if (bytes > TRegistry::maxKeyFileBytes) {
            QCOMPARE(rig->dialogs.Texts(),
                     QStringList{"The settings file " + file +
                                 " is larger than 1 MB (1048576 bytes), far larger than any the "
                                 "program writes; it was not read. The program uses its default "
                                 "settings and leaves the file as it is."});
            QCOMPARE(ReadFileBytes(file), content);
        } else {
            QCOMPARE(rig->dialogs.Texts(), QStringList());
        }
    }
};

// The tests show real windows, so they need the full application object; QTEST_GUILESS_MAIN would
// not do.
QTEST_MAIN(TestFileLimits)
#include "tst_FileLimits.moc"
