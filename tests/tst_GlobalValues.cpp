// The shared state objects: the trace file's start-of-run lines and the key codes.

#include "GlobalValues.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// Covers the objects behind globalShared and sharedState. A test that sets one of these pointers
// deletes the object and resets the pointer to null before it ends. Where a test has a local
// CGlobalValues, it is declared after the home and the dialogs, so it is destroyed before them and
// they are still there while it writes its values back.
class TestGlobalValues : public QObject
{
    Q_OBJECT
private slots:
    // The line is the number of days since 30 December 1899, with the time of day as the fraction.
    // Noon on 1 June 2010 is day 40330.5, and six in the morning on day 1 is 1.25.
    void dayNumberLine_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("line");
        QTest::newRow("noon 1 June 2010")
            << QDateTime(QDate(2010, 6, 1), QTime(12, 0)) << " 4.03305000000000E+0004";
        QTest::newRow("the epoch")
            << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << " 0.00000000000000E+0000";
        QTest::newRow("six in the morning, day 1")
            << QDateTime(QDate(1899, 12, 31), QTime(6, 0)) << " 1.25000000000000E+0000";
    }
    void dayNumberLine()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, line);
        QCOMPARE(DayNumberTraceLine(moment), line);
        // A leading space, 16 characters of mantissa and 6 of exponent make 23; with CR LF the
        // line takes 25 bytes in the trace file.
        QCOMPARE(DayNumberTraceLine(moment).size(), 23);
    }

    void traceFileFirstAndLaterStarts()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        const QString trace = home.DocumentsPath() + "/DebugStepper.txt";
        const QRegularExpression dateLine(QStringLiteral("^ \\d\\.\\d{14}E\\+\\d{4}\r\n$"));

        // Creating the object is enough to write the date line, so it is released at once to look
        // at the file of a first start.
        delete new CGlobalValues;
        const QByteArray first = ReadFileBytes(trace);
        QCOMPARE(first.size(), 25);
        QVERIFY2(dateLine.match(QString::fromLatin1(first)).hasMatch(), first.constData());

        globalShared = new CGlobalValues;
        globalShared->WriteTraceLine("TSteppingStage.GetUniqueID: port no. = 1");
        delete globalShared;
        globalShared = nullptr;
        const QByteArray second = ReadFileBytes(trace);
        // A later start appends: what was there stays, then comes an empty line, then the new date
        // line.
        QVERIFY(second.startsWith(first + "\r\n"));
        // Skips the old content and the two bytes of the empty line, leaving only what the second
        // run wrote.
        const QByteArray added = second.mid(first.size() + 2);
        QVERIFY(dateLine.match(QString::fromLatin1(added.left(25))).hasMatch());
        QCOMPARE(added.mid(25), QByteArray("TSteppingStage.GetUniqueID: port no. = 1\r\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Past its limit the trace goes on in a new file; the three files before it are kept, and
    // together with it they hold the last lines written, each whole and in order.
    void traceFileMovesOnPastItsLimit()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        const QString trace = home.DocumentsPath() + "/DebugStepper.txt";
        QCOMPARE(OlderTraceFileName(trace, 2), home.DocumentsPath() + "/DebugStepper.2.txt");
        globalShared = new CGlobalValues;
        globalShared->traceFileLimit = 300;
        QStringList written;
        for (int i = 0; i < 200; ++i) {
            // Each line carries a different number, so a lost, repeated or swapped line shows in
            // the comparison.
            written << QStringLiteral("TSteppingStage.CurrentX: %1").arg(i * 7);
            globalShared->WriteTraceLine(written.last());
        }
        delete globalShared;
        globalShared = nullptr;

        // Three older files are the most that are kept.
        QVERIFY(!QFile::exists(OlderTraceFileName(trace, 4)));
        QByteArray kept;
        // Number 3 is the oldest, so counting down joins the files in the order they were written.
        for (int n = 3; n >= 1; --n) {
            const QByteArray older = ReadFileBytes(OlderTraceFileName(trace, n));
            // A file moves on only after the line that takes it to the limit, so it may run over
            // by part of a line. The longest line here is 31 bytes with its CR LF, which stays
            // within the 40 allowed.
            QVERIFY2(older.size() >= 300 && older.size() < 300 + 40, qPrintable(QString::number(n)));
            QVERIFY(older.endsWith("\r\n"));
            kept += older;
        }
        const QByteArray current = ReadFileBytes(trace);
        QVERIFY(current.size() < 300);
        kept += current;
        const QStringList lines = QString::fromLatin1(kept).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.last(), QString());
        // The last lines written must match the lines kept, however many those are. The 200 lines
        // far exceed four files of about 300 bytes, so the date line of the start has long been
        // dropped.
        QCOMPARE(lines.mid(0, lines.size() - 1), written.mid(written.size() - (lines.size() - 1)));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void traceFilePastItsLimitAtStartIsMovedOn()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        const QString trace = home.DocumentsPath() + "/DebugStepper.txt";
        // Exactly as many bytes as the limit already counts as full.
        const QByteArray full(CGlobalValues::defaultTraceFileLimit, 'x');
        QVERIFY(WriteFileBytes(trace, full));
        // The older file has to move from 1 to 2 before the full trace takes number 1, or it would
        // be overwritten.
        QVERIFY(WriteFileBytes(OlderTraceFileName(trace, 1), "one before\r\n"));

        delete new CGlobalValues;

        QCOMPARE(ReadFileBytes(OlderTraceFileName(trace, 2)), QByteArray("one before\r\n"));
        QCOMPARE(QFileInfo(OlderTraceFileName(trace, 1)).size(), full.size());
        // A new file begins as a first start's does: the date line alone, no empty line.
        const QByteArray current = ReadFileBytes(trace);
        QCOMPARE(current.size(), 25);
        QVERIFY(current.startsWith(' '));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void unwritableTraceIsReportedAndStartGoesOn()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        // A folder with the trace file's name makes it impossible to open the file for writing.
        QVERIFY(QDir().mkpath(home.DocumentsPath() + "/DebugStepper.txt"));
        CGlobalValues values;
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.Texts().first().startsWith(
            "CGlobalValues.Create, failed to initialise debug reporting: "));
        // The key codes are still set after the trace has failed; 37 is the default.
        QCOMPARE(values.iBackArrowKey, 37);
    }

    void keyCodes_data()
    {
        QTest::addColumn<QString>("backArrow");
        QTest::addColumn<QString>("deleteKey");
        QTest::addColumn<int>("expectedBackArrow");
        QTest::addColumn<int>("expectedDelete");
        // A null text means that nothing is stored at all, which gives the defaults 37 and 8.
        // Stored text that is no whole number, such as "8.5", gives them too.
        QTest::newRow("missing") << QString() << QString() << 37 << 8;
        QTest::newRow("stored") << "40"
                                << "46" << 40 << 46;
        QTest::newRow("not a number") << "abc"
                                      << "8.5" << 37 << 8;
    }
    void keyCodes()
    {
        QFETCH(QString, backArrow);
        QFETCH(QString, deleteKey);
        QFETCH(int, expectedBackArrow);
        QFETCH(int, expectedDelete);
        TTempHome home;
        TRecordingDialogs dialogs;
        if (!backArrow.isNull()) {
            TRegistry registry;
            QVERIFY(registry.OpenKey("\\Software\\KorvelShared", true));
            registry.WriteString("keyBackArrow", backArrow);
            // Stored in capitals here and read below as "keyDeleteKey": the case of a value's name
            // must not matter.
            registry.WriteString("KEYDELETEKEY", deleteKey);
        }
        {
            // The inner block ends the life of the object, so its codes are written back before
            // the registry is read again.
            CGlobalValues values;
            QCOMPARE(values.iBackArrowKey, expectedBackArrow);
            QCOMPARE(values.iBackSpaceKey, expectedDelete);
            QCOMPARE(values.missingValue, -32000);
            QCOMPARE(values.defaultDirectory, home.DocumentsPath());
        }
        // Written back as decimal text when the values are released.
        TRegistry registry;
        // This must succeed in the "missing" case too, where the test itself never made the key.
        QVERIFY(registry.OpenKey("\\Software\\KorvelShared", false));
        QCOMPARE(registry.ReadString("keyBackArrow"), QString::number(expectedBackArrow));
        QCOMPARE(registry.ReadString("keyDeleteKey"), QString::number(expectedDelete));
        QCOMPARE(dialogs.messages.size(), 0);
    }

    void unopenableKeyLeavesKeyCodesZero()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        // A folder in place of the registry file keeps the key from being opened. The codes then
        // stay 0, unlike those of a missing key, which get the defaults.
        QVERIFY(QDir().mkpath(home.RegistryFile("\\Software\\KorvelShared")));
        CGlobalValues values;
        QCOMPARE(values.iBackArrowKey, 0);
        QCOMPARE(values.iBackSpaceKey, 0);
    }

    void delimiterFollowsDecimalSeparator()
    {
        // The default locale belongs to the whole process, so it is kept here and put back at the
        // end.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        sharedState = new CSharedState;
        QCOMPARE(sharedState->fmtSettings.decimalSeparator, QLatin1Char(','));
        // With a comma as the decimal separator, a comma between fields would be ambiguous, so the
        // delimiter is a tab, character 9.
        QCOMPARE(FileDelimiterForLocale(), QChar(9));
        delete sharedState;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        sharedState = new CSharedState;
        QCOMPARE(FileDelimiterForLocale(), QLatin1Char(','));
        delete sharedState;
        sharedState = nullptr;
        // Without a shared state the delimiter falls back to the comma.
        QCOMPARE(FileDelimiterForLocale(), QLatin1Char(','));
        QLocale::setDefault(saved);
    }
};

QTEST_GUILESS_MAIN(TestGlobalValues)
#include "tst_GlobalValues.moc"
