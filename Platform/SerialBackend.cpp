/*
 * Drives a Linux serial port and words the reasons why one cannot be opened. A device must be
 * opened before it is used; failing calls leave their reason in errno, where SerialLastError finds
 * it. One mutex guards the device's state, and WaitEvent gives it up only while it sleeps in poll.
 * Write, SetEventMask and Close signal an eventfd, so that the sleeping thread looks at the
 * changed state. Devices are made through a replaceable factory, with the system device as the
 * fallback.
 */
#include "SerialBackend.h"
#include "SystemInfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

// termios2 and BOTHER give every rate, standard or not, through one call; <termios.h> would
// clash with these definitions, so the terminal calls are made with their ioctls.
#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/ioctl.h>
#include <unistd.h>

// ---- errors ------------------------------------------------------------------------------------

int SerialLastError()
{
    // errno belongs to the calling thread and later calls overwrite it, so ask on the thread that
    // failed, before doing anything else.
    return errno;
}

QString SerialErrorText(int code)
{
    char buffer[256];
    // This form of strerror_r may return a fixed text and leave buffer unused, so the returned
    // pointer is what counts.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

namespace {
// The group that owns the device, when it is one an ordinary user can join ("dialout" on
// Debian and Ubuntu, "uucp" on Arch); empty when it cannot be told.
QString OwningGroup(const QString &devicePath)
{
    struct stat status {};
    if (devicePath.isEmpty() || ::stat(QFile::encodeName(devicePath).constData(), &status) != 0)
        return QString();
    // Group 0 is root's own, not one to advise a user to join.
    if (status.st_gid == 0)
        return QString();
    const struct group *entry = ::getgrgid(status.st_gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString();
}
} // namespace

QString SerialOpenAdvice(const QString &devicePath, int code)
{
    // Group membership cures only a refusal of permission; for other errors there is no advice.
    if (code != EACCES && code != EPERM)
        return QString();
    const QString group = OwningGroup(devicePath);
    const QString device = devicePath.isEmpty() ? QStringLiteral("the serial device") : devicePath;
    const QString groupName = group.isEmpty() ? QStringLiteral("dialout") : group;
    QString advice = QStringLiteral("You are not allowed to use %1. ").arg(device);
    advice += group.isEmpty()
                  ? QStringLiteral("Serial devices are usually open to the members of a group "
                                   "(on Debian and Ubuntu the group \"dialout\"). ")
                  : QStringLiteral("It may be used by the members of the group \"%1\". ").arg(group);
    advice += QStringLiteral("Ask the computer's administrator to add your user to that group "
                             "(for example: sudo usermod -aG %1 %2), then log out and log in "
                             "again so that the new membership takes effect.")
                  .arg(groupName, SystemInfo::UserName().isEmpty() ? QStringLiteral("$USER") : SystemInfo::UserName());
    return advice;
}

namespace {

QString ProcessName(const QString &pid)
{
    // The process may have ended by now or its name may be unreadable; the result is then "a
    // program, process 4242".
    QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
    const QString name =
        comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    return QStringLiteral("%1, process %2")
        .arg(name.isEmpty() ? QStringLiteral("a program") : name, pid);
}

// The processes holding the device's advisory lock, as /proc/locks lists them
// ("1: FLOCK  ADVISORY  WRITE 4242 00:19:7 0 EOF").
QStringList LockHolders(const QString &device)
{
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return {};
    // Built the way /proc/locks writes it: device numbers as two hex digits, the inode in decimal.
    // Major 0, minor 25 and inode 7 give "00:19:7".
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(status.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(status.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(status.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    QStringList pids;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QStringList fields =
            QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Split at blanks, field 1 is the kind of lock, field 4 the process and field 5 the file.
        // A process still waiting for a lock has "->" in field 1 and so is not taken for a holder.
        if (fields.size() >= 6 && fields[1] == QLatin1String("FLOCK") && fields[5] == file &&
            !pids.contains(fields[4]))
            pids << fields[4];
    }
    return pids;
}

// The processes that have the device open (the system shows only the current user's).
QStringList OpenHolders(const QString &device)
{
    QStringList pids;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        // Only the numbered folders of /proc are processes.
        pid.toInt(&number);
        if (!number)
            continue;
        const QString fds = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        // The entries are links, and those leading to device files are listed only with the System
        // filter.
        for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::System | QDir::Files)) {
            if (fd.symLinkTarget() == device) {
                pids << pid;
                break;
            }
        }
    }
    return pids;
}

} // namespace

QString SerialDeviceHolders(const QString &devicePath)
{
    // Links such as those under /dev/serial are resolved first, since the fd links compared in
    // OpenHolders name the real device. A path that does not exist gives an empty text.
    const QString device = QFileInfo(devicePath).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    // The lock names the program that holds the port for itself; without one (exclusive mode
    // alone), whoever has it open.
    QStringList pids = LockHolders(device);
    if (pids.isEmpty())
        pids = OpenHolders(device);
    QStringList holders;
    for (const QString &pid : pids)
        holders << ProcessName(pid);
    return holders.join(QStringLiteral("; "));
}

// ---- the POSIX device ------------------------------------------------------------------------

namespace {
void SetFraming(termios2 &t, const TSerialLineSettings &s);
void SetInputAndFlow(termios2 &t, const TSerialLineSettings &s);
} // namespace

// Works on the two flag words alone, without a device. The speed bits in cflag pass through
// unchanged, and the control characters set on the way are dropped. From cflag 0, 7 data bits with
// even parity and 1 stop bit give CS7, CLOCAL, CREAD and PARENB.
void ComposeTerminalFlags(const TSerialLineSettings &settings, unsigned &cflag, unsigned &iflag)
{
    termios2 t{};
    t.c_cflag = tcflag_t(cflag);
    t.c_iflag = tcflag_t(iflag);
    SetFraming(t, settings);
    SetInputAndFlow(t, settings);
    cflag = unsigned(t.c_cflag);
    iflag = unsigned(t.c_iflag);
}

namespace {

// Pairs a rate in baud with the B constant that termios uses for it.
struct TSpeedCode
{
    int rate;
    unsigned code;
};

const TSpeedCode standardSpeeds[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// A rate in the table uses its own constant, any other BOTHER, which makes the kernel take the
// number from the speed fields: 115200 becomes B115200, while 250000 becomes BOTHER with 250000 in
// c_ospeed.
void SetSpeed(termios2 &t, int rate)
{
    t.c_cflag &= ~tcflag_t(CBAUD | CIBAUD); // the input speed follows the output speed
    const auto standard = std::find_if(std::begin(standardSpeeds), std::end(standardSpeeds),
                                       [rate](const TSpeedCode &s) { return s.rate == rate; });
    t.c_cflag |= standard != std::end(standardSpeeds) ? standard->code : tcflag_t(BOTHER);
    t.c_ispeed = speed_t(rate);
    t.c_ospeed = speed_t(rate);
}

// Clears all framing bits first, so nothing of the previous settings lingers. It also clears
// CRTSCTS, which SetInputAndFlow may set, so it has to run before that function or RTS/CTS flow
// control would be lost.
void SetFraming(termios2 &t, const TSerialLineSettings &s)
{
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL makes the port ignore the carrier line, and CREAD switches the receiver on. Anything
    // but 7 data bits counts as 8 here; ApplyLineSettings refuses other values beforehand.
    t.c_cflag |= (s.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    switch (s.parity) {
    case TSerialParity::none:
        break;
    case TSerialParity::odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case TSerialParity::even:
        t.c_cflag |= PARENB;
        break;
    // CMSPAR fixes the parity bit instead of computing it: to 1 together with PARODD, to 0 without
    // it.
    case TSerialParity::mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case TSerialParity::space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
}

void SetInputAndFlow(termios2 &t, const TSerialLineSettings &s)
{
    t.c_iflag &= ~tcflag_t(INPCK | IGNPAR | PARMRK | ISTRIP | IXON | IXOFF | IXANY);
    // With INPCK on and both IGNPAR and PARMRK off, a byte that fails the parity check is read as
    // NUL.
    if (s.checkParity && s.parity != TSerialParity::none)
        t.c_iflag |= INPCK;
    if (s.flow == TSerialFlow::rtsCts)
        t.c_cflag |= CRTSCTS;
    if (s.flow == TSerialFlow::xonXoff)
        t.c_iflag |= IXON | IXOFF;
    t.c_cc[VSTART] = cc_t(s.xonChar);
    t.c_cc[VSTOP] = cc_t(s.xoffChar);
    // A read takes what is there and never waits for more.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// Turns off line editing, echo, signal characters and translations, so that bytes pass as they
// are: a CR stays a CR and Ctrl+C is mere data. The framing becomes 8 bits without parity; the
// speed is left alone.
void MakeRaw(termios2 &t)
{
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The modem lines and their change counters at one moment. A driver may offer either, both or
// neither, so each half has its own flag.
struct TModemSnapshot
{
    bool linesKnown = false;
    bool countsKnown = false;
    int lines = 0;
    serial_icounter_struct counts{};
};

TModemSnapshot ReadModem(int fd)
{
    TModemSnapshot snapshot;
    snapshot.linesKnown = ::ioctl(fd, TIOCMGET, &snapshot.lines) == 0;
    snapshot.countsKnown = ::ioctl(fd, TIOCGICOUNT, &snapshot.counts) == 0;
    return snapshot;
}

// The modem events between two snapshots. Counters catch changes that came and went between
// two looks; without them the line states are compared.
unsigned ModemEvents(const TModemSnapshot &before, const TModemSnapshot &now)
{
    unsigned events = 0;
    // If CTS drops and returns between two looks, its counter goes from 4 to 6 and the event is
    // seen, though the line state is the same as before.
    if (before.countsKnown && now.countsKnown) {
        if (now.counts.cts != before.counts.cts)
            events |= seCTS;
        if (now.counts.dsr != before.counts.dsr)
            events |= seDSR;
        if (now.counts.dcd != before.counts.dcd)
            events |= seRLSD;
        if (now.counts.rng != before.counts.rng)
            events |= seRing;
        if (now.counts.brk != before.counts.brk)
            events |= seBreak;
        return events;
    }
    if (before.linesKnown && now.linesKnown) {
        // The XOR leaves a bit set for each line that differs. There is no line for a break, so
        // that event comes from the counters alone.
        const int changed = before.lines ^ now.lines;
        if (changed & TIOCM_CTS)
            events |= seCTS;
        if (changed & TIOCM_DSR)
            events |= seDSR;
        if (changed & TIOCM_CAR)
            events |= seRLSD;
        // Only the start of a ring is an event, not the line going off again.
        if ((changed & TIOCM_RNG) && (now.lines & TIOCM_RNG))
            events |= seRing;
    }
    return events;
}

// Events that poll cannot signal; asking for one of them makes WaitEvent wake up regularly to
// compare snapshots.
constexpr unsigned modemEventMask = seCTS | seDSR | seRLSD | seRing | seBreak;
constexpr int modemPollMs = 50;
constexpr int txEmptyPollMs = 10;
constexpr int unreadInputPollMs = 20;
constexpr int hangUpPollMs = 100;
// How long Close waits for a thread inside WaitEvent before it leaves the closing to that thread.
constexpr int waiterLeaveMs = 250;

// One thread may sit in WaitEvent while others make the remaining calls. The waiter is tracked by
// a single flag, so there must not be two at once.
class TPosixSerialDevice : public ISerialDevice
{
public:
    TPosixSerialDevice() : wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~TPosixSerialDevice() override
    {
        // Close signals wakeFd, so the eventfd has to go last.
        Close();
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    bool Open(const QString &path) override;
    bool IsOpen() const override
    {
        std::lock_guard<std::mutex> guard(lock);
        return fd >= 0;
    }
    bool Close() override;
    bool SetBufferSizes(int rxBytes, int txBytes) override;
    bool ApplyLineSettings(const TSerialLineSettings &settings) override;
    // Open resets the limit to 0, so set it after opening.
    void SetWriteTimeout(int milliseconds) override
    {
        std::lock_guard<std::mutex> guard(lock);
        writeTimeoutMs = milliseconds;
    }
    bool Write(const char *data, int length, int timeoutMs, int &written) override;
    bool Read(char *data, int maxLength, int &received) override;
    bool CancelPending(bool transmit, bool receive) override;
    bool QueueCounts(unsigned &receiveQueue, unsigned &transmitQueue) override;
    bool SetBreakState(bool on) override { return Control(on ? TIOCSBRK : TIOCCBRK); }
    bool SetRTS(bool on) override { return SetModemLine(TIOCM_RTS, on); }
    bool SetDTR(bool on) override { return SetModemLine(TIOCM_DTR, on); }
    bool ModemStatus(unsigned &status) override;
    bool SetEventMask(unsigned mask) override;
    bool WaitEvent(unsigned &events) override;

private:
    // Call with the lock held; sets errno to EBADF when the device is closed.
    bool OpenedOrFail() const;
    bool Control(unsigned long request);
    bool SetModemLine(int line, bool on);
    bool WaitUntilDSR(std::chrono::steady_clock::time_point deadline);
    void Wake();
    void DrainWake();
    void LeaveWait(); // with the lock held
    int QueuedInput(int descriptor) const;
    unsigned ReadyEvents(unsigned mask);
    int PollTimeout(unsigned mask, int queued) const;

    mutable std::mutex lock;
    std::condition_variable waiterLeft;
    int fd = -1;
    int wakeFd = -1;
    // A descriptor that Close left for the waiting thread to close in LeaveWait; -1 when there is
    // none.
    int deferredCloseFd = -1;
    bool waiterInside = false;
    unsigned eventMask = 0;
    // Raised by SetEventMask and Close. WaitEvent remembers the value it began with and returns
    // once it differs.
    quint64 maskGeneration = 0;
    // An upper limit on the timeout given to Write; 0 or less means no limit.
    int writeTimeoutMs = 0;
    TSerialFlow flow = TSerialFlow::none;
    // Set when a Write has handed over all its bytes, cleared when the output queue is found empty
    // and seTxEmpty is raised.
    bool txPending = false;
    int announcedInput = 0; // received bytes already reported as seRxChar
    bool hungUp = false;
    TModemSnapshot modem;
};

bool TPosixSerialDevice::OpenedOrFail() const
{
    if (fd >= 0)
        return true;
    errno = EBADF;
    return false;
}

// The members change only after every step has succeeded. On the failing paths the descriptor is
// closed and errno set afterwards, because close may overwrite it.
bool TPosixSerialDevice::Open(const QString &path)
{
    std::lock_guard<std::mutex> guard(lock);
    if (fd >= 0) {
        errno = EBUSY;
        return false;
    }
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier and later reads and writes from
    // blocking. O_NOCTTY stops the port from becoming the controlling terminal, and O_CLOEXEC
    // keeps it from being inherited by started programs.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    termios2 t{};
    if (::ioctl(descriptor, TCGETS2, &t) != 0) {
        // EINVAL to this request is passed on as "not a terminal", which tells the user more.
        const int error = errno == EINVAL ? ENOTTY : errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    // The lock keeps out every other opener, the exclusive mode every other non-root opener
    // that does not ask for the lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        errno = EBUSY;
        return false;
    }
    ::ioctl(descriptor, TIOCEXCL);
    MakeRaw(t);
    if (::ioctl(descriptor, TCSETS2, &t) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    fd = descriptor;
    txPending = false;
    announcedInput = 0;
    hungUp = false;
    flow = TSerialFlow::none;
    writeTimeoutMs = 0;
    // The starting point for ModemEvents: lines already on at opening raise no event.
    modem = ReadModem(fd);
    return true;
}

bool TPosixSerialDevice::Close()
{
    std::unique_lock<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    const int descriptor = fd;
    // From here other calls fail with EBADF, even while the wait below gives up the lock.
    fd = -1;
    // A pseudo-terminal keeps its exclusive mode after the last close, which would shut out
    // the next ordinary user who opens it: give the mode up before letting go.
    ::ioctl(descriptor, TIOCNXCL);
    // Raised before the wake-up, so the waiting thread finds its generation outdated and leaves
    // its loop.
    ++maskGeneration;
    Wake();
    // The waiting thread leaves at once when woken; it closes the device itself if it is
    // still inside (then nobody can poll a number that was closed and handed out again).
    waiterLeft.wait_for(guard, std::chrono::milliseconds(waiterLeaveMs),
                        [this] { return !waiterInside; });
    if (waiterInside) {
        // The result is true although the descriptor is still open; LeaveWait closes it when the
        // waiting thread comes out.
        deferredCloseFd = descriptor;
        return true;
    }
    return ::close(descriptor) == 0;
}

bool TPosixSerialDevice::SetBufferSizes(int rxBytes, int txBytes)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    // The kernel sizes its own queues; there is nothing to ask of it.
    Q_UNUSED(rxBytes);
    Q_UNUSED(txBytes);
    return true;
}

// Values are checked before the device is touched, so a refused setting changes nothing. The
// present state is read, altered and written back, which keeps the raw mode set by Open.
bool TPosixSerialDevice::ApplyLineSettings(const TSerialLineSettings &settings)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    if (settings.baudrate <= 0 || (settings.dataBits != 7 && settings.dataBits != 8) ||
        (settings.stopBits != 1 && settings.stopBits != 2)) {
        errno = EINVAL;
        return false;
    }
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    SetSpeed(t, settings.baudrate);
    SetFraming(t, settings);
    SetInputAndFlow(t, settings);
    if (::ioctl(fd, TCSETS2, &t) != 0)
        return false;
    // Kept only once the device has accepted the settings. DTR/DSR flow control sets no terminal
    // flag, so Write carries it out itself by this field.
    flow = settings.flow;
    return true;
}

// Asks for the line about every 5 ms, with the lock held by the caller. The line is looked at
// before the deadline, so even an expired deadline allows one look.
bool TPosixSerialDevice::WaitUntilDSR(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        int lines = 0;
        // A device without modem lines (a pseudo-terminal) cannot hold the output back.
        if (::ioctl(fd, TIOCMGET, &lines) != 0 || (lines & TIOCM_DSR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(5000);
    }
}

// Returns true only when every byte has been handed to the kernel; on failure, written still tells
// how many went. The lock is held throughout, so other calls on the device wait up to the time
// limit.
bool TPosixSerialDevice::Write(const char *data, int length, int timeoutMs, int &written)
{
    written = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    // With timeoutMs 500, a limit of 200 gives 200 ms and a limit of 0 gives the full 500.
    const int limitMs = writeTimeoutMs > 0 ? std::min(timeoutMs, writeTimeoutMs) : timeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (written < length) {
        if (flow == TSerialFlow::dtrDsr && !WaitUntilDSR(deadline)) {
            errno = ETIMEDOUT;
            return false;
        }
        const ssize_t n = ::write(fd, data + written, size_t(length - written));
        if (n > 0) {
            written += int(n);
            continue;
        }
        // EAGAIN means the output queue is full and EINTR that a signal came; both lead to the
        // wait for room below.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd out{fd, POLLOUT, 0};
        // A poll broken off by a signal returns -1 and simply goes round again; the fixed deadline
        // keeps such rounds from extending the total time.
        if (left <= 0 || ::poll(&out, 1, int(left)) == 0) {
            errno = ETIMEDOUT;
            return false;
        }
    }
    // The wake-up makes a sleeping WaitEvent work out its timeout anew, now with the short
    // interval that watches the output queue drain. A Write of length 0 gets here as well.
    txPending = true;
    Wake();
    return true;
}

bool TPosixSerialDevice::Read(char *data, int maxLength, int &received)
{
    received = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    const ssize_t n = ::read(fd, data, size_t(maxLength));
    // Having nothing to read is a success with received 0.
    if (n < 0)
        return errno == EAGAIN || errno == EINTR;
    received = int(n);
    // Bytes already announced but still unread must not raise seRxChar again. With 10 announced
    // and 4 read, 6 remain; if 3 more have come in, the queue holds 9, and ReadyEvents sees 9 > 6
    // and reports them.
    announcedInput = std::max(0, std::min(announcedInput - received, QueuedInput(fd)));
    return true;
}

bool TPosixSerialDevice::CancelPending(bool transmit, bool receive)
{
    std::lock_guard<std::mutex> guard(lock);
    // Reads and writes here finish before they return, so nothing is ever left pending.
    Q_UNUSED(transmit);
    Q_UNUSED(receive);
    return OpenedOrFail();
}

bool TPosixSerialDevice::QueueCounts(unsigned &receiveQueue, unsigned &transmitQueue)
{
    // Zeroed first, so a failing call leaves both counts at 0.
    receiveQueue = 0;
    transmitQueue = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    int in = 0;
    if (::ioctl(fd, FIONREAD, &in) != 0)
        return false;
    int out = 0;
    if (::ioctl(fd, TIOCOUTQ, &out) != 0)
        out = 0; // a device that cannot tell holds nothing back
    receiveQueue = unsigned(std::max(in, 0));
    transmitQueue = unsigned(std::max(out, 0));
    return true;
}

bool TPosixSerialDevice::Control(unsigned long request)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    return ::ioctl(fd, request) == 0;
}

bool TPosixSerialDevice::SetModemLine(int line, bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    // These requests set or clear only the given bit, so changing RTS leaves DTR as it is.
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

bool TPosixSerialDevice::ModemStatus(unsigned &status)
{
    status = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0)
        return false;
    if (lines & TIOCM_CTS)
        status |= smsCTSOn;
    if (lines & TIOCM_DSR)
        status |= smsDSROn;
    if (lines & TIOCM_RNG)
        status |= smsRingOn;
    if (lines & TIOCM_CAR)
        status |= smsRLSDOn;
    return true;
}

// A WaitEvent under way returns true with no events, and the caller's next wait uses the new mask.
bool TPosixSerialDevice::SetEventMask(unsigned mask)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    eventMask = mask;
    ++maskGeneration;
    Wake();
    return true;
}

// The eventfd keeps the signal until it is read, so a wake-up sent just before the other thread
// enters poll is not lost.
void TPosixSerialDevice::Wake()
{
    const quint64 one = 1;
    if (wakeFd >= 0 && ::write(wakeFd, &one, sizeof one) < 0) {
        // The counter is full, so a wake-up is pending already.
    }
}

// One read sets the counter back to 0, however many wake-ups it holds. Left undrained, it would
// make every later poll return at once.
void TPosixSerialDevice::DrainWake()
{
    quint64 count = 0;
    if (::read(wakeFd, &count, sizeof count) < 0) {
        // Nothing was pending.
    }
}

int TPosixSerialDevice::QueuedInput(int descriptor) const
{
    int queued = 0;
    if (::ioctl(descriptor, FIONREAD, &queued) != 0)
        return 0;
    return std::max(queued, 0);
}

// What happened since the last look, with the lock held and the device open.
unsigned TPosixSerialDevice::ReadyEvents(unsigned mask)
{
    unsigned ready = 0;
    const int queued = QueuedInput(fd);
    announcedInput = std::min(announcedInput, queued);
    // Only growth counts: 5 bytes arriving in an empty queue raise one event, and while the queue
    // stays at 5 no other follows.
    if (queued > announcedInput) {
        announcedInput = queued;
        ready |= seRxChar;
    }
    if (txPending) {
        int out = 0;
        // A device that cannot tell its output queue counts as having sent everything.
        if (::ioctl(fd, TIOCOUTQ, &out) != 0 || out <= 0) {
            txPending = false;
            ready |= seTxEmpty;
        }
    }
    const TModemSnapshot now = ReadModem(fd);
    ready |= ModemEvents(modem, now);
    modem = now;
    // The mask is applied last, so changes nobody asked for are used up too and do not appear
    // later when the mask widens.
    return ready & mask;
}

// Returns the shortest interval that applies, or -1 to sleep until signalled. With output pending
// and modem events wanted, 10 and 50 give 10 ms.
int TPosixSerialDevice::PollTimeout(unsigned mask, int queued) const
{
    int timeout = -1;
    const auto shorten = [&timeout](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
    if (txPending)
        shorten(txEmptyPollMs);
    if ((mask & modemEventMask) && (modem.linesKnown || modem.countsKnown))
        shorten(modemPollMs);
    if (queued > 0) // unread input keeps the device readable; look again for more
        shorten(unreadInputPollMs);
    if (hungUp)
        shorten(hangUpPollMs);
    return timeout;
}

// Looks for events, sleeps and looks again until something in the mask has happened. True with
// events 0 means that the mask was changed or the device closed meanwhile; false means it was not
// open or poll failed.
bool TPosixSerialDevice::WaitEvent(unsigned &events)
{
    events = 0;
    std::unique_lock<std::mutex> guard(lock);
    if (!OpenedOrFail())
        return false;
    const quint64 generation = maskGeneration;
    const int descriptor = fd;
    // From here until LeaveWait, Close leaves the descriptor open, so poll can use it without the
    // lock.
    waiterInside = true;
    while (generation == maskGeneration && fd >= 0) {
        const unsigned ready = ReadyEvents(eventMask);
        if (ready) {
            events = ready;
            break;
        }
        const int queued = QueuedInput(fd);
        // Watching the device while unread bytes or a hang-up keep it signalled would spin.
        const bool watchDevice = queued == 0 && !hungUp;
        // poll skips an entry whose descriptor is -1; the eventfd is watched in every round.
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {watchDevice ? descriptor : -1, POLLIN, 0}};
        const int timeout = PollTimeout(eventMask, queued);
        // A hang-up leaves the device out for one round of at most 100 ms; the next round may
        // watch it again and notice whether the other end is back.
        hungUp = false;
        guard.unlock();
        const int result = ::poll(fds, 2, timeout);
        // Saved at once, since taking the lock again may change errno.
        const int pollError = errno;
        guard.lock();
        if (result < 0 && pollError != EINTR) {
            LeaveWait();
            // Set after LeaveWait, whose close could overwrite it.
            errno = pollError;
            return false;
        }
        if (fds[0].revents & POLLIN)
            DrainWake();
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))
            hungUp = true;
    }
    LeaveWait();
    return true;
}

// The flag is cleared before the notification, because Close checks it when it wakes.
void TPosixSerialDevice::LeaveWait()
{
    waiterInside = false;
    if (deferredCloseFd >= 0) {
        ::close(deferredCloseFd);
        deferredCloseFd = -1;
    }
    waiterLeft.notify_all();
}

} // namespace

namespace {
// A static inside a function is built on first use, so the factory is ready even for code that
// runs during program start-up.
TSerialDeviceFactory &DeviceFactory()
{
    static TSerialDeviceFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<ISerialDevice> CreateSerialDevice()
{
    if (DeviceFactory())
        return DeviceFactory()();
    return CreateSystemSerialDevice();
}

// Ignores the factory, so a factory may itself call this for the real device without calling
// itself again.
std::unique_ptr<ISerialDevice> CreateSystemSerialDevice()
{
    return std::make_unique<TPosixSerialDevice>();
}

// An empty factory brings back the system device.
void SetSerialDeviceFactory(TSerialDeviceFactory factory)
{
    DeviceFactory() = std::move(factory);
}
