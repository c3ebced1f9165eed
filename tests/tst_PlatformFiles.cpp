// The text-file codec, the atomic rewrite and the registry store.

#include "KorvelError.h"
#include "Registry.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>

namespace {

// Records the writers' steps, and makes every step of one kind fail with an error number.
class TStepWatch : public TFileStepWatcher
{
public:
    // Starts watching as soon as it exists. With the default failure of 0 no step fails, whatever
    // the kind, so a plain TStepWatch only records.
    explicit TStepWatch(TFileStep::TKind failing = TFileStep::TKind::Create, int failure = 0)
        : failing(failing), failure(failure)
    {
        WatchFileSteps(this);
    }
    // Sets the watcher to null and does not restore an earlier one, so two watches must not
    // overlap. Tests put a watch in its own block to end it at a known point.
    ~TStepWatch() override { WatchFileSteps(nullptr); }
    // The step is recorded before the answer is chosen, so a step that is made to fail is in the
    // list too. A result of 0 lets the writer go on; any other value is the error number it must
    // treat as its failure.
    int BeforeStep(const TFileStep &step) override
    {
        steps << step;
        return step.kind == failing ? failure : 0;
    }
    // Folds neighbouring steps of the same kind into one, so a test can check the order without
    // depending on how many writes the data was split into. Write, Write, Sync gives Write, Sync.
    QList<TFileStep::TKind> Kinds() const
    {
        QList<TFileStep::TKind> kinds;
        for (const TFileStep &step : steps) {
            if (kinds.isEmpty() || kinds.last() != step.kind)
                kinds << step.kind;
        }
        return kinds;
    }
    QList<TFileStep> steps;

private:
    TFileStep::TKind failing;
    int failure;
};

} // namespace

// These tests work on real files in temporary folders and compare raw bytes, because line ends and
// the encoding are part of what is promised. Where the order of steps or a disk error matters, a
// TStepWatch listens to the writer or makes it fail.
class TestPlatformFiles : public QObject
{
    Q_OBJECT
private slots:
    // The euro sign tells Windows-1252 from Latin-1: it has the single byte 80 here and no place
    // in Latin-1. The section sign is A7 in both.
    void sectionSignIsOneByteA7()
    {
        const QString text = QString::fromUtf8("10,§,100,200 €");
        const QByteArray bytes = Win1252::Encode(text);
        QCOMPARE(bytes, QByteArray("10,\xA7,100,200 \x80"));
        QCOMPARE(Win1252::Decode(bytes), text);
    }

    // Includes the few byte values to which Windows-1252 assigns no character. They must survive
    // decoding and encoding too, or rewriting a file would alter bytes nobody touched.
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(Win1252::Encode(Win1252::Decode(all)), all);
    }

    void unmappableCharacterBecomesQuestionMark()
    {
        QCOMPARE(Win1252::Encode(QString::fromUtf8("π")), QByteArray("?"));
    }

    // A line end closes a line and does not open another, so "a\nb\n" gives two lines, not three.
    // A last line without an end still counts, and an empty file has no lines at all.
    void readsCrLfAndBareLf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("mixed, no final end")
            << QByteArray("a\r\nb\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty line kept")
            << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readsCrLfAndBareLf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitTextLines(bytes), lines);
    }

    void atomicWriteGivesCrLfBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("file.lg1");
        QVERIFY(WriteFileBytes(path, "old contents\r\n"));
        // The lines are passed without ends; the writer adds CR LF after each, the last included,
        // and replaces the old contents completely.
        QVERIFY(WriteTextFileAtomically(path, {QString::fromUtf8("65,A,§"), "x"}));
        QCOMPARE(ReadFileBytes(path), QByteArray("65,A,\xA7\r\nx\r\n"));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.lg1"});
    }

    void failedAtomicWriteLeavesTheFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("gone");
        QString error;
        QVERIFY(!WriteTextFileAtomically(folder + "/file.lg1", {"x"}, &error));
        QVERIFY(!error.isEmpty());

        // A read-only folder: the old file keeps its bytes.
        const QString path = dir.filePath("kept.lg2");
        QVERIFY(WriteFileBytes(path, "before\r\n"));
        // Takes away the right to create files in the folder but leaves the file itself writable.
        // A writer that changed the file in place would succeed here, while one that prepares a
        // new file beside it cannot.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool written = WriteTextFileAtomically(path, {"after"});
        // Restored before any check that could leave the function, so that the temporary folder
        // can be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (written)
            QSKIP("running with rights that ignore folder permissions");
        QCOMPARE(ReadFileBytes(path), QByteArray("before\r\n"));
    }

    // A record appended only to the file as it was last saved; any other file is left alone
    // for the caller to replace whole.
    void durableAppendNeedsTheFileAsLastSaved_data()
    {
        QTest::addColumn<qint64>("expectedSize");
        QTest::addColumn<bool>("appended");
        QTest::addColumn<QByteArray>("after");
        // The file holds "before" and CR LF, 8 bytes in all. Expecting 9 means the file is shorter
        // than when last saved, and expecting 7 means it has grown; both refuse the append.
        QTest::newRow("as saved") << qint64(8) << true << QByteArray("before\r\n65,A\r\n");
        QTest::newRow("shorter") << qint64(9) << false << QByteArray("before\r\n");
        QTest::newRow("longer") << qint64(7) << false << QByteArray("before\r\n");
    }
    void durableAppendNeedsTheFileAsLastSaved()
    {
        QFETCH(qint64, expectedSize);
        QFETCH(bool, appended);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.lg1");
        QVERIFY(WriteFileBytes(path, "before\r\n"));
        QString error;
        QCOMPARE(AppendBytesDurably(path, expectedSize, "65,A\r\n", &error), appended);
        // The error text is filled exactly when the append is refused, so a caller always has a
        // reason to show.
        QCOMPARE(error.isEmpty(), appended);
        QCOMPARE(ReadFileBytes(path), after);
        QVERIFY(!AppendBytesDurably(dir.filePath("missing.lg1"), 0, "x", &error));
    }

    void writerAppends()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("trace.txt");
        TTextFileWriter writer;
        QVERIFY(writer.Open(path, TTextFileWriter::Mode::Rewrite));
        writer.WriteLine("one");
        writer.Close();
        QVERIFY(writer.Open(path, TTextFileWriter::Mode::Append));
        writer.WriteLine(QString::fromUtf8("§"));
        writer.Close();
        // Writing to a closed writer is ignored without an error, and the file must not show this
        // line.
        writer.WriteLine("dropped");
        QCOMPARE(ReadFileBytes(path), QByteArray("one\r\n\xA7\r\n"));
    }

    void registryValueNamesIgnoreCase()
    {
        TTempHome home;
        TRegistry registry;
        // The second argument says whether a missing key may be created. Opening without it must
        // fail first, which also proves that the key is new.
        QVERIFY(!registry.OpenKey("\\Software\\KorvelTest", false));
        QVERIFY(registry.OpenKey("\\Software\\KorvelTest", true));
        registry.WriteString("File_ext_2", "lg2");
        QVERIFY(registry.ValueExists("FILE_EXT_2"));
        QCOMPARE(registry.ReadString("file_Ext_2"), QStringLiteral("lg2"));
        registry.WriteString("FILE_EXT_2", "abc,def");
        // Writing under another letter case updates the existing value and keeps the spelling it
        // was first given, so no second entry appears.
        QCOMPARE(registry.GetValueNames(), QStringList{"File_ext_2"});
        QCOMPARE(registry.ReadString("File_ext_2"), QStringLiteral("abc,def"));
        QCOMPARE(registry.ReadString("missing"), QString());
        registry.CloseKey();

        // Another object, as the next run would see it.
        TRegistry again;
        QVERIFY(again.OpenKey("\\Software\\KorvelTest", false));
        QCOMPARE(again.ReadString("file_ext_2"), QStringLiteral("abc,def"));
        QVERIFY(QFile::exists(home.RegistryFile("\\Software\\KorvelTest")));
    }

    // A changed setting replaces the key's file durably; an unchanged one leaves it alone.
    void registryReplacesItsFileDurably()
    {
        TTempHome home;
        const QString file = home.RegistryFile("\\Software\\KorvelTest");
        TRegistry registry;
        QVERIFY(registry.OpenKey("\\Software\\KorvelTest", true));
        registry.WriteString("Port_Number", "3");
        {
            // The same value under another letter case counts as no change, so not even a
            // temporary file is created.
            TStepWatch watch;
            registry.WriteString("PORT_NUMBER", "3");
            QVERIFY(watch.steps.isEmpty());
        }
        TStepWatch watch;
        registry.WriteString("Port_Number", "4");
        using K = TFileStep::TKind;
        // The order is what makes the replacement durable. The data is synced before the rename,
        // so the final name cannot lead to contents that are not yet on the disk, and syncing the
        // folder afterwards makes the rename itself last.
        QCOMPARE(watch.Kinds(), (QList<K>{K::Create, K::Write, K::Sync, K::Rename, K::SyncFolder}));
        // The rename is the last step but one, just before the folder is synced, and its target
        // must be the key's own file.
        QCOMPARE(watch.steps[watch.steps.size() - 2].newPath, file);
        QCOMPARE(ReadFileBytes(file), QByteArray("[General]\nPort_Number=4\n"));
        QVERIFY(registry.DeleteValue("port_number"));
        // Deleting the last value leaves an empty file, without the section header, and does not
        // remove the file.
        QCOMPARE(ReadFileBytes(file), QByteArray());
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files),
                 QStringList{QFileInfo(file).fileName()});
    }

    void registryWriteThatFailsKeepsTheFile()
    {
        TTempHome home;
        const QString file = home.RegistryFile("\\Software\\KorvelTest");
        TRegistry registry;
        QVERIFY(registry.OpenKey("\\Software\\KorvelTest", true));
        registry.WriteString("Port_Number", "3");
        QString message;
        {
            // The failure comes at the write, before the rename, so the key's file has not been
            // touched yet. The block ends the watch, and with it the simulated full disk, before
            // the later write.
            TStepWatch watch(TFileStep::TKind::Write, ENOSPC);
            try {
                registry.WriteString("Port_Number", "4");
            } catch (const EKorvelError &error) {
                // If nothing were thrown, the message would stay empty and the comparison below
                // would fail.
                message = ErrorText(error);
            }
        }
        QCOMPARE(message, "Failed to set data for 'Port_Number': cannot save the settings file \"" +
                              file + "\". " + FileFailureText(ENOSPC));
        QCOMPARE(ReadFileBytes(file), QByteArray("[General]\nPort_Number=3\n"));
        // The value in memory must go back to 3 as well; otherwise the program would work with a
        // setting that was not saved.
        QCOMPARE(registry.ReadString("Port_Number"), QStringLiteral("3"));
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files),
                 QStringList{QFileInfo(file).fileName()});
        // Once the disk takes it again, the value is saved.
        registry.WriteString("Port_Number", "4");
        QCOMPARE(ReadFileBytes(file), QByteArray("[General]\nPort_Number=4\n"));
    }

    void registryKeyThatCannotBeCreatedFails()
    {
        TTempHome home;
        // A folder where the key's file would go makes the key impossible to create.
        QVERIFY(QDir().mkpath(home.RegistryFile("\\Software\\KorvelShared")));
        TRegistry registry;
        QVERIFY(!registry.OpenKey("\\Software\\KorvelShared", true));
        // After the failed open there is no key to write to. The write must throw, so that the
        // setting is not lost unnoticed.
        QVERIFY_THROWS_EXCEPTION(EKorvelError, registry.WriteString("x", "1"));
    }
};

QTEST_GUILESS_MAIN(TestPlatformFiles)
#include "tst_PlatformFiles.moc"
