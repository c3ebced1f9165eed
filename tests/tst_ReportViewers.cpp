/*
 * Drives two report windows and the grid-to-clipboard copy through their real controls, found by
 * object name, and compares what ends up on the system clipboard. Each test builds its own window
 * or grid, but the clipboard is shared by the whole process, so a test copies before it reads the
 * text. Layout tests show the window first, because positions mean nothing until it has been laid
 * out.
 */
#include "DLibStringGrid.h"
#include "RecordingDialogs.h"
#include "ReportErrors.h"
#include "ShowStringList.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The search goes through nested children too and needs both type and name to match. A missing
// control aborts the whole run, so callers use the result without a null check.
template <typename T> T *Child(QWidget &window, const char *name)
{
    T *child = window.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// x() counts from the control's parent, so the result holds only for a control whose parent starts
// at the window's left edge. In a window 640 wide, a button 80 wide at x 552 gives 8.
int RightGap(QWidget &window, QWidget &control)
{
    return window.width() - (control.x() + control.width());
}

// A failed QVERIFY here leaves only this helper; the calling test carries on. The window may end
// up larger than asked if its minimum size demands it.
void ShowAtSize(QWidget &window, int width, int height)
{
    window.show();
    window.resize(width, height);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
}

// Cell (1, 2) gets no item at all, so a copy has to cope with a null item there. The parent owns
// the grid and deletes it.
QTableWidget *GridOfThree(QWidget *parent, bool withHeaderLabels)
{
    auto *grid = new QTableWidget(2, 3, parent);
    if (withHeaderLabels)
        grid->setHorizontalHeaderLabels({"Key", "Sum", "% of total"});
    grid->setItem(0, 0, new QTableWidgetItem("A"));
    grid->setItem(0, 1, new QTableWidgetItem("5"));
    grid->setItem(0, 2, new QTableWidgetItem("62.5"));
    grid->setItem(1, 0, new QTableWidgetItem("B"));
    grid->setItem(1, 1, new QTableWidgetItem("3"));
    return grid;
}

} // namespace

class TestReportViewers : public QObject
{
    Q_OBJECT
private slots:
    void reportErrorsShowsAndCopiesTheList()
    {
        TRecordingDialogs dialogs;
        TdlgReportErrors dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("dlgReportErrors"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KorvelLite: Reporting errors"));
        dialog.SetUp({"old"});
        // The second call must replace the first list: two items are expected, not three.
        dialog.SetUp({"Line 3: bad x", "Line 7: bad y"});
        auto *list = Child<QListWidget>(dialog, "lstErrors");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Line 7: bad y"));

        // The buttons are clicked from inside the modal call, and the dialog's own result is
        // handed back, so Accepted below depends on what btnOK did.
        dialogs.onExecModal = [](QDialog *shown) {
            Child<QPushButton>(*shown, "btnCopyToClipboard")->click();
            Child<QPushButton>(*shown, "btnOK")->click();
            return shown->result();
        };
        QCOMPARE(Dialogs().ExecModal(&dialog), int(QDialog::Accepted));
        QCOMPARE(Clipboard(), QStringLiteral("Line 3: bad x\nLine 7: bad y\n"));
    }

    void reportErrorsKeepsOkAtTheRightEdge()
    {
        TdlgReportErrors dialog;
        ShowAtSize(dialog, 640, 300);
        QCOMPARE(RightGap(dialog, *Child<QPushButton>(dialog, "btnOK")), 8);
        // Narrowing by 220 must move the button left by 220; events are processed before measuring
        // so that the new layout is in place.
        dialog.resize(420, 300);
        QApplication::processEvents();
        QCOMPARE(RightGap(dialog, *Child<QPushButton>(dialog, "btnOK")), 8);
    }

    void stringListAsList()
    {
        TfrmShowStringList window;
        QCOMPARE(window.objectName(), QStringLiteral("frmShowStringList"));
        // The window is not shown yet, so isVisible() would be false for every child; isHidden()
        // tells whether the control itself is hidden.
        QVERIFY(Child<QListWidget>(window, "lstBox")->isHidden());
        QVERIFY(Child<QTableWidget>(window, "strGrd")->isHidden());
        const QStringList earlier{"earlier"};
        QVERIFY(window.SetUp("Earlier", &earlier, QString()));
        const QStringList lines{"Point 1: 100, 200", "Point 2: 110, 200", "Point 3: 120, 200"};
        QVERIFY(window.SetUp(QStringLiteral("Points"), &lines, QString()));
        QCOMPARE(window.windowTitle(), QStringLiteral("Points"));
        auto *list = Child<QListWidget>(window, "lstBox");
        QVERIFY(!list->isHidden());
        QVERIFY(Child<QTableWidget>(window, "strGrd")->isHidden());
        QCOMPARE(list->count(), 3);
        Child<QPushButton>(window, "btnCopyToClipboard")->click();
        QCOMPARE(Clipboard(), lines.join('\n') + '\n');
    }

    void stringListAsTable()
    {
        TfrmShowStringList window;
        // The second line is one field short: the longest line sets three columns, and "B;3" is
        // copied as "B\t3\t", keeping its empty last field.
        const QStringList lines{"A;5;62.5", "B;3"};
        QVERIFY(window.SetUp(QStringLiteral("Totals"), &lines, QStringLiteral(";")));
        QVERIFY(Child<QListWidget>(window, "lstBox")->isHidden());
        auto *grid = Child<QTableWidget>(window, "strGrd");
        QVERIFY(!grid->isHidden());
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 3);
        Child<QPushButton>(window, "btnCopyToClipboard")->click();
        QCOMPARE(Clipboard(), QStringLiteral("Totals\nA\t5\t62.5\nB\t3\t\n"));
    }

    void stringListWithoutList()
    {
        TRecordingDialogs dialogs;
        TfrmShowStringList window;
        // Without a list SetUp returns false and raises no message, yet the title is still set.
        QVERIFY(!window.SetUp(QStringLiteral("Nothing"), nullptr, QString()));
        QCOMPARE(window.windowTitle(), QStringLiteral("Nothing"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void stringListCloses()
    {
        TfrmShowStringList window;
        window.show();
        window.CloseMe();
        QVERIFY(!window.isVisible());
        // Shown again because CloseMe has hidden it; otherwise the check after the click would
        // pass whatever the button did.
        window.show();
        Child<QPushButton>(window, "btnClose")->click();
        QVERIFY(!window.isVisible());
    }

    void stringListKeepsItsButtonsInView()
    {
        TfrmShowStringList window;
        // 40 is deliberately too narrow for both buttons, so the window has to hold a larger
        // minimum width.
        ShowAtSize(window, 40, 200);
        auto *copy = Child<QPushButton>(window, "btnCopyToClipboard");
        auto *close = Child<QPushButton>(window, "btnClose");
        QVERIFY2(window.width() >= copy->width() + close->width() + 24,
                 qPrintable(QString::number(window.width())));
        QCOMPARE(RightGap(window, *close), 8);
        window.resize(700, 200);
        QApplication::processEvents();
        QCOMPARE(RightGap(window, *close), 8);
    }

    void copyGridToClipboard_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("headerLabels");
        QTest::addColumn<QString>("text");
        // A title of spaces alone gives no title line, and a grid without header labels gives no
        // header row.
        QTest::newRow("blank title") << "  " << false << "A\t5\t62.5\nB\t3\t\n";
        QTest::newRow("title") << "Count 7" << false << "Count 7\nA\t5\t62.5\nB\t3\t\n";
        QTest::newRow("header row") << "" << true << "Key\tSum\t% of total\nA\t5\t62.5\nB\t3\t\n";
    }
    void copyGridToClipboard()
    {
        QFETCH(QString, title);
        QFETCH(bool, headerLabels);
        QFETCH(QString, text);
        QWidget parent;
        QTableWidget *grid = GridOfThree(&parent, headerLabels);
        CopyGridToClipboard(*grid, *QGuiApplication::clipboard(), title);
        QCOMPARE(Clipboard(), text);
    }
};

QTEST_MAIN(TestReportViewers)
#include "tst_ReportViewers.moc"
