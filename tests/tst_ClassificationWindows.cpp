// The classification windows: the scheme dialog (its preset, the keys left out, the faults it
// refuses with their messages, the settings and the scheme file it writes), the ternary
// diagram window (counts from chosen files and from a folder, the table, the exported
// diagram and table, the messages for files that are no counts) and the way to both from the
// key-mapping window and the statistics window.

#include "ClassificationScheme.h"
#include "ClassificationSchemeDialog.h"
#include "CountStatisticsWindow.h"
#include "CumulativeTable.h"
#include "KorvelLiteState.h"
#include "RecordingDialogs.h"
#include "SpecifyKeys.h"
#include "TernaryDiagram.h"
#include "TernaryDiagramWindow.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The first line is what makes a file an itemised one: the message expected for notes.lg1 quotes
// it word for word. Date and time are fixed, so the bytes are the same in every run.
const QByteArray itemisedHeader = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";

// An itemised file of the given keys, one record each.
QByteArray Itemised(const QByteArray &keys)
{
    QByteArray bytes = itemisedHeader;
    int x = 0;
    // Each record holds the key's character code, the key, an x that grows by 100 within the
    // expression itself, and a fixed y. "KV" gives "75,K,100,500" and then "86,V,200,500".
    for (const char key : keys)
        bytes += QByteArray::number(int(key)) + ',' + key + ',' + QByteArray::number(x += 100) + ",500\r\n";
    return bytes;
}

// The cumulative file beside it: each key's sum, in the order the keys came first.
QByteArray Cumulative(const QByteArray &keys)
{
    QByteArray bytes = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
    QByteArray seen;
    for (const char key : keys) {
        // A key is written once, at its first appearance, but with its count over the whole
        // string: "KKVV" gives "K,2,0.0,0" and "V,2,0.0,0".
        if (!seen.contains(key)) {
            seen += key;
            // The key is wrapped in a QByteArray first because adding two plain characters would
            // be integer addition and not joined text.
            bytes += QByteArray(1, key) + ',' + QByteArray::number(keys.count(key)) + ",0.0,0\r\n";
        }
    }
    return bytes;
}

// Both files of a count of the given keys, stem.lg1 and stem.lg2.
void WritePair(const QString &stem, const QByteArray &keys)
{
    // The stem is a full path without extension. The two files share it, so a test can choose
    // either one and expect the count to carry the stem's name.
    WriteFileBytes(stem + ".lg1", Itemised(keys));
    WriteFileBytes(stem + ".lg2", Cumulative(keys));
}

QString CellText(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    // QTableWidget gives null for a cell that was never filled or lies outside the table. Turning
    // that into an empty string lets a comparison fail with a message where it would otherwise
    // crash.
    return item ? item->text() : QString();
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data feeds its rows
// to the test of the same name. Every test starts with its own TTempHome, declared first so that
// it is destroyed after the windows that use it. Replies for TRecordingDialogs have to be in place
// before the click that needs them, since click() runs the handler before it returns.
class TestClassificationWindows : public QObject
{
    Q_OBJECT

private slots:
    void schemeDialogShowsTheStoredSchemeAndTheKeysLeftOut()
    {
        TTempHome home;
        TdlgClassificationScheme dialog;
        QVERIFY(dialog.SetUp(ClassificationSettings::StoredScheme(), home.DocumentsPath()));
        auto *grid = dialog.findChild<QTableWidget *>("strGrdKeys");
        // Nothing has been stored in the fresh home, so StoredScheme() is expected to fall back on
        // the sandstone preset.
        QCOMPARE(grid->rowCount(), TClassificationScheme::Sandstone().keys.size());
        QCOMPARE(CellText(grid, 1, 0), QString("C"));
        QCOMPARE(CellText(grid, 1, 2), QString("Qp, Q, Lt"));
        QCOMPARE(dialog.findChild<QLabel *>("lblLeftOut")->text(),
                 QString("Left out of every recalculation: H (Micas and heavy minerals), "
                         "X (Matrix), Z (Cement), O (Pore)"));
        QCOMPARE(dialog.findChild<QLabel *>("lblDiagrams")->text(),
                 QString("Diagrams: QFL (Folk 1980): Q : F : L; QmFLt: Qm : F : Lt"));
        // Giving the matrix a pole takes it off the list at once.
        grid->item(8, 2)->setText("L");
        // Row 8 is the matrix, X: with a pole it drops out while H, Z and O stay. No events are
        // processed between the edit and this check, so the label has to be updated within setText
        // itself.
        QCOMPARE(dialog.findChild<QLabel *>("lblLeftOut")->text(),
                 QString("Left out of every recalculation: H (Micas and heavy minerals), "
                         "Z (Cement), O (Pore)"));
    }

    void okKeepsTheEditedSchemeInTheSettings()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TdlgClassificationScheme dialog;
        dialog.SetUp(ClassificationSettings::StoredScheme(), home.DocumentsPath());
        // Choosing a preset in the list must not change the keys yet; they are replaced only after
        // the button is pressed and the question answered with Yes.
        dialog.findChild<QComboBox *>("cmbPreset")->setCurrentIndex(1);
        dialogs.answers = {mrYes};
        dialog.findChild<QPushButton *>("btnUsePreset")->click();
        QCOMPARE(dialogs.Texts(), QStringList({"Replace the keys of this scheme with those of the "
                                               "preset \"Plutonic rocks (IUGS QAP)\"?"}));
        dialog.btnAddKeyClick();
        auto *grid = dialog.findChild<QTableWidget *>("strGrdKeys");
        // The new key is expected in the last row, so the index is read after adding. The cells
        // are written through item(), which relies on the added row already having items in its
        // first two columns.
        const int row = grid->rowCount() - 1;
        grid->item(row, 0)->setText("G");
        grid->item(row, 1)->setText("Garnet");
        dialog.findChild<QPushButton *>("btnOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        TClassificationScheme expected = TClassificationScheme::Plutonic();
        // Garnet was given no poles, so its list is empty: a key without a pole is allowed and is
        // no fault.
        expected.keys.append({"G", "Garnet", {}});
        // The scheme is read back from the settings and not from the dialog, which shows that OK
        // stored it. It is compared as a whole, so the rest of the preset must have come along
        // unchanged.
        QCOMPARE(ClassificationSettings::StoredScheme(), expected);
    }

    void faultsAreRefusedWithTheirMessage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Row 1 is C in the sandstone preset, so writing Q there repeats a key that the preset
        // already has.
        QTest::newRow("a key twice") << 1 << 0 << "Q"
                                     << "The scheme cannot be used: Key Q is listed twice.";
        QTest::newRow("two characters") << 0 << 0 << "Qz"
                                        << "The scheme cannot be used: \"Qz\" is not one "
                                           "character: a key of a count is one character.";
        // A key may have several poles, but only one in each triple. C with "Qp, Q, Lt" passes, as
        // Q belongs to QFL and Lt to QmFLt; here F and L are both poles of QFL.
        QTest::newRow("two poles of QFL") << 2 << 2 << "K, F, L"
                                          << "The scheme cannot be used: Key K adds to more than "
                                             "one pole of QFL (F, L).";
    }
    void faultsAreRefusedWithTheirMessage()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TTempHome home;
        TRecordingDialogs dialogs;
        TdlgClassificationScheme dialog;
        dialog.SetUp(TClassificationScheme::Sandstone(), home.DocumentsPath());
        dialog.findChild<QTableWidget *>("strGrdKeys")->item(row, column)->setText(text);
        dialog.findChild<QPushButton *>("btnOK")->click();
        QCOMPARE(dialogs.Texts(), QStringList({message}));
        QCOMPARE(dialog.result(), 0); // still open
        // The settings file may not exist at all when nothing was written, so that is tested first
        // and the file is read only if it is there.
        QVERIFY(!QFile::exists(home.RegistryFile("\\Software\\KorvelLite")) ||
                !ReadFileBytes(home.RegistryFile("\\Software\\KorvelLite")).contains("Classification_Scheme"));
    }

    void schemeFileSavedAndLoadedBack()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TdlgClassificationScheme dialog;
        TClassificationScheme edited = TClassificationScheme::Plutonic();
        // The changed name sets the scheme apart from the preset, so the comparisons below also
        // show that the name is saved and loaded.
        edited.name = "Granites of the north";
        dialog.SetUp(edited, home.DocumentsPath());
        // The name is given without an extension; the dialog is expected to add .json.
        const QString file = home.DocumentsPath() + "/north";
        dialogs.saveFileNames = {file};
        dialog.findChild<QPushButton *>("btnSaveFile")->click();
        QCOMPARE(dialogs.fileDialogFolders, QStringList({home.DocumentsPath()}));
        QCOMPARE(ReadFileBytes(file + ".json"), edited.ToJson());
        // Going back to another scheme makes sure that what is compared after loading came from
        // the file and was not left over from before.
        dialog.SetUp(TClassificationScheme::Sandstone(), home.DocumentsPath());
        dialogs.openFileNames = {file + ".json"};
        dialog.findChild<QPushButton *>("btnLoadFile")->click();
        QCOMPARE(dialog.Scheme(), edited);
        QCOMPARE(dialog.findChild<QLineEdit *>("edtSchemeName")->text(), QString("Granites of the north"));
        // A file that is no scheme is refused with its reason; the table stays.
        WriteFileBytes(home.DocumentsPath() + "/bad.json", "[1, 2]");
        dialogs.openFileNames = {home.DocumentsPath() + "/bad.json"};
        dialog.findChild<QPushButton *>("btnLoadFile")->click();
        // "[1, 2]" is well-formed JSON with an array at the top, so the refusal comes from the
        // scheme's own check and not from a syntax error.
        QCOMPARE(dialogs.Texts().last(),
                 QString("Scheme file \"%1/bad.json\": Not a classification scheme: no object at the top.")
                     .arg(home.DocumentsPath()));
        QCOMPARE(dialog.Scheme(), edited);
    }

    void specifyKeysOpensTheSchemeBesideTheKeyMapping()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        CKLState klState;
        // The scheme dialog is declared before the window that is given its address, so it also
        // outlives that window.
        TdlgClassificationScheme scheme;
        TfrmSpecifyKeys keys;
        QDialog *shown = nullptr;
        // The handler takes the place of the modal run: it notes which dialog was to be shown and
        // returns Cancel, so the click comes back without a user.
        dialogs.onExecModal = [&](QDialog *d) { shown = d; return int(mrCancel); };
        // Without a key-mapping file the table is empty, but the scheme can be edited.
        QVERIFY(!keys.SetUp(klState, &scheme));
        auto *button = keys.findChild<QPushButton *>("btnClassificationScheme");
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QString("Classification &scheme…"));
        button->click();
        QCOMPARE(shown, &scheme);
        // Without a scheme dialog the button has nothing to open. SetUp returns false in both
        // calls for want of a key-mapping file, yet it must still set the button's state.
        QVERIFY(!keys.SetUp(klState));
        QVERIFY(!button->isEnabled());
    }

    void diagramWindowAddsCountsFromFilesAndAFolder()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        QTemporaryDir dir;
        // 80 Q, 12 K and 8 V make 100 points within QFL; the four X have no pole and must stay out
        // of that sum.
        WritePair(dir.filePath("S1"), QByteArray(80, 'Q') + QByteArray(12, 'K') + QByteArray(8, 'V') + "XXXX");
        WritePair(dir.filePath("S2"), QByteArray(96, 'Q') + "KKVV");
        // Both keys are without a pole in the sandstone scheme, so this count has a QFL sum of
        // zero.
        WritePair(dir.filePath("S3"), "XXZZ");
        // The extension fits but the first line does not, so the folder search finds the file and
        // reading it must fail.
        WriteFileBytes(dir.filePath("notes.lg1"), "A shopping list\r\n");
        TfrmTernaryDiagram window;
        QVERIFY(window.SetUp(TClassificationScheme::Sandstone(), dir.path(), TCountingRules()));
        auto *grid = window.findChild<QTableWidget *>("grdCounts");
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(!window.findChild<QPushButton *>("btnRemove")->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>("btnExportTable")->isEnabled());

        // Each inner list is the answer to one file dialog. Choosing only the .lg2 file is enough
        // to add the count S1.
        dialogs.openFileLists = {{dir.filePath("S1.lg2")}};
        window.findChild<QPushButton *>("btnAddFiles")->click();
        QCOMPARE(dialogs.fileDialogFolders, QStringList({dir.path()}));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(CellText(grid, 0, 0), QString("S1"));
        QCOMPARE(CellText(grid, 0, 1), QString("100"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString("Q % (95 %)"));
        // The limits agree with a Wilson score interval for 80 of 100: its centre is 78.9 and its
        // half-width 7.8, which is why they do not lie evenly about 80.0.
        QCOMPARE(CellText(grid, 0, 2), QString("80.0 (71.1–86.7)"));
        QVERIFY(CellText(grid, 0, 5).startsWith("subarkose ("));
        QCOMPARE(window.findChild<QLabel *>("lblLeftOut")->text(),
                 QString("Left out of QFL: X Matrix: 4 (in no pole)"));

        // A folder: every count in it; the one already there is replaced, not doubled, and a
        // file that is no count is named in one message.
        dialogs.folderNames = {dir.path()};
        window.findChild<QPushButton *>("btnAddFolder")->click();
        QCOMPARE(dialogs.Texts(),
                 QStringList({QString("%1: not a KorvelLite itemised file (its first line is not "
                                      "\"KORVEL lite logging file 1\")")
                                  .arg(dir.filePath("notes.lg1"))}));
        // S1 is found again in the folder but keeps its single row, so S1, S2 and S3 make three.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(CellText(grid, 1, 0), QString("S2"));
        // The probabilities are taken from the window's own results, so this checks the wording
        // and the order of the two names, not the figures. Results() follows the order of the
        // rows.
        QCOMPARE(CellText(grid, 1, 5), QString("quartzarenite (%1 %; else subarkose %2 %)")
                                           .arg(ProbabilityPercentText(window.Results()[1].NameProbability()))
                                           .arg(ProbabilityPercentText(window.Results()[1].RunnerUp()->probability)));
        // With a sum of zero there are no percentages to work out, but the count keeps its row and
        // says why it has no name.
        QCOMPARE(CellText(grid, 2, 5), QString("not named: nothing of QFL"));
        grid->setCurrentCell(2, 0);
        QCOMPARE(window.findChild<QLabel *>("lblLeftOut")->text(),
                 QString("No point of the count is Q, F or L: it cannot be recalculated to QFL or named."));
        QCOMPARE(window.Diagram().Samples().size(), 3);

        // Another triple of the scheme redraws every count and is remembered.
        window.findChild<QComboBox *>("cmbDiagram")->setCurrentIndex(1);
        // The second triple has no named fields, so the name column must say so and not keep the
        // names found for QFL.
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString("Qm % (95 %)"));
        QCOMPARE(CellText(grid, 0, 5), QString("(no named fields)"));
        QCOMPARE(ClassificationSettings::StoredTriple(), QString("QmFLt"));

        grid->setCurrentCell(0, 0);
        window.findChild<QPushButton *>("btnRemove")->click();
        QCOMPARE(grid->rowCount(), 2);
        // Remove takes out the current row, S1, and S2 moves up into its place.
        QCOMPARE(CellText(grid, 0, 0), QString("S2"));
    }

    void anEmptyFolderIsSaidSo()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        QTemporaryDir dir;
        TfrmTernaryDiagram window;
        // The window starts in another folder than the one chosen, so the message must name the
        // chosen one.
        window.SetUp(TClassificationScheme::Sandstone(), home.Path(), TCountingRules());
        dialogs.folderNames = {dir.path()};
        window.findChild<QPushButton *>("btnAddFolder")->click();
        QCOMPARE(dialogs.Texts(), QStringList({QString("The folder \"%1\" holds no itemised file "
                                                       "(*.lg1) of a point count.").arg(dir.path())}));
    }

    void exportsTheDiagramAndTheTable()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        TfrmTernaryDiagram window;
        const TClassificationScheme scheme = TClassificationScheme::Plutonic();
        window.SetUp(scheme, home.Path(), TCountingRules());
        const TKeyCounts counts{{"Q", 30}, {"K", 40}, {"P", 30}};
        // SetCount enters a count by name, without any files.
        window.SetCount("G1", counts);
        QTemporaryDir dir;
        dialogs.saveFileNames = {dir.filePath("qap")};
        window.findChild<QPushButton *>("btnExportDiagram")->click();
        // The expected diagram is built separately from the same triple and count, and the two are
        // compared byte for byte. The SVG text must therefore depend on nothing but its contents.
        // Index 0 stands for the same triple here and in ClassifyCount.
        TTernaryDiagram expected(scheme.triples[0]);
        expected.AddSample("G1", ClassifyCount(counts, scheme, 0));
        QCOMPARE(ReadFileBytes(dir.filePath("qap.svg")), expected.Svg());

        // Overwriting asks first; No leaves the file.
        WriteFileBytes(dir.filePath("t.csv"), "old");
        dialogs.saveFileNames = {dir.filePath("t.csv")};
        dialogs.answers = {mrNo};
        window.findChild<QPushButton *>("btnExportTable")->click();
        QCOMPARE(dialogs.Texts().last(), QString("File %1 already exists. Overwrite?").arg(dir.filePath("t.csv")));
        QCOMPARE(ReadFileBytes(dir.filePath("t.csv")), QByteArray("old"));
        dialogs.saveFileNames = {dir.filePath("t.csv")};
        dialogs.answers = {mrYes};
        window.findChild<QPushButton *>("btnExportTable")->click();
        QCOMPARE(ReadFileBytes(dir.filePath("t.csv")),
                 ClassificationCsvHeader() + ClassificationCsvRow("G1", ClassifyCount(counts, scheme, 0)));

        dialogs.saveFileNames = {dir.filePath("qap.gif")};
        window.findChild<QPushButton *>("btnExportDiagram")->click();
        // The format follows from the extension, so an unknown one is refused; the message gives
        // the full path first and then the bare file name.
        QCOMPARE(dialogs.Texts().last(),
                 QString("Cannot save file \"%1\". A diagram is saved as .svg, .png or .pdf, not "
                         "as \"qap.gif\".").arg(dir.filePath("qap.gif")));
    }

    // The statistics window's Rock name shows the running count and follows it.
    void statisticsWindowFollowsTheCountOnTheDiagram()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        // The statistics window is handed no scheme, so the plutonic one has to be in the settings
        // before Rock name is pressed.
        ClassificationSettings::StoreScheme(TClassificationScheme::Plutonic());
        // The parent widget is declared before the statistics window and so destroyed after it; a
        // parent that went first would try to delete a child living on the stack.
        QWidget run;
        TCumulativeTable table;
        table.AppendRow("Q", "30", "", "");
        table.AppendRow("K", "40", "", "");
        table.AppendRow("P", "30", "", "");
        // The blank key's 5 points must not enter the sum: the window is expected to show 100, not
        // 105.
        table.AppendRow(" ", "5", "", "");
        CKLState klState;
        // Only the name matters here: the row is called GR7 after it, and the test writes no such
        // file.
        klState.lgFileName1 = home.DocumentsPath() + "/GR7.lg1";
        TfrmCountStatistics statistics(&run);
        QVERIFY(statistics.SetUp(&table, QLatin1Char(' '), &klState, nullptr));
        statistics.findChild<QPushButton *>("btnRockName")->click();
        TfrmTernaryDiagram *window = statistics.RockNameWindow();
        QVERIFY(window && window->isVisible());
        auto *grid = window->findChild<QTableWidget *>("grdCounts");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(CellText(grid, 0, 0), QString("GR7"));
        QCOMPARE(CellText(grid, 0, 1), QString("100"));
        // Q is 30 % of the sum and P is 30 of the 70 feldspar points, or 43 %, which lies in the
        // monzogranite field of the QAP diagram.
        QVERIFY(CellText(grid, 0, 5).startsWith("monzogranite ("));
        // More plagioclase: the row follows once the table has changed.
        table.AddToGridCumulative(QLatin1Char('P'), false);
        for (int i = 0; i < 59; ++i)
            table.AddToGridCumulative(QLatin1Char('P'), false);
        // The calls add 60 points, so P rises from 30 to 90 and the sum to 160. QTRY_COMPARE keeps
        // processing events until the text matches or time runs out, so the row may follow a
        // little later than the table.
        QTRY_COMPARE(CellText(grid, 0, 1), QString("160"));
        QCOMPARE(grid->rowCount(), 1);
        // Q is now 30 of 160, or 19 %, and P is 90 of 130 feldspar points, or 69 %. That is below
        // the 20 % line of quartz and past the 65 % line of plagioclase, hence the new name.
        QVERIFY(CellText(grid, 0, 5).startsWith("quartz monzodiorite (quartz monzogabbro) ("));
        window->close();
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestClassificationWindows)
#include "tst_ClassificationWindows.moc"
