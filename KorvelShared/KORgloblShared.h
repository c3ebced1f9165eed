#pragma once
// The process-wide locale state (the user's language and its number and date formats), and the
// serial port names and tests with the operating-system detection that chooses the test.

#include "SystemInfo.h"

#include <QByteArray>
#include <QString>

class CSharedState
{
public:
    CSharedState();

    qint32 lcID = 0;
    TFormatSettings fmtSettings;
};

// Created by the main window at start-up and released when it closes.
extern CSharedState *sharedState;

// The number and date formats in force: the shared state's, or the user's locale's while
// there is no shared state (before start-up, in tests of single units).
TFormatSettings CurrentFormatSettings();
QChar CurrentDecimalSeparator();

// ---------------------------------------------------------------------------------------------
// Serial ports and the operating system they are tested on.

// The systems the port tests know; the type decides how a port is tested.
enum TSupportedOpSysType : int {
    opsysTypeUnknown,
    opsysTypeWin95,
    opsysTypeWin98,
    opsysTypeWinNT,
    opsysTypeWin2000,
    opsysTypeWinXP,
    opsysTypeVista
};

// Where the messages about unsupported systems send the user.
QString SupportEmailAddress();

// "COM" n for 1 ... 29; otherwise a warning and the empty text.
QString PortIdToPortName(qint32 portId);
QByteArray PortIdToPortNameAnsi(qint32 portId);
// n for 1 ... 29; otherwise a warning and 0.
qint32 SetPortName(qint32 n);
// n for 1 ... 29, otherwise -1.
qint32 PortIdToPortNumber(qint32 n);

// Whether port n can be opened for reading and writing now (it exists and nobody holds it).
// The device is only looked at: a program holding it keeps it, and no line setting changes.
bool TryToOpenPort(qint32 n);
// Whether the named port ("COM3") exists, tested the way opSys allows.
bool PortExists(TSupportedOpSysType opSys, const QString &portName);
bool ValidPort(TSupportedOpSysType opSys, qint32 n);

// The type of the running system. Systems without Windows version numbers count as the type
// whose ports are tested by opening them (opsysTypeWinXP).
TSupportedOpSysType SupportedOpSys();
// The type of a Windows version; an unknown version shows an error and gives opsysTypeUnknown.
TSupportedOpSysType SupportedOpSysOfVersion(int majorVersion, int minorVersion);
// The display name of a type: "Windows XP" ...
QString OpSysName(TSupportedOpSysType type);
// The name of the running system as the user knows it ("Debian GNU/Linux 12 (bookworm)"),
// for every place the user is shown the operating system.
QString OpSysDisplayName();
