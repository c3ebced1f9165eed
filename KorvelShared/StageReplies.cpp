#include "StageReplies.h"

#include <algorithm>

TStageReplies::TStageReplies(TRead read, TWaiting waiting, TWrite write, TPause pause)
    : read(std::move(read)), waiting(std::move(waiting)), write(std::move(write)),
      pause(std::move(pause))
{
    clock.start();
}

void TStageReplies::Forget()
{
    unanswered.clear();
    slowestLateMs = 0;
}

void TStageReplies::LetGoOfOldQueries()
{
    const qint64 now = clock.elapsed();
    while (!unanswered.empty() && now - unanswered.front() > unansweredForgottenMs)
        unanswered.pop_front();
}

TStageReplies::TBurst TStageReplies::ReadBurst()
{
    TBurst burst;
    burst.bytes = read();
    if (burst.bytes.isEmpty())
        return burst;
    burst.arrivedMs = clock.elapsed();
    // The driver says what is still waiting: the line is read while it holds bytes, and no
    // time is spent listening to a line that has fallen quiet. The queries' own pauses (the
    // watch steps of Ask) give a slow answer its time.
    while (clock.elapsed() - burst.arrivedMs < longestReplyMs &&
           burst.bytes.size() < maxReplyBytes && waiting() > 0) {
        const QByteArray more = read();
        if (more.isEmpty())
            break;
        burst.bytes += more;
    }
    return burst;
}

void TStageReplies::AttributeToOldest(const TBurst &burst)
{
    const qint64 delayMs = burst.arrivedMs - unanswered.front();
    unanswered.pop_front();
    if (delayMs > lastTimeoutMs)
        slowestLateMs = std::max(slowestLateMs, delayMs);
}

QByteArray TStageReplies::Drain()
{
    LetGoOfOldQueries();
    QByteArray leftovers;
    for (TBurst burst = ReadBurst(); !burst.bytes.isEmpty(); burst = ReadBurst()) {
        // Nothing was asked since these came: they answer an earlier query, or a move.
        if (unanswered.empty())
            leftovers += burst.bytes;
        else
            AttributeToOldest(burst);
    }
    return leftovers;
}

TStageReplies::TAnswer TStageReplies::Ask(const QByteArray &query, int tries, int timeoutMs)
{
    lastTimeoutMs = timeoutMs;
    Drain();
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (!write(query))
            return {};
        const qint64 sent = clock.elapsed();
        unanswered.push_back(sent);
        const qint64 limit = attempt == 0 ? qint64(timeoutMs) * lateFactor : timeoutMs;
        while (clock.elapsed() - sent < limit) {
            const TBurst burst = ReadBurst();
            if (burst.bytes.isEmpty()) {
                pause(watchStepMs);
                continue;
            }
            const qint64 sinceSent = burst.arrivedMs - sent;
            // An earlier query still owed an answer may be answered now; an answer within the
            // timeout of this query's own sending is this query's, and the earlier ones were
            // never going to be answered (a controller that ignores "Q", say).
            if (unanswered.size() > 1 && sinceSent > timeoutMs) {
                AttributeToOldest(burst);
                continue;
            }
            unanswered.clear();
            if (sinceSent > timeoutMs)
                slowestLateMs = std::max(slowestLateMs, sinceSent);
            return {burst.bytes, sinceSent};
        }
    }
    return {};
}
