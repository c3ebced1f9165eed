// Rock names from a count: the Folk and QAP field rules on and beside every boundary, the
// recalculation of a hand-worked count to QFL and QmFLt with its Wilson intervals, the
// resampled probability of the name on a seeded generator, the scheme's presets, file form and
// settings, a count read back from its itemised file, the CSV and JSON rows, and the geometry
// of the exported diagram (its poles, its field lines and a known composition's point, read
// from the SVG's own coordinates).

#include "ClassificationScheme.h"
#include "CompositionResampler.h"
#include "CountClassification.h"
#include "CountPairReader.h"
#include "PointCountKeys.h"
#include "Registry.h"
#include "RockName.h"
#include "TernaryDiagram.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// The sandstone preset's keys: Q monocrystalline quartz, C chert, K K-feldspar, P
// plagioclase, V/S/M lithic fragments, X matrix. Q 150 = 140 + 10, F 135, L 15, entered 300.
TKeyCounts HandWorkedSandstone()
{
    // X and W are the two ways a point stays out of the triangle: X is known to the scheme but
    // feeds no pole, and W is unknown to it. Together they lift the count from the 300 entered to
    // 342 points, so a test can tell the two totals apart.
    return {{"Q", 140}, {"C", 10}, {"K", 100}, {"P", 35}, {"V", 5}, {"S", 5},
            {"M", 5},   {"X", 40}, {"W", 2}};
}

// The SVG's elements by id, with their attributes.
QHash<QString, QXmlStreamAttributes> SvgElements(const QByteArray &svg, QHash<QString, QString> *texts = nullptr)
{
    // Elements without an id are passed over. When two elements share an id the later one replaces
    // the earlier, since the hash holds one entry for an id.
    QHash<QString, QXmlStreamAttributes> elements;
    QXmlStreamReader reader(svg);
    QString openTextId;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString id = reader.attributes().value(QLatin1String("id")).toString();
            if (!id.isEmpty())
                elements.insert(id, reader.attributes());
            // The attributes are stored before this step because readElementText moves the reader
            // on to the closing tag, where the start tag's attributes are gone. By default it also
            // raises an error on a child element, so a text with markup inside it would make the
            // whole parse fail.
            if (reader.name() == QLatin1String("text") && texts && !id.isEmpty())
                texts->insert(id, reader.readElementText());
        }
    }
    if (reader.hasError())
        qWarning() << "SVG does not parse:" << reader.errorString();
    // The test macros return without a value and so cannot be used in a function that returns one.
    // A parse error is reported by an empty hash instead, which the caller has to check before it
    // looks up ids.
    return reader.hasError() ? QHash<QString, QXmlStreamAttributes>() : elements;
}

QList<QPointF> Points(const QString &text)
{
    QList<QPointF> points;
    for (const QString &pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList xy = pair.split(QLatin1Char(','));
        points << QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
    }
    return points;
}

QPointF Translation(const QXmlStreamAttributes &attributes)
{
    // The pattern is anchored at both ends, so a transform that also scales or rotates does not
    // match. It is compiled once and kept for later calls.
    static const QRegularExpression translate(
        QStringLiteral("^translate\\(([-0-9.]+),([-0-9.]+)\\)$"));
    const QRegularExpressionMatch m =
        translate.match(attributes.value(QLatin1String("transform")).toString());
    // An absent or different transform gives (-1, -1), which lies far from the points compared
    // with it. A missing element therefore fails the comparison instead of passing as the origin.
    return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())
                        : QPointF(-1, -1);
}

bool Near(const QPointF &a, const QPointF &b, double tolerance = 0.01)
{
    // The tolerance applies to x and y separately. The default of 0.01 leaves room for coordinates
    // worked to two decimals: 86 + 450.333 is 536.333, and the tests write 536.33.
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

const QByteArray itemisedHeader = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray cumulativeHeader = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the test of
// the same name, which then runs once for each row. A failed QCOMPARE or QVERIFY returns from the
// slot at once, so size checks placed before an index protect the lines after them.
class TestClassification : public QObject
{
    Q_OBJECT

private slots:
    void folkFields_data()
    {
        // The rules take whole counts, not percentages, so a row picks a total that puts its share
        // exactly on a line or just beside it. The LL suffix gives the literals the column's type,
        // qint64; a plain int would not match the column.
        QTest::addColumn<qint64>("q");
        QTest::addColumn<qint64>("f");
        QTest::addColumn<qint64>("r");
        QTest::addColumn<QString>("name");
        // Q 95 %: on the band the quartz-richer field; just below it the next.
        QTest::newRow("Q 95 % on the band") << 95LL << 5LL << 0LL << "quartzarenite";
        // A total of 2000 is used to get this close to the line: 1899 / 2000 = 94.95 %. The other
        // 101 points are feldspar, so F >= R holds and the next field down is subarkose.
        QTest::newRow("Q 94.95 % below it") << 1899LL << 101LL << 0LL << "subarkose";
        // The 95 % line looks at quartz alone. The remaining 5 points are lithics here and
        // feldspar in the first row, and the name stays the same.
        QTest::newRow("Q 95 %, lithics only") << 95LL << 0LL << 5LL << "quartzarenite";
        QTest::newRow("all quartz") << 10LL << 0LL << 0LL << "quartzarenite";
        // Q 75 %.
        QTest::newRow("Q 75 % on the band") << 750LL << 250LL << 0LL << "subarkose";
        // 749 of 1000 points is 74.9 %. Below 75 % the ratio F / (F + R) decides, and with R = 0
        // it is 1, which gives arkose.
        QTest::newRow("Q 74.9 % below it") << 749LL << 251LL << 0LL << "arkose";
        // The 75 % line belongs to the upper band on the lithic side as well. F 0 is less than R
        // 25, so the name is sublitharenite and not one of the fields below.
        QTest::newRow("Q 75 %, lithics") << 75LL << 0LL << 25LL << "sublitharenite";
        // F = R between 75 and 95 %: the feldspar-richer field.
        QTest::newRow("F = R") << 80LL << 10LL << 10LL << "subarkose";
        // With Q at 80 % the 20 other points are split evenly, then moved by one point either way.
        // A tie goes to subarkose, so 9 against 11 is the first split that gives sublitharenite.
        QTest::newRow("F one less than R") << 80LL << 9LL << 11LL << "sublitharenite";
        QTest::newRow("F one more than R") << 80LL << 11LL << 9LL << "subarkose";
        // F / (F + R) below Q 75 %.
        QTest::newRow("F/(F+R) 3/4 on the line") << 60LL << 30LL << 10LL << "arkose";
        // 29 / 40 = 0.725, one point under the line at 30 / 40. F + R is 40 in this group, so the
        // three lines fall on the whole counts 30, 20 and 10.
        QTest::newRow("F/(F+R) below 3/4") << 60LL << 29LL << 11LL << "lithic arkose";
        QTest::newRow("F/(F+R) 1/2 on the line") << 60LL << 20LL << 20LL << "lithic arkose";
        QTest::newRow("F/(F+R) below 1/2") << 60LL << 19LL << 21LL << "feldspathic litharenite";
        QTest::newRow("F/(F+R) 1/4 on the line") << 60LL << 10LL << 30LL << "feldspathic litharenite";
        QTest::newRow("F/(F+R) below 1/4") << 60LL << 9LL << 31LL << "litharenite";
        QTest::newRow("no quartz, all feldspar") << 0LL << 7LL << 0LL << "arkose";
        QTest::newRow("all lithics") << 0LL << 0LL << 7LL << "litharenite";
        // An empty count has no shares to compare, and the rule answers with an empty name.
        QTest::newRow("nothing counted") << 0LL << 0LL << 0LL << "";
    }
    void folkFields()
    {
        QFETCH(qint64, q);
        QFETCH(qint64, f);
        QFETCH(qint64, r);
        QFETCH(QString, name);
        QCOMPARE(RockName::Folk(q, f, r), name);
        // The same row goes through the general entry as well, which has to choose the Folk rule
        // and pass the three counts on in the same order.
        QCOMPARE(RockName::Name(TNamingRule::nrFolk, q, f, r), name);
    }

    void qapFields_data()
    {
        QTest::addColumn<qint64>("q");
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("p");
        QTest::addColumn<QString>("name");
        QTest::newRow("Q 90 % on the band") << 90LL << 5LL << 5LL << "quartzolite";
        // One quartz point fewer than the row before crosses the line. In the quartz-rich band,
        // down to and including 60 %, the split of the feldspars plays no part.
        QTest::newRow("Q 89 %") << 89LL << 6LL << 5LL << "quartz-rich granitoid";
        QTest::newRow("Q 60 % on the band") << 60LL << 20LL << 20LL << "quartz-rich granitoid";
        // Below 60 % the feldspar ratio begins to count: P / (A + P) = 21 / 41, about 51 %, lies
        // between 35 and 65 % and gives monzogranite.
        QTest::newRow("Q 59 %") << 59LL << 20LL << 21LL << "monzogranite";
        QTest::newRow("Q 20 % on the band") << 20LL << 40LL << 40LL << "monzogranite";
        QTest::newRow("Q 19 %") << 19LL << 40LL << 41LL << "quartz monzonite";
        QTest::newRow("Q 5 % on the band") << 5LL << 50LL << 45LL << "quartz monzonite";
        // 46 / 96 is about 48 %, the middle of the feldspar range. This row and the one before
        // differ only in the quartz band, so the prefix "quartz" drops out of the name.
        QTest::newRow("Q 4 %") << 4LL << 50LL << 46LL << "monzonite";
        // The P / (A + P) lines in the granite band (A + P = 60).
        QTest::newRow("granite, P/(A+P) 8 %") << 40LL << 55LL << 5LL << "alkali-feldspar granite";
        // 6 / 60 is exactly 10 %. As with quartz, a composition on a line belongs to the side with
        // the higher value, here the one richer in plagioclase.
        QTest::newRow("granite, P/(A+P) 10 % on the line") << 40LL << 54LL << 6LL << "syenogranite";
        QTest::newRow("granite, P/(A+P) 33 %") << 40LL << 40LL << 20LL << "syenogranite";
        // 21 / 60 is exactly 35 %, while the 20 / 60 of the row before is 33.3 %. With A + P = 60
        // the four lines fall on the whole counts 6, 21, 39 and 54.
        QTest::newRow("granite, P/(A+P) 35 % on the line") << 40LL << 39LL << 21LL << "monzogranite";
        QTest::newRow("granite, P/(A+P) 63 %") << 40LL << 22LL << 38LL << "monzogranite";
        QTest::newRow("granite, P/(A+P) 65 % on the line") << 40LL << 21LL << 39LL << "granodiorite";
        QTest::newRow("granite, P/(A+P) 88 %") << 40LL << 7LL << 53LL << "granodiorite";
        QTest::newRow("granite, P/(A+P) 90 % on the line") << 40LL << 6LL << 54LL << "tonalite";
        // Quartz-bearing band (A + P = 90).
        QTest::newRow("Q 10 %, P/(A+P) 9 %") << 10LL << 82LL << 8LL << "quartz alkali-feldspar syenite";
        // 9 / 90 is exactly 10 % and 8 / 90 in the row before is 8.9 %. The feldspar lines are the
        // same as in the granite band, only the names change.
        QTest::newRow("Q 10 %, P/(A+P) 10 %") << 10LL << 81LL << 9LL << "quartz syenite";
        QTest::newRow("Q 10 %, P/(A+P) 50 %") << 10LL << 45LL << 45LL << "quartz monzonite";
        QTest::newRow("Q 10 %, P/(A+P) 89 %") << 10LL << 10LL << 80LL
                                              << "quartz monzodiorite (quartz monzogabbro)";
        // 81 / 90 is exactly 90 %, whereas the 80 / 90 above it is 88.9 % and still falls in the
        // field before.
        QTest::newRow("Q 10 %, P/(A+P) 90 %") << 10LL << 9LL << 81LL
                                              << "quartz diorite (quartz gabbro, quartz anorthosite)";
        // Quartz below 5 %.
        QTest::newRow("no quartz, alkali feldspar only") << 0LL << 100LL << 0LL << "alkali-feldspar syenite";
        QTest::newRow("no quartz, P/(A+P) 10 %") << 0LL << 90LL << 10LL << "syenite";
        QTest::newRow("no quartz, P/(A+P) 35 %") << 0LL << 65LL << 35LL << "monzonite";
        QTest::newRow("no quartz, P/(A+P) 65 %") << 0LL << 35LL << 65LL << "monzodiorite (monzogabbro)";
        QTest::newRow("no quartz, P/(A+P) 90 %") << 0LL << 10LL << 90LL << "diorite (gabbro, anorthosite)";
        QTest::newRow("no quartz, plagioclase only") << 0LL << 0LL << 3LL << "diorite (gabbro, anorthosite)";
        // With A + P = 0 the feldspar ratio has no value. The name has to come from quartz alone,
        // which is 100 % here.
        QTest::newRow("no feldspar") << 7LL << 0LL << 0LL << "quartzolite";
        QTest::newRow("nothing counted") << 0LL << 0LL << 0LL << "";
    }
    void qapFields()
    {
        QFETCH(qint64, q);
        QFETCH(qint64, a);
        QFETCH(qint64, p);
        QFETCH(QString, name);
        QCOMPARE(RockName::Qap(q, a, p), name);
        QCOMPARE(RockName::Name(TNamingRule::nrQap, q, a, p), name);
    }

    void everyFieldHasALabelPointInsideIt_data()
    {
        // The rule goes through the table as an int, and the test casts it back to the enum.
        QTest::addColumn<int>("rule");
        QTest::newRow("Folk") << int(TNamingRule::nrFolk);
        QTest::newRow("QAP") << int(TNamingRule::nrQap);
    }
    // The diagram numbers each field where the rule itself names that field.
    void everyFieldHasALabelPointInsideIt()
    {
        QFETCH(int, rule);
        const auto r = TNamingRule(rule);
        const QStringList names = RockName::FieldNames(r);
        const auto points = RockName::FieldLabelPoints(r);
        // The two lists run in parallel: point i belongs to name i. Their sizes are compared first
        // because the loop uses one index for both.
        QCOMPARE(points.size(), names.size());
        for (int i = 0; i < points.size(); ++i) {
            // A label point is given as three shares in pole order, and the rule wants whole
            // counts. Scaling by 100000 and rounding moves a share by about 0.0005 % at most, so a
            // point must lie farther than that from a field line to keep its name.
            const qint64 scale = 100000;
            QCOMPARE(RockName::Name(r, qRound64(points[i].first * scale),
                                    qRound64(points[i].second * scale),
                                    qRound64(points[i].third * scale)),
                     names[i]);
        }
    }

    void recalculatesAHandWorkedCountToQfl()
    {
        // The diagram is looked up by its name, so the test does not depend on the order of the
        // triples in the preset.
        const TClassificationScheme scheme = TClassificationScheme::Sandstone();
        const TClassification qfl =
            ClassifyCount(HandWorkedSandstone(), scheme, scheme.TripleIndex("QFL"));
        QCOMPARE(qfl.diagram, QString("QFL"));
        // 342 = 300 entered + 40 X + 2 W. The shares further down are taken from the 300, so a
        // point left out changes this figure but not the composition.
        QCOMPARE(qfl.pointsCounted, 342);
        QCOMPARE(qfl.pointsEntered, 300);
        // The shares come in the order of the triple's poles. The naming rule, the CSV columns and
        // the corners of the diagram rely on that same order.
        const QStringList poles{qfl.shares[0].pole, qfl.shares[1].pole, qfl.shares[2].pole};
        QCOMPARE(poles, QStringList({"Q", "F", "L"}));
        QCOMPARE(qfl.shares[0].count, 150);
        QCOMPARE(qfl.shares[1].count, 135);
        QCOMPARE(qfl.shares[2].count, 15);
        QCOMPARE(qfl.shares[0].share, 50.0);
        QCOMPARE(qfl.shares[1].share, 45.0);
        QCOMPARE(qfl.shares[2].share, 5.0);
        // Wilson, worked: 150/300 44.38-55.62 %, 15/300 3.05-8.08 %.
        QCOMPARE(QString::number(qfl.shares[0].interval.low, 'f', 2), QString("44.38"));
        // With z = 1.96 and n = 300 the half width at 50 % is 1.96 sqrt(0.25 / 300 + z^2 / (4
        // n^2)) / (1 + z^2 / n) = 5.62 %, the same on both sides of the share.
        QCOMPARE(QString::number(qfl.shares[0].interval.high, 'f', 2), QString("55.62"));
        // Near zero the Wilson interval is lopsided: it reaches 1.95 below the 5 % and 3.08 above
        // it. A symmetric interval would fail here while still passing at 50 %.
        QCOMPARE(QString::number(qfl.shares[2].interval.low, 'f', 2), QString("3.05"));
        QCOMPARE(QString::number(qfl.shares[2].interval.high, 'f', 2), QString("8.08"));
        QCOMPARE(qfl.name, QString("arkose"));
        // Matrix is in no pole; W is no key of the scheme.
        QCOMPARE(qfl.leftOut.size(), 2);
        // W is expected before X although the count lists X first, so the order of entry does not
        // decide the order of the list.
        QCOMPARE(qfl.leftOut[0].key, QString("W"));
        QCOMPARE(qfl.leftOut[0].reason, QString("not in the scheme"));
        QCOMPARE(qfl.leftOut[1].key, QString("X"));
        QCOMPARE(qfl.leftOut[1].mineral, QString("Matrix"));
        QCOMPARE(qfl.leftOut[1].count, 40);
        QCOMPARE(qfl.leftOut[1].reason, QString("in no pole"));
    }

    // Chert moves from Q to Lt: the same points make another triple.
    void recalculatesTheSameCountToQmFLt()
    {
        // The name is given in small letters and the diagram comes back as "QmFLt", so the lookup
        // has to ignore case.
        const TClassificationScheme scheme = TClassificationScheme::Sandstone();
        const TClassification r =
            ClassifyCount(HandWorkedSandstone(), scheme, scheme.TripleIndex("qmflt"));
        QCOMPARE(r.diagram, QString("QmFLt"));
        QCOMPARE(r.shares[0].pole, QString("Qm"));
        // Only the 140 monocrystalline points are left at this pole. The 10 chert points join the
        // 15 lithic fragments, which makes Lt 25, and the total of 300 is unchanged.
        QCOMPARE(r.shares[0].count, 140);
        QCOMPARE(r.shares[1].count, 135);
        QCOMPARE(r.shares[2].pole, QString("Lt"));
        QCOMPARE(r.shares[2].count, 25);
        QCOMPARE(r.pointsEntered, 300);
        QVERIFY(r.name.isEmpty()); // QmFLt names no fields
        // The pole counts cover the whole scheme and not just the chosen triple, so Q and L appear
        // here too. They add up to 625 and not 300, since a key may feed several poles: one chert
        // point counts in Qp, Q and Lt. The order is fixed, as the joined text is compared as a
        // whole.
        QString poles;
        for (const auto &p : r.poleCounts)
            poles += QStringLiteral("%1=%2 ").arg(p.first).arg(p.second);
        QCOMPARE(poles, QString("Qm=140 Q=150 Qp=10 Lt=25 K=100 F=135 P=35 Lv=5 L=15 Ls=5 Lm=5 "));
    }

    void keysDifferingOnlyInCaseCountForTheSchemesKey()
    {
        const TClassificationScheme scheme = TClassificationScheme::Plutonic();
        // The keys q, k and b are typed small on purpose and P is not. Q is 30 % and P / (A + P) =
        // 30 / 70, about 43 %, hence monzogranite. The 9 biotite points are left out, so 100 are
        // entered.
        const TClassification r = ClassifyCount({{"q", 30}, {"k", 40}, {"P", 30}, {"b", 9}}, scheme, 0);
        QCOMPARE(r.shares[0].count, 30);
        QCOMPARE(r.shares[1].count, 40);
        QCOMPARE(r.pointsEntered, 100);
        QCOMPARE(r.name, QString("monzogranite"));
        QCOMPARE(r.leftOut.size(), 1);
        QCOMPARE(r.leftOut[0].mineral, QString("Biotite"));
    }

    void aCountWithNothingOfTheTripleIsRefused_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("message");
        QTest::newRow("plutonic") << "plutonic"
                                  << "No point of the count is Q, A or P: it cannot be "
                                     "recalculated to QAP or named.";
        QTest::newRow("sandstone") << "sandstone"
                                   << "No point of the count is Q, F or L: it cannot be "
                                      "recalculated to QFL or named.";
    }
    void aCountWithNothingOfTheTripleIsRefused()
    {
        QFETCH(QString, preset);
        QFETCH(QString, message);
        TClassificationScheme scheme;
        QVERIFY(TClassificationScheme::Preset(preset, scheme));
        // X feeds no pole of either triple, so the shares would be divided by zero. The result is
        // a refusal with no name and no probability text, yet the 12 points are still listed as
        // left out.
        const TClassification r = ClassifyCount({{"X", 12}}, scheme, 0);
        QVERIFY(!r.HasShares());
        QCOMPARE(r.refusal, message);
        QVERIFY(r.name.isEmpty());
        QVERIFY(r.NameWithProbability().isEmpty());
        QCOMPARE(r.leftOut.size(), 1);
    }

    void resamplerKeepsTheCountsSizeAndItsEmptyPoles()
    {
        TCompositionResampler resampler(7);
        double meanFirst = 0;
        const int draws = 4000;
        // Each draw is a new count of the same size, 400 points. A pole with no points has
        // probability 0 and cannot gain one, so the second figure has to be 0 in each draw and not
        // merely on average.
        for (const TTernaryCounts &d : resampler.Draws({300, 0, 100}, draws)) {
            QCOMPARE(d[0] + d[1] + d[2], 400);
            QCOMPARE(d[1], 0);
            meanFirst += double(d[0]) / draws;
        }
        // Expected 300; the mean of 4000 draws has a standard error of 0.14.
        QVERIFY2(std::abs(meanFirst - 300.0) < 1.0, qPrintable(QString::number(meanFirst)));
        // Two separate resamplers with the same seed must agree draw by draw. That is what makes a
        // reported probability repeatable.
        QCOMPARE(TCompositionResampler(7).Draws({300, 0, 100}, 5),
                 TCompositionResampler(7).Draws({300, 0, 100}, 5));
    }

    // Q 85 %, F 8 %, R 7 %: subarkose as long as F >= R. For the resampled counts F - R has
    // mean 10 and standard deviation sqrt(1000 (0.15 - 0.01^2)) = 12.24; P(F - R >= 0) is about
    // Phi(10.5 / 12.24) = 0.80.
    void resampledProbabilityOfTheNameOnASeededGenerator_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("default seed") << quint64(TCompositionResampler::defaultSeed);
        QTest::newRow("seed 1") << quint64(1);
        QTest::newRow("seed 2026") << quint64(2026);
    }
    void resampledProbabilityOfTheNameOnASeededGenerator()
    {
        QFETCH(quint64, seed);
        const TClassificationScheme scheme = TClassificationScheme::Sandstone();
        const TKeyCounts counts{{"Q", 850}, {"K", 80}, {"V", 70}};
        TResampling resampling;
        // Only the seed is set. The number of draws stays at its default, and the check for 2000
        // below depends on that.
        resampling.seed = seed;
        const TClassification r = ClassifyCount(counts, scheme, 0, resampling);
        QCOMPARE(r.name, QString("subarkose"));
        QCOMPARE(r.resampled.size(), 2000);
        // With 2000 draws the standard error of the probability is sqrt(0.8 * 0.2 / 2000), about
        // 0.009. The margin of 0.04 is over four times that, which leaves room for other seeds and
        // for the normal approximation. The 10.5 in the estimate is the mean of 10 plus half a
        // point, because F - R is a whole number.
        QVERIFY2(std::abs(r.NameProbability() - 0.80) < 0.04,
                 qPrintable(QString::number(r.NameProbability())));
        // The runner-up is optional and is tested before it is dereferenced.
        QVERIFY(r.RunnerUp());
        QCOMPARE(r.RunnerUp()->name, QString("sublitharenite"));
        // The two names share practically all draws. Quartz lies 100 points from both the 95 % and
        // the 75 % line, nearly nine of its standard deviations of 11.3, so a third name is hardly
        // ever drawn.
        QVERIFY(std::abs(r.NameProbability() + r.RunnerUp()->probability - 1.0) < 0.005);
        // The same seed gives the same figures.
        QCOMPARE(ClassifyCount(counts, scheme, 0, resampling).NameWithProbability(),
                 r.NameWithProbability());
        // The percentages are left open since they change with the seed. Only the wording and the
        // order of the two names are fixed.
        QVERIFY(QRegularExpression("^subarkose \\(\\d+ %; else sublitharenite \\d+ %\\)$")
                    .match(r.NameWithProbability())
                    .hasMatch());
    }

    void nameWithProbabilityText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<double>>("probabilities");
        QTest::addColumn<QString>("text");
        QTest::newRow("with the runner-up")
            << "subarkose" << QStringList{"subarkose", "sublitharenite", "quartzarenite"}
            << QList<double>{0.83, 0.15, 0.02} << "subarkose (83 %; else sublitharenite 15 %)";
        // With a single name among the draws there is no runner-up, and the text leaves out the
        // "else" part altogether.
        QTest::newRow("every draw alike") << "quartzarenite" << QStringList{"quartzarenite"}
                                          << QList<double>{1.0} << "quartzarenite (100 %)";
        // Plain rounding would turn 99.85 % into 100 % and 0.15 % into 0 %, which would claim a
        // certainty the draws do not show. Such values are written as "> 99 %" and "< 1 %"; 100 %
        // is kept for draws that all agree.
        QTest::newRow("a runner-up below 1 %")
            << "arkose" << QStringList{"arkose", "lithic arkose"} << QList<double>{0.9985, 0.0015}
            << "arkose (> 99 %; else lithic arkose < 1 %)";
        // The name comes from the count itself and stays in front even when another name was drawn
        // more often. Its probability must therefore be found by name and not taken from the first
        // entry, and the runner-up is the first entry with a different name.
        QTest::newRow("named less often than another")
            << "monzogranite" << QStringList{"granodiorite", "monzogranite"}
            << QList<double>{0.55, 0.45} << "monzogranite (45 %; else granodiorite 55 %)";
    }
    void nameWithProbabilityText()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        QFETCH(QList<double>, probabilities);
        QFETCH(QString, text);
        // The result is filled by hand with no more than a name and the list of probabilities. The
        // text is built from these two, so no count and no random draws are needed.
        TClassification r;
        r.name = name;
        for (int i = 0; i < fields.size(); ++i)
            r.names.append({fields[i], probabilities[i]});
        QCOMPARE(r.NameWithProbability(), text);
    }

    void aCountFarFromEveryBoundaryIsCertain()
    {
        // With 500 of 500 points at one pole each resampled count equals the original, so the
        // certainty is exact. The upper Wilson limit for a share of 1 is also exactly 100 %,
        // because numerator and denominator both become 1 + z^2 / n.
        const TClassification r =
            ClassifyCount({{"Q", 500}}, TClassificationScheme::Sandstone(), 0);
        QCOMPARE(r.NameWithProbability(), QString("quartzarenite (100 %)"));
        QCOMPARE(r.shares[0].interval.high, 100.0);
    }

    void csvRowOfAHandWorkedCount()
    {
        const TClassificationScheme scheme = TClassificationScheme::Sandstone();
        TClassification r = ClassifyCount(HandWorkedSandstone(), scheme, 0);
        // The probabilities are replaced by a fixed list, so the expected row does not hang on the
        // random draws. With one name in the list the two "Else" columns stay empty.
        r.names = {{"arkose", 1.0}};
        // There are 26 columns: 5 for the sample and its totals, 5 for each of the three poles and
        // 6 for the name and the remarks. A row must fill the same number, also when it was
        // refused.
        QCOMPARE(ClassificationCsvHeader(),
                 QByteArray("Sample,Diagram,Points counted,Points entered,Pole counts,"
                            "Pole 1,Count 1,Share 1 (%),95% low 1 (%),95% high 1 (%),"
                            "Pole 2,Count 2,Share 2 (%),95% low 2 (%),95% high 2 (%),"
                            "Pole 3,Count 3,Share 3 (%),95% low 3 (%),95% high 3 (%),"
                            "Name,Probability (%),Else,Else probability (%),Left out,Refused\r\n"));
        // The sample's name contains a comma and has to be quoted. Lists inside a cell are joined
        // by semicolons, so those cells need no quotes.
        QCOMPARE(ClassificationCsvRow("BH-4, 12 m", r),
                 QByteArray("\"BH-4, 12 m\",QFL,342,300,Qm 140; Q 150; Qp 10; Lt 25; K 100; "
                            "F 135; P 35; Lv 5; L 15; Ls 5; Lm 5,Q,150,50.00,44.38,55.62,"
                            "F,135,45.00,39.47,50.66,L,15,5.00,3.05,8.08,arkose,100.0,,,"
                            "W 2 (not in the scheme); X 40 (in no pole),\r\n"));
    }

    void csvRowOfARefusedCount()
    {
        // A refused count keeps its columns: the counts are written as 0, while shares, limits,
        // name and probabilities stay empty, as there is nothing to divide by. The refusal text
        // holds a comma and so is quoted in the last column.
        const TClassification r = ClassifyCount({{"X", 3}}, TClassificationScheme::Plutonic(), 0);
        QCOMPARE(ClassificationCsvRow("S1", r),
                 QByteArray("S1,QAP,3,0,Q 0; A 0; P 0,Q,0,,,,A,0,,,,P,0,,,,,,,,X 3 (in no pole),"
                            "\"No point of the count is Q, A or P: it cannot be recalculated to "
                            "QAP or named.\"\r\n"));
    }

    void jsonOfAHandWorkedCount()
    {
        const TClassificationScheme scheme = TClassificationScheme::Sandstone();
        const TClassification r = ClassifyCount(HandWorkedSandstone(), scheme, 0);
        const QJsonObject o = ClassificationJson("S7", r);
        QCOMPARE(o.value("sample").toString(), QString("S7"));
        QCOMPARE(o.value("diagram").toString(), QString("QFL"));
        QCOMPARE(o.value("pointsEntered").toInt(), 300);
        // Lt is no pole of the QFL diagram. The object carries the counts of all the scheme's
        // poles, so a reader can work out another triple from it.
        QCOMPARE(o.value("poles").toObject().value("Lt").toInt(), 25);
        const QJsonArray shares = o.value("shares").toArray();
        QCOMPARE(shares.size(), 3);
        QCOMPARE(shares[2].toObject().value("pole").toString(), QString("L"));
        // The unrounded limit is about 3.053. QCOMPARE leaves next to no room between doubles, so
        // the value must have been rounded to two decimals before it was written.
        QCOMPARE(shares[2].toObject().value("low").toDouble(), 3.05);
        QCOMPARE(shares[2].toObject().value("high").toDouble(), 8.08);
        QCOMPARE(o.value("name").toString(), QString("arkose"));
        QCOMPARE(o.value("label").toString(), r.NameWithProbability());
        QCOMPARE(o.value("leftOut").toArray().size(), 2);
        // For a count that was classified the key is absent altogether, not present with an empty
        // text.
        QVERIFY(!o.contains("refusal"));
    }

    void presetsAreUsableAndRoundTripThroughTheirFileForm_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::newRow("sandstone") << "sandstone";
        QTest::newRow("plutonic") << "plutonic";
    }
    void presetsAreUsableAndRoundTripThroughTheirFileForm()
    {
        QFETCH(QString, preset);
        TClassificationScheme scheme;
        QVERIFY(TClassificationScheme::Preset(preset, scheme));
        QCOMPARE(scheme.Problems(), QStringList());
        TClassificationScheme read;
        QString error;
        // The file form is read into a second, fresh scheme, so the comparison shows that nothing
        // is lost on the way, neither keys and minerals nor poles, triples and rules.
        QVERIFY2(TClassificationScheme::FromJson(scheme.ToJson(), read, error), qPrintable(error));
        QCOMPARE(read, scheme);
    }

    void sandstonePresetPoles()
    {
        const TClassificationScheme s = TClassificationScheme::Sandstone();
        // Chert feeds three poles, but only one of them in each triple: Q in QFL and Lt in QmFLt.
        // A key that fed two poles of one triple would be counted twice there.
        QCOMPARE(s.AssignmentOf("C")->poles, QStringList({"Qp", "Q", "Lt"}));
        QCOMPARE(s.AssignmentOf("P")->poles, QStringList({"P", "F"}));
        QCOMPARE(s.AssignmentOf("V")->poles, QStringList({"Lv", "L", "Lt"}));
        // X must be a key of the scheme with an empty list of poles. This is what separates the
        // reason "in no pole" from "not in the scheme".
        QVERIFY(s.AssignmentOf("X")->poles.isEmpty());
        QCOMPARE(s.triples.size(), 2);
        QCOMPARE(s.triples[0].poles, QStringList({"Q", "F", "L"}));
        QCOMPARE(s.triples[1].poles, QStringList({"Qm", "F", "Lt"}));
        QCOMPARE(TClassificationScheme::Plutonic().triples[0].poles, QStringList({"Q", "A", "P"}));
    }

    void faultyScheme_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // The message joins a fixed beginning with the JSON parser's own reason and position, so
        // it depends on the wording of Qt's parser.
        QTest::newRow("not JSON") << QByteArray("keys: Q") << "Not a classification scheme: illegal value at character 1.";
        QTest::newRow("no diagrams")
            << QByteArray(R"({"keys":[{"key":"Q","poles":["Q"]}]})")
            << "Not a classification scheme: it needs \"keys\" (each with a \"key\" and its "
               "\"poles\") and \"diagrams\" (each with a \"name\", three \"poles\" and a "
               "\"rule\": folk, qap or none).";
        QTest::newRow("a key of two characters")
            << QByteArray(R"({"keys":[{"key":"QZ","poles":["Q"]}],"diagrams":[{"name":"QAP","poles":["Q","A","P"],"rule":"qap"}]})")
            << "\"QZ\" is not one character: a key of a count is one character.";
        // Several poles for one key are allowed as long as they belong to different diagrams. Here
        // Q and A are both poles of QAP, so a single point would add to the total twice.
        QTest::newRow("a key in two poles of one diagram")
            << QByteArray(R"({"keys":[{"key":"Q","poles":["Q","A"]}],"diagrams":[{"name":"QAP","poles":["Q","A","P"],"rule":"qap"}]})")
            << "Key Q adds to more than one pole of QAP (Q, A).";
        // An unknown rule is answered with the same text as a missing "diagrams" list, since that
        // text names the permitted rules.
        QTest::newRow("an unknown rule")
            << QByteArray(R"({"keys":[{"key":"Q","poles":["Q"]}],"diagrams":[{"name":"QAP","poles":["Q","A","P"],"rule":"streckeisen"}]})")
            << "Not a classification scheme: it needs \"keys\" (each with a \"key\" and its "
               "\"poles\") and \"diagrams\" (each with a \"name\", three \"poles\" and a "
               "\"rule\": folk, qap or none).";
        // The rule is "none", so no naming rule can object to the poles; the repeated pole by
        // itself makes the diagram unusable.
        QTest::newRow("two poles alike")
            << QByteArray(R"({"keys":[{"key":"Q","poles":["Q"]}],"diagrams":[{"name":"QQP","poles":["Q","Q","P"],"rule":"none"}]})")
            << "Diagram QQP does not have three different poles.";
    }
    void faultyScheme()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        // The target starts as a known scheme. If it were empty, the comparison at the end could
        // not show whether a failed read had cleared or half filled it.
        TClassificationScheme scheme = TClassificationScheme::Plutonic();
        QString reason;
        QVERIFY(!TClassificationScheme::FromJson(json, scheme, reason));
        QCOMPARE(reason, error);
        QCOMPARE(scheme, TClassificationScheme::Plutonic()); // untouched
    }

    void schemeFileOrPresetByName()
    {
        QTemporaryDir dir;
        TClassificationScheme edited = TClassificationScheme::Plutonic();
        // The extra key has no poles, which is valid. It makes the file differ from the preset, so
        // reading it back proves that the file was used.
        edited.keys.append({"F", "Feldspathoid", {}});
        const QString path = dir.filePath("granites.json");
        QVERIFY(WriteFileBytes(path, edited.ToJson()));
        TClassificationScheme read;
        QString error;
        QVERIFY(LoadClassificationScheme(path, read, error));
        QCOMPARE(read, edited);
        // The same argument may be a path or a preset's name, and the name is accepted with a
        // capital letter. The variable still holds the scheme from the file, so the comparison
        // also shows that it was replaced completely.
        QVERIFY(LoadClassificationScheme("Sandstone", read, error));
        QCOMPARE(read, TClassificationScheme::Sandstone());
        QVERIFY(!LoadClassificationScheme(dir.filePath("none.json"), read, error));
        // Only the beginning is compared, because the reason after the colon comes from the system
        // and varies.
        QVERIFY2(error.startsWith(QStringLiteral("Cannot read scheme file \"") + dir.filePath("none.json") + "\": "),
                 qPrintable(error));
    }

    void schemeIsKeptInTheSettings()
    {
        TTempHome home;
        // With nothing stored yet the sandstone preset is the answer, so a first start has a
        // usable scheme.
        QCOMPARE(ClassificationSettings::StoredScheme(), TClassificationScheme::Sandstone());
        TClassificationScheme edited = TClassificationScheme::Plutonic();
        // Comma, quotation marks and semicolon all have a meaning in JSON or in settings files.
        // The mineral's name must come back unchanged in spite of them.
        edited.keys[0].mineral = QStringLiteral("Quartz, \"clear\"; strained");
        QVERIFY(ClassificationSettings::StoreScheme(edited));
        QCOMPARE(ClassificationSettings::StoredScheme(), edited);
        ClassificationSettings::StoreTriple("QAP");
        QCOMPARE(ClassificationSettings::StoredTriple(), QString("QAP"));
        // A damaged value gives the preset back rather than a broken scheme.
        TRegistry registry;
        QVERIFY(registry.OpenKey("\\Software\\KorvelLite", false));
        // This goes past the settings functions and writes a cut-off JSON text over the stored
        // value. The key and the value's name must be the ones those functions use; otherwise the
        // edited scheme would still come back and the next check would fail.
        registry.WriteString("Classification_Scheme", "{\"keys\": [");
        QCOMPARE(ClassificationSettings::StoredScheme(), TClassificationScheme::Sandstone());
    }

    void countsReadFromAnItemisedFile_data()
    {
        // A record holds the key's character code, the key, two coordinates and an optional note.
        // The cumulative rows hold key, count and percentages, and have to agree with the records
        // for the pair to be accepted. The four rows share one expected result: Q 2, K 1, X 1 and
        // two skipped points.
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QByteArray>("cumulative");
        QTest::addColumn<int>("delimiterAscii");
        QTest::addColumn<int>("skipKeyAscii");
        QTest::addColumn<QStringList>("isolated");
        // The note holds the delimiter and doubled quotation marks inside its quotes. A plain
        // split at each comma would cut it into extra fields.
        QTest::newRow("comma") << QByteArray("81,Q,10,20\r\n81,Q,11,20\r\n75,K,12,20\r\n32, ,13,20\r\n"
                                             "88,X,14,20,'a ''note'', here'\r\n32, ,15,20\r\n")
                               << QByteArray("Q,2,50.0,0\r\nK,1,25.0,0\r\n ,2,,\r\nX,1,25.0,0\r\n")
                               << 44 << 32 << QStringList();
        // Enter would break the line if it were written as itself, so both files show it as the
        // byte \xA7 while the first field keeps its code, 10. The lines end in a bare LF, which
        // must be read like CR LF.
        QTest::newRow("tab, bare LF, Enter skips")
            << QByteArray("81\tQ\t10\t20\n81\tQ\t11\t20\n75\tK\t12\t20\n"
                          "10\t\xA7\t13\t20\n88\tX\t14\t20\n10\t\xA7\t15\t20\n")
            << QByteArray("Q\t2\t50.0\t0\nK\t1\t25.0\t0\n\xA7\t2\t\t\nX\t1\t25.0\t0\n")
            << 9 << 10 << QStringList();
        // This row adds a negative coordinate and an empty line between two records. The empty
        // line is neither a record nor an error.
        QTest::newRow("semicolon") << QByteArray("81;Q;10;20\r\n81;Q;-11;20\r\n75;K;12;20\r\n"
                                                 "32; ;13;20\r\n88;X;14;20\r\n\r\n32; ;15;20\r\n")
                                   << QByteArray("Q;2;50;0\r\nK;1;25;0\r\n ;2;;\r\nX;1;25;0\r\n")
                                   << 59 << 32 << QStringList();
        // An isolated channel is no part of the rock, as in the statistics window.
        QTest::newRow("isolated channel")
            << QByteArray("81,Q,10,20\r\n86,V,10,21\r\n81,Q,11,20\r\n75,K,12,20\r\n32, ,13,20\r\n"
                          "88,X,14,20\r\n32, ,15,20\r\n86,V,10,22\r\n")
            << QByteArray("Q,2,50,0\r\nV,2,0,0\r\nK,1,25,0\r\n ,2,,\r\nX,1,25,0\r\n")
            << 44 << 32 << QStringList({"V"});
    }
    void countsReadFromAnItemisedFile()
    {
        QFETCH(QByteArray, records);
        QFETCH(QByteArray, cumulative);
        QFETCH(int, delimiterAscii);
        QFETCH(int, skipKeyAscii);
        QFETCH(QStringList, isolated);
        QTemporaryDir dir;
        const QString lg1 = dir.filePath("BH4-12m.lg1");
        QVERIFY(WriteFileBytes(lg1, itemisedHeader + records));
        QVERIFY(WriteFileBytes(dir.filePath("BH4-12m.lg2"), cumulativeHeader + cumulative));
        TCountingRules rules;
        rules.delimiterAscii = delimiterAscii;
        // The rules want the character as it appears in the file and not the key's code. For Enter
        // the two differ, hence the conversion.
        rules.skipChar = SkipKeyCharacter(skipKeyAscii);
        rules.isolatedChannels = isolated;
        TCountPair pair;
        // Named by either file of the pair.
        const TPairProblem problem = ReadCountPair(dir.filePath("BH4-12m.lg2"), rules, pair);
        QVERIFY2(!problem.IsProblem(), qPrintable(problem.Line()));
        QCOMPARE(pair.sample, QString("BH4-12m"));
        QCOMPARE(pair.itemisedFile, lg1);
        const TKeyCounts expected{{"Q", 2}, {"K", 1}, {"X", 1}};
        // Skipped points and isolated channels are gone from this count. In the last row V has two
        // records in the file and still must not appear.
        QCOMPARE(CountedKeysOfPair(pair, rules), expected);
        // The plain tally of the records still holds the skipped points, two in each row. Leaving
        // them out is a later step, taken by CountedKeysOfPair.
        QCOMPARE(ItemisedKeyCounts(pair).value(QString(rules.skipChar)), 2);
    }

    // The counts are the itemised file's records even where the cumulative file's keys lag
    // (its total agrees, so the pair passes Re-open's check).
    void countsComeFromTheItemisedRecords()
    {
        QTemporaryDir dir;
        QVERIFY(WriteFileBytes(dir.filePath("S.lg1"),
                               itemisedHeader + "81,Q,1,2\r\n75,K,1,3\r\n75,K,1,4\r\n"));
        // The cumulative file says Q 2 and K 1, the records say Q 1 and K 2. Both total 3, so the
        // totals agree and only the keys can show which file was used.
        QVERIFY(WriteFileBytes(dir.filePath("S.lg2"), cumulativeHeader + "Q,2,66.7,0\r\nK,1,33.3,0\r\n"));
        TCountPair pair;
        const TCountingRules rules;
        QVERIFY(!ReadCountPair(dir.filePath("S.lg1"), rules, pair).IsProblem());
        QCOMPARE(CountedKeysOfPair(pair, rules), TKeyCounts({{"Q", 1}, {"K", 2}}));
    }

    void unreadableItemisedFiles()
    {
        QTemporaryDir dir;
        const TCountingRules rules;
        TCountPair pair;
        const QString notACount = dir.filePath("notes.lg1");
        // The first line is that of a cumulative file under an itemised file's extension. The
        // contents decide, not the name.
        QVERIFY(WriteFileBytes(notACount, "KORVEL lite logging file 2\r\nx\r\n"));
        TPairProblem problem = ReadCountPair(notACount, rules, pair);
        QCOMPARE(int(problem.fault), int(TPairFault::pfUnreadable));
        QCOMPARE(problem.Line(), QStringLiteral("%1: not a KorvelLite itemised file (its first line "
                                                "is not \"KORVEL lite logging file 1\")")
                                     .arg(notACount));
        const QString damaged = dir.filePath("damaged.lg1");
        QVERIFY(WriteFileBytes(damaged, itemisedHeader + "81,Q,1,2\r\n81\r\n"));
        // The partner file is present and valid, so the broken record is the fault that gets
        // reported and not a missing file.
        QVERIFY(WriteFileBytes(dir.filePath("damaged.lg2"), cumulativeHeader + "Q,1,100,0\r\n"));
        problem = ReadCountPair(damaged, rules, pair);
        QCOMPARE(int(problem.fault), int(TPairFault::pfInconsistent));
        QCOMPARE(problem.file, damaged);
        // Records are numbered by their line in the file, with the two header lines included. The
        // good record is no. 3 and the cut-off one no. 4.
        QVERIFY2(problem.reason.contains("Record no. 4 in file lg1"), qPrintable(problem.reason));
        problem = ReadCountPair(dir.filePath("missing.lg1"), rules, pair);
        QCOMPARE(problem.Line(), dir.filePath("missing.lg1") + ": no such file");
    }

    void itemisedFilesOfAFolderInNaturalOrder()
    {
        QTemporaryDir dir;
        // All the files get the itemised header, even the .lg2 and the .txt. Those two must still
        // be missing from the list, which shows that the extension selects the files and not their
        // contents.
        for (const char *name : {"S10.lg1", "S2.lg1", "S2.lg2", "S1.lg1", "s03.lg1", "notes.txt"})
            QVERIFY(WriteFileBytes(dir.filePath(name), itemisedHeader));
        QStringList names;
        for (const QString &f : ItemisedFilesIn(dir.path(), TCountingRules()))
            names << QFileInfo(f).fileName();
        // Numbers are compared by value and letters without regard to case: 2, 03, 10. A plain
        // text sort would put S10 before S2 and s03 at the end.
        QCOMPARE(names, QStringList({"S1.lg1", "S2.lg1", "s03.lg1", "S10.lg1"}));
    }

    // The triangle's corners, a field line and a known composition's point, as the SVG gives
    // them: apex (330, 86), side 520, height 520 sqrt(3) / 2 = 450.33.
    void exportedSvgGeometry()
    {
        // Three samples cover the cases of drawing: a count with a spread, one whose resampled
        // counts all coincide, and one that was refused. The numbers in the ids follow the order
        // in which they are added.
        const TClassificationScheme scheme = TClassificationScheme::Sandstone();
        TTernaryDiagram diagram(scheme.triples[0]);
        diagram.AddSample("S7", ClassifyCount(HandWorkedSandstone(), scheme, 0));
        diagram.AddSample("Q only", ClassifyCount({{"Q", 40}}, scheme, 0));
        diagram.AddSample("matrix", ClassifyCount({{"X", 40}}, scheme, 0));
        QTemporaryDir dir;
        const QString path = dir.filePath("qfl.svg");
        QString error;
        QVERIFY2(diagram.Export(path, error), qPrintable(error));
        QHash<QString, QString> texts;
        const auto svg = SvgElements(ReadFileBytes(path), &texts);
        QVERIFY(!svg.isEmpty());

        const QList<QPointF> corners = Points(svg["triangle"].value("points").toString());
        QCOMPARE(corners.size(), 3);
        // The first pole is the apex, the second the left corner and the third the right one. The
        // base corners lie half a side, 260, to either side of x = 330. In SVG y grows downwards,
        // so the base has the larger y.
        QVERIFY(Near(corners[0], {330, 86}));
        QVERIFY(Near(corners[1], {70, 536.33}));
        QVERIFY(Near(corners[2], {590, 536.33}));
        QCOMPARE(texts["pole-1"], QString("Q"));
        QCOMPARE(texts["pole-2"], QString("F"));
        QCOMPARE(texts["pole-3"], QString("L"));
        QCOMPARE(texts["title"], QString("QFL (Folk 1980)"));
        // The Q 95 % band: 5 % of the height below the apex, from Q:F 95:5 to Q:L 95:5.
        const QList<QPointF> band = Points(svg["field-line-1"].value("points").toString());
        QCOMPARE(band.size(), 2);
        // 5 % of the height is 22.52, so y = 86 + 22.52 = 108.52. At that depth the triangle
        // reaches 0.05 * 260 = 13 to either side of 330, which gives 317 and 343.
        QVERIFY(Near(band[0], {317, 108.52}));
        QVERIFY(Near(band[1], {343, 108.52}));
        // Q 50 %, F 45 %, L 5 %: 0.5 (330, 86) + 0.45 (70, 536.33) + 0.05 (590, 536.33).
        QVERIFY(Near(Translation(svg["count-1"]), {226, 311.17}));
        QCOMPARE(texts["count-1-label"], QString("S7"));
        QVERIFY(svg.contains("count-1-region"));
        // All quartz sits on the apex, its region shrunk to nothing; nothing of QFL is not drawn.
        QVERIFY(Near(Translation(svg["count-2"]), {330, 86}));
        QVERIFY(!svg.contains("count-2-region"));
        QVERIFY(!svg.contains("count-3"));
        // Seven numbered fields, each inside the triangle.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(svg.contains(QStringLiteral("field-%1").arg(i)));
        // The check for a missing eighth field makes the number exact; the loop alone would also
        // pass with more fields than the rule has.
        QVERIFY(!svg.contains("field-8"));
    }

    // The 95 % region of a count holds its point and lies inside the triangle.
    void confidenceRegionAroundTheCount()
    {
        const TClassificationScheme scheme = TClassificationScheme::Plutonic();
        const TClassification r = ClassifyCount({{"Q", 30}, {"K", 40}, {"P", 30}}, scheme, 0);
        TTernaryDiagram diagram(scheme.triples[0]);
        // The region is built from the resampled counts of the classification, not from the
        // shares, so its shape follows the same draws as the probability of the name.
        const QPolygonF region = diagram.ConfidenceRegion(r.resampled);
        QVERIFY(region.size() >= 3);
        const QPointF point = diagram.Point(30, 40, 30);
        // The point is placed from the three counts in pole order Q, A, P. The key K feeds A,
        // hence 40 in the middle.
        QVERIFY(region.containsPoint(point, Qt::OddEvenFill));
        const QPolygonF triangle({diagram.Corner(0), diagram.Corner(1), diagram.Corner(2)});
        // A corner of the region may lie exactly on the base, where the even-odd test can call it
        // outside. Such points are accepted by their height alone, within 1e-6.
        for (const QPointF &p : region)
            QVERIFY(triangle.containsPoint(p, Qt::OddEvenFill) ||
                    std::abs(p.y() - diagram.Corner(1).y()) < 1e-6);
        // About a 95 % region of 100 points: wider than the 1-point lattice, narrower than
        // the triangle.
        const QRectF box = region.boundingRect();
        // The limits are loose on purpose. With a side of 520 the standard deviation across is 260
        // sqrt((0.4 + 0.3 - 0.01) / 100), about 21.6, and a 95 % region is some 4.9 times that
        // wide, about 106.
        QVERIFY(box.width() > 30 && box.width() < 260);
    }

    void exportsPngAndPdfAndRefusesOtherExtensions()
    {
        TTernaryDiagram diagram(TClassificationScheme::Plutonic().triples[0]);
        diagram.AddSample("G1", ClassifyCount({{"Q", 30}, {"K", 40}, {"P", 30}},
                                              TClassificationScheme::Plutonic(), 0));
        QTemporaryDir dir;
        QString error;
        QVERIFY2(diagram.Export(dir.filePath("qap.png"), error), qPrintable(error));
        const QImage image(dir.filePath("qap.png"));
        // The picture has twice the diagram's size in pixels, so diagram coordinates must be
        // doubled before a pixel is looked up.
        QCOMPARE(image.size(), (diagram.Size() * 2).toSize());
        // The apex is drawn in black on white.
        const QPoint apex = (diagram.Corner(0) * 2 + QPointF(0, 2)).toPoint();
        // The pixel lies two below the tip, within the outline. The threshold of 128 leaves room
        // for smoothed edges.
        QVERIFY(qGray(image.pixel(apex)) < 128);
        // A background left transparent would have grey value 0 here, so this also checks that the
        // picture was filled with white before drawing.
        QCOMPARE(qGray(image.pixel(4, 4)), 255);
        QVERIFY(diagram.Export(dir.filePath("qap.pdf"), error));
        QVERIFY(ReadFileBytes(dir.filePath("qap.pdf")).startsWith("%PDF"));
        QVERIFY(!diagram.Export(dir.filePath("qap.jpg"), error));
        // The message names the file without its folder. The refusal must also come before the
        // file is opened, since the next check wants no empty file left behind.
        QCOMPARE(error, QString("A diagram is saved as .svg, .png or .pdf, not as \"qap.jpg\"."));
        QVERIFY(!QFile::exists(dir.filePath("qap.jpg")));
    }
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the code moc generates
// for it is included here, after the class.
QTEST_MAIN(TestClassification)
#include "tst_Classification.moc"
