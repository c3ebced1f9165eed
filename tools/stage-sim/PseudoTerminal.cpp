#include "PseudoTerminal.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

void AddDescriptorFlags(int fd, int fdFlags, int statusFlags)
{
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | fdFlags);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | statusFlags);
}

// 19200 8N1 as the real controller, although a pseudo-terminal ignores the rate.
bool MakeRaw(int fd)
{
    termios settings;
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

TPseudoTerminal::~TPseudoTerminal()
{
    Close();
}

bool TPseudoTerminal::Open(QString &error)
{
    Close();
    char name[PATH_MAX] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        error = QStringLiteral("cannot open a pseudo-terminal: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_master = m_slave = -1;
        return false;
    }
    // Processes started later (the application under test, say) must not
    // inherit either side of the line.
    AddDescriptorFlags(m_master, FD_CLOEXEC, O_NONBLOCK);
    AddDescriptorFlags(m_slave, FD_CLOEXEC, 0);
    if (!MakeRaw(m_slave)) {
        error = QStringLiteral("cannot configure the pseudo-terminal: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        Close();
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(name);
    return true;
}

void TPseudoTerminal::Close()
{
    if (m_slave >= 0)
        close(m_slave);
    if (m_master >= 0)
        close(m_master);
    m_master = m_slave = -1;
    m_devicePath.clear();
}

void TPseudoTerminal::LiftExclusiveUse()
{
    if (m_slave >= 0)
        ioctl(m_slave, TIOCNXCL);
}
