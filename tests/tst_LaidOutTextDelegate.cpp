// The record list and the cumulative table lay each cell's text out once and keep it. What they
// paint must stay exactly what the stock delegate paints, pixel for pixel, and a cell whose text
// changes (an annotation, a reclassification, a row taken out above it) must never show the
// text it had before.

#include "LaidOutTextDelegate.h"
#include "UniformRowView.h"

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {

QImage Picture(QAbstractItemView &view)
{
    return view.viewport()->grab().toImage();
}

// The first pixel where two pictures differ, for the failure message.
QString FirstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y);
    return QStringLiteral("the same");
}

const QStringList records{
    QStringLiteral("KORVEL lite logging file 1"),
    QStringLiteral("01/01/2026 10:00:00"),
    QStringLiteral("65,A,1000,2000"),
    QStringLiteral("81,Q,12500,18800,'a comment, with ''quotes'''"),
    QStringLiteral("70,F,-3000,40000"),
    QStringLiteral("66,B,2000,1000"),
};

// The list as the run's window has it, beside the same list painted by the stock delegate.
struct TTwoLists
{
    explicit TTwoLists(const QStringList &lines) : model(lines)
    {
        stock.setItemDelegate(&stockDelegate);
        for (TUniformRowView *view : {&laidOut, &stock}) {
            view->setModel(&model);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->resize(320, 160);
            view->show();
        }
    }
    void Select(int row)
    {
        for (TUniformRowView *view : {&laidOut, &stock})
            view->selectionModel()->select(model.index(row), QItemSelectionModel::ClearAndSelect);
    }

    QStringListModel model;
    QStyledItemDelegate stockDelegate;
    TUniformRowView laidOut;
    TUniformRowView stock;
};

#define COMPARE_VIEWS(laidOut, stock)                                                              \
    do {                                                                                           \
        const QImage mine = Picture(laidOut);                                                      \
        const QImage theirs = Picture(stock);                                                      \
        QVERIFY2(mine == theirs, qPrintable(FirstDifference(mine, theirs)));                       \
    } while (false)
#define COMPARE_PICTURES(views) COMPARE_VIEWS((views).laidOut, (views).stock)

} // namespace

class TestLaidOutTextDelegate : public QObject
{
    Q_OBJECT

private slots:
    void aRecordIsPaintedAsTheStockDelegatePaintsIt_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("selected");
        QTest::newRow("plain") << "65,A,1000,2000" << false;
        QTest::newRow("selected") << "65,A,1000,2000" << true;
        QTest::newRow("commented") << "81,Q,12500,18800,'Qtz, ''undulose'''" << false;
        QTest::newRow("beyond ASCII") << QString::fromUtf8("181,µ,1000,2000,'é ß ° ±'") << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("too long, elided")
            << "65,A,1000,2000,'" + QString(200, QLatin1Char('w')) + "'" << false;
        QTest::newRow("a tab") << "65,A,1000,2000,'a\tb'" << false;
        QTest::newRow("spaces at the ends") << "  65,A,1000,2000  " << true;
    }
    void aRecordIsPaintedAsTheStockDelegatePaintsIt()
    {
        QFETCH(QString, record);
        QFETCH(bool, selected);
        QStringList lines = records;
        lines[3] = record;
        TTwoLists views(lines);
        if (selected)
            views.Select(3);
        COMPARE_PICTURES(views);
    }

    // Painted again unchanged, no row is laid out again; a row whose text changed is, and only
    // it.
    void onlyAChangedRecordIsLaidOutAgain_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("record");
        QTest::newRow("annotated") << 3 << "81,Q,12500,18800,'another comment'";
        QTest::newRow("reclassified") << 4 << "66,B,-3000,40000";
        QTest::newRow("comment taken off") << 3 << "81,Q,12500,18800";
    }
    void onlyAChangedRecordIsLaidOutAgain()
    {
        QFETCH(int, row);
        QFETCH(QString, record);
        TTwoLists views(records);
        COMPARE_PICTURES(views);
        TLaidOutTextDelegate &texts = views.laidOut.RowTexts();
        const qint64 first = texts.LayoutsMade();
        QCOMPARE(first, qint64(records.size()));
        Picture(views.laidOut);
        QCOMPARE(texts.LayoutsMade(), first);

        views.model.setData(views.model.index(row), record);
        COMPARE_PICTURES(views);
        QCOMPARE(texts.LayoutsMade(), first + 1);
    }

    // Rows taken out or put in above others move them: each row shows its own text, whatever
    // was kept for the row number it had before.
    void rowsThatMoveShowTheirOwnText_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        QTest::newRow("a record deleted") << 2 << -1;
        QTest::newRow("the last record undone") << 5 << -1;
        QTest::newRow("a record put in") << -1 << 3;
    }
    void rowsThatMoveShowTheirOwnText()
    {
        QFETCH(int, removed);
        QFETCH(int, inserted);
        TTwoLists views(records);
        COMPARE_PICTURES(views);
        if (removed >= 0)
            views.model.removeRows(removed, 1);
        if (inserted >= 0) {
            views.model.insertRows(inserted, 1);
            views.model.setData(views.model.index(inserted), QStringLiteral("80,P,1,1"));
        }
        COMPARE_PICTURES(views);
    }

    // Texts kept stay few however many rows a long count is scrolled through.
    void aLongListKeepsFewTexts()
    {
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("65,A,%1,2000").arg(i);
        TTwoLists views(lines);
        for (int row = 0; row < lines.size(); row += 6) {
            views.laidOut.scrollTo(views.model.index(row), QAbstractItemView::PositionAtTop);
            Picture(views.laidOut);
        }
        QVERIFY(views.laidOut.RowTexts().TextsKept() <= 4096);
        views.laidOut.ScrollToBottom();
        views.stock.ScrollToBottom();
        COMPARE_PICTURES(views);
    }

    // The cumulative table: the key, the sum, the share and the change of each row; a cell too
    // narrow for its text wraps it, as the stock delegate does.
    void tableCellsArePaintedAsTheStockDelegatePaintsThem_data()
    {
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("the table's own") << 0;
        for (const int height : {17, 22, 29, 30})
            QTest::newRow(qPrintable(QStringLiteral("%1 pixels").arg(height))) << height;
    }
    void tableCellsArePaintedAsTheStockDelegatePaintsThem()
    {
        QFETCH(int, rowHeight);
        QStandardItemModel model(3, 4);
        const char *cells[3][4] = {{"A", "12", "40.0", "0.5"},
                                   {"Q", "15", "50.0", "-0.3"},
                                   {"Space", "3", "10.0", "0.0"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromLatin1(cells[r][c])));
        QStyledItemDelegate stockDelegate;
        TLaidOutTextDelegate laidOutDelegate;
        laidOutDelegate.Follow(&model);
        QTableView laidOut, stock;
        laidOut.setItemDelegate(&laidOutDelegate);
        stock.setItemDelegate(&stockDelegate);
        for (QTableView *view : {&laidOut, &stock}) {
            view->setModel(&model);
            view->setSelectionMode(QAbstractItemView::NoSelection);
            view->setFocusPolicy(Qt::NoFocus);
            view->resize(360, 160);
            if (rowHeight > 0)
                view->verticalHeader()->setDefaultSectionSize(rowHeight);
            view->show();
        }
        COMPARE_VIEWS(laidOut, stock);
        QCOMPARE(laidOutDelegate.LayoutsMade(), 12);
        Picture(laidOut);
        QCOMPARE(laidOutDelegate.LayoutsMade(), 12);
        model.item(1, 2)->setText(QStringLiteral("51.2"));
        model.item(2, 3)->setText(QStringLiteral("-12.25"));
        COMPARE_VIEWS(laidOut, stock);
        QCOMPARE(laidOutDelegate.LayoutsMade(), 14);
        model.item(0, 0)->setText(QStringLiteral("Quartz and feldspar, undivided"));
        COMPARE_VIEWS(laidOut, stock);
    }
};

QTEST_MAIN(TestLaidOutTextDelegate)
#include "tst_LaidOutTextDelegate.moc"
