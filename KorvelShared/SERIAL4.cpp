/*
 * Drives a serial port through the device from CreateSerialDevice and turns its events into
 * handler calls. One background thread, started at the first successful open and kept until
 * destruction, waits for events and passes each handler to the owner's thread through
 * RunOnOwnerThread, waiting until it has run or is cancelled. Setters of line properties close an
 * open port and open it again with the new value. Closing marks the port inactive, cancels and
 * refuses hand-offs and gives the thread a limited time to leave its cycle; StartEventThread lifts
 * the refusal at the next open.
 */
#include "SERIAL4.h"

#include "Dialogs.h"
#include "KorvelError.h"
#include "SerialBackend.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// Each event asked for here has its branch in HandleModemEvents or, for received bytes, in
// EventThreadExecute.
constexpr unsigned portEventMask =
    seRxChar | seTxEmpty | seCTS | seDSR | seRLSD | seBreak | seRing; // 0x017D
constexpr int closingHandshakeMs = 750;
constexpr int singleByteWriteTimeoutMs = 1000;
// The longest rest of the event thread, both while the port is closed and after a cycle without
// received bytes. Opening or closing the port ends it early.
constexpr int idlePauseMs = 100;
constexpr int flowControlWriteTimeoutMs = 10000;

const qint32 validBaudrates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                 19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The switch has no default: paNone and unlisted values both come out as none.
TSerialParity BackendParity(eParity parity)
{
    switch (parity) {
    case PaOdd:
        return TSerialParity::odd;
    case paEven:
        return TSerialParity::even;
    case paMark:
        return TSerialParity::mark;
    case paSpace:
        return TSerialParity::space;
    case paNone:
        break;
    }
    return TSerialParity::none;
}

TSerialFlow BackendFlow(eFlowControl flow)
{
    switch (flow) {
    case fcRTS_CTS:
        return TSerialFlow::rtsCts;
    case fcDTR_DSR:
        return TSerialFlow::dtrDsr;
    case fcXON_XOF:
        return TSerialFlow::xonXoff;
    case fcNone:
        break;
    }
    return TSerialFlow::none;
}

} // namespace

// Hands one handler at a time from the event thread to the port's own thread and lets the event
// thread wait until it has run. Closing the port cancels a hand-off that has not started, so
// the closing thread never waits for itself.
class TSerial::THandOff
{
public:
    // The flags change under lock. The waiting thread leaves on finished or cancelled, and the
    // queued call looks at cancelled before it runs the handler.
    struct TJob
    {
        bool started = false;
        bool finished = false;
        bool cancelled = false;
    };

    std::mutex lock;
    std::condition_variable changed;
    // The job being waited for, so that CancelHandOffs can find it.
    std::shared_ptr<TJob> current;
    bool refusing = false; // while closing: no new hand-offs
};

TEventThread::TEventThread(TSerial *parentInstance) : FParentInstance(parentInstance) {}

void TEventThread::run()
{
    FParentInstance->EventThreadExecute();
}

// The thread object is made here but not started; StartEventThread does that. The hand-off state
// is shared because a queued call may still need it after the waiting thread has moved on.
TSerial::TSerial(QObject *owner, ITraceSink *trace)
    : QObject(owner), traceSink(trace), FCID(CreateSerialDevice()),
      handOff(std::make_shared<THandOff>()),
      FEventThread(std::make_unique<TEventThread>(this))
{
}

TSerial::~TSerial()
{
    // Closes the port if it is open. terminating has to be set before the second CancelHandOffs,
    // whose notification wakes the event thread to look at it.
    ReOpenPort(false);
    terminating = true;
    CancelHandOffs();
    FCID->SetEventMask(0);
    // Waits without a limit, since the thread uses members that are destroyed next. It returns at
    // once when the thread was never started.
    FEventThread->wait();
}

bool TSerial::IsValidBaudrate(qint32 rate)
{
    return std::find(std::begin(validBaudrates), std::end(validBaudrates), rate) !=
           std::end(validBaudrates);
}

QString TSerial::ErrorCodeText(qint32 code)
{
    return SerialErrorText(code);
}

// ---- properties -------------------------------------------------------------------------

void TSerial::SetPort(sPorts n)
{
    if (n < minPortNumber || n > maxPortNumber)
        throw EKorvelError(QStringLiteral("Range check error"));
    if (n == fPort)
        return;
    fPort = n;
    // Opens the new port even when none was open, unlike the setters below, which pass FActive.
    // ChoosePort stores the number and leaves the port alone.
    ReOpenPort(true);
}

void TSerial::ChoosePort(sPorts n)
{
    if (n < minPortNumber || n > maxPortNumber)
        throw EKorvelError(QStringLiteral("Range check error"));
    fPort = n;
}

void TSerial::SetBaudrate(qint32 rate)
{
    // A rate outside the list brings up a message and leaves the old rate in force.
    if (!IsValidBaudrate(rate)) {
        MessageDlg(QStringLiteral("Baudrate is not valid"), TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK);
        return;
    }
    if (rate == FBaudrate)
        return;
    FBaudrate = rate;
    // FActive is passed by value before ClosePort clears it, so an open port is opened again and a
    // closed one stays closed.
    ReOpenPort(FActive);
}

void TSerial::SetParity(eParity value)
{
    if (value == FParity)
        return;
    FParity = value;
    ReOpenPort(FActive);
}

void TSerial::SetDataBits(eDataBits value)
{
    if (value == FDataBits)
        return;
    FDataBits = value;
    ReOpenPort(FActive);
}

void TSerial::SetStopBits(eStopBits value)
{
    if (value == FStopBits)
        return;
    FStopBits = value;
    ReOpenPort(FActive);
}

void TSerial::SetRxQueueSize(quint16 size)
{
    // Not compared with the old size: setting the same value still reopens an open port.
    FRxQSize = size;
    ReOpenPort(FActive);
}

void TSerial::SetTxQueueSize(quint16 size)
{
    FTxQSize = size;
    ReOpenPort(FActive);
}

void TSerial::SetFlowMode(eFlowControl value)
{
    if (value == FFlowMode)
        return;
    FFlowMode = value;
    ReOpenPort(FActive);
}

void TSerial::SetCheckParity(bool value)
{
    if (value == FCheckParity)
        return;
    FCheckParity = value;
    ReOpenPort(FActive);
}

// ---- events -------------------------------------------------------------------------------

#define KORVEL_SERIAL_EVENT(Name, Type)                                                            \
    Type TSerial::Name() const                                                                     \
    {                                                                                              \
        std::lock_guard<std::mutex> guard(handlerLock);                                            \
        return F##Name;                                                                            \
    }                                                                                              \
    void TSerial::Set##Name(Type handler)                                                          \
    {                                                                                              \
        std::lock_guard<std::mutex> guard(handlerLock);                                            \
        F##Name = std::move(handler);                                                              \
    }

// Each line defines a getter and a setter that share handlerLock. The getter returns a copy, so a
// handler can be replaced while the event thread still runs the old one.
KORVEL_SERIAL_EVENT(OnRxData, TNotifyEvent)
KORVEL_SERIAL_EVENT(OnTxEmpty, TNotifyEvent)
KORVEL_SERIAL_EVENT(OnMessage, TRxMessageEvent)
KORVEL_SERIAL_EVENT(OnError, TNotifyEvent)
KORVEL_SERIAL_EVENT(OnBreak, TNotifyEvent)
KORVEL_SERIAL_EVENT(OnRing, TNotifyEvent)
KORVEL_SERIAL_EVENT(OnSignalChange, TSignalChangeEvent)
KORVEL_SERIAL_EVENT(OnWriteCompleted, TWriteCompletedEvent)

#undef KORVEL_SERIAL_EVENT

// ---- opening and closing --------------------------------------------------------------------

bool TSerial::ReOpenPort(bool toOpen)
{
    // Returns whether the port is open afterwards; with toOpen false that is always false.
    if (FActive)
        ClosePort();
    if (!toOpen)
        return false;
    return OpenPort();
}

void TSerial::ClosePort()
{
    // A failure in this method is recorded and reported, but closing goes on, so that the later
    // steps still happen.
    if (!FCID->CancelPending(true, true))
        ProcessError(QStringLiteral("ReOpenPort : PurgeComm"));
    FCID->SetDTR(false);
    FCID->SetRTS(false);
    // Both flags must be set before the hand-offs are cancelled: the event thread wakes on that
    // and decides by them whether to go on.
    FActive = false;
    AbortInProgress = true;
    // Has to come before the wait below. The event thread may be waiting for a handler that this
    // very thread should run, and neither would move until the time ran out.
    CancelHandOffs();
    if (!FCID->SetEventMask(0))
        ProcessError(QStringLiteral("ReOpenPort : SetCommMask"));
    {
        // The event thread drops FThreadActive when it leaves its cycle; a thread that does not
        // leave in time is not waited for any longer.
        std::unique_lock<std::mutex> guard(handOff->lock);
        handOff->changed.wait_for(guard, std::chrono::milliseconds(closingHandshakeMs),
                                  [this] { return !FThreadActive; });
    }
    // Kept up during the wait so that the thread neither reports the broken-off wait as an error
    // nor calls handlers.
    AbortInProgress = false;
    if (!FCID->Close())
        ProcessError(QStringLiteral("ReOpenPort : CloseHandle"));
}

bool TSerial::OpenPort()
{
    const TSerialPortMapping mapping = ResolveSerialPort(fPort);
    TraceMapping(QStringLiteral("TSerial.ReOpenPort: ") + mapping.Description());
    // Stored before the attempt, because OpenFailureAdvice needs the device path after a failure.
    fMapping = mapping;
    bool opened = false;
    int openError = 0;
    try {
        opened = FCID->Open(mapping.devicePath);
        if (!opened)
            openError = SerialLastError();
    } catch (const std::exception &error) {
        // An exception counts as a failed open: it shows its message here and then takes the same
        // path as a refusal.
        openError = SerialLastError();
        ShowMessage(QStringLiteral("Exception: ") + QString::fromLocal8Bit(error.what()));
    }
    if (!opened) {
        RecordError(openError);
        TraceOpenFailure(mapping.devicePath, openError);
        // Called directly and not through ProcessError, so OnError hears of a failed open whatever
        // FNotifyErrors says.
        RaiseOnError();
        return false;
    }
    if (!FCID->SetBufferSizes(FRxQSize, FTxQSize)) {
        ProcessError(QStringLiteral("ReOpenPort : SetupComm"));
        FCID->Close();
        return false;
    }
    // Must precede SetupDCB, which applies nothing while the port is inactive. If the settings are
    // refused, the error is reported and the port stays open.
    FActive = true;
    SetupDCB();
    FCID->SetDTR(true);
    FCID->SetRTS(true);
    StartEventThread();
    return true;
}

void TSerial::TraceOpenFailure(const QString &devicePath, int code)
{
    const QString advice = SerialOpenAdvice(devicePath, code);
    TraceMapping(QStringLiteral("TSerial.ReOpenPort: COM%1 could not be opened: ").arg(fPort) +
                 SerialErrorText(code) + (advice.isEmpty() ? QString() : QStringLiteral(". ") + advice));
}

QString TSerial::OpenFailureAdvice() const
{
    // Goes by the last recorded error, so it is meaningful right after a failed open, before
    // another error replaces the code.
    return SerialOpenAdvice(fMapping.devicePath, fErrorCode);
}

void TSerial::TraceMapping(const QString &line)
{
    // The sink is optional; without one the lines are dropped.
    if (traceSink)
        traceSink->WriteTraceLine(line);
}

void TSerial::SetupDCB()
{
    TSerialLineSettings settings;
    settings.baudrate = FBaudrate;
    // Anything but d7bit means 8 data bits, and below anything but st2bit means 1 stop bit.
    settings.dataBits = FDataBits == d7bit ? 7 : 8;
    settings.parity = BackendParity(FParity);
    settings.stopBits = FStopBits == st2bit ? 2 : 1;
    settings.checkParity = FCheckParity;
    settings.flow = BackendFlow(FFlowMode);
    if (!FActive)
        return;
    if (!FCID->ApplyLineSettings(settings)) {
        ProcessError(QStringLiteral("SetupDCB : SetCommState"));
        return;
    }
    // Reads return at once with what is buffered (the device never waits on a read); writes
    // that flow control may hold back are limited to 10 s, otherwise they have no extra limit.
    FCID->SetWriteTimeout(FFlowMode == fcNone ? 0 : flowControlWriteTimeoutMs);
}

void TSerial::StartEventThread()
{
    {
        std::lock_guard<std::mutex> guard(handOff->lock);
        // Undoes what CancelHandOffs left behind; otherwise no handler would be called from the
        // event thread after a reopening.
        handOff->refusing = false;
    }
    if (!FCID->SetEventMask(portEventMask))
        ProcessError(QString());
    // The thread outlives a closing, so on later opens it is woken by the notification below
    // rather than started.
    if (!FEventThread->isRunning())
        FEventThread->start();
    handOff->changed.notify_all();
}

// ---- errors ---------------------------------------------------------------------------------

void TSerial::RecordError(int code)
{
    fErrorCode = code;
}

void TSerial::RaiseOnError()
{
    const TNotifyEvent handler = OnError();
    if (!handler)
        return;
    // On the owner's thread the handler is called directly. A hand-off would queue the call to the
    // thread that is waiting for it.
    if (QThread::currentThread() == thread())
        handler(this);
    else
        RunOnOwnerThread([this, handler] { handler(this); });
}

void TSerial::ProcessError(const QString &text)
{
    // text names the failing step where the call is made; the owner learns of the failure
    // through ErrorCode and, when it asked for events, OnError.
    Q_UNUSED(text);
    // Taken before OnError runs, so the handler finds the code already in place.
    RecordError(SerialLastError());
    if (FNotifyErrors == neEvent)
        RaiseOnError();
}

void TSerial::ProcessLastError()
{
    ProcessError(QString());
}

bool TSerial::ReadErrorState(unsigned &rx, unsigned &tx)
{
    // Cleared first, so that callers get zeros when the query fails.
    rx = 0;
    tx = 0;
    if (FCID->QueueCounts(rx, tx))
        return true;
    ProcessError(QStringLiteral("ReadErrorState : ClearCommError"));
    return false;
}

// ---- reading and writing ----------------------------------------------------------------------

void TSerial::WriteCharAnsi(char c)
{
    int written = 0;
    const bool ok = FCID->Write(&c, 1, singleByteWriteTimeoutMs, written);
    fWrittenBytes = quint32(written);
    if (!ok)
        ProcessError(QString());
}

bool TSerial::WriteStringAnsi(const QByteArray &s)
{
    // The timeout below divides by the rate.
    KORVEL_ASSERT_AT_LINE(FBaudrate > 0,
                          QStringLiteral("TSerial.WriteString (s = <<") + QString::fromLatin1(s) +
                              QStringLiteral(">>), baudrate = ") + QString::number(FBaudrate),
                          716);
    try {
        // The quotient is a whole number of milliseconds per byte, with 500 ms as the least total.
        // At 9600 baud it is 2: 100 bytes get 500 ms and 1000 bytes get 2000 ms. Above 20000 baud
        // it is 0 and the 500 ms apply.
        const int timeoutMs = std::max(500, (20000 / FBaudrate) * int(s.size()));
        int written = 0;
        const bool ok = FCID->Write(s.constData(), int(s.size()), timeoutMs, written);
        fWrittenBytes = quint32(written);
        if (!ok) {
            // Unlike WriteCharAnsi, this raises OnError without asking FNotifyErrors.
            RecordError(SerialLastError());
            RaiseOnError();
        }
        return ok;
    } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("TSerial.WriteStringAnsi (s = ") + QString::fromLatin1(s) +
                       QStringLiteral("): ") + QString::fromLocal8Bit(error.what()),
                   TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        // fWrittenBytes keeps its earlier value when the write throws.
        return false;
    }
}

// Returns 1 with the byte in c, or 0 with c unchanged when nothing was waiting or the read failed.
// fWrittenBytes holds the count of bytes read here.
int TSerial::ReadCharAnsi(char &c)
{
    int received = 0;
    char byte = 0;
    if (!FCID->Read(&byte, 1, received)) {
        fWrittenBytes = 0;
        ProcessError(QStringLiteral("ReadCharAnsi"));
        return 0;
    }
    fWrittenBytes = quint32(received);
    if (received == 1)
        c = byte;
    return received;
}

int TSerial::ReadStringFromSerialAnsi(QByteArray &s)
{
    s.clear();
    // Bounds the loop when bytes keep arriving: with a queue of 4096 it stops at 4097.
    const int limit = int(FRxQSize) + 1;
    char c = 0;
    // The size is tested first, so that at the limit no further byte is taken from the port and
    // lost.
    while (s.size() < limit && ReadCharAnsi(c) == 1)
        s.append(c);
    return int(s.size());
}

void TSerial::ZapTxQueue()
{
    // The first flag stands for the sending side, the second for the receiving side.
    if (!FCID->CancelPending(true, false))
        ProcessError(QStringLiteral("ZapTxQueue"));
}

void TSerial::ZapRxQueue()
{
    if (!FCID->CancelPending(false, true))
        ProcessError(QStringLiteral("ZapRxQueue"));
}

void TSerial::Break(int ms)
{
    if (!FCID->SetBreakState(true))
        return;
    // Blocks the calling thread for the whole break; a negative time counts as 0.
    QThread::msleep(ulong(std::max(ms, 0)));
    FCID->SetBreakState(false);
}

void TSerial::SetSignal(eModemOutSignal signal, bool state)
{
    if (signal == msRTS)
        FCID->SetRTS(state);
    else
        FCID->SetDTR(state);
}

quint32 TSerial::RxWaiting()
{
    // 0 also stands for a closed port and for a failed query.
    if (!FActive)
        return 0;
    unsigned rx = 0, tx = 0;
    ReadErrorState(rx, tx);
    return rx;
}

quint32 TSerial::TxWaiting()
{
    if (!FActive)
        return 0;
    unsigned rx = 0, tx = 0;
    ReadErrorState(rx, tx);
    return tx;
}

// ---- the event thread ----------------------------------------------------------------------

bool TSerial::RunOnOwnerThread(const std::function<void()> &handler)
{
    // Must not be called on the owner's own thread, which would then wait for itself. Returns true
    // when the handler has run and false when the hand-off was refused or cancelled. After a
    // cancellation the handler may still be running, so it has to hold copies of what it uses, not
    // references to the caller's locals.
    auto job = std::make_shared<THandOff::TJob>();
    std::shared_ptr<THandOff> shared = handOff;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        // Tested under the same lock that publishes the job: a closing either finds the job and
        // cancels it, or has already set refusing.
        if (shared->refusing || terminating)
            return false;
        shared->current = job;
    }
    QMetaObject::invokeMethod(
        this,
        [shared, job, handler] {
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                if (job->cancelled)
                    return;
                job->started = true;
            }
            // Runs without the lock, because a handler that closes the port takes it in
            // CancelHandOffs.
            handler();
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                job->finished = true;
            }
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> guard(shared->lock);
    shared->changed.wait(guard, [&] { return job->finished || job->cancelled; });
    shared->current.reset();
    return job->finished;
}

void TSerial::EventThreadExecute()
{
    while (!terminating) {
        if (!FActive) {
            std::unique_lock<std::mutex> guard(handOff->lock);
            // The time limit makes the loop look at the flags again even without a notification.
            handOff->changed.wait_for(guard, std::chrono::milliseconds(idlePauseMs),
                                      [this] { return FActive || terminating; });
            continue;
        }
        // Marks the cycle that ClosePort waits for; it drops again under the lock below.
        FThreadActive = true;
        unsigned events = 0;
        if (!FCID->WaitEvent(events)) {
            // Read on this thread right after the failure and carried along, since it is stored
            // later on the owner's thread.
            const int code = SerialLastError();
            // A wait that fails because the port is closing is not reported.
            if (FActive && !AbortInProgress)
                RunOnOwnerThread([this, code] {
                    RecordError(code);
                    if (FNotifyErrors == neEvent)
                        RaiseOnError();
                });
            events = 0;
        }
        // Looked at again because the port may have begun to close during the wait.
        if (!AbortInProgress) {
            HandleModemEvents(events);
            if (events & seRxChar) {
                // In normal mode the handler is told once and does the reading itself. In the
                // other mode bytes are read here, but with no OnMessage handler they stay in the
                // buffer.
                if (FRxEventMode == rxNormal) {
                    if (const TNotifyEvent handler = OnRxData())
                        RunOnOwnerThread([this, handler] { handler(this); });
                } else if (OnMessage()) {
                    AssembleMessages();
                }
            }
        }
        {
            // Changed under the lock so that ClosePort cannot miss it between its test and its
            // wait.
            std::lock_guard<std::mutex> guard(handOff->lock);
            FThreadActive = false;
        }
        handOff->changed.notify_all();
        // After received bytes the next wait starts at once, so a steady flow is not slowed.
        if (!(events & seRxChar))
            PauseUnlessClosing(idlePauseMs);
    }
}

void TSerial::PauseUnlessClosing(int milliseconds)
{
    std::unique_lock<std::mutex> guard(handOff->lock);
    handOff->changed.wait_for(guard, std::chrono::milliseconds(milliseconds),
                              [this] { return terminating || !FActive || AbortInProgress; });
}

void TSerial::HandleModemEvents(unsigned events)
{
    if (events & (seCTS | seDSR | seRLSD)) {
        unsigned status = 0;
        FCID->ModemStatus(status);
        const TSignalChangeEvent handler = OnSignalChange();
        const auto report = [this, &handler](eModemInSignal signal, bool state) {
            if (handler)
                RunOnOwnerThread([this, handler, signal, state] { handler(this, signal, state); });
        };
        if (events & seCTS) {
            // The state is stored before the report and also without a handler, so it is up to
            // date when the handler runs.
            fCTSSignalState = (status & smsCTSOn) != 0;
            report(msCTS, fCTSSignalState);
        }
        if (events & seDSR) {
            fDSRSignalState = (status & smsDSROn) != 0;
            report(msDSR, fDSRSignalState);
        }
        if (events & seRLSD) {
            fRLSDSignalState = (status & smsRLSDOn) != 0;
            report(msRLSD, fRLSDSignalState);
        }
    }
    const auto notify = [this](unsigned bit, unsigned events, const TNotifyEvent &handler) {
        if ((events & bit) && handler)
            RunOnOwnerThread([this, handler] { handler(this); });
    };
    // These come after the signal changes, and EventThreadExecute turns to received bytes last.
    notify(seTxEmpty, events, OnTxEmpty());
    notify(seBreak, events, OnBreak());
    notify(seRing, events, OnRing());
}

void TSerial::AssembleMessages()
{
    char c = 0;
    // Reads until the buffer is empty or the port closes. The partial message lives in members, so
    // one that arrives in pieces is completed by a later call.
    while (FActive && !AbortInProgress && ReadCharAnsi(c) == 1)
        TakeMessageByte(c);
}

void TSerial::TakeMessageByte(char c)
{
    const auto deliver = [this] {
        FMessageState = msDone;
        if (const TRxMessageEvent handler = OnMessage()) {
            // The handler gets a copy, as a closing can end the wait while it still runs and
            // FMessage is then free to change.
            const QByteArray message = FMessage;
            RunOnOwnerThread([this, handler, message] { handler(this, message); });
        }
    };
    // char may be signed; the unsigned value keeps codes above 127 from comparing as negative.
    const quint8 byte = quint8(c);
    // Tested first, so the bytes counted after the end character are taken whatever they are, even
    // a start character. With start S, end E and two extra bytes, "S12Exy" is delivered whole when
    // y arrives.
    if (FMessageState == msEnded) {
        FMessage.append(c);
        if (FMessageAppendLeft > 0)
            --FMessageAppendLeft;
        if (FMessageAppendLeft == 0)
            deliver();
    } else if (byte == FMessageStartChar) {
        // A start character inside an unfinished message begins anew and drops what was gathered:
        // "S1S2E" gives "S2E".
        FMessageState = msStarted;
        FMessage = QByteArray(1, c);
    } else if (byte == FMessageEndChar && FMessageState == msStarted) {
        FMessage.append(c);
        FMessageState = msEnded;
        if (FMessageAppendCount == 0)
            deliver();
        else
            FMessageAppendLeft = FMessageAppendCount;
    } else if (FMessageState == msStarted) {
        FMessage.append(c);
    }
}

void TSerial::CancelHandOffs()
{
    {
        std::lock_guard<std::mutex> guard(handOff->lock);
        // Stays set until StartEventThread clears it, so no handler is handed over while the port
        // is closed.
        handOff->refusing = true;
        // A hand-off in progress is let go as well: its handler may be the very code that
        // closes the port, and the event thread must not wait for it to return.
        if (handOff->current)
            handOff->current->cancelled = true;
    }
    handOff->changed.notify_all();
}
