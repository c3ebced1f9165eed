// Every itemised record the run writes is read back unchanged: its four fields by the splitter
// that checks the pair, its position, key and comment by the readers that resume a count, and
// a pair holding it passes the check.

#include "CumulativeTable.h"
#include "FuzzRecords.h"
#include "ItemisedLog.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "TextFile.h"

#include <QDir>
#include <QStringList>

namespace {

QString Number(qint64 value)
{
    return QString::number(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    const QChar d = FuzzDelimiter(input);
    const qint32 skipKey = input.Flag() ? 10 : 32;
    const TPointCountKeyRules rules(input.Flag(), skipKey, d);
    qint32 code = 0;
    QChar key;
    if (!FuzzLoggedKey(input, rules, code, key))
        return 0;
    const qint32 x = input.Integer();
    const qint32 y = input.Integer();
    const QString comment = input.Flag() ? FuzzComment(input) : QString();

    // As the run writes it, and as the file gives it back.
    QString record = Number(code) + d + key + d + Number(x) + d + Number(y);
    if (!comment.isEmpty())
        record += d + QuotedComment(comment);
    const QString read = Win1252::Decode(Win1252::Encode(record));
    FUZZ_CHECK(read == record, record);

    QStringList fields;
    ParseQuotedStr(read, fields, d, QLatin1Char('\''));
    FUZZ_CHECK(fields.size() >= (comment.isEmpty() ? 4 : 5), record + " | " + fields.join('|'));
    FUZZ_CHECK(fields[0] == Number(code) && fields[1] == QString(key) &&
                   fields[2] == Number(x) && fields[3] == Number(y),
               record + " | " + fields.join('|'));

    qint32 readX = 0, readY = 0;
    FUZZ_CHECK(RetrieveCoordsFromRecord(read, d, readX, readY) && readX == x && readY == y,
               record);
    FUZZ_CHECK(RetrieveKeyFromRecord(read, d) == key, record);
    QString readComment, withoutComment;
    SplitCommentFromRecord(read, d, readComment, withoutComment);
    // A comment of one character is not told from a record without one.
    if (comment.size() > 1)
        FUZZ_CHECK(readComment == comment, record + " | " + readComment);

    // A pair holding the record passes the check.
    static const QString folder = QDir::homePath();
    const QString file1 = folder + "/fuzz.lg1";
    const QString file2 = folder + "/fuzz.lg2";
    const QString header = QStringLiteral("01/01/2026 10:00:00");
    TCumulativeTable table;
    table.AddToGridCumulative(key, rules.caseSignificant);
    double totalChange = 0;
    table.UpdatePercentAndChangeColumns(1, SkipKeyCharacter(skipKey), totalChange);
    const QString cumulative = table.Records(d).join(" ");
    WriteTextFileAtomically(file1, {"KORVEL lite logging file 1", header, record});
    WriteTextFileAtomically(file2, QStringList{"KORVEL lite logging file 2", header} + table.Records(d));
    QStringList errors;
    const qint32 records = CheckPointCountFilesConsistent(file1, file2, 2, errors, d.unicode());
    FUZZ_CHECK(records == 1 && errors.isEmpty(), record + " | " + cumulative + " | " + errors.join(" / "));
    return 0;
}
