/*
 * Passes each call with its arguments unchanged to one device created together with the object,
 * and returns that device's answer, failures included. It keeps no state of its own and takes no
 * lock, so calls from several threads reach the device just as they were made.
 */
#pragma once
// A serial device that hands every call to the system's own device: a test that needs to see
// or change one call (an open, a write) derives from it and overrides just that one.

#include "SerialBackend.h"

#include <memory>

class TForwardingSerialDevice : public ISerialDevice
{
public:
    bool Open(const QString &path) override { return device->Open(path); }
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
        // The count goes by reference straight to the device, which fills it in; an override that
        // does not forward the call has to set it itself.
        return device->Write(data, length, timeoutMs, written);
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

protected:
    // Protected, so that an override can still reach the real device before or after its own work.
    // The object owns it, and it is destroyed with the object.
    std::unique_ptr<ISerialDevice> device = CreateSystemSerialDevice();
};
