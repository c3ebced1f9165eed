// The readers a resumed count uses, on any record: the position, the key and the comment. They
// end, and the itemised list keeps the file's bytes equal to its lines.

#include "FuzzRecords.h"
#include "ItemisedLog.h"
#include "TextFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    const QChar d = input.Flag() ? FuzzDelimiter(input) : QChar(input.Byte());
    QStringList lines = SplitTextLines(input.Rest());
    for (const QString &line : lines) {
        qint32 x = 0, y = 0;
        RetrieveCoordsFromRecord(line, d, x, y);
        RetrieveKeyFromRecord(line, d);
        QString comment, withoutComment;
        SplitCommentFromRecord(line, d, comment, withoutComment);
        FUZZ_CHECK(line.startsWith(withoutComment), line + " | " + withoutComment);
    }
    TItemisedLog log;
    log.SetLayout(2, d);
    log.Load(lines);
    while (log.Count() > 0) {
        FUZZ_CHECK(log.FileBytes() == JoinTextLines(log.Lines()), log.Lines().join('\n'));
        log.RemoveAt(log.Count() / 2);
    }
    return 0;
}
