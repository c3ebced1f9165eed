#include "DeviceLink.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool IsSymbolicLinkOrAbsent(const QByteArray &path, QString &error)
{
    struct stat info;
    if (lstat(path.constData(), &info) != 0)
        return true;
    if (S_ISLNK(info.st_mode))
        return true;
    error = QStringLiteral("%1 exists and is not a symbolic link; it is left alone")
                .arg(QFile::decodeName(path));
    return false;
}

QByteArray LinkTarget(const QByteArray &path)
{
    char target[4096];
    const ssize_t length = readlink(path.constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, int(length)) : QByteArray();
}

} // namespace

TDeviceLink::~TDeviceLink()
{
    Remove();
}

// The link is made under a temporary name beside the final one and renamed
// into place, so a stale link from an earlier run is replaced in one step.
bool TDeviceLink::Create(const QString &linkPath, const QString &devicePath, QString &error)
{
    Remove();
    const QByteArray path = QFile::encodeName(linkPath);
    if (!IsSymbolicLinkOrAbsent(path, error))
        return false;
    const QByteArray temporary = path + ".korvel-stage-sim-" + QByteArray::number(getpid());
    unlink(temporary.constData());
    if (symlink(QFile::encodeName(devicePath).constData(), temporary.constData()) != 0) {
        error = QStringLiteral("cannot create the link %1: %2").arg(linkPath, ErrnoText());
        return false;
    }
    if (!IsSymbolicLinkOrAbsent(path, error) ||
        rename(temporary.constData(), path.constData()) != 0) {
        if (error.isEmpty())
            error = QStringLiteral("cannot create the link %1: %2").arg(linkPath, ErrnoText());
        unlink(temporary.constData());
        return false;
    }
    m_linkPath = linkPath;
    m_devicePath = devicePath;
    return true;
}

void TDeviceLink::Remove()
{
    if (m_linkPath.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(m_linkPath);
    if (LinkTarget(path) == QFile::encodeName(m_devicePath))
        unlink(path.constData());
    m_linkPath.clear();
    m_devicePath.clear();
}
