// The point-logger file and its frame, without a window: the bytes of whole files against
// fixtures, what each line reads back as, the header's problems, the sample-name rules and the
// conversion of logged points to a new origin.

#include "KorvelError.h"
#include "PointLoggerFile.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QTest>

namespace {

// The exact first line of written.lg1, so the name, the origin and the fixed time must change
// together with that fixture. A current time here would make the byte comparison fail on the next
// run.
const QString writtenHeader = QStringLiteral("sample1 (1000,2000) 01/01/2026 10:00:00");

// The points of tests/data/pointlogger/written.lg1.
QList<TLoggedPoint> WrittenPoints()
{
    // Order and text must match the fixture. The rows cover short coordinates, negative ones of
    // six characters, an empty description, and a description whose characters lie outside ASCII
    // but inside Windows-1252.
    return {{"sample1", "200", "500", "quartz grain"},
            {"sample1", "-12345", "-1000", "twinned plagioclase 2"},
            {"sample1", "-34900", "51500", ""},
            {"sample1", "0", "0", QString::fromUtf8("Ø garnet §4 – rim")}};
}

QString Fixture(const QString &name)
{
    return TestDataPath("pointlogger/" + name);
}

} // namespace

// Lets a TLoggedPoint travel through the QTest data tables, which store each cell as a variant for
// addColumn and QFETCH. It has to stand outside the unnamed namespace and ahead of the test class
// that uses it.
Q_DECLARE_METATYPE(TLoggedPoint)

class TestPointLoggerFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row. The column names and types given here must agree with its QFETCH lines.
    void theFrameIsAQuarterTurn_data()
    {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QPoint>("stage");
        QTest::addColumn<QPoint>("logger");
        // Logger x is origin y minus stage y, and logger y is stage x minus origin x: 2000 - 1800
        // = 200 and 1500 - 1000 = 500.
        QTest::newRow("beside the origin")
            << QPoint(1000, 2000) << QPoint(1500, 1800) << QPoint(200, 500);
        QTest::newRow("the origin itself")
            << QPoint(1000, 2000) << QPoint(1000, 2000) << QPoint(0, 0);
        QTest::newRow("above and left")
            << QPoint(1000, 2000) << QPoint(0, 36900) << QPoint(-34900, -1000);
        QTest::newRow("origin at the minimum")
            << QPoint(0, 0) << QPoint(52500, 36900) << QPoint(-36900, 52500);
    }
    void theFrameIsAQuarterTurn()
    {
        QFETCH(QPoint, origin);
        QFETCH(QPoint, stage);
        QFETCH(QPoint, logger);
        // Each row is checked in both directions, so the two functions must stay exact inverses.
        // The way back is stage x = origin x + logger y and stage y = origin y - logger x.
        QCOMPARE(StageToLoggerCoords(origin, stage), logger);
        QCOMPARE(LoggerToStageCoords(origin, logger), stage);
    }

    void aFrameBeyond32BitsIsAnError()
    {
        // Logger x would be -2 - 2147483647 = -2147483649, one below the smallest 32-bit integer.
        // The result has to be an exception, not a wrapped coordinate.
        QVERIFY_THROWS_EXCEPTION(EKorvelError,
                                 StageToLoggerCoords(QPoint(0, -2), QPoint(0, 2147483647)));
        // The way back overflows in the other axis: stage x would be 2147483647 + 1.
        QVERIFY_THROWS_EXCEPTION(EKorvelError,
                                 LoggerToStageCoords(QPoint(2147483647, 0), QPoint(0, 1)));
    }

    // The whole file, byte for byte: header, column rule, Windows-1252, CR LF.
    void theFileIsWrittenToTheColumn()
    {
        // Built in memory and compared as raw bytes, so a change in padding, encoding or line ends
        // shows up even where the text would look the same.
        QCOMPARE(JoinTextLines(PointLoggerFileLines(writtenHeader, WrittenPoints())),
                 ReadFileBytes(Fixture("written.lg1")));
    }

    void everyValueTheProgramWritesReadsBackAsItWent()
    {
        const TPointLoggerContent content = ReadPointLoggerFile(Fixture("written.lg1"));
        QCOMPARE(content.headerLine, writtenHeader);
        // Comparing the values first separates a reading mistake from a writing one. The byte
        // comparison after it then shows that reading and writing again loses nothing.
        QCOMPARE(content.points, WrittenPoints());
        QCOMPARE(JoinTextLines(PointLoggerFileLines(content.headerLine, content.points)),
                 ReadFileBytes(Fixture("written.lg1")));
    }

    void aLongValuePushesTheLaterFieldsRight()
    {
        // The columns begin at 0 for the name, 12 for x, 20 for y and 55 for the description. The
        // 30 characters are written in full, so the closing 0 follows them directly and lands at
        // column 85.
        const QString line =
            PointLoggerRecord({"thin01", "-500", "700", "a description of 30 characters"});
        QCOMPARE(line, QStringLiteral("thin01      -500    700         0   0      0    0      "
                                      "a description of 30 characters0"));
        // Padding runs to a fixed column, not by a fixed width. A name of 14 characters pushes x
        // from column 12 to 14, but five blanks after the "1" still bring y to column 20.
        QCOMPARE(PointLoggerRecord({"abcdefghijklmn", "1", "2", "d"}).left(24),
                 QStringLiteral("abcdefghijklmn1     2   "));
    }

    void readingTakesTheColumnsTheInstrumentReads_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<TLoggedPoint>("point");
        // Writing keeps all 30 characters, reading takes 21 from column 55, so the text ends at "a
        // description of 30 c".
        QTest::newRow("description of 30 characters")
            << PointLoggerRecord({"thin01", "-500", "700", "a description of 30 characters"})
            << TLoggedPoint{"thin01", "-500", "700", "a description of 30 c"};
        // Twelve characters fill the name field up to x, yet only the first nine are read. The
        // coordinates are not disturbed, because x still starts at column 12.
        QTest::newRow("name of 12 characters") << PointLoggerRecord({"abcdefghijkl", "1", "2", "d"})
                                               << TLoggedPoint{"abcdefghi", "1", "2", "d"};
        QTest::newRow("six-character coordinates")
            << PointLoggerRecord({"s", "-12345", "-54321", "d"})
            << TLoggedPoint{"s", "-12345", "-54321", "d"};
        // Eight characters for x and twelve for y leave no blank between the fields. Reading must
        // therefore cut by column; splitting at blanks would join the two numbers.
        QTest::newRow("widest coordinates of their fields")
            << PointLoggerRecord({"s", "-1234567", "-12345678901", "d"})
            << TLoggedPoint{"s", "-1234567", "-12345678901", "d"};
        QTest::newRow("the name and the description are trimmed")
            << PointLoggerRecord({" s", "1", "2", " rim"}) << TLoggedPoint{"s", "1", "2", "rim"};
        // The line is 12 characters long and x starts at column 12, so "-50" falls into the gap
        // behind the nine name characters and belongs to no field.
        QTest::newRow("a short line gives only what it reaches")
            << QStringLiteral("name     -50") << TLoggedPoint{"name", "", "", ""};
        // A name is taken only when all nine of its columns are there; eight characters give an
        // empty name, not a shortened one.
        QTest::newRow("a line of 8 characters has no name")
            << QStringLiteral("abcdefgh") << TLoggedPoint{"", "", "", ""};
        QTest::newRow("an empty line") << QString() << TLoggedPoint{"", "", "", ""};
    }
    void readingTakesTheColumnsTheInstrumentReads()
    {
        QFETCH(QString, line);
        QFETCH(TLoggedPoint, point);
        QCOMPARE(ReadPointLoggerRecord(line), point);
    }

    void aFileAnotherProgramWroteIsReadByTheColumnRule()
    {
        // The fixture holds a description that is too long and an x that is no number. The first
        // is cut to 21 characters, while "abc" is kept as text: reading does not check
        // coordinates.
        const TPointLoggerContent content = ReadPointLoggerFile(Fixture("long-description.lg1"));
        QCOMPARE(content.headerLine, QStringLiteral("thin01 (0,0) 01/01/2026 10:00:00"));
        const QList<TLoggedPoint> expected{{"thin01", "-500", "700", "a description of 30 c"},
                                           {"thin01", "abc", "700", "not a number in x"}};
        QCOMPARE(content.points, expected);
    }

    void aFileThatCannotBeReadIsAnInputOutputError()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(EInOutError, ReadPointLoggerFile(dir.filePath("missing.lg1")));
        // A directory exists but cannot be read as a file, so this reaches the error by another
        // way than the missing file does.
        QVERIFY_THROWS_EXCEPTION(EInOutError, ReadPointLoggerFile(dir.path()));
    }

    void anEmptyFileHasNoHeaderAndNoPoints()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.lg1");
        // An empty file has to be told apart from an unreadable one: it gives empty content and no
        // exception.
        QVERIFY(WriteFileBytes(path, QByteArray()));
        const TPointLoggerContent content = ReadPointLoggerFile(path);
        QVERIFY(content.headerLine.isEmpty());
        QVERIFY(content.points.isEmpty());
    }

    void aFileThatCannotBeWrittenIsAnError()
    {
        QTemporaryDir dir;
        // The folder "gone" is never created, so the file cannot be opened for writing.
        QVERIFY_THROWS_EXCEPTION(
            EKorvelError,
            WritePointLoggerFile(dir.filePath("gone/points.lg1"), writtenHeader, WrittenPoints()));
    }

    void theHeaderNamesTheSampleAndTheOrigin()
    {
        // The time is handed in as text, which keeps the result fixed. A negative origin is
        // written with its sign and without blanks.
        QCOMPARE(PointLoggerHeader("sample1", QPoint(-5, 36900), "01/01/2026 10:00:00"),
                 QStringLiteral("sample1 (-5,36900) 01/01/2026 10:00:00"));
    }

    void theHeaderIsChecked_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("x0");
        QTest::addColumn<int>("y0");
        // The name that theHeaderIsChecked puts into the header beforehand. Rows expecting it, or
        // 7 and 8, state that the parser left that field alone.
        const QString before = "before";
        QTest::newRow("a sound header")
            << writtenHeader << QStringList() << "sample1" << 1000 << 2000;
        QTest::newRow("negative origin")
            << "s (-10,-20) 01/01/2026 10:00:00" << QStringList() << "s" << -10 << -20;
        // One line can bring several errors, reported in this order.
        QTest::newRow("only the sample name")
            << "thin02"
            << QStringList{"Could not find a file name before coordinates in header: thin02",
                           "Not enough characters between brackets in header: thin02"}
            << before << 7 << 8;
        // The origin (1,2) is readable here, but without a name nothing is stored, not even the
        // coordinates.
        QTest::newRow("no name before the bracket")
            << "(1,2) x"
            << QStringList{"Could not find a file name before coordinates in "
                           "header: (1,2) x"}
            << before << 7 << 8;
        // "1," is two characters, one short of the smallest pair such as "1,2". The name is not
        // stored either, although it is readable.
        QTest::newRow("too little between the brackets")
            << "name (1,) x"
            << QStringList{"Not enough characters between brackets in header: name (1,) x"}
            << before << 7 << 8;
        // Unlike the errors above, a name that is too long is reported and still stored, together
        // with the origin.
        QTest::newRow("a name of ten characters")
            << "abcdefghij (1,2) x"
            << QStringList{"File name is too long (> 9 characters): abcdefghij (1,2) x"}
            << "abcdefghij" << 1 << 2;
        QTest::newRow("no comma")
            << "name (1234) x"
            << QStringList{"Could not find an x-coordinate before comma in coordinates "
                           "string: 1234"}
            << "name" << 7 << 8;
        // The coordinates are judged separately: x keeps its earlier 7 while y becomes 22. The
        // next row shows the reverse.
        QTest::newRow("x not a number")
            << "name (1a,22) x" << QStringList{"x- coordinate is not an integer: 1a"} << "name" << 7
            << 22;
        QTest::newRow("y not a number")
            << "name (11,2b) x" << QStringList{"y- coordinate is not an integer: 2b"} << "name"
            << 11 << 8;
    }
    void theHeaderIsChecked()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, errors);
        QFETCH(QString, name);
        QFETCH(int, x0);
        QFETCH(int, y0);
        // Filled with values that no row's line contains, so an untouched field can be told from
        // one that was parsed.
        TPointLoggerHeader header{"before", 7, 8};
        QCOMPARE(ParsePointLoggerHeader(line, header), errors);
        QCOMPARE(header.sampleName, name);
        QCOMPARE(header.xOrigin, x0);
        QCOMPARE(header.yOrigin, y0);
    }

    void theSampleNameIsAShortUnixFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("problems");
        // The common start of the message; each row adds the offending character and the closing
        // quote and bracket.
        const QString illegal =
            QStringLiteral("Illegal character (not valid in a UNIX file name) in file name (\"");
        QTest::newRow("letters, digits, underscore") << "Ab_09z" << QStringList();
        QTest::newRow("nine characters") << "abcdefghi" << QStringList();
        // An empty name gives no problem here, so a caller that needs a name must test for that
        // itself.
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("ten characters")
            << "abcdefghij" << QStringList{"Too long - must be no more than 9 characters"};
        QTest::newRow("hyphen") << "thin-1" << QStringList{illegal + "-\")"};
        QTest::newRow("full stop") << "thin.1" << QStringList{illegal + ".\")"};
        // Positions in the messages count from 1, so the blank in "a b" is character 2.
        QTest::newRow("blank inside")
            << "a b"
            << QStringList{"Illegal (non-printable) character in file name (at "
                           "character 2)"};
        QTest::newRow("extended character")
            << QString::fromUtf8("grän")
            << QStringList{"Illegal (extended character set) character in file name (at "
                           "character 3)"};
        // The length is reported first, then the characters from left to right. The blank is
        // character 1, the ten letters are 2 to 11, the hyphen is 12 and the é is 13.
        QTest::newRow("every problem, in order")
            << QString::fromUtf8(" abcdefghij-é")
            << QStringList{"Too long - must be no more than 9 characters",
                           "Illegal (non-printable) character in file name (at character 1)",
                           illegal + "-\")",
                           "Illegal (extended character set) character in file name (at "
                           "character 13)"};
    }
    void theSampleNameIsAShortUnixFileName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, problems);
        QCOMPARE(SampleNameProblems(name), problems);
    }

    void aValueThatWouldNotReadBackIsNamed_data()
    {
        QTest::addColumn<TLoggedPoint>("point");
        QTest::addColumn<QStringList>("problems");
        // Every field is exactly at its limit: 9, 8, 12 and 21 characters.
        QTest::newRow("fits") << TLoggedPoint{"abcdefghi", "-1234567", "-12345678901",
                                              "twenty-one characters"}
                              << QStringList();
        QTest::newRow("comment of 25")
            << TLoggedPoint{"s", "1", "2", "a comment of 25 character"}
            << QStringList{"the comment has 25 characters, the file keeps 21"};
        // Each field is one character over its limit, and the problems come in the order of the
        // fields.
        QTest::newRow("everything")
            << TLoggedPoint{"abcdefghij", "-12345678", "-123456789012", "a comment of 22 chars."}
            << QStringList{"the sample name has 10 characters, the file keeps 9",
                           "x has 9 characters, the file keeps 8",
                           "y has 13 characters, the file keeps 12",
                           "the comment has 22 characters, the file keeps 21"};
        QTest::newRow("a character outside the code page")
            << TLoggedPoint{"s", "1", "2", QString::fromUtf8("rim \u03c0 core")}
            << QStringList{QString::fromUtf8("the comment holds \"\u03c0\", which the file "
                                             "cannot keep")};
        // A control character is named by its code point, since printing it between quotes would
        // break the message itself.
        QTest::newRow("a line break")
            << TLoggedPoint{"s", "1", "2", QStringLiteral("rim\ncore")}
            << QStringList{"the comment holds the character U+000A, which the file cannot keep"};
        QTest::newRow("the code page's own characters fit")
            << TLoggedPoint{"s", "1", "2", QString::fromUtf8("\u00d8 garnet \u00a74 \u2013 rim")}
            << QStringList();
    }
    void aValueThatWouldNotReadBackIsNamed()
    {
        QFETCH(TLoggedPoint, point);
        QFETCH(QStringList, problems);
        QCOMPARE(PointLoggerFitProblems(point), problems);
        // What passes comes back exactly as it went in.
        if (problems.isEmpty())
            QCOMPARE(ReadPointLoggerRecord(PointLoggerRecord(point)), point);
    }

    void pointsConvertedToANewOriginStayWhereTheyAre()
    {
        const QPoint oldOrigin(1000, 2000);
        const QPoint newOrigin(4000, 500);
        const QList<QPoint> stagePositions{{1500, 1800}, {30000, 20000}, {0, 36900}};
        QList<TLoggedPoint> points;
        for (const QPoint &stage : stagePositions) {
            const QPoint logger = StageToLoggerCoords(oldOrigin, stage);
            points << TLoggedPoint{"s", QString::number(logger.x()), QString::number(logger.y()),
                                   "d"};
        }
        // Only x is unreadable as a number, and y carries a leading blank, to show that each
        // coordinate is converted on its own.
        points << TLoggedPoint{"s", "abc", " 12", "not a number in x"};
        // With these origins x changes by 500 - 2000 = -1500 and y by 1000 - 4000 = -3000. The
        // first point goes from (200,500) to (-1300,-2500).
        ConvertToNewOrigin(points, oldOrigin, newOrigin);
        for (int i = 0; i < stagePositions.size(); ++i) {
            const QPoint logger(points[i].x.toInt(), points[i].y.toInt());
            // Read against the new origin, the converted values must give the old stage position;
            // that is what staying in place means.
            QCOMPARE(LoggerToStageCoords(newOrigin, logger), stagePositions[i]);
        }
        QCOMPARE(points[3].x, QStringLiteral("abc"));
        // 12 - 3000 = -2988: the blank did not stop the conversion, and neither did the unreadable
        // x beside it.
        QCOMPARE(points[3].y, QStringLiteral("-2988"));
    }

    void aConversionBeyond32BitsChangesNothing()
    {
        // The new origin adds 1000 to x. The first point could be converted, but the second would
        // reach 2147484000, above 2147483647.
        QList<TLoggedPoint> points{{"s", "1", "2", ""}, {"s", "2147483000", "2", ""}};
        const QList<TLoggedPoint> before = points;
        QVERIFY_THROWS_EXCEPTION(EKorvelError,
                                 ConvertToNewOrigin(points, QPoint(0, 0), QPoint(0, 1000)));
        // The convertible point comes first on purpose: a conversion that changed the list as it
        // went would have left it at 1001 when the exception came.
        QCOMPARE(points, before);
    }
};

// Supplies a main without an application object, so nothing in these tests may rely on one. The
// .moc file is included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_APPLESS_MAIN(TestPointLoggerFile)
#include "tst_PointLoggerFile.moc"
