// The port numbering on any stored numbers (any bytes in the Serial_Ports store) and any list
// of attached devices: every attached device gets at most one number and every number one
// device, numbers lie in 1 ... 29, a remembered device that is attached keeps its number, and
// as many devices are numbered as there is room for.

#include "FuzzSupport.h"
#include "Registry.h"
#include "SerialPortNumbers.h"
#include "TextFile.h"

#include <QDir>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    QList<TSerialDevice> attached;
    QSet<QString> identities;
    const int count = input.Choice(40);
    for (int i = 0; i < count; ++i) {
        // Identities are printable text, as the system's names and numbers are.
        QString identity;
        for (const char c : input.Bytes(12))
            identity += QChar(0x21 + quint8(c) % 0x5E);
        if (identity.isEmpty() || identities.contains(identity))
            continue;
        identities.insert(identity);
        attached.append({QStringLiteral("/dev/ttyUSB%1").arg(i), identity});
    }
    QDir().mkpath(TRegistry::StoreLocation() + "/Software/KorvelShared");
    WriteBytesAtomically(TRegistry::StoreLocation() + "/Software/KorvelShared/Serial_Ports.ini",
                         input.Rest());
    const QMap<int, QString> remembered = RememberedSerialPortNumbers();
    const QMap<int, TSerialDevice> numbers = NumberSerialDevices(attached, remembered);

    QSet<QString> numbered;
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        FUZZ_CHECK(it.key() >= 1 && it.key() <= 29, QString::number(it.key()));
        FUZZ_CHECK(identities.contains(it.value().identity), it.value().identity);
        FUZZ_CHECK(!numbered.contains(it.value().identity), it.value().identity);
        numbered.insert(it.value().identity);
    }
    FUZZ_CHECK(numbers.size() == qMin(int(attached.size()), 29), QString::number(numbers.size()));
    for (auto it = remembered.begin(); it != remembered.end(); ++it) {
        // The first number remembered for an attached identity is the one it keeps.
        if (identities.contains(it.value()) && remembered.key(it.value()) == it.key())
            FUZZ_CHECK(numbers.value(it.key()).identity == it.value(), it.value());
    }
    RememberSerialPortNumbers(numbers);
    FUZZ_CHECK(RememberedSerialPortNumbers().size() == numbers.size(),
               QString::number(numbers.size()));
    return 0;
}
