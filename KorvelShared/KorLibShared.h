#pragma once
// Shared routines that work on the stage and the stored settings.

#include <QString>
#include <QStringList>

class TSteppingStage;

// One line about what answers on the stage's port: "Stepper 456789 (0042) is attached to port
// COM1", "No Stepper detected on comms port 3 (COM3)", ... Sends "?" and "Q" to the controller.
QString ReportSerialNumber(TSteppingStage *stage);

// Every value of a registry key ("\Software\KorvelShared") as name, tab, value: appended to
// list one per line, or as one text with the values separated by CR LF.
void RegistryValuesToList(const QString &keyPath, QStringList &list);
QString RegistryValuesToText(const QString &keyPath);

// ---------------------------------------------------------------------------------------------
// Walking the slide's stepping pattern.

class TMicroscopeSlide;

// Moves the slide's stage to pattern index iStep + direction (+1 forward, -1 back) and steps
// iStep on. Past the end of the pattern the stage goes to in-fill points, each half-way between
// two consecutive pattern points and half a y step above the first of them. When the stage
// leaves iTimeToRotateSlide the operator is asked to turn the slide first. message is empty
// after a move and otherwise says why nothing moved; failures are never raised.
void NextStep(TMicroscopeSlide *slide, int direction, QString &message);
// Point k (0 or more) of the walk NextStep makes: a pattern point, or past the pattern's end an
// in-fill point between pattern points d and d + 1 (the last pairs with the first). The
// pattern must not be empty.
void WalkPoint(const TMicroscopeSlide &slide, qint32 k, qint32 &x, qint32 &y);
// NextStep forward and back, for callers that may hold no slide.
void SendSpikeToStepper(TMicroscopeSlide *slide, QString &message);
// SendSpikeToStepper for a caller that reports what stops the walk: no slide, no stage or no
// pattern raises EKorvelError with the warning SendSpikeToStepper gives back. Any other reason
// nothing moved has been shown already or needs no word (nothing to go back to).
void StepToNextPoint(TMicroscopeSlide *slide);
void RetrieveSpikeFromStepper(TMicroscopeSlide *slide, QString &message);
