// The record list's scroll bar paints itself only when what it shows changes. It must never
// leave an old picture on the screen: each step a list takes (it grows by a row, and is kept at
// its end or where the operator left it) is checked against a stock bar given the same steps,
// whose picture says whether anything changed.

#include "SteadyScrollBar.h"

#include <QEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

QImage Picture(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const int rowHeight = 18;
const int viewHeight = 178;

} // namespace

class TestSteadyScrollBar : public QObject
{
    Q_OBJECT

private slots:
    void theBarIsPaintedWhenItsPictureChangesAndOnlyThen_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("keptAtTheEnd");
        QTest::addColumn<int>("steps");
        QTest::newRow("an empty list filling") << 0 << true << 40;
        QTest::newRow("a short list at its end") << 12 << true << 40;
        QTest::newRow("a long list at its end") << 10000 << true << 60;
        QTest::newRow("a very long list at its end") << 66535 << true << 60;
        QTest::newRow("a long list read from the top") << 10000 << false << 40;
        QTest::newRow("a short list read from the top") << 12 << false << 40;
    }
    void theBarIsPaintedWhenItsPictureChangesAndOnlyThen()
    {
        QFETCH(int, rows);
        QFETCH(bool, keptAtTheEnd);
        QFETCH(int, steps);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *steady = new TSteadyScrollBar(Qt::Vertical, &window);
        auto *sentinel = new QWidget(&window);
        sentinel->setFixedSize(10, 10);
        layout->addWidget(steady);
        layout->addWidget(sentinel);
        steady->setFixedSize(16, viewHeight);
        QScrollBar stock(Qt::Vertical);
        stock.setFixedSize(16, viewHeight);
        for (QScrollBar *bar : {static_cast<QScrollBar *>(steady), &stock})
            bar->setPageStep(viewHeight);
        const auto step = [&](int count) {
            const int maximum = std::max(0, count * rowHeight - viewHeight);
            for (QScrollBar *bar : {static_cast<QScrollBar *>(steady), &stock}) {
                // The range first, then the value: as a list grows and then scrolls.
                bar->setRange(0, maximum);
                if (keptAtTheEnd)
                    bar->setValue(maximum);
            }
        };
        step(rows);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TPaintCounter painted(steady);
        TPaintCounter sentinelPainted(sentinel);
        // The window's first paints (and those of its activation) are over.
        QTest::qWaitForWindowActive(&window);
        sentinel->update();
        QTRY_VERIFY(sentinelPainted.paints > 0);
        int changes = 0;
        int repaints = 0;
        for (int n = 1; n <= steps; ++n) {
            const QImage before = Picture(stock);
            painted.paints = 0;
            sentinelPainted.paints = 0;
            step(rows + n);
            const bool changed = Picture(stock) != before;
            // Once the sentinel, asked after the step, has been painted, anything the bar asked
            // for during the step has been painted too.
            sentinel->update();
            QTRY_VERIFY(sentinelPainted.paints > 0);
            QVERIFY2(!changed || painted.paints > 0,
                     qPrintable(QStringLiteral("step %1 changed the picture unpainted").arg(n)));
            QVERIFY2(changed || painted.paints == 0,
                     qPrintable(QStringLiteral("step %1 painted an unchanged bar").arg(n)));
            changes += changed ? 1 : 0;
            repaints += painted.paints > 0 ? 1 : 0;
        }
        QCOMPARE(repaints, changes);
    }

    // A bar's range emptied and filled again, and a bar disabled, look different at once.
    void aBarWithoutRangeOrDisabledIsPainted()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *steady = new TSteadyScrollBar(Qt::Vertical, &window);
        layout->addWidget(steady);
        steady->setFixedSize(16, viewHeight);
        steady->setPageStep(viewHeight);
        steady->setRange(0, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TPaintCounter painted(steady);
        steady->setRange(0, 0);
        QTRY_VERIFY(painted.paints > 0);
        painted.paints = 0;
        steady->setRange(0, 1000);
        QTRY_VERIFY(painted.paints > 0);
        painted.paints = 0;
        steady->setEnabled(false);
        QTRY_VERIFY(painted.paints > 0);
    }
};

QTEST_MAIN(TestSteadyScrollBar)
#include "tst_SteadyScrollBar.moc"
