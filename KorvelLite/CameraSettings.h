#pragma once
// The camera the live view shows and when a frame is kept, as the Camera settings dialog sets
// them, stored under \Software\KorvelLite. Without a camera the virtual thin section is the
// device: its recipe (a built-in name or a recipe file) and seed choose the slide.

#include <QSize>
#include <QString>
#include <QStringList>

enum class TFrameSaving { fsNever, fsEveryPoint, fsOnRequest };
// How a frame kept at a point is stored: JPEG (small) or PNG (every pixel as shown).
enum class TFrameFormat { ffJpeg, ffPng };

struct TCameraSettings
{
    // virtualSectionDevice, or a camera's description as the system names it.
    QString device;
    // False when nobody chose the device: without a stored choice the live view shows the
    // virtual section, but a count is not taken to be made on it (a microscope without a
    // camera would otherwise record, and be judged against, a slide that is not under it).
    bool chosen = true;
    QString recipe = QStringLiteral("Granite");
    quint64 seed = 1;
    QSize resolution{640, 480};
    double objective = 10;
    TFrameSaving saving = TFrameSaving::fsNever;
    TFrameFormat format = TFrameFormat::ffJpeg;
};

namespace CameraSettings {

extern const QString virtualSectionDevice; // "Virtual thin section"

// The settings as stored; a value missing or unreadable keeps its default. KORVEL_CAMERA names
// the device for this run of the program instead of the stored one (scripts/run chooses the
// virtual section with it).
TCameraSettings Stored();
// Whether a count made now is made on the virtual section: the device chosen is it.
bool CountsOnVirtualSection(const TCameraSettings &settings);
// False when the key cannot be opened; a value that cannot be written raises EKorvelError.
bool Store(const TCameraSettings &settings);

// "never", "at every counted point", "on request (key)", in TFrameSaving's order.
QStringList SavingTitles();
// The resolutions offered, "640 × 480" and larger, and the objectives (4, 10, 20, 40).
QList<QSize> Resolutions();
// "JPEG", "PNG", in TFrameFormat's order, and the image files' suffixes ("jpg", "png").
QStringList FormatTitles();
QString FormatSuffix(TFrameFormat format);
QList<double> Objectives();
QString ResolutionTitle(const QSize &size);

} // namespace CameraSettings
