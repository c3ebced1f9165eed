/*
 * Keeps the locale settings that numbers and dates are formatted with, and decides whether a
 * serial port can be used on the running system. SupportedOpSys reduces the system to a type, and
 * that type, handed to ValidPort or PortExists, picks the test: a look for the device, or a probe
 * that also asks whether the device is held. Both tests accept the same range of port numbers and
 * turn a number into a device through ResolveSerialPort. A number outside the range ends as a
 * neutral value (false, empty text, 0 or -1), in some functions after a warning, and not as an
 * exception for the caller.
 */
#include "KORgloblShared.h"

#include "Dialogs.h"
#include "KorvelError.h"
#include "SerialBackend.h"
#include "SerialPortMapping.h"
#include "SerialProbe.h"

#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

CSharedState *sharedState = nullptr;

// Hands out a copy, so a caller that keeps the result does not see later changes to the shared
// state.
TFormatSettings CurrentFormatSettings()
{
    return sharedState ? sharedState->fmtSettings
                       : SystemInfo::FormatSettingsFor(SystemInfo::UserLocale());
}

QChar CurrentDecimalSeparator()
{
    return CurrentFormatSettings().decimalSeparator;
}

// A failing locale lookup is shown and swallowed, so the object still comes into being. The
// language id is set first: if only the format lookup fails, lcID is already valid while
// fmtSettings keeps its defaults.
CSharedState::CSharedState()
{
    try {
        const QLocale locale = SystemInfo::UserLocale();
        lcID = SystemInfo::LocaleId(locale);
        fmtSettings = SystemInfo::FormatSettingsFor(locale);
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("CSharedCreate: error: ") +
                    QString::fromStdString(error.what()));
    }
}

// ---------------------------------------------------------------------------------------------
// Serial ports and the operating system they are tested on.

namespace {

// Both ends belong to the range. The checks below reach these two constants through IsPortNumber,
// so a new limit takes effect in all of them together.
constexpr qint32 firstPort = 1;
constexpr qint32 lastPort = 29;

bool IsPortNumber(qint32 n)
{
    return n >= firstPort && n <= lastPort;
}

// A port name whose number lies outside 1 ... 29.
class ERangeError : public EKorvelError
{
public:
    using EKorvelError::EKorvelError;
};

// The device a port name ("COM3") stands for; the empty text for a name that is no serial
// port. A number outside 1 ... 29 raises ERangeError.
QString DeviceOfPortName(const QString &portName)
{
    // Built once and reused. The anchors demand the whole name: " com3 " passes after trimming,
    // while "COM3:" and "LPT1" do not match and give the empty text.
    static const QRegularExpression comName(QStringLiteral("^COM(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(portName.trimmed());
    if (!match.hasMatch())
        return QString();
    bool converted = false;
    // The conversion fails when the digits overflow an int, so "COM99999999999" raises the same
    // range error as "COM0" or "COM30". Leading zeros are harmless: "COM007" is port 7.
    const qint32 n = match.captured(1).toInt(&converted);
    if (!converted || !IsPortNumber(n))
        throw ERangeError(QStringLiteral("Range check error: ") + portName);
    return ResolveSerialPort(n).devicePath;
}

} // namespace

QString SupportEmailAddress()
{
    return QStringLiteral("support@korvellite.org");
}

QString PortIdToPortName(qint32 portId)
{
    if (!IsPortNumber(portId)) {
        ShowWarning(QStringLiteral("PortIdToPortName: Invalid value of portId: ") +
                    QString::number(portId));
        return QString();
    }
    return QStringLiteral("COM") + QString::number(portId);
}

QByteArray PortIdToPortNameAnsi(qint32 portId)
{
    if (!IsPortNumber(portId)) {
        ShowWarning(QStringLiteral("PortIdToPortNameAnsi: Invalid value of portId: ") +
                    QString::number(portId));
        return QByteArray();
    }
    return QByteArray("COM") + QByteArray::number(portId);
}

// Stores nothing: it only checks n and hands it back, with 0 as the refusal, which is itself
// outside the port range.
qint32 SetPortName(qint32 n)
{
    if (!IsPortNumber(n)) {
        ShowWarning(QStringLiteral("SetPortName: Invalid value of port"));
        return 0;
    }
    return n;
}

// The silent check. Its -1 is no port number either, so it can be passed straight on to
// TryToOpenPort, which refuses it.
qint32 PortIdToPortNumber(qint32 n)
{
    return IsPortNumber(n) ? n : -1;
}

bool TryToOpenPort(qint32 n)
{
    if (!IsPortNumber(n))
        return false;
    // A look at the device only: a program holding it keeps it, with its line settings.
    const TSerialProbe probe = ProbeSerialDevice(ResolveSerialPort(n).devicePath);
    // A failed close is only reported. The answer below still rests on whether the device is
    // present and free.
    if (probe.closeFailed)
        ShowMessage(QStringLiteral("TryToOpenPort: Unable to close the file (port) we just "
                                   "opened: port = ") +
                    QString::number(n) + QStringLiteral(", ret = ") +
                    QString::number(probe.handle));
    return probe.present && !probe.held;
}

// Tests by name and only for the NT, 2000 and XP types; the others show an error and give false. A
// port held by another program still counts as existing here, unlike in TryToOpenPort.
bool PortExists(TSupportedOpSysType opSys, const QString &portName)
{
    try {
        switch (opSys) {
        case opsysTypeUnknown:
            ShowError(QStringLiteral("PortExists: Unrecognised Windows operating system: please "
                                     "contact ") +
                      SupportEmailAddress());
            return false;
        case opsysTypeWin95:
        case opsysTypeWin98:
            ShowError(QStringLiteral("This version does not support Windows 95/98: please "
                                     "contact ") +
                      SupportEmailAddress() +
                      QStringLiteral(" and request a version for this operating system"));
            return false;
        case opsysTypeWinNT:
        case opsysTypeWin2000:
        case opsysTypeWinXP:
            try {
                // Asks for the device without opening it, so nobody holding it is disturbed.
                const QString device = DeviceOfPortName(portName);
                // A name that is no serial port arrives as the empty text and gives false without
                // a message.
                return !device.isEmpty() && QFileInfo::exists(device);
            } catch (const ERangeError &error) {
                // Handlers are tried in order, so the range error gets this wording before the
                // general handler below is considered.
                ShowWarning(QStringLiteral("Range Check error (probable cause, port does not "
                                           "exist):") +
                            error.Message());
                return false;
            } catch (const std::exception &error) {
                ShowWarning(QStringLiteral("PortExists: ") + ErrorText(error));
                return false;
            }
        default:
            ShowError(QStringLiteral("PortExists: Unrecognised or Unsupported Windows operating "
                                     "system: please contact ") +
                      SupportEmailAddress());
            return false;
        }
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error checking port existence for port <") + portName +
                  QStringLiteral(">: ") + ErrorText(error));
        return false;
    }
}

// The type changes what "valid" means. On NT and 2000 a port that exists is enough, even when it
// is held; on XP it must also be free.
bool ValidPort(TSupportedOpSysType opSys, qint32 n)
{
    switch (opSys) {
    case opsysTypeWinNT:
    case opsysTypeWin2000:
        if (!IsPortNumber(n)) {
            ShowWarning(QStringLiteral("ValidPort: Invalid value of port"));
            return false;
        }
        return PortExists(opSys, QStringLiteral("COM") + QString::number(n));
    case opsysTypeWinXP:
        // A number out of range becomes -1 here and is refused without a warning, whereas the NT
        // and 2000 branch shows one.
        return TryToOpenPort(PortIdToPortNumber(n));
    default:
        ShowError(QStringLiteral("ValidPort: Unrecognised Windows operating system: please "
                                 "contact ") +
                  SupportEmailAddress());
        return false;
    }
}

TSupportedOpSysType SupportedOpSysOfVersion(int majorVersion, int minorVersion)
{
    switch (majorVersion) {
    case 1:
        return opsysTypeWin95;
    case 2:
    case 3:
        return opsysTypeWin98;
    case 4:
        return opsysTypeWinNT;
    case 5:
        // Version 5.0 is Windows 2000; 5.1 and 5.2 both count as XP.
        return minorVersion == 0 ? opsysTypeWin2000 : opsysTypeWinXP;
    case 6:
        // Version 6 joins XP and not opsysTypeVista, because PortExists and ValidPort send
        // opsysTypeVista to their error branch.
        return opsysTypeWinXP;
    default:
        ShowError(QStringLiteral("SupportedOpSys: Unrecognised Windows operating system: please "
                                 "contact ") +
                  SupportEmailAddress());
        return opsysTypeUnknown;
    }
}

TSupportedOpSysType SupportedOpSys()
{
    try {
#ifdef Q_OS_WIN
        // The major version is capped at 6 before the lookup: 10.0 is passed on as 6.2 and so
        // counts as opsysTypeWinXP. Uncapped, 10 would end in the error for unrecognised systems.
        const QOperatingSystemVersion version = QOperatingSystemVersion::current();
        // Qt gives a negative major version when it cannot tell the system's version.
        if (version.majorVersion() < 0) {
            ShowError(QStringLiteral("SupportedOpSys: Failed to find Windows operating system "
                                     "type: please contact ") +
                      SupportEmailAddress());
            return opsysTypeUnknown;
        }
        // Windows reports every release after 8 as version 6.2 to programs that do not declare
        // themselves aware of it; the port test treats them all alike.
        return SupportedOpSysOfVersion(std::min(version.majorVersion(), 6),
                                       version.majorVersion() > 6 ? 2 : version.minorVersion());
#else
        // No Windows version numbers here: ports are tested by opening them.
        return opsysTypeWinXP;
#endif
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Error checking opsys in GetSupportedOpSys: ") +
                    ErrorText(error));
        return opsysTypeUnknown;
    }
}

QString OpSysName(TSupportedOpSysType type)
{
    switch (type) {
    case opsysTypeUnknown:
        return QStringLiteral("Unknown operating system");
    case opsysTypeWin95:
        return QStringLiteral("Windows 95");
    case opsysTypeWin98:
        return QStringLiteral("Windows 98");
    case opsysTypeWinNT:
        return QStringLiteral("Windows NT");
    case opsysTypeWin2000:
        return QStringLiteral("Windows 2000");
    case opsysTypeWinXP:
        return QStringLiteral("Windows XP");
    default:
        return QStringLiteral("Unexpected operating system");
    }
}

// Independent of the types above: SupportedOpSys may answer opsysTypeWinXP for a newer system, so
// its name would mislead the user.
QString OpSysDisplayName()
{
    return SystemInfo::OperatingSystemName();
}
