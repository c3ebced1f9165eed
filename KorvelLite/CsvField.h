#pragma once
// One field of the CSV files the program exports: quoted, with its quotes doubled, when it
// holds a comma, a quote, a line end or blanks at either end, so that a spreadsheet reads it
// back as it stands. UTF-8.

#include <QByteArray>
#include <QString>

QByteArray CsvField(const QString &text);
