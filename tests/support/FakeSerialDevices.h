#pragma once
// A machine's serial devices as the port numbering sees them, in a folder of the test's own:
// device links named as the kernel names USB adapters ("ttyUSB0"), each leading to a real
// pseudo-terminal (a simulated controller's), with the USB vendor, product and serial number
// the kernel's device tree would show. The numbering looks here for as long as the object lives.

#include "SerialPortNumbers.h"

#include <QString>
#include <QTemporaryDir>

class TFakeSerialDevices
{
public:
    TFakeSerialDevices();
    ~TFakeSerialDevices();
    TFakeSerialDevices(const TFakeSerialDevices &) = delete;
    TFakeSerialDevices &operator=(const TFakeSerialDevices &) = delete;

    // An adapter under the kernel name name, leading to target; an empty serial number gives
    // an adapter that reports none.
    bool Attach(const QString &name, const QString &target, const QString &serial,
                const QString &vendor = QStringLiteral("0403"),
                const QString &product = QStringLiteral("6001"));
    // A plain device file (no USB adapter behind it), with the given mode.
    bool AttachFile(const QString &name, int mode);
    void Detach(const QString &name);
    QString DevicePath(const QString &name) const;
    TSerialDeviceRoots Roots() const;

private:
    QTemporaryDir dir;
    int nextBus = 1;
};
