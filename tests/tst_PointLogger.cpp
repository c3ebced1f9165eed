// The point-logger run on the simulated stage: the moves that reach the controller, the bytes
// of the point-logger file after OK and Cancel, the debug file, the table's cells and the
// exact messages shown.

#include "KORgloblShared.h"
#include "KorvelError.h"
#include "KorvelLiteState.h"
#include "PointLogger.h"
#include "ReportErrors.h"
#include "SlideOnStage.h"
#include "SystemInfo.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

const QByteArray originHeader = "sample1 (1000,2000) 01/01/2026 10:00:00\r\n";

QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Characters typed one by one, as the keyboard sends them (QTest types Latin-1 only).
void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class TestPointLogger : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    std::unique_ptr<TfrmPointLogger> window;
    TMicroscopeSlide *slide = nullptr;

    QString Documents(const QString &name) const { return rig->home.DocumentsPath() + "/" + name; }
    QString File1() const { return klState->lgFileName1; }
    template <class T> T *Control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *Edit(const char *name) const { return Control<QLineEdit>(name); }
    QPushButton *Button(const char *name) const { return Control<QPushButton>(name); }
    QString Label(const char *name) const { return Control<QLabel>(name)->text(); }
    QTableWidget *Grid() const { return Control<QTableWidget>("strGridLoggedPoints"); }
    QString Cell(int dataRow, int column) const { return Grid()->item(dataRow, column)->text(); }
    QStringList Row(int dataRow) const
    {
        return {Cell(dataRow, 0), Cell(dataRow, 1), Cell(dataRow, 2), Cell(dataRow, 3)};
    }

    void UseFile(const QByteArray &bytes)
    {
        klState->lgFileName1 = Documents("points.lg1");
        QVERIFY(WriteFileBytes(File1(), bytes));
    }
    void UseFixture(const QString &name)
    {
        UseFile(ReadFileBytes(TestDataPath("pointlogger/" + name)));
    }
    void Open()
    {
        QVERIFY(window->SetUp(rig->stage.get(), slide, klState.get()));
        window->FormShow();
        window->show();
        rig->ClearSent();
    }
    void OpenQuietly()
    {
        Open();
        rig->dialogs.Clear();
    }
    void MoveStage(qint32 x, qint32 y)
    {
        rig->stage->MoveTo(x, y);
        rig->ClearSent();
    }
    void TypeCoordinates(const QString &x, const QString &y)
    {
        Edit("edtX")->setText(x);
        Edit("edtY")->setText(y);
        window->edtYExit();
    }
    // A point logged where the stage stands after a move to the logger coordinates.
    void LogPointAt(const QString &x, const QString &y, const QString &comment)
    {
        TypeCoordinates(x, y);
        Edit("edtComment")->setText(comment);
        Button("btnAddPoint")->click();
    }
    QPoint CellCentre(int dataRow, int column) const
    {
        return Grid()->visualItemRect(Grid()->item(dataRow, column)).center();
    }
    void PressRow(int dataRow, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Grid()->viewport(), button, {}, CellCentre(dataRow, 0));
        QTest::mouseRelease(Grid()->viewport(), button, {}, CellCentre(dataRow, 0));
    }
    void DoubleClickRow(int dataRow)
    {
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(dataRow, 0));
    }
    QStringList DataLinesOfFile1() const
    {
        QStringList lines;
        const QList<QByteArray> all = Lines(ReadFileBytes(File1()));
        for (int i = 1; i < all.size(); ++i)
            lines << QString::fromLatin1(all[i]);
        return lines;
    }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        klState = std::make_unique<CKLState>();
        window = std::make_unique<TfrmPointLogger>();
    }
    void cleanup()
    {
        if (window)
            window->reject();
        window.reset();
        klState.reset();
        rig.reset();
    }

    void setUpNeedsItsThreeObjects_data()
    {
        QTest::addColumn<bool>("stage");
        QTest::addColumn<bool>("slide");
        QTest::addColumn<bool>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("no state") << true << true << false << "klState is nil";
        QTest::newRow("no stage") << false << true << true << "sStage is nil";
        QTest::newRow("no slide") << true << false << true << "mSlide is nil";
    }
    void setUpNeedsItsThreeObjects()
    {
        QFETCH(bool, stage);
        QFETCH(bool, slide);
        QFETCH(bool, state);
        QFETCH(QString, message);
        try {
            window->SetUp(stage ? rig->stage.get() : nullptr, slide ? this->slide : nullptr,
                          state ? klState.get() : nullptr);
            QFAIL("no assertion");
        } catch (const EKorvelError &error) {
            QVERIFY2(error.Message().startsWith(message + " (KorvelLite/PointLogger, line "),
                     qPrintable(error.Message()));
        }
    }

    void theWindowOpensOnTheFileWhereTheStageStands()
    {
        UseFixture("written.lg1");
        MoveStage(1500, 1800);
        Open();
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QCOMPARE(Edit("edtFileName")->text(), QStringLiteral("sample1"));
        QCOMPARE(Label("lblOrigin"), QStringLiteral("(1000, 2000)"));
        QCOMPARE(Edit("edtX")->text(), QStringLiteral("200"));
        QCOMPARE(Edit("edtY")->text(), QStringLiteral("500"));
        QCOMPARE(Label("lblPositionInInternalCoords"),
                 QStringLiteral("Current position = (1500, 1800)"));
        QCOMPARE(Grid()->rowCount(), 4);
        QCOMPARE(Row(1), QStringList({"sample1", "-12345", "-1000", "twinned plagioclase 2"}));
        QCOMPARE(Grid()->horizontalHeaderItem(3)->text(), QStringLiteral("    Description"));
        QVERIFY(Button("btnAddPoint")->isEnabled());
        QVERIFY(Button("btnOK")->isEnabled());
        // Name and coordinates are fixed; only the description is edited in place.
        QVERIFY(!(Grid()->item(0, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(Grid()->item(0, 3)->flags() & Qt::ItemIsEditable);
        QCOMPARE(rig->Sent(1, 300), QStringList());
    }

    void typedCoordinatesMoveTheStage()
    {
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        TypeCoordinates("0", "0");
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 2000));
        QCOMPARE(Label("lblPositionInInternalCoords"),
                 QStringLiteral("Current position = (1000, 2000)"));
        QCOMPARE(Edit("edtX")->text(), QStringLiteral("0"));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        // Leaving a box again without a change sends nothing.
        rig->ClearSent();
        window->edtXExit();
        QCOMPARE(rig->Sent(1, 300), QStringList());
    }

    // A typed position beyond the travel is said, with where the stage goes instead (the
    // origin here is the stage's (1000, 2000); the logger's y runs along the stage's x, its x
    // down the stage's y).
    void typedCoordinatesBeyondTheTravelAreSaid_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("xOutside");
        QTest::addColumn<bool>("yOutside");
        QTest::newRow("y above the top") << "0" << "60000" << false << true;
        QTest::newRow("x beyond the bottom") << "60000" << "0" << true << false;
        QTest::newRow("both") << "60000" << "60000" << true << true;
    }
    void typedCoordinatesBeyondTheTravelAreSaid()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, xOutside);
        QFETCH(bool, yOutside);
        UseFile(originHeader);
        OpenQuietly();
        const TSteppingStage &stage = *rig->stage;
        TypeCoordinates(x, y);
        const qint32 shownX = xOutside ? 2000 - stage.minExtensionY : x.toInt();
        const qint32 shownY = yOutside ? stage.maxExtensionX - 1000 : y.toInt();
        QStringList said;
        if (xOutside)
            said << QStringLiteral("x = %1 lies outside the stage's travel; the stage goes to "
                                   "x = %2, the nearest it can reach.")
                        .arg(x)
                        .arg(shownX);
        if (yOutside)
            said << QStringLiteral("y = %1 lies outside the stage's travel; the stage goes to "
                                   "y = %2, the nearest it can reach.")
                        .arg(y)
                        .arg(shownY);
        QCOMPARE(rig->dialogs.Texts(), QStringList{said.join("\r\n")});
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtWarning);
        QCOMPARE(Edit("edtX")->text(), QString::number(shownX));
        QCOMPARE(Edit("edtY")->text(), QString::number(shownY));
        QCOMPARE(rig->Sent(2), AxisCommands(1000 + shownY, 2000 - shownX));
    }

    // A comment cell edited in place takes what the file keeps and says so when a key goes
    // beyond it; a longer cell opens whole.
    void aCommentCellSaysWhenItIsFull_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::newRow("typed past the end") << "" << "abcdefghijklmnopqrstuvwxy"
                                            << "abcdefghijklmnopqrstu";
        QTest::newRow("longer cell opens whole")
            << "a comment of 25 letters.." << "" << "a comment of 25 letters..";
    }
    void aCommentCellSaysWhenItIsFull()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        UseFile(originHeader);
        OpenQuietly();
        LogPointAt("0", "0", "");
        QTableWidgetItem *cell = Grid()->item(Grid()->rowCount() - 1, 3);
        cell->setText(existing);
        Grid()->setCurrentItem(cell);
        Grid()->editItem(cell);
        auto *editor = Grid()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        if (!typed.isEmpty()) {
            editor->clear();
            QTest::keyClicks(editor, typed);
        }
        QCOMPARE(editor->text(), held);
        QCOMPARE(editor->toolTip(),
                 QStringLiteral("The file keeps 21 characters of a comment: no more can be typed "
                                "here."));
    }

    void typedCoordinatesMustBeWholeNumbers_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("warning");
        QTest::newRow("x") << "12a"
                           << "0"
                           << "Invalid x position";
        QTest::newRow("y") << "0"
                           << ""
                           << "Invalid y position";
        QTest::newRow("both") << "x"
                              << "y"
                              << "Invalid x position";
    }
    void typedCoordinatesMustBeWholeNumbers()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, warning);
        UseFile(originHeader);
        OpenQuietly();
        TypeCoordinates(x, y);
        QCOMPARE(rig->dialogs.Texts(), QStringList{warning});
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtWarning);
        QVERIFY(!Button("btnAddPoint")->isEnabled());
        QCOMPARE(rig->Sent(1, 300), QStringList());
        // Sound coordinates enable Add Point again.
        TypeCoordinates("0", "0");
        QVERIFY(Button("btnAddPoint")->isEnabled());
    }

    void leavingABoxOrEnterTakesTheTypedPosition()
    {
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Edit("edtX")->setFocus();
        Edit("edtX")->setText("100");
        Edit("edtY")->setFocus();
        QCOMPARE(rig->Sent(2), AxisCommands(1500, 1900));
        rig->ClearSent();
        Edit("edtY")->setText("300");
        QTest::keyClick(Edit("edtY"), Qt::Key_Return);
        QCOMPARE(rig->Sent(2), AxisCommands(1300, 1900));
        QVERIFY2(window->isVisible(), "Enter in a coordinate box closed the window");
    }

    void jogButtonsMoveOneAxisByTheSmallStepOrTen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("up") << "bitBtnUp" << 1500 << 1850;
        QTest::newRow("up fast") << "bitBtnUpFast" << 1500 << 2300;
        QTest::newRow("down") << "bitBtnDown" << 1500 << 1750;
        QTest::newRow("down fast") << "bitBtnDownFast" << 1500 << 1300;
        QTest::newRow("right") << "bitBtnRight" << 1520 << 1800;
        QTest::newRow("right fast") << "bitBtnRightFast" << 1700 << 1800;
        QTest::newRow("left") << "bitBtnLeft" << 1480 << 1800;
        QTest::newRow("left fast") << "bitBtnLeftFast" << 1300 << 1800;
    }
    void jogButtonsMoveOneAxisByTheSmallStepOrTen()
    {
        QFETCH(QString, button);
        QFETCH(int, x);
        QFETCH(int, y);
        rig->stage->smallStepSizeX = 20;
        rig->stage->smallStepSizeY = 50;
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        Button("btnAddPoint")->setEnabled(false);
        window->findChild<QToolButton *>(button)->click();
        QCOMPARE(rig->Sent(2), AxisCommands(x, y));
        QCOMPARE(Edit("edtX")->text(), QString::number(2000 - y));
        QCOMPARE(Edit("edtY")->text(), QString::number(x - 1000));
        QVERIFY(Button("btnAddPoint")->isEnabled());
        QCOMPARE(window->findChild<QToolButton *>("bitBtnDownFast")->toolTip(),
                 QStringLiteral("Move down1000 increments"));
    }

    void addPointAppendsTheBoxesAndKeepsTheComment()
    {
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        Edit("edtComment")->setText("quartz grain");
        Button("btnAddPoint")->click();
        QCOMPARE(Grid()->rowCount(), 1);
        QCOMPARE(Row(0), QStringList({"sample1", "200", "500", "quartz grain"}));
        QCOMPARE(Edit("edtComment")->text(), QStringLiteral("quartz grain"));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    // What the file would not give back as it stands is refused, not written and then lost
    // the next time the file is read and saved.
    void addPointRefusesAValueTooLongForItsColumns_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a comment with a character the file cannot hold")
            << "200" << QString::fromUtf8("garnet \u0142 rim")
            << QString::fromUtf8("The point was not added: the comment holds \"\u0142\", which "
                                 "the file cannot keep.");
        QTest::newRow("a comment with a control character")
            << "200" << QStringLiteral("garnet\trim")
            << "The point was not added: the comment holds the character U+0009, which the file "
               "cannot keep.";
        QTest::newRow("x of 9") << "-12345678"
                                << "ok"
                                << "The point was not added: x has 9 characters, the file keeps 8.";
    }
    void addPointRefusesAValueTooLongForItsColumns()
    {
        QFETCH(QString, x);
        QFETCH(QString, comment);
        QFETCH(QString, warning);
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        Edit("edtX")->setText(x);
        Edit("edtComment")->setText(comment);
        Button("btnAddPoint")->click();
        QCOMPARE(rig->dialogs.Texts(), QStringList{warning});
        QCOMPARE(Grid()->rowCount(), 0);
        QCOMPARE(Edit("edtComment")->text(), comment);
    }

    // The box takes no more than the file keeps, and its label says so.
    void theCommentBoxHoldsWhatTheFileKeeps()
    {
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        QCOMPARE(Label("lblComment"), QStringLiteral("Comment (max. 21 characters)"));
        QLineEdit *comment = Edit("edtComment");
        comment->clear();
        comment->setFocus();
        TypeText(comment, QStringLiteral("twinned plagioclase 25"));
        QCOMPARE(comment->text(), QStringLiteral("twinned plagioclase 2"));
        Button("btnAddPoint")->click();
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QCOMPARE(Row(0), QStringList({"sample1", "200", "500", "twinned plagioclase 2"}));
    }

    // Blanks at either end of a comment do not come back from the file: the table holds the
    // comment as it will come back, and the box keeps what was typed.
    void aCommentIsLoggedAsTheFileGivesItBack()
    {
        UseFile(originHeader);
        MoveStage(1500, 1800);
        OpenQuietly();
        Edit("edtComment")->setText(" rim ");
        Button("btnAddPoint")->click();
        QCOMPARE(Row(0), QStringList({"sample1", "200", "500", "rim"}));
        QCOMPARE(Edit("edtComment")->text(), QStringLiteral(" rim "));
        Button("btnOK")->click();
        OpenQuietly();
        QCOMPARE(Row(0), QStringList({"sample1", "200", "500", "rim"}));
    }

    // This program reads a coordinate back whole; the other instrument reads 5 columns. The
    // operator is told what it would see and decides.
    void aCoordinateWiderThanTheOtherInstrumentReadsIsAskedAbout_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        const QString end = QStringLiteral(". Add the point all the same?");
        const QString start =
            QStringLiteral("The other instrument reads 5 columns of each coordinate: ");
        QTest::newRow("x of 6, kept") << "-12345"
                                      << "500" << int(mrYes)
                                      << start + "x \"-12345\" would read as \"-1234\"" + end;
        QTest::newRow("x of 6, not kept")
            << "-12345"
            << "500" << int(mrNo) << start + "x \"-12345\" would read as \"-1234\"" + end;
        QTest::newRow("both of 8") << "-1234567"
                                   << "12345678" << int(mrYes)
                                   << start +
                                          "x \"-1234567\" would read as \"-1234\"; y "
                                          "\"12345678\" would read as \"12345\"" +
                                          end;
        QTest::newRow("5 characters are not asked about") << "-1234"
                                                          << "12345" << int(mrNo) << QString();
    }
    void aCoordinateWiderThanTheOtherInstrumentReadsIsAskedAbout()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(int, answer);
        QFETCH(QString, question);
        UseFile(originHeader);
        OpenQuietly();
        Edit("edtX")->setText(x);
        Edit("edtY")->setText(y);
        Edit("edtComment")->setText("rim");
        rig->dialogs.answers = {answer};
        Button("btnAddPoint")->click();
        const bool asked = !question.isEmpty();
        QCOMPARE(rig->dialogs.Texts(), asked ? QStringList{question} : QStringList());
        if (asked)
            QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtConfirmation);
        const bool added = !asked || answer == mrYes;
        QCOMPARE(Grid()->rowCount(), added ? 1 : 0);
        if (!added)
            return;
        QCOMPARE(Row(0), QStringList({"sample1", x, y, "rim"}));
        Button("btnOK")->click();
        QVERIFY(ReadFileBytes(File1()).contains(
            (QStringLiteral("\r\nsample1     %1").arg(x, -8) + y).toLatin1()));
    }

    // The points of tests/data/pointlogger/written.lg1, logged by moving the stage there.
    void okWritesTheFileToTheColumn()
    {
        UseFile(originHeader);
        OpenQuietly();
        rig->dialogs.answers = {mrYes, mrYes};
        LogPointAt("200", "500", "quartz grain");
        LogPointAt("-12345", "-1000", "twinned plagioclase 2");
        LogPointAt("-34900", "51500", "");
        LogPointAt("0", "0", QString::fromUtf8("Ø garnet §4 – rim"));
        const QString start =
            QStringLiteral("The other instrument reads 5 columns of each coordinate: ");
        const QString end = QStringLiteral(". Add the point all the same?");
        QCOMPARE(rig->dialogs.Texts(),
                 (QStringList{start + "x \"-12345\" would read as \"-1234\"" + end,
                              start + "x \"-34900\" would read as \"-3490\"" + end}));
        rig->dialogs.Clear();
        const QDateTime before = QDateTime::currentDateTime();
        Button("btnOK")->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));

        const QList<QByteArray> written = Lines(ReadFileBytes(File1()));
        const QList<QByteArray> expected =
            Lines(ReadFileBytes(TestDataPath("pointlogger/written.lg1")));
        QCOMPARE(written.size(), expected.size());
        for (int i = 1; i < expected.size(); ++i)
            QCOMPARE(written[i], expected[i]);
        const QString header = Win1252::Decode(written[0]);
        QVERIFY2(header.startsWith("sample1 (1000,2000) ") && header.endsWith('\r'),
                 qPrintable(header));
        const QString moment = header.mid(20).chopped(1);
        QVERIFY2(moment == SystemInfo::FileDateTimeText(before, CurrentFormatSettings()) ||
                     moment == SystemInfo::FileDateTimeText(QDateTime::currentDateTime(),
                                                            CurrentFormatSettings()),
                 qPrintable(moment));
    }

    void aFileTheProgramWroteComesBackUnchanged()
    {
        UseFixture("written.lg1");
        const QByteArray original = ReadFileBytes(File1());
        for (int round = 0; round < 2; ++round) {
            OpenQuietly();
            Button("btnOK")->click();
            const QList<QByteArray> written = Lines(ReadFileBytes(File1()));
            const QList<QByteArray> expected = Lines(original);
            QCOMPARE(written.mid(1), expected.mid(1));
            QVERIFY(written[0].startsWith("sample1 (1000,2000) "));
        }
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void theDescriptionReadsBackOnly21Characters()
    {
        UseFixture("long-description.lg1");
        OpenQuietly();
        QCOMPARE(Row(0), QStringList({"thin01", "-500", "700", "a description of 30 c"}));
    }

    void closingWithoutOkLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Escape") << "Escape";
    }
    void closingWithoutOkLeavesTheFileAsItWas()
    {
        QFETCH(QString, how);
        UseFixture("written.lg1");
        const QByteArray original = ReadFileBytes(File1());
        OpenQuietly();
        LogPointAt("1", "2", "added");
        PressRow(0);
        window->mnuDeletePointClick();
        if (how == "Cancel")
            Button("btnCancel")->click();
        else if (how == "close box")
            window->close();
        else
            QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(ReadFileBytes(File1()), original);
        QCOMPARE(Button("btnCancel")->toolTip(),
                 QStringLiteral("Leaves the file as it was on entry to this window."));
    }

    void aFailedSaveIsReportedAndTheWindowCloses()
    {
        UseFile(originHeader);
        OpenQuietly();
        klState->lgFileName1 = Documents("gone/points.lg1");
        Button("btnOK")->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(rig->dialogs.messages.size(), 1);
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtWarning);
        QVERIFY2(
            rig->dialogs.Texts().first().startsWith("Operation \"Save grid to file\" failed: "),
            qPrintable(rig->dialogs.Texts().first()));
    }

    void aFileThatCannotBeReadKeepsTheWindowShut()
    {
        klState->lgFileName1 = Documents("missing.lg1");
        QVERIFY(window->SetUp(rig->stage.get(), slide, klState.get()));
        QVERIFY_THROWS_EXCEPTION(EInOutError, window->FormShow());
    }

    void aHeaderWithoutOriginIsReportedAndThePointsAreStillRead()
    {
        QStringList reported;
        rig->dialogs.onExecModal = [&reported](QDialog *dialog) {
            auto *list = dialog->findChild<QListWidget *>("lstErrors");
            for (int i = 0; list && i < list->count(); ++i)
                reported << list->item(i)->text();
            return int(mrOk);
        };
        UseFixture("no-brackets.lg1");
        Open();
        QCOMPARE(rig->dialogs.modalWindows.size(), 1);
        QVERIFY(qobject_cast<TdlgReportErrors *>(rig->dialogs.modalWindows.first()));
        QCOMPARE(reported,
                 QStringList({"Could not find a file name before coordinates in header: thin02",
                              "Not enough characters between brackets in header: thin02"}));
        QCOMPARE(Label("lblOrigin"), QStringLiteral("(0, 0)"));
        QCOMPARE(Grid()->rowCount(), 2);
        QCOMPARE(Row(1), QStringList({"thin02", "30", "40", "second"}));
    }

    void theSampleNameIsCheckedAtEveryChange()
    {
        UseFile(originHeader);
        OpenQuietly();
        Edit("edtFileName")->setText("abcdefghij-");
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Too long - must be no more than 9 characters; Illegal character "
                             "(not valid in a UNIX file name) in file name (\"-\")"});
        QVERIFY(!Button("btnOK")->isEnabled());
        rig->dialogs.Clear();
        Edit("edtFileName")->setText("Thin_07");
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        QVERIFY(Button("btnOK")->isEnabled());
    }

    void leavingTheNameBoxRenamesEveryPoint()
    {
        UseFixture("written.lg1");
        OpenQuietly();
        Edit("edtFileName")->setText("thin07");
        window->edtFileNameExit();
        for (int r = 0; r < Grid()->rowCount(); ++r)
            QCOMPARE(Cell(r, 0), QStringLiteral("thin07"));
    }

    void doubleClickGoesToThePointUntilTheStageMovesAgain()
    {
        UseFixture("written.lg1");
        OpenQuietly();
        DoubleClickRow(1);
        QCOMPARE(rig->Sent(2), AxisCommands(0, 14345));
        QCOMPARE(Edit("edtComment")->text(), QStringLiteral("twinned plagioclase 2"));
        QCOMPARE(Edit("edtX")->text(), QStringLiteral("-12345"));
        QCOMPARE(Edit("edtY")->text(), QStringLiteral("-1000"));
        QVERIFY(!Button("btnAddPoint")->isEnabled());
        window->findChild<QToolButton *>("bitBtnRight")->click();
        QVERIFY(Button("btnAddPoint")->isEnabled());
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void doubleClickOnARowWithoutNumbersOnlyWarns()
    {
        UseFixture("long-description.lg1");
        OpenQuietly();
        DoubleClickRow(1);
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Illegal (x, y) values in row 2"});
        QCOMPARE(Edit("edtComment")->text(), QStringLiteral("not a number in x"));
        QVERIFY(!Button("btnAddPoint")->isEnabled());
        QCOMPARE(rig->Sent(1, 300), QStringList());
    }

    void theContextMenuActsOnThePressedRow()
    {
        UseFixture("written.lg1");
        OpenQuietly();
        PressRow(1, Qt::RightButton);
        QCOMPARE(Grid()->currentRow(), 1);
        window->mnuUseCommentClick();
        QCOMPARE(Edit("edtComment")->text(), QStringLiteral("twinned plagioclase 2"));
        QCOMPARE(rig->Sent(1, 300), QStringList());

        PressRow(2, Qt::RightButton);
        window->mnuGoToPointClick();
        QCOMPARE(rig->Sent(2), AxisCommands(52500, 36900));
        QCOMPARE(Edit("edtX")->text(), QStringLiteral("-34900"));
        QCOMPARE(Edit("edtY")->text(), QStringLiteral("51500"));
        QCOMPARE(Edit("edtComment")->text(), QString());

        PressRow(0, Qt::RightButton);
        window->mnuDeletePointClick();
        QCOMPARE(Grid()->rowCount(), 3);
        QCOMPARE(Cell(0, 1), QStringLiteral("-12345"));
        QCOMPARE(Cell(2, 3), QString::fromUtf8("Ø garnet §4 – rim"));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void goingToAPointWithoutNumbersIsRefused()
    {
        UseFixture("long-description.lg1");
        OpenQuietly();
        PressRow(1, Qt::RightButton);
        window->mnuGoToPointClick();
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Error - non-numeric value in x column"});
        QCOMPARE(rig->Sent(1, 300), QStringList());
    }

    void goToOriginMovesTheStageThere()
    {
        UseFile(originHeader);
        MoveStage(30000, 20000);
        OpenQuietly();
        Button("btnGoToOrigin")->click();
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 2000));
        QCOMPARE(Edit("edtX")->text(), QStringLiteral("0"));
        QCOMPARE(Edit("edtY")->text(), QStringLiteral("0"));
    }

    // Every logged point keeps its stage position when the points are converted.
    void aNewOriginKeepsEveryPointWhereItWas()
    {
        UseFile(originHeader);
        OpenQuietly();
        const QList<QPoint> positions{{1500, 1800}, {30000, 20000}, {4000, 30500}};
        // Logger x of the last two are 6 characters wide: kept all the same.
        rig->dialogs.answers = {mrYes, mrYes};
        for (const QPoint &p : positions) {
            MoveStage(p.x(), p.y());
            window->ShowCurrentPosition();
            Button("btnAddPoint")->click();
        }
        QCOMPARE(Grid()->rowCount(), 3);
        rig->dialogs.Clear();
        MoveStage(5000, 6000);
        rig->dialogs.answers << mrYes;
        Button("btnSetOrigin")->click();
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Do you want to convert the existing points to the new origin?"});
        QCOMPARE(Label("lblOrigin"), QStringLiteral("(5000, 6000)"));
        QCOMPARE(Edit("edtX")->text(), QStringLiteral("0"));
        QCOMPARE(Edit("edtY")->text(), QStringLiteral("0"));
        QCOMPARE(Row(0), QStringList({"sample1", "4200", "-3500", ""}));
        for (int r = 0; r < positions.size(); ++r) {
            rig->ClearSent();
            DoubleClickRow(r);
            QCOMPARE(rig->Sent(2), AxisCommands(positions[r].x(), positions[r].y()));
        }
        // The file keeps the new origin with the converted points.
        Button("btnOK")->click();
        const QByteArray bytes = ReadFileBytes(File1());
        QVERIFY(bytes.startsWith("sample1 (5000,6000) "));
        QVERIFY(bytes.contains("\r\nsample1     4200    -3500       0"));
    }

    void declinedOrTinyOriginChangesLeaveThePoints_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("asked");
        QTest::newRow("declined") << 5000 << 6000 << true;
        QTest::newRow("one unit on each axis") << 1001 << 1999 << false;
    }
    void declinedOrTinyOriginChangesLeaveThePoints()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, asked);
        UseFixture("written.lg1");
        OpenQuietly();
        MoveStage(x, y);
        rig->dialogs.answers << mrNo;
        Button("btnSetOrigin")->click();
        QCOMPARE(rig->dialogs.Texts().size(), asked ? 1 : 0);
        QCOMPARE(Row(0), QStringList({"sample1", "200", "500", "quartz grain"}));
        QCOMPARE(Label("lblOrigin"), QStringLiteral("(%1, %2)").arg(x).arg(y));
    }

    void charactersTheFileCannotHoldAreRefusedWithABeep_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("comment") << "edtComment";
        QTest::newRow("sample name") << "edtFileName";
    }
    void charactersTheFileCannotHoldAreRefusedWithABeep()
    {
        QFETCH(QString, box);
        UseFile("s (0,0) 01/01/2026 10:00:00\r\n");
        OpenQuietly();
        QLineEdit *edit = window->findChild<QLineEdit *>(box);
        edit->clear();
        edit->setFocus();
        TypeText(edit, QString::fromUtf8("a€πb"));
        QCOMPARE(rig->dialogs.beeps, 1);
        QCOMPARE(edit->text(), QString::fromUtf8("a€b"));
        // A pasted control character would break the file's line and its columns.
        edit->insert("c\td");
        QCOMPARE(rig->dialogs.beeps, 2);
        QCOMPARE(edit->text(), QString::fromUtf8("a€b"));
    }

    void aDescriptionEditedInPlaceFollowsTheSameRules()
    {
        UseFixture("written.lg1");
        OpenQuietly();
        QTableWidgetItem *item = Grid()->item(0, 3);
        Grid()->setCurrentItem(item);
        Grid()->editItem(item);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor)
            editor = Grid()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        TypeText(editor, QString::fromUtf8("rimπ of a zoned garnet crystal"));
        QCOMPARE(rig->dialogs.beeps, 1);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(Cell(0, 3), QStringLiteral("rim of a zoned garnet"));
        Button("btnOK")->click();
        QVERIFY(ReadFileBytes(File1()).contains("0      rim of a zoned garnet   0\r\n"));
    }

    void theRunKeepsItsOwnDebugFile()
    {
        // Three files of earlier point counts: the logger takes the fourth of its ten.
        for (int n = 0; n < 3; ++n)
            QVERIFY(WriteFileBytes(Documents(QStringLiteral("DebugLogging0%1.dbg").arg(n)), "x"));
        UseFile(originHeader);
        klState->lgFileName2 = "unused.lg2";
        MoveStage(1500, 1800);
        OpenQuietly();
        Button("btnOK")->click();
        const QByteArray debug = ReadFileBytes(Documents("DebugLogging03.dbg"));
        const QList<QByteArray> lines = Lines(debug);
        QVERIFY2(lines.size() == 8, debug.constData());
        QVERIFY(lines[0].startsWith("Logging run started at "));
        QCOMPARE(lines[1], QByteArray("Initial position of stepper: 1500 , 1800\r"));
        QCOMPARE(lines[2], "logging file 1 = " + File1().toLocal8Bit() + "\r");
        QCOMPARE(lines[3], QByteArray("logging file 2 = unused.lg2\r"));
        QCOMPARE(lines[4], QByteArray("ReadPointLogger1\r"));
        QCOMPARE(lines[5], QByteArray("WritePointLogger1\r"));
        QCOMPARE(lines[6], QByteArray("TerminateDebugReportLogging\r"));
        QVERIFY(lines[7].startsWith("Flushing file prior to closing at "));
        const QByteArray trace = ReadFileBytes(Documents("DebugStepper.txt"));
        QVERIFY(!trace.contains("PointLogger1"));
        QVERIFY(!trace.contains("TerminateDebugReportLogging"));
    }

    void withoutDebuggingThereIsNoDebugFile()
    {
        klState->debugStepper = false;
        UseFile(originHeader);
        OpenQuietly();
        Button("btnOK")->click();
        QVERIFY(
            QDir(rig->home.DocumentsPath()).entryList({"DebugLogging*"}, QDir::Files).isEmpty());
    }

    void theLastColumnTakesTheWidthLeft()
    {
        UseFixture("written.lg1");
        OpenQuietly();
        for (const int width : {700, 1100}) {
            window->resize(width, 600);
            QApplication::processEvents();
            int total = 0;
            for (int c = 0; c < Grid()->columnCount(); ++c)
                total += Grid()->columnWidth(c);
            QCOMPARE(total, Grid()->viewport()->width());
            QVERIFY(Grid()->columnWidth(3) > Grid()->columnWidth(2));
        }
    }
};

QTEST_MAIN(TestPointLogger)
#include "tst_PointLogger.moc"
