/*
 * Measures how far two colours differ in relative luminance and shifts a text colour's lightness
 * until the difference is large enough. KeepTextColourReadable attaches an event filter to a
 * label; the filter asks ReadableTextColour for a colour at once and again after a palette change,
 * and that function tests its candidates with ContrastRatio. Each answer is worked out from the
 * preferred colour, not from the last one shown, so shifts do not build up.
 */
#include "TextContrast.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB transfer curve of a channel in 0 to 1, because the luminance weights apply to
// linear light.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// Recolours its label whenever the palette the label inherits changes.
class TReadableLabelColour : public QObject
{
public:
    TReadableLabelColour(QLabel *label, const QColor &preferred)
        : QObject(label), label(label), preferred(preferred)
    {
        Apply();
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label && event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

private:
    void Apply()
    {
        const QColor wanted =
            ReadableTextColour(preferred, label->palette().color(label->backgroundRole()));
        if (label->palette().color(QPalette::WindowText) == wanted)
            return; // also ends the change event that setting the palette sends
        QPalette palette = label->palette();
        // The Disabled group is not set here, so a disabled label's own text colour is not
        // replaced.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, wanted);
        label->setPalette(palette);
    }

    QLabel *label;
    QColor preferred;
};

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor &preferred, const QColor &background)
{
    if (ContrastRatio(preferred, background) >= minimumTextContrast)
        return preferred;
    // Towards white on a background darker than middle grey, towards black otherwise; in
    // steps of the HSL lightness, so that the hue stays (purple becomes a light purple).
    const bool darkBackground = RelativeLuminance(background) < 0.18;
    const QColor hsl = preferred.toHsl();
    // Step 100 is pure white or black, and the 0.18 split makes that end sufficient: at luminance
    // 0.18 white gives 1.05 / 0.23 = 4.57 and black gives 0.23 / 0.05 = 4.6.
    for (int step = 1; step <= 100; ++step) {
        const double lightness = darkBackground
                                     ? hsl.lightnessF() + (1.0 - hsl.lightnessF()) * step / 100.0
                                     : hsl.lightnessF() * (1.0 - step / 100.0);
        const QColor candidate =
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
        if (ContrastRatio(candidate, background) >= minimumTextContrast)
            return candidate;
    }
    return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

void KeepTextColourReadable(QLabel *label, const QColor &preferred)
{
    // The label is the filter's QObject parent and deletes it.
    new TReadableLabelColour(label, preferred);
}
