/*
 * Exercises how named stage positions are stored as quoted text records, loaded back and attached
 * to a slide. Some cases call the record formatter, the loader and the saver directly on a file in
 * a temporary folder, with fixed travel limits. Others go through ReadSavedPositions and
 * WriteSavedPositions with a slide and a state object, which carries the file path from one call
 * to the next. Nearly all of them compare exact file bytes or the exact list of dialog texts, so
 * changing a message, a line ending or the encoding breaks them. The recorder or rig has to exist
 * before the call whose messages are examined.
 */
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteState.h"
#include "RecordingDialogs.h"
#include "SavedPositionsFile.h"
#include "SlideOnStage.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Travel limits handed to LoadSavedPositions by the cases that have no slide. They are inclusive:
// 52500,36900 loads, while an x of 52501 is rejected.
constexpr qint32 maxX = 52500;
constexpr qint32 maxY = 36900;

// Points the global sharedState at a private state with known date and time formats, so that
// backup names do not depend on the machine's settings. The destructor puts the former pointer
// back, so instances must end in reverse order of creation. Where a rig is also used, this is
// declared after it and therefore goes first.
class TFixedFormats
{
public:
    TFixedFormats() : previous(sharedState)
    {
        state.fmtSettings.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        state.fmtSettings.longTimeFormat = QStringLiteral("HH:mm:ss");
        sharedState = &state;
    }
    ~TFixedFormats() { sharedState = previous; }

private:
    CSharedState state;
    CSharedState *previous;
};

// Order counts as well as content. The size check comes first because it keeps b[i] in range
// inside the loop.
bool SamePositions(const QList<TNamedPosition> &a, const QList<TNamedPosition> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    }
    return true;
}

// Renders a loaded list as text for the failure output of QVERIFY2, since SamePositions only
// answers yes or no.
QString Describe(const QList<TNamedPosition> &positions)
{
    QStringList parts;
    for (const TNamedPosition &p : positions)
        parts << QStringLiteral("[%1] %2 %3").arg(p.name).arg(p.x).arg(p.y);
    return parts.join(QStringLiteral("; "));
}

} // namespace

// A slot ending in _data fills the table of rows for the slot with the same stem, which then runs
// once per row. Cases that touch the disk build their own folder or rig, so none relies on what
// another left behind.
class TestSavedPositions : public QObject
{
    Q_OBJECT
private slots:
    // A double quote inside a name is written as an apostrophe, because the double quote delimits
    // the field. A comma stays as it is, since the quotes around the name protect it.
    void recordFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Home" << 1000 << 2000 << "\"Home\",1000,2000";
        QTest::newRow("double quote") << "Grain \"A\"" << 5 << 6 << "\"Grain 'A'\",5,6";
        QTest::newRow("comma") << "Quartz, twinned" << 0 << 0 << "\"Quartz, twinned\",0,0";
    }
    void recordFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, line);
        QCOMPARE(SavedPositionRecord({name, x, y}), line);
    }

    // Saves names that are awkward to parse and loads them again. Two come back changed: the
    // double quotes in the second return as apostrophes, and the padded name returns trimmed.
    // Names that are plain numbers, zero coordinates and a point one unit inside both limits must
    // survive unchanged.
    void roundTrip()
    {
        TRecordingDialogs dialogs;
        QTemporaryDir dir;
        // Not const, because SaveSavedPositions takes the name by reference and replaces it when
        // it has to write elsewhere. The comparison after the save shows that an ordinary save
        // leaves it alone.
        QString fileName = dir.filePath(QStringLiteral("KorvelLiteSavedPositions.txt"));
        const QList<TNamedPosition> stored{{"Home", 1000, 2000},
                                           {"Grain \"A\"", 1, 2},
                                           {"Quartz, twinned", 3, 4},
                                           {"7", 5, 6},
                                           {"0", 0, 0},
                                           {"31", 52499, 36899},
                                           {"-3", 7, 8},
                                           {"  padded ", 9, 10},
                                           {QString::fromUtf8("Pyroxène §2"), 11, 12}};
        SaveSavedPositions(fileName, stored);
        QCOMPARE(fileName, dir.filePath(QStringLiteral("KorvelLiteSavedPositions.txt")));
        const QByteArray bytes = ReadFileBytes(fileName);
        QVERIFY(bytes.startsWith(
            "\"Home\",1000,2000\r\n\"Grain 'A'\",1,2\r\n\"Quartz, twinned\",3,4\r\n"
            "\"7\",5,6\r\n"));
        // The file holds Windows-1252 bytes, one per accented character. The literal is split
        // after \xA7 because a hex escape takes in every hex digit that follows, so the 2 would
        // otherwise become part of it.
        QVERIFY(bytes.endsWith("\"Pyrox\xE8ne \xA7"
                               "2\",11,12\r\n"));

        const QList<TNamedPosition> expected{
            {"Home", 1000, 2000}, {"Grain 'A'", 1, 2}, {"Quartz, twinned", 3, 4},
            {"7", 5, 6},          {"0", 0, 0},         {"31", 52499, 36899},
            {"-3", 7, 8},         {"padded", 9, 10},   {QString::fromUtf8("Pyroxène §2"), 11, 12}};
        const QList<TNamedPosition> loaded = LoadSavedPositions(fileName, maxX, maxY);
        QVERIFY2(SamePositions(loaded, expected), qPrintable(Describe(loaded)));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // An empty message means the line must load under the given name. Otherwise the message tells
    // two failures apart: a line without exactly three fields is "Failed to parse", while three
    // fields with an unusable name or number make a "Bad record".
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        QTest::newRow("unquoted name") << "Home,10,20"
                                       << ""
                                       << "Home";
        QTest::newRow("blanks around fields") << "\"Home\", 10, 20"
                                              << ""
                                              << "Home";
        // The message ends in a space because the text of the line, here empty, is appended to it.
        QTest::newRow("empty line") << ""
                                    << "Failed to parse record "
                                    << "";
        QTest::newRow("two fields") << "\"Home\",10"
                                    << "Failed to parse record \"Home\",10"
                                    << "";
        QTest::newRow("four fields") << "Home,1,2,3"
                                     << "Failed to parse record Home,1,2,3"
                                     << "";
        // Without quotes the comma in the name separates fields, giving four: Quartz, twinned, 1
        // and 2.
        QTest::newRow("unquoted comma") << "Quartz, twinned,1,2"
                                        << "Failed to parse record Quartz, twinned,1,2"
                                        << "";
        QTest::newRow("negative x") << "\"Home\",-1,20"
                                    << "Bad record \"Home\",-1,20"
                                    << "";
        // Far Right and Top put the stage on the travel's edge: a position stored there stays.
        QTest::newRow("x at the extension") << "\"Far right\",52500,36900"
                                            << ""
                                            << "Far right";
        // One unit more than maxX, which together with the row before it pins the limit as
        // inclusive.
        QTest::newRow("x beyond the extension") << "\"Home\",52501,20"
                                                << "Bad record \"Home\",52501,20"
                                                << "";
        QTest::newRow("y beyond the extension") << "\"Home\",1,40000"
                                                << "Bad record \"Home\",1,40000"
                                                << "";
        QTest::newRow("x not integer") << "\"Home\",1.5,2"
                                       << "Bad record \"Home\",1.5,2"
                                       << "";
        // A name of blanks counts as no name, yet the message still quotes the line with its
        // blanks intact.
        QTest::newRow("empty name") << "\"  \",1,2"
                                    << "Bad record \"  \",1,2"
                                    << "";
    }
    // A rejected line yields two texts, its own message and then the closing count for the file.
    // An accepted line yields none.
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        QFETCH(QString, name);
        TRecordingDialogs dialogs;
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("positions.txt"));
        QVERIFY(WriteFileBytes(fileName, Win1252::Encode(line + QStringLiteral("\r\n"))));
        const QList<TNamedPosition> loaded = LoadSavedPositions(fileName, maxX, maxY);
        if (message.isEmpty()) {
            QCOMPARE(loaded.size(), 1);
            QCOMPARE(loaded[0].name, name);
            QCOMPARE(dialogs.Texts(), QStringList());
        } else {
            QVERIFY(loaded.isEmpty());
            QCOMPARE(dialogs.Texts(), (QStringList{message, "1 bad records in file " + fileName}));
        }
    }

    // Contrasts the two splitters on the same text. The plain one returns the number of fields and
    // leaves numbers and a lone apostrophe as ordinary text. The list is reused between calls, so
    // the exact comparisons also show that each plain call discards the previous fields.
    void numericNamesAreNotControlKeys()
    {
        // The itemised file's splitter takes "7" for a control key and loses the coordinates.
        QStringList fields;
        ParseQuotedStr("\"7\",5,6", fields, ',', '"');
        QCOMPARE(fields.value(1), QString::fromUtf8("§"));
        QCOMPARE(ParsePlainQuotedStr("\"7\",5,6", fields, ',', '"'), 3);
        QCOMPARE(fields, (QStringList{"7", "5", "6"}));
        QCOMPARE(ParsePlainQuotedStr("39,',5,6", fields, ',', '"'), 4);
        QCOMPARE(fields, (QStringList{"39", "'", "5", "6"}));
    }

    // Only the first five bad lines get a message of their own, but reading and counting go on to
    // the end. Here A, the empty line, C, D and E are reported, F and G are merely counted, and
    // the total is 7. Both good lines load although bad ones surround them, and C ends in a bare
    // line feed to show that this ending is accepted too.
    void sevenBadLinesGiveFiveMessagesAndTheCount()
    {
        TRecordingDialogs dialogs;
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("positions.txt"));
        const QByteArray bytes = "\"A\",-1,0\r\n"
                                 "\"Good 1\",1,1\r\n"
                                 "\r\n"
                                 "\"C\",x,1\n"
                                 "\"D\",1\r\n"
                                 "\"Good 2\",2,2\r\n"
                                 "\"E\",1,99999\r\n"
                                 "\"F\",1,2,3\r\n"
                                 "\"G\",60000,1\r\n";
        QVERIFY(WriteFileBytes(fileName, bytes));
        const QList<TNamedPosition> loaded = LoadSavedPositions(fileName, maxX, maxY);
        QVERIFY2(SamePositions(loaded, {{"Good 1", 1, 1}, {"Good 2", 2, 2}}),
                 qPrintable(Describe(loaded)));
        QCOMPARE(dialogs.Texts(),
                 (QStringList{"Bad record \"A\",-1,0", "Failed to parse record ",
                              "Bad record \"C\",x,1", "Failed to parse record \"D\",1",
                              "Bad record \"E\",1,99999", "7 bad records in file " + fileName}));
    }

    // The name is the full original name, then date and time, then .bck. The slashes, the colons
    // and the gap between date and time all become underscores, so 01/06/2010 14:05:09 gives
    // 01_06_2010_14_05_09.
    void backupName()
    {
        TFixedFormats formats;
        QCOMPARE(SavedPositionsBackupName(QStringLiteral("/home/u/Documents/pos.txt"),
                                          QDateTime(QDate(2010, 6, 1), QTime(14, 5, 9))),
                 QStringLiteral("/home/u/Documents/pos.txt01_06_2010_14_05_09.bck"));
    }

    void unreplaceableFileIsSavedBeside()
    {
        TRecordingDialogs dialogs;
        TFixedFormats formats;
        QTemporaryDir dir;
        // A folder of that name (with something in it) cannot be replaced by a file.
        const QString original = dir.filePath(QStringLiteral("KorvelLiteSavedPositions.txt"));
        // Writing a file below the original name makes that name a folder, and having content
        // keeps it from being replaced.
        QVERIFY(WriteFileBytes(original + QStringLiteral("/inside"), "x"));
        QString fileName = original;
        SaveSavedPositions(fileName, {{"Home", 1000, 2000}});
        QVERIFY(fileName.startsWith(original));
        QVERIFY(fileName.endsWith(QStringLiteral(".bck")));
        // The date format contains slashes. One left in the suffix would point into a subfolder
        // instead of beside the original.
        QVERIFY(!fileName.mid(original.size()).contains(QLatin1Char('/')));
        QCOMPARE(ReadFileBytes(fileName), QByteArray("\"Home\",1000,2000\r\n"));
        QCOMPARE(dialogs.Texts(), QStringList{"Unable to save saved positions to file " + original +
                                              " so saving instead to " + fileName});
    }

    // With the folder missing, a backup beside the file cannot be written either, so the save has
    // no fallback left and throws.
    void unwritableFolderRaises()
    {
        QTemporaryDir dir;
        QString fileName = dir.filePath(QStringLiteral("missing/folder/positions.txt"));
        QVERIFY_THROWS_EXCEPTION(EKorvelError, SaveSavedPositions(fileName, {{"Home", 1, 2}}));
    }

    // Follows positions from one slide through the file to a fresh slide. The first read sets the
    // path in klState and finds nothing, which must not raise a message: the dialogs are cleared
    // before it and still have to be empty at the end.
    void slidePositionsSurviveTheNextStart()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        rig.dialogs.Clear();
        ReadSavedPositions(klState, &slide);
        QCOMPARE(klState.savedPositionsFile,
                 rig.home.DocumentsPath() + QStringLiteral("/KorvelLiteSavedPositions.txt"));
        QVERIFY(slide.namedPosition.isEmpty());

        slide.AddSavedPoint(QStringLiteral("Home"), 1000, 2000);
        slide.AddSavedPoint(QStringLiteral("7"), 10, 20);
        slide.AddSavedPoint(QStringLiteral("Zircon, \"big\""), 30, 40);
        WriteSavedPositions(klState, &slide);
        QCOMPARE(ReadFileBytes(klState.savedPositionsFile),
                 QByteArray("\"Home\",1000,2000\r\n\"7\",10,20\r\n\"Zircon, 'big'\",30,40\r\n"));

        rig.ReleaseSlide();
        TMicroscopeSlide &next = rig.MakeSlide();
        ReadSavedPositions(klState, &next);
        QCOMPARE(next.namedPosition, (QStringList{"Home", "7", "Zircon, 'big'"}));
        // Names, x and y are parallel lists indexed from zero, so index 1 is the position "7" and
        // index 2 is the zircon.
        QCOMPARE(next.savedPtX.GetInteger(1), 10);
        QCOMPARE(next.savedPtY.GetInteger(2), 40);
        QCOMPARE(rig.dialogs.Texts(), QStringList());
    }

    // Lines that give no position of this travel go back to the file unchanged, after the
    // positions, however the positions changed meanwhile.
    void linesItCannotUseAreWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("beyond the travel")
            << QByteArray("\"Home\",1000,2000\r\n\"Far\",60000,100\r\n") << QString()
            << QStringList{"Home"} << QByteArray("\"Home\",1000,2000\r\n\"Far\",60000,100\r\n");
        // Home stood between the two unusable lines. After the save the positions come first, the
        // added one included, and Far and Low follow in their original order.
        QTest::newRow("kept lines go last")
            << QByteArray("\"Far\",60000,100\r\n\"Home\",1000,2000\r\n\"Low\",5,-1\r\n")
            << QString("New") << QStringList{"Home"}
            << QByteArray("\"Home\",1000,2000\r\n\"New\",10,20\r\n\"Far\",60000,100\r\n"
                          "\"Low\",5,-1\r\n");
        // Kept lines retain their text, including the Windows-1252 bytes, but each is written with
        // a full CR LF even if it was read with a bare line feed.
        QTest::newRow("lines that cannot be read")
            << QByteArray("\"D\",1\r\nHome,1,2,3\n\"Pyrox\xE8ne\",x,\xA7\r\n\"Home\",1,2\r\n")
            << QString() << QStringList{"Home"}
            << QByteArray("\"Home\",1,2\r\n\"D\",1\r\nHome,1,2,3\r\n\"Pyrox\xE8ne\",x,\xA7\r\n");
        // Empty and blank lines are dropped instead of being kept, and the last line gains the
        // ending it lacked.
        QTest::newRow("empty lines hold nothing")
            << QByteArray("\"Home\",1,2\r\n\r\n  \r\n\"Far\",1,99999") << QString()
            << QStringList{"Home"} << QByteArray("\"Home\",1,2\r\n\"Far\",1,99999\r\n");
    }
    void linesItCannotUseAreWrittenBack()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, added);
        QFETCH(QStringList, loaded);
        QFETCH(QByteArray, after);
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        // Fills in the path before any read, so that the test can place its own file where
        // ReadSavedPositions will look.
        MakeSavedPositionsFileAbsolute(klState);
        QVERIFY(WriteFileBytes(klState.savedPositionsFile, before));
        ReadSavedPositions(klState, &slide);
        QCOMPARE(slide.namedPosition, loaded);
        if (!added.isEmpty())
            slide.AddSavedPoint(added, 10, 20);
        WriteSavedPositions(klState, &slide);
        QCOMPARE(ReadFileBytes(klState.savedPositionsFile), after);

        // The next start reads the same lines, and reports them as the first did.
        rig.ReleaseSlide();
        TMicroscopeSlide &next = rig.MakeSlide();
        rig.dialogs.Clear();
        ReadSavedPositions(klState, &next);
        QCOMPARE(next.namedPosition.size(), loaded.size() + (added.isEmpty() ? 0 : 1));
        // Writing a second time must give the same bytes, which shows that kept lines do not pile
        // up from one start to the next.
        WriteSavedPositions(klState, &next);
        QCOMPARE(ReadFileBytes(klState.savedPositionsFile), after);
    }

    // A file that could not be read at start-up holds what the program never saw: the
    // positions go beside it, and it keeps its bytes.
    void aFileThatCouldNotBeReadIsNotReplaced()
    {
        TSlideOnStage rig;
        TFixedFormats formats;
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        MakeSavedPositionsFileAbsolute(klState);
        const QString original = klState.savedPositionsFile;
        QVERIFY(WriteFileBytes(original, "\"Home\",1,2\r\n"));
        TSteppingStage *stage = slide.steppingStage;
        slide.steppingStage = nullptr; // makes the reading fail
        ReadSavedPositions(klState, &slide);
        slide.steppingStage = stage;
        slide.AddSavedPoint(QStringLiteral("New"), 10, 20);
        // Drops the error reported by the failed read, so that the list compared below holds only
        // what the save says.
        rig.dialogs.Clear();
        WriteSavedPositions(klState, &slide);
        QCOMPARE(ReadFileBytes(original), QByteArray("\"Home\",1,2\r\n"));
        QVERIFY(klState.savedPositionsFile.startsWith(original));
        QVERIFY(klState.savedPositionsFile.endsWith(QStringLiteral(".bck")));
        QCOMPARE(ReadFileBytes(klState.savedPositionsFile), QByteArray("\"New\",10,20\r\n"));
        QCOMPARE(rig.dialogs.Texts(),
                 QStringList{"Unable to save saved positions to file " + original +
                             " so saving instead to " + klState.savedPositionsFile});
    }

    // The slide has no positions and nothing was read, so a save must not empty a file that
    // already holds some.
    void noPositionsLeaveTheFileAlone()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        MakeSavedPositionsFileAbsolute(klState);
        QVERIFY(WriteFileBytes(klState.savedPositionsFile, "\"Old\",1,2\r\n"));
        WriteSavedPositions(klState, &slide);
        QCOMPARE(ReadFileBytes(klState.savedPositionsFile), QByteArray("\"Old\",1,2\r\n"));
    }

    void mismatchedListsAreReportedNotWritten()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        MakeSavedPositionsFileAbsolute(klState);
        slide.AddSavedPoint(QStringLiteral("Home"), 1, 2);
        // Adds a y without a name or x, leaving counts of 1, 1 and 2. The records can no longer be
        // paired up, so the save reports the counts and creates no file.
        slide.savedPtY.AddInteger(3);
        rig.dialogs.Clear();
        WriteSavedPositions(klState, &slide);
        QCOMPARE(rig.dialogs.Texts(),
                 QStringList{"Please report error to VNT: mismatched counts in named position "
                             "records: namedPosition.Count = 1, savedPtX.Count = 1, "
                             "savedPtY.Count = 2"});
        QVERIFY(!QFile::exists(klState.savedPositionsFile));
    }

    // ReadSavedPositions does not let the exception out; it turns it into a single error box and
    // adds no positions to the slide.
    void failureEndsInTheErrorBox()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        CKLState klState;
        MakeSavedPositionsFileAbsolute(klState);
        QVERIFY(WriteFileBytes(klState.savedPositionsFile, "\"Home\",1,2\r\n"));
        TSteppingStage *stage = slide.steppingStage;
        slide.steppingStage = nullptr;
        rig.dialogs.Clear();
        ReadSavedPositions(klState, &slide);
        // Restored before the checks, because a failing check leaves the function at once and the
        // rig would then be torn down with a null stage.
        slide.steppingStage = stage;
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QCOMPARE(rig.dialogs.messages[0].type, TMsgDlgType::mtError);
        // Compares only the start of the text, since the line number that follows moves whenever
        // the source is edited.
        QVERIFY2(rig.dialogs.messages[0].text.startsWith(
                     "TfrmKRVLMain.ReadSavedPositions error: The slide has no stage "
                     "(KorvelLite/SavedPositionsFile, line "),
                 qPrintable(rig.dialogs.messages[0].text));
        QVERIFY(slide.namedPosition.isEmpty());
    }
};

// Runs without a GUI application object. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestSavedPositions)
#include "tst_SavedPositions.moc"
