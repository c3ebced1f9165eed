#pragma once
// The motorised microscope stage and its controller, seen through one serial port: the stage
// object is the port. It records the position it last commanded on each axis (the controller
// is never asked where it is), holds the geometry and step settings every window works with,
// keeps them in the registry between runs, and identifies the controller.
//
// Creating a stage touches nothing outside it. Start loads its settings, opens its port, sends
// the stage home and reads the controller's identifier; SaveOnRelease saves the settings and
// gives what became of that for the caller to show; destroying it closes the port. The bytes on
// the line are those of the protocol its settings name (StageProtocol.h).

#include "KorvelTypes.h"
#include "SERIAL4.h"
#include "StageProtocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class CGlobalValues;

// What the program knows of the controller on the stage's port: nothing yet, that it answered
// the identify command, that it left it unanswered, or that a command could not be written to
// it (the USB adapter pulled, the controller switched off, the port never opened).
enum class TStageContact { unknown, answering, silent, lost };

// Called once the port is open and just before the stage is sent home: where the operator is
// warned that the stage moves. Not called when nothing will move (the port did not open).
using TBeforeHome = std::function<void()>;

// What saving the stage's settings as it is let go came to. Report shows it, with the texts
// operators know: a warning when the settings' key cannot be made, then the failure.
struct TStageSave
{
    QString keyWarning; // empty unless the key could not be opened or made
    QString failure;    // empty when the settings were saved (or there was nothing to save)
    bool Saved() const { return failure.isEmpty(); }
    void Report() const;
};

// The step sizes of manual control.
enum class TStageStep { smallX, largeX, smallY, largeY };
// The ends of the travel on each axis.
enum class TStageLimit { minX, maxX, minY, maxY };

class TSteppingStage : public TSerial
{
public:
    // Raises EKorvelError when there is no globalShared (the trace file's owner). Nothing is
    // read, opened or sent until Start. trace receives the serial port's lines (which device a
    // port is, why it did not open).
    explicit TSteppingStage(QObject *owner = nullptr, TBeforeHome beforeHome = {},
                            ITraceSink *trace = &ProgramTrace());
    // Closes the port. A stage started and never saved saves its settings first, showing
    // nothing (a failure goes to the trace): the caller reports the save of SaveOnRelease.
    ~TSteppingStage() override;

    // Opens the trace file, loads the settings, opens the port, sends the stage home (after
    // beforeHome) and reads the controller's identifier. Every failure is shown to the user and
    // the stage goes on with whatever steps completed. When the stored port number now stands
    // for another device than the stepper's, the operator is asked before anything is sent.
    void Start();
    bool Started() const { return started; }
    // Saves the settings as the stage is let go, and flushes the trace; the stage is not saved
    // again when it is destroyed. A stage never started has nothing to save.
    TStageSave SaveOnRelease();

    // Ends the stage and starts it again on this same object, as releasing it and creating a
    // new one would: the settings (the port number included) are saved and the port closed,
    // then the settings are loaded, the port opened and the stage sent home. Whoever holds the
    // object goes on working with the restarted stage. The port is the operator's choice here:
    // its device is taken as it is. A failed save is shown as SaveOnRelease's Report shows it;
    // a stage not started yet has nothing to save and is started.
    void Restart(TBeforeHome beforeHome = {});
    // The operator's choice of port: the stage restarts on port n, as Restart does. Nothing
    // happens when n is the port already in use.
    void RestartOnPort(qint32 n, TBeforeHome beforeHome = {});

    // Motion. Every move returns once its commands are written and the immediate reply read;
    // none waits for the stage to arrive. Targets outside the travel are clamped to it, and
    // x, y afterwards hold the targets actually sent.
    // -1 on an axis leaves that axis where it is. Always true.
    bool MoveTo(qint32 xPos, qint32 yPos);
    // A negative target re-sends the current position and gives false.
    bool MoveToX(qint32 pos);
    bool MoveToY(qint32 pos);
    // Moves by the offsets; a negative offset leaves its axis where it is.
    bool MoveToRelative(qint32 xPos, qint32 yPos);
    bool Centre();
    bool BottomLeftOfTravel();
    bool TopRightOfTravel();
    void Park();
    void StepTo(qint32 n);

    // The usable area marked at the stage's position, one axis at a time. The lower end leaves
    // the usable travel as it is; the upper end makes it the distance from the lower end (an
    // overflow raises EKorvelError and changes nothing).
    void SetMinUsableXHere();
    void SetMinUsableYHere();
    void SetMaxUsableXHere();
    void SetMaxUsableYHere();
    // Takes the stage to stand at (x, y) without moving it: demonstration mode starts its
    // pattern again from the area's first corner once it has gone past the last one, and the
    // next step moves from there.
    void SetRecordedPosition(qint32 x, qint32 y);
    // The calibration corrections the calibration window tries and puts back.
    void SetCalibrationCorrections(qint32 leftToRight, qint32 bottomToTop);

    // A step size of manual control, as the operator typed it.
    qint32 StepSize(TStageStep step) const;
    void SetStepSize(TStageStep step, qint32 value);
    // A step size of 0 or less becomes the one manual control starts with: 10 for a small
    // step, 100 for a large one.
    void UseDefaultStepSizesWhereUnset();

    // The travel and the size of one step as the stepper configuration window sets them. The
    // centre and the usable travel follow them when the stage starts again (the window restarts
    // it when it is confirmed).
    qint32 TravelLimit(TStageLimit limit) const;
    void SetTravelLimit(TStageLimit limit, qint32 value);
    // axis 'X' or 'Y'
    void SetIncrementInMicrons(char axis, double microns);

    qint32 CurrentX() const;
    qint32 CurrentY() const;
    QByteArray GetLastCommand() const;
    void SetDebugOn(bool value);

    // Unit conversions. A zero increment or a result beyond 32 bits raises EKorvelError.
    double XToMM(qint32 xPos) const;
    double YToMM(qint32 yPos) const;
    double IntrinsicUnitsToMicronsX(qint32 n) const;
    double IntrinsicUnitsToMicronsY(qint32 n) const;
    qint32 MicronsToIntrinsicUnitsX(double microns) const;
    qint32 MicronsToIntrinsicUnitsY(double microns) const;
    qint32 MMtoIntrinsicUnitsX(double mm) const;
    qint32 MMtoIntrinsicUnitsY(double mm) const;

    // The travel limits of axis "X"/"x" or "Y"/"y"; any other letter is a programming error.
    qint32 MinAxis(const QString &axis) const;
    qint32 MaxAxis(const QString &axis) const;

    void SetEnglandFinderOriginRow(qint32 i);
    void SetEnglandFinderOriginCol(qint32 i);
    void SetEnglandFinderCalibrationRow(qint32 i);
    void SetEnglandFinderCalibrationCol(qint32 i);

    // Appends the settings report: one "label: value" line for each of the 27 settings.
    void ReportCurrentStepperValues(QStringList &list) const;
    QString ReportStepperPosition() const;       // "(1234, 56)"
    QString ReportStepperTraverse() const;       // "Left", "Right" or "Unknown"
    QString FileNameFromCurrentPosition() const; // "X01234Y00056"
    // Takes over the settings and position of another stage (the port's own settings, the
    // identifier and the usable area excepted). False after showing the error.
    bool CopyValues(const TSteppingStage *source);

    // Identification on the stage's open port: the serial number or type text answered to "?",
    // and the identifier that ends the answer to "Q". An error gives its message.
    QString GetSerialNumber();
    QString GetUniqueID();

    TStageContact Contact() const { return contact; }
    // Counts every loss of the contact and every reconnection, so that a window showing the
    // stepper knows when to look again.
    int ContactChanges() const { return contactChanges; }
    // In plain words, for the operator: which port and device stopped answering, and the
    // system's reason.
    QString LostContactText() const;
    // After a lost contact: opens the same port again (its device may have come back). True
    // when it opened; the controller is asked nothing.
    bool Reconnect();

    // Why the port was left closed at creation (its number stands for another device than
    // the stepper's, or for none), or empty.
    QString PortHeldBackText() const { return portHeldBack; }
    // While the port stays closed because another program holds it: "COM1 (/dev/ttyUSB0) is
    // in use by another program (...)"; otherwise empty.
    QString PortInUseText() const { return Active() ? QString() : portInUse; }
    // How long the controller's slowest answer took when it was longer than replyTimeoutMs;
    // 0 when every answer came in time.
    qint64 SlowReplyMs() const { return protocol->SlowestLateAnswerMs(); }
    // The command set the stage speaks to its controller.
    const IStageProtocol &Protocol() const { return *protocol; }

    // Fields, in the order the settings are kept.
    qint32 unitID = 0;
    qint32 stageAddress = 0;
    bool debugOn = false;
    CGlobalValues *gS = nullptr; // not owned
    qint32 xDirection = 1;
    qint32 yDirection = 1;
    qint32 englandFinderOriginRow = 0;
    qint32 englandFinderOriginCol = 0;
    qint32 englandFinderCalibrationRow = 10;
    qint32 englandFinderCalibrationCol = 10;
    qint32 portNumber = 1;
    // The name of the controller's command set (StageProtocols::Names()).
    QString stageProtocol = StageProtocols::DefaultName();
    // The lasting identity of the device the stepper answered on (SerialPortNumbers.h); empty
    // until a stepper has answered on a numbered device.
    QString portDevice;
    // How long an identification query waits for its answer before it is sent again, ms.
    qint32 replyTimeoutMs = 250;
    TStepperTraverse stepperTraverse = stRight;
    qint32 x = 0;
    qint32 y = 0;
    double xIncrementInMicrons = 1.0;
    double yIncrementInMicrons = 1.0;
    qint32 smallStepSizeX = 100;
    qint32 largeStepSizeX = 1000;
    qint32 smallStepSizeY = 100;
    qint32 largeStepSizeY = 1000;
    qint32 minExtensionX = 0;
    qint32 minExtensionY = 0;
    qint32 maxExtensionX = 52500;
    qint32 maxExtensionY = 36900;
    qint32 minUsableX = 0;
    qint32 minUsableY = 0;
    qint32 usableTravelX = 52500;
    qint32 usableTravelY = 36900;
    qint32 centreX = 26250;
    qint32 centreY = 18450;
    bool dummyMove = false;
    qint32 lastErrorCode = 0;
    qint32 xCalibrationLeftToRight = 0;
    qint32 xCalibrationRightToLeft = 0;
    qint32 yCalibrationBottomToTop = 0;
    qint32 yCalibrationTopToBottom = 0;
    QByteArray lastCommand;

private:
    // The settings saved and the trace flushed; shows nothing.
    TStageSave SaveSettings();
    void SpeakTheStoredProtocol();
    TStageLine Line();
    static qint32 TSteppingStage::*const stepSizeFields[4];
    static qint32 TSteppingStage::*const travelLimitFields[4];
    void ResetValuesANewStageStartsWith();
    void ReopenTraceFile();
    void Initialise(bool checkDevice);
    void SelectPortFromSettings();
    // False when the operator chose to send nothing (or there is nothing to send to).
    bool PortIsTheStepperS();
    void RememberStepperDevice();
    // A port the user may not use is explained at once: nothing else would say why no stepper
    // answers.
    void ReportPortRefused();

    void WriteStringToSerial4(const QByteArray &cmd);
    bool Move(const QString &axis, qint32 &pos);
    void DiscardInput();
    // Everything the port holds now, however long, up to maxReplyBytes.
    QByteArray ReadAllReceived();
    static constexpr int maxReplyBytes = 1 << 16;
    qint32 CorrectPosFor100hexError(qint32 pos) const;
    qint32 ApplyCalibrationX(qint32 pos) const;
    qint32 ApplyCalibrationY(qint32 pos) const;

    void LoseContact(const QString &reason);
    QString PortAndDevice() const;

    TStageContact contact = TStageContact::unknown;
    int contactChanges = 0;
    QString lostReason;
    bool lostWhileOpen = false;
    int failedWrites = 0;
    QString portHeldBack;
    QString portInUse;
    TBeforeHome warnBeforeHome;
    std::unique_ptr<IStageProtocol> protocol;
    bool started = false;

    bool LoadStepperValuesFromRegistry(QString &failure);
    bool WriteStepperValuesToRegistry(TStageSave &save);

    // A trace line written only while debugOn, and one written always.
    void Trace(const QString &line) const;
    void TraceAlways(const QString &line) const;
};
