#pragma once
// A string grid's cells as text: one line per row, the cells of a row separated by tabs, as
// spreadsheets take them from the clipboard.

#include <QString>

class QClipboard;
class QTableWidget;

// The title as the first line when it is not blank, then every row; the header labels count as
// the first row when the grid shows them.
QString GridText(const QTableWidget &grid, const QString &title);
void CopyGridToClipboard(const QTableWidget &grid, QClipboard &clipboard, const QString &title);
