// The point-counting run on the simulated stage: keys as the operator types them, the bytes of
// both files after each, the moves that reach the controller, the table's cells and the exact
// messages shown.

#include "CommentEdit.h"
#include "CumulativeTable.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountKeys.h"
#include "PointCounting.h"
#include "PointReclassification.h"
#include "Process.h"
#include "SlideOnStage.h"
#include "TextFile.h"
#include "UniformRowView.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <limits>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

// Pads to four upper-case hexadecimal digits, the form the axis commands carry: 1000 becomes
// "03E8" and 5000 becomes "1388". A move to (1000, 2000) is therefore "0X03E8" followed by
// "0Y07D0".
QString Hex4(qint32 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// The two axis commands of a move to (x, y).
QStringList MoveTo(qint32 x, qint32 y)
{
    // The x command comes before the y command, and the tests compare the order too. Each move is
    // two entries, so Sent(4) covers two moves and Sent(12).mid(10) is the sixth.
    return {"0X" + Hex4(x), "0Y" + Hex4(y)};
}

const QString backAtStart =
    QStringLiteral("Cannot step back - stepper is at the start position for logging");
// The follow-up of a failed save names the files to copy.
const QString checkBackups =
    QStringLiteral("Check backup files: %1 and %2, and do not proceed until you have taken copies");

// Every file-system step the file writers take while it lives.
class TFileStepRecorder : public TFileStepWatcher
{
public:
    // Registers itself as the watcher of file steps. The destructor sets the watcher to null and
    // does not put an earlier one back, so two recorders must not be alive at once.
    TFileStepRecorder() { WatchFileSteps(this); }
    ~TFileStepRecorder() override { WatchFileSteps(nullptr); }
    int BeforeStep(const TFileStep &step) override
    {
        // Keeps a copy of the step and answers 0, which lets the step go ahead: the test that uses
        // the recorder still finds its file written.
        steps << step;
        return 0;
    }
    QList<TFileStep> steps;
};

// What a widget is asked to paint while it lives.
class TPaintRecorder : public QObject
{
public:
    // The filter lasts as long as the recorder. The destructor uses the widget again, so the
    // widget must outlive the recorder.
    explicit TPaintRecorder(QWidget *widget) : widget(widget) { widget->installEventFilter(this); }
    ~TPaintRecorder() override { widget->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Adds up the regions of all paint events, so several small repaints count as one area.
        // Returning false passes the event on; returning true would keep the widget from painting
        // at all.
        if (watched == widget && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QWidget *widget;
    QRegion painted;
};

} // namespace

// Lets a test table have a column of type TRect. It has to stand at global scope and before the
// first use of the type with QTest.
Q_DECLARE_METATYPE(TRect)

class TestPointCounting : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    std::unique_ptr<TfrmPointCounting> window;
    // Set anew by each init from the reference MakeSlide returns. It is not owned here and must
    // not be used once rig has been reset.
    TMicroscopeSlide *slide = nullptr;

    QString Documents(const QString &name) const { return rig->home.DocumentsPath() + "/" + name; }
    QString File1() const { return klState->lgFileName1; }
    QString File2() const { return klState->lgFileName2; }

    // A 5 x 3 serpentine pattern: (1000,1000) ... (5000,1000), (5000,2000) ... (1000,2000),
    // (1000,3000) ... (5000,3000).
    void GiveSlideAnArea(qint32 target)
    {
        // Both steps are derived from the area and the target. With 15 points the 4000 by 2000
        // area gives steps of 1000 each way. Tests rely on the numbering from 0: point 4 is (5000,
        // 1000), point 5 is (5000, 2000), point 9 is (1000, 2000) and point 10 is (1000, 3000).
        slide->areaOfInterest.Left = 1000;
        slide->areaOfInterest.Right = 5000;
        slide->areaOfInterest.Bottom = 1000;
        slide->areaOfInterest.Top = 3000;
        slide->coverageShape = csRectangular;
        slide->xStepSet = smDerived;
        slide->yStepSet = smDerived;
        slide->nTarget = target;
    }
    // Names and writes the pair but starts nothing. A QVERIFY that fails in a helper leaves only
    // the helper; the test that called it goes on, though it is marked as failed.
    void UseFiles(const QString &stem, const QByteArray &bytes1, const QByteArray &bytes2)
    {
        klState->lgFileName1 = Documents(stem + ".lg1");
        klState->lgFileName2 = Documents(stem + ".lg2");
        QVERIFY(WriteFileBytes(File1(), bytes1));
        QVERIFY(WriteFileBytes(File2(), bytes2));
        rig->ClearSent();
    }
    // Works on copies in the rig's documents folder, because a run writes to its files and the
    // test data must stay as it is.
    void UseFixture(const QString &stem)
    {
        UseFiles(stem, ReadFileBytes(TestDataPath("pointcount-run/" + stem + ".lg1")),
                 ReadFileBytes(TestDataPath("pointcount-run/" + stem + ".lg2")));
    }
    // The window is shown only if SetUp accepts the run. A refused run leaves it hidden, and the
    // tests of refusals rely on the result.
    bool Start(TfrmLoggingMode mode)
    {
        const bool ok = window->SetUp(mode, globalShared, klState.get(), slide);
        if (ok)
            window->show();
        return ok;
    }
    // The commands and messages of the start are cleared at the end, so a test sees only what its
    // own keys cause. Tests that look at the start itself call UseFiles and Start instead.
    void StartNewRun(const QString &stem = "count")
    {
        UseFiles(stem, header1, header2);
        QVERIFY(Start(logModeNew));
        rig->ClearSent();
        rig->dialogs.Clear();
    }
    // Sends a real press and release for each character, so the window's key handling is part of
    // the test. toLatin1 turns a character outside Latin-1 into 0; the accented letters of
    // undoFoldsCaseAsCountingDoes go straight to FormKeyPress.
    void Type(const QString &keys)
    {
        for (const QChar c : keys)
            QTest::keyClick(window.get(), c.toLatin1());
    }
    // Taken from the run's list in memory, not from the disk. After a failed save the two differ,
    // and aFailedSaveIsReportedAndRetriedAtTheNextKey depends on that.
    QStringList Records() const
    {
        const QStringList lines = window->ItemisedList().Lines();
        return lines.mid(klState->nHeaderLines);
    }
    QString Cell(int row, int column) const { return window->CumulativeTable().Cell(row, column); }
    // What the menu check finds in the run's pair.
    QStringList ConsistencyErrors(qint32 delimiter = 44, qint32 *next = nullptr) const
    {
        // Reads both files from the disk as they are now, with two header lines. The number handed
        // to next is the count of itemised records, skips included, so it can be compared with
        // Records().size().
        QStringList errors;
        const qint32 result = CheckPointCountFilesConsistent(File1(), File2(), 2, errors, delimiter);
        if (next)
            *next = result;
        return errors;
    }
    // Reads the run's own table, whose rows keep the order in which keys first appeared until the
    // user sorts them. What the grid displays is read from the grid's model instead, as in
    // theSpaceBarsRowNamesItsKey.
    QStringList Column(int column) const
    {
        QStringList cells;
        for (int r = 0; r < window->CumulativeTable().RowCount(); ++r)
            cells << Cell(r, column);
        return cells;
    }
    // Looks the label up by object name and uses the result unchecked, so renaming a label in the
    // window means renaming it in the tests as well.
    QString Label(const char *name) const
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    template <class T> T *Control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The index counts all lines of the list, header included: SelectLine(2) is the first point
    // and SelectLine(3) the second. Current and selected line are set together, so it does not
    // matter which of them an action reads.
    void SelectLine(int index)
    {
        auto *list = Control<QAbstractItemView>("lstSequential");
        list->selectionModel()->setCurrentIndex(list->model()->index(index, 0),
                                                QItemSelectionModel::ClearAndSelect);
    }
    // The comment dialog answers with text (OK) or is cancelled; what it was shown is kept.
    QString shownCaption;
    QString shownText;
    // Installs a handler that stands in for the modal loop and stays installed for later dialogs
    // until replaced. It captures text and result by value because it runs long after this
    // function has returned.
    void AnswerComment(const QString &text, int result = mrOk)
    {
        rig->dialogs.onExecModal = [this, text, result](QDialog *dialog) {
            shownCaption = dialog->windowTitle();
            auto *edit = dialog->findChild<QLineEdit *>("edtComment");
            // Read before the new text is put in, so shownText is what the dialog offered the
            // operator. No button is clicked, so whatever the OK button checks is passed over
            // here; commentsHoldOnlyWhatTheFilesCanKeep clicks it for that reason.
            shownText = edit->text();
            edit->setText(text);
            return result;
        };
    }

private slots:
    // Each test gets a new stage, state and window, in that order, since SetUp hands the window
    // pointers to the other two. Only the delimiter is set on the new CKLState: the tests count on
    // its defaults of space as the skip key, letters that ignore case and debugging switched on.
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        GiveSlideAnArea(15);
        klState = std::make_unique<CKLState>();
        klState->delimiterAscii = 44;
        window = std::make_unique<TfrmPointCounting>();
    }
    // The window goes first, because it was given pointers to klState and the slide and closing it
    // ends the run that uses them. The check for null covers an init that did not get as far as
    // the window.
    void cleanup()
    {
        if (window)
            window->close();
        window.reset();
        klState.reset();
        rig.reset();
    }

    // Expected codes are Windows virtual-key codes, not characters: comma is 188 and not 44. The
    // keypad flag alone tells the two fives apart, 53 on the main block and 101 on the keypad. A
    // key without a code gives 0.
    void keyCodesAreThoseOfWindows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("code");
        QTest::newRow("left arrow") << int(Qt::Key_Left) << false << 37;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << false << 8;
        QTest::newRow("return") << int(Qt::Key_Return) << false << 13;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true << 13;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << 27;
        QTest::newRow("space") << int(Qt::Key_Space) << false << 32;
        QTest::newRow("delete") << int(Qt::Key_Delete) << false << 46;
        QTest::newRow("letter") << int(Qt::Key_Q) << false << 81;
        QTest::newRow("digit") << int(Qt::Key_5) << false << 53;
        QTest::newRow("keypad digit") << int(Qt::Key_5) << true << 101;
        QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
        QTest::newRow("comma") << int(Qt::Key_Comma) << false << 188;
        QTest::newRow("no code") << int(Qt::Key_unknown) << false << 0;
    }
    void keyCodesAreThoseOfWindows()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, code);
        QCOMPARE(VirtualKeyCode(key, keypad ? Qt::KeypadModifier : Qt::NoModifier), code);
    }

    // A skip key of 10 stands for Enter: code 13 is then logged as code 10 with "§", while with
    // space as the skip key the same 13 stays "\r" and is refused. Folding changes code and
    // character together, 97 to 65 and "a" to "A". The euro sign lies beyond Latin-1 but is
    // accepted, since Windows-1252 has it.
    void keyRulesMapAndRefuse_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("caseSignificant");
        QTest::addColumn<int>("skipKey");
        QTest::addColumn<int>("loggedCode");
        QTest::addColumn<QString>("loggedChar");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a folded") << 97 << false << 32 << 65 << "A" << true;
        QTest::newRow("a kept") << 97 << true << 32 << 97 << "a" << true;
        QTest::newRow("enter as skip") << 13 << false << 10 << 10 << "\u00A7" << true;
        QTest::newRow("enter not skip") << 13 << false << 32 << 13 << "\r" << false;
        QTest::newRow("delimiter") << 44 << false << 32 << 44 << "," << false;
        QTest::newRow("escape") << 27 << false << 32 << 27 << "\x1b" << false;
        QTest::newRow("euro sign") << 0x20AC << false << 32 << 0x20AC << "\u20AC" << true;
        // The files' code page has no such letter: it would come back as "?".
        QTest::newRow("outside the code page")
            << 0x0100 << false << 32 << 0x0100 << "\u0100" << false;
        // "§" marks the skip row: typed as a key it would be counted as a skip.
        QTest::newRow("paragraph sign, Enter skips")
            << 0xA7 << false << 10 << 0xA7 << "\u00A7" << false;
        QTest::newRow("paragraph sign, space skips")
            << 0xA7 << false << 32 << 0xA7 << "\u00A7" << false;
    }
    void keyRulesMapAndRefuse()
    {
        QFETCH(int, code);
        QFETCH(bool, caseSignificant);
        QFETCH(int, skipKey);
        const TPointCountKeyRules rules(caseSignificant, skipKey, QLatin1Char(','));
        // KeyToLoggedChar rewrites the code it is given, so it must run first; Accepts then judges
        // the mapped code and character, not those typed.
        qint32 mapped = code;
        const QChar logged = rules.KeyToLoggedChar(mapped);
        QTEST(int(mapped), "loggedCode");
        QTEST(QString(logged), "loggedChar");
        QTEST(rules.Accepts(mapped, logged), "accepted");
    }

    // A plain quarter of 405 would be 101, so the expected 100 shows that a little is kept back
    // before the rest is shared. With the flag set more is kept back, as 425 gives the same 100. A
    // table narrower than that gets columns of 0, not of a negative width.
    void columnsShareTheTableWidth()
    {
        QCOMPARE(CumulativeColumnWidth(405, false), 100);
        QCOMPARE(CumulativeColumnWidth(425, true), 100);
        QCOMPARE(CumulativeColumnWidth(10, true), 0);
    }

    // From the first showing the four columns share the table's width and their headers can
    // be read, on a new run as on a resumed one.
    void columnsShareTheTableFromTheFirstShowing_data()
    {
        QTest::addColumn<bool>("resumed");
        QTest::newRow("new run") << false;
        QTest::newRow("resumed run") << true;
    }
    void columnsShareTheTableFromTheFirstShowing()
    {
        QFETCH(bool, resumed);
        if (resumed) {
            UseFixture("ten");
            QVERIFY(Start(logModeResume));
        } else {
            StartNewRun();
        }
        // Widths are only settled once the window has been laid out and shown; read earlier, they
        // would be those of a table without its final size.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *table = Control<QTableView>("grdCumulative");
        const int width = CumulativeColumnWidth(table->width(), false);
        // Guards the comparison below: in a collapsed table all columns could agree on a width of
        // nearly nothing and still pass.
        QVERIFY2(width > 60, qPrintable(QString::number(width)));
        QHeaderView *header = table->horizontalHeader();
        for (int c = 0; c < TCumulativeTable::nColumns; ++c) {
            QCOMPARE(table->columnWidth(c), width);
            const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) < width, qPrintable(title));
        }
    }

    // Three counted points and one skip with Enter. The skip gets a record and moves the stage on,
    // so iStep ends at 4 while the total stays at 3. Each record holds the position at which the
    // key was typed, not the one the stage moves to afterwards.
    void shortRunWritesBothFilesByteForByte()
    {
        klState->skipKeyAscii = 10;
        StartNewRun();
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QCOMPARE(Label("txtTarget"), QStringLiteral("Target steps = 15"));
        QCOMPARE(Label("txtSkipKey"), QStringLiteral("\"Skip\" key = [Unprintable character]"));
        QCOMPARE(window->windowTitle(), QStringLiteral("KorvelLite: Logging count"));
        Type("ab");
        QCOMPARE(rig->Sent(4), MoveTo(2000, 1000) + MoveTo(3000, 1000));
        Type("a");
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(ReadFileBytes(File1()), header1 + "65,A,1000,1000\r\n66,B,2000,1000\r\n"
                                                   "65,A,3000,1000\r\n10,\xA7,4000,1000\r\n");
        // The skip causes the shares to be worked out again although no count changed. The change
        // compares the new share with the old one as printed to one decimal: |66.6667 - 66.7| /
        // 66.6667 gives 0.0005 for A, and |33.3333 - 33.3| / 33.3333 gives 0.0010 for B. The skip
        // row has neither share nor change.
        QCOMPARE(ReadFileBytes(File2()),
                 header2 + "A,2,66.7,0.0005\r\nB,1,33.3,0.0010\r\n\xA7,1,,\r\n");
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QCOMPARE(Label("txtRunningTotal"), QStringLiteral("Logged so far: 3"));
        QCOMPARE(slide->iStep, 4);
    }

    // Whatever the options and the keys, the pair a run writes passes the consistency check
    // and resumes with the same table. In keys, "<" is Back and "\n" the Enter key.
    void everythingTheRunWritesReadsBack_data()
    {
        // The rows pair delimiters with keys that could confuse a reader: an apostrophe as key, a
        // blank as delimiter (so Enter has to be the skip key), the decimal separator itself and a
        // letter. "a< " leaves A at 0 with only a skip counted, the case in which a key row has no
        // percentage.
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<int>("skipKey");
        QTest::addColumn<QString>("keys");
        QTest::newRow("comma, apostrophe key") << 44 << 32 << "a'b'";
        QTest::newRow("tab, apostrophe key") << 9 << 32 << "a'b'";
        QTest::newRow("semicolon") << 59 << 32 << "ab a'";
        QTest::newRow("vertical bar, Enter as skip key") << int('|') << 10 << "ab\n\na";
        QTest::newRow("a, Back, skip") << 44 << 32 << "a< ";
        QTest::newRow("a, Back, skip; tab") << 9 << 32 << "a< ";
        QTest::newRow("a, Back, Enter skip; semicolon") << 59 << 10 << "a<\n";
        QTest::newRow("blank, Enter as skip key") << 32 << 10 << "ab\na";
        QTest::newRow("full stop, the decimal separator") << int('.') << 32 << "ab a";
        QTest::newRow("letter x") << int('X') << 32 << "ab a";
    }
    void everythingTheRunWritesReadsBack()
    {
        QFETCH(int, delimiter);
        QFETCH(int, skipKey);
        QFETCH(QString, keys);
        klState->delimiterAscii = delimiter;
        klState->skipKeyAscii = skipKey;
        StartNewRun();
        for (const QChar key : keys) {
            if (key == QLatin1Char('<'))
                window->btnBackClick();
            else if (key == QLatin1Char('\n'))
                QTest::keyClick(window.get(), Qt::Key_Enter);
            else
                Type(QString(key));
        }
        // Taken before the window closes, because the resumed run fills the same table and list
        // again and is compared with these copies.
        const QStringList keysInTable = Column(TCumulativeTable::colKey);
        const QStringList sums = Column(TCumulativeTable::colSum);
        const QStringList records = Records();
        window->close();
        QCOMPARE(rig->dialogs.Texts(), QStringList());

        qint32 next = 0;
        QCOMPARE(ConsistencyErrors(delimiter, &next), QStringList());
        // Skips are records too, so the count the check returns has to match the whole list and
        // not the running total.
        QCOMPARE(next, qint32(records.size()));
        QVERIFY(Start(logModeResume));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QCOMPARE(Column(TCumulativeTable::colKey), keysInTable);
        QCOMPARE(Column(TCumulativeTable::colSum), sums);
        QCOMPARE(Records(), records);
    }

    // Keys append their records to the itemised file; a file changed behind the run's back (a
    // copy put back, an editor's save) is noticed and replaced whole at the next key, so the
    // file always ends as the run's list, byte for byte.
    void aFileChangedBehindTheRunIsReplacedWholeAtTheNextKey_data()
    {
        QTest::addColumn<QByteArray>("changedTo");
        QTest::newRow("cut short") << QByteArray("KORVEL");
        QTest::newRow("one line more") << QByteArray("x\r\n");
    }
    void aFileChangedBehindTheRunIsReplacedWholeAtTheNextKey()
    {
        QFETCH(QByteArray, changedTo);
        StartNewRun();
        Type("ab");
        const QByteArray afterTwo = header1 + "65,A,1000,1000\r\n66,B,2000,1000\r\n";
        QCOMPARE(ReadFileBytes(File1()), afterTwo);
        // The value "x\r\n" is added to the right content and makes the file too long; the other
        // value replaces the content and makes it too short. Appending blindly would be wrong in
        // both cases.
        const QByteArray changed = changedTo == "x\r\n" ? afterTwo + changedTo : changedTo;
        QVERIFY(WriteFileBytes(File1(), changed));
        Type("a");
        QCOMPARE(ReadFileBytes(File1()), afterTwo + "65,A,3000,1000\r\n");
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // The space bar's row names its key in the table; the cumulative file keeps the space.
    void theSpaceBarsRowNamesItsKey()
    {
        // Two counted points with a skip between them. In the file the skip row's key stays a
        // plain space, which is what the record parser takes for a skip key; the word "Space"
        // exists only in the grid's model. A stands at 100.0 because the skip is left out of the
        // shares.
        klState->skipKeyAscii = 32;
        StartNewRun();
        Type("a a");
        const QAbstractItemModel *shown = Control<QTableView>("grdCumulative")->model();
        QCOMPARE(shown->data(shown->index(0, TCumulativeTable::colKey)).toString(),
                 QStringLiteral("A"));
        QCOMPARE(shown->data(shown->index(1, TCumulativeTable::colKey)).toString(),
                 QStringLiteral("Space"));
        QCOMPARE(ReadFileBytes(File2()), header2 + "A,2,100.0,0.0000\r\n ,1,,\r\n");
    }

    // A refused key leaves list, file and stage as they were. The first refusal beeps once. With
    // beepInvalid set the next one beeps twice, which brings the total to 3.
    void theDelimiterKeyIsRefused()
    {
        StartNewRun();
        Type("a,");
        QCOMPARE(Records(), QStringList{"65,A,1000,1000"});
        QCOMPARE(rig->dialogs.beeps, 1);
        QCOMPARE(ReadFileBytes(File1()), header1 + "65,A,1000,1000\r\n");
        // One move for the key that was logged, none for the refused one.
        QCOMPARE(rig->port.Logged(), MoveTo(2000, 1000));
        klState->beepInvalid = true;
        Type(",");
        QCOMPARE(rig->dialogs.beeps, 3);
    }

    void caseDecidesWhetherLettersShareARow_data()
    {
        QTest::addColumn<bool>("caseSignificant");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("ignored") << false << QStringList{"A"}
                                 << QStringList{"65,A,1000,1000", "65,A,2000,1000"};
        QTest::newRow("significant")
            << true << QStringList{"a", "A"} << QStringList{"97,a,1000,1000", "65,A,2000,1000"};
    }
    // The option decides the logged code as well as the table row: "a" is recorded as 65 when case
    // is ignored and as 97 when it counts. With case significant the two letters get separate rows
    // in the order typed.
    void caseDecidesWhetherLettersShareARow()
    {
        QFETCH(bool, caseSignificant);
        klState->caseSignificant = caseSignificant;
        StartNewRun();
        Type("aA");
        QTEST(Column(TCumulativeTable::colKey), "keys");
        QTEST(Records(), "records");
    }

    // The skip has a row and a sum of 1 but no share or change, and A keeps 100.0 instead of
    // falling to 50.0. The running count stays at 1, while handlingSkips on the slide becomes 1.
    void enterAsSkipKeyLogsAParagraphSignThatDoesNotCount()
    {
        klState->skipKeyAscii = 10;
        StartNewRun();
        Type("a");
        QTest::keyClick(window.get(), Qt::Key_Enter);
        QCOMPARE(Records(), (QStringList{"65,A,1000,1000", "10,\u00A7,2000,1000"}));
        QCOMPARE(Column(TCumulativeTable::colKey), (QStringList{"A", "\u00A7"}));
        QCOMPARE(Cell(1, TCumulativeTable::colSum), QStringLiteral("1"));
        QCOMPARE(Cell(1, TCumulativeTable::colPercent), QString());
        QCOMPARE(Cell(1, TCumulativeTable::colChange), QString());
        QCOMPARE(Cell(0, TCumulativeTable::colPercent), QStringLiteral("100.0"));
        QCOMPARE(window->Run().nLogged, 1);
        QCOMPARE(slide->handlingSkips, 1);
    }

    // These keys must be dropped, not refused: there is no record and no beep either. Delete is
    // the special case, as it does carry a character, code 7F, which must not be taken for a key
    // to log.
    void keysThatTypeNoCharacterLogNothing_data()
    {
        // The text each key event carries on X11, where Delete types the DEL character.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("delete") << int(Qt::Key_Delete) << QString(QChar(0x7F));
        QTest::newRow("insert") << int(Qt::Key_Insert) << QString();
        QTest::newRow("right arrow") << int(Qt::Key_Right) << QString();
        QTest::newRow("F2") << int(Qt::Key_F2) << QString();
    }
    void keysThatTypeNoCharacterLogNothing()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        StartNewRun();
        // sendKeyEvent takes the text as an argument, so the test decides what the event carries;
        // keyClick would work out a text of its own.
        QTest::sendKeyEvent(QTest::Press, window.get(), Qt::Key(key), text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window.get(), Qt::Key(key), text, Qt::NoModifier);
        QCOMPARE(Records(), QStringList());
        QCOMPARE(ReadFileBytes(File1()), header1);
        QCOMPARE(rig->dialogs.beeps, 0);
    }

    // Space is the skip key of a new CKLState. Enter is then an invalid key with one beep, while
    // space is logged with code 32 and does not add to the running count.
    void enterIsRefusedWhenSpaceIsTheSkipKey()
    {
        StartNewRun();
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(Records(), QStringList());
        QCOMPARE(rig->dialogs.beeps, 1);
        QTest::keyClick(window.get(), Qt::Key_Space);
        QCOMPARE(Records(), QStringList{"32, ,1000,1000"});
        QCOMPARE(Cell(0, TCumulativeTable::colPercent), QString());
        QCOMPARE(window->Run().nLogged, 0);
    }

    // Q is left out of the running total and of the target, but not of the shares: with one A and
    // one Q the row shows 50.0. The target of 2 is therefore reached at the third key and not at
    // the second. Shares are padded to five characters in the table, hence the leading blank.
    void anIsolatedChannelCountsInItsRowButNotTowardsTheTarget()
    {
        klState->strLstIsolatedChannels = QStringList{"q"};
        StartNewRun();
        // Lowered after SetUp, so the pattern laid down for 15 points stays and only the moment of
        // the question changes.
        slide->nTarget = 2;
        Type("aq");
        QCOMPARE(Label("txtIsolatedChannelsTotal"), QStringLiteral("Isolated Channels Count: 1"));
        QCOMPARE(Label("txtIsolatedChannelsList"), QStringLiteral("Isolated Channels: q"));
        QCOMPARE(Label("txtRunningTotal"), QStringLiteral("Logged so far: 1"));
        QCOMPARE(Cell(1, TCumulativeTable::colPercent), QStringLiteral(" 50.0"));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        Type("a");
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Target reached; stop now?"});
    }

    // With a target of 3 the question comes at the third key and not again at the fourth. Two
    // steps back bring the count to 2, so the next key reaches the target afresh and asks once
    // more.
    void theTargetQuestionIsAskedOnce()
    {
        StartNewRun();
        slide->nTarget = 3;
        Type("abcd");
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Target reached; stop now?"});
        QCOMPARE(Records().size(), 4);
        QVERIFY(window->isVisible());
        // Back to two points; the third is the target again, and Yes ends the run as Exit does.
        Control<QPushButton>("btnBack")->click();
        Control<QPushButton>("btnBack")->click();
        rig->dialogs.answers << mrYes;
        Type("e");
        QCOMPARE(rig->dialogs.Texts().size(), 2);
        QVERIFY(!window->isVisible());
        // Holds only if xStep is not negative: ending the run has to leave the step positive,
        // whichever way the last row was walked.
        QCOMPARE(slide->xStep, std::abs(slide->xStep));
    }

    void theFirstCountOfAKeyChangesByOne()
    {
        StartNewRun();
        Type("a");
        // A key with no earlier share has nothing to be compared with, so its change is set to 1.
        // The total change is the sum of the rows' changes divided by the points counted, here 1 /
        // 1.
        QCOMPARE(Cell(0, TCumulativeTable::colChange), QStringLiteral("1"));
        QCOMPARE(Label("txtTotalChange"), QStringLiteral("Total change = 1.0000"));
        Type("ab");
        // A: 100 -> 66.7 is half its new share; B's first count is 1; over 3 points.
        QCOMPARE(Column(TCumulativeTable::colChange), (QStringList{"0.5000", "1"}));
        QCOMPARE(Column(TCumulativeTable::colPercent), (QStringList{" 66.7", " 33.3"}));
        QCOMPARE(Label("txtTotalChange"), QStringLiteral("Total change = 0.5000"));
    }

    void backReturnsToThePreviousPoint_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("back arrow") << "back arrow";
        QTest::newRow("backspace") << "backspace";
    }
    // All three ways must do the same. useBackArrow is switched on for the left arrow's sake, and
    // the other two have to work with it set.
    void backReturnsToThePreviousPoint()
    {
        QFETCH(QString, how);
        klState->useBackArrow = true;
        StartNewRun();
        auto back = [&] {
            if (how == "button")
                QTest::mouseClick(Control<QPushButton>("btnBack"), Qt::LeftButton);
            else if (how == "back arrow")
                QTest::keyClick(window.get(), Qt::Key_Left);
            else
                QTest::keyClick(window.get(), Qt::Key_Backspace);
        };
        Type("ab");
        QCOMPARE(slide->iStep, 2);
        rig->ClearSent();
        back();
        // The stage returns to the position of the record taken away, (2000, 1000), so that the
        // same point can be classified again.
        QCOMPARE(rig->Sent(2), MoveTo(2000, 1000));
        QCOMPARE(slide->iStep, 1);
        QCOMPARE(Records(), QStringList{"65,A,1000,1000"});
        QCOMPARE(Column(TCumulativeTable::colSum), (QStringList{"1", "0"}));
        QCOMPARE(ReadFileBytes(File1()), header1 + "65,A,1000,1000\r\n");
        // B's row stays with a sum of 0. A rises from 50.0 to 100.0, a change of 50 / 100 =
        // 0.5000. B's share is now 0 and cannot serve as a divisor, so its change is written as 0.
        QCOMPARE(ReadFileBytes(File2()), header2 + "A,1,100.0,0.5000\r\nB,0,0.0,0\r\n");
        // The next key logs the point the stage stands on again.
        rig->ClearSent();
        Type("c");
        QCOMPARE(Records().last(), QStringLiteral("67,C,2000,1000"));
        QCOMPARE(rig->Sent(2), MoveTo(3000, 1000));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // Taking away the only record leads to point 0 and switches the Back button off, while the
    // key's row remains with a sum of 0.
    void backWithOneRecordReturnsToTheStart()
    {
        StartNewRun();
        Type("a");
        rig->ClearSent();
        window->btnBackClick();
        QCOMPARE(rig->Sent(2), MoveTo(1000, 1000));
        QCOMPARE(slide->iStep, 0);
        QCOMPARE(Records(), QStringList());
        QCOMPARE(Column(TCumulativeTable::colSum), QStringList{"0"});
        QVERIFY(!Control<QPushButton>("btnBack")->isEnabled());
    }

    // Calls the handler directly because the button is disabled when there are no records, so a
    // click would not reach it. The handler must refuse for itself, with a message and without a
    // move.
    void backWithNoRecordStaysAtTheStart()
    {
        StartNewRun();
        window->btnBackClick();
        QCOMPARE(rig->dialogs.Texts(), QStringList{backAtStart});
        QCOMPARE(slide->iStep, 0);
        QCOMPARE(rig->port.Logged(), QStringList());
    }

    void aCountThatCannotBeDecrementedIsReportedAndTheFilesKept_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("button") << false;
        QTest::newRow("backspace") << true;
    }
    void aCountThatCannotBeDecrementedIsReportedAndTheFilesKept()
    {
        QFETCH(bool, byKey);
        // An edited cumulative file whose sums still agree with the itemised file, with a
        // count one less than which no 32-bit count can hold.
        const QByteArray records = "65,A,1000,1000\r\n65,A,2000,1000\r\n";
        // The three sums add up to -2147483648 + 2147483647 + 3 = 2, which agrees with the two
        // records, so the resume is accepted. Taking one from A would go below the smallest 32-bit
        // number.
        const QByteArray sums = "A,-2147483648,50.0,0\r\nB,2147483647,50.0,0\r\nC,3,1.0,0\r\n";
        UseFiles("edited", header1 + records, header2 + sums);
        QVERIFY(Start(logModeResume));
        // Read after the start, so that anything the resume itself writes to the file is not
        // blamed on Back.
        const QByteArray cumulative = ReadFileBytes(File2());
        rig->dialogs.Clear();
        if (byKey)
            QTest::keyClick(window.get(), Qt::Key_Backspace);
        else
            QTest::mouseClick(Control<QPushButton>("btnBack"), Qt::LeftButton);
        // The overflow has to surface before anything is saved: the itemised file still has both
        // records and the run stays open.
        QCOMPARE(rig->dialogs.Texts().value(0),
                 QStringLiteral("TfrmPointCounting.btnBackClick error: Integer overflow"));
        QCOMPARE(ReadFileBytes(File1()), header1 + records);
        QCOMPARE(ReadFileBytes(File2()), cumulative);
        QVERIFY(window->isVisible());
    }

    // Keys sent to the list or the grid are logged in the order typed, and Escape on the Exit
    // button neither logs nor closes. The buttons refuse focus, since a focused button would take
    // the space bar as a click on itself. After the comment dialog closes, focus must be back on
    // the window.
    void keysReachTheRunWhateverControlHasThem()
    {
        StartNewRun();
        QTest::keyClick(Control<QAbstractItemView>("lstSequential"), 'a');
        QTest::keyClick(Control<QTableView>("grdCumulative"), 'b');
        QTest::keyClick(Control<QPushButton>("btnExit"), Qt::Key_Escape);
        QCOMPARE(Records(), (QStringList{"65,A,1000,1000", "66,B,2000,1000"}));
        QVERIFY(window->isVisible());
        for (const char *name : {"btnBack", "btnAnnotate", "btnExit", "btnHelp"})
            QCOMPARE(Control<QPushButton>(name)->focusPolicy(), Qt::NoFocus);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        AnswerComment("x", mrCancel);
        QTest::mouseClick(Control<QPushButton>("btnAnnotate"), Qt::LeftButton);
        QVERIFY(window->hasFocus());
    }

    // Sums of 3, 7, 3 and 1 sort to 1, 3, 3, 7, and the two rows with 3 keep their order, A before
    // C. Later keys do not sort again; they count in whatever row their key now has.
    void sortingBySumOrdersTheRowsAndTheFile()
    {
        StartNewRun();
        Type("AAABBBBBBBCCCD");
        QCOMPARE(Column(TCumulativeTable::colSum), (QStringList{"3", "7", "3", "1"}));
        QHeaderView *header = Control<QTableView>("grdCumulative")->horizontalHeader();
        // The click goes to the header's viewport, which receives its mouse events, a few pixels
        // inside the section of the sum column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(Column(TCumulativeTable::colSum), (QStringList{"1", "3", "3", "7"}));
        QCOMPARE(Column(TCumulativeTable::colKey), (QStringList{"D", "A", "C", "B"}));
        // The header says which column the rows are in order of, until a new key is appended.
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        Type("D");
        const QList<QByteArray> lines = ReadFileBytes(File2()).split('\n');
        // D goes from 1 of 14 to 2 of 15. Its change uses the printed old share: (13.3333 - 7.1) /
        // 13.3333 = 0.4675. A and C fall from 21.4 to 20.0, which is 1.4 / 20 = 0.0700, and B
        // falls from 50.0 to 46.7, giving 0.0714. The file has its rows in the sorted order.
        QCOMPARE(lines.mid(2, 4), (QList<QByteArray>{"D,2,13.3,0.4675\r", "A,3,20.0,0.0700\r",
                                                     "C,3,20.0,0.0700\r", "B,7,46.7,0.0714\r"}));
        QCOMPARE(header->sortIndicatorSection(), 1);
        Type("E");
        QCOMPARE(header->sortIndicatorSection(), -1);
    }

    // With two points logged, the comment asked for belongs to point 3. It is held in commentStr
    // in the form of the file, with enclosing apostrophes and inner ones doubled, and is used up
    // by the next key: C has it and D does not.
    void annotationGoesToTheNextPoint()
    {
        StartNewRun();
        Type("ab");
        AnswerComment("it's quartz");
        QTest::mouseClick(Control<QPushButton>("btnAnnotate"), Qt::LeftButton);
        QCOMPARE(shownCaption, QStringLiteral("KorvelLite: Comment for Point 3"));
        QCOMPARE(window->Run().commentStr, QStringLiteral("'it''s quartz'"));
        Type("c");
        QCOMPARE(Records().last(), QStringLiteral("67,C,3000,1000,'it''s quartz'"));
        Type("d");
        QCOMPARE(Records().last(), QStringLiteral("68,D,4000,1000"));
        QVERIFY(ReadFileBytes(File1()).contains("67,C,3000,1000,'it''s quartz'\r\n68,D,"));
    }

    // With case not significant a letter and its capital share a row whatever the alphabet, and
    // Back and Delete take one from that row.
    void undoFoldsCaseAsCountingDoes_data()
    {
        QTest::addColumn<bool>("viaDelete");
        QTest::newRow("Back") << false;
        QTest::newRow("Delete") << true;
    }
    void undoFoldsCaseAsCountingDoes()
    {
        QFETCH(bool, viaDelete);
        StartNewRun();
        // 0xE9 and 0xC9 are the small and the capital e with acute accent. The row keeps the form
        // it was opened with, so the undo of the capital has to find the small letter's row.
        window->FormKeyPress(QLatin1Char('a'));
        window->FormKeyPress(QChar(0xE9));
        window->FormKeyPress(QChar(0xC9));
        QCOMPARE(Column(TCumulativeTable::colKey), (QStringList{"A", "\u00E9"}));
        QCOMPARE(Column(TCumulativeTable::colSum), (QStringList{"1", "2"}));
        if (viaDelete) {
            SelectLine(4);
            window->mnuDeleteClick();
        } else {
            window->btnBackClick();
        }
        QCOMPARE(Records().size(), 2);
        QCOMPARE(Column(TCumulativeTable::colSum), (QStringList{"1", "1"}));
        QCOMPARE(Column(TCumulativeTable::colPercent), (QStringList{" 50.0", " 50.0"}));
        QCOMPARE(ConsistencyErrors(), QStringList());
    }

    // A comment is one line of the code page's characters: a line break pasted into it would
    // split its record, and a letter the files cannot hold would be saved as "?".
    void commentsHoldOnlyWhatTheFilesCanKeep_data()
    {
        // A run of control characters becomes one blank: "\r\n" between two words leaves a single
        // space. A character outside the code page is different: the comment is refused with a
        // message, and the record is then written without one.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("line break") << "quartz\r\ngrain" << "65,A,1000,1000,'quartz grain'"
                                    << QStringList();
        QTest::newRow("tab and other control characters")
            << "mica\tbook\x01s" << "65,A,1000,1000,'mica book s'" << QStringList();
        QTest::newRow("Greek letter")
            << QString::fromUtf8("α-quartz") << "65,A,1000,1000"
            << QStringList{QString::fromUtf8(
                   "The comment cannot contain \"α\": the logging files hold only the "
                   "characters of the Windows-1252 code page. Please write it another way.")};
    }
    void commentsHoldOnlyWhatTheFilesCanKeep()
    {
        QFETCH(QString, typed);
        QFETCH(QString, record);
        QFETCH(QStringList, messages);
        StartNewRun();
        // The operator types the comment and clicks OK; a refused comment keeps the dialog
        // open, and the operator then cancels it.
        rig->dialogs.onExecModal = [&](QDialog *dialog) {
            // The result is set to cancel beforehand. If OK accepts the comment the dialog
            // replaces that result; if OK refuses it, cancel remains, just as if the operator had
            // then given up.
            dialog->setResult(mrCancel);
            dialog->findChild<QLineEdit *>("edtComment")->setText(typed);
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            return dialog->result();
        };
        QTest::mouseClick(Control<QPushButton>("btnAnnotate"), Qt::LeftButton);
        Type("a");
        QCOMPARE(Records(), QStringList{record});
        QCOMPARE(rig->dialogs.Texts(), messages);
        QCOMPARE(ConsistencyErrors(), QStringList());
    }

    void annotationOfAnExistingPoint_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("record");
        // The shown column has the comment without its apostrophes. An emptied comment removes the
        // whole fifth field, delimiter included. In the cancelled row the handler does put an
        // empty text into the box, so the old comment survives only if the dialog's result is
        // heeded.
        QTest::newRow("new comment") << "65,A,1000,1000"
                                     << "mica" << int(mrOk) << ""
                                     << "65,A,1000,1000,'mica'";
        QTest::newRow("changed") << "65,A,1000,1000,'quartz grain'"
                                 << "quartz, zoned" << int(mrOk) << "quartz grain"
                                 << "65,A,1000,1000,'quartz, zoned'";
        QTest::newRow("emptied") << "65,A,1000,1000,'quartz grain'"
                                 << "" << int(mrOk) << "quartz grain"
                                 << "65,A,1000,1000";
        QTest::newRow("cancelled") << "65,A,1000,1000,'quartz grain'"
                                   << "" << int(mrCancel) << "quartz grain"
                                   << "65,A,1000,1000,'quartz grain'";
    }
    void annotationOfAnExistingPoint()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        UseFiles("annotated", header1 + existing.toLatin1() + "\r\n66,B,2000,1000\r\n",
                 header2 + "A,1,50.0,0\r\nB,1,50.0,0\r\n");
        QVERIFY(Start(logModeResume));
        // Taken after the resume, so the last comparison shows that an annotation rewrites the
        // itemised file alone; counts and shares do not depend on comments.
        const QByteArray cumulativeBefore = ReadFileBytes(File2());
        SelectLine(2);
        AnswerComment(typed, answer);
        window->findChild<QAction *>("mnuAnnotate")->trigger();
        QCOMPARE(shownCaption, QStringLiteral("KorvelLite: Comment for Point 1"));
        QTEST(shownText, "shown");
        QFETCH(QString, record);
        QCOMPARE(Records().first(), record);
        QCOMPARE(ReadFileBytes(File1()), header1 + record.toLatin1() + "\r\n66,B,2000,1000\r\n");
        QCOMPARE(ReadFileBytes(File2()), cumulativeBefore);
    }

    // Unlike Back, deleting sends no move and leaves iStep at 3: the run goes on where it stands,
    // and the deleted position stays uncounted. B's row remains with a sum of 0.
    void deleteRemovesTheSelectedPointOnly()
    {
        StartNewRun();
        Type("abc");
        SelectLine(3);
        rig->ClearSent();
        window->findChild<QAction *>("mnuDelete")->trigger();
        QCOMPARE(Records(), (QStringList{"65,A,1000,1000", "67,C,3000,1000"}));
        QCOMPARE(Column(TCumulativeTable::colSum), (QStringList{"1", "0", "1"}));
        QCOMPARE(slide->iStep, 3);
        QCOMPARE(rig->port.Logged(), QStringList());
        QCOMPARE(Label("txtRunningTotal"), QStringLiteral("Logged so far: 2"));
        // A header line is not a point.
        SelectLine(1);
        window->findChild<QAction *>("mnuDelete")->trigger();
        QCOMPARE(Records().size(), 2);
    }

    void theListShortcutsWorkFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("Ctrl+D deletes")
            << int(Qt::Key_D) << QStringList{"65,A,1000,1000", "67,C,3000,1000"};
        QTest::newRow("Ctrl+A annotates")
            << int(Qt::Key_A)
            << QStringList{"65,A,1000,1000", "66,B,2000,1000,'mica'", "67,C,3000,1000"};
    }
    // Shortcuts only fire in the active window, hence the wait. No beep may be heard, since that
    // would mean the letter also reached the run as a key to log.
    void theListShortcutsWorkFromTheKeyboard()
    {
        QFETCH(int, key);
        StartNewRun();
        Type("abc");
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        SelectLine(3);
        AnswerComment("mica");
        QTest::keyClick(window.get(), Qt::Key(key), Qt::ControlModifier);
        QTEST(Records(), "records");
        QCOMPARE(rig->dialogs.beeps, 0);
    }

    void resumeAfterTenRecordsReturnsToTheNextPoint()
    {
        UseFixture("ten");
        QVERIFY(Start(logModeResume));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        // Five times to the last point logged, then on to pattern point 10.
        QStringList expected;
        for (int n = 0; n < 5; ++n)
            expected << MoveTo(1000, 2000);
        // Ten records end on point 9 at (1000, 2000), and the next point is the first of the third
        // row. With the five moves before it that makes six moves, or twelve commands.
        expected << MoveTo(1000, 3000);
        QCOMPARE(rig->Sent(12), expected);
        QCOMPARE(slide->iStep, 10);
        // The last two points ran right to left along their row.
        QCOMPARE(slide->xStep, -1000);
        QCOMPARE(window->Run().nLogged, 10);
        QCOMPARE(Column(TCumulativeTable::colKey), (QStringList{"A", "Q", "F"}));
        rig->ClearSent();
        Type("f");
        QCOMPARE(Records().last(), QStringLiteral("70,F,1000,3000"));
        // The third row runs left to right, so the next move goes to the right although xStep was
        // -1000 on resuming. Closing then has to leave xStep positive again.
        QCOMPARE(rig->Sent(2), MoveTo(2000, 3000));
        window->close();
        QCOMPARE(slide->xStep, 1000);
    }

    // The first key after a resume appends its record to the itemised file as every later key
    // does, when the file is as the run would have written it; a file the run would write
    // otherwise (bare line feeds, a blank line) is replaced whole by the first save, as before.
    void firstKeyAfterResumeAppendsToTheItemisedFile_data()
    {
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<bool>("appended");
        QTest::newRow("as the run writes it") << QByteArray("\r\n") << true;
        QTest::newRow("bare line feeds") << QByteArray("\n") << false;
    }
    void firstKeyAfterResumeAppendsToTheItemisedFile()
    {
        QFETCH(QByteArray, separator);
        QFETCH(bool, appended);
        QByteArray written = ReadFileBytes(TestDataPath("pointcount-run/ten.lg1"));
        // For the "\r\n" row this changes nothing; for the other it leaves bare line feeds, so the
        // file no longer has the bytes the run would write.
        written.replace("\r\n", separator);
        UseFiles("resumed", written, ReadFileBytes(TestDataPath("pointcount-run/ten.lg2")));
        QVERIFY(Start(logModeResume));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        // Created after the start, so that only the steps of the one key are recorded.
        TFileStepRecorder recorder;
        Type("f");
        QByteArray expected = written;
        expected.replace(separator, "\r\n");
        expected += "70,F,1000,3000\r\n";
        QCOMPARE(ReadFileBytes(File1()), expected);
        QList<TFileStep> steps;
        for (const TFileStep &step : recorder.steps) {
            // A rename touches the itemised file through newPath, so both names are looked at.
            // Steps on the cumulative file are left out.
            if (step.path == File1() || step.newPath == File1())
                steps << step;
        }
        // An append is one write at the old end of the file, with just the new record's bytes,
        // followed by a sync. A replacement is recognised by its last step, a rename involving the
        // itemised file.
        if (appended) {
            QCOMPARE(steps.size(), 2);
            QCOMPARE(steps[0].kind, TFileStep::TKind::Write);
            QCOMPARE(steps[0].offset, qint64(written.size()));
            QCOMPARE(steps[0].bytes, QByteArray("70,F,1000,3000\r\n"));
            QCOMPARE(steps[1].kind, TFileStep::TKind::Sync);
        } else {
            QVERIFY(!steps.isEmpty());
            QCOMPARE(steps.last().kind, TFileStep::TKind::Rename);
        }
    }

    // A key paints the row it adds to a list scrolled to its end, not the rows already there,
    // and the totals it changes move none of the labels above the list.
    void aKeyPaintsTheNewRowAndMovesNoLabel()
    {
        // Made low before it is shown, so that nine records already overflow the list; the check
        // of the scroll bar's maximum confirms it.
        window->resize(760, 260);
        StartNewRun();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *list = window->findChild<TUniformRowView *>("lstSequential");
        QVERIFY(list);
        // Nine points: the list is longer than its view, and the next total has two digits.
        Type("aqfaqfaqf");
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        // Delivers the repaints still pending from the nine keys. Otherwise the recorder below
        // would count them as caused by the tenth.
        QCoreApplication::processEvents();
        QList<QRect> labels;
        const QList<QLabel *> allLabels = window->findChildren<QLabel *>();
        for (const QLabel *label : allLabels)
            labels << label->geometry();
        TPaintRecorder recorder(list->viewport());
        Type("q");
        // Painting happens later, on the event loop, so the test waits for it. Two row heights are
        // allowed for the new row and its neighbour; a repaint of the whole list would be far
        // higher.
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        QVERIFY2(recorder.painted.boundingRect().height() <= 2 * list->RowHeight(),
                 qPrintable(QStringLiteral("painted %1 pixels high, a row is %2")
                                .arg(recorder.painted.boundingRect().height())
                                .arg(list->RowHeight())));
        QCOMPARE(window->findChild<QLabel *>("txtRunningTotal")->text(),
                 QStringLiteral("Logged so far: 10"));
        for (int i = 0; i < allLabels.size(); ++i)
            QCOMPARE(allLabels[i]->geometry(), labels[i]);
    }

    // Nothing a key changes asks the window for a new layout: the totals' labels keep their
    // size whatever their digits, and each stays wide enough for its text.
    void aKeyAsksForNoLayout_data()
    {
        QTest::addColumn<QString>("isolated");
        QTest::addColumn<QString>("total");
        // Seventeen keys are typed, "aqf" and then fourteen more. Six of them are "q", so with
        // that channel isolated the total is 17 - 6 = 11. Both totals go from one digit to two,
        // the step that could make a label ask for more room.
        QTest::newRow("no isolated channel") << "" << "Logged so far: 17";
        QTest::newRow("an isolated channel") << "q" << "Logged so far: 11";
    }
    void aKeyAsksForNoLayout()
    {
        QFETCH(QString, isolated);
        if (!isolated.isEmpty())
            klState->strLstIsolatedChannels = QStringList{isolated};
        StartNewRun();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Type("aqf");
        QCoreApplication::processEvents();
        auto *panel = window->findChild<QWidget *>("pnlTop");
        QVERIFY(panel);
        const QList<QLabel *> labels = panel->findChildren<QLabel *>();
        class TLayoutRequests : public QObject
        {
        public:
            bool eventFilter(QObject *, QEvent *event) override
            {
                // A widget asks for a new layout through a posted LayoutRequest event. The filter
                // counts these on the panel and the window and lets them pass.
                requests += event->type() == QEvent::LayoutRequest ? 1 : 0;
                return false;
            }
            int requests = 0;
        } requests;
        panel->installEventFilter(&requests);
        window->installEventFilter(&requests);
        // From one digit to two, and a total change that turns negative.
        Type("aqfaqfaqfaqfaq");
        // Posted requests only arrive when events are processed; without this call the count would
        // be 0 whatever the keys had done.
        QCoreApplication::processEvents();
        QCOMPARE(requests.requests, 0);
        QTEST(Label("txtRunningTotal"), "total");
        for (QLabel *label : labels) {
            if (label->isHidden())
                continue;
            // The reverse side of fixed sizes: a label that never asks for room must have been
            // wide enough from the start. Hidden labels are passed over.
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(label->objectName() + " is too narrow for " + label->text()));
        }
    }

    // A record whose text changes (annotated, reclassified, or moved up by a delete) shows its
    // new text: the list paints what a list without any kept layout paints.
    void aChangedRecordShowsItsNewText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("annotated") << "annotate";
        QTest::newRow("reclassified") << "reclassify";
        QTest::newRow("one above deleted") << "delete";
    }
    // A second view with a stock delegate shares the model, font, row height and size, so any
    // difference between the pictures comes from the list's own way of painting.
    void aChangedRecordShowsItsNewText()
    {
        QFETCH(QString, change);
        StartNewRun();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Type("aqfab");
        auto *list = window->findChild<TUniformRowView *>("lstSequential");
        TUniformRowView plain;
        QStyledItemDelegate stockDelegate;
        plain.setItemDelegate(&stockDelegate);
        plain.setModel(list->model());
        plain.setFont(list->font());
        plain.SetRowHeight(list->RowHeight());
        plain.resize(list->size());
        plain.show();
        // Both pictures are brought to one pixel format, since images of different formats would
        // not compare as equal pictures reliably.
        const auto picture = [](TUniformRowView *view) {
            return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Shows that the views agree before the change, and also makes the list paint its rows
        // once. A text kept from that painting is what could wrongly show up after the change.
        QCOMPARE(picture(list), picture(&plain));
        const int line = klState->nHeaderLines + 1;
        if (change == "annotate") {
            SelectLine(line);
            AnswerComment("undulose");
            window->findChild<QAction *>("mnuAnnotate")->trigger();
            QCOMPARE(Records()[1], QStringLiteral("81,Q,2000,1000,'undulose'"));
        } else if (change == "reclassify") {
            const QDate day(2026, 3, 14);
            // Fixes the day the run writes into its reclassification comment, so the expected
            // record does not depend on when the test runs.
            window->Run().SetToday([day] { return day; });
            QVERIFY(window->Run().Reclassify(line, 'f'));
            QCOMPARE(Records()[1], QStringLiteral("70,F,2000,1000,'reclassified from Q to F on ") +
                                       ReclassificationDayText(day) + "'");
        } else {
            // Deletes the first point, so the third record, F at (3000, 1000), moves up into the
            // row that showed Q.
            SelectLine(line - 1);
            window->findChild<QAction *>("mnuDelete")->trigger();
            QCOMPARE(Records()[1], QStringLiteral("70,F,3000,1000"));
        }
        // The two views have separate selections; a highlighted row in the list alone would make
        // the pictures differ.
        list->selectionModel()->clearSelection();
        QCOMPARE(picture(list), picture(&plain));
    }

    // While resume puts the stage at the last point the hour-glass shows and the event loop goes
    // on (the window repaints); a key typed then is held, and logged at the next point once the
    // stage is there.
    void resumeHoldsKeysUntilTheStageIsInPlace()
    {
        // The pause clock is replaced by one that moves 50 ms with each reading, so the pauses
        // pass without real waiting. The first reading posts a press and release of F, which
        // places the key in the middle of the resume.
        UseFixture("ten");
        qint64 now = 0;
        int ticks = 0;
        bool waitCursor = true;
        Process::SetPauseClock([&] {
            if (ticks++ == 0) {
                QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F,
                                                                        Qt::NoModifier, "f"));
                QCoreApplication::postEvent(window.get(),
                                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_F,
                                                          Qt::NoModifier, "f"));
            }
            const QCursor *cursor = QGuiApplication::overrideCursor();
            // Stays true only if the hour-glass was showing at every reading; a single reading
            // without it makes the result false for good.
            waitCursor = waitCursor && cursor && cursor->shape() == Qt::WaitCursor;
            return now += 50;
        });
        const bool started = Start(logModeResume);
        // The clock refers to local variables of this test, so it has to be removed before the
        // function can return. That is why it comes before the check of started, which returns on
        // failure.
        Process::SetPauseClock({});
        QVERIFY(started);
        // Five pauses of 250 ms on the pause clock, each waited for on the event loop.
        QVERIFY(ticks >= 5 * 5);
        QVERIFY(waitCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The key has arrived by now but is still held: there are ten records, and the first
        // twelve commands are those of the resume alone. The eleventh record appears once the
        // event loop runs again.
        QCOMPARE(Records().size(), 10);
        QStringList expected;
        for (int n = 0; n < 5; ++n)
            expected << MoveTo(1000, 2000);
        expected << MoveTo(1000, 3000);
        QCOMPARE(rig->Sent(12).mid(0, 12), expected);
        QTRY_COMPARE(Records().size(), 11);
        QCOMPARE(Records().last(), QStringLiteral("70,F,1000,3000"));
        QCOMPARE(rig->Sent(14).mid(12), MoveTo(2000, 3000));
    }

    // A deleted record leaves the count one short of the walk: the resumed run goes on after
    // the last position logged, so no position is logged twice and none is left out.
    void resumeAfterADeleteGoesOnAfterTheLastPosition_data()
    {
        // Ten keys log points 0 to 9. Without an early record, nine remain and the last is still
        // point 9, so point 10 at (1000, 3000) follows; going by the count of nine would log point
        // 9 twice. Without the last record, point 8 is the last and point 9 at (1000, 2000) comes
        // next.
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("next");
        QTest::newRow("first point deleted") << 0 << "65,A,1000,3000";
        QTest::newRow("a middle point deleted") << 4 << "65,A,1000,3000";
        // The last point's record is gone: its position is counted again, once.
        QTest::newRow("last point deleted") << 9 << "65,A,1000,2000";
    }
    void resumeAfterADeleteGoesOnAfterTheLastPosition()
    {
        QFETCH(int, deleted);
        StartNewRun();
        Type("aqafaqafaq");
        SelectLine(klState->nHeaderLines + deleted);
        window->findChild<QAction *>("mnuDelete")->trigger();
        window->close();
        QVERIFY(Start(logModeResume));
        Type("a");
        const QStringList records = Records();
        QCOMPARE(records.size(), 10);
        QTEST(records.last(), "next");
        QStringList positions;
        // Fields 2 and 3 of a record are x and y. Ten records must leave ten different pairs once
        // duplicates are removed.
        for (const QString &record : records)
            positions << record.section(QLatin1Char(','), 2, 3);
        positions.removeDuplicates();
        QCOMPARE(positions.size(), 10);
    }

    void backIsEnabledExactlyWhenTheFilesHoldRecords_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("two records") << QByteArray("65,A,1000,1000\r\n66,B,2000,1000\r\n") << true;
        QTest::newRow("none") << QByteArray() << false;
    }
    void backIsEnabledExactlyWhenTheFilesHoldRecords()
    {
        QFETCH(QByteArray, records);
        QFETCH(bool, enabled);
        // The window lives for the whole program: a run before this one left Back as it was.
        StartNewRun("earlier");
        Type("a");
        // Puts the button into the opposite state to the one expected later, so a state left over
        // from the earlier run would fail the test.
        if (enabled)
            window->btnBackClick();
        QCOMPARE(Control<QPushButton>("btnBack")->isEnabled(), !enabled);
        window->close();
        const QByteArray sums = records.isEmpty() ? QByteArray() : "A,1,50.0,0\r\nB,1,50.0,0\r\n";
        UseFiles("later", header1 + records, header2 + sums);
        QVERIFY(Start(logModeResume));
        QCOMPARE(Control<QPushButton>("btnBack")->isEnabled(), enabled);
    }

    void resumeInfersTheDirectionAndTheNextPoint_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("nextMove");
        QTest::addColumn<int>("iStep");
        QTest::addColumn<int>("xStep");
        // The last position decides the step, not the count: two records ending at (5000, 1000),
        // which is point 4, resume at step 5. The walk then runs leftwards, so xStep is -1000.
        QTest::newRow("new row begun at the right edge")
            << QByteArray("65,A,5000,2000\r\n65,A,5000,1000\r\n") << 2 << MoveTo(5000, 2000) << 5
            << -1000;
        QTest::newRow("same row, x growing") << QByteArray("65,A,1000,1000\r\n65,A,2000,1000\r\n")
                                             << 2 << MoveTo(3000, 1000) << 2 << 1000;
        // 16 records on a 15-point pattern: the uninterrupted run would stand on walk point 16,
        // the in-fill point between pattern points 1 and 2.
        QByteArray sixteen;
        for (int i = 0; i < 16; ++i)
            sixteen += "65,A,1000,1000\r\n";
        // The records of this and the next row share one position, so here the count decides.
        // In-fill points lie half a step beyond pattern points: step 15 is point 0 plus (500,
        // 500), or (1500, 1500), and step 16 is point 1 plus the same, or (2500, 1500).
        QTest::newRow("past the pattern") << sixteen << 16 << MoveTo(2500, 1500) << 16 << 1000;
        QByteArray fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen += "65,A,1000,1000\r\n";
        QTest::newRow("at the end of the pattern")
            << fifteen << 15 << MoveTo(1500, 1500) << 15 << 1000;
    }
    void resumeInfersTheDirectionAndTheNextPoint()
    {
        QFETCH(QByteArray, records);
        QFETCH(int, count);
        UseFiles("resumed", header1 + records,
                 header2 + "A," + QByteArray::number(count) + ",100.0,0\r\n");
        QVERIFY(Start(logModeResume));
        // The target is 15, so the rows with 15 and 16 records bring up the warning and the rows
        // with 2 do not. In all cases the run starts.
        QCOMPARE(rig->dialogs.Texts(),
                 count < slide->nTarget
                     ? QStringList()
                     : QStringList{"Warning - this file has already completed its target."});
        QTEST(rig->Sent(12).mid(10), "nextMove");
        QTEST(int(slide->iStep), "iStep");
        QTEST(int(slide->xStep), "xStep");
    }

    // Past the end of the pattern a resumed run goes on exactly where the uninterrupted run
    // would have: no in-fill point is left out.
    void resumePastThePatternGoesWhereTheRunWouldHave_data()
    {
        QTest::addColumn<int>("keys");
        QTest::newRow("first in-fill point next") << 15;
        QTest::newRow("second in-fill point next") << 16;
        QTest::newRow("second pass") << 31;
    }
    void resumePastThePatternGoesWhereTheRunWouldHave()
    {
        QFETCH(int, keys);
        StartNewRun();
        Type(QString(keys, QLatin1Char('a')));
        // Position and step are read while the uninterrupted run is still open; they are the
        // reference for the last move of the resumed one.
        const TSteppingStage &stage = *slide->steppingStage;
        const qint32 x = stage.x;
        const qint32 y = stage.y;
        const qint32 step = slide->iStep;
        window->close();
        rig->ClearSent();
        QVERIFY(Start(logModeResume));
        QCOMPARE(rig->Sent(12).mid(10), MoveTo(x, y));
        QCOMPARE(slide->iStep, step);
    }

    void resumeWithAnUnreadableLastRecordStartsFromTheOrigin()
    {
        UseFiles("unreadable", header1 + "65,A,1000,1000\r\n65,A,x,1000\r\n",
                 header2 + "A,2,100.0,0\r\n");
        // Set to a value that could not come from the two records, so the test can tell that an
        // unreadable last record leaves the step index alone. The run still starts, after two
        // messages.
        slide->iStep = 3;
        QVERIFY(Start(logModeResume));
        QCOMPARE(rig->dialogs.Texts(),
                 (QStringList{"Error reading x-coord from last line; expecting it to be first "
                              "field in <<x,1000>>",
                              "Error reading co-ordinates of last point from record "
                              "<<65,A,x,1000>>"}));
        QCOMPARE(rig->dialogs.messages.value(0).type, TMsgDlgType::mtWarning);
        // Five times to (0, 0), then to the pattern point of the unchanged step index.
        QStringList expected;
        for (int n = 0; n < 5; ++n)
            expected << MoveTo(0, 0);
        expected << MoveTo(4000, 1000);
        QCOMPARE(rig->Sent(12), expected);
        QCOMPARE(slide->iStep, 3);
        QCOMPARE(slide->xStep, 1000);
    }

    void resumeAfterOneRecordGoesToPointOne()
    {
        UseFiles("one", header1 + "65,A,1000,1000\r\n", header2 + "A,1,100.0,1\r\n");
        QVERIFY(Start(logModeResume));
        QCOMPARE(slide->iStep, 1);
        QCOMPARE(rig->Sent(12).mid(10), MoveTo(2000, 1000));
    }

    void resumingDisagreeingFilesOffersTheRebuild_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("declined") << int(mrNo);
        QTest::newRow("rebuilt") << int(mrYes);
    }
    // Declining keeps the window hidden and the cumulative file byte for byte as it was. Agreeing
    // rebuilds the file before the run starts, without a further message.
    void resumingDisagreeingFilesOffersTheRebuild()
    {
        QFETCH(int, answer);
        UseFixture("crash");
        const QByteArray before = ReadFileBytes(File2());
        rig->dialogs.answers << answer;
        const bool shown = Start(logModeResume);
        const QStringList texts = rig->dialogs.Texts();
        QCOMPARE(texts.value(0), "File " + File1() +
                                     " has 4 lines; expecting 3 from the cumulative total file (" +
                                     File2() + ").");
        QVERIFY(texts.value(1).startsWith("The cumulative file " + File2() +
                                          " does not agree with the itemised file " + File1()));
        QCOMPARE(rig->dialogs.messages.value(1).type, TMsgDlgType::mtConfirmation);
        if (answer == mrNo) {
            QVERIFY(!shown);
            QCOMPARE(texts.size(), 2);
            QCOMPARE(ReadFileBytes(File2()), before);
            return;
        }
        QVERIFY(shown);
        QCOMPARE(texts.size(), 2);
        // The rows keep their order; the itemised file gives the counts.
        QCOMPARE(ReadFileBytes(File2()), header2 + "A,2,50.0,0.3340\r\nQ,2,50.0,0.3340\r\n");
        // Four itemised records mean that point 4 at (5000, 1000) is next. The changes written by
        // the rebuild are what old shares of 66.7 and 33.3 give against a new 50.0: 16.7 / 50 =
        // 0.3340.
        QCOMPARE(slide->iStep, 4);
        QCOMPARE(rig->Sent(12).mid(10), MoveTo(5000, 1000));
        Type("q");
        // The next Q makes 2 and 3 of 5. A falls from 50.0 to 40.0, a change of 10 / 40 = 0.2500,
        // and Q rises to 60.0, a change of 10 / 60 = 0.1667.
        QCOMPARE(ReadFileBytes(File2()), header2 + "A,2,40.0,0.2500\r\nQ,3,60.0,0.1667\r\n");
    }

    // A pattern the stage cannot count as it stands is reported before the count starts,
    // and the count does not start: nothing is moved and the files stay as they were.
    void aPatternBeyondTheTravelOrOnOneSpotIsRefused_data()
    {
        QTest::addColumn<TRect>("area");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("problem");
        // 5 x 4 points, 2500 apart from x = 1000 to 11 000: three in each row lie right of the
        // travel.
        QTest::newRow("area wider than the travel")
            << AreaWithCorners(1000, 1000, 11000, 6000) << int(csRectangular) << 20
            << "12 of its 20 points lie outside the stage's travel (x 0 to 5000, y 0 to 25000), "
               "the first at (6000, 1000)";
        // A line of 10 units holds no room for 20 points: every step is 0.
        QTest::newRow("points on one spot")
            << AreaWithCorners(1000, 1000, 1010, 3000) << int(csSingleLine) << 20
            << "19 of its points fall on a position the pattern already holds, the first at "
               "(1000, 3000)";
    }
    void aPatternBeyondTheTravelOrOnOneSpotIsRefused()
    {
        QFETCH(TRect, area);
        QFETCH(int, shape);
        QFETCH(int, target);
        QFETCH(QString, problem);
        // With x limited to 5000, the columns at 6000, 8500 and 11000 drop out in each of four
        // rows, which makes the 12 points of the message. The y limit is wide enough not to
        // matter.
        rig->stage->maxExtensionX = 5000;
        rig->stage->maxExtensionY = 25000;
        slide->areaOfInterest = area;
        slide->coverageShape = TCoverageShape(shape);
        slide->nTarget = target;
        UseFiles("count", header1, header2);
        rig->dialogs.Clear();
        QVERIFY(!Start(logModeNew));
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"The stepping pattern cannot be counted: " + problem +
                             ". Change the area of interest (Slide | Area of Interest, Slide | "
                             "Configure) or the stage's travel (Stepper | Configure)."});
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(rig->port.Logged(), QStringList());
        QCOMPARE(ReadFileBytes(File1()), header1);
        QCOMPARE(ReadFileBytes(File2()), header2);
        // Within the travel the same area counts.
        rig->stage->maxExtensionX = 52500;
        // A wider travel does not help a line too short for its points, so that area is lengthened
        // as well: 19000 units over 19 gaps give steps of 1000.
        if (shape == csSingleLine)
            slide->areaOfInterest = AreaWithCorners(1000, 1000, 20000, 3000);
        rig->dialogs.Clear();
        QVERIFY(Start(logModeNew));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // For a new run any line in the itemised file counts as header, so two header lines and ten
    // records are reported as 12. Both files are reported, not just the first one found wrong.
    void aNewRunNeedsEmptyFiles()
    {
        UseFixture("ten");
        QVERIFY(!Start(logModeNew));
        QCOMPARE(rig->dialogs.Texts(),
                 (QStringList{"File " + File1() + " has 12 header lines; expecting 2",
                              "File " + File2() +
                                  " is not empty or has the wrong number of header lines "
                                  "(should have 2)."}));
        // The stage goes to the start of the area in any case.
        QCOMPARE(rig->Sent(2), MoveTo(1000, 1000));
        QCOMPARE(slide->iStep, 0);
    }

    void aFailedSaveIsReportedAndRetriedAtTheNextKey_data()
    {
        QTest::addColumn<bool>("itemisedFails");
        QTest::newRow("itemised file") << true;
        QTest::newRow("cumulative file") << false;
    }
    void aFailedSaveIsReportedAndRetriedAtTheNextKey()
    {
        QFETCH(bool, itemisedFails);
        // The two files get a folder each, so that one can be made unwritable while the other
        // still saves.
        QVERIFY(QDir().mkpath(Documents("one")));
        QVERIFY(QDir().mkpath(Documents("two")));
        klState->lgFileName1 = Documents("one/run.lg1");
        klState->lgFileName2 = Documents("two/run.lg2");
        QVERIFY(WriteFileBytes(File1(), header1));
        QVERIFY(WriteFileBytes(File2(), header2));
        QVERIFY(Start(logModeNew));
        Type("a");
        // The folder goes away and a file takes its name: nothing can be written there.
        const QString folder = Documents(itemisedFails ? "one" : "two");
        QVERIFY(QDir().rename(folder, folder + ".away"));
        // A plain file under the folder's name blocks the path itself, so the save fails without
        // any need to change permissions.
        QVERIFY(WriteFileBytes(folder, "not a folder"));
        rig->dialogs.Clear();
        Type("b");
        const QStringList texts = rig->dialogs.Texts();
        // A failed itemised save gives an error and a second message naming both files to copy. A
        // failed cumulative save gives a single warning.
        if (itemisedFails) {
            QCOMPARE(texts.size(), 2);
            QVERIFY2(texts[0].startsWith("UpdateFiles: Cannot save file \"" + File1() + "\". "),
                     qPrintable(texts[0]));
            QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtError);
            QCOMPARE(texts[1], checkBackups.arg(File1(), File2()));
            QCOMPARE(rig->dialogs.messages[1].type, TMsgDlgType::mtInformation);
        } else {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts[0].startsWith("Operation \"Save grid to 2nd file\" failed: "),
                     qPrintable(texts[0]));
            QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
        }
        // The point typed during the failure is kept in memory: the list has two records, while
        // FilesAreUpToDate tells that the disk is behind.
        QVERIFY(!window->FilesAreUpToDate());
        QCOMPARE(Records().size(), 2);

        // Closing now would lose the point: the operator is asked, and No keeps the run.
        rig->dialogs.Clear();
        rig->dialogs.answers << mrNo;
        QTest::mouseClick(Control<QPushButton>("btnExit"), Qt::LeftButton);
        QVERIFY(window->isVisible());
        QVERIFY(rig->dialogs.Texts().last().startsWith("The logging files could not be saved"));

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(folder + ".away", folder));
        rig->dialogs.Clear();
        // The next key writes what the failed save left out as well as its own record, so B and C
        // both appear in the file. After that the run closes without a question.
        Type("c");
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QVERIFY(window->FilesAreUpToDate());
        QCOMPARE(ReadFileBytes(File1()), header1 + "65,A,1000,1000\r\n66,B,2000,1000\r\n"
                                                   "67,C,3000,1000\r\n");
        QVERIFY(ReadFileBytes(File2()).startsWith(header2 + "A,1,33.3,"));
        window->close();
        QVERIFY(!window->isVisible());
    }

    void aSkipWritesThePatternToTheTraceBeforeAndAfterCountingSkips_data()
    {
        QTest::addColumn<bool>("debugging");
        QTest::newRow("debugging") << true;
        QTest::newRow("not debugging") << false;
    }
    // The pattern is written twice for a skip, before and after the skips are counted, whether
    // debugging is on or not. The lines of text around it come only with debugging, so without it
    // the added bytes are exactly two copies.
    void aSkipWritesThePatternToTheTraceBeforeAndAfterCountingSkips()
    {
        QFETCH(bool, debugging);
        klState->debugStepper = debugging;
        StartNewRun();
        QByteArray pattern;
        for (int i = 0; i < slide->stepsX.Count(); ++i)
            pattern += QByteArray::number(slide->stepsX.GetInteger(i)) + ", " +
                       QByteArray::number(slide->stepsY.GetInteger(i)) + "\r\n";
        QCOMPARE(slide->stepsX.Count(), 15);
        const QString traceName = Documents("DebugStepper.txt");
        // Only what is added after this point is examined, since starting the run may already have
        // written to the trace.
        const qint64 before = QFileInfo(traceName).size();
        Type("a");
        QTest::keyClick(window.get(), Qt::Key_Space);
        const QByteArray added = ReadFileBytes(traceName).mid(before);
        if (debugging) {
            QVERIFY(added.contains("\r\n" + pattern +
                                   "Leaving NSkippedSoFar, nSkips = 0, iRowSkipCount = -1\r\n" +
                                   pattern + "Skipped point at: 2000 , 1000\r\n"));
        } else {
            QCOMPARE(added, pattern + pattern);
        }
    }

    void theRunKeepsItsTraceAndDebugFile()
    {
        StartNewRun();
        Type("ab");
        window->btnBackClick();
        // The debug file is read after the window has closed, because its last line checked here
        // is written when the run ends.
        window->close();
        const QByteArray debug = ReadFileBytes(Documents("DebugLogging00.dbg"));
        QVERIFY2(debug.startsWith("Logging run started at "), debug.constData());
        QVERIFY(debug.contains("\r\nInitial position of stepper: "));
        QVERIFY(debug.contains("\r\nlogging file 1 = " + File1().toLatin1() + "\r\n"));
        QVERIFY(debug.contains("\r\nFlushing file prior to closing at "));
        const QByteArray trace = ReadFileBytes(Documents("DebugStepper.txt"));
        // Each line is looked for on its own, so this loop does not check their order, except for
        // the entry that spans two lines. A new CKLState has debugging on, as the test sets
        // nothing for it.
        for (const char *line :
             {"\r\nFormKeyPress: a (ASCII 97)\r\n", "\r\nIncrementLogging\r\n",
              "\r\nPosition of stepper before move: 1000 , 1000\r\n",
              "\r\nPosition of stepper after move: 2000 , 1000\r\n",
              "\r\nLeaving UpdateNlogged, nSkips = 0, iRowSkipCount = -1, nLogged = 1\r\n",
              "\r\nbtnBackClick; microscopeSlide.iStep on entry = 2\r\n"
              "Position of stepper before move: 3000 , 1000\r\n",
              "\r\nPosition of stepper after  move: 2000 , 1000\r\n",
              "\r\nbtnBackClick; microscopeSlide.iStep on exit = 1\r\n",
              "\r\nTerminateDebugReportLogging\r\n"})
            QVERIFY2(trace.contains(line), line);

        // Without debugging there is no debug file and no trace line.
        QVERIFY(QFile::remove(Documents("DebugLogging00.dbg")));
        // The old debug file was removed first, so finding none afterwards means that the quiet
        // run made none. The trace file is kept, and its unchanged size shows that nothing was
        // added.
        klState->debugStepper = false;
        const qint64 traceSize = QFileInfo(Documents("DebugStepper.txt")).size();
        StartNewRun("quiet");
        Type("a");
        window->close();
        QVERIFY(!QFile::exists(Documents("DebugLogging00.dbg")));
        QCOMPARE(QFileInfo(Documents("DebugStepper.txt")).size(), traceSize);
    }
};

// Needs a full QApplication, because the tests create the window, send it key and mouse events and
// grab what it paints.
QTEST_MAIN(TestPointCounting)
#include "tst_PointCounting.moc"
