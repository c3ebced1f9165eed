// The consistency check of a pair on any two files, with any delimiter the logging options
// accept, ends; and where a rebuild of the cumulative file is offered (the program finds that
// it mends the pair), the rebuilt pair passes the check.

#include "FuzzRecords.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountRebuild.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    static CKLState *klState = new CKLState;
    TFuzzInput input(data, size);
    klState->delimiterAscii = FuzzDelimiter(input).unicode();
    const QByteArray bytes1 = input.Bytes(4096);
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
