// The counting statistics: the intervals, the classical 2 sigma and the points needed against
// values worked by hand, the summary of a table with its categories kept apart, the CSV's bytes,
// and the statistics window following a run on the simulated stage (keys, Back, the precision
// setting, keys passed on to the run, the export through the save dialogs).

#include "CountStatistics.h"
#include "CountStatisticsWindow.h"
#include "CountSummaryReport.h"
#include "CumulativeTable.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "Registry.h"
#include "SlideOnStage.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

void Fill(TCumulativeTable &table, const QList<QPair<QString, QString>> &rows)
{
    table.InitialiseGrid();
    for (const auto &row : rows)
        table.AppendRow(row.first, row.second, QString(), QString());
}

} // namespace

class TestCountStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Worked by hand with z = 1.95996: centre (p + z^2/2n) / (1 + z^2/n), half-width
    // z sqrt(p(1-p)/n + z^2/4n^2) / (1 + z^2/n); 2 sigma = 2 sqrt(p(100-p)/n).
    void intervalsAreThoseWorkedByHand_data()
    {
        QTest::addColumn<qint64>("k");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("twoSigma");
        QTest::newRow("p = 0.5, n = 100") << qint64(50) << qint64(100) << 40.3832 << 59.6168 << 10.0;
        QTest::newRow("p = 0.02, n = 300") << qint64(6) << qint64(300) << 0.9198 << 4.2940 << 1.6166;
        QTest::newRow("p = 0, n = 50") << qint64(0) << qint64(50) << 0.0 << 7.1348 << 0.0;
        QTest::newRow("p = 1, n = 50") << qint64(50) << qint64(50) << 92.8652 << 100.0 << 0.0;
        QTest::newRow("n = 0") << qint64(0) << qint64(0) << 0.0 << 100.0 << 0.0;
    }
    void intervalsAreThoseWorkedByHand()
    {
        QFETCH(qint64, k);
        QFETCH(qint64, n);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, twoSigma);
        const CountStatistics::TInterval interval = CountStatistics::WilsonInterval(k, n);
        QVERIFY2(qAbs(interval.low - low) < 1e-4, qPrintable(QString::number(interval.low, 'f', 6)));
        QVERIFY2(qAbs(interval.high - high) < 1e-4, qPrintable(QString::number(interval.high, 'f', 6)));
        QVERIFY(interval.low >= 0.0 && interval.high <= 100.0);
        QVERIFY(qAbs(CountStatistics::ClassicalTwoSigma(k, n) - twoSigma) < 1e-4);
    }

    // The fewest points whose Wilson half-width is within +/- 2 %: a rare mineral needs points
    // too, which the normal approximation (0 at p = 0) would not say.
    void pointsNeededAreThoseWorkedByHand_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("precision");
        QTest::addColumn<qint64>("needed");
        QTest::newRow("p = 0.5, 2 %") << 0.5 << 2.0 << qint64(2398);
        QTest::newRow("p = 0.02, 2 %") << 0.02 << 2.0 << qint64(223);
        QTest::newRow("p = 0, 2 %") << 0.0 << 2.0 << qint64(93);
        QTest::newRow("p = 1, 2 %") << 1.0 << 2.0 << qint64(93);
        QTest::newRow("p = 0.5, 5 %") << 0.5 << 5.0 << qint64(381);
    }
    void pointsNeededAreThoseWorkedByHand()
    {
        QFETCH(double, p);
        QFETCH(double, precision);
        QFETCH(qint64, needed);
        QCOMPARE(CountStatistics::PointsNeeded(p, precision), needed);
        QVERIFY(CountStatistics::WilsonHalfWidth(p, needed) <= precision);
        QVERIFY(CountStatistics::WilsonHalfWidth(p, needed - 1) > precision);
    }

    // The skip row and the isolated channels (in either case) stay out of the total, as the
    // run's target keeps them out; the CSV lists them after the counted rows.
    void summaryKeepsSkipsAndIsolatedChannelsApart()
    {
        TCumulativeTable table;
        Fill(table, {{"A", "3"}, {QString(QChar(0xA7)), "2"}, {"b", "1"}, {"p", "4"}});
        const TCountSummary summary =
            SummariseCount(table, QChar(0xA7), QStringList{"P"}, 2.0);
        QCOMPARE(summary.total, qint64(4));
        QCOMPARE(summary.counted.size(), 2);
        QCOMPARE(summary.counted[0].share, 75.0);
        QCOMPARE(summary.apart.size(), 2);
        QCOMPARE(summary.apart[0].reason, QString("skip"));
        QCOMPARE(summary.apart[1].key, QString("p"));
        QCOMPARE(summary.pointsNeeded, CountStatistics::PointsNeeded(0.25, 2.0));
        QCOMPARE(summary.pointsRemaining, summary.pointsNeeded - 4);
        QVERIFY(!summary.PrecisionReached());
        QCOMPARE(SummaryCsv(summary),
                 QByteArray("Category,Count,Counted,Share (%),95% low (%),95% high (%),2 sigma (%),"
                            "Points needed\r\n"
                            "A,3,yes,75.00,30.06,95.44,43.30,1799\r\n"
                            "b,1,yes,25.00,4.56,69.94,43.30,1799\r\n"
                            "\xC2\xA7,2,no (skip),,,,,\r\n"
                            "p,4,no (isolated channel),,,,,\r\n"));
    }

    void anEmptyCountNeedsTheWorstCase()
    {
        TCumulativeTable table;
        const TCountSummary summary = SummariseCount(table, QChar(' '), {}, 2.0);
        QCOMPARE(summary.total, qint64(0));
        QCOMPARE(summary.pointsNeeded, qint64(2398));
        QVERIFY(!summary.PrecisionReached());
    }

    void aFieldWithTheSeparatorIsQuoted()
    {
        TCumulativeTable table;
        Fill(table, {{",", "1"}, {"\"", "1"}});
        const QByteArray csv = SummaryCsv(SummariseCount(table, QChar(), {}, 2.0));
        QVERIFY(csv.contains("\r\n\",\",1,yes,"));
        QVERIFY(csv.contains("\r\n\"\"\"\",1,yes,"));
    }

    void thePrecisionIsKeptInTheRegistry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("read");
        QTest::newRow("missing") << QString() << 2.0;
        QTest::newRow("one and a half") << "1.5" << 1.5;
        QTest::newRow("not a number") << "two" << 2.0;
        QTest::newRow("below the limit") << "0" << 2.0;
        QTest::newRow("above the limit") << "80" << 2.0;
        QTest::newRow("hexadecimal") << "0x3" << 2.0;
    }
    void thePrecisionIsKeptInTheRegistry()
    {
        QFETCH(QString, stored);
        QFETCH(double, read);
        TTempHome home;
        if (!stored.isNull()) {
            TRegistry registry;
            QVERIFY(registry.OpenKey("\\Software\\KorvelLite", true));
            registry.WriteString("Statistics_Precision", stored);
        }
        QCOMPARE(CountStatistics::StoredPrecision(), read);
        CountStatistics::StorePrecision(3.5);
        QCOMPARE(CountStatistics::StoredPrecision(), 3.5);
    }

    // The window follows every key and Back of a run on the simulated stage; keys pressed in it
    // go on to the run; the precision box changes the points needed and is remembered.
    void theWindowFollowsTheRun()
    {
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideALoggableArea(slide);
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = rig.home.DocumentsPath() + "/count.lg1";
        klState.lgFileName2 = rig.home.DocumentsPath() + "/count.lg2";
        QVERIFY(WriteFileBytes(klState.lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState.lgFileName2, header2));
        TfrmPointCounting run;
        QVERIFY(run.SetUp(logModeNew, globalShared, &klState, &slide));
        run.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run));
        run.findChild<QPushButton *>("btnStatistics")->click();
        TfrmCountStatistics &statistics = run.Statistics();
        QVERIFY(statistics.isVisible());
        auto *table = statistics.findChild<QTableWidget *>("grdEstimates");
        auto *needed = statistics.findChild<QLabel *>("lblPointsNeeded");
        QCOMPARE(needed->text(),
                 QString("Points needed for ±2.0 %: 2398 (before any point is counted)"));

        for (const char key : {'a', 'a', 'b', 'a'})
            QTest::keyClick(&run, key);
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QString("A"));
        QCOMPARE(table->item(0, 1)->text(), QString("3"));
        QCOMPARE(table->item(0, 2)->text(), QString("75.0"));
        QCOMPARE(table->item(0, 3)->text(), QString("30.1 – 95.4"));
        QCOMPARE(table->item(0, 4)->text(), QString("±43.3"));
        QCOMPARE(needed->text(),
                 QString("Points needed for every share within ±2.0 %: 1799 (counted 4, 1795 to go)"));

        // A key pressed while the statistics window has the keyboard is the run's.
        QTest::keyClick(&statistics, 'b');
        QTRY_COMPARE(table->item(1, 1)->text(), QString("2"));
        QCOMPARE(run.ItemisedList().RecordCount(), 5);

        run.btnBackClick();
        QTRY_COMPARE(table->item(1, 1)->text(), QString("1"));

        auto *precision = statistics.findChild<QDoubleSpinBox *>("spinPrecision");
        precision->setValue(25.0);
        QCOMPARE(CountStatistics::StoredPrecision(), 25.0);
        QCOMPARE(statistics.Summary().pointsNeeded, CountStatistics::PointsNeeded(0.25, 25.0));
        auto *reached = statistics.findChild<QLabel *>("lblPrecisionReached");
        QVERIFY(!reached->isHidden() == statistics.Summary().PrecisionReached());
        run.close();
        // The statistics are the closed count's: they go with it.
        QVERIFY(!statistics.isVisible());
    }

    // The interval box shows each method's interval for the same count and is remembered; a
    // window opened later starts with the method chosen last.
    void theIntervalIsChosenInTheWindow_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("interval");
        QTest::newRow("Wilson") << "wilson" << "Wilson" << "3.1 – 8.1";
        QTest::newRow("Clopper-Pearson") << "clopper-pearson" << "Clopper–Pearson" << "2.8 – 8.1";
        QTest::newRow("Agresti-Coull") << "agresti-coull" << "Agresti–Coull" << "3.0 – 8.1";
        QTest::newRow("2 sigma") << "2sigma" << "2σ (Van der Plas and Tobi)" << "2.5 – 7.5";
    }
    void theIntervalIsChosenInTheWindow()
    {
        QFETCH(QString, method);
        QFETCH(QString, title);
        QFETCH(QString, interval);
        TTempHome home;
        TCumulativeTable table;
        Fill(table, {{"A", "15"}, {"B", "285"}});
        QWidget run;
        {
            TfrmCountStatistics statistics(&run);
            QVERIFY(statistics.SetUp(&table, QChar(' '), nullptr, nullptr));
            auto *box = statistics.findChild<QComboBox *>("cmbInterval");
            QCOMPARE(box->currentText(), QString("Wilson"));
            box->setCurrentIndex(box->findData(method));
            QCOMPARE(box->currentText(), title);
            auto *grid = statistics.findChild<QTableWidget *>("grdEstimates");
            QCOMPARE(grid->item(0, 3)->text(), interval);
        }
        TfrmCountStatistics later(&run);
        QVERIFY(later.SetUp(&table, QChar(' '), nullptr, nullptr));
        QCOMPARE(later.findChild<QComboBox *>("cmbInterval")->currentText(), title);
        QCOMPARE(later.findChild<QTableWidget *>("grdEstimates")->item(0, 3)->text(), interval);
    }

    // The precision reached is said once, in the window, at the count where it happened.
    void reachingThePrecisionIsSaidInTheWindow()
    {
        TTempHome home;
        TCumulativeTable table;
        QWidget run;
        TfrmCountStatistics statistics(&run);
        Fill(table, {{"A", "5"}, {"B", "5"}});
        QVERIFY(statistics.SetUp(&table, QChar(' '), nullptr, nullptr));
        statistics.findChild<QDoubleSpinBox *>("spinPrecision")->setValue(25.0);
        auto *reached = statistics.findChild<QLabel *>("lblPrecisionReached");
        QVERIFY(reached->isHidden());
        Fill(table, {{"A", "9"}, {"B", "9"}});
        statistics.Refresh();
        QVERIFY(!reached->isHidden());
        QCOMPARE(reached->text(),
                 QString("Precision reached at 18 points: every share is within ±25.0 % (95 %)."));
    }

    // Hidden, the window follows the count without showing it; opened, it shows the count as it
    // stands, with the precision reached at the count where it happened while it was hidden.
    void aHiddenWindowShowsTheCountWhenOpened()
    {
        TTempHome home;
        TCumulativeTable table;
        QWidget run;
        TfrmCountStatistics statistics(&run);
        Fill(table, {{"A", "5"}, {"B", "5"}});
        QVERIFY(statistics.SetUp(&table, QChar(' '), nullptr, nullptr));
        statistics.findChild<QDoubleSpinBox *>("spinPrecision")->setValue(25.0);
        QVERIFY(!statistics.Summary().PrecisionReached());
        // Two points at a time, each step followed: reached at 12 points, still reached after.
        for (const int each : {6, 7, 8, 9, 10, 11}) {
            Fill(table, {{"A", QString::number(each)}, {"B", QString::number(each)}});
            QTRY_COMPARE(statistics.Summary().total, 2 * each);
        }
        QVERIFY(statistics.isHidden());
        statistics.show();
        QVERIFY(QTest::qWaitForWindowExposed(&statistics));
        auto *reached = statistics.findChild<QLabel *>("lblPrecisionReached");
        QVERIFY(!reached->isHidden());
        QCOMPARE(reached->text(),
                 QString("Precision reached at 12 points: every share is within ±25.0 % (95 %)."));
        auto *grid = statistics.findChild<QTableWidget *>("grdEstimates");
        QCOMPARE(grid->item(0, 1)->text(), QString("11"));
        QCOMPARE(grid->item(1, 1)->text(), QString("11"));
        QVERIFY(statistics.findChild<QLabel *>("lblPointsNeeded")->text().contains("counted 22"));
    }

    // The summary gives the steps the pattern was laid down with, in microns, whichever way
    // they were set (the stage here has 0.5 microns per increment on both axes).
    void theSummaryGivesTheStepsThePatternUsed_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("line");
        // 13 columns, 8 rows: 1666 x 1428 increments.
        QTest::newRow("derived rectangle")
            << int(csRectangular) << int(smDerived) << "Step sizes: x 833.0 microns, y 714.0 microns";
        // One spacing of 1250 increments for both axes.
        QTest::newRow("derived ellipse")
            << int(csElliptical) << int(smDerived) << "Step sizes: x 625.0 microns, y 625.0 microns";
        // 2000 x 1000 microns asked for: 5 columns across the 20 000 increments, 5000 apart.
        QTest::newRow("given in microns") << int(csRectangular) << int(smUserSpecifiedMicrons)
                                          << "Step sizes: x 2500.0 microns, y 1000.0 microns";
        QTest::newRow("single line") << int(csSingleLine) << int(smDerived)
                                     << "Step size: x 101.0 microns (a single line)";
    }
    void theSummaryGivesTheStepsThePatternUsed()
    {
        QFETCH(int, shape);
        QFETCH(int, method);
        TSlideOnStage rig;
        rig.stage->xIncrementInMicrons = 0.5;
        rig.stage->yIncrementInMicrons = 0.5;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideALoggableArea(slide);
        slide.coverageShape = TCoverageShape(shape);
        slide.xStepSet = slide.yStepSet = TSetMethod(method);
        // A value the derived modes never write.
        slide.xStepMicrons = 2000;
        slide.yStepMicrons = 1000;
        slide.SetAreaOfInterestParameters();
        TCountSummary summary;
        TCountReportSource source;
        source.summary = &summary;
        source.slide = &slide;
        const QStringList heading = CountReportHeading(source);
        QTEST(heading.value(3), "line");
    }

    // Laid out with the PDF's own fonts, no heading or cell runs into the next column.
    void theSummarysColumnsDoNotOverlap()
    {
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        QPdfWriter writer(&device);
        writer.setResolution(300);
        const QFont plain(QStringLiteral("DejaVu Sans"), 10);
        QFont bold = plain;
        bold.setBold(true);
        const QFontMetrics headingMetrics(bold, &writer);
        const QFontMetrics cellMetrics(plain, &writer);
        const QStringList headings = CountReportColumnHeadings();
        const QList<QStringList> rows{
            {"A", "1234", "75.0", "30.1 – 95.4", "43.3", "1799"},
            {"Q", "7", "5.0", "0.9 – 14.2", "4.4", "12345"}};
        const int width = 2180; // an A4 page at 300 dpi less its margins
        const TReportColumns columns =
            LayOutReportColumns(headings, rows, headingMetrics, cellMetrics, width);
        QCOMPARE(columns.left.size(), headings.size());
        for (int c = 0; c < headings.size(); ++c) {
            const QRect room(columns.left[c], 0, columns.textWidth[c], 10000);
            const QRect heading =
                headingMetrics.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, headings[c]);
            QVERIFY2(heading.right() <= room.right(), qPrintable(headings[c]));
            QVERIFY2(heading.height() <= 2 * headingMetrics.height(), qPrintable(headings[c]));
            for (const QStringList &row : rows)
                QVERIFY2(cellMetrics.horizontalAdvance(row[c]) <= columns.textWidth[c],
                         qPrintable(row[c]));
            if (c + 1 < headings.size())
                QVERIFY(room.right() < columns.left[c + 1]);
        }
        QVERIFY(columns.left.last() + columns.textWidth.last() <= width);
    }

    // Export summary: a CSV and a PDF through the save dialogs, in the itemised file's folder,
    // with the overwrite question of the program's own.
    void exportWritesTheCsvAndThePdf()
    {
        TTempHome home;
        TRecordingDialogs dialogs;
        CKLState klState;
        klState.lgFileName1 = home.DocumentsPath() + "/count.lg1";
        klState.lgFileName2 = home.DocumentsPath() + "/count.lg2";
        TCumulativeTable table;
        Fill(table, {{"A", "30"}, {"B", "10"}});
        QWidget run;
        TfrmCountStatistics statistics(&run);
        QVERIFY(statistics.SetUp(&table, QChar(' '), &klState, nullptr));
        const QString csv = home.DocumentsPath() + "/summary";
        const QString pdf = home.DocumentsPath() + "/summary.pdf";
        QVERIFY(WriteFileBytes(pdf, "old"));
        dialogs.saveFileNames = {csv, pdf};
        dialogs.answers = {mrYes};
        statistics.findChild<QPushButton *>("btnExportSummary")->click();
        QCOMPARE(dialogs.fileDialogTitles,
                 QStringList({"Export summary as CSV", "Export summary as PDF"}));
        QCOMPARE(dialogs.Texts(), QStringList{"File " + pdf + " already exists. Overwrite?"});
        QCOMPARE(ReadFileBytes(csv + ".csv"), SummaryCsv(statistics.Summary()));
        const QByteArray written = ReadFileBytes(pdf);
        QVERIFY(written.startsWith("%PDF-"));
        QVERIFY(written.size() > 1000);
    }
};

QTEST_MAIN(TestCountStatistics)
#include "tst_CountStatistics.moc"
