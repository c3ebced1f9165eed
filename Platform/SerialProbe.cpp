#include "SerialProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TSerialProbe ProbeSerialDevice(const QString &path)
{
    TSerialProbe probe;
    if (path.isEmpty())
        return probe;
    // Non-blocking, so that a modem line held low cannot keep the open waiting; no controlling
    // terminal, so that the probe never becomes the device's session leader.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // A holder in exclusive mode refuses every other opener: the device is there.
        probe.present = probe.held = errno == EBUSY;
        return probe;
    }
    probe.handle = descriptor;
    // isatty only reads the settings; a file or a pipe under the name is no serial port.
    probe.present = ::isatty(descriptor) == 1;
    // A shared lock is refused only while someone holds the exclusive one that a port in use
    // carries; when granted it goes with the close.
    probe.held = probe.present && ::flock(descriptor, LOCK_SH | LOCK_NB) != 0;
    probe.closeFailed = ::close(descriptor) != 0;
    return probe;
}

QString SerialDeviceDescription(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("no device");
    QString text = path;
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty() && target != path)
        text += QStringLiteral(" (") + target + QLatin1Char(')');
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        if (port.systemLocation() != path && port.systemLocation() != target)
            continue;
        QStringList details;
        if (!port.description().isEmpty())
            details << port.description();
        if (!port.manufacturer().isEmpty() && !port.description().contains(port.manufacturer()))
            details << port.manufacturer();
        if (!port.serialNumber().isEmpty())
            details << QStringLiteral("serial number ") + port.serialNumber();
        if (!details.isEmpty())
            text += QStringLiteral(": ") + details.join(QStringLiteral(", "));
        break;
    }
    return text;
}
