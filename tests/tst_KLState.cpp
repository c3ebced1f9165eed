/*
 * Checks that CKLState reads its options from the registry key when it is built and writes them
 * back when it is destroyed. A typical case sets up a TTempHome, puts raw text under the key with
 * StoreValues, builds a CKLState and compares its fields; where saving matters, an inner block
 * ends the state's life and StoredValue or a second CKLState shows what was left behind. The home
 * and the dialog recorder are declared before the state, so that they are still there when its
 * destructor saves. The last cases check the log mode texts and the splitting of comma-separated
 * lists, which need no registry.
 */
#include "KORgloblShared.h"
#include "KorvelLiteState.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

// The key the state is kept under; the helpers below open this same key, so they see what CKLState
// reads and writes.
const QString klKey = QStringLiteral("\\Software\\KorvelLite");

// Puts raw text under the key before a state is built, so a case can store forms the program
// itself would not write. Values already there under other names stay, so it can be called more
// than once in a case.
void StoreValues(const QList<QPair<QString, QString>> &values)
{
    TRegistry registry;
    // The second argument lets the key be created, since a fresh home has none. QVERIFY leaves by
    // a bare return, which is why this helper has to return void.
    QVERIFY(registry.OpenKey(klKey, true));
    for (const auto &value : values)
        registry.WriteString(value.first, value.second);
}

// Reads one value back as text. A key that isn't there and a value that isn't there each give
// their own marker, so a comparison can tell them from a value stored as empty text. QVERIFY can't
// be used here, because its bare return doesn't fit a function that returns a string.
QString StoredValue(const QString &name)
{
    TRegistry registry;
    // Opened without leave to create: looking at the key must not bring it into being.
    if (!registry.OpenKey(klKey, false))
        return QStringLiteral("<no key>");
    return registry.ValueExists(name) ? registry.ReadString(name) : QStringLiteral("<missing>");
}

// Makes the registry's folder impossible to create, so the key can neither be opened nor made.
void BlockRegistry(const TTempHome &home)
{
    // A plain file takes the name the folder would need. It has to be written before anything
    // opens the key for writing, or the folder would already be there.
    QVERIFY(WriteFileBytes(home.ConfigPath() + QStringLiteral("/KorvelLite"), "not a folder"));
}

// Swaps the global sharedState for one with a chosen decimal separator as long as the object
// lives, then puts the former pointer back, also when a failed check leaves the test early. A
// CKLState built under it must be destroyed first, which declaring it later ensures.
class TSharedStateWithSeparator
{
public:
    // The former pointer is taken in the initialiser, before the body redirects sharedState; taken
    // afterwards, it would point at this object's own state and the destructor would restore a
    // dangling pointer.
    explicit TSharedStateWithSeparator(QChar separator) : previous(sharedState)
    {
        state.fmtSettings.decimalSeparator = separator;
        sharedState = &state;
    }
    ~TSharedStateWithSeparator() { sharedState = previous; }

private:
    CSharedState state;
    CSharedState *previous;
};

using FieldReader = std::function<QString(const CKLState &)>;

// Gives flags a text form, so that the table of stored values can compare them in the same string
// column as the other fields.
QString Flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Lets the test table carry a FieldReader in a column, which addColumn and QFETCH need. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FieldReader)

class TestKLState : public QObject
{
    Q_OBJECT
private slots:
    // With nothing stored, each field checked here has its default. The inner block ends the
    // state's life, so the checks after it see what the destructor wrote.
    void emptyKeyGivesDefaults()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        {
            CKLState state;
            QCOMPARE(state.logMode, lmPointCount);
            QCOMPARE(state.ext1, QStringLiteral("lg1"));
            QCOMPARE(state.ext2, QStringLiteral("lg2"));
            QCOMPARE(state.ext3, QString());
            QCOMPARE(state.delimiterAscii, 44);
            QCOMPARE(state.skipKeyAscii, 32);
            QVERIFY(!state.caseSignificant);
            QVERIFY(state.strLstIsolatedChannels.isEmpty());
            QVERIFY(!state.useBackSpace);
            QVERIFY(!state.useBackArrow);
            QVERIFY(state.debugStepper);
            QCOMPARE(state.nHeaderLines, 2);
            QCOMPARE(state.demoModeDelay, 9u);
            QCOMPARE(state.savedPositionsFile, QStringLiteral("KorvelLiteSavedPositions.txt"));
            QCOMPARE(state.defaultDirectory, home.DocumentsPath());
            QCOMPARE(state.lgFileName1, QString());
        }
        QVERIFY(dialogs.messages.isEmpty());
        // Saved at destruction in the registry's text forms.
        QCOMPARE(StoredValue("Case_Significant"), QStringLiteral("N"));
        QCOMPARE(StoredValue("LogMode"), QStringLiteral("Point counting"));
        QCOMPARE(StoredValue("Skip_Key_ASCII"), QStringLiteral("32"));
        QCOMPARE(StoredValue("Delimiter_ASCII"), QStringLiteral("44"));
        QCOMPARE(StoredValue("File_Ext_1"), QStringLiteral("lg1"));
        QCOMPARE(StoredValue("File_Ext_2"), QStringLiteral("lg2"));
        // An empty file name and an empty channel list are left out of the key, not stored as
        // empty text.
        QCOMPARE(StoredValue("Log_File_1"), QStringLiteral("<missing>"));
        QCOMPARE(StoredValue("Isolated_Channels"), QStringLiteral("<missing>"));
    }

    // Where the decimal separator is a comma the default delimiter is a tab (9), otherwise a comma
    // (44). A stored number such as 59 beats the default; stored text that is no number, such as
    // "tab", falls back to the one for the locale, here 9.
    void defaultDelimiterFollowsLocale_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("storedDelimiter");
        QTest::addColumn<int>("delimiter");
        QTest::newRow("comma separator") << "," << QString() << 9;
        QTest::newRow("point separator") << "." << QString() << 44;
        QTest::newRow("comma separator, unreadable value") << ","
                                                           << "tab" << 9;
        QTest::newRow("stored value wins") << ","
                                           << "59" << 59;
    }
    void defaultDelimiterFollowsLocale()
    {
        QFETCH(QString, separator);
        QFETCH(QString, storedDelimiter);
        QFETCH(int, delimiter);
        TTempHome home;
        TRecordingDialogs dialogs;
        TSharedStateWithSeparator locale(separator.at(0));
        // A null string in the table means that no value is stored at all, which is a different
        // case from storing an empty one.
        if (!storedDelimiter.isNull())
            StoreValues({{"Delimiter_ASCII", storedDelimiter}});
        // Built only now, because the constructor reads both the separator and the stored
        // delimiter.
        CKLState state;
        QCOMPARE(state.delimiterAscii, delimiter);
    }

    // Each row stores one raw text under one name and says which field to look at and what it must
    // hold. The readers turn every field into text, so strings, numbers, flags and lists share one
    // table.
    void storedValueIsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<FieldReader>("field");
        QTest::addColumn<QString>("expected");
        const FieldReader ext1 = [](const CKLState &s) { return s.ext1; };
        const FieldReader ext2 = [](const CKLState &s) { return s.ext2; };
        const FieldReader skip = [](const CKLState &s) { return QString::number(s.skipKeyAscii); };
        const FieldReader caseFlag = [](const CKLState &s) { return Flag(s.caseSignificant); };
        const FieldReader onTop = [](const CKLState &s) { return Flag(s.loggingAlwaysOnTop); };
        const FieldReader mode = [](const CKLState &s) {
            return KorvelLiteLogModeToStr(s.logMode);
        };
        const FieldReader keypad = [](const CKLState &s) {
            return QString::number(s.numericKeypad);
        };
        const FieldReader back = [](const CKLState &s) { return Flag(s.useBackSpace); };
        const FieldReader channels = [](const CKLState &s) {
            // Joined with a bar, which none of the items contains, so the expected text shows
            // where each item ends, even for a blank or a comma.
            return s.strLstIsolatedChannels.join(QLatin1Char('|'));
        };
        // The extension is what follows the first dot, or the whole text if there is none: "a.b.c"
        // gives "b.c" and "txt." gives an empty extension, which the first file may have. Blank
        // text counts as not stored and gives "lg1".
        QTest::newRow("ext leading dot") << "File_Ext_1"
                                         << ".txt" << ext1 << "txt";
        QTest::newRow("ext trailing dot") << "File_Ext_1"
                                          << "txt." << ext1 << "";
        QTest::newRow("ext several dots") << "File_Ext_1"
                                          << "a.b.c" << ext1 << "b.c";
        QTest::newRow("ext plain") << "File_Ext_1"
                                   << "dat" << ext1 << "dat";
        QTest::newRow("ext blank") << "File_Ext_1"
                                   << "   " << ext1 << "lg1";
        // The value is stored under a name in capitals and still found: value names don't depend
        // on case.
        QTest::newRow("ext 2 any case") << "FILE_EXT_2"
                                        << ".cum" << ext2 << "cum";
        // Here too nothing follows the dot, but the second extension may not be empty and falls
        // back to "lg2".
        QTest::newRow("ext 2 trailing dot") << "File_Ext_2"
                                            << "cum." << ext2 << "lg2";
        QTest::newRow("skip abc") << "Skip_Key_ASCII"
                                  << "abc" << skip << "32";
        QTest::newRow("skip enter") << "Skip_Key_ASCII"
                                    << "10" << skip << "10";
        // -1 stands for no skip key, so a negative number has to be read as it is and not replaced
        // by the default 32.
        QTest::newRow("skip none") << "Skip_Key_ASCII"
                                   << "-1" << skip << "-1";
        QTest::newRow("skip empty") << "Skip_Key_ASCII"
                                    << "" << skip << "32";
        // Whole decimal numbers only: the program never writes hexadecimal or blanks.
        QTest::newRow("skip hexadecimal") << "Skip_Key_ASCII"
                                          << "0x3B" << skip << "32";
        QTest::newRow("skip dollar hexadecimal") << "Skip_Key_ASCII"
                                                 << "$A" << skip << "32";
        QTest::newRow("skip leading blank") << "Skip_Key_ASCII"
                                            << " 10" << skip << "32";
        QTest::newRow("skip plus sign") << "Skip_Key_ASCII"
                                        << "+10" << skip << "10";
        // Only the exact text "Y" switches a flag on; "y" and "Yes" both read as false.
        QTest::newRow("case y") << "Case_Significant"
                                << "y" << caseFlag << "false";
        QTest::newRow("case Y") << "Case_Significant"
                                << "Y" << caseFlag << "true";
        QTest::newRow("case Yes") << "Case_Significant"
                                  << "Yes" << caseFlag << "false";
        QTest::newRow("on top Y") << "Logging_Window_Always_On_Top"
                                  << "Y" << onTop << "true";
        QTest::newRow("back space Y") << "Use_Back_Space"
                                      << "Y" << back << "true";
        QTest::newRow("mode logger") << "LogMode"
                                     << "Point logger" << mode << "Point logger";
        // Mode names are compared with case, and an unknown one gives point counting.
        QTest::newRow("mode lower case") << "LogMode"
                                         << "point logger" << mode << "Point counting";
        QTest::newRow("keypad 2") << "Numeric_Keypad"
                                  << "2" << keypad << "2";
        QTest::newRow("keypad junk") << "Numeric_Keypad"
                                     << "2x" << keypad << "0";
        // Quotes keep a blank or a comma as an item of its own; outside quotes, a blank separates
        // items just as a comma does.
        QTest::newRow("channels") << "Isolated_Channels"
                                  << "A,B,\" \",\",\"" << channels << "A|B| |,";
        QTest::newRow("channels blank-separated") << "Isolated_Channels"
                                                  << "A B" << channels << "A|B";
        QTest::newRow("channels blank value") << "Isolated_Channels"
                                              << "  " << channels << "";
    }
    void storedValueIsRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(FieldReader, field);
        QFETCH(QString, expected);
        TTempHome home;
        TRecordingDialogs dialogs;
        StoreValues({{name, stored}});
        CKLState state;
        QCOMPARE(field(state), expected);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The second extension gives way whenever it would equal the first. The comparison is made
    // after the dot is cut off, so "txt" and ".txt" clash. The fallback is "lg2", unless the first
    // extension already is "lg2"; then it is "lg1".
    void secondExtensionEqualToFirstFallsBack_data()
    {
        QTest::addColumn<QString>("ext1");
        QTest::addColumn<QString>("ext2");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both txt") << "txt"
                                  << "txt"
                                  << "lg2";
        QTest::newRow("dotted twin") << "txt"
                                     << ".txt"
                                     << "lg2";
        QTest::newRow("different") << "txt"
                                   << "cum"
                                   << "cum";
        // Never the first file's default "lg1": x.txt and x.lg1 would overwrite the itemised
        // file of another count.
        QTest::newRow("second missing") << "txt" << QString() << "lg2";
        // The two files never share a name.
        QTest::newRow("first lg2, second missing") << "lg2" << QString() << "lg1";
        QTest::newRow("both lg2") << "lg2"
                                  << "lg2"
                                  << "lg1";
    }
    void secondExtensionEqualToFirstFallsBack()
    {
        QFETCH(QString, ext1);
        QFETCH(QString, ext2);
        QFETCH(QString, expected);
        TTempHome home;
        TRecordingDialogs dialogs;
        StoreValues({{"File_Ext_1", ext1}});
        if (!ext2.isNull())
            StoreValues({{"File_Ext_2", ext2}});
        CKLState state;
        // The first extension is kept as stored in every row; only the second one moves.
        QCOMPARE(state.ext1, ext1);
        QCOMPARE(state.ext2, expected);
    }

    // A round trip: one state is changed and destroyed, and a second one built from what it saved
    // must hold the same options. The values differ from the defaults, so a field that was not
    // saved or not read would show.
    void optionsSurviveTheNextStart()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        {
            CKLState state;
            state.lastDirectory = QStringLiteral("/data/counts");
            state.lgFileName1 = QStringLiteral("/data/counts/a.lg1");
            state.lgFileName2 = QStringLiteral("/data/counts/a.lg2");
            // Set with a dot on purpose: it is saved, and so read back, as "itm".
            state.ext1 = QStringLiteral(".itm");
            state.ext2 = QStringLiteral("cum");
            state.caseSignificant = true;
            state.loggingAlwaysOnTop = true;
            state.logMode = lmPointLogger;
            state.strLstIsolatedChannels = {"A", " ", ",", "\"q\""};
            state.numericKeypad = 1;
            state.skipKeyAscii = 10;
            state.delimiterAscii = 9;
            state.useBackSpace = true;
            state.useBackArrow = true;
        }
        QCOMPARE(StoredValue("File_Ext_1"), QStringLiteral("itm"));
        // A blank or a comma as an item is put in quotes. The item "q", which has quotes of its
        // own, is put in quotes with each inner one doubled, giving three quotes on either side.
        QCOMPARE(StoredValue("Isolated_Channels"), QStringLiteral("A,\" \",\",\",\"\"\"q\"\"\""));
        QCOMPARE(StoredValue("Use_Back_Arrow"), QStringLiteral("Y"));
        CKLState state;
        QCOMPARE(state.lastDirectory, QStringLiteral("/data/counts"));
        QCOMPARE(state.lgFileName1, QStringLiteral("/data/counts/a.lg1"));
        QCOMPARE(state.lgFileName2, QStringLiteral("/data/counts/a.lg2"));
        QCOMPARE(state.ext1, QStringLiteral("itm"));
        QCOMPARE(state.ext2, QStringLiteral("cum"));
        QVERIFY(state.caseSignificant);
        QVERIFY(state.loggingAlwaysOnTop);
        QCOMPARE(state.logMode, lmPointLogger);
        QCOMPARE(state.strLstIsolatedChannels, (QStringList{"A", " ", ",", "\"q\""}));
        QCOMPARE(state.numericKeypad, 1);
        QCOMPARE(state.skipKeyAscii, 10);
        QCOMPARE(state.delimiterAscii, 9);
        QVERIFY(state.useBackSpace);
        QVERIFY(state.useBackArrow);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Clearing a file name or the channel list does not reach the registry: the save skips empty
    // values and leaves the old ones in place, so the next state reads them again.
    void emptiedValuesAreNotWritten()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        StoreValues({{"Log_File_1", "/old/a.lg1"}, {"Isolated_Channels", "Q"}});
        {
            CKLState state;
            QCOMPARE(state.strLstIsolatedChannels, QStringList{"Q"});
            state.lgFileName1.clear();
            state.strLstIsolatedChannels.clear();
        }
        CKLState state;
        QCOMPARE(state.lgFileName1, QStringLiteral("/old/a.lg1"));
        QCOMPARE(state.strLstIsolatedChannels, QStringList{"Q"});
    }

    // Stored counts of 5 and 7 are ignored in favour of 2 and 4, and the save then overwrites
    // them. The field count set to -3 is saved as 4, so a negative count never gets into the key.
    void headerLinesAreWrittenButNeverRead()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        StoreValues({{"Header_Lines", "5"}, {"Fields_Per_Line", "7"}});
        {
            CKLState state;
            QCOMPARE(state.nHeaderLines, 2);
            QCOMPARE(state.nFieldsLg1, 4);
            state.nFieldsLg1 = -3;
        }
        QCOMPARE(StoredValue("Header_Lines"), QStringLiteral("2"));
        QCOMPARE(StoredValue("Fields_Per_Line"), QStringLiteral("4"));
    }

    // Loading fails quietly and leaves the defaults; only the save in the destructor tells the
    // user, with one warning. That is why the messages are checked for being empty inside the
    // block and for their text after it.
    void unopenableKey()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        BlockRegistry(home);
        {
            CKLState state;
            QCOMPARE(state.ext1, QStringLiteral("lg1"));
            QCOMPARE(state.ext2, QStringLiteral("lg2"));
            QCOMPARE(state.lastDirectory, home.DocumentsPath());
            QVERIFY(!state.LoadStateFromRegistry());
            QVERIFY(dialogs.messages.isEmpty());
        }
        QCOMPARE(dialogs.Texts(),
                 QStringList{"Cannot save state because root key \\Software\\Korvel does not exist "
                             "and we cannot create it."});
        // Reached only when the comparison above has passed, so there is a first message to look
        // at.
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtWarning);
    }

    void logModeChangedForgetsTheFiles()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        CKLState state;
        state.lgFileName1 = QStringLiteral("a.lg1");
        state.lgFileName2 = QStringLiteral("a.lg2");
        state.LogModeChanged();
        QCOMPARE(state.lgFileName1, QString());
        QCOMPARE(state.lgFileName2, QString());
    }

    // The stored key decides whether there is a skip key at all, and the argument decides which
    // key is described. The last row keeps them apart: with -1 stored, the argument 32 does not
    // give "Space Bar".
    void skipKeyToText_data()
    {
        QTest::addColumn<int>("storedSkipKey");
        QTest::addColumn<int>("iAscii");
        QTest::addColumn<QString>("text");
        QTest::newRow("space") << 32 << 32 << "\"Skip\" key = Space Bar";
        QTest::newRow("enter") << 10 << 10 << "\"Skip\" key = [Unprintable character]";
        QTest::newRow("letter") << 88 << 88 << "\"Skip\" key = \"X\"";
        QTest::newRow("none") << -1 << 32 << "No \"Skip\" key has been specified";
    }
    void skipKeyToText()
    {
        QFETCH(int, storedSkipKey);
        QFETCH(int, iAscii);
        QFETCH(QString, text);
        TTempHome home;
        TRecordingDialogs dialogs;
        CKLState state;
        state.skipKeyAscii = storedSkipKey;
        QCOMPARE(state.SkipKeyToText(iAscii), text);
    }

    // Both directions fall back to point counting: an unknown number such as 7 or -1 does, and so
    // does a text that differs by a single trailing blank.
    void logModeTexts()
    {
        QCOMPARE(KorvelLiteLogModeToStr(lmPointCount), QStringLiteral("Point counting"));
        QCOMPARE(KorvelLiteLogModeToStr(lmPointLogger), QStringLiteral("Point logger"));
        QCOMPARE(KorvelLiteLogModeToStr(7), QStringLiteral("Point counting"));
        QCOMPARE(KorvelLiteLogModeFromStr("Point logger"), lmPointLogger);
        QCOMPARE(KorvelLiteLogModeFromStr("Point logger "), lmPointCount);
        QCOMPARE(IndexOfKorvelLiteLogMode(1), lmPointLogger);
        QCOMPARE(IndexOfKorvelLiteLogMode(0), lmPointCount);
        QCOMPARE(IndexOfKorvelLiteLogMode(-1), lmPointCount);
    }

    // Blanks around an item are dropped, and a trailing comma adds an empty last item. Four quotes
    // in a row are one item: the outer two enclose it and the inner pair stands for a single
    // quote. A quote left open takes in the rest of the text.
    void isolatedChannelsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two keys") << "a,b" << QStringList{"a", "b"};
        QTest::newRow("blanks around") << " a , b " << QStringList{"a", "b"};
        QTest::newRow("quoted comma") << "\",\",b" << QStringList{",", "b"};
        QTest::newRow("doubled quote") << "\"\"\"\"" << QStringList{"\""};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
        // A NUL separates items as a blank does, and on its own it gives no item at all. It is
        // added as a QChar because a plain character literal would be read only up to the NUL.
        QTest::newRow("NUL between") << QString("a") + QChar(0) + "b" << QStringList{"a", "b"};
        QTest::newRow("NUL alone") << QString(QChar(0)) << QStringList{};
        QTest::newRow("open quote") << "\"ab" << QStringList{"ab"};
    }
    void isolatedChannelsText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(ItemsFromCommaText(text), items);
    }
};

// The guiless main makes a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestKLState)
#include "tst_KLState.moc"
