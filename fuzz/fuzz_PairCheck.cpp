// The consistency check of a pair on any two files, with any delimiter the logging options
// accept, ends; and where a rebuild of the cumulative file is offered (the program finds that
// it mends the pair), the rebuilt pair passes the check.

#include "FuzzRecords.h"
#include "ItemisedLog.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountRebuild.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// Itemised records shaped as the run writes them, though not always with what a count logs:
// any code (control keys too), any key character (the delimiter, "§", a control character),
// any positions, sometimes a comment, sometimes a line of loose bytes.
QByteArray ShapedItemisedRecords(TFuzzInput &input, QChar d)
{
    QStringList records;
    const int count = input.Choice(8);
    for (int i = 0; i < count && !input.AtEnd(); ++i) {
        if (input.Choice(8) == 0) {
            records << Win1252::Decode(input.Bytes(40));
            continue;
        }
        const qint32 code = input.Flag() ? qint32(input.Byte()) : input.Integer();
        const QString key = input.Flag() ? Win1252::Decode(QByteArray(1, char(code)))
                                         : Win1252::Decode(QByteArray(1, char(input.Byte())));
        QString record = QString::number(code) + d + key + d + QString::number(input.Integer()) +
                         d + QString::number(input.Integer());
        if (input.Flag())
            record += d + QuotedComment(FuzzComment(input));
        records << record;
    }
    return Win1252::Encode(records.join("\r\n")) + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    static CKLState *klState = new CKLState;
    TFuzzInput input(data, size);
    const QChar d = FuzzDelimiter(input);
    klState->delimiterAscii = d.unicode();
    const QByteArray bytes1 = input.Flag() ? ShapedItemisedRecords(input, d) : input.Bytes(4096);
    const QByteArray bytes2 = input.Rest();
    static const QString folder = QDir::homePath();
    const QString file1 = folder + "/pair.lg1";
    const QString file2 = folder + "/pair.lg2";
    klState->lgFileName1 = file1;
    klState->lgFileName2 = file2;
    const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
    const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
    WriteBytesAtomically(file1, header1 + bytes1);
    WriteBytesAtomically(file2, header2 + bytes2);

    QStringList errors;
    const qint32 records =
        CheckPointCountFilesConsistent(file1, file2, 2, errors, klState->delimiterAscii);
    FUZZ_CHECK(records >= 0, errors.join(" / "));
    QStringList uncountable;
    if (errors.isEmpty() || !CumulativeFileRebuildMends(*klState, records, errors, uncountable))
        return 0;
    QString error;
    FUZZ_CHECK(RebuildCumulativeFile(file1, file2, *klState, error), error);
    QStringList after;
    CheckPointCountFilesConsistent(file1, file2, 2, after, klState->delimiterAscii);
    FUZZ_CHECK(after.isEmpty(), errors.join(" / ") + " => " + after.join(" / "));
    return 0;
}
