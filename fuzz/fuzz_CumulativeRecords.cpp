// The cumulative record reader on any line ends; and every record the run's table writes is read
// back with its key and its count, whatever keys were counted and in whichever order.

#include "CumulativeTable.h"
#include "FuzzRecords.h"
#include "KorvelLiteLib.h"
#include "TextFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TFuzzInput input(data, size);
    if (input.Flag()) {
        const qint32 delimiter = input.Flag() ? FuzzDelimiter(input).unicode() : input.Byte();
        const QString line = Win1252::Decode(input.Rest());
        QString key;
        double percent = 0;
        qint32 sum = 0;
        ParseCumulativeCountRecord(line, delimiter, key, percent, sum);
        DetectDelimiter(line);
        CumulativeRecordDelimiter(line, delimiter);
        return 0;
    }
    const QChar d = FuzzDelimiter(input);
    const qint32 skipKey = input.Flag() ? 10 : 32;
    const TPointCountKeyRules rules(input.Flag(), skipKey, d);
    TCumulativeTable table;
    qint32 logged = 0;
    while (!input.AtEnd() && logged < 200) {
        qint32 code = 0;
        QChar key;
        if (!FuzzLoggedKey(input, rules, code, key))
            continue;
        table.AddToGridCumulative(key, rules.caseSignificant);
        ++logged;
        double totalChange = 0;
        table.UpdatePercentAndChangeColumns(logged, SkipKeyCharacter(skipKey), totalChange);
    }
    const QStringList records = table.Records(d);
    FUZZ_CHECK(records.size() == table.RowCount(), records.join(" / "));
    qint32 total = 0;
    for (int row = 0; row < records.size(); ++row) {
        // As the file gives it back.
        const QString line = Win1252::Decode(Win1252::Encode(records[row]));
        QString key;
        double percent = 0;
        qint32 sum = 0;
        // Read as the check and the rebuild read it, knowing the configured delimiter.
        const qint32 delimiter = CumulativeRecordDelimiter(line, d.unicode());
        FUZZ_CHECK(delimiter == d.unicode(), line);
        FUZZ_CHECK(ParseCumulativeCountRecord(line, delimiter, key, percent, sum), line);
        FUZZ_CHECK(key == table.Cell(row, TCumulativeTable::colKey), line + " | " + key);
        FUZZ_CHECK(QString::number(sum) == table.Cell(row, TCumulativeTable::colSum), line);
        total += sum;
    }
    FUZZ_CHECK(total == logged, records.join(" / "));
    return 0;
}
