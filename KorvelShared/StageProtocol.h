#pragma once
// A stage controller's command set, spoken on a serial line handed to it: how an axis move is
// written, which targets the controller cannot execute, how its identification queries are
// asked and their answers read and parsed. The stage (SteppingStage) holds the position, the
// geometry and the contact; the protocol only speaks. Which protocol a stage speaks is a stored
// setting ("Stage_Protocol"); a new controller is one more class and one more row in
// StageProtocol.cpp.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The serial line as a protocol uses it. read gives what the port holds now and never waits;
// waiting gives how many received bytes the driver holds that read has not taken yet; write
// sends bytes and says whether they went out; pause waits a little while the line is watched.
struct TStageLine
{
    std::function<QByteArray()> read;
    std::function<quint32()> waiting;
    std::function<bool(const QByteArray &)> write;
    std::function<void(int milliseconds)> pause;
};

// The controller's identification queries.
enum class TStageQuery { serialNumber, uniqueID };

class IStageProtocol
{
public:
    struct TAnswer
    {
        QByteArray reply;   // empty: no answer in time
        qint64 delayMs = 0; // from the query to the first byte of its answer
    };

    virtual ~IStageProtocol() = default;

    // The setting's value that chooses this protocol.
    virtual QString Name() const = 0;

    // The bytes that send axis ('X' or 'Y') of the controller at address to target.
    virtual QByteArray AxisCommand(qint32 address, char axis, qint32 target) const = 0;
    // Whether the controller with this identifier skips some targets, and the nearest target
    // it does execute for the one wanted (the target itself when it executes that).
    virtual bool SkipsTargets(qint32 unitID) const = 0;
    virtual qint32 ExecutableTarget(qint32 target) const = 0;
    // What the controller answered to a move: what the line holds now, without waiting.
    virtual QByteArray TakeMoveReply() = 0;

    // The text of a query, as the stage reports it for its last command.
    virtual QByteArray QueryCommand(TStageQuery query) const = 0;
    // Sends the query and waits up to timeoutMs for its answer, asking again when none came;
    // earlier queries' late answers are never taken for this one's.
    virtual TAnswer Ask(TStageQuery query, int timeoutMs) = 0;
    // The serial number or type text in an answer to the serial-number query, and the
    // identifier in an answer to the unique-identifier query.
    virtual QString SerialNumberFromReply(const QByteArray &reply) const = 0;
    virtual QString UniqueIDFromReply(const QByteArray &reply) const = 0;
    // The longest an answer has taken on this line when it was longer than its timeout; 0 when
    // every answer came in time.
    virtual qint64 SlowestLateAnswerMs() const = 0;
    // A new line (the port opened again): nothing sent before is waited for any more.
    virtual void Forget() = 0;
};

namespace StageProtocols {

// The protocol a stage speaks when its settings name none.
QString DefaultName();
// Every protocol's name, the default first.
QStringList Names();
// The protocol of that name on line; nullptr for a name no protocol has.
std::unique_ptr<IStageProtocol> Make(const QString &name, TStageLine line);

} // namespace StageProtocols
