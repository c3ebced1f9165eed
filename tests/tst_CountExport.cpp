// File > Export points... and Export summary...: the bytes written for a count (the same as
// korvel-report's), the save dialog and its folder, the format from the name's extension, the
// overwrite question, and the messages when there is nothing to export, the count is damaged,
// the name is one of the count's own files or the file cannot be written.

#include "CountExportCommands.h"
#include "CountStatistics.h"
#include "KorvelLiteState.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The files under report/expected are the reference: an export is compared with them byte for
// byte, so line ends and number formats count too.
QByteArray Expected(const QString &name)
{
    return ReadFileBytes(TestDataPath(QStringLiteral("report/expected/") + name));
}

} // namespace

class TestCountExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TTempHome> home;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<TRecordingDialogs> dialogs;
    std::unique_ptr<CKLState> klState;

    QString Work(const QString &name) const { return work->filePath(name); }

private slots:
    // Qt Test runs this before each test and each data row, so every case gets fresh copies and a
    // fresh state and may overwrite or spoil them.
    void init()
    {
        home = std::make_unique<TTempHome>();
        work = std::make_unique<QTemporaryDir>();
        // The tests work on copies because some of them aim an export at the count's own files.
        // The damaged pair is used by one refusal row only.
        for (const char *name : {"granite.lg1", "granite.lg2", "granite.kmp", "damaged.lg1",
                                 "damaged.lg2"})
            QVERIFY(QFile::copy(TestDataPath(QStringLiteral("report/") + name), Work(name)));
        dialogs = std::make_unique<TRecordingDialogs>();
        klState = std::make_unique<CKLState>();
        klState->logMode = lmPointCount;
        // 44 is the character code of the comma, the delimiter.
        klState->delimiterAscii = 44;
        klState->strLstIsolatedChannels = QStringList{"V"};
        klState->lgFileName1 = Work("granite.lg1");
        klState->lgFileName2 = Work("granite.lg2");
    }
    void cleanup()
    {
        // The objects go in the reverse order of their making in init, so the temporary folders
        // outlast the state and the dialogs.
        klState.reset();
        dialogs.reset();
        work.reset();
        home.reset();
    }

    void exportsWriteWhatTheToolWrites_data()
    {
        QTest::addColumn<bool>("points");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("points, csv") << true << "" << "out.csv" << "out.csv" << "granite-points.csv";
        // The capitals are kept in the name written, yet JSON comes out: the extension is compared
        // without regard to case.
        QTest::newRow("points, json") << true << "" << "out.JSON" << "out.JSON" << "granite-points.json";
        // This is the one row where the chosen and the written names differ: a name without an
        // extension gets .csv and the CSV format.
        QTest::newRow("points, no extension") << true << "" << "out" << "out.csv" << "granite-points.csv";
        QTest::newRow("summary, Wilson csv") << false << "wilson" << "s.csv" << "s.csv" << "granite-summary.csv";
        QTest::newRow("summary, the window's Clopper-Pearson, json")
            << false << "clopper-pearson" << "s.json" << "s.json" << "granite-summary-cp.json";
    }
    void exportsWriteWhatTheToolWrites()
    {
        QFETCH(bool, points);
        QFETCH(QString, interval);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        // The points rows carry an empty interval name. The summary rows store their method first,
        // since ExportCountSummary is given only the state and has to find the method by itself.
        TIntervalMethod method = TIntervalMethod::imWilson;
        if (CountIntervals::MethodFromName(interval, method))
            CountStatistics::StoreIntervalMethod(method);
        dialogs->saveFileNames << Work(chosen);
        QVERIFY(points ? ExportCountPoints(*klState, nullptr) : ExportCountSummary(*klState));
        QCOMPARE(dialogs->Texts(), QStringList());
        QCOMPARE(dialogs->fileDialogTitles,
                 QStringList{points ? "Export points" : "Export summary"});
        // The name offered is the count's stem plus -points or -summary, with .csv even in the
        // rows that then choose JSON.
        QCOMPARE(dialogs->fileDialogFolders,
                 QStringList{Work(points ? "granite-points.csv" : "granite-summary.csv")});
        QCOMPARE(ReadFileBytes(Work(written)), Expected(expected));
    }

    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        QVERIFY(WriteFileBytes(Work("out.csv"), "earlier\r\n"));
        dialogs->saveFileNames << Work("out.csv");
        // The answer is queued before the call, as the question is asked inside it. A No makes the
        // export return false and leaves the earlier bytes alone.
        dialogs->answers << mrNo;
        QVERIFY(!ExportCountPoints(*klState, nullptr));
        QCOMPARE(dialogs->Texts(), QStringList{"File " + Work("out.csv") + " already exists. Overwrite?"});
        QCOMPARE(ReadFileBytes(Work("out.csv")), QByteArray("earlier\r\n"));
        dialogs->Clear();
        dialogs->saveFileNames << Work("out.csv");
        dialogs->answers << mrYes;
        QVERIFY(ExportCountPoints(*klState, nullptr));
        QCOMPARE(ReadFileBytes(Work("out.csv")), Expected("granite-points.csv"));
    }

    void refusalsSayWhy_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dialogOpened");
        const QString none = "There is no point count to export: start one with File | New or "
                             "open one with File | Re-open.";
        QTest::newRow("no count") << "" << int(lmPointCount) << "" << none << false;
        QTest::newRow("point logger") << "granite.lg1" << int(lmPointLogger) << "" << none << false;
        // The itemised file has 20 items and the cumulative one 19, so the count is refused before
        // a save dialog opens. %1 stands for the work folder, which is known only at run time.
        QTest::newRow("damaged")
            << "damaged.lg1" << int(lmPointCount) << ""
            << "The count cannot be exported: %1/damaged.lg2: the two files of the count "
               "disagree: Sums do not match: 1st file (itemised, lg1) has 20 items logged, "
               "second file (cumulative, lg2) has 19"
            << false;
        // The dialog does open here and in the next row: these refusals depend on the name the
        // user picks.
        QTest::newRow("the count's own file")
            << "granite.lg1" << int(lmPointCount) << "granite.lg2"
            << "File %1/granite.lg2 is one of the count's own files; choose another name." << true;
        QTest::newRow("a folder that is not there")
            << "granite.lg1" << int(lmPointCount) << "gone/out.csv"
            << "Cannot save file \"%1/gone/out.csv\". " << true;
    }
    void refusalsSayWhy()
    {
        QFETCH(QString, count);
        QFETCH(int, mode);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(bool, dialogOpened);
        const QByteArray before = ReadFileBytes(Work("granite.lg2"));
        klState->logMode = TKorvelLiteLogMode(mode);
        // Only the first file name changes; lgFileName2 still names granite.lg2 from init. The
        // damaged row nevertheless expects damaged.lg2 in its message, so the export must find the
        // second file from the first one's name.
        klState->lgFileName1 = count.isEmpty() ? QString() : Work(count);
        if (!chosen.isEmpty())
            dialogs->saveFileNames << Work(chosen);
        QVERIFY(!ExportCountSummary(*klState));
        QCOMPARE(dialogs->messages.size(), 1);
        if (message.contains("%1"))
            message = message.arg(work->path());
        // Only the beginning is compared, because the row with the folder that is not there stops
        // where the reason for the failure would follow.
        QVERIFY2(dialogs->Texts().first().startsWith(message),
                 qPrintable(dialogs->Texts().first()));
        QCOMPARE(dialogs->fileDialogTitles.size(), dialogOpened ? 1 : 0);
        // In the row that picks granite.lg2 itself, this shows that the refusal came before
        // anything was written to it.
        QCOMPARE(ReadFileBytes(Work("granite.lg2")), before);
    }
};

QTEST_MAIN(TestCountExport)
#include "tst_CountExport.moc"
