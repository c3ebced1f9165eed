// Stored settings damaged outside the program: whatever bytes a value holds, the program starts
// (every loader reads every value it knows), uses the default where a value cannot be read, and
// says so where the value is damaged.
//
// Each start runs in a child process (this test program running childStartUp), so that a loader
// that loops or runs away with memory fails this test within its time instead of holding the
// machine.

#include "ApplicationForms.h"
#include "GlobalValues.h"
#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SimulatedStage.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Carries the index of a Damages() row from the parent test to its child process. When it is
// unset, childStartUp skips itself, so running the whole test program does not start the window on
// a damaged store in the parent.
const char *const formVariable = "KORVEL_DAMAGED_SETTINGS_FORM";

// The values each loader reads, by key.
const QStringList sharedValues = {
    // the stage
    "Port_Number", "SmallStepSize_X", "LargeStepSize_X", "SmallStepSize_Y", "LargeStepSize_Y",
    "MaxExtension_X", "MaxExtension_Y", "Increment_X",
    "Increment_Y", "CalibrationLeftToRight_X", "CalibrationRightToLeft_X",
    "CalibrationLeftToRight_Y", "CalibrationRightToLeft_Y", "EnglandFinderOrigin_Row",
    "EnglandFinderOrigin_Col", "EnglandFinderCalibration_Row", "EnglandFinderCalibration_Col",
    "Minimum_Usable_X", "Minimum_Usable_Y",
    // the slide
    "AreaOfInterest_Shape", "AreaOfInterest_Left", "AreaOfInterest_Right",
    "AreaOfInterest_Bottom", "AreaOfInterest_Top", "Slide_Length", "Slide_Height", "nTarget",
    "xStepMicrons", "yStepMicrons", "xStep", "yStep", "AoI_Shape", "Handling_Skips",
    // the global values
    "keyBackArrow", "keyDeleteKey"};
// These go to the KorvelLite file, while sharedValues go to the KorvelShared one. The names are
// later searched for in the child's messages with their case, so the differing spellings
// File_Ext_1 and File_ext_2 matter.
const QStringList loggingValues = {
    "File_Directory", "Log_File_1", "Log_File_2", "File_Ext_1", "File_ext_2",
    "Case_Significant", "LogMode", "Logging_Window_Always_On_Top", "Isolated_Channels",
    "Numeric_Keypad", "Skip_Key_ASCII", "Delimiter_ASCII", "Use_Back_Space", "Use_Back_Arrow"};

// One kind of damage: the bytes every value gets in the store's file, and whether the program
// must report each value as damaged.
struct TDamage
{
    const char *name;
    // Written after the equals sign as they stand, with no escaping.
    QByteArray bytes;
    // False asks only for a clean start and close; messages the child may print for such a row are
    // not checked.
    bool reported;
};

// Parent and child each build this list for themselves, and the row index passed between them
// means the same damage because both run the same program.
const QList<TDamage> &Damages()
{
    // The first row states its length of 3, because a plain literal would end at the NUL and leave
    // just "a". The next two rows hold a backslash and a zero as two ordinary characters in the
    // file.
    static const QList<TDamage> damages = {
        {"a NUL byte", QByteArray("a\0b", 3), true},
        {"the store's NUL escape", "a\\0b", true},
        {"a NUL alone", "\\0", true},
        {"nothing", "", false},
        {"control characters", "\x01\x02\x1f\t", false},
        {"bytes that are no UTF-8", "\xff\xfe\x80\xc3", false},
        {"a long text", QByteArray(100000, '9'), false},
        {"a number beyond 32 bits", "99999999999999999999", false},
        {"the smallest 32-bit number", "-2147483648", false},
        {"the largest 32-bit number", "2147483647", false},
        {"reals at their limits", "1e308", false},
        {"not a number", "nan", false},
        {"minus one", "-1", false},
        {"zero", "0", false},
        {"quotes and commas", "\",\"\"\",,\"", false},
    };
    return damages;
}

// Gives each name the same value in one section: names A and B with value 0 become "[General]",
// "A=0" and "B=0", each on its own line.
QByteArray IniWith(const QStringList &names, const QByteArray &value)
{
    QByteArray ini = "[General]\n";
    for (const QString &name : names)
        ini += name.toLatin1() + '=' + value + '\n';
    return ini;
}

// No runaway loader takes more than this; the sanitizers reserve their own address space.
void LimitMemory()
{
#if !defined(__SANITIZE_ADDRESS__)
    // 3 GiB, or 3221225472 bytes. The cast comes before the shift because 3 << 30 does not fit a
    // 32-bit int.
    const rlim_t limit = rlim_t(3) << 30;
    // Soft and hard limit are both set. The limit binds the whole process for the rest of its
    // life, which is one more reason to set it in a child and not in the test program itself.
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
}

// The child's side: the program's start-up and close on the damaged store.
void StartAndClose(const TDamage &damage)
{
    // Set before any loader runs, so that an oversized allocation fails instead of exhausting the
    // machine.
    LimitMemory();
    TTempHome home;
    QVERIFY(WriteFileBytes(home.RegistryFile("\\Software\\KorvelShared"),
                           IniWith(sharedValues, damage.bytes)));
    QVERIFY(WriteFileBytes(home.RegistryFile("\\Software\\KorvelLite"),
                           IniWith(loggingValues, damage.bytes)));
    // Made before the window, so that messages raised during start-up are recorded, and kept
    // outside the block below, so that they can still be read once the window is gone.
    TRecordingDialogs dialogs;
    TSimulatedPort port(1);
    {
        // The block ends the window's life here, which makes its destruction part of what the
        // child must survive.
        TfrmKRVLMain window;
        CreateApplicationForms(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
    }
    ForgetApplicationForms();
    // Line breaks become blanks so that each message stays on one output line, where the parent
    // can match it as unbroken text.
    for (const QString &text : dialogs.Texts())
        std::printf("message: %s\n", qPrintable(QString(text).replace('\n', ' ')));
    // The parent looks for this line. A QVERIFY that fails above returns early, so the line is
    // then missing.
    std::printf("started and closed\n");
    // Standard output is a pipe here and therefore buffered; without the flush, a crash later in
    // the shutdown could lose the messages.
    std::fflush(stdout);
}

const QString sharedKey = QStringLiteral("\\Software\\KorvelShared");

// The tests compare this text as a whole, so any change of wording in the program must be made
// here too.
QString KeptCopyMessage(const QString &file, const QString &copy)
{
    return "The settings file \"" + file + "\" could not be read cleanly, so it was copied to \"" +
           copy +
           "\" before the program saved its settings over it. Settings that could not be "
           "read have their defaults.";
}

// Little-endian: the mark FF FE, then the low byte of each unit before its high byte, so "["
// becomes 5B 00.
QByteArray Utf16WithMark(const QString &text)
{
    QByteArray bytes("\xff\xfe");
    for (const QChar character : text) {
        bytes += char(character.unicode() & 0xff);
        bytes += char(character.unicode() >> 8);
    }
    return bytes;
}

} // namespace

// Damaged values are tried through a whole program start in a child process; damaged files are
// tried in this process, through TRegistry and TSteppingStage directly.
class TestDamagedSettings : public QObject
{
    Q_OBJECT
private slots:
    void childStartUp()
    {
        if (qEnvironmentVariableIsEmpty(formVariable))
            QSKIP("runs only as the child of programStartsWhateverTheStoreHolds");
        // A variable that is no number reads as 0, the first row; value() returns an empty TDamage
        // for an index out of range instead of asserting.
        StartAndClose(Damages().value(qEnvironmentVariableIntValue(formVariable)));
    }

    void programStartsWhateverTheStoreHolds_data()
    {
        QTest::addColumn<int>("form");
        for (int form = 0; form < Damages().size(); ++form)
            QTest::newRow(Damages()[form].name) << form;
    }
    void programStartsWhateverTheStoreHolds()
    {
        QFETCH(int, form);
        QProcess child;
        // Starts from the parent's own environment, since setProcessEnvironment replaces it all
        // and the child still needs settings such as the display's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(formVariable, QString::number(form));
        child.setProcessEnvironment(environment);
        // The child's error output goes straight to the parent's, which leaves standard output to
        // be read and searched below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The argument names one test function, so the child runs that function and does not start
        // children of its own.
        child.start(QCoreApplication::applicationFilePath(), {"childStartUp"});
        QVERIFY(child.waitForStarted());
        if (!child.waitForFinished(60000)) {
            child.kill();
            // Waits for the killed process to end before the QProcess is destroyed.
            child.waitForFinished();
            QFAIL("the program did not start and close within a minute");
        }
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        // A crash shows in the exit status, a failed check inside the child in its exit code.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
        // A skipped test also exits with 0, so this line is the proof that the start-up really
        // ran.
        QVERIFY2(output.contains("started and closed"), qPrintable(output));
        // A loader that runs away with memory meets the child's limit.
        QVERIFY2(!output.contains("bad_alloc"), qPrintable(output));
        if (!Damages()[form].reported)
            return;
        for (const QString &name : sharedValues + loggingValues) {
            // The match stops at "Korvel" because the two keys go on differently, as KorvelShared
            // and KorvelLite.
            QVERIFY2(output.contains("message: The stored setting \"" + name +
                                     "\" under \\Software\\Korvel"),
                     qPrintable(name + " is not reported:\n" + output));
        }
        QVERIFY(output.contains("is damaged (it holds a NUL character), so its default is "
                                "used instead."));
    }

    // A file the store could not read cleanly is copied, byte for byte, before its first
    // replacement, and said so once; one it reads cleanly is replaced without a word.
    void aDamagedFileIsCopiedBeforeItIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("copied");
        QTest::newRow("cut short")
            << QByteArray("[General]\nPort_Number=3\nSmallStepSize_X=1") << true;
        QTest::newRow("cut short in a name")
            << QByteArray("[General]\nPort_Number=3\nSmall") << true;
        QTest::newRow("binary") << QByteArray::fromHex("7f454c4602010100000000ff0a") << true;
        // The byte E9 opens a three-byte UTF-8 sequence, but a plain "t" follows it, so the text
        // cannot be decoded.
        QTest::newRow("no UTF-8") << QByteArray("[General]\nFile_Directory=/home/\xe9t\xe9\n")
                                  << true;
        QTest::newRow("UTF-16") << Utf16WithMark("[General]\r\nPort_Number=3\r\n") << true;
        QTest::newRow("CR only") << QByteArray("[General]\rPort_Number=3\r") << true;
        QTest::newRow("unclosed section") << QByteArray("[General\nPort_Number=3\n") << true;
        QTest::newRow("as the store writes it")
            << QByteArray("[General]\nPort_Number=3\n") << false;
        QTest::newRow("CR LF line ends") << QByteArray("[General]\r\nPort_Number=3\r\n") << false;
        // An empty file holds nothing that a rewrite could lose, so no copy is expected.
        QTest::newRow("empty") << QByteArray() << false;
    }
    void aDamagedFileIsCopiedBeforeItIsReplaced()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, copied);
        TTempHome home;
        TRecordingDialogs dialogs;
        const QString file = home.RegistryFile(sharedKey);
        QVERIFY(WriteFileBytes(file, bytes));
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey(sharedKey, false));
            registry.WriteString("Port_Number", "4");
            // The second write finds the file already replaced; it must neither copy nor report
            // again.
            registry.WriteString("Port_Number", "5");
        }
        {
            // Another owner of the same key, saving its values later in the same close.
            TRegistry other;
            // If copying were tracked for each TRegistry alone, this owner could add a second copy
            // or message, which the checks below would catch.
            QVERIFY(other.OpenKey(sharedKey, false));
            other.WriteString("Increment_X", "1");
        }
        const QString copy = file + ".damaged";
        // The directory listing is compared in full, so a stray second copy fails the test. Sorted
        // by name, the file comes before its ".damaged" copy.
        QStringList expectedFiles{QFileInfo(file).fileName()};
        if (copied) {
            QCOMPARE(ReadFileBytes(copy), bytes);
            QCOMPARE(dialogs.Texts(), QStringList{KeptCopyMessage(file, copy)});
            expectedFiles << QFileInfo(copy).fileName();
        } else {
            QCOMPARE(dialogs.Texts(), QStringList());
            // The names come out in alphabetical order, not in the order written, and Port_Number
            // holds the later of its two values.
            QCOMPARE(ReadFileBytes(file), QByteArray("[General]\nIncrement_X=1\nPort_Number=5\n"));
        }
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), expectedFiles);
        TRegistry next;
        QVERIFY(next.OpenKey(sharedKey, false));
        QCOMPARE(next.ReadString("Port_Number"), QStringLiteral("5"));
        QCOMPARE(next.ReadString("Increment_X"), QStringLiteral("1"));
    }

    void anEarlierCopyIsNotOverwritten()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        const QString file = home.RegistryFile(sharedKey);
        QVERIFY(WriteFileBytes(file, "[General\nPort_Number=3\n"));
        // Takes the first copy name in advance, so the new copy has to move on to "-2" and the
        // message has to name that file.
        QVERIFY(WriteFileBytes(file + ".damaged", "an earlier copy"));
        TRegistry registry;
        QVERIFY(registry.OpenKey(sharedKey, false));
        registry.WriteString("Port_Number", "4");
        QCOMPARE(ReadFileBytes(file + ".damaged"), QByteArray("an earlier copy"));
        QCOMPARE(ReadFileBytes(file + ".damaged-2"), QByteArray("[General\nPort_Number=3\n"));
        QCOMPARE(dialogs.Texts(), QStringList{KeptCopyMessage(file, file + ".damaged-2")});
    }

    // What the program reads from a damaged file is what it writes back when it saves.
    void aValueReadFromADamagedFileReadsTheSameAfterTheRewrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("row");
        QTest::newRow("unclosed section")
            << QByteArray("[General\nEnglandFinderOrigin_Row=30000\n") << 30000;
        QTest::newRow("cut short after it")
            << QByteArray("[General]\nEnglandFinderOrigin_Row=30000\nEngl") << 30000;
        QTest::newRow("CR only") << QByteArray("[General]\rEnglandFinderOrigin_Row=30000\r")
                                 << 30000;
        // The value cannot be read from this encoding, so the default 0 is expected both before
        // and after the rewrite.
        QTest::newRow("UTF-16") << Utf16WithMark("[General]\r\nEnglandFinderOrigin_Row=30000\r\n")
                                << 0;
    }
    void aValueReadFromADamagedFileReadsTheSameAfterTheRewrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        TTempHome home;
        TRecordingDialogs dialogs;
        QVERIFY(WriteFileBytes(home.RegistryFile(sharedKey), bytes));
        TGlobalValuesScope global;
        TSimulatedPort port(1);
        {
            // The block destroys the first stage before the second one reads the store.
            TSteppingStage stage;
            stage.Start();
            QCOMPARE(stage.englandFinderOriginRow, row);
        }
        TSteppingStage again;
        again.Start();
        QCOMPARE(again.englandFinderOriginRow, row);
        // The copy is made when the file is replaced, so its presence shows that a rewrite took
        // place; otherwise two equal readings would prove nothing about saving.
        QVERIFY(QFile::exists(home.RegistryFile(sharedKey) + ".damaged"));
    }
};

QTEST_MAIN(TestDamagedSettings)
#include "tst_DamagedSettings.moc"
