// The readers a resumed count uses, on any record: the position, the key and the comment. They
// end, and the itemised list keeps its lines, and the file's bytes equal to them, as lines go.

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
        FUZZ_CHECK(log.Lines() == lines, log.Lines().join('\n'));
        FUZZ_CHECK(log.FileBytes() == JoinTextLines(lines), log.Lines().join('\n'));
        FUZZ_CHECK(log.Line(log.Count() - 1) == lines.last(), lines.last());
        lines.removeAt(log.Count() / 2);
        log.RemoveAt(log.Count() / 2);
    }
    return 0;
}
