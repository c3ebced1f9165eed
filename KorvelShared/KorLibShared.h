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
