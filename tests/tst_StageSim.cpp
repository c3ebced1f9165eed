// The simulated stage controller: how it cuts the byte stream into commands,
// what a peer on the pseudo-terminal sees, and the stand-alone program.

#include "CommandSplitter.h"
#include "SimCommandLine.h"
#include "StageController.h"
#include "StageSimulator.h"
#include "TextEscapes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <asm-generic/ioctls.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The texts an unchanged options object answers with; parsesCommandLine checks that they are the
// defaults. The carriage return is part of the serial reply, so a full read of it takes 14 bytes,
// while the unique id ends without a terminator.
const QByteArray defaultSerial = "S/N 123456789\r";
const QByteArray defaultId = "ID0042";

// An empty chunk stands for an idle gap on the line.
QStringList SplitToLog(const QByteArrayList &chunks)
{
    // One splitter lives through all chunks, so bytes held back from one chunk can be completed by
    // the next.
    TCommandSplitter splitter;
    QStringList lines;
    auto take = [&](const QList<TStageCommand> &commands) {
        for (const TStageCommand &command : commands)
            lines.append(command.LogLine());
    };
    for (const QByteArray &chunk : chunks)
        take(chunk.isEmpty() ? splitter.IdleGap() : splitter.Feed(chunk));
    // A move at the very end is held back because it may still grow. Without this last gap it
    // would be missing from the returned lines.
    take(splitter.IdleGap());
    return lines;
}

// The client end of the line, opened as the application's serial layer does.
class TClientLine
{
public:
    // With configureRaw false the terminal settings stay as the simulator left them, so a test can
    // inspect them. A failed open leaves m_fd at -1; callers see it through IsOpen or a failing
    // Write.
    explicit TClientLine(const QString &path, bool configureRaw = true)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
        // O_CLOEXEC keeps the descriptor out of started programs. O_NONBLOCK means a read or write
        // never hangs; Wait and Write use poll to wait instead.
        m_fd =
            open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0 && configureRaw) {
            termios settings;
            tcgetattr(m_fd, &settings);
            cfmakeraw(&settings);
            tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~TClientLine()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The object owns its descriptor. A copy would close the same number twice, and the second
    // close could hit an unrelated file opened in between.
    TClientLine(const TClientLine &) = delete;
    TClientLine &operator=(const TClientLine &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Returns true once the line has accepted every byte, which does not mean the simulator has
    // processed them. Tests therefore wait for a reply, a log count or HasHandled before they look
    // at the simulator's state.
    bool Write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                // A write may take only part of the data, so the next pass continues behind the
                // bytes already accepted.
                done += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                // The line is full for now: wait up to 100 ms for room, then try again whatever
                // poll reported. Errors other than EAGAIN and EINTR end the write with false.
                pollfd fd = {m_fd, POLLOUT, 0};
                poll(&fd, 1, 100);
            } else {
                return false;
            }
        }
        return true;
    }

    // Reads until count bytes came or timeoutMs passed.
    QByteArray Read(int count, int timeoutMs = 2000)
    {
        // On a timeout the bytes collected so far are returned, so a failed comparison shows how
        // much of the reply came. No more than count bytes are taken; surplus ones stay on the
        // line for a following ReadUntilQuiet to find.
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < count && timer.elapsed() < timeoutMs) {
            // Time can run out between the loop's check and this line. The clamp to 0 matters
            // because poll takes a negative timeout as wait forever.
            if (Wait(std::max(0, int(timeoutMs - timer.elapsed()))))
                bytes += ReadAvailable(count - int(bytes.size()));
        }
        return bytes;
    }

    // Everything that arrives until the line has been quiet for quietMs.
    QByteArray ReadUntilQuiet(int quietMs)
    {
        QByteArray bytes;
        // The wait starts afresh after each arrival, so the total time is not bounded by quietMs.
        // With 0 it only drains what is already there.
        while (Wait(quietMs))
            bytes += ReadAvailable(4096);
        return bytes;
    }

private:
    bool Wait(int timeoutMs)
    {
        // POLLIN is tested as well because poll also returns a positive count for a hang-up or an
        // error, where there may be nothing to read.
        pollfd fd = {m_fd, POLLIN, 0};
        return poll(&fd, 1, timeoutMs) > 0 && (fd.revents & POLLIN);
    }

    QByteArray ReadAvailable(int most)
    {
        QByteArray buffer(most, '\0');
        const ssize_t n = read(m_fd, buffer.data(), size_t(most));
        // End of file and read errors both come back as an empty array; otherwise the buffer is
        // cut to the bytes really read.
        return n > 0 ? buffer.left(int(n)) : QByteArray();
    }

    int m_fd = -1;
};

// Uses lstat, which looks at the link itself and does not follow it. A link whose target is gone
// still counts as existing, so a test can tell a removed link from one left dangling.
bool PathExists(const QString &path)
{
    struct stat info;
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Polls every 5 ms without running an event loop, which is enough because the awaited path is made
// by another process.
bool WaitForPath(const QString &path, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!PathExists(path)) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A file that cannot be opened gives the same empty result as an empty file, so compare against
// non-empty content when existence matters.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path of the built program comes from the environment. When the variable is unset the result
// is empty, which tests can check to fail with a clear message before starting a process.
QString SimulatorProgram()
{
    return qEnvironmentVariable("KORVEL_STAGE_SIM");
}

} // namespace

// Tests the stage simulator in layers: the splitter and the controller called directly, then a
// simulator in this process reached through its pseudo-terminal, then the separate program. Qt
// Test runs each private slot as a test and calls a slot ending in _data first to supply the rows
// for its namesake. The class has no members, so each test builds its own objects and depends on
// no order. Tests on the line write as a client, wait for a reply or a log count, and then compare
// log, positions and received bytes.
class TestStageSim : public QObject
{
    Q_OBJECT

private slots:
    // --- cutting the stream into commands ---
    void splitsStream_data();
    void splitsStream();
    void moveCarriesAddressAxisAndPosition();
    void answersAtOnceWhenTheEndIsKnown();
    void splitAnywhereGivesTheSameCommands();
    void randomGarbageLosesAndInventsNothing();

    // --- texts and the controller's behaviour ---
    void unescapesText_data();
    void unescapesText();
    void refusesBadEscapes_data();
    void refusesBadEscapes();
    void escapedBytesReadBack();
    void earlyFirmwareIgnoresMagicTargets_data();
    void earlyFirmwareIgnoresMagicTargets();

    // --- the in-process simulator on a real pseudo-terminal ---
    void answersOnTheLine_data();
    void answersOnTheLine();
    void gluedCommandsOnTheLine();
    void handledOnceEveryByteIsLogged();
    void noiseIsLoggedAndSkipped();
    void logFileHasOneLinePerCommand();
    void unconfiguredClientSeesARawLine();
    void clientMayReopenTheDevice();
    void exclusiveUseEndsWithTheClient();
    void earlyFirmwareFaultOnTheLine();
    void garbageNeverStopsTheSimulator();
    void linkReplacesStaleLinkAndIsRemoved();
    void refusesToReplaceAFile();
    void refusesAnUnwritableLogFile();

    // --- the program ---
    void parsesCommandLine();
    void programServesThroughLinkUntilSignalled_data();
    void programServesThroughLinkUntilSignalled();
    void helpListsEveryOption();
    void versionAnswersWithoutALink();
    void programRefusesBadArguments_data();
    void programRefusesBadArguments();
};

// Each chunk is handed to the splitter in one call, with an empty one meaning a gap; log holds the
// expected LogLine texts in order.
void TestStageSim::splitsStream_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("log");

    const QString noise = QStringLiteral("noise: \"%1\"");
    // A hexadecimal digit right before an axis letter is the address of the next move. In
    // 0X00000Y0000 the run after X has five digits, but the Y claims the last one, leaving 0000 as
    // the position.
    QTest::newRow("glued") << QByteArrayList{"0X00000Y0000Q?"}
                           << QStringList{"0X0000", "0Y0000", "Q", "?"};
    QTest::newRow("one move") << QByteArrayList{"0XCD14"} << QStringList{"0XCD14"};
    // The same run length as in the glued row, but no axis letter follows, so all five digits
    // belong to the position.
    QTest::newRow("five digits") << QByteArrayList{"0X1CD14"} << QStringList{"0X1CD14"};
    QTest::newRow("five digits glued")
        << QByteArrayList{"0X1CD140Y9024"} << QStringList{"0X1CD14", "0Y9024"};
    QTest::newRow("eight digits") << QByteArrayList{"0X7FFFFFFF"} << QStringList{"0X7FFFFFFF"};
    // Nine digits stand between X and Y: the last is the next address and the other eight,
    // 0000CD14, are the longest position allowed.
    QTest::newRow("eight digits glued")
        << QByteArrayList{"0X0000CD140Y0000"} << QStringList{"0X0000CD14", "0Y0000"};
    QTest::newRow("identify glued after move")
        << QByteArrayList{"0X0000?"} << QStringList{"0X0000", "?"};
    QTest::newRow("repeated single bytes")
        << QByteArrayList{"??QQ"} << QStringList{"?", "?", "Q", "Q"};
    QTest::newRow("longer address") << QByteArrayList{"1AX0000"} << QStringList{"1AX0000"};
    QTest::newRow("split in the digits")
        << QByteArrayList{"0X", "CD", "14"} << QStringList{"0XCD14"};
    QTest::newRow("split before the axis") << QByteArrayList{"0", "X0000"} << QStringList{"0X0000"};
    QTest::newRow("split glued pair")
        << QByteArrayList{"0X00000", "Y0000"} << QStringList{"0X0000", "0Y0000"};
    QTest::newRow("glued across reads")
        << QByteArrayList{"0X0000", "0Y0000"} << QStringList{"0X0000", "0Y0000"};
    QTest::newRow("gap between moves")
        << QByteArrayList{"0X0000", "", "0Y0000"} << QStringList{"0X0000", "0Y0000"};
    // A gap ends whatever is pending. 0X00 is short of the four digits a position needs, and the
    // late 00 is not joined to it, so two separate noise entries result.
    QTest::newRow("gap inside a move")
        << QByteArrayList{"0X00", "", "00"} << QStringList{noise.arg("0X00"), noise.arg("00")};
    QTest::newRow("noise before") << QByteArrayList{"ZZ0X0000"}
                                  << QStringList{noise.arg("ZZ"), "0X0000"};
    QTest::newRow("line ends after")
        << QByteArrayList{"0X0000\r\n"} << QStringList{"0X0000", noise.arg("\\r\\n")};
    QTest::newRow("noise between")
        << QByteArrayList{"Q#!?"} << QStringList{"Q", noise.arg("#!"), "?"};
    QTest::newRow("three digits") << QByteArrayList{"0X012"} << QStringList{noise.arg("0X012")};
    // The run 0120 would be long enough alone, but Y takes its last digit as an address. The
    // remaining 012 is too short, so the first move turns to noise while the second still counts.
    QTest::newRow("three digits glued")
        << QByteArrayList{"0X0120Y0000"} << QStringList{noise.arg("0X012"), "0Y0000"};
    // One digit more than the limit of eight spoils the whole move; it is not cut down to a valid
    // one with a digit left over.
    QTest::newRow("nine digits") << QByteArrayList{"0X000000001"}
                                 << QStringList{noise.arg("0X000000001")};
    // Eight digits are allowed by length, but the value is one above 0x7FFFFFFF, the largest a
    // signed 32-bit position can hold.
    QTest::newRow("above 32-bit range")
        << QByteArrayList{"0X80000000"} << QStringList{noise.arg("0X80000000")};
    QTest::newRow("no address") << QByteArrayList{"X0000"} << QStringList{noise.arg("X0000")};
    QTest::newRow("no position") << QByteArrayList{"0XY0000"} << QStringList{noise.arg("0XY0000")};
    QTest::newRow("lower case") << QByteArrayList{"0xcd14"} << QStringList{noise.arg("0xcd14")};
    QTest::newRow("lower-case digits")
        << QByteArrayList{"0Xcd14?"} << QStringList{noise.arg("0Xcd14"), "?"};
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("control and high bytes")
        << QByteArrayList{QByteArray("\x00\xff?", 3)} << QStringList{noise.arg("\\x00\\xFF"), "?"};
    // Of the 20 zeros the last becomes the address of the Y move, so 19 stay in the noise entry.
    // An overlong run must not swallow the good command behind it.
    QTest::newRow("long digit run then move")
        << QByteArrayList{"0X" + QByteArray(20, '0') + "Y0001"}
        << QStringList{noise.arg("0X" + QByteArray(19, '0')), "0Y0001"};
}

void TestStageSim::splitsStream()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, log);
    QCOMPARE(SplitToLog(chunks), log);
}

void TestStageSim::moveCarriesAddressAxisAndPosition()
{
    TCommandSplitter splitter;
    // The digit 0 before Y and the final ? show where each move ends, so a single Feed returns all
    // three commands and no gap is needed.
    const QList<TStageCommand> commands = splitter.Feed("1AX00FF0Y9024?");
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands[0].kind, TStageCommand::TKind::Move);
    // Address and position are read as hexadecimal: 1A is 26, 00FF is 255 and 9024 is 36900.
    QCOMPARE(commands[0].address, 0x1Au);
    QCOMPARE(commands[0].axis, 'X');
    QCOMPARE(commands[0].position, 255);
    QCOMPARE(commands[1].address, 0u);
    QCOMPARE(commands[1].axis, 'Y');
    QCOMPARE(commands[1].position, 36900);
    QCOMPARE(commands[2].kind, TStageCommand::TKind::Identify);
}

// "?" and "Q" are complete as they arrive; a move may still grow a digit, so
// it waits for the next byte or the idle gap.
void TestStageSim::answersAtOnceWhenTheEndIsKnown()
{
    TCommandSplitter splitter;
    QCOMPARE(splitter.Feed("?").size(), 1);
    QCOMPARE(splitter.Feed("Q").size(), 1);
    QVERIFY(!splitter.HasPending());
    QVERIFY(splitter.Feed("0X0000").isEmpty());
    QVERIFY(splitter.HasPending());
    const QList<TStageCommand> ended = splitter.IdleGap();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended[0].bytes, QByteArray("0X0000"));
    QVERIFY(!splitter.HasPending());
    // A second gap finds nothing pending and must not report the move again.
    QVERIFY(splitter.IdleGap().isEmpty());
}

void TestStageSim::splitAnywhereGivesTheSameCommands()
{
    const QByteArray stream = "0X00000Y0000Q?0XCD140Y9024?Q1X01FF#0X1CD14";
    const QStringList whole = SplitToLog({stream});
    // The unsplit result is first checked against a written-out list. Otherwise the loop below
    // could agree with itself on a wrong answer.
    QCOMPARE(whole, (QStringList{"0X0000", "0Y0000", "Q", "?", "0XCD14", "0Y9024", "?", "Q",
                                 "1X01FF", "noise: \"#\"", "0X1CD14"}));
    // Runs from 1 to size - 1 so that both parts are non-empty, since SplitToLog would take an
    // empty part for an idle gap.
    for (int at = 1; at < stream.size(); ++at)
        QCOMPARE(SplitToLog({stream.left(at), stream.mid(at)}), whole);
}

// Whatever arrives, the pieces put together give the input back, every move
// is well formed, nothing held back grows without bound, and a good command
// after a gap is understood again.
void TestStageSim::randomGarbageLosesAndInventsNothing()
{
    // The seed differs on each run and is printed by the QVERIFY2 checks along with the round;
    // putting it here by hand repeats a failing run.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // Purely random bytes seldom form a command. About half of the chunks are drawn from these
    // characters to produce many moves, near misses and overlong digit runs.
    const QByteArray protocolBytes = "0123456789ABCDEFXYQ?";
    // One to eight address digits, an axis and four to eight position digits. It checks the form
    // only, not whether the position fits in 32 bits.
    const QRegularExpression movePattern("^[0-9A-F]{1,8}[XY][0-9A-F]{4,8}$");
    TCommandSplitter splitter;
    for (int round = 0; round < 300; ++round) {
        QByteArray input;
        QByteArray output;
        QStringList badPieces;
        // Joins the raw bytes of all commands in order, so comparing output with input later
        // reveals bytes lost, repeated or reordered. Malformed pieces are gathered for the
        // message, because a check inside the lambda would only leave the lambda.
        auto collect = [&](const QList<TStageCommand> &commands) {
            for (const TStageCommand &command : commands) {
                output += command.bytes;
                // A move has to match the pattern, a noise piece may not exceed maxNoiseFragment,
                // and the other kinds are exactly one byte long.
                const bool wellFormed =
                    command.kind == TStageCommand::TKind::Move
                        ? movePattern.match(QString::fromLatin1(command.bytes)).hasMatch()
                    : command.kind == TStageCommand::TKind::Noise
                        ? command.bytes.size() <= TCommandSplitter::maxNoiseFragment
                        : command.bytes.size() == 1;
                if (!wellFormed)
                    badPieces.append(command.LogLine());
            }
        };
        // The upper bound is exclusive: 1 to 39 chunks of 0 to 299 bytes each. An empty chunk here
        // really is an empty Feed, unlike in SplitToLog.
        const int chunks = random.bounded(1, 40);
        for (int c = 0; c < chunks; ++c) {
            QByteArray chunk;
            const int length = random.bounded(0, 300);
            const bool protocolHeavy = random.bounded(2) == 0;
            for (int i = 0; i < length; ++i)
                chunk += protocolHeavy ? protocolBytes[random.bounded(int(protocolBytes.size()))]
                                       : char(random.bounded(256));
            input += chunk;
            collect(splitter.Feed(chunk));
            if (random.bounded(4) == 0)
                collect(splitter.IdleGap());
        }
        // Brings out anything still held back; without it output could be shorter than input
        // although nothing was lost.
        collect(splitter.IdleGap());
        const QString where = QStringLiteral("seed %1, round %2").arg(seed).arg(round);
        QVERIFY2(badPieces.isEmpty(), qPrintable(where + ": " + badPieces.join(", ")));
        QVERIFY2(output == input, qPrintable(where));
        // The splitter is shared by all rounds, so leftovers from the garbage would show up here.
        // The good move has to be held by Feed and then come out alone at the gap.
        const QList<TStageCommand> after = splitter.Feed("0X1234");
        QVERIFY(after.isEmpty());
        const QList<TStageCommand> ended = splitter.IdleGap();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0].position, 0x1234);
    }
    // A flood of digits never completes anything and is handed on as noise.
    int noiseBytes = 0;
    // 100002 bytes go in by one call with no gap after it. More than 99000 must be returned at
    // once, so at most 1001 can still be held back.
    for (const TStageCommand &command : splitter.Feed("0X" + QByteArray(100000, '0')))
        noiseBytes += int(command.bytes.size());
    QVERIFY(noiseBytes > 99000);
}

void TestStageSim::unescapesText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("ID0042") << QByteArray("ID0042");
    QTest::newRow("carriage return")
        << QByteArray("S/N 123456789\\r") << QByteArray("S/N 123456789\r");
    QTest::newRow("line feed, tab") << QByteArray("a\\nb\\tc") << QByteArray("a\nb\tc");
    // After the compiler has read the literal, the text is three backslashes and a quote. The
    // first pair gives one backslash and the second gives the quote.
    QTest::newRow("backslash, quote") << QByteArray("\\\\\\\"") << QByteArray("\\\"");
    QTest::newRow("hex") << QByteArray("\\x41\\x0d\\xFF") << QByteArray("A\r\xFF");
    // \x takes one or two hexadecimal digits. Z is not one, so \x7 gives the byte 0x07 and Z stays
    // as ordinary text.
    QTest::newRow("one hex digit") << QByteArray("\\x7Z") << QByteArray("\x07Z");
    // The expected bytes contain a zero byte, so their length of 3 has to be stated.
    QTest::newRow("nul") << QByteArray("a\\0b") << QByteArray("a\0b", 3);
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestStageSim::unescapesText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    // Filled beforehand so that the row with empty text proves that the result is overwritten and
    // not merely left empty.
    QByteArray result = "untouched";
    QString error;
    QVERIFY(UnescapeText(text, result, error));
    QCOMPARE(result, bytes);
}

void TestStageSim::refusesBadEscapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("unknown escape") << QByteArray("a\\qb");
    QTest::newRow("trailing backslash") << QByteArray("abc\\");
    QTest::newRow("x without digits") << QByteArray("\\xZZ");
}

void TestStageSim::refusesBadEscapes()
{
    QFETCH(QByteArray, text);
    QByteArray result = "untouched";
    QString error;
    QVERIFY(!UnescapeText(text, result, error));
    QVERIFY(!error.isEmpty());
    // A refused text leaves the caller's value alone, even when good characters came before the
    // bad escape, as in a\qb.
    QCOMPARE(result, QByteArray("untouched"));
}

void TestStageSim::escapedBytesReadBack()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QByteArray escaped = EscapeBytes(all);
    // The escaped form is printable ASCII only. Bytes from 0x80 up fail one half of this test
    // whether char is signed or not.
    for (char c : escaped)
        QVERIFY(c >= 0x20 && c < 0x7F);
    QByteArray back;
    QString error;
    QVERIFY(UnescapeText(escaped, back, error));
    // All 256 values survive the round trip, which includes the backslash and the quote that the
    // escaping itself uses.
    QCOMPARE(back, all);
}

// In the magic rows the low byte and the value above it add up to 0x100: 0x01 + 0xFF, 0x80 + 0x80,
// 0xFF + 0x01 and 0x100 + 0x00. In the other rows the sum is 0x02, 0xFF, 0xFF and 0.
void TestStageSim::earlyFirmwareIgnoresMagicTargets_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("magic");
    QTest::newRow("0x01FF") << 0x01FF << true;
    QTest::newRow("0x8080") << 0x8080 << true;
    QTest::newRow("0xFF01") << 0xFF01 << true;
    QTest::newRow("0x10000") << 0x10000 << true;
    QTest::newRow("0x0200") << 0x0200 << false;
    QTest::newRow("0x01FE") << 0x01FE << false;
    QTest::newRow("0x00FF") << 0x00FF << false;
    QTest::newRow("0") << 0 << false;
}

// The application's correction (one more than a magic target) must always
// reach an early controller.
void TestStageSim::earlyFirmwareIgnoresMagicTargets()
{
    QFETCH(int, target);
    QFETCH(bool, magic);
    TStageSimOptions options;
    options.earlyFirmware = true;
    TStageController early(options);
    // The braces are needed: with round brackets this line would declare a function instead of an
    // object.
    TStageController current{TStageSimOptions()};
    TStageCommand move;
    move.kind = TStageCommand::TKind::Move;
    move.axis = 'Y';
    // Both the early controller and its comparison must be told apart from doing nothing. A start
    // at 100, which is no target in the rows, makes an ignored move visible as an unchanged 100.
    move.position = 100;
    early.Execute(move);
    move.position = target;
    early.Execute(move);
    current.Execute(move);
    QCOMPARE(early.Position('Y'), magic ? 100 : target);
    QCOMPARE(current.Position('Y'), target);
    QCOMPARE(early.Position('X'), 0);
    // For 0x01FF this is 0x0200, which an early controller obeys. The step is run only for magic
    // targets, since those are the ones that get corrected.
    move.position = target + 1;
    if (magic) {
        early.Execute(move);
        QCOMPARE(early.Position('Y'), target + 1);
    }
}

// The first three columns set up the simulator and the last two give one command with its full
// answer. An empty reply means that nothing at all may come back.
void TestStageSim::answersOnTheLine_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<QByteArray>("moveReply");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("identify") << false << false << QByteArray() << QByteArray("?") << defaultSerial;
    QTest::newRow("unique id") << false << false << QByteArray() << QByteArray("Q") << defaultId;
    QTest::newRow("move, no reply")
        << false << false << QByteArray() << QByteArray("0X0000") << QByteArray();
    QTest::newRow("move reply") << false << false << QByteArray("OK\r") << QByteArray("0XCD14")
                                << QByteArray("OK\r");
    // The move reply belongs to moves only; an identify request still gets the serial text.
    QTest::newRow("move reply, identify")
        << false << false << QByteArray("OK\r") << QByteArray("?") << defaultSerial;
    QTest::newRow("unknown identify")
        << false << true << QByteArray() << QByteArray("?") << QByteArray("?");
    QTest::newRow("unknown unique id")
        << false << true << QByteArray() << QByteArray("Q") << QByteArray("?");
    // In unknown mode a move is answered with ? even though a move reply is set.
    QTest::newRow("unknown move") << false << true << QByteArray("OK") << QByteArray("0Y9024")
                                  << QByteArray("?");
    QTest::newRow("silent identify")
        << true << false << QByteArray() << QByteArray("?") << QByteArray();
    QTest::newRow("silent unique id")
        << true << false << QByteArray() << QByteArray("Q") << QByteArray();
    QTest::newRow("silent move") << true << false << QByteArray("OK") << QByteArray("0X0000")
                                 << QByteArray();
    QTest::newRow("silent wins over unknown")
        << true << true << QByteArray() << QByteArray("?") << QByteArray();
    // Unknown mode is on here, so this shows that noise gets no ? either.
    QTest::newRow("noise is not answered")
        << false << true << QByteArray() << QByteArray("zz") << QByteArray();
}

// The client blocks this thread in poll while it waits, so replies have to come without help from
// this thread's event loop.
void TestStageSim::answersOnTheLine()
{
    QFETCH(bool, silent);
    QFETCH(bool, unknown);
    QFETCH(QByteArray, moveReply);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);

    TStageSimOptions options;
    options.silent = silent;
    options.unknown = unknown;
    options.moveReply = moveReply;
    TStageSimulator simulator(options);
    QVERIFY2(simulator.Start(), qPrintable(simulator.ErrorString()));
    TClientLine line(simulator.DevicePath());
    QVERIFY(line.IsOpen());
    QVERIFY(line.Write(command));
    // Waits until the command has been handled. For a move that happens only after the idle gap,
    // and without the wait a silent row could pass simply because nothing had been processed yet.
    QVERIFY(simulator.WaitForLogCount(1, 2000));
    if (!reply.isEmpty())
        QCOMPARE(line.Read(int(reply.size())), reply);
    // Anything sent beyond the expected reply would show up within these 100 ms.
    QCOMPARE(line.ReadUntilQuiet(100), QByteArray());
    QCOMPARE(simulator.Log().size(), 1);
}

void TestStageSim::gluedCommandsOnTheLine()
{
    TStageSimulator simulator;
    QVERIFY2(simulator.Start(), qPrintable(simulator.ErrorString()));
    TClientLine line(simulator.DevicePath());
    QVERIFY(line.Write("0X12340Y0567Q?"));
    const QByteArray replies = defaultId + defaultSerial;
    // Replies keep the order of the commands, id before serial. Since ? comes last, its answer
    // also means that both moves before it are done, so log and positions can be compared without
    // another wait.
    QCOMPARE(line.Read(int(replies.size())), replies);
    QCOMPARE(simulator.Log(), (QStringList{"0X1234", "0Y0567", "Q", "?"}));
    QCOMPARE(simulator.Position('X'), 0x1234);
    QCOMPARE(simulator.Position('Y'), 0x0567);
    QCOMPARE(simulator.ReceivedBytes(), QByteArray("0X12340Y0567Q?"));
}

// A move's digits are open-ended: its bytes are handled, and in the log, only after the idle
// gap; a test that waits for every byte it wrote to be handled sees the whole move.
void TestStageSim::handledOnceEveryByteIsLogged()
{
    TStageSimulator simulator;
    QVERIFY(simulator.Start());
    // HasHandled counts bytes, not commands: 0 is true before any input, and the six bytes of
    // 0X1234 make 6 true but not 7.
    QVERIFY(simulator.HasHandled(0));
    QVERIFY(!simulator.HasHandled(1));
    TClientLine line(simulator.DevicePath());
    QVERIFY(line.Write("0X1234"));
    QElapsedTimer timer;
    timer.start();
    while (!simulator.HasHandled(6) && timer.elapsed() < 2000) {
        // Until the gap ends the move, its bytes may be received but not yet logged.
        QVERIFY(simulator.Log().isEmpty() || simulator.Log() == QStringList{"0X1234"});
        QTest::qWait(1);
    }
    QVERIFY(simulator.HasHandled(6));
    QCOMPARE(simulator.Log(), QStringList{"0X1234"});
    QVERIFY(!simulator.HasHandled(7));
}

void TestStageSim::noiseIsLoggedAndSkipped()
{
    TStageSimulator simulator;
    QVERIFY(simulator.Start());
    TClientLine line(simulator.DevicePath());
    QVERIFY(line.Write("ZZ\r0X0001\n"));
    QVERIFY(simulator.WaitForLogCount(3, 2000));
    // The carriage return joins the noise before the move. The line feed ends the move and is then
    // a noise entry of its own, which comes out after the gap, hence three entries.
    QCOMPARE(simulator.Log(), (QStringList{"noise: \"ZZ\\r\"", "0X0001", "noise: \"\\n\""}));
    QCOMPARE(simulator.Position('X'), 1);
    QCOMPARE(line.ReadUntilQuiet(50), QByteArray());
    QVERIFY(line.Write("?"));
    QCOMPARE(line.Read(int(defaultSerial.size())), defaultSerial);
}

// The file is read while the simulator still runs: each line is there as soon
// as the command has been received.
void TestStageSim::logFileHasOneLinePerCommand()
{
    QTemporaryDir dir;
    TStageSimOptions options;
    options.logFile = dir.filePath("commands.log");
    QFile::remove(options.logFile);
    {
        // The old content is missing from the file compared below, so starting has to empty an
        // existing log. The inner scope closes the file before the simulator opens it.
        QFile old(options.logFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("from an earlier run\n");
    }
    TStageSimulator simulator(options);
    QVERIFY2(simulator.Start(), qPrintable(simulator.ErrorString()));
    TClientLine line(simulator.DevicePath());
    QVERIFY(line.Write("0X00000Y0000Qzz"));
    QVERIFY(simulator.WaitForLogCount(4, 2000));
    QCOMPARE(FileBytes(options.logFile), QByteArray("0X0000\n0Y0000\nQ\nnoise: \"zz\"\n"));
    QCOMPARE(simulator.Log(), (QStringList{"0X0000", "0Y0000", "Q", "noise: \"zz\""}));

    // Clears only the list in memory, so the next wait counts from zero again. The file keeps its
    // four lines and gains a fifth.
    simulator.ClearLog();
    QVERIFY(line.Write("?"));
    QVERIFY(simulator.WaitForLogCount(1, 2000));
    QCOMPARE(simulator.Log(), QStringList{"?"});
    QCOMPARE(FileBytes(options.logFile), QByteArray("0X0000\n0Y0000\nQ\nnoise: \"zz\"\n?\n"));
}

// A client that never sets the line up still gets a raw line: no echo, no
// translation of carriage returns or line feeds in either direction.
void TestStageSim::unconfiguredClientSeesARawLine()
{
    TStageSimOptions options;
    // Contains both line-end characters in the middle, so a translation of either one on the way
    // to the client changes the text.
    options.serialText = "S/N\r\n1\r";
    TStageSimulator simulator(options);
    QVERIFY(simulator.Start());
    TClientLine line(simulator.DevicePath(), false);
    termios settings;
    QCOMPARE(tcgetattr(line.Fd(), &settings), 0);
    QVERIFY(!(settings.c_lflag & (ECHO | ICANON | ISIG)));
    QVERIFY(!(settings.c_iflag & (ICRNL | INLCR | IGNCR | IXON)));
    QVERIFY(!(settings.c_oflag & OPOST));
    // Tests the other direction: output processing could turn the line feed into two bytes before
    // it reaches the simulator.
    QVERIFY(line.Write("\n?"));
    QCOMPARE(line.Read(int(options.serialText.size())), options.serialText);
    QCOMPARE(line.ReadUntilQuiet(50), QByteArray());
    // Also rules out echo, which on a pseudo-terminal would send the simulator's own reply back to
    // it as input.
    QCOMPARE(simulator.ReceivedBytes(), QByteArray("\n?"));
}

void TestStageSim::clientMayReopenTheDevice()
{
    TStageSimulator simulator;
    QVERIFY(simulator.Start());
    // Each round closes the device at its end. The simulator sees its only client disappear and
    // must still serve the next one on the same path.
    for (int round = 0; round < 3; ++round) {
        TClientLine line(simulator.DevicePath());
        QVERIFY(line.IsOpen());
        QVERIFY(line.Write("Q"));
        QCOMPARE(line.Read(int(defaultId.size())), defaultId);
    }
    QVERIFY(simulator.IsRunning());
    QCOMPARE(simulator.Log(), (QStringList{"Q", "Q", "Q"}));
}

// A client that takes the line for exclusive use and closes it without
// giving it back must not lock its own next open out.
void TestStageSim::exclusiveUseEndsWithTheClient()
{
    TStageSimulator simulator;
    QVERIFY(simulator.Start());
    {
        TClientLine line(simulator.DevicePath());
        // After this, further opens of the device fail for ordinary users until the exclusive mode
        // ends.
        QCOMPARE(ioctl(line.Fd(), TIOCEXCL), 0);
        int exclusive = 0;
        QCOMPARE(ioctl(line.Fd(), TIOCGEXCL, &exclusive), 0);
        QVERIFY(exclusive);
    }
    QElapsedTimer timer;
    timer.start();
    int exclusive = 1;
    // A refused open leaves exclusive at 1 and the loop tries again. The flag itself is read
    // because a privileged user can open the device in spite of it, so a successful open alone
    // proves nothing.
    while (exclusive && timer.elapsed() < 3000) {
        // Sleeps while no client has the device open, which gives the simulator time to notice the
        // close.
        QThread::msleep(20);
        TClientLine again(simulator.DevicePath());
        if (again.IsOpen())
            ioctl(again.Fd(), TIOCGEXCL, &exclusive);
    }
    QVERIFY(!exclusive);
}

void TestStageSim::earlyFirmwareFaultOnTheLine()
{
    TStageSimOptions early;
    early.earlyFirmware = true;
    for (const bool isEarly : {true, false}) {
        TStageSimulator simulator(isEarly ? early : TStageSimOptions());
        QVERIFY(simulator.Start());
        TClientLine line(simulator.DevicePath());
        // The final ? ends the move at once, so the log count is reached without the idle gap. It
        // adds one entry in each step, giving counts of 2, 5 and 8.
        QVERIFY(line.Write("0X0100?"));
        QVERIFY(simulator.WaitForLogCount(2, 2000));
        QCOMPARE(simulator.Position('X'), 0x100);
        QVERIFY(line.Write("0X01FF0Y8080?"));
        QVERIFY(simulator.WaitForLogCount(5, 2000));
        // 0x1FF and 0x8080 are magic targets: the early controller stays at 0x100 and 0, the
        // current one goes there. The next step sends 0x200 and 0x8081, one more each, and both
        // controllers obey.
        QCOMPARE(simulator.Position('X'), isEarly ? 0x100 : 0x1FF);
        QCOMPARE(simulator.Position('Y'), isEarly ? 0 : 0x8080);
        QVERIFY(line.Write("0X02000Y8081?"));
        QVERIFY(simulator.WaitForLogCount(8, 2000));
        QCOMPARE(simulator.Position('X'), 0x200);
        QCOMPARE(simulator.Position('Y'), 0x8081);
    }
}

void TestStageSim::garbageNeverStopsTheSimulator()
{
    TStageSimulator simulator;
    QVERIFY(simulator.Start());
    TClientLine line(simulator.DevicePath());
    // A fixed seed, so each run sends the same bytes.
    QRandomGenerator random(20240611);
    QByteArray garbage;
    while (garbage.size() < 64 * 1024) {
        QByteArray chunk;
        const int length = random.bounded(1, 2000);
        for (int i = 0; i < length; ++i)
            chunk += char(random.bounded(256));
        QVERIFY(line.Write(chunk));
        garbage += chunk;
        // Random bytes contain ? and Q, which are answered. Taking the replies away keeps them
        // from filling the line and stalling the exchange.
        line.ReadUntilQuiet(0);
    }
    QElapsedTimer timer;
    timer.start();
    while (simulator.ReceivedBytes().size() < garbage.size() && timer.elapsed() < 5000)
        QThread::msleep(10);
    QCOMPARE(simulator.ReceivedBytes(), garbage);
    // Discards late replies and gives a pending move time to end. Otherwise old answers would mix
    // with the one read below, and an old command could appear in the cleared log.
    line.ReadUntilQuiet(100);
    simulator.ClearLog();
    QVERIFY(line.Write("?"));
    QCOMPARE(line.Read(int(defaultSerial.size())), defaultSerial);
    QCOMPARE(simulator.Log(), QStringList{"?"});
}

void TestStageSim::linkReplacesStaleLinkAndIsRemoved()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyStage");
    // The link's target does not exist, as after a simulator that ended without removing its link.
    QVERIFY(QFile::link("/nonexistent/pts/99", link));
    {
        TStageSimulator simulator;
        QVERIFY2(simulator.Start(link), qPrintable(simulator.ErrorString()));
        QCOMPARE(QFileInfo(link).symLinkTarget(), simulator.DevicePath());
        TClientLine line(link);
        QVERIFY(line.Write("?"));
        QCOMPARE(line.Read(int(defaultSerial.size())), defaultSerial);
        simulator.Stop();
        QVERIFY(!PathExists(link));
        // The same object can be started again after Stop and sets its link anew. This time the
        // destructor has to remove it, which is checked after the block.
        QVERIFY(simulator.Start(link));
        QVERIFY(PathExists(link));
    }
    QVERIFY(!PathExists(link));
    // QDir::System is needed to have broken links listed; the directory must hold no leftover of
    // any kind, not just lack the link's name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
}

void TestStageSim::refusesToReplaceAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    const QString log = dir.filePath("stage.log");
    // The log file exists too, because a successful start would empty it. Its content must
    // survive, so the refusal has to come before the log is opened for writing.
    for (const QString &file : {path, log}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("keep me");
    }
    TStageSimOptions options;
    options.logFile = log;
    TStageSimulator simulator(options);
    QVERIFY(!simulator.Start(path));
    QVERIFY(simulator.ErrorString().contains(path));
    QVERIFY(!simulator.IsRunning());
    QCOMPARE(FileBytes(path), QByteArray("keep me"));
    QCOMPARE(FileBytes(log), QByteArray("keep me"));
    // No additional entry, such as a half-made link under another name, may stay behind after the
    // refusal.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{"notes.txt", "stage.log"}));
}

void TestStageSim::refusesAnUnwritableLogFile()
{
    QTemporaryDir dir;
    TStageSimOptions options;
    options.logFile = dir.filePath("missing/commands.log");
    TStageSimulator simulator(options);
    QVERIFY(!simulator.Start(dir.filePath("ttyStage")));
    QVERIFY(simulator.ErrorString().contains(options.logFile));
    // A start that fails because of the log leaves no link either, so nobody finds a path that
    // leads nowhere.
    QVERIFY(!PathExists(dir.filePath("ttyStage")));
}

void TestStageSim::parsesCommandLine()
{
    // Covers both ways to give a value, as the next argument and after an equals sign. Escapes are
    // resolved while parsing: the two characters \r become one carriage return. The list does not
    // include the program's name.
    const TSimCommandLine line = TSimCommandLine::Parse(
        {"--link", "/tmp/ttyStage", "--serial", "S/N 1\\r", "--id=ID7", "--move-reply", "OK\\r\\n",
         "--silent", "--unknown", "--early-firmware", "--log", "/tmp/stage.log", "--reply-delay",
         "15"});
    QCOMPARE(line.error, QString());
    QCOMPARE(line.options.replyDelayMs, 15);
    QVERIFY(!line.showHelp);
    QCOMPARE(line.linkPath, QString("/tmp/ttyStage"));
    QCOMPARE(line.options.serialText, QByteArray("S/N 1\r"));
    QCOMPARE(line.options.idText, QByteArray("ID7"));
    QCOMPARE(line.options.moveReply, QByteArray("OK\r\n"));
    QVERIFY(line.options.silent && line.options.unknown && line.options.earlyFirmware);
    QCOMPARE(line.options.logFile, QString("/tmp/stage.log"));

    // Only the required link is given, so everything else compared below is a default.
    const TSimCommandLine defaults = TSimCommandLine::Parse({"--link", "/tmp/ttyStage"});
    QCOMPARE(defaults.error, QString());
    QCOMPARE(defaults.options.serialText, defaultSerial);
    QCOMPARE(defaults.options.idText, defaultId);
    QCOMPARE(defaults.options.moveReply, QByteArray());
    QVERIFY(!defaults.options.silent && !defaults.options.unknown &&
            !defaults.options.earlyFirmware);
    QCOMPARE(defaults.options.logFile, QString());
    QCOMPARE(defaults.options.replyDelayMs, 0);
}

void TestStageSim::programServesThroughLinkUntilSignalled_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestStageSim::programServesThroughLinkUntilSignalled()
{
    QFETCH(int, signalNumber);
    QVERIFY2(!SimulatorProgram().isEmpty(), "KORVEL_STAGE_SIM is not set");
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyStage");
    const QString log = dir.filePath("stage.log");
    QProcess program;
    program.start(SimulatorProgram(),
                  {"--link", link, "--log", log, "--serial", "S/N 42\\r", "--move-reply", "OK"});
    QVERIFY(program.waitForStarted());
    // The appearing link is the sign that the program is ready for a client.
    QVERIFY(WaitForPath(link, 5000));
    {
        TClientLine line(link);
        QVERIFY(line.IsOpen());
        QVERIFY(line.Write("?"));
        QCOMPARE(line.Read(7), QByteArray("S/N 42\r"));
        QVERIFY(line.Write("0XCD14"));
        // The program answers the move only once the idle gap has ended it; the read's 2 seconds
        // leave room for that.
        QCOMPARE(line.Read(2), QByteArray("OK"));
    }
    // Read while the program is still running, so each line must reach the file without waiting
    // for the exit.
    QCOMPARE(FileBytes(log), QByteArray("?\n0XCD14\n"));
    QCOMPARE(kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(5000));
    // A process killed by the signal would be reported as CrashExit. A normal exit with code 0 and
    // no link left shows that the program caught the signal and cleaned up.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!PathExists(link));
    QVERIFY(program.readAllStandardOutput().contains(link.toLocal8Bit()));
}

void TestStageSim::helpListsEveryOption()
{
    QVERIFY2(!SimulatorProgram().isEmpty(), "KORVEL_STAGE_SIM is not set");
    QProcess program;
    program.start(SimulatorProgram(), {"--help"});
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray help = program.readAllStandardOutput();
    // The program prints exactly the parser's help text and one newline, so the checks below hold
    // for both.
    QCOMPARE(QString::fromLocal8Bit(help), TSimCommandLine::HelpText() + '\n');
    // Options with a value are listed with their placeholder. A new option has to be added here by
    // hand to be covered.
    for (const char *option : {"--link PATH", "--serial TEXT", "--id TEXT", "--move-reply TEXT",
                               "--silent", "--unknown", "--early-firmware", "--log FILE", "--help",
                               "--reply-delay MS", "--version"})
        QVERIFY2(help.contains(option), option);
    QVERIFY(help.contains("\\r (carriage return)"));
    QVERIFY(help.contains("noise: "));
}

void TestStageSim::versionAnswersWithoutALink()
{
    for (const char *option : {"--version", "-v"}) {
        QProcess program;
        program.start(SimulatorProgram(), {option});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        // The text is compared in full, so a change of the version number has to be made here as
        // well.
        QCOMPARE(program.readAllStandardOutput(), QByteArray("korvel-stage-sim 2.51\n"));
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
}

void TestStageSim::programRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // @LINK stands for a path in a temporary directory that does not exist yet when the rows are
    // made; the test puts the real path in.
    QTest::newRow("unknown option")
        << QStringList{"--link", "@LINK", "--baud", "9600"} << "unknown option --baud";
    QTest::newRow("no link") << QStringList{"--silent"} << "--link PATH is required";
    QTest::newRow("link without value") << QStringList{"--link"} << "--link needs a value";
    QTest::newRow("bad escape") << QStringList{"--link", "@LINK", "--id", "ID\\q"}
                                << "--id: unknown escape \\q";
    QTest::newRow("value for a switch")
        << QStringList{"--link", "@LINK", "--silent=yes"} << "--silent takes no value";
    QTest::newRow("delay that is no number")
        << QStringList{"--link", "@LINK", "--reply-delay", "soon"}
        << "--reply-delay needs milliseconds from 0 to 10000";
}

void TestStageSim::programRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY2(!SimulatorProgram().isEmpty(), "KORVEL_STAGE_SIM is not set");
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyStage");
    // Replaces the marker in whichever argument contains it and leaves rows without it unchanged.
    arguments.replaceInStrings("@LINK", link);
    QProcess program;
    program.start(SimulatorProgram(), arguments);
    QVERIFY(program.waitForFinished(5000));
    // Bad arguments give exit code 2 and a single line on standard error that names the problem
    // and points to the help.
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("korvel-stage-sim: %1 (see --help)\n").arg(message));
    // Several rows do name a usable link, so this shows that the arguments are refused before
    // anything is created.
    QVERIFY(!PathExists(link));
}

// Supplies a main function with a QCoreApplication, so no display is needed. The moc include below
// it is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStageSim)
#include "tst_StageSim.moc"
