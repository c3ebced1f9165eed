/*
 * Moves a stage's settings between a TSteppingStage and an open registry key. Tables tie a key
 * name to a stage field and its default, and Load, LoadDefaults and Save walk the same tables, so
 * a new row is picked up by all three. The port, the reply timeout and the protocol follow rules
 * of their own and are handled before the tables. Real numbers pass through text in the user's
 * decimal separator, which Load and Save look up once per call.
 */
#include "StageSettings.h"

#include "DelphiRules.h"
#include "KORgloblShared.h"
#include "Registry.h"
#include "RegistryValues.h"
#include "StageProtocol.h"
#include "SteppingStage.h"

namespace {

// Stands in for a missing timeout and also for a stored one of 0 or less. Save does not write the
// timeout, so a number placed in the key is left alone.
constexpr int defaultReplyTimeoutMs = 250;

// How a value comes back from the store.
enum class TLoad {
    stored,        // the stored value, else the default
    neverLoaded,   // always the default: it is saved for the record only
    readButReset,  // read (a damaged value is reported), then the default: it holds for one run
    keptWhenAbsent // the stored value, else what the stage holds (also when the key is missing)
};

// The pointer to member lets one loop fill the fields of whichever stage it is given; fallback and
// load together decide what LoadInteger puts there.
struct TIntegerValue
{
    const char *name;
    qint32 TSteppingStage::*field;
    qint32 fallback;
    TLoad load;
};

struct TRealValue
{
    const char *name;
    double TSteppingStage::*field;
    double fallback;
};

// In the order they are saved.
const TIntegerValue integerValues[] = {
    {"SmallStepSize_X", &TSteppingStage::smallStepSizeX, 100, TLoad::stored},
    {"LargeStepSize_X", &TSteppingStage::largeStepSizeX, 1000, TLoad::stored},
    {"SmallStepSize_Y", &TSteppingStage::smallStepSizeY, 100, TLoad::stored},
    {"LargeStepSize_Y", &TSteppingStage::largeStepSizeY, 1000, TLoad::stored},
    {"MinExtension_X", &TSteppingStage::minExtensionX, 0, TLoad::neverLoaded},
    {"MaxExtension_X", &TSteppingStage::maxExtensionX, 52500, TLoad::stored},
    {"MinExtension_Y", &TSteppingStage::minExtensionY, 0, TLoad::neverLoaded},
    {"MaxExtension_Y", &TSteppingStage::maxExtensionY, 36900, TLoad::stored},
};
// Kept apart from the integers because they are parsed and written with the decimal separator.
// Their place between the two integer tables is also their place in the saving order.
const TRealValue realValues[] = {
    {"Increment_X", &TSteppingStage::xIncrementInMicrons, 1.0},
    {"Increment_Y", &TSteppingStage::yIncrementInMicrons, 1.0},
};
// A reversal correction holds only for the run in which it was measured.
const TIntegerValue laterIntegerValues[] = {
    {"CalibrationLeftToRight_X", &TSteppingStage::xCalibrationLeftToRight, 0,
     TLoad::readButReset},
    {"CalibrationRightToLeft_X", &TSteppingStage::xCalibrationRightToLeft, 0,
     TLoad::readButReset},
    {"CalibrationLeftToRight_Y", &TSteppingStage::yCalibrationBottomToTop, 0,
     TLoad::readButReset},
    {"CalibrationRightToLeft_Y", &TSteppingStage::yCalibrationTopToBottom, 0,
     TLoad::readButReset},
    {"EnglandFinderOrigin_Row", &TSteppingStage::englandFinderOriginRow, 0, TLoad::stored},
    {"EnglandFinderOrigin_Col", &TSteppingStage::englandFinderOriginCol, 0, TLoad::stored},
    {"EnglandFinderCalibration_Row", &TSteppingStage::englandFinderCalibrationRow, 10,
     TLoad::stored},
    {"EnglandFinderCalibration_Col", &TSteppingStage::englandFinderCalibrationCol, 10,
     TLoad::stored},
    {"Minimum_Usable_X", &TSteppingStage::minUsableX, 0, TLoad::keptWhenAbsent},
    {"Minimum_Usable_Y", &TSteppingStage::minUsableY, 0, TLoad::keptWhenAbsent},
};

const char *const portNumberName = "Port_Number";
const char *const portDeviceName = "Port_Device";
const char *const replyTimeoutName = "Reply_Timeout";
// Written only when it names another protocol than the default, so that the settings of a stage
// on the default protocol stay as they have always been written.
const char *const protocolName = "Stage_Protocol";
constexpr qint32 defaultPortNumber = 1;

QString Name(const char *name)
{
    return QString::fromLatin1(name);
}

void LoadInteger(TSteppingStage &stage, const TRegistry &registry, const TIntegerValue &value)
{
    // value.field binds first, so this is the stage's own field that the row points to, and the
    // assignments below change the stage itself.
    qint32 &field = stage.*value.field;
    switch (value.load) {
    case TLoad::stored:
        field = ReadRegistryInteger(registry, Name(value.name), value.fallback);
        break;
    case TLoad::neverLoaded:
        field = value.fallback;
        break;
    case TLoad::readButReset:
        ReadRegistryInteger(registry, Name(value.name), value.fallback);
        field = value.fallback;
        break;
    case TLoad::keptWhenAbsent:
        // The field serves as its own fallback, so the stage must already hold a meaningful usable
        // minimum when Load is called.
        field = ReadRegistryInteger(registry, Name(value.name), field);
        break;
    }
}

// Reals written under either separator load under the user's.
double ReadReal(const TRegistry &registry, const char *name, double fallback, QChar separator)
{
    // With a comma as the user's separator a stored 0.25 becomes 0,25 before it is parsed, and
    // with a point the reverse happens. Under any other separator the text is parsed as it stands.
    QString text = registry.ReadString(Name(name));
    if (separator == QLatin1Char(','))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    else if (separator == QLatin1Char('.'))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = 0;
    return Delphi::TryStrToFloat(text, value, separator) ? value : fallback;
}

// A correction of 0 is therefore not written, and an older number may stay in the key; the next
// Load reads that number but still sets the field to 0.
void SaveInteger(TRegistry &registry, const char *name, qint32 value)
{
    if (value > 0)
        registry.WriteString(Name(name), QString::number(value));
}

} // namespace

namespace StageSettings {

void Load(TSteppingStage &stage, const TRegistry &registry)
{
    const QChar separator = CurrentDecimalSeparator();
    stage.portNumber = ReadRegistryInteger(registry, Name(portNumberName), defaultPortNumber);
    stage.portDevice = registry.ReadString(Name(portDeviceName));
    stage.replyTimeoutMs =
        ReadRegistryInteger(registry, Name(replyTimeoutName), defaultReplyTimeoutMs);
    // A stored 0 or -5 is a valid integer and passes the read above, so it is replaced here; after
    // Load the timeout is positive.
    if (stage.replyTimeoutMs <= 0)
        stage.replyTimeoutMs = defaultReplyTimeoutMs;
    // Trimmed before the test, so that a name made of blanks alone also gives the default
    // protocol.
    stage.stageProtocol = registry.ReadString(Name(protocolName)).trimmed();
    if (stage.stageProtocol.isEmpty())
        stage.stageProtocol = StageProtocols::DefaultName();
    for (const TIntegerValue &value : integerValues)
        LoadInteger(stage, registry, value);
    for (const TRealValue &value : realValues)
        stage.*value.field = ReadReal(registry, value.name, value.fallback, separator);
    for (const TIntegerValue &value : laterIntegerValues)
        LoadInteger(stage, registry, value);
}

void LoadDefaults(TSteppingStage &stage)
{
    stage.portNumber = defaultPortNumber;
    stage.portDevice.clear();
    stage.replyTimeoutMs = defaultReplyTimeoutMs;
    stage.stageProtocol = StageProtocols::DefaultName();
    for (const TIntegerValue &value : integerValues)
        stage.*value.field = value.fallback;
    for (const TRealValue &value : realValues)
        stage.*value.field = value.fallback;
    for (const TIntegerValue &value : laterIntegerValues) {
        // The usable minimums keep what the stage holds, just as Load leaves them when the key has
        // no such values.
        if (value.load != TLoad::keptWhenAbsent)
            stage.*value.field = value.fallback;
    }
    // Derived from the ends set by the loops above, so it must come after them: the defaults give
    // 52500 - 0 = 52500 for x and 36900 - 0 = 36900 for y.
    stage.usableTravelX = Delphi::Sub(stage.maxExtensionX, stage.minExtensionX);
    stage.usableTravelY = Delphi::Sub(stage.maxExtensionY, stage.minExtensionY);
}

void Save(const TSteppingStage &stage, TRegistry &registry)
{
    const QChar separator = CurrentDecimalSeparator();
    // A port number of 0 or less is not skipped as the table's numbers are: it is written as 1.
    registry.WriteString(Name(portNumberName), stage.portNumber <= 0
                                                   ? QString::number(defaultPortNumber)
                                                   : QString::number(stage.portNumber));
    if (!stage.portDevice.isEmpty())
        registry.WriteString(Name(portDeviceName), stage.portDevice);
    if (stage.stageProtocol != StageProtocols::DefaultName())
        registry.WriteString(Name(protocolName), stage.stageProtocol);
    for (const TIntegerValue &value : integerValues)
        SaveInteger(registry, value.name, stage.*value.field);
    for (const TRealValue &value : realValues) {
        // The rule of SaveInteger again: an increment of 0 or less leaves the stored text as it
        // was.
        if (stage.*value.field > 0)
            registry.WriteString(Name(value.name),
                                 Delphi::FloatToStr(stage.*value.field, separator));
    }
    for (const TIntegerValue &value : laterIntegerValues)
        SaveInteger(registry, value.name, stage.*value.field);
}

} // namespace StageSettings
