/*
 * Turns a table widget into tab-separated text and can put that text on the clipboard. GridText
 * gathers the lines (title, header labels, rows) and ends each of them with a newline, the last
 * included; a grid without rows, title or shown labels gives an empty text.
 */
#include "DLibStringGrid.h"

#include <QClipboard>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace {

QString TrimmedTitle(const QString &title)
{
    // Strips blanks and control characters, codes up to 32, from both ends; a title made up of
    // them comes out empty.
    int first = 0;
    int last = int(title.size()) - 1;
    while (first <= last && title[first].unicode() <= 32)
        ++first;
    while (last >= first && title[last].unicode() <= 32)
        --last;
    return title.mid(first, last - first + 1);
}

bool ShowsHeaderLabels(const QTableWidget &grid)
{
    // isHidden tells whether the header itself was hidden, so a grid not yet on screen still
    // counts as showing it.
    if (grid.horizontalHeader()->isHidden())
        return false;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.horizontalHeaderItem(column))
            return true;
    }
    return false;
}

QString HeaderLine(const QTableWidget &grid)
{
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QTableWidgetItem *item = grid.horizontalHeaderItem(column);
        cells << (item ? item->text() : QString());
    }
    return cells.join(QLatin1Char('\t'));
}

QString RowLine(const QTableWidget &grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QTableWidgetItem *item = grid.item(row, column);
        // A cell without an item still adds an empty text, which keeps later cells in their
        // columns.
        cells << (item ? item->text() : QString());
    }
    return cells.join(QLatin1Char('\t'));
}

} // namespace

QString GridText(const QTableWidget &grid, const QString &title)
{
    QStringList lines;
    if (!TrimmedTitle(title).isEmpty())
        lines << title;
    if (ShowsHeaderLabels(grid))
        lines << HeaderLine(grid);
    for (int row = 0; row < grid.rowCount(); ++row)
        lines << RowLine(grid, row);
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

void CopyGridToClipboard(const QTableWidget &grid, QClipboard &clipboard, const QString &title)
{
    clipboard.setText(GridText(grid, title));
}
