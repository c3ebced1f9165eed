#pragma once
// The operating-system side of a serial port: an open device with line settings, non-blocking
// reads, bounded writes, modem lines and a wait for port events that another thread can
// interrupt. This machine's implementation is POSIX termios; nothing above this interface knows
// which one is compiled. Which device a port number stands for is SerialPortMapping.h.
//
// Failing calls return false and leave the platform's error number for the calling thread
// (SerialLastError()), as the platform's own calls do.

#include <QString>

#include <functional>
#include <memory>

// Event bits reported by ISerialDevice::WaitEvent, with the values the port's event mask uses.
enum TSerialEvent : unsigned {
    seRxChar = 0x0001,
    seTxEmpty = 0x0004,
    seCTS = 0x0008,
    seDSR = 0x0010,
    seRLSD = 0x0020,
    seBreak = 0x0040,
    seRing = 0x0100,
};

// Modem status bits reported by ISerialDevice::ModemStatus.
enum TSerialModemStatus : unsigned {
    smsCTSOn = 0x0010,
    smsDSROn = 0x0020,
    smsRingOn = 0x0040,
    smsRLSDOn = 0x0080,
};

enum class TSerialParity { none, odd, even, mark, space };
enum class TSerialFlow { none, rtsCts, dtrDsr, xonXoff };

struct TSerialLineSettings
{
    int baudrate = 19200;
    int dataBits = 8; // 7 or 8
    TSerialParity parity = TSerialParity::none;
    int stopBits = 1; // 1 or 2
    bool checkParity = true;
    TSerialFlow flow = TSerialFlow::none;
    unsigned char xonChar = 17;
    unsigned char xoffChar = 19;
};

// The terminal's control and input flags (termios c_cflag, c_iflag) for settings, starting from
// the flags in force. Part of the POSIX device; a pseudo-terminal keeps neither the data bits nor
// the parity bit it is given, so this is where those can be seen.
void ComposeTerminalFlags(const TSerialLineSettings &settings, unsigned &cflag, unsigned &iflag);

class ISerialDevice
{
public:
    virtual ~ISerialDevice() = default;

    // Opens the device for reading and writing, exclusively: while it is open a second opener
    // fails. Line settings start raw; reads never wait.
    virtual bool Open(const QString &path) = 0;
    virtual bool IsOpen() const = 0;
    // Releases a thread in WaitEvent, then closes.
    virtual bool Close() = 0;

    virtual bool SetBufferSizes(int rxBytes, int txBytes) = 0;
    virtual bool ApplyLineSettings(const TSerialLineSettings &settings) = 0;
    // The limit for writes while output flow control may hold them back; 0 means none.
    virtual void SetWriteTimeout(int milliseconds) = 0;

    // Writes all bytes, waiting at most timeoutMs (and the write time-out, when set) for the
    // driver to take them. written receives the bytes taken. A time-out fails with ETIMEDOUT.
    virtual bool Write(const char *data, int length, int timeoutMs, int &written) = 0;
    // Takes at most maxLength bytes of what has been received; 0 when nothing is there.
    virtual bool Read(char *data, int maxLength, int &received) = 0;
    // Cancels reads or writes in progress. The queues keep their bytes.
    virtual bool CancelPending(bool transmit, bool receive) = 0;
    virtual bool QueueCounts(unsigned &receiveQueue, unsigned &transmitQueue) = 0;

    virtual bool SetBreakState(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;
    virtual bool SetDTR(bool on) = 0;
    virtual bool ModemStatus(unsigned &status) = 0; // TSerialModemStatus bits

    // The events WaitEvent reports; changing it ends a wait in progress with no events.
    virtual bool SetEventMask(unsigned mask) = 0;
    // Blocks until an event in the mask happens, the mask changes or the device is closed.
    // events receives the TSerialEvent bits (0 when the wait was ended from outside).
    virtual bool WaitEvent(unsigned &events) = 0;
};

std::unique_ptr<ISerialDevice> CreateSerialDevice();
// The system's own device, whatever factory is set: for a test's device that wraps it.
std::unique_ptr<ISerialDevice> CreateSystemSerialDevice();
// Tests hand every new port a device of their own (one that fails in a chosen way); an empty
// factory gives the system's devices again.
using TSerialDeviceFactory = std::function<std::unique_ptr<ISerialDevice>()>;
void SetSerialDeviceFactory(TSerialDeviceFactory factory);

// The calling thread's last error number, and the platform's text for an error number.
int SerialLastError();
QString SerialErrorText(int code);
// What an operator can do about a device that could not be opened, in plain words; empty when
// the system's error text says all there is to say. A device the user may not use names the
// group that owns it, since joining that group is the fix on Linux.
QString SerialOpenAdvice(const QString &devicePath, int code);
// The programs that have the device open, as the system tells them (only the current user's
// processes can be seen): "KorvelLite, process 4242"; empty when none can be seen.
QString SerialDeviceHolders(const QString &devicePath);
