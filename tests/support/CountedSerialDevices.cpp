#include "CountedSerialDevices.h"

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
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

class TCountingDevice : public ISerialDevice
{
public:
    bool Open(const QString &path) override
    {
        key = DeviceKey(path);
        return device->Open(path);
    }
    bool IsOpen() const override { return device->IsOpen(); }
    bool Close() override { return device->Close(); }
    bool SetBufferSizes(int rxBytes, int txBytes) override
    {
        return device->SetBufferSizes(rxBytes, txBytes);
    }
    bool ApplyLineSettings(const TSerialLineSettings &settings) override
    {
        return device->ApplyLineSettings(settings);
    }
    void SetWriteTimeout(int milliseconds) override { device->SetWriteTimeout(milliseconds); }
    bool Write(const char *data, int length, int timeoutMs, int &written) override
    {
        const bool done = device->Write(data, length, timeoutMs, written);
        if (written > 0) {
            std::lock_guard<std::mutex> lock(countsMutex);
            writtenPerDevice[key] += written;
        }
        return done;
    }
    bool Read(char *data, int maxLength, int &received) override
    {
        return device->Read(data, maxLength, received);
    }
    bool CancelPending(bool transmit, bool receive) override
    {
        return device->CancelPending(transmit, receive);
    }
    bool QueueCounts(unsigned &receiveQueue, unsigned &transmitQueue) override
    {
        return device->QueueCounts(receiveQueue, transmitQueue);
    }
    bool SetBreakState(bool on) override { return device->SetBreakState(on); }
    bool SetRTS(bool on) override { return device->SetRTS(on); }
    bool SetDTR(bool on) override { return device->SetDTR(on); }
    bool ModemStatus(unsigned &status) override { return device->ModemStatus(status); }
    bool SetEventMask(unsigned mask) override { return device->SetEventMask(mask); }
    bool WaitEvent(unsigned &events) override { return device->WaitEvent(events); }

private:
    std::unique_ptr<ISerialDevice> device = CreateSystemSerialDevice();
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
