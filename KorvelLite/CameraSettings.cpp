#include "CameraSettings.h"

#include "Registry.h"

#include <QRegularExpression>

namespace {

const char *const registryKey = "\\Software\\KorvelLite";
const char *const deviceValue = "CameraDevice";
const char *const recipeValue = "CameraRecipe";
const char *const seedValue = "CameraSeed";
const char *const resolutionValue = "CameraResolution";
const char *const objectiveValue = "CameraObjective";
const char *const savingValue = "CameraSaveFrames";
const char *const formatValue = "CameraFrameFormat";

// Stored as words rather than numbers, so that the file reads for what it says.
const QStringList savingNames{QStringLiteral("never"), QStringLiteral("every point"),
                              QStringLiteral("on request")};
const QStringList formatNames{QStringLiteral("jpeg"), QStringLiteral("png")};

QString Value(const TRegistry &registry, const char *name)
{
    return registry.ReadString(QString::fromLatin1(name)).trimmed();
}

QSize ParseResolution(const QString &text, const QSize &fallback)
{
    for (const QSize &size : CameraSettings::Resolutions())
        if (text == QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))
            return size;
    return fallback;
}

} // namespace

namespace CameraSettings {

const QString virtualSectionDevice = QStringLiteral("Virtual thin section");

TCameraSettings Stored()
{
    TCameraSettings settings;
    settings.device = virtualSectionDevice;
    settings.chosen = false;
    const QString named = qEnvironmentVariable("KORVEL_CAMERA");
    if (!named.isEmpty()) {
        settings.device = named;
        settings.chosen = true;
    }
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), false))
        return settings;
    const QString device = Value(registry, deviceValue);
    if (!device.isEmpty() && named.isEmpty()) {
        settings.device = device;
        settings.chosen = true;
    }
    const QString recipe = Value(registry, recipeValue);
    if (!recipe.isEmpty())
        settings.recipe = recipe;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    const QString seed = Value(registry, seedValue);
    bool ok = false;
    const quint64 seedNumber = seed.toULongLong(&ok);
    if (digits.match(seed).hasMatch() && ok)
        settings.seed = seedNumber;
    settings.resolution = ParseResolution(Value(registry, resolutionValue), settings.resolution);
    const double objective = Value(registry, objectiveValue).toDouble(&ok);
    if (ok && Objectives().contains(objective))
        settings.objective = objective;
    const int saving = savingNames.indexOf(Value(registry, savingValue));
    if (saving >= 0)
        settings.saving = TFrameSaving(saving);
    const int format = formatNames.indexOf(Value(registry, formatValue));
    if (format >= 0)
        settings.format = TFrameFormat(format);
    return settings;
}

bool CountsOnVirtualSection(const TCameraSettings &settings)
{
    return settings.chosen && settings.device == virtualSectionDevice;
}

bool Store(const TCameraSettings &settings)
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), true))
        return false;
    auto write = [&registry](const char *name, const QString &value) {
        registry.WriteString(QString::fromLatin1(name), value);
    };
    write(deviceValue, settings.device);
    write(recipeValue, settings.recipe);
    write(seedValue, QString::number(settings.seed));
    write(resolutionValue, QStringLiteral("%1x%2")
                               .arg(settings.resolution.width())
                               .arg(settings.resolution.height()));
    write(objectiveValue, QString::number(settings.objective));
    write(savingValue, savingNames.at(int(settings.saving)));
    write(formatValue, formatNames.at(int(settings.format)));
    return true;
}

QStringList SavingTitles()
{
    return {QStringLiteral("never"), QStringLiteral("at every counted point"),
            QStringLiteral("on request (key)")};
}

QList<QSize> Resolutions()
{
    return {QSize(640, 480), QSize(800, 600), QSize(1024, 768), QSize(1280, 960)};
}

QStringList FormatTitles()
{
    return {QStringLiteral("JPEG"), QStringLiteral("PNG")};
}

QString FormatSuffix(TFrameFormat format)
{
    return format == TFrameFormat::ffPng ? QStringLiteral("png") : QStringLiteral("jpg");
}

QList<double> Objectives()
{
    return {4, 10, 20, 40};
}

QString ResolutionTitle(const QSize &size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

} // namespace CameraSettings
