#pragma once
// Which device a numbered port ("COM" n) stands for now: the one the operator names in the
// environment, else the one the lasting numbering gives it.

#include <QMap>
#include <QString>

// How a numbered port ("COM" n) was resolved to a device.
struct TSerialPortMapping
{
    int portNumber = 0;
    QString devicePath;           // empty when the number stands for no device
    QString identity;             // the device's lasting identity (SerialPortNumbers.h)
    bool fromEnvironment = false; // KORVEL_COM<n> was set
    QMap<int, QString> automaticDevices; // number -> device of the automatic mapping, when used
    // One line for the trace: "COM1 = /dev/ttyUSB0 (automatic: COM1 = /dev/ttyUSB0, ...)".
    QString Description() const;
};

// The environment variable that overrides the device of port n: "KORVEL_COM3".
QString SerialPortVariableName(int portNumber);
// Port n: the device KORVEL_COM<n> names, else the device the lasting numbering gives it
// (SerialPortNumbers.h).
TSerialPortMapping ResolveSerialPort(int portNumber);
