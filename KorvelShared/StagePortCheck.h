#pragma once
// Whether the stage's port number still stands for the device the stepper answered on, and
// what the operator is told when it does not: which device the number stands for now and
// where the stepper's device went.

#include <QString>

struct TStagePortCheck
{
    enum TVerdict {
        vStepperThere, // the number's device is the stepper's, or nothing is known to compare
        vMoved,        // the stepper's device is attached behind another number
        vMissing,      // the stepper's device is not attached; the number has another device
        vVanished      // the stepper's device is not attached and the number has none
    };
    TVerdict verdict = vStepperThere;
    int portNumber = 0;
    QString portDevicePath; // what the number stands for now
    QString portIdentity;
    int stepperPort = 0; // where the stepper's device is now (vMoved)
    QString stepperDevicePath;
    QString rememberedIdentity;

    // "The stepper's serial device, ..., is now COM2 (/dev/ttyUSB1); COM1 is now ..."; empty
    // when the stepper's device is where it was.
    QString Text() const;
    // The text with the choice the operator is asked to make (vMoved, vMissing), or with what
    // happens next (vVanished).
    QString Question() const;
};

// Compares the device behind port portNumber with the stepper's remembered one. A port named
// by its KORVEL_COM variable is the operator's own choice and is not compared.
TStagePortCheck CheckStagePort(int portNumber, const QString &rememberedIdentity);
