#pragma once
// The controller's command set the program has always spoken: an axis move is the address in
// hexadecimal, the axis letter and the target as four or more upper-case hexadecimal digits
// ("0X1234"); "?" asks for the serial number or type text, "Q" for the unique identifier.
// Early controllers (identifiers 1 to 119) do not execute a target whose high and low bytes add
// up to 0x100.

#include "StageProtocol.h"
#include "StageReplies.h"

// The serial number in the answer to "?": the six characters that end where the trimmed answer
// ends, or the whole answer when it is short.
QString SerialNumberFromReply(const QByteArray &reply);
// The identifier that ends the answer to "Q": its last four characters, or the whole answer
// when it is short.
QString UniqueIDFromReply(const QByteArray &reply);

class THexAxisProtocol : public IStageProtocol
{
public:
    static QString ProtocolName() { return QStringLiteral("HexAxis"); }
    explicit THexAxisProtocol(TStageLine line);

    QString Name() const override { return ProtocolName(); }
    QByteArray AxisCommand(qint32 address, char axis, qint32 target) const override;
    bool SkipsTargets(qint32 unitID) const override;
    qint32 ExecutableTarget(qint32 target) const override;
    QByteArray TakeMoveReply() override;
    QByteArray QueryCommand(TStageQuery query) const override;
    TAnswer Ask(TStageQuery query, int timeoutMs) override;
    QString SerialNumberFromReply(const QByteArray &reply) const override;
    QString UniqueIDFromReply(const QByteArray &reply) const override;
    qint64 SlowestLateAnswerMs() const override { return replies.SlowestLateAnswerMs(); }
    void Forget() override { replies.Forget(); }

    // How often a query is sent before it counts as unanswered.
    static constexpr int identificationTries = 3;

private:
    TStageLine line;
    TStageReplies replies;
};
