#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One command, or one fragment of noise, cut out of the byte stream.
struct TStageCommand
{
    enum class TKind { Identify, UniqueId, Move, Noise };

    TKind kind = TKind::Noise;
    QByteArray bytes;    // exactly the bytes received
    quint32 address = 0; // Move only
    char axis = 0;       // Move only: 'X' or 'Y'
    int position = 0;    // Move only

    // The log line: a command's own bytes; noise as `noise: "<escaped bytes>"`.
    QString LogLine() const;
};

// Cuts the controller's input into commands. Commands have no terminator, so
// the grammar marks their ends:
//   "?"                                  identify
//   "Q"                                  unique identifier
//   <address> ("X"|"Y") <position>       axis move
// where address is 1 to 8 upper-case hexadecimal digits and position 4 to 8
// (at most 0x7FFFFFFF). A position is open-ended, so a run of digits followed
// by "X" or "Y" ends one digit early: that digit is the next command's
// address ("0X00000Y0000" is "0X0000" and "0Y0000"). A move whose digits are
// still arriving is completed by the next byte that cannot extend it or by an
// idle gap on the line (IdleGap()). Bytes that fit no command are noise;
// consecutive noise bytes form one fragment of at most maxNoiseFragment bytes.
// Everything held back is bounded, whatever arrives.
class TCommandSplitter
{
public:
    static constexpr int maxAddressDigits = 8;
    static constexpr int minPositionDigits = 4;
    static constexpr int maxPositionDigits = 8;
    static constexpr int maxNoiseFragment = 64;

    // The commands that these bytes complete, in order of arrival.
    QList<TStageCommand> Feed(const QByteArray &chunk);
    // The line has been idle: whatever is held back ends here.
    QList<TStageCommand> IdleGap();
    // True while bytes are held back waiting for more input or an idle gap.
    bool HasPending() const;

private:
    enum class TState { Idle, Address, Position, Carry };

    void Take(char c);
    void TakeAtBoundary(char c);
    void TakeInAddress(char c);
    void TakeInPosition(char c);
    void TakeInCarry(char c);
    void FinishPending();
    bool PendingIsValidMove(TStageCommand &command) const;
    int PendingPositionDigits() const;
    void DropPendingAsNoise();
    void AddNoise(const QByteArray &bytes);
    void FlushNoise();
    void Emit(const TStageCommand &command);
    QList<TStageCommand> TakeOutput();

    TState m_state = TState::Idle;
    // Address: the digits; Position: address, axis letter, digits so far;
    // Carry: the last digit of a run too long to be a position, which may
    // still be the address of a glued command.
    QByteArray m_pending;
    QByteArray m_noise;
    QList<TStageCommand> m_output;
};
