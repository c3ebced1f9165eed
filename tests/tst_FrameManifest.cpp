// The frames folder of a count and its manifest: the bytes written, read back as written, a
// malformed row reported with the file and the line, an absent manifest an empty one, and the
// images kept in step with the rows when a point is undone or a record deleted.

#include "FrameManifest.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a manifest row with its arguments in the order of the file's columns: point, x, y, key,
// file name.
TFrameEntry Entry(qint32 point, qint32 x, qint32 y, QChar key, const QString &file)
{
    TFrameEntry entry;
    entry.point = point;
    entry.x = x;
    entry.y = y;
    entry.key = key;
    entry.file = file;
    return entry;
}

// Images whose bytes say which point they were taken at.
void PutImages(const QString &folder, const std::vector<qint32> &points, const QString &suffix)
{
    // mkpath succeeds when the folder already exists, so a second call for the same folder adds
    // images to those there. That is how one test mixes JPG and PNG frames.
    QDir().mkpath(folder);
    for (const qint32 point : points)
        QVERIFY(WriteFileBytes(QDir(folder).filePath(FrameFileName(point, suffix)),
                               "taken at " + QByteArray::number(point)));
}

// Names come back sorted as text, so the expected lists must be in that order too: "10.jpg" would
// come before "2.jpg". Only the manifest is left out, so an image that should have been deleted or
// renamed shows up as an extra name.
QStringList ImagesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeAll(TFrameManifest::ManifestName());
    return names;
}

} // namespace

// Checks the manifest both in memory and on the disk. Tests that touch files use a temporary
// folder of their own, so they share no state and can run in any order. A function ending in _data
// supplies the rows for the test of the same name, which runs once for each row.
class TestFrameManifest : public QObject
{
    Q_OBJECT

private slots:
    // Only the last extension gives way to "_frames". Earlier dots belong to the stem, so
    // "run.2026.01.lg1" keeps "run.2026.01", and a name without a dot just gets the suffix.
    void folderBesideThePair_data()
    {
        QTest::addColumn<QString>("itemised");
        QTest::addColumn<QString>("folder");
        QTest::newRow("lg1") << "/data/counts/granite.lg1" << "/data/counts/granite_frames";
        QTest::newRow("dots in the stem")
            << "/data/counts/run.2026.01.lg1" << "/data/counts/run.2026.01_frames";
        QTest::newRow("no extension") << "/data/run" << "/data/run_frames";
    }
    void folderBesideThePair()
    {
        QFETCH(QString, itemised);
        QFETCH(QString, folder);
        QCOMPARE(FramesFolderFor(itemised), folder);
    }

    // The exact bytes matter here, so the expected text is spelled out instead of being built with
    // the code under test. The folder does not exist beforehand; Write has to make it.
    void bytesOfTheManifest()
    {
        QTemporaryDir dir;
        TFrameManifest manifest(dir.filePath("run_frames"));
        // The points are put in as 17, 2, 9 and must be written as 2, 9, 17: the rows are ordered
        // by point, not by insertion.
        manifest.Put(Entry(17, 5650, 1000, QLatin1Char('Q'), "17.jpg"));
        // A comma as the key is also the field separator, so it has to be written in quotes or the
        // row would split into six fields.
        manifest.Put(Entry(2, -40, 0, QLatin1Char(','), "2.png"));
        // The key is one QChar but two bytes in UTF-8, C3 A9. The comma in the file name forces
        // quotes round that field as well.
        manifest.Put(Entry(9, 1, 2, QChar(0x00E9), "neuf, bis.jpg"));
        QString error;
        QVERIFY2(manifest.Write(error), qPrintable(error));
        QCOMPARE(ReadFileBytes(dir.filePath("run_frames/manifest.csv")),
                 QByteArray("point,x_units,y_units,key,file\n"
                            "2,-40,0,\",\",2.png\n"
                            "9,1,2,\xC3\xA9,\"neuf, bis.jpg\"\n"
                            "17,5650,1000,Q,17.jpg\n"));

        TFrameManifest back;
        QVERIFY2(TFrameManifest::Read(dir.filePath("run_frames"), back, error), qPrintable(error));
        // The order, the quoting and the encoding must all survive the round trip for the entries
        // to compare equal.
        QCOMPARE(back.Entries(), manifest.Entries());
        QVERIFY(back.Find(9));
        QCOMPARE(back.Find(9)->file, QStringLiteral("neuf, bis.jpg"));
        // Find gives a null result for a point without a row, so callers must test it before using
        // it.
        QVERIFY(!back.Find(10));
        QCOMPARE(back.ImagePath(*back.Find(17)),
                 QDir(dir.path()).absoluteFilePath("run_frames/17.jpg"));
    }

    // A count without frames still gets a manifest, holding the header line and no rows.
    void anEmptyCountHasTheHeaderOnly()
    {
        QTemporaryDir dir;
        TFrameManifest manifest(dir.filePath("f"));
        QString error;
        QVERIFY(manifest.Write(error));
        QCOMPARE(ReadFileBytes(dir.filePath("f/manifest.csv")),
                 QByteArray("point,x_units,y_units,key,file\n"));
    }

    // There is one row for each point. A second Put for point 1 replaces position, key and file
    // name together, while SetKey changes the key alone and returns false when the point has no
    // row.
    void putReplacesThePointsRow()
    {
        TFrameManifest manifest("x");
        manifest.Put(Entry(1, 0, 0, QLatin1Char('A'), "1.jpg"));
        manifest.Put(Entry(1, 5, 5, QLatin1Char('B'), "1.png"));
        QCOMPARE(manifest.Entries().size(), size_t(1));
        QCOMPARE(manifest.Entries()[0], Entry(1, 5, 5, QLatin1Char('B'), "1.png"));
        QVERIFY(manifest.SetKey(1, QLatin1Char('C')));
        QVERIFY(!manifest.SetKey(2, QLatin1Char('C')));
        QCOMPARE(manifest.Entries()[0].key, QLatin1Char('C'));
    }

    void absentManifestIsEmpty_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no folder") << false;
        QTest::newRow("folder without a manifest") << true;
    }
    void absentManifestIsEmpty()
    {
        QFETCH(bool, folderExists);
        QTemporaryDir dir;
        const QString folder = dir.filePath("run_frames");
        if (folderExists)
            QDir().mkpath(folder);
        // The manifest starts with a foreign folder and a row, so the test fails if Read merely
        // leaves its target alone. Both must be replaced even when there is nothing to read.
        TFrameManifest manifest(QStringLiteral("left over"));
        manifest.Put(Entry(1, 0, 0, QLatin1Char('A'), "1.jpg"));
        QString error;
        QVERIFY(TFrameManifest::Read(folder, manifest, error));
        QVERIFY(manifest.Entries().empty());
        QCOMPARE(manifest.Folder(), folder);
        // An absent manifest is a normal result, so Read returns true and leaves no error text.
        QVERIFY(error.isEmpty());
    }

    void readsWhatOthersMayWrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::newRow("no final line end") << QByteArray("point,x_units,y_units,key,file\n"
                                                         "1,2,3,A,1.jpg") << 1;
        // The key field of the second row is a quoted, doubled quote: the outer pair encloses the
        // field and the inner pair stands for one quote character, so the key is a single quote
        // mark.
        QTest::newRow("CR LF") << QByteArray("point,x_units,y_units,key,file\r\n"
                                             "1,2,3,A,1.jpg\r\n4,5,6,\"\"\"\",4.jpg\r\n") << 2;
        // A file of no bytes counts as a manifest without rows; the header is demanded only when
        // there is some content.
        QTest::newRow("empty file") << QByteArray() << 0;
    }
    void readsWhatOthersMayWrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QTemporaryDir dir;
        QVERIFY(WriteFileBytes(dir.filePath("manifest.csv"), bytes));
        TFrameManifest manifest;
        QString error;
        QVERIFY2(TFrameManifest::Read(dir.path(), manifest, error), qPrintable(error));
        QCOMPARE(int(manifest.Entries().size()), rows);
        if (rows == 2)
            QCOMPARE(manifest.Entries()[1], Entry(4, 5, 6, QLatin1Char('"'), "4.jpg"));
    }

    void malformedRowIsReported_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("message");
        const QByteArray good = "1,10,20,A,1.jpg\n";
        QTest::newRow("wrong header") << QByteArray("point,x,y,key,file\n")
            << "The frames manifest \"%1\" does not begin with "
               "\"point,x_units,y_units,key,file\" (line 1).";
        // The %1 stays in the text until the test fills in the path, because the temporary folder
        // is not known yet.
        const QString row = QStringLiteral("The frames manifest \"%1\" has a malformed row at line 3: ");
        QTest::newRow("too few fields") << good + "2,10,20,A\n" << row + "it has 4 fields instead of 5.";
        QTest::newRow("too many fields")
            << good + "2,10,20,A,2.jpg,x\n" << row + "it has 6 fields instead of 5.";
        QTest::newRow("point not a number")
            << good + "two,10,20,A,2.jpg\n" << row + "the point \"two\" is not a whole number from 1.";
        QTest::newRow("point zero")
            << good + "0,10,20,A,0.jpg\n" << row + "the point \"0\" is not a whole number from 1.";
        // Points must strictly increase from row to row, so a repeated one is refused.
        QTest::newRow("point repeated")
            << good + "1,10,20,A,1.jpg\n" << row + "point 1 does not follow point 1.";
        QTest::newRow("x not a number")
            << good + "2,1.5,20,A,2.jpg\n" << row + "x \"1.5\" is not a whole number.";
        // The number is well formed but larger than 2147483647, the most a qint32 can hold, and
        // gets the same message as text that is no number.
        QTest::newRow("y out of range")
            << good + "2,1,99999999999,A,2.jpg\n" << row + "y \"99999999999\" is not a whole number.";
        QTest::newRow("key of two characters")
            << good + "2,1,2,AB,2.jpg\n" << row + "the key \"AB\" is not one character.";
        QTest::newRow("no key") << good + "2,1,2,,2.jpg\n" << row + "the key \"\" is not one character.";
        // The file must be a plain name. A path leading up or starting at the root is refused, so
        // a row cannot refer to a file elsewhere.
        QTest::newRow("file outside the folder")
            << good + "2,1,2,A,../run.lg1\n"
            << row + "the file \"../run.lg1\" is not a name inside the folder.";
        QTest::newRow("absolute file")
            << good + "2,1,2,A,/etc/passwd\n"
            << row + "the file \"/etc/passwd\" is not a name inside the folder.";
        QTest::newRow("no file") << good + "2,1,2,A,\n"
                                 << row + "the file \"\" is not a name inside the folder.";
        QTest::newRow("open quote")
            << good + "2,1,2,A,\"2.jpg\n" << row + "a quote is out of place.";
        // The blank line is reported, not skipped. The row after it repeats point 1 and would be
        // refused too, but the first fault in the file is the one reported.
        QTest::newRow("blank line") << good + "\n" + good << row + "the row is empty.";
    }
    void malformedRowIsReported()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The wrong header row brings its own first line, so the good header is left out for it.
        // Comparing with a QByteArray compares the text of the tag and not two pointers.
        const QByteArray header = QTest::currentDataTag() == QByteArray("wrong header")
                                      ? QByteArray()
                                      : QByteArray("point,x_units,y_units,key,file\n");
        QVERIFY(WriteFileBytes(dir.filePath("manifest.csv"), header + rows));
        TFrameManifest manifest;
        QString error;
        QVERIFY(!TFrameManifest::Read(dir.path(), manifest, error));
        QCOMPARE(error, message.arg(QDir::toNativeSeparators(dir.filePath("manifest.csv"))));
    }

    void backRemovesTheLastFrame()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("run_frames");
        PutImages(folder, {1, 2, 3}, "jpg");
        TFrameManifest manifest(folder);
        for (qint32 p = 1; p <= 3; ++p)
            manifest.Put(Entry(p, p * 10, 0, QLatin1Char('A'), FrameFileName(p, "jpg")));
        QString error;
        // Write is never called in this test, so the manifest read below was saved by DeletePoint
        // itself, along with the removal of the image.
        QVERIFY2(manifest.DeletePoint(3, error), qPrintable(error));
        QCOMPARE(ImagesIn(folder), QStringList({"1.jpg", "2.jpg"}));
        QCOMPARE(ReadFileBytes(folder + "/manifest.csv"),
                 QByteArray("point,x_units,y_units,key,file\n1,10,0,A,1.jpg\n2,20,0,A,2.jpg\n"));
        // A point without a frame changes nothing.
        QVERIFY(manifest.DeletePoint(7, error));
        QCOMPARE(ImagesIn(folder), QStringList({"1.jpg", "2.jpg"}));
    }

    // Deleting a point moves every later one down by one, and the image names follow. With point 2
    // deleted, point 4 becomes 3 and 4.png becomes 3.png, keeping its suffix, position and key.
    // The contents column tells which image ended up under a name: "taken at 4" inside 3.png shows
    // it was renamed.
    void deleteRenumbersTheLaterFrames_data()
    {
        QTest::addColumn<qint32>("deleted");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<QList<QByteArray>>("contents");
        // Points 1..4 have frames, except point 3 (the camera failed there); 4 is a PNG.
        QTest::newRow("first") << 1
            << QByteArray("1,20,0,B,1.jpg\n3,40,0,D,3.png\n")
            << QStringList({"1.jpg", "3.png"})
            << QList<QByteArray>({"taken at 2", "taken at 4"});
        QTest::newRow("middle") << 2
            << QByteArray("1,10,0,A,1.jpg\n3,40,0,D,3.png\n")
            << QStringList({"1.jpg", "3.png"})
            << QList<QByteArray>({"taken at 1", "taken at 4"});
        // Point 3 has no image to remove, yet the later frame must still move from 4 to 3.
        QTest::newRow("point without a frame") << 3
            << QByteArray("1,10,0,A,1.jpg\n2,20,0,B,2.jpg\n3,40,0,D,3.png\n")
            << QStringList({"1.jpg", "2.jpg", "3.png"})
            << QList<QByteArray>({"taken at 1", "taken at 2", "taken at 4"});
        QTest::newRow("last") << 4
            << QByteArray("1,10,0,A,1.jpg\n2,20,0,B,2.jpg\n")
            << QStringList({"1.jpg", "2.jpg"})
            << QList<QByteArray>({"taken at 1", "taken at 2"});
    }
    void deleteRenumbersTheLaterFrames()
    {
        QFETCH(qint32, deleted);
        QFETCH(QByteArray, manifest);
        QFETCH(QStringList, images);
        QFETCH(QList<QByteArray>, contents);
        QTemporaryDir dir;
        const QString folder = dir.filePath("run_frames");
        PutImages(folder, {1, 2}, "jpg");
        PutImages(folder, {4}, "png");
        TFrameManifest frames(folder);
        frames.Put(Entry(1, 10, 0, QLatin1Char('A'), "1.jpg"));
        frames.Put(Entry(2, 20, 0, QLatin1Char('B'), "2.jpg"));
        frames.Put(Entry(4, 40, 0, QLatin1Char('D'), "4.png"));
        QString error;
        QVERIFY2(frames.DeleteAndRenumber(deleted, error), qPrintable(error));
        // The data rows leave out the header, so it is put in front here.
        QCOMPARE(ReadFileBytes(folder + "/manifest.csv"),
                 "point,x_units,y_units,key,file\n" + manifest);
        QCOMPARE(ImagesIn(folder), images);
        for (int i = 0; i < images.size(); ++i)
            QCOMPARE(ReadFileBytes(QDir(folder).filePath(images[i])), contents[i]);
        // Reading the folder again shows that the manifest in memory and the one on disk agree
        // after the renumbering.
        TFrameManifest back;
        QVERIFY(TFrameManifest::Read(folder, back, error));
        QCOMPARE(back.Entries(), frames.Entries());
    }

    void manifestThatCannotBeSavedIsReported()
    {
        QTemporaryDir dir;
        // A file where the folder should be.
        QVERIFY(WriteFileBytes(dir.filePath("run_frames"), "not a folder"));
        TFrameManifest manifest(dir.filePath("run_frames"));
        QString error;
        QVERIFY(!manifest.Write(error));
        // Only the start of the message is compared; what follows it is left open.
        QVERIFY2(error.startsWith(QStringLiteral("The folder \"%1\" cannot be made")
                                      .arg(QDir::toNativeSeparators(dir.filePath("run_frames")))),
                 qPrintable(error));
        // The failed save must leave the file that stands in the way untouched.
        QCOMPARE(ReadFileBytes(dir.filePath("run_frames")), QByteArray("not a folder"));
    }
};

QTEST_GUILESS_MAIN(TestFrameManifest)
#include "tst_FrameManifest.moc"
