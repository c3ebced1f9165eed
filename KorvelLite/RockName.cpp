/*
 * Names a rock from three whole-number counts by placing them in one of two triangular diagrams.
 * Name picks the diagram; Folk and Qap test the top pole's share first and then the ratio of the
 * other two. FieldNames, FieldLines and FieldLabelPoints describe the same fields for drawing. The
 * limits are written out separately in the naming code, the lines and the label points, so a
 * change to one has to be made in the others, and the name lists must keep their order.
 */
#include "RockName.h"

namespace RockName {

namespace {

const QStringList folkNames{
    QStringLiteral("quartzarenite"),           QStringLiteral("subarkose"),
    QStringLiteral("sublitharenite"),          QStringLiteral("arkose"),
    QStringLiteral("lithic arkose"),           QStringLiteral("feldspathic litharenite"),
    QStringLiteral("litharenite")};

// Rows: the quartz bands from the quartz-richest; columns: P/(A+P) from the alkali-feldspar
// side.
const QStringList qapNames{
    QStringLiteral("quartzolite"),
    QStringLiteral("quartz-rich granitoid"),
    QStringLiteral("alkali-feldspar granite"),
    QStringLiteral("syenogranite"),
    QStringLiteral("monzogranite"),
    QStringLiteral("granodiorite"),
    QStringLiteral("tonalite"),
    QStringLiteral("quartz alkali-feldspar syenite"),
    QStringLiteral("quartz syenite"),
    QStringLiteral("quartz monzonite"),
    QStringLiteral("quartz monzodiorite (quartz monzogabbro)"),
    QStringLiteral("quartz diorite (quartz gabbro, quartz anorthosite)"),
    QStringLiteral("alkali-feldspar syenite"),
    QStringLiteral("syenite"),
    QStringLiteral("monzonite"),
    QStringLiteral("monzodiorite (monzogabbro)"),
    QStringLiteral("diorite (gabbro, anorthosite)")};

// part / whole >= percent / 100, in whole numbers.
bool AtLeast(qint64 part, qint64 whole, qint64 percent)
{
    // Multiplying out avoids a division: 19 of 20 against 95 gives 1900 >= 1900, which is true, so
    // a boundary belongs to the richer side.
    return 100 * part >= percent * whole;
}

// The column of a composition between the P/(A+P) lines at 10, 35, 65 and 90 %.
int QapColumn(qint64 a, qint64 p)
{
    const qint64 feldspar = a + p;
    // Each line reached moves one column on: a = 1 and p = 1 is 50 %, which passes 10 and 35 and
    // gives column 2.
    int column = 0;
    for (const qint64 line : {10, 35, 65, 90}) {
        if (AtLeast(p, feldspar, line))
            ++column;
    }
    return column;
}

} // namespace

QString Folk(qint64 q, qint64 f, qint64 r)
{
    const qint64 sum = q + f + r;
    if (sum <= 0)
        return QString();
    // The shares are tested from the highest down, so each test relies on the ones before it
    // having failed.
    if (AtLeast(q, sum, 95))
        return folkNames[0];
    if (AtLeast(q, sum, 75))
        return f >= r ? folkNames[1] : folkNames[2];
    const qint64 fr = f + r; // more than a quarter of the sum
    // This is F / (F + R) >= 3/4 without a division: f = 3 and r = 1 give 12 >= 12, an arkose.
    if (4 * f >= 3 * fr)
        return folkNames[3];
    if (2 * f >= fr)
        return folkNames[4];
    if (4 * f >= fr)
        return folkNames[5];
    return folkNames[6];
}

QString Qap(qint64 q, qint64 a, qint64 p)
{
    const qint64 sum = q + a + p;
    if (sum <= 0)
        return QString();
    // Without feldspar a rock is all quartz, whatever the bands.
    if (AtLeast(q, sum, 90) || a + p == 0)
        return qapNames[0];
    if (AtLeast(q, sum, 60))
        return qapNames[1];
    // 2, 7 and 12 are where the runs of five columns start in qapNames. For 30, 35, 35 the band
    // starts at 2 and the column is 2, so index 4, monzogranite.
    const int firstOfBand = AtLeast(q, sum, 20) ? 2 : (AtLeast(q, sum, 5) ? 7 : 12);
    return qapNames[firstOfBand + QapColumn(a, p)];
}

QString Name(TNamingRule rule, qint64 first, qint64 second, qint64 third)
{
    switch (rule) {
    case TNamingRule::nrFolk:
        return Folk(first, second, third);
    case TNamingRule::nrQap:
        return Qap(first, second, third);
    case TNamingRule::nrNone:
        break;
    }
    return QString();
}

QStringList FieldNames(TNamingRule rule)
{
    switch (rule) {
    case TNamingRule::nrFolk:
        return folkNames;
    case TNamingRule::nrQap:
        return qapNames;
    case TNamingRule::nrNone:
        break;
    }
    return {};
}

QVector<TFieldLine> FieldLines(TNamingRule rule)
{
    using L = TFieldLine;
    switch (rule) {
    case TNamingRule::nrFolk:
        // The 0.5 line goes up to 0.95 because it also parts subarkose from sublitharenite; the
        // other two split fields only below 0.75.
        return {{L::flBand, 0.95}, {L::flBand, 0.75}, {L::flRatio, 0.5, 0.0, 0.95},
                {L::flRatio, 0.25, 0.0, 0.75}, {L::flRatio, 0.75, 0.0, 0.75}};
    case TNamingRule::nrQap: {
        QVector<TFieldLine> lines{{L::flBand, 0.90}, {L::flBand, 0.60}, {L::flBand, 0.20},
                                  {L::flBand, 0.05}};
        for (const double ratio : {0.10, 0.35, 0.65, 0.90})
            lines.append({L::flRatio, ratio, 0.0, 0.60});
        return lines;
    }
    case TNamingRule::nrNone:
        break;
    }
    return {};
}

namespace {
// A point at a top share and a ratio third / (second + third).
TFieldLabel At(double top, double ratio)
{
    // The three shares sum to 1: a top of 0.4 and a ratio of 0.5 give 0.4, 0.3, 0.3.
    return {top, (1.0 - top) * (1.0 - ratio), (1.0 - top) * ratio};
}
} // namespace

QVector<TFieldLabel> FieldLabelPoints(TNamingRule rule)
{
    switch (rule) {
    case TNamingRule::nrFolk:
        // Folk's ratio reads F / (F + R), the second pole's: the arkoses lie at the left.
        return {At(0.975, 0.5),  At(0.85, 0.25), At(0.85, 0.75), At(0.36, 0.125),
                At(0.36, 0.375), At(0.36, 0.625), At(0.36, 0.875)};
    case TNamingRule::nrQap: {
        QVector<TFieldLabel> points{At(0.95, 0.5), At(0.75, 0.5)};
        // Each value is the middle of its band or column, such as 0.40 between 0.20 and 0.60. The
        // two points above and these 3 times 5 make 17, one for each entry of qapNames and in its
        // order.
        for (const double top : {0.40, 0.125, 0.025}) {
            for (const double ratio : {0.05, 0.225, 0.5, 0.775, 0.95})
                points.append(At(top, ratio));
        }
        return points;
    }
    case TNamingRule::nrNone:
        break;
    }
    return {};
}

} // namespace RockName
