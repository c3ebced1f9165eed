/*
 * Lays out a small dev and sys tree in a directory of its own and points the serial device lookup
 * at it for the object's lifetime. Attaching a device builds its USB attributes and the links that
 * lead from the tty name to them; detaching removes the tty's entries but leaves the USB
 * directory.
 */
#include "FakeSerialDevices.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

bool WriteValue(const QString &path, const QString &value)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(value.toLatin1() + '\n') > 0;
}

} // namespace

TFakeSerialDevices::TFakeSerialDevices()
{
    // Open to every user, so that a test may look at it with a user's privileges.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QDir().mkpath(dir.filePath("dev"));
    QDir().mkpath(dir.filePath("sys/class/tty"));
    SetSerialDeviceRoots(Roots());
}

TFakeSerialDevices::~TFakeSerialDevices()
{
    SetSerialDeviceRoots({});
}

TSerialDeviceRoots TFakeSerialDevices::Roots() const
{
    return {dir.filePath("dev"), dir.filePath("sys")};
}

QString TFakeSerialDevices::DevicePath(const QString &name) const
{
    return dir.filePath("dev/" + name);
}

bool TFakeSerialDevices::Attach(const QString &name, const QString &target, const QString &serial,
                                const QString &vendor, const QString &product)
{
    // A link cannot be made where one already exists, so an earlier device of this name goes
    // first.
    Detach(name);
    // sys/devices/usbB/B-1 is the USB device, B-1:1.0 its interface with the tty below it.
    const QString usb = dir.filePath(QStringLiteral("sys/devices/usb%1/%1-1").arg(nextBus));
    // With nextBus at 3 and the name ttyUSB0 this gives sys/devices/usb3/3-1/3-1:1.0/ttyUSB0. A
    // fresh bus for each call keeps the attributes of a detached device from mixing with the new
    // one's.
    const QString interface = usb + QStringLiteral("/%1-1:1.0/").arg(nextBus) + name;
    ++nextBus;
    if (!QDir().mkpath(interface) || !WriteValue(usb + "/idVendor", vendor) ||
        !WriteValue(usb + "/idProduct", product))
        return false;
    // Without a serial number the file is left out altogether, not written empty.
    if (!serial.isEmpty() && !WriteValue(usb + "/serial", serial))
        return false;
    const QString classDir = dir.filePath("sys/class/tty/" + name);
    // The dev entry comes last, when the sys side it is looked up by is complete.
    return QDir().mkpath(classDir) && QFile::link(interface, classDir + "/device") &&
           QFile::link(target, DevicePath(name));
}

bool TFakeSerialDevices::AttachFile(const QString &name, int mode)
{
    Detach(name);
    QFile file(DevicePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    // Set after creation, so that the umask does not narrow the mode.
    return ::chmod(QFile::encodeName(DevicePath(name)).constData(), mode_t(mode)) == 0;
}

void TFakeSerialDevices::Detach(const QString &name)
{
    // Where the name is a link, only the link goes and its target stays.
    QFile::remove(DevicePath(name));
    QDir(dir.filePath("sys/class/tty/" + name)).removeRecursively();
}
