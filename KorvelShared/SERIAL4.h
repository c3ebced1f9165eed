#pragma once
// TSerial: one numbered serial port ("COM" 1 ... 29) with its line settings, byte reads and
// writes that never block for long, and a background thread (TEventThread) that waits for port
// events and runs the notification handlers on the thread the port object lives on (the
// user-interface thread). Texts on the line are byte strings: one byte per character, no
// code-page conversion.

#include "TraceSink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "SerialBackend.h"
#include "SerialPortMapping.h"

class ISerialDevice;
class TSerial;

// The n of "COM" n.
using sPorts = int;
constexpr sPorts minPortNumber = 1;
constexpr sPorts maxPortNumber = 29;

enum eParity { paNone, PaOdd, paEven, paMark, paSpace };
enum eDataBits { d7bit, d8bit };
enum eStopBits { st1bit, st2bit };
enum eFlowControl { fcNone, fcRTS_CTS, fcDTR_DSR, fcXON_XOF };
enum eOpModes { rxNormal, rxMessage };
enum eNotifyErr { neDialog, neEvent, neNone };
enum eMsgState { msNone, msStarted, msEnded, msDone };
enum eModemInSignal { msCTS, msDSR, msRLSD };
enum eModemOutSignal { msRTS, msDTR };

using TNotifyEvent = std::function<void(TSerial *Sender)>;
using TRxMessageEvent = std::function<void(TSerial *Sender, const QByteArray &RxMessage)>;
using TSignalChangeEvent =
    std::function<void(TSerial *Sender, eModemInSignal Signal, bool SignalState)>;
using TWriteCompletedEvent = std::function<void()>;

// Waits for the events of its port and hands each one to the port's thread. Created with the
// port, started at the port's first successful open, runs until the port is destroyed.
class TEventThread : public QThread
{
public:
    explicit TEventThread(TSerial *parentInstance);

protected:
    void run() override;

private:
    TSerial *FParentInstance; // not owned
};

class TSerial : public QObject
{
    Q_OBJECT

public:
    // The port starts closed on COM1 with 19200 bit/s, 8 data bits, no parity, 1 stop bit.
    // trace receives the lines that say which device a port is and why one did not open.
    explicit TSerial(QObject *owner = nullptr, ITraceSink *trace = &ProgramTrace());
    ~TSerial() override; // closes the port, stops the event thread
    TSerial(const TSerial &) = delete;
    TSerial &operator=(const TSerial &) = delete;

    // Line settings. Changing one while the port is open closes and re-opens it.
    sPorts port() const { return fPort; }
    // A different number opens that port, even when it was closed. A number outside 1 ... 29
    // raises EKorvelError("Range check error") and changes nothing.
    void SetPort(sPorts n);
    // Takes the number for the next opening without opening anything; a number outside
    // 1 ... 29 raises EKorvelError("Range check error").
    void ChoosePort(sPorts n);
    qint32 Baudrate() const { return FBaudrate; }
    // Refuses a rate outside the supported list with the error box "Baudrate is not valid".
    void SetBaudrate(qint32 rate);
    eParity Parity() const { return FParity; }
    void SetParity(eParity value);
    eDataBits DataBits() const { return FDataBits; }
    void SetDataBits(eDataBits value);
    eStopBits StopBits() const { return FStopBits; }
    void SetStopBits(eStopBits value);
    quint16 RxQueueSize() const { return FRxQSize; }
    void SetRxQueueSize(quint16 size);
    quint16 TxQueueSize() const { return FTxQSize; }
    void SetTxQueueSize(quint16 size);
    eFlowControl FlowMode() const { return FFlowMode; }
    void SetFlowMode(eFlowControl value);
    bool CheckParity() const { return FCheckParity; }
    void SetCheckParity(bool value);

    // Bytes in the driver's receive or transmit queue; 0 while the port is closed.
    quint32 RxWaiting();
    quint32 TxWaiting();

    eOpModes RxEventMode() const { return FRxEventMode; }
    void SetRxEventMode(eOpModes mode) { FRxEventMode = mode; }
    quint8 MessageStartChar() const { return FMessageStartChar; }
    void SetMessageStartChar(quint8 c) { FMessageStartChar = c; }
    quint8 MessageEndChar() const { return FMessageEndChar; }
    void SetMessageEndChar(quint8 c) { FMessageEndChar = c; }
    quint16 MessageAppendCount() const { return FMessageAppendCount; }
    void SetMessageAppendCount(quint16 count) { FMessageAppendCount = count; }
    eNotifyErr NotifyErrors() const { return FNotifyErrors; }
    void SetNotifyErrors(eNotifyErr mode) { FNotifyErrors = mode; }

    // The device that port() stands for at the last opening, whether it opened or not.
    QString DevicePath() const { return fMapping.devicePath; }
    // How port() was resolved at the last opening.
    TSerialPortMapping PortMapping() const { return fMapping; }

    // The platform's error number of the last recorded failure (errno here), 0 when none.
    qint32 ErrorCode() const { return fErrorCode; }
    // The platform's text for an error number ("No such file or directory").
    static QString ErrorCodeText(qint32 code);

    // Events. Every handler runs on the port object's thread; unassigned ones are skipped.
    TNotifyEvent OnRxData() const;
    void SetOnRxData(TNotifyEvent handler);
    TNotifyEvent OnTxEmpty() const;
    void SetOnTxEmpty(TNotifyEvent handler);
    TRxMessageEvent OnMessage() const;
    void SetOnMessage(TRxMessageEvent handler);
    TNotifyEvent OnError() const;
    void SetOnError(TNotifyEvent handler);
    TNotifyEvent OnBreak() const;
    void SetOnBreak(TNotifyEvent handler);
    TNotifyEvent OnRing() const;
    void SetOnRing(TNotifyEvent handler);
    TSignalChangeEvent OnSignalChange() const;
    void SetOnSignalChange(TSignalChangeEvent handler);
    TWriteCompletedEvent OnWriteCompleted() const; // kept for completeness, never raised
    void SetOnWriteCompleted(TWriteCompletedEvent handler);

    bool Active() const { return FActive; }
    // After a failed open: what the operator can do about it (a device the user may not use),
    // or empty.
    QString OpenFailureAdvice() const;
    void SetActive(bool value) { ReOpenPort(value); }

    // Closes the port when open, then opens it again when toOpen. True when it was opened.
    bool ReOpenPort(bool toOpen);

    // Writes wait for the driver to take the bytes, at most max(500, (20000 div rate) x length)
    // ms for a string and 1000 ms for one byte.
    void WriteCharAnsi(char c);
    // True when the driver took every byte.
    bool WriteStringAnsi(const QByteArray &s);
    // Reads never wait for bytes to arrive: they return what the driver holds at the moment.
    int ReadCharAnsi(char &c);                   // 0 or 1
    int ReadStringFromSerialAnsi(QByteArray &s); // at most RxQueueSize + 1 bytes

    // Cancel pending transmit or receive operations; queued bytes stay.
    void ZapTxQueue();
    void ZapRxQueue();
    // Holds the line in the break state for ms milliseconds.
    void Break(int ms);
    // Sets or clears RTS or DTR; a port without modem lines ignores it silently.
    void SetSignal(eModemOutSignal signal, bool state);

    // The last known states of the input lines.
    bool CTSSignalState() const { return fCTSSignalState; }
    bool DSRSignalState() const { return fDSRSignalState; }
    bool RLSDSignalState() const { return fRLSDSignalState; }
    // Bytes moved by the last read or write.
    quint32 WrittenBytes() const { return fWrittenBytes; }

    // The rates a port accepts, in ascending order.
    static bool IsValidBaudrate(qint32 rate);

private:
    friend class TEventThread;
    class THandOff;

    ITraceSink *traceSink = nullptr; // not owned

    void ClosePort();
    bool OpenPort();
    void TraceOpenFailure(const QString &devicePath, int code);
    void SetupDCB();
    void StartEventThread();
    void ProcessError(const QString &text);
    void ProcessLastError();
    void RecordError(int code);
    void RaiseOnError();
    bool ReadErrorState(unsigned &rx, unsigned &tx);
    void TraceMapping(const QString &line);

    // Event thread side.
    void EventThreadExecute();
    bool RunOnOwnerThread(const std::function<void()> &handler);
    void HandleModemEvents(unsigned events);
    void AssembleMessages();
    void TakeMessageByte(char c);
    void CancelHandOffs();
    void PauseUnlessClosing(int milliseconds);

    sPorts fPort = 1;
    qint32 FBaudrate = 19200;
    eParity FParity = paNone;
    eDataBits FDataBits = d8bit;
    eStopBits FStopBits = st1bit;
    std::atomic<bool> FActive{false};
    quint16 FRxQSize = 1024;
    quint16 FTxQSize = 1024;
    eFlowControl FFlowMode = fcNone;
    bool FCheckParity = true;
    std::atomic<eOpModes> FRxEventMode{rxNormal};
    std::atomic<quint8> FMessageStartChar{2};
    std::atomic<quint8> FMessageEndChar{3};
    std::atomic<quint16> FMessageAppendCount{0};
    std::atomic<eNotifyErr> FNotifyErrors{neDialog};
    std::unique_ptr<ISerialDevice> FCID;
    eMsgState FMessageState = msNone;
    quint16 FMessageAppendLeft = 0;
    QByteArray FMessage;
    std::atomic<bool> FThreadActive{false};
    std::atomic<bool> fCTSSignalState{false};
    std::atomic<bool> fDSRSignalState{false};
    std::atomic<bool> fRLSDSignalState{false};
    std::atomic<quint32> fWrittenBytes{0};
    std::atomic<bool> AbortInProgress{false};
    std::atomic<bool> terminating{false};
    std::atomic<qint32> fErrorCode{0};
    TSerialPortMapping fMapping;

    mutable std::mutex handlerLock;
    TNotifyEvent FOnRxData, FOnTxEmpty, FOnError, FOnBreak, FOnRing;
    TRxMessageEvent FOnMessage;
    TSignalChangeEvent FOnSignalChange;
    TWriteCompletedEvent FOnWriteCompleted;

    std::shared_ptr<THandOff> handOff;
    std::unique_ptr<TEventThread> FEventThread;
};
