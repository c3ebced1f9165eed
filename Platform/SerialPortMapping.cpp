/*
 * Resolves a port number to a device path and describes the outcome in one line. A variable in the
 * environment settles the matter before any device is scanned; otherwise the current numbering is
 * fetched, which may also rewrite the stored numbers, and is copied whole into the result so that
 * Description can list the alternatives.
 */
#include "SerialPortMapping.h"
#include "SerialPortNumbers.h"

#include <QStringList>

QString SerialPortVariableName(int portNumber)
{
    return QStringLiteral("KORVEL_COM%1").arg(portNumber);
}

TSerialPortMapping ResolveSerialPort(int portNumber)
{
    TSerialPortMapping mapping;
    mapping.portNumber = portNumber;
    const QByteArray variable = SerialPortVariableName(portNumber).toLatin1();
    // Being set is enough, even to an empty value: the path is then empty, and Description gives
    // "COM3 = no device (from KORVEL_COM3)" for port 3.
    if (qEnvironmentVariableIsSet(variable.constData())) {
        mapping.fromEnvironment = true;
        mapping.devicePath = qEnvironmentVariable(variable.constData());
        return mapping;
    }
    const QMap<int, TSerialDevice> numbers = CurrentSerialPortNumbers();
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        mapping.automaticDevices.insert(it.key(), it.value().path);
    const TSerialDevice device = numbers.value(portNumber);
    mapping.devicePath = device.path;
    mapping.identity = device.identity;
    return mapping;
}

QString TSerialPortMapping::Description() const
{
    const QString device = devicePath.isEmpty() ? QStringLiteral("no device") : devicePath;
    QString line = QStringLiteral("COM%1 = %2").arg(portNumber).arg(device);
    if (fromEnvironment)
        return line + QStringLiteral(" (from %1)").arg(SerialPortVariableName(portNumber));
    QStringList pairs;
    for (auto it = automaticDevices.begin(); it != automaticDevices.end(); ++it)
        pairs << QStringLiteral("COM%1 = %2").arg(it.key()).arg(it.value());
    return line + QStringLiteral(" (automatic: %1)")
                      .arg(pairs.isEmpty() ? QStringLiteral("no serial devices found")
                                           : pairs.join(QStringLiteral(", ")));
}
