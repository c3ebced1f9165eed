/*
 * Cuts a byte stream into identify, unique-id and move commands and gathers everything else as
 * noise. A move is hex address digits, an axis letter and hex position digits with no terminator,
 * so only a later byte or IdleGap shows where it ends. State and held bytes therefore survive
 * between Feed calls. Each byte goes to the handler of the current state, and finished items queue
 * in m_output in the order received.
 */
#include "CommandSplitter.h"

#include "TextEscapes.h"

#include <limits>

namespace {

bool IsAxisLetter(char c)
{
    return c == 'X' || c == 'Y';
}

// Expects only 0-9 and A-F: "1F" gives 1 * 16 + 15 = 31.
quint64 HexToNumber(const QByteArray &digits)
{
    quint64 value = 0;
    for (char c : digits)
        value = value * 16 + quint64(c <= '9' ? c - '0' : c - 'A' + 10);
    return value;
}

bool IsUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

QString TStageCommand::LogLine() const
{
    if (kind == TKind::Noise)
        return QStringLiteral("noise: \"%1\"").arg(QString::fromLatin1(EscapeBytes(bytes)));
    return QString::fromLatin1(bytes);
}

QList<TStageCommand> TCommandSplitter::Feed(const QByteArray &chunk)
{
    for (char c : chunk)
        Take(c);
    return TakeOutput();
}

QList<TStageCommand> TCommandSplitter::IdleGap()
{
    // Silence settles what is held: a valid move is emitted, anything else joins the noise, which
    // is then flushed.
    FinishPending();
    FlushNoise();
    return TakeOutput();
}

bool TCommandSplitter::HasPending() const
{
    return !m_pending.isEmpty() || !m_noise.isEmpty();
}

void TCommandSplitter::Take(char c)
{
    switch (m_state) {
    case TState::Idle:
        TakeAtBoundary(c);
        break;
    case TState::Address:
        TakeInAddress(c);
        break;
    case TState::Position:
        TakeInPosition(c);
        break;
    case TState::Carry:
        TakeInCarry(c);
        break;
    }
}

// Nothing is held back: c starts whatever comes next.
void TCommandSplitter::TakeAtBoundary(char c)
{
    if (c == '?' || c == 'Q') {
        TStageCommand command;
        command.kind = c == '?' ? TStageCommand::TKind::Identify : TStageCommand::TKind::UniqueId;
        command.bytes = QByteArray(1, c);
        Emit(command);
    } else if (IsUpperHexDigit(c)) {
        m_pending = QByteArray(1, c);
        m_state = TState::Address;
    } else {
        AddNoise(QByteArray(1, c));
    }
}

void TCommandSplitter::TakeInAddress(char c)
{
    if (IsUpperHexDigit(c)) {
        m_pending += c;
        // Only the latest digits can still be an address.
        if (m_pending.size() > maxAddressDigits) {
            AddNoise(m_pending.left(1));
            m_pending.remove(0, 1);
        }
    } else if (IsAxisLetter(c)) {
        m_pending += c;
        m_state = TState::Position;
    } else {
        // The byte c is not used up yet, so once the held digits are noise it is looked at afresh
        // and may start a command.
        DropPendingAsNoise();
        TakeAtBoundary(c);
    }
}

void TCommandSplitter::TakeInPosition(char c)
{
    if (IsUpperHexDigit(c)) {
        m_pending += c;
        // One digit more than a position may be the next command's address; a
        // longer run can no longer be a move, but its last digit still can.
        if (PendingPositionDigits() > maxPositionDigits + 1) {
            AddNoise(m_pending.left(m_pending.size() - 1));
            m_pending = m_pending.right(1);
            m_state = TState::Carry;
        }
    } else if (IsAxisLetter(c)) {
        if (PendingPositionDigits() == 0) {
            m_pending += c;
            DropPendingAsNoise();
            return;
        }
        // A second axis letter shows that the last digit was the next move's address. With
        // 1X0201Y, 1X020 is finished as a move or as noise, and 1Y is held. FinishPending leaves
        // the state Idle, so Position is set again afterwards.
        const char nextAddress = m_pending.back();
        m_pending.chop(1);
        FinishPending();
        m_pending = QByteArray(1, nextAddress) + c;
        m_state = TState::Position;
    } else {
        // Any other byte ends the position: 1X020? settles 1X020 first, then yields the identify
        // command.
        FinishPending();
        TakeAtBoundary(c);
    }
}

void TCommandSplitter::TakeInCarry(char c)
{
    if (IsUpperHexDigit(c)) {
        // Just one digit is held in this state; a newer digit takes its place as the possible
        // address.
        AddNoise(m_pending);
        m_pending = QByteArray(1, c);
    } else if (IsAxisLetter(c)) {
        m_pending += c;
        m_state = TState::Position;
    } else {
        DropPendingAsNoise();
        TakeAtBoundary(c);
    }
}

// What is held back is complete: a move if it is one, otherwise noise.
void TCommandSplitter::FinishPending()
{
    TStageCommand command;
    if (m_state == TState::Position && PendingIsValidMove(command)) {
        Emit(command);
        m_pending.clear();
        m_state = TState::Idle;
    } else {
        DropPendingAsNoise();
    }
}

bool TCommandSplitter::PendingIsValidMove(TStageCommand &command) const
{
    const int digits = PendingPositionDigits();
    if (digits < minPositionDigits || digits > maxPositionDigits)
        return false;
    // For 1X0FA, three position digits put the axis letter at 5 - 3 - 1 = 1, giving address 1 and
    // position 250.
    const int axisAt = m_pending.size() - digits - 1;
    const quint64 position = HexToNumber(m_pending.right(digits));
    // Compared in 64 bits before narrowing, so a value too large for int is refused instead of
    // wrapping.
    if (position > quint64(std::numeric_limits<int>::max()))
        return false;
    command.kind = TStageCommand::TKind::Move;
    command.bytes = m_pending;
    command.address = quint32(HexToNumber(m_pending.left(axisAt)));
    command.axis = m_pending[axisAt];
    command.position = int(position);
    return true;
}

int TCommandSplitter::PendingPositionDigits() const
{
    int digits = 0;
    // Without an axis letter this counts every held digit, so the result is a position length only
    // in the Position state.
    for (int i = m_pending.size() - 1; i >= 0 && !IsAxisLetter(m_pending[i]); --i)
        ++digits;
    return digits;
}

void TCommandSplitter::DropPendingAsNoise()
{
    AddNoise(m_pending);
    m_pending.clear();
    m_state = TState::Idle;
}

void TCommandSplitter::AddNoise(const QByteArray &bytes)
{
    for (char c : bytes) {
        m_noise += c;
        // Long noise is reported in pieces, so the buffer stays bounded even if no command ever
        // arrives.
        if (m_noise.size() >= maxNoiseFragment)
            FlushNoise();
    }
}

void TCommandSplitter::FlushNoise()
{
    if (m_noise.isEmpty())
        return;
    TStageCommand noise;
    noise.kind = TStageCommand::TKind::Noise;
    noise.bytes = m_noise;
    m_noise.clear();
    m_output.append(noise);
}

// Noise received before a command is reported before it.
void TCommandSplitter::Emit(const TStageCommand &command)
{
    FlushNoise();
    m_output.append(command);
}

QList<TStageCommand> TCommandSplitter::TakeOutput()
{
    QList<TStageCommand> output;
    // The swap leaves m_output empty, so nothing is handed over twice.
    output.swap(m_output);
    return output;
}
