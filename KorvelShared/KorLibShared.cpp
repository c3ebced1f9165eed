#include "KorLibShared.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "MicroscopeSlide.h"
#include "Registry.h"
#include "SteppingStage.h"

#include <exception>

namespace {

QString NameAndValue(const TRegistry &registry, const QString &name)
{
    return name + QLatin1Char('\t') + registry.ReadString(name);
}

} // namespace

QString ReportSerialNumber(TSteppingStage *stage)
{
    try {
        if (!stage)
            return QStringLiteral("Error: stepper object has not been created.");
        const QString serialNumber = TrimmedText(stage->GetSerialNumber());
        const QString portName = QString::fromLatin1(PortIdToPortNameAnsi(stage->portNumber));
        if (serialNumber.isEmpty())
            return QStringLiteral("No Stepper detected on comms port ") +
                   QString::number(stage->portNumber) + QStringLiteral(" (") + portName +
                   QStringLiteral(")");
        if (serialNumber.startsWith(QLatin1Char('?')))
            return QStringLiteral("Unknown return message (") + serialNumber +
                   QStringLiteral(") when querying port ") + portName;
        const QString identifier = TrimmedText(stage->GetUniqueID());
        if (identifier.isEmpty())
            return QStringLiteral("Stepper Type ") + serialNumber +
                   QStringLiteral(" is attached to port ") + portName;
        return QStringLiteral("Stepper ") + serialNumber + QStringLiteral(" (") + identifier +
               QStringLiteral(") is attached to port ") + portName;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("ReportSerialNumber - error ") + ErrorText(error));
        return QString();
    }
}

void RegistryValuesToList(const QString &keyPath, QStringList &list)
{
    TRegistry registry;
    if (!registry.OpenKey(keyPath, false)) {
        list << QStringLiteral("Error opening key ") + keyPath;
        return;
    }
    for (const QString &name : registry.GetValueNames())
        list << NameAndValue(registry, name);
}

QString RegistryValuesToText(const QString &keyPath)
{
    TRegistry registry;
    if (!registry.OpenKey(keyPath, false))
        return QStringLiteral("Error opening key ") + keyPath;
    const QStringList names = registry.GetValueNames();
    if (names.isEmpty())
        return QStringLiteral("key <<") + keyPath + QStringLiteral(">> is empty");
    QStringList lines;
    for (const QString &name : names)
        lines << NameAndValue(registry, name);
    return lines.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------------------------
// Walking the slide's stepping pattern.

namespace {

// The assertion text names the line its reports have always carried.
constexpr int lineNextStepLogicError = 225;

const QString backPastFirstPoint =
    QStringLiteral("You are trying to move the stepper back past the first selected point.");

} // namespace

void WalkPoint(const TMicroscopeSlide &slide, qint32 k, qint32 &x, qint32 &y)
{
    const qint32 count = slide.stepsX.Count();
    if (k < count) {
        x = slide.stepsX.GetInteger(k);
        y = slide.stepsY.GetInteger(k);
        return;
    }
    const qint32 d = k % count;
    const qint32 e = d == count - 1 ? 0 : d + 1;
    x = qint32((qint64(slide.stepsX.GetInteger(d)) + slide.stepsX.GetInteger(e)) / 2);
    y = Delphi::Add(slide.stepsY.GetInteger(d), slide.yStep / 2);
}

namespace {

// NextStep's step. A stage or a pattern missing raises EKorvelError with the warning that says
// so; any other reason nothing moved is what it gives back (empty after a move).
QString TakeStep(TMicroscopeSlide *slide, int direction)
{
    if (!slide || !slide->steppingStage) {
        ShowMessage(QStringLiteral("KorLibShared.NextStep: sStage = nil"));
        throw EKorvelError(QStringLiteral("**** WARNING KorLibShared.NextStep: sStage = nil"));
    }
    if (slide->stepsX.Count() < 1)
        throw EKorvelError(
            QStringLiteral("**** WARNING KorLibShared.NextStep: slide.stepsX.Count = ") +
            QString::number(slide->stepsX.Count()) +
            QStringLiteral("\r\n(Probable cause: AoI has not been set)"));
    try {
        if (slide->iStep < 0) {
            ShowMessage(QStringLiteral("You have asked to move to a point outside the valid "
                                       "range (i = %1 ; please report this error.")
                            .arg(slide->iStep));
            return backPastFirstPoint;
        }
        if (direction < 0 && slide->iStep == 0)
            return backPastFirstPoint;
        const qint32 k = Delphi::Add(slide->iStep, direction);
        KORVEL_ASSERT_AT_LINE(k >= 0,
                              QStringLiteral("Logic error in NextStep, slide.iStep = %1, "
                                             "direction = %2, slide.stepsX.Count = %3")
                                  .arg(slide->iStep)
                                  .arg(direction)
                                  .arg(slide->stepsX.Count()),
                              lineNextStepLogicError);
        qint32 x = 0;
        qint32 y = 0;
        WalkPoint(*slide, k, x, y);
        // The prompt belongs to the index being left, whichever way the stage goes.
        if (slide->iStep > 0 && slide->iStep == slide->iTimeToRotateSlide)
            ShowMessage(QStringLiteral("Please turn the slide through 180 degrees and then click "
                                       "the \"OK\" button below."));
        slide->steppingStage->MoveTo(x, y);
        slide->iStep = k;
        return QString();
    } catch (const std::exception &error) {
        const QString message = QStringLiteral("NextStep error, : ") + ErrorText(error);
        ShowMessage(message);
        return message;
    }
}

} // namespace

void NextStep(TMicroscopeSlide *slide, int direction, QString &message)
{
    try {
        message = TakeStep(slide, direction);
    } catch (const EKorvelError &warning) {
        message = warning.Message();
    }
}

void StepToNextPoint(TMicroscopeSlide *slide)
{
    if (!slide) {
        const QString warning =
            QStringLiteral("**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil");
        ShowMessage(warning);
        throw EKorvelError(warning);
    }
    TakeStep(slide, +1);
}

void SendSpikeToStepper(TMicroscopeSlide *slide, QString &message)
{
    if (!slide) {
        message = QStringLiteral("**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil");
        ShowMessage(message);
        return;
    }
    NextStep(slide, +1, message);
}

void RetrieveSpikeFromStepper(TMicroscopeSlide *slide, QString &message)
{
    if (!slide) {
        message =
            QStringLiteral("**** WARNING KorLibShared.RetrieveSpikeFromStepper: sStage = nil");
        ShowMessage(message);
        return;
    }
    NextStep(slide, -1, message);
}
