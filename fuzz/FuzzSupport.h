#pragma once
// What every fuzz target shares: a private HOME and a dialog service that answers every box
// (made once per process), a reader that turns the fuzzer's bytes into values, and a check
// that stops the run with a message when a property fails.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

// Once per process: the application object, a private HOME and the quiet dialog service.
// Boxes shown since the last call are forgotten, so that a long run does not grow.
void PrepareFuzzRun();

// The fuzzer's bytes, taken from the front.
class TFuzzInput
{
public:
    TFuzzInput(const uint8_t *data, size_t size) : bytes(reinterpret_cast<const char *>(data), int(size)) {}

    bool AtEnd() const { return at >= bytes.size(); }
    quint8 Byte() { return AtEnd() ? 0 : quint8(bytes[at++]); }
    bool Flag() { return Byte() & 1; }
    qint32 Integer()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return qint32(value);
    }
    // One of count choices.
    int Choice(int count) { return count > 0 ? Byte() % count : 0; }
    // Up to maxLength bytes, ended early by a 0xFF byte.
    QByteArray Bytes(int maxLength)
    {
        QByteArray taken;
        while (!AtEnd() && taken.size() < maxLength) {
            const char c = bytes[at++];
            if (quint8(c) == 0xFF)
                break;
            taken += c;
        }
        return taken;
    }
    QByteArray Rest() { const QByteArray rest = bytes.mid(at); at = int(bytes.size()); return rest; }

private:
    QByteArray bytes;
    int at = 0;
};

// Ends the run with the property that failed and what was found.
[[noreturn]] void FuzzFailure(const char *property, const QString &found);
#define FUZZ_CHECK(condition, found)                                                             \
    do {                                                                                         \
        if (!(condition))                                                                        \
            FuzzFailure(#condition, found);                                                      \
    } while (false)
