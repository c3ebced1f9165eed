/*
 * Turns a measured TCountAgreement into text and a printed A4 page; apart from the matrix totals
 * it computes no statistics. Fixed, Heading and ConfusedLine give strings that the agreement
 * window shows as well, so a change to them alters the screen and the page together. WritePdf has
 * Paint draw into a memory buffer and then hands the finished bytes to WriteBytesAtomically.
 * Inside Paint a TPage carries the vertical position, which Text and Table move down, so the order
 * of the calls is the order on the page.
 */
#include "CountAgreementReport.h"

#include "CountAgreement.h"
#include "TextFile.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace CountAgreementReport {

QString Fixed(double value, int decimals)
{
    // Kappa and a category's agreement can be NaN, which would otherwise be printed as "nan".
    if (std::isnan(value))
        return QStringLiteral("–");
    // Drops the sign of a value that rounds to zero: at one decimal -0.04 gives round(-0.4), which
    // equals 0, and prints "0.0", while -0.06 gives -1 and keeps "-0.1".
    if (std::round(value * std::pow(10.0, decimals)) == 0.0)
        value = 0.0;
    return QString::number(value, 'f', decimals);
}

// The window picks these lines by index (0 to 2 the counts, 3 the agreement, 4 kappa), so a line
// added or moved here must be followed in ShowAgreement.
QStringList Heading(const TCountAgreement &a)
{
    QStringList lines;
    // observed and expected are shares from 0 to 1 and become percentages only here: 0.8 prints as
    // 80.0 %.
    lines << QStringLiteral("First count: %1 (%2 points)").arg(a.firstFile).arg(a.firstPoints)
          << QStringLiteral("Second count: %1 (%2 points)").arg(a.secondFile).arg(a.secondPoints)
          << QStringLiteral("Points at the same positions: %1; compared: %2 (%3 left out: "
                            "skipped or isolated in either count)")
                 .arg(a.sharedPositions)
                 .arg(a.compared)
                 .arg(a.leftOut)
          << QStringLiteral("Agreement: %1 of %2 points (%3 %); expected by chance: %4 %")
                 .arg(a.agreed)
                 .arg(a.compared)
                 .arg(Fixed(100.0 * a.observed, 1), Fixed(100.0 * a.expected, 1))
          << CountAgreement::KappaLine(a);
    return lines;
}

// Takes the first pairs as they stand and relies on a.confused being sorted by falling total: of
// eight pairs with most at 5, the three least often confused are not mentioned.
QString ConfusedLine(const TCountAgreement &a, int most)
{
    if (a.confused.isEmpty())
        return QStringLiteral("No two categories were confused.");
    QStringList pairs;
    for (int i = 0; i < a.confused.size() && i < most; ++i) {
        const TConfusedPair &p = a.confused[i];
        // The first call fills every %1 and %2 with the keys; the later calls fill the lowest
        // marker left, so their order must follow %3 to %6.
        pairs << QStringLiteral("%1 and %2 (%3 %4: %1 for %2 %5, %2 for %1 %6)")
                     .arg(p.firstKey, p.secondKey)
                     .arg(p.Total())
                     .arg(p.Total() == 1 ? QStringLiteral("point") : QStringLiteral("points"))
                     .arg(p.firstAsSecond)
                     .arg(p.secondAsFirst);
    }
    return QStringLiteral("Most often confused: ") + pairs.join(QStringLiteral("; "));
}

namespace {

// The writing position on the page. area and line are in the PDF's own dots, line is the height of
// the body font and serves as row height and gap, and y is the top of whatever is drawn next. The
// painter is borrowed and must stay active while the page is used.
struct TPage
{
    QPainter &painter;
    QRect area;
    int line;
    int y;

    void Text(const QString &text, const QFont &font)
    {
        // Set before measuring, because boundingRect uses the painter's current font, and the
        // title is taller than the body text.
        painter.setFont(font);
        const QRect box = painter.boundingRect(QRect(area.left(), y, area.width(), 10 * line),
                                               Qt::AlignLeft | Qt::TextWordWrap, text);
        // Drawn with the same width and flags as it was measured with, so that it wraps alike and
        // y moves by the height really taken.
        painter.drawText(QRect(area.left(), y, area.width(), box.height()),
                         Qt::AlignLeft | Qt::TextWordWrap, text);
        y += box.height();
    }

    // A table whose columns are as wide as their widest text, a gap apart; the first row is
    // the heading.
    void Table(const QList<QStringList> &rows, const QFont &font, const QFont &bold,
               QPaintDevice *device)
    {
        // The heading row gives the number of columns, so there must be one.
        if (rows.isEmpty())
            return;
        const int columns = int(rows.first().size());
        // Measured for the PDF device: widths for the screen would not fit its 300 dots per inch.
        const QFontMetrics plain(font, device);
        const QFontMetrics heading(bold, device);
        // Holds one edge more than there are columns. Each step is the width plus a gap of one
        // line: from 150, a width of 200 and a line of 50 put the next edge at 400, and the cell
        // is drawn 400 - 150 - 50 = 200 wide.
        QList<int> left{area.left()};
        for (int c = 0; c < columns; ++c) {
            int width = plain.horizontalAdvance(QStringLiteral("0000"));
            // value(c) gives an empty string where a row is shorter than the heading, so such a
            // row does no harm to the widths.
            for (int r = 0; r < rows.size(); ++r)
                width = std::max(width, (r == 0 ? heading : plain).horizontalAdvance(rows[r].value(c)));
            left << left.last() + width + line;
        }
        for (int r = 0; r < rows.size(); ++r) {
            painter.setFont(r == 0 ? bold : font);
            for (int c = 0; c < columns && c < rows[r].size(); ++c)
                painter.drawText(QRect(left[c], y, left[c + 1] - left[c] - line, line),
                                 (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                 rows[r][c]);
            y += line;
            // y already stands below the heading, so the rule runs between it and the first row of
            // figures, ending at the last column's right edge.
            if (r == 0)
                painter.drawLine(area.left(), y, left.last() - line, y);
        }
    }
};

// The matrix with its margins as text: for two categories with {20, 5} and {10, 15} the rows end
// in 25 and 25, and the last row reads Total, 30, 20, 50.
QList<QStringList> MatrixRows(const TCountAgreement &a)
{
    QStringList heading{QStringLiteral("First \\ second")};
    heading << a.categories << QStringLiteral("Total");
    QList<QStringList> rows{heading};
    QVector<qint64> columnTotals(a.categories.size(), 0);
    for (int i = 0; i < a.categories.size(); ++i) {
        QStringList row{a.categories[i]};
        qint64 total = 0;
        for (int j = 0; j < a.categories.size(); ++j) {
            row << QString::number(a.matrix[i][j]);
            total += a.matrix[i][j];
            columnTotals[j] += a.matrix[i][j];
        }
        rows << (row << QString::number(total));
    }
    QStringList totals{QStringLiteral("Total")};
    for (qint64 total : columnTotals)
        totals << QString::number(total);
    rows << (totals << QString::number(a.compared));
    return rows;
}

// The shares, difference and limits are in percent already and are not scaled, unlike the figures
// in Heading; the agreement stays between 0 and 1. The window's category grid has the same columns
// and decimals.
QList<QStringList> CategoryRows(const TCountAgreement &a)
{
    QList<QStringList> rows{{QStringLiteral("Key"), QStringLiteral("First %"),
                             QStringLiteral("Second %"), QStringLiteral("Difference"),
                             QStringLiteral("95 % interval"), QStringLiteral("Agreement")}};
    for (const TAgreementCategory &c : a.perCategory)
        rows << QStringList{c.key,
                            Fixed(c.firstShare, 1),
                            Fixed(c.secondShare, 1),
                            Fixed(c.difference, 1),
                            Fixed(c.differenceLow, 1) + QStringLiteral(" to ") +
                                Fixed(c.differenceHigh, 1),
                            Fixed(c.specificAgreement, 2)};
    return rows;
}

bool Paint(QIODevice &device, const TCountAgreement &a, const QDateTime &made)
{
    QPdfWriter writer(&device);
    // Size and resolution come before painter.begin, since the viewport and the font metrics below
    // depend on them.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("KorvelLite agreement between two counts"));
    writer.setCreator(QStringLiteral("KorvelLite"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    QFont bold = font;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSize(16);
    // 150 dots at 300 per inch inset the area by half an inch on each side. The final 0 is a
    // placeholder for y, set on the next line.
    TPage page{painter, painter.viewport().adjusted(150, 150, -150, -150),
               QFontMetrics(font, &writer).height(), 0};
    page.y = page.area.top();
    page.Text(QStringLiteral("Agreement between two counts"), title);
    page.y += page.line / 2;
    page.Text(QStringLiteral("Made on ") + made.toString(QStringLiteral("yyyy-MM-dd HH:mm")), font);
    for (const QString &line : Heading(a))
        page.Text(line, font);
    page.y += page.line;
    page.Text(QStringLiteral("Confusion matrix (rows: the first count's keys; columns: the "
                             "second's)"),
              bold);
    page.Table(MatrixRows(a), font, bold, &writer);
    page.y += page.line;
    page.Text(QStringLiteral("The categories on the points compared"), bold);
    page.Table(CategoryRows(a), font, bold, &writer);
    page.y += page.line;
    page.Text(ConfusedLine(a), font);
    page.y += page.line;
    // The 1.96 belongs to a confidence of 0.95, the default in TCountAgreement; another level
    // needs other words here.
    page.Text(QStringLiteral("Kappa's interval: kappa ± 1.96 × its large-sample standard error "
                             "(Fleiss, Cohen and Everitt 1969). A category's agreement: twice "
                             "the points both gave it over the points either gave it. The "
                             "difference of shares is first minus second on the same points, "
                             "with the interval of paired shares."),
              font);
    // Ending the painter completes the PDF, so it has to happen before the caller reads the
    // buffer, and its failure counts as a failure of the page.
    return painter.end();
}

} // namespace

bool WritePdf(const QString &path, const TCountAgreement &agreement, const QDateTime &made,
              QString *error)
{
    // The whole PDF is made in memory first, so a failure in painting is reported before anything
    // is written to path.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    if (!Paint(pdf, agreement, made)) {
        if (error)
            *error = QStringLiteral("the PDF could not be made");
        return false;
    }
    pdf.close();
    return WriteBytesAtomically(path, pdf.data(), error);
}

} // namespace CountAgreementReport
