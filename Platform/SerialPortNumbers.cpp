/*
 * Finds the serial ports present, gives each an identity that outlasts its kernel name where one
 * can be had, and assigns port numbers from 1 to 29. CurrentSerialPortNumbers runs the whole chain
 * on each call: list the devices under the shared roots, derive identities, match them against the
 * numbers in the registry, give free numbers to the rest, and store the result when it differs.
 * Identity strings are both the lookup key and the stored value, so a change to their format makes
 * stored numbers stop matching.
 */
#include "SerialPortNumbers.h"

#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <map>

namespace {

constexpr int highestPortNumber = 29;

// The one instance behind SerialDeviceRoots and SetSerialDeviceRoots, created on first use; the
// getter returns a copy, so changing that copy has no effect here.
TSerialDeviceRoots &Roots()
{
    static TSerialDeviceRoots roots;
    return roots;
}

QString ReadSysValue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
}

// The USB device above a tty in the kernel's tree: the first folder upwards that carries a
// vendor and a product number.
QString UsbIdentity(const QString &name, const TSerialDeviceRoots &roots)
{
    const QString sysRoot = QFileInfo(roots.sys).canonicalFilePath();
    QString folder =
        QFileInfo(roots.sys + QStringLiteral("/class/tty/") + name + QStringLiteral("/device"))
            .canonicalFilePath();
    // The canonical path has its links resolved, so each parent is a real ancestor in the device
    // tree. The climb ends at the sys root and does not start when the tty has no device link.
    while (!folder.isEmpty() && !sysRoot.isEmpty() && folder.startsWith(sysRoot) &&
           folder != sysRoot) {
        const QString vendor = ReadSysValue(folder + QStringLiteral("/idVendor"));
        const QString product = ReadSysValue(folder + QStringLiteral("/idProduct"));
        if (!vendor.isEmpty() && !product.isEmpty()) {
            const QString serial = ReadSysValue(folder + QStringLiteral("/serial"));
            // Returning here, rather than climbing on, keeps a hub higher up from being taken for
            // the adapter.
            if (serial.isEmpty())
                return QString(); // two such adapters could not be told apart
            return QStringLiteral("usb %1:%2 %3").arg(vendor, product, serial);
        }
        folder = QFileInfo(folder).path();
    }
    return QString();
}

// The name of the link in folder that leads to the device, if any.
QString LinkTo(const QString &folder, const QString &canonicalDevice)
{
    const QDir links(folder);
    // QDir::System is needed to list links to device nodes; sorting by name settles which link
    // wins when several lead to one device.
    for (const QFileInfo &link : links.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        if (link.canonicalFilePath() == canonicalDevice)
            return link.fileName();
    }
    return QString();
}

// ttyUSB3 -> 3 for names of the given family, -1 for any other name.
int DeviceNumber(const QString &name, const QString &family)
{
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(family));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList DevicesOfFamily(const QString &devRoot, const QString &family)
{
    // Keyed by number so that ttyUSB2 comes before ttyUSB10, which a sort by name would reverse.
    std::map<int, QString> byNumber;
    const QStringList names = QDir(devRoot).entryList({family + QStringLiteral("*")},
                                                      QDir::System | QDir::Files);
    for (const QString &name : names) {
        const int number = DeviceNumber(name, family);
        if (number >= 0)
            byNumber[number] = devRoot + QLatin1Char('/') + name;
    }
    QStringList paths;
    for (const auto &entry : byNumber)
        paths << entry.second;
    return paths;
}

// The kernel lists every possible built-in port; only those with a UART behind them count.
bool HasUartHardware(const QString &sysRoot, const QString &name)
{
    const QString classDir = sysRoot + QStringLiteral("/class/tty/") + name;
    QFile type(classDir + QStringLiteral("/type"));
    // A type of 0 means the driver knows of no UART there. When the type file cannot be opened,
    // the presence of a device link decides.
    if (type.open(QIODevice::ReadOnly))
        return type.readAll().trimmed().toInt() != 0;
    return QFileInfo::exists(classDir + QStringLiteral("/device"));
}

} // namespace

QStringList AutomaticSerialDevices(const QString &devRoot, const QString &sysRoot)
{
    QStringList devices = DevicesOfFamily(devRoot, QStringLiteral("ttyUSB"));
    devices << DevicesOfFamily(devRoot, QStringLiteral("ttyACM"));
    for (const QString &path : DevicesOfFamily(devRoot, QStringLiteral("ttyS"))) {
        if (HasUartHardware(sysRoot, QFileInfo(path).fileName()))
            devices << path;
    }
    return devices;
}


TSerialDeviceRoots SerialDeviceRoots()
{
    return Roots();
}

void SetSerialDeviceRoots(const TSerialDeviceRoots &roots)
{
    Roots() = roots;
}

// Tries the USB serial number first, then the by-id link, then the by-path link, which follows the
// socket rather than the adapter. The last resort is the path itself, which lasts only as long as
// the kernel gives out the same name.
QString SerialDeviceIdentity(const QString &path, const TSerialDeviceRoots &roots)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString device = canonical.isEmpty() ? path : canonical;
    const QString usb = UsbIdentity(QFileInfo(path).fileName(), roots);
    if (!usb.isEmpty())
        return usb;
    const QString byId = LinkTo(roots.dev + QStringLiteral("/serial/by-id"), device);
    if (!byId.isEmpty())
        return QStringLiteral("by-id ") + byId;
    const QString byPath = LinkTo(roots.dev + QStringLiteral("/serial/by-path"), device);
    if (!byPath.isEmpty())
        return QStringLiteral("by-path ") + byPath;
    return path;
}

QString SerialIdentityText(const QString &identity)
{
    const QStringList parts = identity.split(QLatin1Char(' '));
    // A serial number containing a space splits into more than three parts, so such an identity is
    // returned unchanged at the end.
    if (parts.size() == 3 && parts[0] == QLatin1String("usb"))
        return QStringLiteral("the USB adapter %1 with serial number %2").arg(parts[1], parts[2]);
    if (identity.startsWith(QLatin1String("by-id ")))
        return QStringLiteral("/dev/serial/by-id/") + identity.mid(6);
    if (identity.startsWith(QLatin1String("by-path ")))
        return QStringLiteral("/dev/serial/by-path/") + identity.mid(8);
    return identity;
}

QList<TSerialDevice> AttachedSerialDevices(const TSerialDeviceRoots &roots)
{
    QList<TSerialDevice> devices;
    for (const QString &path : AutomaticSerialDevices(roots.dev, roots.sys))
        devices.append({path, SerialDeviceIdentity(path, roots)});
    return devices;
}

// Devices with a remembered number are placed first, so that a newcomer listed earlier cannot take
// it; newcomers then fill the lowest free numbers in list order. With 1 = A and 3 = B remembered
// and C, B, D attached, B keeps 3, C gets 1 because A is absent, and D gets 2. Newcomers left over
// once 29 is passed get no number.
QMap<int, TSerialDevice> NumberSerialDevices(const QList<TSerialDevice> &attached,
                                             const QMap<int, QString> &remembered)
{
    QMap<int, TSerialDevice> numbers;
    QList<TSerialDevice> newcomers;
    for (const TSerialDevice &device : attached) {
        // The default 0 marks an unknown identity and fails the range test below. A second device
        // with the same identity finds the number taken and becomes a newcomer.
        const int kept = remembered.key(device.identity, 0);
        if (kept >= 1 && kept <= highestPortNumber && !numbers.contains(kept))
            numbers.insert(kept, device);
        else
            newcomers.append(device);
    }
    int next = 1;
    for (const TSerialDevice &device : newcomers) {
        while (next <= highestPortNumber && numbers.contains(next))
            ++next;
        if (next > highestPortNumber)
            break;
        numbers.insert(next, device);
    }
    return numbers;
}

QString SerialPortNumbersKey()
{
    return QStringLiteral("\\Software\\KorvelShared\\Serial_Ports");
}

QMap<int, QString> RememberedSerialPortNumbers()
{
    QMap<int, QString> remembered;
    TRegistry registry;
    if (!registry.OpenKey(SerialPortNumbersKey(), false))
        return remembered;
    for (const QString &name : registry.GetValueNames()) {
        if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
            continue;
        bool number = false;
        const int n = name.mid(3).toInt(&number);
        const QString identity = registry.ReadString(name);
        if (number && n >= 1 && n <= highestPortNumber && !identity.isEmpty())
            remembered.insert(n, identity);
    }
    return remembered;
}

void RememberSerialPortNumbers(const QMap<int, TSerialDevice> &numbers)
{
    QMap<int, QString> identities;
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        identities.insert(it.key(), it.value().identity);
    // Each automatic port lookup comes through here, so an unchanged numbering is not written
    // again.
    if (identities == RememberedSerialPortNumbers())
        return;
    try {
        TRegistry registry;
        if (!registry.OpenKey(SerialPortNumbersKey(), true))
            return;
        // Old values go first; otherwise a number no longer in use would stay and be read back
        // next time.
        for (const QString &name : registry.GetValueNames())
            registry.DeleteValue(name);
        for (auto it = identities.begin(); it != identities.end(); ++it)
            registry.WriteString(QStringLiteral("COM%1").arg(it.key()), it.value());
    } catch (const std::exception &) {
        // Numbers that cannot be kept are given out afresh next time; this run's stand.
    }
}

QMap<int, TSerialDevice> CurrentSerialPortNumbers()
{
    const QMap<int, TSerialDevice> numbers =
        NumberSerialDevices(AttachedSerialDevices(SerialDeviceRoots()), RememberedSerialPortNumbers());
    RememberSerialPortNumbers(numbers);
    return numbers;
}
