// The quoted-field splitter on any line, with any delimiter and quote character: it ends, and
// the count it gives is the number of fields it made.

#include "FuzzSupport.h"
#include "KORlibUtils.h"
#include "TextFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    const QChar delimiter = QChar(input.Byte());
    const QChar quote = QChar(input.Byte());
    const bool plain = input.Flag();
    const QString line = Win1252::Decode(input.Rest());
    QStringList fields;
    const int count = plain ? ParsePlainQuotedStr(line, fields, delimiter, quote)
                            : ParseQuotedStr(line, fields, delimiter, quote);
    FUZZ_CHECK(count == -1 || count == fields.size(), line);
    return 0;
}
