#pragma once
// Which serial device each port number ("COM" n) stands for, kept the same from run to run.
//
// Every device has an identity that outlives its kernel name: a USB adapter's vendor, product
// and serial number when it reports all three, else its name under /dev/serial/by-id, else its
// name under /dev/serial/by-path, else its device path. The numbers given out are remembered
// with those identities (in the settings key below). A number keeps its device for as long as
// that device is attached; a device that has no number yet takes the lowest free one, in the
// order USB adapters, modem-class adapters, built-in ports. A device that is gone frees its
// number.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Where the devices and the kernel's description of them are: "/dev" and "/sys" except in tests.
struct TSerialDeviceRoots
{
    QString dev = QStringLiteral("/dev");
    QString sys = QStringLiteral("/sys");
};
TSerialDeviceRoots SerialDeviceRoots();
// Tests point the numbering at a tree of their own; the default roots come back with {}.
void SetSerialDeviceRoots(const TSerialDeviceRoots &roots);

struct TSerialDevice
{
    QString path;     // "/dev/ttyUSB0"
    QString identity; // "usb 0403:6001 A1B2C3", "by-id usb-FTDI_...", "by-path ...", or the path
};

// The identity of the device at path (see above).
QString SerialDeviceIdentity(const QString &path, const TSerialDeviceRoots &roots);
// An identity as the operator reads it: "the USB adapter 0403:6001 with serial number A1B2C3",
// "/dev/serial/by-id/usb-FTDI_...", "/dev/ttyS0".
QString SerialIdentityText(const QString &identity);

// The machine's serial devices in the order the automatic mapping gives new devices their
// numbers: USB adapters first (ttyUSB, then ttyACM, each by number), then the built-in ports
// that have hardware behind them (ttyS by number). Devices the user may not open are listed
// too: opening them says why. devRoot and sysRoot are "/dev" and "/sys" except in tests.
QStringList AutomaticSerialDevices(const QString &devRoot = QStringLiteral("/dev"),
                                   const QString &sysRoot = QStringLiteral("/sys"));
// The serial devices attached now, in the order new devices are numbered.
QList<TSerialDevice> AttachedSerialDevices(const TSerialDeviceRoots &roots);

// The numbering rule itself: remembered numbers (number -> identity) whose device is attached
// keep it; the other attached devices take the lowest free numbers 1 ... 29 in their order.
QMap<int, TSerialDevice> NumberSerialDevices(const QList<TSerialDevice> &attached,
                                             const QMap<int, QString> &remembered);

// The settings key that keeps the numbers given out.
QString SerialPortNumbersKey();
QMap<int, QString> RememberedSerialPortNumbers();
void RememberSerialPortNumbers(const QMap<int, TSerialDevice> &numbers);

// The numbering in force now: the attached devices numbered from what was remembered, and the
// result remembered for next time.
QMap<int, TSerialDevice> CurrentSerialPortNumbers();
