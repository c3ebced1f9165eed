// The intervals of a counted share against published values (Wilson, Clopper-Pearson,
// Agresti-Coull at 95 %, the classical 2 sigma), the beta and normal quantiles they rest on,
// and the statistics summary taking the chosen method.

#include "CountIntervals.h"
#include "CountStatistics.h"
#include "CumulativeTable.h"

#include <QTest>
#include <cmath>

using namespace CountIntervals;

// Qt's meta-type system must know the enum before addColumn and QFETCH can carry it in a test
// table, so this stands at global scope ahead of the first use.
Q_DECLARE_METATYPE(TIntervalMethod)

class TestCountIntervals : public QObject
{
    Q_OBJECT

private slots:
    // Published 95 % intervals, in percent rounded to two decimals.
    void intervalsAreThePublishedOnes_data()
    {
        // The columns are filled by position: each row below streams its values in this order and
        // with exactly these types. That is why the counts are wrapped in qint64; a bare 0 would
        // arrive as an int and fail the table's type check.
        QTest::addColumn<TIntervalMethod>("method");
        QTest::addColumn<qint64>("k");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        const auto W = TIntervalMethod::imWilson;
        const auto CP = TIntervalMethod::imClopperPearson;
        const auto AC = TIntervalMethod::imAgrestiCoull;
        // With no points counted Wilson's upper bound reduces to z^2 / (n + z^2): 3.8415 /
        // 303.8415 = 1.26 %.
        QTest::newRow("Wilson 0/300") << W << qint64(0) << qint64(300) << 0.0 << 1.26;
        QTest::newRow("Clopper-Pearson 0/300") << CP << qint64(0) << qint64(300) << 0.0 << 1.22;
        QTest::newRow("Wilson 3/300") << W << qint64(3) << qint64(300) << 0.34 << 2.90;
        QTest::newRow("Clopper-Pearson 3/300") << CP << qint64(3) << qint64(300) << 0.21 << 2.89;
        QTest::newRow("Wilson 15/300") << W << qint64(15) << qint64(300) << 3.05 << 8.08;
        // Agresti-Coull adds z^2 / 2 to the count and z^2 to the total: 16.92 / 303.84 = 5.57 %,
        // then -/+ 1.96 * 1.316 gives 2.99 and 8.15.
        QTest::newRow("Agresti-Coull 15/300") << AC << qint64(15) << qint64(300) << 2.99 << 8.15;
        QTest::newRow("Clopper-Pearson 15/300") << CP << qint64(15) << qint64(300) << 2.83 << 8.11;
        // At half the points the interval is symmetric about 50 %, so the two bounds add up to
        // 100, here and in the exact row below.
        QTest::newRow("Wilson 150/300") << W << qint64(150) << qint64(300) << 44.38 << 55.62;
        QTest::newRow("Clopper-Pearson 150/300") << CP << qint64(150) << qint64(300) << 44.20 << 55.80;
        QTest::newRow("Wilson 100/400") << W << qint64(100) << qint64(400) << 21.01 << 29.47;
        QTest::newRow("Clopper-Pearson 100/400") << CP << qint64(100) << qint64(400) << 20.83 << 29.54;
        QTest::newRow("Wilson 50/1000") << W << qint64(50) << qint64(1000) << 3.81 << 6.53;
        QTest::newRow("Clopper-Pearson 50/1000") << CP << qint64(50) << qint64(1000) << 3.73 << 6.54;
        // p = 5 %, sigma = sqrt(5 * 95 / 300) = 1.2583: 5 -/+ 2.5166.
        QTest::newRow("2 sigma 15/300") << TIntervalMethod::imTwoSigma << qint64(15) << qint64(300)
                                        << 2.48 << 7.52;
        // Below 0 on the chart; a share is never negative.
        QTest::newRow("2 sigma 1/300 kept above 0") << TIntervalMethod::imTwoSigma << qint64(1)
                                                    << qint64(300) << 0.0 << 1.00;
    }
    // Qt Test calls this once for each row of the function of the same name ending in _data.
    void intervalsAreThePublishedOnes()
    {
        QFETCH(TIntervalMethod, method);
        QFETCH(qint64, k);
        QFETCH(qint64, n);
        QFETCH(double, low);
        QFETCH(double, high);
        // The confidence is passed for the 2 sigma rows too, but their expected bounds use a
        // factor of exactly 2: 1.96 sigma would give 2.53 to 7.47 for 15/300, outside the
        // tolerance.
        const TShareInterval interval = ShareInterval(method, k, n, 0.95);
        // Published to two decimals: within half a unit of the last one.
        QVERIFY2(std::fabs(interval.low - low) <= 0.005 + 1e-9, qPrintable(QString::number(interval.low, 'f', 6)));
        // The extra 1e-9 absorbs floating-point error when a bound lies right at the rounding
        // limit.
        QVERIFY2(std::fabs(interval.high - high) <= 0.005 + 1e-9, qPrintable(QString::number(interval.high, 'f', 6)));
    }

    // At x = 0 the exact upper bound has a closed form, 1 - (alpha/2)^(1/n); at x = n the
    // lower one mirrors it.
    void clopperPearsonAtTheEndsIsTheClosedForm_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<double>("confidence");
        QTest::newRow("300 at 95 %") << qint64(300) << 0.95;
        QTest::newRow("20 at 99 %") << qint64(20) << 0.99;
        QTest::newRow("1 at 90 %") << qint64(1) << 0.90;
    }
    void clopperPearsonAtTheEndsIsTheClosedForm()
    {
        QFETCH(qint64, n);
        QFETCH(double, confidence);
        // In percent, with alpha = 1 - confidence. For n = 1 at 90 % it is 100 * (1 - 0.05) = 95,
        // so the mirrored lower bound at x = n is 5.
        const double bound = 100.0 * (1.0 - std::pow((1.0 - confidence) / 2.0, 1.0 / double(n)));
        const TShareInterval none = ShareInterval(TIntervalMethod::imClopperPearson, 0, n, confidence);
        // QCOMPARE's tolerance for doubles is relative, so against 0.0 nothing but an exact zero
        // passes; the computed bounds get an absolute tolerance instead.
        QCOMPARE(none.low, 0.0);
        QVERIFY(std::fabs(none.high - bound) < 1e-9);
        const TShareInterval all = ShareInterval(TIntervalMethod::imClopperPearson, n, n, confidence);
        QCOMPARE(all.high, 100.0);
        QVERIFY(std::fabs(all.low - (100.0 - bound)) < 1e-9);
    }

    void theBetaFunctionHasItsKnownValues_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        // I_x(1, 1) = x; I_x(a, 1) = x^a; I_0.5(2, 3) = 11/16; I_x(1, b) = 1 - (1 - x)^b.
        QTest::newRow("uniform") << 1.0 << 1.0 << 0.3 << 0.3;
        QTest::newRow("power") << 3.0 << 1.0 << 0.4 << 0.064;
        QTest::newRow("I_0.5(2,3)") << 2.0 << 3.0 << 0.5 << 0.6875;
        // The mean of this distribution is 1/401, about 0.0025, so x = 0.01 lies well above it and
        // the value is already about 0.982.
        QTest::newRow("past the mean") << 1.0 << 400.0 << 0.01 << 1.0 - std::pow(0.99, 400.0);
        QTest::newRow("ends") << 5.0 << 7.0 << 0.0 << 0.0;
    }
    void theBetaFunctionHasItsKnownValues()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, x);
        QFETCH(double, value);
        QVERIFY(std::fabs(RegularizedIncompleteBeta(a, b, x) - value) < 1e-12);
    }

    // A round trip: the quantile is fed back into the function, whose own values are pinned
    // separately above. The parameters are those of the exact lower bound for 15 of 300, k = 15
    // and n - k + 1 = 286.
    void theBetaQuantileInvertsTheFunction()
    {
        for (double p : {0.025, 0.5, 0.975}) {
            const double x = BetaQuantile(p, 15.0, 286.0);
            QVERIFY(std::fabs(RegularizedIncompleteBeta(15.0, 286.0, x) - p) < 1e-10);
        }
    }

    void theNormalQuantileIsExact_data()
    {
        QTest::addColumn<double>("probability");
        QTest::addColumn<double>("z");
        // A two-sided 95 % interval leaves 2.5 % in each tail, hence the probability 0.975.
        QTest::newRow("95 %") << 0.975 << 1.959963984540054;
        QTest::newRow("99 %") << 0.995 << 2.5758293035489004;
        QTest::newRow("90 %") << 0.95 << 1.6448536269514722;
        QTest::newRow("tail") << 0.001 << -3.090232306167813;
    }
    void theNormalQuantileIsExact()
    {
        QFETCH(double, probability);
        QFETCH(double, z);
        QVERIFY(std::fabs(NormalQuantile(probability) - z) < 1e-12);
    }

    // Student's t from the printed tables (two-sided 95 % and 99 %, and a lower tail).
    void theStudentQuantileIsTheTablesOne_data()
    {
        QTest::addColumn<double>("probability");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("t");
        // With one degree of freedom t is the Cauchy distribution, whose quantile is tan(pi * (p -
        // 0.5)) = tan(0.475 * pi) = 12.706.
        QTest::newRow("95 %, 1") << 0.975 << 1.0 << 12.706204736;
        QTest::newRow("95 %, 2") << 0.975 << 2.0 << 4.302652730;
        QTest::newRow("95 %, 4") << 0.975 << 4.0 << 2.776445105;
        QTest::newRow("95 %, 9") << 0.975 << 9.0 << 2.262157163;
        QTest::newRow("95 %, 29") << 0.975 << 29.0 << 2.045229642;
        QTest::newRow("99 %, 5") << 0.995 << 5.0 << 4.032142984;
        // With many degrees of freedom t nears the normal quantile, 1.95996, but must still differ
        // from it in the third decimal.
        QTest::newRow("95 %, 1000") << 0.975 << 1000.0 << 1.962339081;
        QTest::newRow("lower tail, 3") << 0.05 << 3.0 << -2.353363435;
        QTest::newRow("median") << 0.5 << 7.0 << 0.0;
    }
    void theStudentQuantileIsTheTablesOne()
    {
        QFETCH(double, probability);
        QFETCH(double, degrees);
        QFETCH(double, t);
        // The expected values carry nine decimals, so their own rounding, at most 5e-10, stays
        // well inside this tolerance.
        QVERIFY2(std::fabs(StudentQuantile(probability, degrees) - t) < 1e-8,
                 qPrintable(QString::number(StudentQuantile(probability, degrees), 'g', 12)));
    }

    void methodsGoByTheirNames()
    {
        // The order of the names is checked as well as their spelling.
        QCOMPARE(MethodNames(), (QStringList{"wilson", "clopper-pearson", "agresti-coull", "2sigma"}));
        TIntervalMethod method = TIntervalMethod::imWilson;
        // The lookup ignores case. The variable starts as another method, so the comparison below
        // proves that it was written.
        QVERIFY(MethodFromName("Clopper-Pearson", method));
        QCOMPARE(method, TIntervalMethod::imClopperPearson);
        // An unknown name returns false and must leave the caller's method as it was.
        QVERIFY(!MethodFromName("wald", method));
        QCOMPARE(method, TIntervalMethod::imClopperPearson);
    }

    void theSummaryTakesTheChosenMethod()
    {
        // 15 and 285 make 300 points, so the first row's share is the 15/300 of the published
        // Clopper-Pearson row.
        TCumulativeTable table;
        table.AppendRow("Q", "15", QString(), QString());
        table.AppendRow("K", "285", QString(), QString());
        const TCountSummary summary = SummariseCount(table, QChar(' '), {}, 2.0,
                                                     TIntervalMethod::imClopperPearson, 0.95);
        QCOMPARE(summary.method, TIntervalMethod::imClopperPearson);
        // Compared as text with two decimals, the precision of the published bounds.
        QCOMPARE(QString::number(summary.counted[0].interval.low, 'f', 2), QString("2.83"));
        QCOMPARE(QString::number(summary.counted[0].interval.high, 'f', 2), QString("8.11"));
        // The points needed stay the Wilson interval's, whichever interval is shown.
        const TCountSummary wilson = SummariseCount(table, QChar(' '), {}, 2.0);
        QCOMPARE(summary.pointsNeeded, wilson.pointsNeeded);
    }
};

// No widget is used, so a QCoreApplication without a display is enough. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCountIntervals)
#include "tst_CountIntervals.moc"
