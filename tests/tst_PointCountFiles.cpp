/*
 * Tests the functions that write the headers of the two point-count files, take their records
 * apart and check that the itemised file (lg1) and the cumulative file (lg2) agree. The tests
 * climb from header text, delimiter detection and field splitting to a single cumulative record,
 * and then to CheckPointCountFilesConsistent on fixtures, on files made in a temporary directory,
 * and on absent or unnamed files. Tests that depend on a decimal separator or date format first
 * put a TLocaleFormats on the stack, which redirects the global sharedState until the test
 * function returns. Problems are expected as text in a list, not as dialogs.
 */
#include "KORgloblShared.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Scope guard that makes sharedState point at its own state member, with fixed date formats and
// the separator asked for. It must outlive each call that reads sharedState, so tests hold it as a
// named local; an unnamed temporary would restore the old pointer at the end of its own statement.
class TLocaleFormats
{
public:
    // The old pointer is saved in the initialiser list, before the body redirects sharedState.
    // Saved after that, it would point at this object's own state, and the destructor would leave
    // sharedState dangling.
    explicit TLocaleFormats(QChar decimalSeparator) : previous(sharedState)
    {
        state.fmtSettings.decimalSeparator = decimalSeparator;
        state.fmtSettings.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        state.fmtSettings.longTimeFormat = QStringLiteral("HH:mm:ss");
        sharedState = &state;
    }
    ~TLocaleFormats() { sharedState = previous; }

private:
    CSharedState state;
    CSharedState *previous;
};

QString Fixture(const QString &name)
{
    return TestDataPath(QStringLiteral("pointcount/") + name);
}

// Each header is two CRLF-ended lines, which is why the tests pass 2 as the number of header lines
// and why the first record is reported as "Record no. 3".
const QString header1 = QStringLiteral("KORVEL lite logging file 1\r\n01/06/2010 12:00:00\r\n");
const QString header2 = QStringLiteral("KORVEL lite logging file 2\r\n01/06/2010 12:00:00\r\n");

} // namespace

class TestPointCountFiles : public QObject
{
    Q_OBJECT
private slots:
    // The list starts with one line of its own, so the size of 3 shows that the header is appended
    // and replaces nothing. The time is optional in the pattern because FileHeaderDateTime drops
    // it at exactly midnight, as the last comparison shows; the test therefore also passes when it
    // runs at that moment.
    void headers()
    {
        TLocaleFormats locale(QLatin1Char('.'));
        QStringList itemised{"existing"};
        AddItemisedFileHeader(itemised);
        QCOMPARE(itemised.size(), 3);
        QCOMPARE(itemised[1], QStringLiteral("KORVEL lite logging file 1"));
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$")
                    .match(itemised[2])
                    .hasMatch());
        QStringList cumulative;
        AddCumulativeFileHeader(cumulative);
        QCOMPARE(cumulative.first(), QStringLiteral("KORVEL lite logging file 2"));
        QCOMPARE(FileHeaderDateTime(QDateTime(QDate(2010, 6, 1), QTime(9, 5, 7))),
                 QStringLiteral("01/06/2010 09:05:07"));
        QCOMPARE(FileHeaderDateTime(QDateTime(QDate(2010, 6, 1), QTime(0, 0))),
                 QStringLiteral("01/06/2010"));
    }

    // The file is read back as bytes, so the CRLF line ends are checked as well as the text. The
    // second call names a folder that does not exist: the function must return false, not create
    // the folder.
    void createCumulativeFile()
    {
        TLocaleFormats locale(QLatin1Char('.'));
        QTemporaryDir dir;
        const QString name2 = dir.filePath(QStringLiteral("count.lg2"));
        QVERIFY(CreateCumulativeFile(QString(), name2));
        const QByteArray bytes = ReadFileBytes(name2);
        QVERIFY2(
            QRegularExpression("^KORVEL lite logging file 2\r\n\\d\\d/\\d\\d/\\d{4}[ 0-9:]*\r\n$")
                .match(QString::fromLatin1(bytes))
                .hasMatch(),
            bytes.constData());
        QVERIFY(!CreateCumulativeFile(QString(), dir.filePath(QStringLiteral("no/such/x.lg2"))));
    }

    // The results are character codes, 9 for tab and 44 for comma. A tab anywhere after the first
    // character wins, even behind commas ("A,5,1.0" and a tab gives 9). A tab in first place does
    // not count, and a line without a tab, the empty one included, falls back to 44.
    void detectDelimiter_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("delimiter");
        QTest::newRow("tab second") << "A\t5\t1.0\t" << 9;
        QTest::newRow("tab late") << "A,5,1.0\t" << 9;
        QTest::newRow("tab first") << "\tA,5" << 44;
        QTest::newRow("no tab") << "A,5,1.0," << 44;
        QTest::newRow("empty") << "" << 44;
    }
    void detectDelimiter()
    {
        QFETCH(QString, line);
        QFETCH(int, delimiter);
        QCOMPARE(DetectDelimiter(line), delimiter);
    }

    // A field exists only if a delimiter closes it. "1.0," yields "1.0", but "1.0" yields an empty
    // field and empties the text as well, so a last value without its delimiter is lost. A
    // delimiter in first place is treated in the same way: ",5" leaves both empty.
    void splitFirstField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rest");
        QTest::newRow("plain") << "A,5,1.0"
                               << "A"
                               << "5,1.0";
        QTest::newRow("last delimiter") << "1.0,"
                                        << "1.0"
                                        << "";
        QTest::newRow("no delimiter") << "1.0"
                                      << ""
                                      << "";
        QTest::newRow("delimiter first") << ",5"
                                         << ""
                                         << "";
    }
    void splitFirstField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, rest);
        // Preset to a value that no row expects, so a call that left the field untouched would
        // fail the rows that expect it to be empty.
        QString split = QStringLiteral("old");
        SplitFirstField(text, split, QLatin1Char(','));
        QCOMPARE(split, field);
        QCOMPARE(text, rest);
    }

    // The percentage may be empty only for a skip key (space or §) or a key whose sum is 0: "
    // ,3,," passes and "x,3,," does not. It must also be closed by a delimiter, so "A,5,12.5" is
    // refused although "A,5,12.5," is accepted. A record that begins with the delimiter gets the
    // key "#". The sum takes plain decimal digits: "$A", "0x0A" and a leading blank are refused,
    // and the sum is then 0.
    void parseCumulativeCountRecord_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("sum");
        QTest::addColumn<double>("percent");
        QTest::newRow("space key, empty percent")
            << " ,3,," << 44 << "." << true << " " << 3 << 0.0;
        QTest::newRow("enter skip key") << QString::fromUtf8("§,2,,") << 44 << "." << true
                                        << QString::fromUtf8("§") << 2 << 0.0;
        QTest::newRow("letter key, empty percent")
            << "x,3,," << 44 << "." << false << "x" << 3 << 0.0;
        QTest::newRow("percent then empty change")
            << "A,5,12.5," << 44 << "." << true << "A" << 5 << 12.5;
        QTest::newRow("percent last") << "A,5,12.5" << 44 << "." << false << "A" << 5 << 0.0;
        QTest::newRow("full record")
            << "B,12,33.3,0.0123" << 44 << "." << true << "B" << 12 << 33.3;
        QTest::newRow("leading comma") << ",5,2.0," << 44 << "." << true << "#" << 5 << 2.0;
        QTest::newRow("sum not integer") << "A,x,12.5," << 44 << "." << false << "A" << 0 << 0.0;
        QTest::newRow("sum empty") << "A,,12.5," << 44 << "." << false << "A" << 0 << 0.0;
        QTest::newRow("percent not number") << "A,5,abc," << 44 << "." << false << "A" << 5 << 0.0;
        QTest::newRow("key only") << "A" << 44 << "." << false << "" << 0 << 0.0;
        QTest::newRow("empty") << "" << 44 << "." << false << "" << 0 << 0.0;
        QTest::newRow("tab record") << "A\t5\t12,5\t0,0100" << 9 << "," << true << "A" << 5 << 12.5;
        // With a tab delimiter the comma is an ordinary category.
        QTest::newRow("comma key with tab") << ",\t5\t2,0\t" << 9 << "," << true << "," << 5 << 2.0;
        // A key counted and then undone while only skips remain: no share to show.
        QTest::newRow("key back at 0, empty percent")
            << "A,0,,1" << 44 << "." << true << "A" << 0 << 0.0;
        QTest::newRow("key at 0 without a change field")
            << "A,0,," << 44 << "." << true << "A" << 0 << 0.0;
        QTest::newRow("sum in hexadecimal") << " ,$A," << 44 << "." << false << " " << 0 << 0.0;
        QTest::newRow("sum with a leading blank")
            << " , 5," << 44 << "." << false << " " << 0 << 0.0;
        QTest::newRow("sum 0x") << "A,0x0A,1.0," << 44 << "." << false << "A" << 0 << 0.0;
        QTest::newRow("semicolon record")
            << "A;5;12.5;0.0100" << int(';') << "." << true << "A" << 5 << 12.5;
    }
    void parseCumulativeCountRecord()
    {
        QFETCH(QString, line);
        QFETCH(int, delimiter);
        QFETCH(QString, separator);
        QFETCH(bool, parsed);
        QFETCH(QString, key);
        QFETCH(int, sum);
        QFETCH(double, percent);
        TLocaleFormats locale(separator.at(0));
        QString gotKey;
        // The starting values of -7 appear in no row. Key and sum are compared for refused records
        // too, so the function has to set both on failure, for example sum 0 for "A,x,12.5,".
        qint32 gotSum = -7;
        double gotPercent = -7;
        QCOMPARE(ParseCumulativeCountRecord(line, delimiter, gotKey, gotPercent, gotSum), parsed);
        QCOMPARE(gotKey, key);
        QCOMPARE(gotSum, sum);
        // The percentage has a defined value only for an accepted record; the 0.0 in the refused
        // rows is a filler and is not compared.
        if (parsed)
            QCOMPARE(gotPercent, percent);
    }

    // The result counts the records of the itemised file, unreadable ones included: with a bad x
    // field the message speaks of 9 items logged, yet the result stays 10. The delimiter option
    // does not bind the cumulative file, since a tab file passes under the comma option. By the
    // two rows with damaged cumulative files, a bad record is an error while the sums still differ
    // and is ignored once they match.
    void consistentFiles_data()
    {
        QTest::addColumn<QString>("file1");
        QTest::addColumn<QString>("file2");
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("result");
        QTest::newRow("ten valid records") << "valid.lg1"
                                           << "valid.lg2" << 44 << "." << QStringList() << 10;
        QTest::newRow("garbage after the sums match")
            << "valid.lg1"
            << "garbage_tail.lg2" << 44 << "." << QStringList() << 10;
        QTest::newRow("tab files with tab option")
            << "valid_tab.lg1"
            << "valid_tab.lg2" << 9 << "," << QStringList() << 10;
        QTest::newRow("tab cumulative file with comma option")
            << "valid.lg1"
            << "valid_tab.lg2" << 44 << "," << QStringList() << 10;
        QTest::newRow("bad x field")
            << "badx.lg1"
            << "valid.lg2" << 44 << "."
            << QStringList{"Record no. 5 in file lg1: 3rd field (x-axis position of stepper) is "
                           "incorrect format (not an integer)",
                           "Sums do not match: 1st file (itemised, lg1) has 9 items logged, "
                           "second file (cumulative, lg2) has 10"}
            << 10;
        QTest::newRow("bad record before the sums match")
            << "valid.lg1"
            << "bad_middle.lg2" << 44 << "."
            << QStringList{"Record no. 4 in file lg2 is incorrect format",
                           "Sums do not match: 1st file (itemised, lg1) has 10 items logged, "
                           "second file (cumulative, lg2) has 7"}
            << 10;
    }
    void consistentFiles()
    {
        QFETCH(QString, file1);
        QFETCH(QString, file2);
        QFETCH(int, delimiter);
        QFETCH(QString, separator);
        QFETCH(QStringList, errors);
        QFETCH(int, result);
        // Records any dialog the check might open. Problems belong in the list handed in, so the
        // test ends by requiring that no message was shown.
        TRecordingDialogs dialogs;
        TLocaleFormats locale(separator.at(0));
        QStringList found;
        QCOMPARE(
            CheckPointCountFilesConsistent(Fixture(file1), Fixture(file2), 2, found, delimiter),
            result);
        QCOMPARE(found, errors);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // What the run writes with the delimiter of the options reads back with the same options;
    // a file of another delimiter is named as such.
    void filesOfAnyDelimiter_data()
    {
        QTest::addColumn<QString>("records1");
        QTest::addColumn<QString>("records2");
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("errors");
        // The third key is an apostrophe, the character that also encloses comments. It must be
        // read as an ordinary key and not as the start of a quoted text.
        const QString itemisedSemicolon = "65;A;100;200\r\n66;B;-100;200\r\n39;';0;0\r\n";
        QTest::newRow("semicolon")
            << itemisedSemicolon << "A;1;33.3;1\r\nB;1;33.3;1\r\n';1;33.3;1\r\n" << 59 << "."
            << QStringList();
        QTest::newRow("semicolon, decimal comma")
            << itemisedSemicolon << "A;1;33,3;1\r\nB;1;33,3;1\r\n';1;33,3;1\r\n" << 59 << ","
            << QStringList();
        QTest::newRow("vertical bar with a skip record")
            << QString::fromUtf8("65|A|100|200\r\n10|§|200|200\r\n")
            << QString::fromUtf8("A|1|100.0|1\r\n§|1||\r\n") << int('|') << "." << QStringList();
        QTest::newRow("tab cumulative file, semicolon option")
            << itemisedSemicolon << "A\t1\t33.3\t1\r\nB\t1\t33.3\t1\r\n'\t1\t33.3\t1\r\n" << 59
            << "." << QStringList();
        // Split at commas, the whole tab-separated line is one field, so its character code is no
        // integer. The message then names the delimiter the line seems to use. No record counts as
        // logged, hence the second error of 0 items against 1.
        QTest::newRow("itemised file of tab, comma option")
            << "65\tA\t100\t200\r\n"
            << "A,1,100.0,1\r\n" << 44 << "."
            << QStringList{"Record no. 3 in file lg1: ASCII character no. is incorrect (not an "
                           "integer); the file seems to use tab (ASCII 9) as its delimiter, not "
                           "\",\" (ASCII 44) as the logging options say",
                           "Sums do not match: 1st file (itemised, lg1) has 0 items logged, "
                           "second file (cumulative, lg2) has 1"};
        QTest::newRow("itemised file of semicolon, tab option")
            << "65;A;100;200\r\n"
            << "A\t1\t100.0\t1\r\n" << 9 << "."
            << QStringList{"Record no. 3 in file lg1: ASCII character no. is incorrect (not an "
                           "integer); the file seems to use \";\" (ASCII 59) as its delimiter, "
                           "not tab (ASCII 9) as the logging options say",
                           "Sums do not match: 1st file (itemised, lg1) has 0 items logged, "
                           "second file (cumulative, lg2) has 1"};
    }
    void filesOfAnyDelimiter()
    {
        QFETCH(QString, records1);
        QFETCH(QString, records2);
        QFETCH(int, delimiter);
        QFETCH(QString, separator);
        QFETCH(QStringList, errors);
        TRecordingDialogs dialogs;
        TLocaleFormats locale(separator.at(0));
        QTemporaryDir dir;
        const QString file1 = dir.filePath("count.lg1");
        const QString file2 = dir.filePath("count.lg2");
        // The files hold Windows-1252 bytes, so § is written as the single byte A7; as UTF-8 it
        // would take two bytes and no longer be a single character in its field.
        QVERIFY(WriteFileBytes(file1, Win1252::Encode(header1 + records1)));
        QVERIFY(WriteFileBytes(file2, Win1252::Encode(header2 + records2)));
        QStringList found;
        CheckPointCountFilesConsistent(file1, file2, 2, found, delimiter);
        QCOMPARE(found, errors);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Without an itemised file the result is -1, yet the cumulative file is still read: its 10
    // items appear in the second error.
    void missingFirstFile()
    {
        TRecordingDialogs dialogs;
        TLocaleFormats locale(QLatin1Char('.'));
        QStringList errors;
        QCOMPARE(CheckPointCountFilesConsistent(Fixture("absent.lg1"), Fixture("valid.lg2"), 2,
                                                errors, 44),
                 -1);
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].startsWith("Checking 1st file (lg1): "), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains("absent.lg1"), qPrintable(errors[0]));
        QCOMPARE(errors[1], QStringLiteral("Sums do not match: 1st file (itemised, lg1) has 0 "
                                           "items logged, second file (cumulative, lg2) has 10"));
    }

    // The result comes from the itemised file alone, so it is still 10. The one error is about
    // opening the file; no mismatch of sums is added to it.
    void missingSecondFile()
    {
        TLocaleFormats locale(QLatin1Char('.'));
        QStringList errors;
        QCOMPARE(CheckPointCountFilesConsistent(Fixture("valid.lg1"), Fixture("absent.lg2"), 2,
                                                errors, 44),
                 10);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith("Checking 2nd file (lg2): "), qPrintable(errors[0]));
    }

    void headerLineCounts_data()
    {
        QTest::addColumn<int>("nHeaderLines");
        QTest::addColumn<int>("result");
        QTest::newRow("none") << 0 << 2;
        QTest::newRow("negative means none") << -3 << 2;
    }
    // With 0 or a negative number of header lines, the first line of each file is already a
    // record, so both records count.
    void headerLineCounts()
    {
        QFETCH(int, nHeaderLines);
        QFETCH(int, result);
        TLocaleFormats locale(QLatin1Char('.'));
        QTemporaryDir dir;
        const QString file1 = dir.filePath("bare.lg1");
        const QString file2 = dir.filePath("bare.lg2");
        QVERIFY(WriteFileBytes(file1, "65,A,1,2\r\n66,B,3,4\r\n"));
        QVERIFY(WriteFileBytes(file2, "A,1,50.0,\r\nB,1,50.0,\r\n"));
        QStringList errors;
        QCOMPARE(CheckPointCountFilesConsistent(file1, file2, nHeaderLines, errors, 44), result);
        QCOMPARE(errors, QStringList());
    }

    // The problem column holds the text that follows "Record no. 3"; an empty one means the record
    // is valid. Fields are checked from left to right, so a short record is told the next number
    // of fields it lacks: "65,A" gives "less than 3". The annotated row has a comma and doubled
    // apostrophes inside its quotes, and neither may split or end the comment.
    void itemisedRecordProblems_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("problem");
        QTest::newRow("code not integer")
            << "A,A,1,2"
            << " in file lg1: ASCII character no. is incorrect (not an integer)";
        QTest::newRow("one field") << "65"
                                   << " in file lg1 has incorrect no. of fields (less than 2)";
        QTest::newRow("two characters")
            << "65,AB,1,2"
            << " in file lg1: 2nd field (key pressed) is incorrect format (not a single character)";
        QTest::newRow("two fields") << "65,A"
                                    << " in file lg1 has incorrect no. of fields (less than 3)";
        QTest::newRow("three fields") << "65,A,1"
                                      << " in file lg1 has incorrect no. of fields (less than 4)";
        QTest::newRow("y not integer")
            << "65,A,1,y"
            << " in file lg1: 4th field (y-axis position of stepper) is incorrect format (not an "
               "integer)";
        QTest::newRow("control key") << QString::fromUtf8("13,§,1,2") << "";
        QTest::newRow("apostrophe key") << "39,',1,2"
                                        << "";
        QTest::newRow("annotated") << "65,A,1,2,'a note, with ''quotes'''"
                                   << "";
    }
    void itemisedRecordProblems()
    {
        QFETCH(QString, record);
        QFETCH(QString, problem);
        TLocaleFormats locale(QLatin1Char('.'));
        QTemporaryDir dir;
        const QString file1 = dir.filePath("one.lg1");
        const QString file2 = dir.filePath("one.lg2");
        QVERIFY(WriteFileBytes(file1, Win1252::Encode(header1 + record + "\r\n")));
        QVERIFY(WriteFileBytes(file2, Win1252::Encode(header2 + "A,1,100.0,\r\n")));
        QStringList errors;
        QCOMPARE(CheckPointCountFilesConsistent(file1, file2, 2, errors, 44), 1);
        // A valid record must leave the list empty. For a bad one only the first error is
        // compared, because a mismatch of the sums may follow it. With value(0) an empty list
        // fails the comparison instead of reading out of range.
        if (problem.isEmpty())
            QCOMPARE(errors, QStringList());
        else
            QCOMPARE(errors.value(0), QStringLiteral("Record no. 3") + problem);
    }

    // A name of blanks counts as not passed in, just like an empty one. The rows leave out one
    // name at a time, so each message is tied to its own argument.
    void emptyNamesAreProgrammingErrors_data()
    {
        QTest::addColumn<QString>("file1");
        QTest::addColumn<QString>("file2");
        QTest::addColumn<QString>("text");
        QTest::newRow("file 1") << " "
                                << "a.lg2"
                                << "CheckPointCountFilesConsistent: File 1 not passed in";
        QTest::newRow("file 2") << "a.lg1"
                                << ""
                                << "CheckPointCountFilesConsistent: File 2 not passed in";
    }
    void emptyNamesAreProgrammingErrors()
    {
        QFETCH(QString, file1);
        QFETCH(QString, file2);
        QFETCH(QString, text);
        QStringList errors;
        // An unnamed file raises EKorvelError and adds nothing to the list of problems. The
        // message ends with a source line number that moves with edits, so only the part before
        // the number is compared.
        try {
            CheckPointCountFilesConsistent(file1, file2, 2, errors, 44);
            QFAIL("no assertion");
        } catch (const EKorvelError &error) {
            QVERIFY2(error.Message().startsWith(text + " (KorvelShared/KorvelLiteLib, line "),
                     qPrintable(error.Message()));
        }
    }
};

// Runs on a QCoreApplication without a GUI, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestPointCountFiles)
#include "tst_PointCountFiles.moc"
