#pragma once
// A small PDF of three pages with named destinations, written as pdfTeX writes its own: a page
// tree of two levels, a name tree of two leaves whose values are arrays, a dictionary with /D
// and a reference, and (when asked) the destination table kept in a Flate-compressed object
// stream. Its destinations and their pages:
//   QuickStart -> 1, SlideConfigure -> 2 (its name written with an octal escape),
//   LoggingLogNewForPointCounting -> 3.

#include <QByteArray>

QByteArray ThreePagePdfWithDestinations(bool inObjectStream);
