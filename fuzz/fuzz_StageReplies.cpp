// The parsing of the controller's answers to "?" and "Q", on any bytes: the serial number is
// the six characters ending where the trimmed answer ends, the identifier the last four.

#include "DelphiRules.h"
#include "FuzzSupport.h"
#include "KORlibUtils.h"
#include "HexAxisProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    const QByteArray reply(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromLatin1(reply);
    const QString serial = SerialNumberFromReply(reply);
    const int trimmed = int(TrimmedText(text).size());
    if (trimmed > 6)
        FUZZ_CHECK(serial.size() == 6 && text.mid(trimmed - 6, 6) == serial, text);
    else
        FUZZ_CHECK(serial == text, text);
    const QString id = UniqueIDFromReply(reply);
    FUZZ_CHECK(trimmed <= 4 ? id == text : id == text.right(4), text);
    qint32 unitID = 0;
    Delphi::TryStrToInt(id, unitID);
    return 0;
}
