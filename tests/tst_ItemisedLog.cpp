// The itemised list holds a count's lines as the file's bytes and finds a line from the nearest
// of a few marks: every edit, on either side of a mark and at the ends, must leave each line,
// the file's bytes, the counts per key and the saved file exactly as a plain list of lines
// gives them.

#include "ItemisedLog.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Records of uneven length, so that a wrong mark shows as a wrong line.
QString Record(int i)
{
    const QChar key = QChar(char16_t('A' + i % 5));
    return QString::number(key.unicode()) + QLatin1Char(',') + key + QLatin1Char(',') +
           QString::number(i * 37 % 100000) + QLatin1Char(',') + QString::number(i);
}

QStringList Count(int records)
{
    QStringList lines{QStringLiteral("KORVEL lite logging file 1"),
                      QStringLiteral("01/01/2026 10:00:00")};
    for (int i = 0; i < records; ++i)
        lines << Record(i);
    return lines;
}

qint32 RecordsWithKey(const QStringList &lines, QChar key)
{
    qint32 n = 0;
    for (int i = 2; i < lines.size(); ++i)
        n += RetrieveKeyFromRecord(lines[i], QLatin1Char(',')) == key ? 1 : 0;
    return n;
}

void CompareWithLines(const TItemisedLog &log, const QStringList &lines)
{
    QCOMPARE(log.Count(), lines.size());
    QCOMPARE(log.rowCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(log.Line(i), lines[i]);
    QCOMPARE(log.Lines(), lines);
    QCOMPARE(log.FileBytes(), JoinTextLines(lines));
    for (const QChar key : {QLatin1Char('A'), QLatin1Char('C'), QLatin1Char('E')})
        QCOMPARE(log.RecordsWithKeysIn({QString(key)}), RecordsWithKey(lines, key));
}

} // namespace

class TestItemisedLog : public QObject
{
    Q_OBJECT

private slots:
    void editsKeepEveryLine_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("index");
        // Lines 0 and 1 are the header; marks fall on lines 0, 64, 128 ...
        for (const int index : {0, 2, 63, 64, 65, 127, 128, 201}) {
            for (const char *edit : {"remove", "longer", "shorter"}) {
                // The run removes records only; a header line it may rewrite.
                if (index < 2 && edit[0] == 'r')
                    continue;
                QTest::addRow("%s line %d of 202", edit, index)
                    << 200 << QString::fromLatin1(edit) << index;
            }
        }
        QTest::addRow("remove the only record") << 1 << "remove" << 2;
        // 65 lines: line 64 is alone after its mark.
        QTest::addRow("remove the mark's only line") << 63 << "remove" << 64;
        QTest::addRow("remove the line before it") << 63 << "remove" << 63;
        QTest::addRow("remove the first record of 129") << 127 << "remove" << 2;
    }
    void editsKeepEveryLine()
    {
        QFETCH(int, records);
        QFETCH(QString, edit);
        QFETCH(int, index);
        QStringList lines = Count(records);
        TItemisedLog log;
        log.SetLayout(2, QLatin1Char(','));
        log.Load(lines);
        CompareWithLines(log, lines);

        if (edit == QLatin1String("remove")) {
            log.RemoveAt(index);
            lines.removeAt(index);
        } else {
            const QString replacement = edit == QLatin1String("longer")
                                            ? lines[index] + QStringLiteral(",'a longer note'")
                                            : QStringLiteral("67,C,1,2");
            log.ReplaceAt(index, replacement);
            lines[index] = replacement;
        }
        CompareWithLines(log, lines);

        // Lines added after the edit land after the right line, across the next mark.
        for (int i = 0; i < 70; ++i) {
            log.Append(Record(1000 + i));
            lines << Record(1000 + i);
        }
        CompareWithLines(log, lines);
        // Removed down to the header and grown again.
        while (log.Count() > 2) {
            log.RemoveAt(log.Count() - 1);
            lines.removeLast();
        }
        CompareWithLines(log, lines);
        log.Append(Record(7));
        lines << Record(7);
        CompareWithLines(log, lines);
    }

    // A save after keys appends them to the file; a save after an edit replaces it whole: the
    // file on the disk is the list's bytes either way.
    void savedFileIsTheList()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("count.lg1");
        QStringList lines = Count(130);
        TItemisedLog log;
        log.SetLayout(2, QLatin1Char(','));
        log.Load(lines);
        QVERIFY(log.SaveTo(path));
        QCOMPARE(ReadFileBytes(path), JoinTextLines(lines));
        for (int i = 0; i < 5; ++i) {
            log.Append(Record(500 + i));
            lines << Record(500 + i);
            QVERIFY(log.SaveTo(path));
            QCOMPARE(ReadFileBytes(path), JoinTextLines(lines));
        }
        log.RemoveAt(64);
        lines.removeAt(64);
        QVERIFY(log.SaveTo(path));
        QCOMPARE(ReadFileBytes(path), JoinTextLines(lines));
        log.Append(Record(9));
        lines << Record(9);
        QVERIFY(log.SaveTo(path));
        QCOMPARE(ReadFileBytes(path), JoinTextLines(lines));
    }
};

QTEST_MAIN(TestItemisedLog)
#include "tst_ItemisedLog.moc"
