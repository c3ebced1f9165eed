#include "StageSimulator.h"

#include "ClientWatch.h"
#include "CommandLog.h"
#include "CommandSplitter.h"
#include "DeviceLink.h"
#include "PseudoTerminal.h"
#include "StageController.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

// Everything one serving session needs; lives from Start() until the next
// Start() or the simulator's end, so the log and positions stay readable
// after Stop().
class TStageSimulator::TServer
{
public:
    explicit TServer(const TStageSimOptions &options) : m_options(options), m_controller(options) {}
    ~TServer() { Stop(); }

    bool Start(const QString &linkPath, QString &error);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    QString DevicePath() const { return m_pty.DevicePath(); }
    TCommandLog &Log() { return m_log; }
    int Position(char axis) const;
    QByteArray ReceivedBytes() const;
    bool AllHandled(qint64 byteCount) const;

private:
    bool OpenWakePipe(QString &error);
    void CloseWakePipe();
    void Serve();
    bool ReadFromLine();
    void Handle(const QList<TStageCommand> &commands);
    void WriteReply(const QByteArray &reply);
    // Waits up to milliseconds for Stop(); true when it was asked for (the pipe stays readable,
    // so the serving loop sees it too).
    bool StopAsked(int milliseconds);
    void MarkHandled();

    TStageSimOptions m_options;
    TPseudoTerminal m_pty;
    TDeviceLink m_link;
    TClientWatch m_clients;
    TCommandLog m_log;
    TCommandSplitter m_splitter;
    TStageController m_controller;
    QByteArray m_received;
    qint64 m_handled = 0; // how many of the bytes received are in the log
    mutable std::mutex m_mutex; // guards m_controller, m_received and m_handled
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

bool TStageSimulator::TServer::Start(const QString &linkPath, QString &error)
{
    // The link comes before the log file, so a refused start empties no
    // earlier log.
    const bool started =
        m_pty.Open(error) && OpenWakePipe(error) &&
        (linkPath.isEmpty() || m_link.Create(linkPath, m_pty.DevicePath(), error)) &&
        (m_options.logFile.isEmpty() || m_log.OpenFile(m_options.logFile, error));
    if (!started) {
        Stop();
        return false;
    }
    // Without the watch a client's leftover exclusive lock is simply not lifted.
    m_clients.Start(m_pty.DevicePath());
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void TStageSimulator::TServer::Stop()
{
    if (m_thread.joinable()) {
        const char wake = 1;
        while (write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    m_link.Remove();
    m_clients.Stop();
    CloseWakePipe();
    m_pty.Close();
    m_log.CloseFile();
}

int TStageSimulator::TServer::Position(char axis) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controller.Position(axis);
}

QByteArray TStageSimulator::TServer::ReceivedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool TStageSimulator::TServer::AllHandled(qint64 byteCount) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size() >= byteCount && m_handled == m_received.size();
}

void TStageSimulator::TServer::MarkHandled()
{
    if (m_splitter.HasPending())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handled = m_received.size();
}

bool TStageSimulator::TServer::OpenWakePipe(QString &error)
{
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) == 0)
        return true;
    error = QStringLiteral("cannot create a pipe: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
    m_wake[0] = m_wake[1] = -1;
    return false;
}

void TStageSimulator::TServer::CloseWakePipe()
{
    for (int &fd : m_wake) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void TStageSimulator::TServer::Serve()
{
    for (;;) {
        pollfd fds[3] = {
            {m_wake[0], POLLIN, 0}, {m_pty.ControllerFd(), POLLIN, 0}, {m_clients.Fd(), POLLIN, 0}};
        const int ready =
            poll(fds, m_clients.Fd() >= 0 ? 3 : 2, m_splitter.HasPending() ? idleGapMs : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[0].revents) {
            Handle(m_splitter.IdleGap()); // what arrived just before the stop still counts
            MarkHandled();
            return;
        }
        if (ready == 0) {
            Handle(m_splitter.IdleGap());
            MarkHandled();
            continue;
        }
        if (fds[2].revents & POLLIN && m_clients.LastClientLeft())
            m_pty.LiftExclusiveUse();
        if (fds[1].revents & POLLIN) {
            ReadFromLine();
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while the device side is held open; do not spin if it does.
            poll(fds, 1, 10);
        }
    }
}

bool TStageSimulator::TServer::ReadFromLine()
{
    char buffer[4096];
    const ssize_t length = read(m_pty.ControllerFd(), buffer, sizeof buffer);
    if (length <= 0)
        return false;
    const QByteArray chunk(buffer, int(length));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received += chunk;
    }
    Handle(m_splitter.Feed(chunk));
    MarkHandled();
    return true;
}

void TStageSimulator::TServer::Handle(const QList<TStageCommand> &commands)
{
    for (const TStageCommand &command : commands) {
        QByteArray reply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            reply = m_controller.Execute(command);
        }
        m_log.Append(command.LogLine());
        if (m_options.replyDelayMs > 0 && !reply.isEmpty() && StopAsked(m_options.replyDelayMs))
            return;
        WriteReply(reply);
    }
}

bool TStageSimulator::TServer::StopAsked(int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        pollfd wake{m_wake[0], POLLIN, 0};
        const int ready = poll(&wake, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// A reply that the line cannot take at once is dropped, as a controller's
// output is lost on a real line whose receiver does not read; the simulator
// never blocks on a client.
void TStageSimulator::TServer::WriteReply(const QByteArray &reply)
{
    qsizetype done = 0;
    while (done < reply.size()) {
        const ssize_t n =
            write(m_pty.ControllerFd(), reply.constData() + done, size_t(reply.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

TStageSimulator::TStageSimulator(const TStageSimOptions &options) : m_options(options) {}

TStageSimulator::~TStageSimulator()
{
    Stop();
}

bool TStageSimulator::Start(const QString &linkPath)
{
    if (IsRunning()) {
        m_error = QStringLiteral("the simulator is already serving %1").arg(DevicePath());
        return false;
    }
    m_error.clear();
    m_server = std::make_unique<TServer>(m_options);
    return m_server->Start(linkPath, m_error);
}

void TStageSimulator::Stop()
{
    if (m_server)
        m_server->Stop();
}

bool TStageSimulator::IsRunning() const
{
    return m_server && m_server->IsRunning();
}

QString TStageSimulator::ErrorString() const
{
    return m_error;
}

QString TStageSimulator::DevicePath() const
{
    return m_server ? m_server->DevicePath() : QString();
}

QStringList TStageSimulator::Log() const
{
    return m_server ? m_server->Log().Lines() : QStringList();
}

void TStageSimulator::ClearLog()
{
    if (m_server)
        m_server->Log().Clear();
}

bool TStageSimulator::WaitForLogCount(int count, int timeoutMs) const
{
    if (!m_server)
        return count <= 0;
    return m_server->Log().WaitForCount(count, timeoutMs);
}

int TStageSimulator::Position(char axis) const
{
    if (!m_server)
        return TStageController(m_options).Position(axis);
    return m_server->Position(axis);
}

QByteArray TStageSimulator::ReceivedBytes() const
{
    return m_server ? m_server->ReceivedBytes() : QByteArray();
}

bool TStageSimulator::HasHandled(qint64 byteCount) const
{
    return m_server ? m_server->AllHandled(byteCount) : byteCount <= 0;
}
