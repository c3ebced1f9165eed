/*
 * Looks up which serial device a port number stands for now, compares its identity with the
 * remembered one and words the outcome for the operator. CheckStagePort fills a TStagePortCheck;
 * Text and Question then only read it, so the device fields have a meaning only for the verdict
 * that was set with them. Question builds on Text and adds the choice or the next step.
 */
#include "StagePortCheck.h"

#include "SerialBackend.h"
#include "SerialPortMapping.h"
#include "SerialPortNumbers.h"

namespace {

QString DeviceText(const QString &path, const QString &identity)
{
    // An identity equal to the path would only say the same thing twice, so the path then stands
    // alone.
    if (identity.isEmpty() || identity == path)
        return path;
    return path + QStringLiteral(" (") + SerialIdentityText(identity) + QLatin1Char(')');
}

const QString noCommandsUntilChosen = QStringLiteral(
    "(No: nothing is sent to the stage until its port is chosen in Stepper \u25B8 Configure.)");

} // namespace

QString TStagePortCheck::Text() const
{
    const QString stepper = SerialIdentityText(rememberedIdentity);
    switch (verdict) {
    case vStepperThere:
        return QString();
    case vMoved:
        return QStringLiteral("The stepper's serial device, %1, is now COM%2 (%3); COM%4 is now %5.")
            .arg(stepper)
            .arg(stepperPort)
            .arg(stepperDevicePath)
            .arg(portNumber)
            .arg(DeviceText(portDevicePath, portIdentity));
    case vMissing:
        return QStringLiteral("The stepper's serial device, %1, is not attached; COM%2 is now %3.")
            .arg(stepper)
            .arg(portNumber)
            .arg(DeviceText(portDevicePath, portIdentity));
    case vVanished:
        return QStringLiteral("The stepper's serial device, %1, is not attached, and COM%2 stands "
                              "for no device now.")
            .arg(stepper)
            .arg(portNumber);
    }
    return QString();
}

QString TStagePortCheck::Question() const
{
    switch (verdict) {
    case vStepperThere:
        return QString();
    case vMoved:
        return Text() +
               QStringLiteral("\n\nSend the stage commands to COM%1, where the stepper is now?\n")
                   .arg(stepperPort) +
               noCommandsUntilChosen;
    case vMissing:
        return Text() +
               QStringLiteral("\n\nSend the stage commands to COM%1 (%2) all the same?\n")
                   .arg(portNumber)
                   .arg(portDevicePath) +
               noCommandsUntilChosen;
    case vVanished:
        return Text() + QStringLiteral("\n\nNothing is sent to the stage. Attach the stepper and "
                                       "choose its port in Stepper \u25B8 Configure.");
    }
    return QString();
}

TStagePortCheck CheckStagePort(int portNumber, const QString &rememberedIdentity)
{
    TStagePortCheck check;
    check.portNumber = portNumber;
    check.rememberedIdentity = rememberedIdentity;
    // Leaves before the ports are listed: the verdict keeps its default, vStepperThere, and both
    // texts stay empty. From here on the remembered identity is not empty, so a number without a
    // device cannot match it by an empty identity.
    if (rememberedIdentity.isEmpty() ||
        qEnvironmentVariableIsSet(SerialPortVariableName(portNumber).toLatin1().constData()))
        return check;
    const QMap<int, TSerialDevice> numbers = CurrentSerialPortNumbers();
    // A number that is not in the map gives a default TSerialDevice, whose empty path decides for
    // vVanished below.
    const TSerialDevice there = numbers.value(portNumber);
    check.portDevicePath = there.path;
    check.portIdentity = there.identity;
    if (there.identity == rememberedIdentity)
        return check;
    // The map runs in ascending port order, so the lowest number with the remembered identity
    // wins. If COM1 now has another device and COM3 the stepper's, the verdict is vMoved with
    // stepperPort 3.
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        if (it.value().identity == rememberedIdentity) {
            check.verdict = TStagePortCheck::vMoved;
            check.stepperPort = it.key();
            check.stepperDevicePath = it.value().path;
            return check;
        }
    }
    check.verdict = there.path.isEmpty() ? TStagePortCheck::vVanished : TStagePortCheck::vMissing;
    return check;
}
