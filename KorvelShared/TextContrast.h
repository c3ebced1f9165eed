#pragma once
// Text the program colours itself stays readable whatever the desktop's palette: the contrast
// of two colours as the Web Content Accessibility Guidelines measure it, and a chosen text
// colour moved just far enough towards black or white to reach 4.5:1 on its background.

#include <QColor>

class QLabel;

constexpr double minimumTextContrast = 4.5;

// (L1 + 0.05) / (L2 + 0.05) of the two colours' relative luminances, the lighter over the
// darker: 1 for equal colours, 21 for black and white.
double ContrastRatio(const QColor &a, const QColor &b);
// preferred itself when it reaches minimumTextContrast on background; otherwise the same hue
// made lighter (on a dark background) or darker (on a light one) until it does.
QColor ReadableTextColour(const QColor &preferred, const QColor &background);
// Colours the label's text preferred, kept readable on the label's background now and after
// every change of the palette (a desktop switched to a dark theme).
void KeepTextColourReadable(QLabel *label, const QColor &preferred);
