/*
 * Installs a serial device factory whose devices pass each call on and add the bytes written to a
 * tally kept per device path. The first live scope sets the factory; the last one to go resets it
 * and empties the tally. One mutex guards both the tally and the number of scopes.
 */
#include "CountedSerialDevices.h"

#include "ForwardingSerialDevice.h"

#include "SerialBackend.h"

#include <QFileInfo>
#include <QHash>
#include <memory>
#include <mutex>

namespace {

std::mutex countsMutex;
QHash<QString, qint64> writtenPerDevice;
int countingScopes = 0;

QString DeviceKey(const QString &path)
{
    // A link and its target resolve to one key, so bytes written through either are counted
    // together. A path that does not exist has no canonical form and serves as it is.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

class TCountingDevice : public TForwardingSerialDevice
{
public:
    bool Open(const QString &path) override
    {
        key = DeviceKey(path);
        return device->Open(path);
    }
    bool Write(const char *data, int length, int timeoutMs, int &written) override
    {
        const bool done = device->Write(data, length, timeoutMs, written);
        // Bytes count even when the write as a whole reports failure.
        if (written > 0) {
            std::lock_guard<std::mutex> lock(countsMutex);
            writtenPerDevice[key] += written;
        }
        return done;
    }

private:
    QString key;
};

} // namespace

qint64 BytesWrittenTo(const QString &devicePath)
{
    std::lock_guard<std::mutex> lock(countsMutex);
    return writtenPerDevice.value(DeviceKey(devicePath));
}

void ForgetBytesWrittenTo(const QString &devicePath)
{
    std::lock_guard<std::mutex> lock(countsMutex);
    writtenPerDevice.remove(DeviceKey(devicePath));
}

TCountedSerialDevices::TCountedSerialDevices()
{
    std::lock_guard<std::mutex> lock(countsMutex);
    if (countingScopes++ == 0)
        SetSerialDeviceFactory([] { return std::make_unique<TCountingDevice>(); });
}

TCountedSerialDevices::~TCountedSerialDevices()
{
    std::lock_guard<std::mutex> lock(countsMutex);
    if (--countingScopes == 0) {
        SetSerialDeviceFactory({});
        writtenPerDevice.clear();
    }
}
