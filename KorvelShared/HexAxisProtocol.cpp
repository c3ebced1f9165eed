/*
 * Builds the command bytes for moves and queries and cuts the serial number and identifier out of
 * the replies. A query goes through TStageReplies, which is built on the same line functions; a
 * move's reply is read straight from the line. The parsing sits in free functions, and the methods
 * of the same names forward to them.
 */
#include "HexAxisProtocol.h"

#include "DelphiRules.h"
#include "KORlibUtils.h"

namespace {

QString BytesAsText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// "%x" of a 32-bit value: upper-case hexadecimal of its two's complement, at least width digits.
QByteArray Hex(qint32 value, int width)
{
    return QByteArray::number(quint32(value), 16).toUpper().rightJustified(width, '0');
}

} // namespace

QString SerialNumberFromReply(const QByteArray &reply)
{
    const QString text = BytesAsText(reply);
    const int trimmedLength = int(TrimmedText(text).size());
    if (trimmedLength > 6)
        return text.mid(trimmedLength - 6, 6);
    return text;
}

QString UniqueIDFromReply(const QByteArray &reply)
{
    const QString text = BytesAsText(reply);
    if (TrimmedText(text).size() <= 4)
        return text;
    return text.right(4);
}

// The member line must stay declared before replies: members are initialised in that order, and
// replies is built from the functions line has just taken over.
THexAxisProtocol::THexAxisProtocol(TStageLine stageLine)
    : line(std::move(stageLine)), replies(line.read, line.waiting, line.write, line.pause)
{
}

QByteArray THexAxisProtocol::AxisCommand(qint32 address, char axis, qint32 target) const
{
    // Address 2, axis 'y' and target 100 give "2Y0064".
    return Hex(address, 1) + QByteArray(1, axis).toUpper() + Hex(target, 4);
}

bool THexAxisProtocol::SkipsTargets(qint32 unitID) const
{
    return unitID >= 1 && unitID <= 119;
}

// One unit further on is the nearest target an early controller executes.
qint32 THexAxisProtocol::ExecutableTarget(qint32 target) const
{
    const qint32 high = Delphi::Div(target, 256);
    const qint32 low = Delphi::Mod(target, 256);
    // Target 511 is 0x01FF, and 1 + 255 = 256, so 512 is sent instead; 256 is 0x0100, adds up to 1
    // and stays.
    if (high + low != 256)
        return target;
    return Delphi::Add(target, 1);
}

QByteArray THexAxisProtocol::TakeMoveReply()
{
    return line.read();
}

QByteArray THexAxisProtocol::QueryCommand(TStageQuery query) const
{
    return query == TStageQuery::serialNumber ? QByteArray("?") : QByteArray("Q");
}

IStageProtocol::TAnswer THexAxisProtocol::Ask(TStageQuery query, int timeoutMs)
{
    const TStageReplies::TAnswer answer =
        replies.Ask(QueryCommand(query), identificationTries, timeoutMs);
    return {answer.reply, answer.delayMs};
}

QString THexAxisProtocol::SerialNumberFromReply(const QByteArray &reply) const
{
    return ::SerialNumberFromReply(reply);
}

QString THexAxisProtocol::UniqueIDFromReply(const QByteArray &reply) const
{
    return ::UniqueIDFromReply(reply);
}
