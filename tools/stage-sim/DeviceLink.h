#pragma once

#include <QString>

// A symbolic link that names the simulator's device. It never replaces
// anything but a symbolic link, and it is removed only while it still points
// at our device, so a file the user keeps at that path is never lost.
class TDeviceLink
{
public:
    TDeviceLink() = default;
    TDeviceLink(const TDeviceLink &) = delete;
    TDeviceLink &operator=(const TDeviceLink &) = delete;
    ~TDeviceLink();

    bool Create(const QString &linkPath, const QString &devicePath, QString &error);
    void Remove();
    QString Path() const { return m_linkPath; }

private:
    QString m_linkPath;
    QString m_devicePath;
};
