#pragma once
// The named destinations of a PDF file and the page each lies on, read from the file's own
// destination table (the catalog's /Dests name tree, or the older /Dests dictionary) and its
// page tree. Some PDF viewers take no named destination but do take a page number: the help
// launcher gives them the page of the topic.
//
// The reader is tolerant rather than complete: it finds the file's objects by scanning it (no
// cross-reference table is needed), reads objects kept in compressed object streams, and gives
// what it can; a damaged or foreign file gives fewer or no destinations, never an error.

#include <QByteArray>
#include <QHash>
#include <QString>

// Destination name -> page number (1 for the first page).
QHash<QString, int> PdfNamedDestinationPages(const QByteArray &pdf);
// The page of one destination of the PDF file at path, 0 when the file has no such destination
// or cannot be read.
int PdfPageOfNamedDestination(const QString &path, const QString &destination);
