/*
 * Reports which stepper answers on its port, lists registry values, and walks the stage along a
 * slide's stepping pattern. The walk's position is the slide's iStep: TakeStep works out the next
 * index, WalkPoint turns it into coordinates, and the index is stored only once the stage has
 * accepted the move. The public step functions wrap TakeStep and differ in direction and in how
 * they report trouble: NextStep and its two callers fill a message, while StepToNextPoint lets the
 * error for a missing stage or pattern through.
 */
#include "KorLibShared.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "MicroscopeSlide.h"
#include "Registry.h"
#include "SteppingStage.h"

#include <algorithm>
#include <exception>

namespace {

QString NameAndValue(const TRegistry &registry, const QString &name)
{
    return name + QLatin1Char('\t') + registry.ReadString(name);
}

// A reply's text as the operator can read it: a damaged reply's bytes outside printable ASCII
// are shown in hexadecimal ("0xFF 0xFE") rather than as whatever characters they make.
QString Readable(const QString &reply)
{
    // One character outside the range turns the whole reply into hexadecimal, readable ones
    // included: an "A" followed by byte FF is shown as "0x41 0xFF". An empty reply passes as
    // printable and stays empty.
    const bool printable = std::all_of(reply.begin(), reply.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F;
    });
    if (printable)
        return reply;
    QStringList bytes;
    for (const QChar c : reply)
        bytes << QStringLiteral("0x") +
                     QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

// "the stepper on COM1 answers slowly (about 300 ms; ...)": a controller slower than the reply
// timeout, which the operator must hear of since its moves may come late.
QString SlowAnswerText(const TSteppingStage &stage, const QString &portName)
{
    const qint64 ms = stage.SlowReplyMs();
    // Below 100 ms the figure is given as measured, above that rounded to the nearest hundred: 349
    // becomes 300 and 350 becomes 400. The advised timeout is twice the rounded figure, so 600 for
    // 300.
    const qint64 about = ms < 100 ? ms : (ms + 50) / 100 * 100;
    const qint64 advised = 2 * about;
    return QStringLiteral("the stepper on %1 answers slowly (about %2 ms; the reply timeout is %3 "
                          "ms), so its moves may be carried out late. Set Reply_Timeout in "
                          "\\Software\\KorvelShared to %4 or more.")
        .arg(portName)
        .arg(about)
        .arg(stage.replyTimeoutMs)
        .arg(advised);
}

} // namespace

// The checks run from the cheapest to those that need the device: no stage, port held back, port
// in use, and only then a question to the stepper. An empty result means that an exception was
// caught and shown.
QString ReportSerialNumber(TSteppingStage *stage)
{
    try {
        if (!stage)
            return QStringLiteral("Error: stepper object has not been created.");
        // A port left closed because it is not the stepper's device is not asked anything.
        if (!stage->PortHeldBackText().isEmpty())
            return stage->PortHeldBackText();
        // Nor is a port another program holds: it could not be opened.
        if (!stage->PortInUseText().isEmpty())
            return stage->PortInUseText() + QLatin1Char('.');
        // Trimming makes a reply of nothing but blanks or control characters count as no reply.
        const QString serialNumber = TrimmedText(stage->GetSerialNumber());
        const QString portName = QString::fromLatin1(PortIdToPortNameAnsi(stage->portNumber));
        if (serialNumber.isEmpty()) {
            // Silence has two readings. A controller known to be slow is reported as slow, since
            // "No Stepper detected" would send the operator looking for the wrong cause.
            if (stage->SlowReplyMs() > 0) {
                QString slow = SlowAnswerText(*stage, portName);
                slow[0] = slow[0].toUpper();
                return slow;
            }
            return QStringLiteral("No Stepper detected on comms port ") +
                   QString::number(stage->portNumber) + QStringLiteral(" (") + portName +
                   QStringLiteral(")");
        }
        if (serialNumber.startsWith(QLatin1Char('?')))
            return QStringLiteral("Unknown return message (") + Readable(serialNumber) +
                   QStringLiteral(") when querying port ") + portName;
        // Asked only after a usable serial number. An empty identifier is no error; it just gives
        // the shorter sentence.
        const QString identifier = TrimmedText(stage->GetUniqueID());
        // Read after both queries, so a delay noticed during either of them can still be
        // mentioned.
        const QString slowly = stage->SlowReplyMs() > 0
                                   ? QStringLiteral(", but ") + SlowAnswerText(*stage, portName)
                                   : QString();
        if (identifier.isEmpty())
            return QStringLiteral("Stepper Type ") + Readable(serialNumber) +
                   QStringLiteral(" is attached to port ") + portName + slowly;
        return QStringLiteral("Stepper ") + Readable(serialNumber) + QStringLiteral(" (") +
               Readable(identifier) + QStringLiteral(") is attached to port ") + portName + slowly;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("ReportSerialNumber - error ") + ErrorText(error));
        return QString();
    }
}

// Appends to whatever the list already holds. A key that cannot be opened adds one line of error
// text, and an empty key adds nothing, whereas RegistryValuesToText says that it is empty.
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

// The first round visits the stored points. Later rounds visit places between them: x halfway to
// the next point, y half a step further. With 4 points, k = 5 lies between points 1 and 2, and k =
// 9 comes to the same place again. Needs k >= 0 and at least one point, since the count is the
// divisor.
void WalkPoint(const TMicroscopeSlide &slide, qint32 k, qint32 &x, qint32 &y)
{
    const qint32 count = slide.stepsX.Count();
    if (k < count) {
        x = slide.stepsX.GetInteger(k);
        y = slide.stepsY.GetInteger(k);
        return;
    }
    const qint32 d = k % count;
    // The last point has no successor and is paired with the first.
    const qint32 e = d == count - 1 ? 0 : d + 1;
    // Summed in 64 bits, because two large coordinates could overflow 32 bits before the halving.
    // The half is truncated: 100 and 201 give 150.
    x = qint32((qint64(slide.stepsX.GetInteger(d)) + slide.stepsX.GetInteger(e)) / 2);
    y = Delphi::Add(slide.stepsY.GetInteger(d), slide.yStep / 2);
}

namespace {

// NextStep's step. A stage or a pattern missing raises EKorvelError with the warning that says
// so; any other reason nothing moved is what it gives back (empty after a move).
QString TakeStep(TMicroscopeSlide *slide, int direction)
{
    // This check and the next stand outside the try block, so their exceptions reach the caller
    // instead of becoming a returned text.
    if (!slide || !slide->steppingStage) {
        ShowMessage(QStringLiteral("KorLibShared.NextStep: sStage = nil"));
        throw EKorvelError(QStringLiteral("**** WARNING KorLibShared.NextStep: sStage = nil"));
    }
    // Also protects WalkPoint, which would otherwise divide by a count of zero.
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
        // An ordinary refusal at the first point: the text is returned without a message box, and
        // neither the stage nor iStep changes.
        if (direction < 0 && slide->iStep == 0)
            return backPastFirstPoint;
        // There is no upper limit: past the last stored point the walk goes on with the in-between
        // places of WalkPoint.
        const qint32 k = Delphi::Add(slide->iStep, direction);
        // Cannot fail for steps of one, given the checks above; a larger backward step could, such
        // as -2 from index 1.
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
        // The move comes before the index. If MoveTo throws, iStep still names the old point, and
        // the next call aims at the same target again.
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

// Turns the exceptions for a missing stage or pattern into message text as well, so message is
// empty exactly when the step went through.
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
    // The returned text can be dropped: for a forward step, each reason TakeStep gives back has
    // already been shown by it.
    TakeStep(slide, +1);
}

void SendSpikeToStepper(TMicroscopeSlide *slide, QString &message)
{
    if (!slide) {
        message = QStringLiteral("**** WARNING KorLibShared.SendSpikeToStepper: sStage = nil");
        ShowMessage(message);
        return;
    }
    // Overwrites message in every case, so text from an earlier step does not linger.
    NextStep(slide, +1, message);
}

// The backward counterpart of SendSpikeToStepper. At the first point, message carries the refusal
// and no box appears, so the caller has to show it.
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
