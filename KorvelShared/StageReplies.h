#pragma once
// The controller's answers to the identification queries ("?", "Q"): the query and answer
// timing of the HexAxis protocol (HexAxisProtocol). An answer carries no end marker: it is
// whole once nothing more waits on the line. A controller answers its queries one after the
// other, in order, so what arrives between two queries, or later than the timeout after a query
// while an earlier one is still owed an answer, is the earlier query's late answer: it is
// drained and noted as slow, never taken for the answer to the query just sent. A query is sent
// again only when the one before it has had its time to be answered: the first try listens on
// well past the timeout, so that a slow controller is heard before a second query is piled on.

#include <QByteArray>
#include <QElapsedTimer>

#include <deque>
#include <functional>

class TStageReplies
{
public:
    // read gives what the port holds now (never waits); waiting gives how many received bytes
    // the driver still holds; write sends a query and says whether it went out; pause waits a
    // little while the line is watched.
    using TRead = std::function<QByteArray()>;
    using TWaiting = std::function<quint32()>;
    using TWrite = std::function<bool(const QByteArray &)>;
    using TPause = std::function<void(int milliseconds)>;
    TStageReplies(TRead read, TWaiting waiting, TWrite write, TPause pause);

    struct TAnswer
    {
        QByteArray reply;   // empty: no answer in time
        qint64 delayMs = 0; // from the query to the first byte of its answer
    };

    // Sends query up to tries times. Each try waits up to timeoutMs for its answer; the first
    // also listens on up to lateFactor times as long, so that a slow controller is heard
    // before a second query is piled onto it.
    TAnswer Ask(const QByteArray &query, int tries, int timeoutMs);
    // What arrived since the last look: earlier queries' late answers, and the leftovers of
    // moves. Gives the leftovers that answer no query.
    QByteArray Drain();
    // The longest an answer has taken in this contact when it was longer than the timeout
    // asked for; 0 when every answer came in time.
    qint64 SlowestLateAnswerMs() const { return slowestLateMs; }
    // A new line (the port opened again): nothing sent before is waited for any more.
    void Forget();

    static constexpr int lateFactor = 4;
    // An unanswered query is let go after this long: a controller that lost it will not answer.
    static constexpr int unansweredForgottenMs = 10000;
    static constexpr int watchStepMs = 5;
    static constexpr int longestReplyMs = 1000;
    static constexpr int maxReplyBytes = 1 << 16;

private:
    struct TBurst
    {
        QByteArray bytes;
        qint64 arrivedMs = 0;
    };
    // What has arrived, read until nothing more waits on the line.
    TBurst ReadBurst();
    // The burst is the late answer to the oldest query still owed one.
    void AttributeToOldest(const TBurst &burst);
    void LetGoOfOldQueries();

    TRead read;
    TWaiting waiting;
    TWrite write;
    TPause pause;
    QElapsedTimer clock;
    std::deque<qint64> unanswered; // when each unanswered query was sent, oldest first
    int lastTimeoutMs = 0;
    qint64 slowestLateMs = 0;
};
