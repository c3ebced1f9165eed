/*
 * Drives a two-axis stage over a serial port and keeps the position it was last sent to. Start and
 * Restart load the stored settings, choose protocol and port, open the port, send the stage home
 * and ask for its ID, in that order. A movement runs from MoveTo through MoveToX and MoveToY to
 * Move, which holds the target inside the travel, has the protocol build the command and writes it
 * with WriteStringToSerial4. That last step also counts failed writes and notes lost contact. The
 * fields x and y hold what was commanded, not what was measured, and later moves build on them.
 */
#include "SteppingStage.h"
#include "StageSettings.h"
#include "HexAxisProtocol.h"
#include "SerialBackend.h"
#include "StagePortCheck.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "GlobalValues.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "Process.h"
#include "Registry.h"
#include "SystemInfo.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <limits>

namespace {

const char *const stageKey = "\\Software\\KorvelShared";
constexpr qint32 baudrateOfController = 19200;

QString Number(qint32 value)
{
    return QString::number(value);
}

// Latin-1 gives each byte one character, so a command with bytes outside ASCII still shows up
// whole in the trace.
QString BytesAsText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// Accepts either case but compares the whole text, so "x" matches 'X' and "XY" does not.
bool IsAxis(const QString &axis, char letter)
{
    return axis.compare(QString(QLatin1Char(letter)), Qt::CaseInsensitive) == 0;
}

// A target past the 32-bit range lies beyond every travel, and Move holds a target at the
// limit of the travel; so such a sum stands for the limit rather than raising an overflow in
// the middle of a move.
qint32 TargetSum(qint32 position, qint32 offset)
{
    // The sum is made in 64 bits and then held to the 32-bit range: 2147483600 + 100 gives
    // 2147483647.
    const qint64 sum = qint64(position) + offset;
    return qint32(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// The middle of two positions, which always lies within 32 bits even when their sum does not.
qint32 Midpoint(qint32 low, qint32 high)
{
    // For 2000000000 and 2100000000 the sum of 4100000000 needs 64 bits, while the middle,
    // 2050000000, fits again. An odd sum is cut towards zero.
    return qint32((qint64(low) + high) / 2);
}

qint32 DivideByIncrement(double value, double increment, const char *routine, const char *field)
{
    // An increment of 0 is refused with the routine and field named, so that the message says
    // which setting is missing. Otherwise 250 microns at 2.5 microns a unit give 100 units.
    if (increment == 0.0)
        throw EKorvelError(QStringLiteral("%1: %2 is 0, so no distance can be converted")
                               .arg(QLatin1String(routine), QLatin1String(field)));
    return Delphi::Round(value / increment);
}

// The stage cannot trace without globalShared; this check runs before the port part exists.
QObject *OwnerWithGlobalValues(QObject *owner)
{
    // The owner may be null, and its name in the message is then empty. Handing the owner back
    // lets the check sit inside the call of the base constructor.
    const QString ownerName = owner ? owner->objectName() : QString();
    // The texts keep the lines operators know them by.
    KORVEL_ASSERT_AT_LINE(globalShared != nullptr,
                          QStringLiteral("AOwner: ") + ownerName +
                              QStringLiteral("TSteppingStage.Create: globalShared = nil"),
                          581);
    return owner;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and release

void TStageSave::Report() const
{
    // A key that cannot be opened sets both texts, so two messages follow each other; an error
    // while writing sets only the second.
    if (!keyWarning.isEmpty())
        MessageDlg(keyWarning, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    if (!failure.isEmpty())
        ShowMessage(QStringLiteral("TSteppingStage.Destroy error, WriteStepperValuesToRegistry: ") +
                    failure);
}

// Sends nothing and opens nothing; that waits for Start. The default protocol is made at once so
// that protocol can be used before the stored name is known. Its line functions hold a pointer to
// this object, so the protocol must not outlive the stage.
TSteppingStage::TSteppingStage(QObject *owner, TBeforeHome beforeHome, ITraceSink *trace)
    : TSerial(OwnerWithGlobalValues(owner), trace),
      protocol(StageProtocols::Make(StageProtocols::DefaultName(), Line()))
{
    warnBeforeHome = std::move(beforeHome);
    gS = globalShared;
}

TSteppingStage::~TSteppingStage()
{
    // A stage that never started has no loaded settings worth saving, and one released through
    // SaveOnRelease has saved them already.
    if (!started)
        return;
    const TStageSave save = SaveSettings();
    if (save.Saved())
        return;
    // The failure goes to the trace instead of a message box. SaveSettings flushed the trace
    // before this line was written, so it is flushed once more below.
    TraceAlways(QStringLiteral("TSteppingStage.Destroy error, WriteStepperValuesToRegistry: ") +
                save.failure);
    if (gS)
        gS->FlushTrace();
}

void TSteppingStage::Start()
{
    // Set first, so that the settings are saved at release even when Initialise runs into an
    // error, which it reports without passing it on.
    started = true;
    ReopenTraceFile();
    Initialise(true);
}

TStageSave TSteppingStage::SaveOnRelease()
{
    if (!started)
        return {};
    // Cleared before saving, so that the destructor does not save a second time. The caller gets
    // the outcome and decides whether to show it with Report.
    started = false;
    return SaveSettings();
}

// The line as the protocol speaks on it: every write goes through the stage, which keeps the
// contact and the ports held back.
TStageLine TSteppingStage::Line()
{
    TStageLine line;
    line.read = [this] { return ReadAllReceived(); };
    line.waiting = [this] { return RxWaiting(); };
    line.write = [this](const QByteArray &command) {
        // WriteStringToSerial4 returns nothing, so a rise of failedWrites is how the protocol
        // learns that its command did not go out. A port held back counts as a failure too; a
        // dummy move does not.
        const int failedBefore = failedWrites;
        WriteStringToSerial4(command);
        return failedWrites == failedBefore;
    };
    line.pause = [](int milliseconds) { Process::SleepMs(milliseconds); };
    return line;
}

// A name no protocol has is kept, so that it is saved as it was stored; the stage speaks the
// default meanwhile.
void TSteppingStage::SpeakTheStoredProtocol()
{
    // When the right protocol is already spoken, the object stays, along with anything it has
    // learnt about the stage.
    if (protocol && protocol->Name() == stageProtocol)
        return;
    std::unique_ptr<IStageProtocol> chosen = StageProtocols::Make(stageProtocol, Line());
    if (!chosen) {
        const QString known = StageProtocols::DefaultName();
        TraceAlways(QStringLiteral("TSteppingStage: no stage protocol is named \"%1\"; %2 is "
                                   "spoken").arg(stageProtocol, known));
        ShowWarning(QStringLiteral("The stage protocol \"%1\" of the stored settings is not "
                                   "known to this program. The stage is driven with the %2 "
                                   "protocol.").arg(stageProtocol, known));
        // Only the protocol object falls back to the default. The stageProtocol field keeps the
        // unknown name, so the warning comes again at each load.
        chosen = StageProtocols::Make(known, Line());
    }
    protocol = std::move(chosen);
}

void TSteppingStage::Restart(TBeforeHome beforeHome)
{
    // Initialise reads the settings back from the registry, so values changed in memory, such as
    // the port number from RestartOnPort, survive the restart only through this save.
    if (started)
        SaveSettings().Report();
    started = true;
    ReOpenPort(false);
    // Among other things this lifts a hold on the port; with portHeldBack still set,
    // WriteStringToSerial4 would drop each command on the newly chosen port.
    ResetValuesANewStageStartsWith();
    warnBeforeHome = std::move(beforeHome);
    gS = globalShared;
    ReopenTraceFile();
    // False skips the check of the port's device, so the operator is not asked about it at a
    // restart.
    Initialise(false);
}

void TSteppingStage::SetMinUsableXHere()
{
    minUsableX = x;
}

void TSteppingStage::SetMinUsableYHere()
{
    minUsableY = y;
}

void TSteppingStage::SetMaxUsableXHere()
{
    // Stored as a distance from the usable minimum: with a minimum of 2000 and the stage at 9000
    // it is 7000. Setting the minimum afterwards leaves this distance alone and so shifts the
    // upper end with it.
    usableTravelX = Delphi::Sub(x, minUsableX);
}

void TSteppingStage::SetMaxUsableYHere()
{
    usableTravelY = Delphi::Sub(y, minUsableY);
}

// Sends no command. It changes only where the stage is taken to be, which relative moves, the
// calibration and the displays go by from then on.
void TSteppingStage::SetRecordedPosition(qint32 newX, qint32 newY)
{
    x = newX;
    y = newY;
}

// Sets the two corrections that apply while xDirection and yDirection are 1, the value Initialise
// gives them; the two opposite ones stay as loaded.
void TSteppingStage::SetCalibrationCorrections(qint32 leftToRight, qint32 bottomToTop)
{
    xCalibrationLeftToRight = leftToRight;
    yCalibrationBottomToTop = bottomToTop;
}

void TSteppingStage::RestartOnPort(qint32 n, TBeforeHome beforeHome)
{
    // Choosing the present port again does nothing, so the stage is not sent home for it.
    if (n == portNumber)
        return;
    portNumber = n;
    Restart(std::move(beforeHome));
}

// In the order of TStageStep.
qint32 TSteppingStage::*const TSteppingStage::stepSizeFields[] = {
    &TSteppingStage::smallStepSizeX, &TSteppingStage::largeStepSizeX,
    &TSteppingStage::smallStepSizeY, &TSteppingStage::largeStepSizeY};

qint32 TSteppingStage::StepSize(TStageStep step) const
{
    // The enum value is the index into the table, so a step added to or moved within TStageStep
    // needs the same change there.
    return this->*stepSizeFields[int(step)];
}

void TSteppingStage::SetStepSize(TStageStep step, qint32 value)
{
    this->*stepSizeFields[int(step)] = value;
}

void TSteppingStage::UseDefaultStepSizesWhereUnset()
{
    for (TStageStep step : {TStageStep::smallX, TStageStep::largeX, TStageStep::smallY,
                            TStageStep::largeY}) {
        const bool small = step == TStageStep::smallX || step == TStageStep::smallY;
        // Zero and negative sizes both count as unset: a small step of 0 becomes 10 and a large
        // step of -5 becomes 100, while a size of 1 stays.
        if (StepSize(step) <= 0)
            SetStepSize(step, small ? 10 : 100);
    }
}

// In the order of TStageLimit.
qint32 TSteppingStage::*const TSteppingStage::travelLimitFields[] = {
    &TSteppingStage::minExtensionX, &TSteppingStage::maxExtensionX,
    &TSteppingStage::minExtensionY, &TSteppingStage::maxExtensionY};

qint32 TSteppingStage::TravelLimit(TStageLimit limit) const
{
    return this->*travelLimitFields[int(limit)];
}

void TSteppingStage::SetTravelLimit(TStageLimit limit, qint32 value)
{
    // Changes the limit alone. The centre and the usable travel are worked out in Initialise and
    // do not follow it.
    this->*travelLimitFields[int(limit)] = value;
}

// Either case of x selects the x axis; any other character selects y.
void TSteppingStage::SetIncrementInMicrons(char axis, double microns)
{
    (axis == 'X' || axis == 'x' ? xIncrementInMicrons : yIncrementInMicrons) = microns;
}

TStageSave TSteppingStage::SaveSettings()
{
    // The trace line names Destroy, but SaveOnRelease and Restart come through here as well.
    Trace(QStringLiteral("TSteppingStage.Destroy"));
    TStageSave save;
    WriteStepperValuesToRegistry(save);
    if (gS)
        gS->FlushTrace();
    return save;
}

// The values that loading the settings and going home leave alone, as a new stage has them.
void TSteppingStage::ResetValuesANewStageStartsWith()
{
    unitID = 0;
    stageAddress = 0;
    debugOn = false;
    // Initialise subtracts these from the maximum of the travel, so after a restart the usable
    // travel equals the whole maximum until a new minimum is set.
    minUsableX = 0;
    minUsableY = 0;
    lastErrorCode = 0;
    lastCommand.clear();
    portHeldBack.clear();
    portInUse.clear();
    protocol->Forget();
}

void TSteppingStage::ReopenTraceFile()
{
    // Needs gS to be set. Start has it from the constructor, and Restart fetches it again before
    // calling.
    TTextFileWriter &file = gS->dbgStepperFile;
    const QString fileName = gS->debugStepperFileName;
    // Flushed separately before closing, so that a write error can still be reported with its
    // text.
    if (file.IsOpen() && !file.Flush()) {
        ShowMessage(QStringLiteral("TSteppingStage.Create, could not close file ") + fileName +
                    QStringLiteral(": ") + file.ErrorString());
    }
    file.Close();
    if (fileName.isEmpty()) {
        ShowMessage(QStringLiteral("TSteppingStage.Create, AssignFile failed: ") +
                    QStringLiteral("the trace file has no name"));
        return;
    }
    // An existing file is continued, which keeps the trace of earlier runs; otherwise a new one is
    // begun.
    const bool exists = QFileInfo(fileName).exists();
    if (!file.Open(fileName,
                   exists ? TTextFileWriter::Mode::Append : TTextFileWriter::Mode::Rewrite)) {
        ShowMessage(
            QStringLiteral("TSteppingStage.Create, failed to initialise debug reporting: ") +
            file.ErrorString() + QStringLiteral(". Check permissions on file ") + fileName);
    }
}

void TSteppingStage::Initialise(bool checkDevice)
{
    try {
        QString failure;
        if (LoadStepperValuesFromRegistry(failure)) {
            // The protocol comes first because the homing move and the ID query below are worded
            // by it.
            SpeakTheStoredProtocol();
            SelectPortFromSettings();
            // Worked out from the limits just loaded, so this replaces any usable travel the
            // operator had set before a restart.
            usableTravelX = Delphi::Sub(maxExtensionX, minUsableX);
            usableTravelY = Delphi::Sub(maxExtensionY, minUsableY);
        } else {
            ShowMessage(
                QStringLiteral("TSteppingStage.Create error, LoadStepperValuesFromRegistry: ") +
                failure);
            // The stage goes on with port 1 and whatever values it has at this point; a failed
            // load does not end the set-up.
            portNumber = 1;
            ChoosePort(1);
            lastErrorCode = ErrorCode();
        }

        // The line settings are taken while the port is closed, so that it is opened once.
        SetBaudrate(baudrateOfController);
        SetDataBits(d8bit);
        SetParity(paNone);
        SetStopBits(st1bit);
        // When the device check says no, the port is left closed but the set-up goes on. The
        // homing move then only records the position, since WriteStringToSerial4 sends nothing
        // while the port is held back.
        if (!checkDevice || PortIsTheStepperS()) {
            SetActive(true);
            ReportPortRefused();
        }

        lastErrorCode = ErrorCode();
        lastCommand.clear();
        xDirection = 1;
        yDirection = 1;
        dummyMove = false;
        // Half the length of the travel, so a distance from its minimum: limits of 1000 and 5000
        // give 2000. Centre does not use it but works out its own target.
        centreX = Delphi::Div(Delphi::Sub(maxExtensionX, minExtensionX), 2);
        centreY = Delphi::Div(Delphi::Sub(maxExtensionY, minExtensionY), 2);

        // Home: the minimum of the travel on both axes. The operator is warned only when the
        // stage can move.
        x = minExtensionX;
        // With x and y already at the target, MoveTo sees a move of no length and adds no
        // calibration correction to the home position.
        y = minExtensionY;
        // The warning must come before the command below, while the operator can still clear the
        // stage.
        if (Active() && warnBeforeHome)
            warnBeforeHome();
        MoveTo(x, y);
        lastErrorCode = ErrorCode();
        stepperTraverse = stRight;

        // GetUniqueID hands back an error text when the exchange fails. That is no number, so the
        // ID becomes 0, as it does for an empty answer.
        qint32 identifier = 0;
        unitID = Delphi::TryStrToInt(GetUniqueID(), identifier) ? identifier : 0;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TSteppingStage - create error ") + ErrorText(error));
        ShowMessage(TSerial::ErrorCodeText(ErrorCode()));
    }
}

// Gives true when commands may go to the chosen port, possibly after switching to another one. On
// false it has marked the port as held back and the contact as lost.
bool TSteppingStage::PortIsTheStepperS()
{
    const TStagePortCheck check = CheckStagePort(port(), portDevice);
    if (check.verdict == TStagePortCheck::vStepperThere)
        return true;
    TraceAlways(QStringLiteral("TSteppingStage: ") + check.Text());
    bool send = false;
    // With the device gone there is nothing to choose, so the operator is told and not asked, and
    // send stays false.
    if (check.verdict == TStagePortCheck::vVanished) {
        ShowWarning(check.Question());
    } else {
        Beep();
        send = MessageDlg(check.Question(), TMsgDlgType::mtConfirmation,
                          TMsgDlgButtons::mbYesNo) == mrYes;
    }
    if (send) {
        // A yes here means following the stepper to the port it is on now. For the other verdicts
        // a yes keeps the port as chosen.
        if (check.verdict == TStagePortCheck::vMoved) {
            portNumber = check.stepperPort;
            ChoosePort(portNumber);
        }
        return true;
    }
    // This text doubles as the flag: as long as it is not empty, WriteStringToSerial4 refuses to
    // send. ResetValuesANewStageStartsWith empties it at a restart.
    portHeldBack = check.Text() +
                   QStringLiteral(" No stage commands are sent to COM%1.").arg(port());
    LoseContact(QStringLiteral("no stage commands are sent to it, since it is not the stepper's "
                               "device"));
    return false;
}

// The device a stepper answered on is the one its port number must stand for next time.
void TSteppingStage::RememberStepperDevice()
{
    const TSerialPortMapping mapping = PortMapping();
    // A mapping set through the environment says nothing lasting about the port, and an empty
    // identity must not wipe out a known one; in both cases the stored device stays.
    if (Active() && !mapping.fromEnvironment && !mapping.identity.isEmpty())
        portDevice = mapping.identity;
}

void TSteppingStage::ReportPortRefused()
{
    if (Active())
        return;
    // A busy port gets its own message naming the programs that hold it, where they can be found,
    // and the general advice below is then left out.
    if (ErrorCode() == EBUSY) {
        const QString holders = SerialDeviceHolders(DevicePath());
        portInUse = PortAndDevice() + QStringLiteral(" is in use by another program") +
                    (holders.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holders));
        TraceAlways(QStringLiteral("TSteppingStage: ") + portInUse);
        ShowWarning(portInUse + QStringLiteral(". Nothing is sent to the stage until that program has "
                                           "let go of the port and the port is chosen again in "
                                           "Stepper \u25B8 Configure."));
        return;
    }
    const QString advice = OpenFailureAdvice();
    // Without advice to give there is no message; the error code is still kept, as Initialise
    // reads it straight afterwards.
    if (advice.isEmpty())
        return;
    ShowWarning(QStringLiteral("The stepper's serial port COM%1 (%2) could not be opened: ")
                    .arg(port())
                    .arg(DevicePath()) +
                SerialErrorText(ErrorCode()) + QStringLiteral(".\n\n") + advice);
}

void TSteppingStage::SelectPortFromSettings()
{
    // The exception is caught at the end of Initialise, so with a number out of range the port is
    // not opened and the stage is not sent home.
    if (portNumber < minPortNumber || portNumber > maxPortNumber)
        throw EKorvelError(QStringLiteral("Range check error: port number %1 is not between %2 "
                                          "and %3")
                               .arg(portNumber)
                               .arg(minPortNumber)
                               .arg(maxPortNumber));
    ChoosePort(portNumber);
}

// ---------------------------------------------------------------------------------------------
// Commands and motion

void TSteppingStage::WriteStringToSerial4(const QByteArray &cmd)
{
    Trace(QStringLiteral("TSteppingStage.WriteStringToSerial4"));
    if (Baudrate() <= 0) {
        ShowMessage(QStringLiteral("TSteppingStage.WriteStringToSerial4: cmd = <<") +
                    BytesAsText(cmd) + QStringLiteral(">> but baudrate = ") + Number(Baudrate()));
        return;
    }
    // A port held back is not the stepper's device: whatever opens it later (a listing of the
    // ports, a reconnection) sends it nothing until the operator has chosen a port.
    if (!dummyMove && !portHeldBack.isEmpty()) {
        ++failedWrites;
        return;
    }
    // A dummy move skips the sending only. Move carries on and records the new position as if the
    // command had gone out.
    if (!dummyMove && !WriteStringAnsi(cmd)) {
        ++failedWrites;
        LoseContact(QStringLiteral("the command %1 could not be sent (%2)")
                        .arg(BytesAsText(cmd), TSerial::ErrorCodeText(ErrorCode())));
    }
}

// ---------------------------------------------------------------------------------------------
// Contact with the controller

void TSteppingStage::LoseContact(const QString &reason)
{
    // Only the first reason is kept. Later failures are usually consequences of it and would hide
    // it, and they must not count as further changes of contact.
    if (contact == TStageContact::lost)
        return;
    contact = TStageContact::lost;
    lostReason = reason;
    // Noted at the moment of the loss, because the port may be opened or closed before
    // LostContactText chooses its wording.
    lostWhileOpen = Active();
    ++contactChanges;
    TraceAlways(QStringLiteral("TSteppingStage: ") + LostContactText());
}

QString TSteppingStage::PortAndDevice() const
{
    const QString device = DevicePath().isEmpty() ? QStringLiteral("no device") : DevicePath();
    return QStringLiteral("COM%1 (%2)").arg(port()).arg(device);
}

// Both values go into a single arg call, so a percent sign in the device path or in the reason is
// not mistaken for a place marker.
QString TSteppingStage::LostContactText() const
{
    // A port that never opened had no stepper to lose.
    return (lostWhileOpen ? QStringLiteral("The stepper on port %1 no longer answers: %2.")
                          : QStringLiteral("The stepper on port %1 does not answer: %2."))
        .arg(PortAndDevice(), lostReason);
}

// Opens the same port again without loading settings or going home, so x and y still stand for the
// position last commanded.
bool TSteppingStage::Reconnect()
{
    TraceAlways(QStringLiteral("TSteppingStage.Reconnect: port no. = ") + Number(port()));
    protocol->Forget();
    if (!ReOpenPort(true)) {
        contact = TStageContact::lost;
        lostReason = QStringLiteral("the port could not be opened again (%1)")
                         .arg(TSerial::ErrorCodeText(ErrorCode()));
        return false;
    }
    // An open port does not prove that a stepper is on it. The state stays unknown until
    // GetSerialNumber has asked.
    contact = TStageContact::unknown;
    lostReason.clear();
    ++contactChanges;
    return true;
}

void TSteppingStage::DiscardInput()
{
    // A late reply to an earlier command would otherwise be taken for the answer to the next one.
    // One read is made and its bytes are dropped.
    QByteArray earlierReplies;
    ReadStringFromSerialAnsi(earlierReplies);
}

// Takes pos by reference and leaves the held value in it: with a maximum of 8000, a pos of 9500
// comes back as 8000, and x becomes 8000 too. An axis other than x or y fails the assertion in
// MinAxis before anything is sent.
bool TSteppingStage::Move(const QString &axis, qint32 &pos)
{
    try {
        Trace(QStringLiteral("Move (on arrival), axis = %1, currPos = %2").arg(axis).arg(pos));
        const qint32 lowest = MinAxis(axis);
        if (pos < lowest)
            pos = lowest;
        const qint32 highest = MaxAxis(axis);
        if (pos > highest)
            pos = highest;

        const QByteArray cmd =
            protocol->AxisCommand(stageAddress, IsAxis(axis, 'X') ? 'X' : 'Y', pos);
        // Set before the write, so that it names the command even when the sending fails.
        lastCommand = cmd;
        Trace(BytesAsText(cmd));
        Trace(QStringLiteral("TSteppingStage.Move  cmd = ") + BytesAsText(cmd));
        WriteStringToSerial4(cmd);

        // Taking the reply clears it from the line before the next command. Its content goes to
        // the trace and does not decide the result.
        const QByteArray reply = protocol->TakeMoveReply();
        Trace(QStringLiteral("Returned from ReadStringFromSerialAnsi: <<") + BytesAsText(reply) +
              QStringLiteral(">>"));

        // The position follows the command, whatever came back from the controller and whether or
        // not the write succeeded.
        if (IsAxis(axis, 'X'))
            x = pos;
        else
            y = pos;
        Trace(QStringLiteral("Move, after executing, now at: ") + Number(x) + QStringLiteral(", ") +
              Number(y));
        return true;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TSteppingStage.Move() error: ") + ErrorText(error));
        return false;
    }
}

bool TSteppingStage::MoveTo(qint32 xPos, qint32 yPos)
{
    Trace(QStringLiteral("TSteppingStage.MoveTo on entry: [xPos, yPos] = %1, %2")
              .arg(xPos)
              .arg(yPos));
    DiscardInput();

    // Here -1 means that the axis stays where it is: it skips the calibration and sends the
    // recorded position again.
    qint32 xTarget = xPos == -1 ? x : ApplyCalibrationX(xPos);
    qint32 yTarget = yPos == -1 ? y : ApplyCalibrationY(yPos);
    // Has to follow the calibration, because adding a correction can itself land on a target the
    // controller skips.
    xTarget = CorrectPosFor100hexError(xTarget);
    yTarget = CorrectPosFor100hexError(yTarget);

    const bool xSent = MoveToX(xTarget);
    // MoveToY overwrites lastCommand, so the x command is put aside first and joined to it with a
    // plus sign. If the x move was refused, lastCommand holds the y command alone.
    const QByteArray xCommand = xSent ? lastCommand : QByteArray();
    MoveToY(yTarget);
    if (!xCommand.isEmpty())
        lastCommand = xCommand + '+' + lastCommand;

    // The targets are passed on by value, so xTarget and yTarget show what was asked for and x and
    // y show what was left after the limits.
    Trace(QStringLiteral("TSteppingStage.MoveTo on exit: [xPos, yPos] = %1, %2, [x, y] = %3, %4")
              .arg(xTarget)
              .arg(yTarget)
              .arg(x)
              .arg(y));
    return true;
}

bool TSteppingStage::MoveToX(qint32 pos)
{
    Trace(
        QStringLiteral("TSteppingStage.MoveToX, on arrival: current x-Position = %1; move to = %2")
            .arg(x)
            .arg(pos));
    // A negative target is not moved up to the minimum but refused: with x at 1200 and a pos of
    // -40, the command for 1200 is sent again and the result is false. Move therefore raises a
    // target to the minimum only when it lies between 0 and that minimum.
    if (pos < 0) {
        qint32 newCurrPos = x;
        Trace(QStringLiteral("MoveToX, currPos < 0, writing: newCurrPos = %1, x = %2, y = %3")
                  .arg(newCurrPos)
                  .arg(x)
                  .arg(y));
        Move(QStringLiteral("X"), newCurrPos);
        return false;
    }
    Trace(QStringLiteral("MoveToX, , old position ") + Number(x) +
          QStringLiteral(" writing: currPos = %1, x = %2").arg(pos).arg(x));
    return Move(QStringLiteral("X"), pos);
}

bool TSteppingStage::MoveToY(qint32 pos)
{
    Trace(
        QStringLiteral("TSteppingStage.MoveToY, on arrival: current y-Position = %1; move to = %2")
            .arg(y)
            .arg(pos));
    // Same rule as for x: the present y is sent again and the result is false.
    if (pos < 0) {
        qint32 newCurrPos = y;
        Trace(QStringLiteral("MoveToY, currPos < 0, writing: newCurrPos = %1, x = %2, y = %3")
                  .arg(newCurrPos)
                  .arg(x)
                  .arg(y));
        Move(QStringLiteral("Y"), newCurrPos);
        return false;
    }
    Trace(QStringLiteral("MoveToY, old position ") + Number(y) +
          QStringLiteral(" writing: newCurrPos = %1").arg(pos));
    return Move(QStringLiteral("Y"), pos);
}

bool TSteppingStage::MoveToRelative(qint32 xPos, qint32 yPos)
{
    // A negative offset leaves its axis where it is, so this moves only towards larger positions.
    // From x = 500 an offset of 200 gives 700 and one of -200 gives 500.
    const qint32 xTarget = xPos >= 0 ? TargetSum(x, xPos) : x;
    const qint32 yTarget = yPos >= 0 ? TargetSum(y, yPos) : y;
    const bool result = MoveTo(xTarget, yTarget);
    Trace(
        QStringLiteral("MoveToRelative, written: [xPos, yPos] = %1, %2").arg(xTarget).arg(yTarget));
    return result;
}

bool TSteppingStage::Centre()
{
    Trace(QStringLiteral("TSteppingStage.Centre"));
    // The true middle of the limits: 1000 and 5000 give 3000.
    return MoveTo(Midpoint(minExtensionX, maxExtensionX), Midpoint(minExtensionY, maxExtensionY));
}

bool TSteppingStage::BottomLeftOfTravel()
{
    Trace(QStringLiteral("TSteppingStage.BottomLeftOfTravel"));
    // Zero passes the calibration unchanged, and Move raises it to the minimum of the travel where
    // that lies higher, so the stage ends in the lowest corner it may reach.
    return MoveTo(0, 0);
}

bool TSteppingStage::TopRightOfTravel()
{
    Trace(QStringLiteral("TSteppingStage.TopRightOfTravel"));
    return MoveTo(maxExtensionX, maxExtensionY);
}

void TSteppingStage::Park() {}

void TSteppingStage::StepTo(qint32 n)
{
    Q_UNUSED(n);
    Trace(QStringLiteral("TSteppingStage.StepTo"));
    ShowMessage(QStringLiteral("StepTo not currently used"));
}

// Some controllers do not execute some targets (early ones of the HexAxis protocol skip those
// whose high and low bytes add up to 0x100); the protocol knows the nearest one they do.
qint32 TSteppingStage::CorrectPosFor100hexError(qint32 pos) const
{
    // The protocol judges by the unit's ID. At a restart the homing move is made with an ID of 0,
    // because the real one is asked for after it.
    if (!protocol->SkipsTargets(unitID))
        return pos;
    Trace(QStringLiteral("CorrectPosFor100hexError, on arrival: pos = %1").arg(pos));
    // For example 511 is 0x01FF, whose bytes 0x01 and 0xFF add up to 0x100, so an early HexAxis
    // controller would not go there.
    const qint32 executable = protocol->ExecutableTarget(pos);
    if (executable != pos)
        Trace(QStringLiteral("    pos (%1) incremented to avoid magic value").arg(pos));
    return executable;
}

// The stage overshoots when it reverses; a move against the calibrated direction gets the
// correction measured for it.
qint32 TSteppingStage::ApplyCalibrationX(qint32 pos) const
{
    // Zero is left uncorrected, so that asking for the end of the axis gives exactly that.
    if (pos == 0)
        return 0;
    // With xDirection 1, x at 5000 and a correction of 15, a move back to 3000 is sent as 3015. A
    // move on to 6000 goes with the calibrated direction and stays 6000.
    if (xDirection == 1 && pos < x)
        return TargetSum(pos, xCalibrationLeftToRight);
    if (xDirection == -1 && pos > x)
        return TargetSum(pos, xCalibrationRightToLeft);
    return pos;
}

qint32 TSteppingStage::ApplyCalibrationY(qint32 pos) const
{
    if (pos == 0)
        return 0;
    // Mirrors the x axis, with the bottom-to-top correction for moves downwards while yDirection
    // is 1.
    if (yDirection == 1 && pos < y)
        return TargetSum(pos, yCalibrationBottomToTop);
    if (yDirection == -1 && pos > y)
        return TargetSum(pos, yCalibrationTopToBottom);
    return pos;
}

qint32 TSteppingStage::CurrentX() const
{
    // Gives the recorded position; the controller is not asked.
    Trace(QStringLiteral("TSteppingStage.CurrentX: ") + Number(x));
    return x;
}

qint32 TSteppingStage::CurrentY() const
{
    Trace(QStringLiteral("TSteppingStage.CurrentY: ") + Number(y));
    return y;
}

QByteArray TSteppingStage::GetLastCommand() const
{
    Trace(QStringLiteral("TSteppingStage.GetLastCommand: ") + BytesAsText(lastCommand));
    return lastCommand;
}

void TSteppingStage::SetDebugOn(bool value)
{
    // Governs the lines written through Trace. Those written with TraceAlways appear either way.
    debugOn = value;
}

// ---------------------------------------------------------------------------------------------
// Geometry and units

double TSteppingStage::XToMM(qint32 xPos) const
{
    Trace(QStringLiteral("TSteppingStage.XToMM"));
    // The increment is in microns for each unit, so 400 units at 2.5 microns are 1000 microns, or
    // 1 mm. The product is a double and cannot overflow as an integer would.
    return xPos * xIncrementInMicrons / 1000;
}

double TSteppingStage::YToMM(qint32 yPos) const
{
    Trace(QStringLiteral("TSteppingStage.YToMM"));
    return yPos * yIncrementInMicrons / 1000;
}

double TSteppingStage::IntrinsicUnitsToMicronsX(qint32 n) const
{
    Trace(QStringLiteral("TSteppingStage.IntrinsicUnitsToMicronsX"));
    return n * xIncrementInMicrons;
}

double TSteppingStage::IntrinsicUnitsToMicronsY(qint32 n) const
{
    Trace(QStringLiteral("TSteppingStage.IntrinsicUnitsToMicronsY"));
    return n * yIncrementInMicrons;
}

qint32 TSteppingStage::MicronsToIntrinsicUnitsX(double microns) const
{
    Trace(QStringLiteral("TSteppingStage.MicronsToIntrinsicUnitsX"));
    // The result is a whole number of units, so converting there and back can shift a value: 6
    // microns at 2.5 give 2.4, rounded to 2 units, which are 5 microns.
    return DivideByIncrement(microns, xIncrementInMicrons, "MicronsToIntrinsicUnitsX",
                             "xIncrementInMicrons");
}

qint32 TSteppingStage::MicronsToIntrinsicUnitsY(double microns) const
{
    Trace(QStringLiteral("TSteppingStage.MicronsToIntrinsicUnitsY"));
    return DivideByIncrement(microns, yIncrementInMicrons, "MicronsToIntrinsicUnitsY",
                             "yIncrementInMicrons");
}

qint32 TSteppingStage::MMtoIntrinsicUnitsX(double mm) const
{
    Trace(QStringLiteral("TSteppingStage.MMtoIntrinsicUnitsX"));
    // Brought to microns first, the unit of the increment: 1.5 mm are 1500 microns, or 600 units
    // at 2.5 microns.
    return DivideByIncrement(mm * 1000, xIncrementInMicrons, "MMtoIntrinsicUnitsX",
                             "xIncrementInMicrons");
}

qint32 TSteppingStage::MMtoIntrinsicUnitsY(double mm) const
{
    Trace(QStringLiteral("TSteppingStage.MMtoIntrinsicUnitsY"));
    return DivideByIncrement(mm * 1000, yIncrementInMicrons, "MMtoIntrinsicUnitsY",
                             "yIncrementInMicrons");
}

qint32 TSteppingStage::MinAxis(const QString &axis) const
{
    Trace(QStringLiteral("TSteppingStage.MinAxis: ") + axis);
    qint32 result = 0;
    // Move asks for both limits before it sends anything, so this is where a wrong axis name is
    // stopped.
    if (IsAxis(axis, 'X'))
        result = minExtensionX;
    else if (IsAxis(axis, 'Y'))
        result = minExtensionY;
    else
        KORVEL_ASSERT_AT_LINE(false, QStringLiteral("MinAxis: axis neither x nor y"), 1002);
    Trace(QStringLiteral("              result = ") + Number(result));
    return result;
}

qint32 TSteppingStage::MaxAxis(const QString &axis) const
{
    Trace(QStringLiteral("TSteppingStage.MaxAxis: ") + axis);
    qint32 result = 0;
    if (IsAxis(axis, 'X'))
        result = maxExtensionX;
    else if (IsAxis(axis, 'Y'))
        result = maxExtensionY;
    else
        KORVEL_ASSERT_AT_LINE(false, QStringLiteral("MaxAxis: axis neither x nor y"), 1018);
    Trace(QStringLiteral("              result = ") + Number(result));
    return result;
}

void TSteppingStage::SetEnglandFinderOriginRow(qint32 i)
{
    // The four England Finder values are reported and copied with the others; no move uses them.
    englandFinderOriginRow = i;
}

void TSteppingStage::SetEnglandFinderOriginCol(qint32 i)
{
    englandFinderOriginCol = i;
}

void TSteppingStage::SetEnglandFinderCalibrationRow(qint32 i)
{
    englandFinderCalibrationRow = i;
}

void TSteppingStage::SetEnglandFinderCalibrationCol(qint32 i)
{
    englandFinderCalibrationCol = i;
}

// ---------------------------------------------------------------------------------------------
// Stored settings

bool TSteppingStage::LoadStepperValuesFromRegistry(QString &failure)
{
    Trace(QStringLiteral("TSteppingStage.LoadStepperValuesFromRegistry"));
    try {
        TRegistry registry;
        // If the key can be neither opened nor created, the defaults are used and the load still
        // counts as a success.
        if (registry.OpenKey(QString::fromLatin1(stageKey), true))
            StageSettings::Load(*this, registry);
        else
            StageSettings::LoadDefaults(*this);
        return true;
    } catch (const std::exception &error) {
        // Values read before the error stay in the fields. The text also goes back to Initialise,
        // which shows it again with its own heading.
        failure = ErrorText(error);
        ShowMessage(QStringLiteral("LoadStepperValuesFromRegistry, loading parameters may be "
                                   "incomplete: ") +
                    failure);
        return false;
    }
}

bool TSteppingStage::WriteStepperValuesToRegistry(TStageSave &save)
{
    Trace(QStringLiteral("TSteppingStage.WriteStepperValuesToRegistry"));
    try {
        TRegistry registry;
        if (!registry.OpenKey(QString::fromLatin1(stageKey), true)) {
            // Nothing is shown from here, because the save can run while the stage is being
            // destroyed. The texts go back in save, and the caller reports or traces them.
            save.keyWarning = QStringLiteral("Cannot save state because root key "
                                             "HKEY_CURRENT_USER\\Software\\KorvelShared does "
                                             "not exist and we cannot create it.");
            save.failure = QStringLiteral("the key \\Software\\KorvelShared cannot be opened");
            return false;
        }
        StageSettings::Save(*this, registry);
        return true;
    } catch (const std::exception &error) {
        save.failure = ErrorText(error);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Reports and copies

void TSteppingStage::ReportCurrentStepperValues(QStringList &list) const
{
    // Only the two increments are fractional and need the separator. The lines are added to the
    // list without clearing it.
    const QChar separator = CurrentDecimalSeparator();
    list << QStringLiteral("id: ") + Number(unitID)
         << QStringLiteral("portNumber: ") + Number(portNumber)
         << QStringLiteral("stepperTraverse: ") + ReportStepperTraverse()
         << QStringLiteral("x: ") + Number(x) << QStringLiteral("y: ") + Number(y)
         << QStringLiteral("xIncrementInMicrons: ") +
                Delphi::FloatToStr(xIncrementInMicrons, separator)
         << QStringLiteral("yIncrementInMicrons: ") +
                Delphi::FloatToStr(yIncrementInMicrons, separator)
         << QStringLiteral("smallStepSizeX: ") + Number(smallStepSizeX)
         << QStringLiteral("largeStepSizeX: ") + Number(largeStepSizeX)
         << QStringLiteral("smallStepSizeY: ") + Number(smallStepSizeY)
         << QStringLiteral("largeStepSizeY: ") + Number(largeStepSizeY)
         << QStringLiteral("minExtensionX: ") + Number(minExtensionX)
         << QStringLiteral("minExtensionY: ") + Number(minExtensionY)
         << QStringLiteral("maxExtensionX: ") + Number(maxExtensionX)
         << QStringLiteral("maxExtensionY: ") + Number(maxExtensionY)
         << QStringLiteral("lastCommand: ") + BytesAsText(lastCommand)
         << QStringLiteral("centreX: ") + Number(centreX)
         << QStringLiteral("centreY: ") + Number(centreY)
         << QStringLiteral("lastErrorCode: ") + Number(lastErrorCode)
         << QStringLiteral("xCalibrationLeftToRight: ") + Number(xCalibrationLeftToRight)
         << QStringLiteral("xCalibrationRightToLeft: ") + Number(xCalibrationRightToLeft)
         << QStringLiteral("yCalibrationBottomToTop: ") + Number(yCalibrationBottomToTop)
         << QStringLiteral("yCalibrationTopToBottom: ") + Number(yCalibrationTopToBottom)
         << QStringLiteral("EnglandFinderOriginRow: ") + Number(englandFinderOriginRow)
         << QStringLiteral("EnglandFinderOriginCol: ") + Number(englandFinderOriginCol)
         << QStringLiteral("EnglandFinderCalibrationRow: ") + Number(englandFinderCalibrationRow)
         << QStringLiteral("EnglandFinderCalibrationCol: ") + Number(englandFinderCalibrationCol);
}

QString TSteppingStage::ReportStepperPosition() const
{
    Trace(QStringLiteral("TSteppingStage.ReportStepperPosition"));
    return QStringLiteral("(") + Number(x) + QStringLiteral(", ") + Number(y) + QStringLiteral(")");
}

QString TSteppingStage::ReportStepperTraverse() const
{
    switch (stepperTraverse) {
    case stLeft:
        return QStringLiteral("Left");
    case stRight:
        return QStringLiteral("Right");
    }
    // Reached only if the field holds a value outside the enum.
    return QStringLiteral("Unknown");
}

QString TSteppingStage::FileNameFromCurrentPosition() const
{
    // Position (120, 4500) gives X00120Y04500. The padding makes names sort in the order of the
    // positions as long as these have at most five digits.
    return QStringLiteral("X") + ZeroPaddedInt(x, 5) + QStringLiteral("Y") + ZeroPaddedInt(y, 5);
}

// Copies the fields and nothing more: no port is opened and no stage moves. The usable area, the
// unit ID, the protocol name and the state of contact are not taken over.
bool TSteppingStage::CopyValues(const TSteppingStage *source)
{
    Trace(QStringLiteral("TSteppingStage.CopyValues"));
    try {
        // Thrown before the first assignment and caught below, so a null source gives a message
        // and false, and this stage stays unchanged.
        if (!source)
            throw EKorvelError(QStringLiteral("there is no stage to copy from"));
        portNumber = source->portNumber;
        portDevice = source->portDevice;
        xIncrementInMicrons = source->xIncrementInMicrons;
        yIncrementInMicrons = source->yIncrementInMicrons;
        x = source->x;
        y = source->y;
        minExtensionX = source->minExtensionX;
        maxExtensionX = source->maxExtensionX;
        minExtensionY = source->minExtensionY;
        maxExtensionY = source->maxExtensionY;
        smallStepSizeX = source->smallStepSizeX;
        largeStepSizeX = source->largeStepSizeX;
        smallStepSizeY = source->smallStepSizeY;
        largeStepSizeY = source->largeStepSizeY;
        centreX = source->centreX;
        centreY = source->centreY;
        lastCommand = source->lastCommand;
        xDirection = source->xDirection;
        yDirection = source->yDirection;
        xCalibrationLeftToRight = source->xCalibrationLeftToRight;
        xCalibrationRightToLeft = source->xCalibrationRightToLeft;
        yCalibrationBottomToTop = source->yCalibrationBottomToTop;
        yCalibrationTopToBottom = source->yCalibrationTopToBottom;
        englandFinderOriginRow = source->englandFinderOriginRow;
        englandFinderOriginCol = source->englandFinderOriginCol;
        englandFinderCalibrationRow = source->englandFinderCalibrationRow;
        englandFinderCalibrationCol = source->englandFinderCalibrationCol;
        return true;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TSteppingStage - copy error ") + ErrorText(error));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Identification

QString TSteppingStage::GetSerialNumber()
{
    QString result;
    try {
        Trace(QStringLiteral("TSteppingStage.GetSerialNumber: port no. = ") + Number(port()));
        // Compared again after the exchange, to tell a stepper that kept silent from a command
        // that did not go out.
        const int failedBefore = failedWrites;
        lastCommand = protocol->QueryCommand(TStageQuery::serialNumber);
        const IStageProtocol::TAnswer answer =
            protocol->Ask(TStageQuery::serialNumber, replyTimeoutMs);
        Trace(QStringLiteral("    answer after %1 ms: ").arg(answer.delayMs) +
              BytesAsText(answer.reply));
        result = protocol->SerialNumberFromReply(answer.reply);
        Trace(QStringLiteral("       result: ") + result);
        // Every command of the exchange went out (the port may have been opened again since a
        // loss): what came back says whether a stepper is there.
        if (failedWrites == failedBefore) {
            // The change is counted only when contact had been lost; moving between unknown,
            // silent and answering is not.
            if (contact == TStageContact::lost)
                ++contactChanges;
            // A reply of nothing but blanks counts as silence, so line noise of that kind does not
            // pass for a stepper.
            const bool answered = !TrimmedText(BytesAsText(answer.reply)).isEmpty();
            contact = answered ? TStageContact::answering : TStageContact::silent;
            if (answered)
                RememberStepperDevice();
        }
        if (SlowReplyMs() > 0)
            TraceAlways(QStringLiteral("TSteppingStage.GetSerialNumber: the controller answers "
                                       "after about %1 ms (reply timeout %2 ms)")
                            .arg(SlowReplyMs())
                            .arg(replyTimeoutMs));
    } catch (const std::exception &error) {
        // The caller receives the error text in place of a serial number, and the contact state
        // stays as it was unless a failed write changed it.
        result = ErrorText(error);
        TraceAlways(QStringLiteral("GetSerialNumber, error: ") + result);
    }
    if (gS)
        gS->FlushTrace();
    return result;
}

QString TSteppingStage::GetUniqueID()
{
    QString result;
    TraceAlways(QStringLiteral("TSteppingStage.GetUniqueID: port no. = ") + Number(port()));
    try {
        lastCommand = protocol->QueryCommand(TStageQuery::uniqueID);
        const IStageProtocol::TAnswer answer = protocol->Ask(TStageQuery::uniqueID, replyTimeoutMs);
        Trace(QStringLiteral("    answer after %1 ms: ").arg(answer.delayMs) +
              BytesAsText(answer.reply));
        // Unlike GetSerialNumber, this does not update the contact state; an answer only confirms
        // which device the stepper is on.
        if (!TrimmedText(BytesAsText(answer.reply)).isEmpty())
            RememberStepperDevice();
        result = protocol->UniqueIDFromReply(answer.reply);
    } catch (const std::exception &error) {
        result = ErrorText(error);
        TraceAlways(QStringLiteral("GetUniqueID, error: ") + result);
    }
    TraceAlways(QStringLiteral("       result: <<") + result + QStringLiteral(">>"));
    if (gS)
        gS->FlushTrace();
    return result;
}

QByteArray TSteppingStage::ReadAllReceived()
{
    QByteArray received;
    QByteArray part;
    // A long reply can arrive in several parts, which are joined until a read brings nothing. The
    // limit is tested before each read, so the last part may go beyond it, but a line that keeps
    // sending cannot hold the loop for ever.
    while (received.size() < maxReplyBytes && ReadStringFromSerialAnsi(part) > 0)
        received += part;
    return received;
}

// ---------------------------------------------------------------------------------------------
// Trace

void TSteppingStage::Trace(const QString &line) const
{
    // Motion and unit conversions call this very often, so the detail is written only while
    // debugOn is set.
    if (debugOn)
        TraceAlways(line);
}

void TSteppingStage::TraceAlways(const QString &line) const
{
    // Without the shared values there is no trace file to write to, and the line is dropped.
    if (gS)
        gS->WriteTraceLine(line);
}
