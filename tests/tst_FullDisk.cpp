// A count on a small file system that fills up: the operator is told at the key whose save
// fails, with the file, the system's reason and what to do; nothing on the disk is shortened;
// and once there is room again the next key saves everything.

#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "SlideOnStage.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

// A 64 KiB file system of its own, mounted while the object lives.
class TSmallFileSystem
{
public:
    TSmallFileSystem()
    {
        const QByteArray path = QFile::encodeName(folder.path());
        if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0)
            mounted = true;
        else
            why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TSmallFileSystem()
    {
        if (mounted)
            ::umount2(QFile::encodeName(folder.path()).constData(), MNT_DETACH);
    }
    QString Path(const QString &name) const { return folder.path() + "/" + name; }
    // Writes a file until the file system holds no more.
    void Fill(const QString &name) const
    {
        QFile filler(Path(name));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        // What is left is smaller than a block: the last bytes too.
        while (filler.write("x", 1) == 1) {
        }
    }
    QTemporaryDir folder;
    bool mounted = false;
    QString why;
};

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void aFullDiskIsReportedAtTheKeyAndNothingSavedIsLost()
    {
        TSmallFileSystem disk;
        if (!disk.mounted)
            QSKIP(qPrintable("a 64 KiB tmpfs cannot be mounted here (" + disk.why +
                             "); this test needs root or CAP_SYS_ADMIN"));
        TSlideOnStage rig;
        TMicroscopeSlide &slide = rig.MakeSlide();
        GiveSlideALoggableArea(slide);
        slide.nTarget = 5000;
        CKLState klState;
        klState.delimiterAscii = 44;
        klState.lgFileName1 = disk.Path("run.lg1");
        klState.lgFileName2 = disk.Path("run.lg2");
        QVERIFY(WriteFileBytes(klState.lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState.lgFileName2, header2));
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, &klState, &slide));
        window.show();
        QTest::keyClick(&window, 'a');
        QVERIFY(window.FilesAreUpToDate());

        disk.Fill("filler");
        const QString full = FileFailureText(ENOSPC);
        const QString cumulativeFailed = "Operation \"Save grid to 2nd file\" failed: Cannot save "
                                         "file \"" + klState.lgFileName2 + "\". " + full;
        const QString itemisedFailed =
            "UpdateFiles: Cannot save file \"" + klState.lgFileName1 + "\". " + full;
        const QString checkBackups = "Check backup files: " + klState.lgFileName1 + " and " +
                                     klState.lgFileName2 +
                                     ", and do not proceed until you have taken copies";
        // The itemised file's last page takes a few records more; then its appends fail too.
        bool itemisedRefused = false;
        int keys = 1;
        qint64 longest = ReadFileBytes(klState.lgFileName1).size();
        while (!itemisedRefused && keys < 2000) {
            rig.dialogs.Clear();
            QTest::keyClick(&window, "bcd"[keys % 3]);
            ++keys;
            const QStringList said = rig.dialogs.Texts();
            QVERIFY2(!said.isEmpty(), "a key on a full disk was saved without a word");
            QVERIFY(!window.FilesAreUpToDate());
            itemisedRefused = said.first() == itemisedFailed;
            if (itemisedRefused)
                QCOMPARE(said, (QStringList{itemisedFailed, checkBackups}));
            else
                QCOMPARE(said, QStringList{cumulativeFailed});
            // On the disk: whole records, never fewer than before, each as the count holds it.
            const QByteArray onDisk = ReadFileBytes(klState.lgFileName1);
            QVERIFY(onDisk.size() >= longest);
            QVERIFY(window.ItemisedList().FileBytes().startsWith(onDisk));
            QVERIFY(onDisk.endsWith("\r\n"));
            longest = onDisk.size();
            QVERIFY(ReadFileBytes(klState.lgFileName2).startsWith(header2));
        }
        QVERIFY(itemisedRefused);

        // Room again: the next key saves every point the count holds.
        QVERIFY(QFile::remove(disk.Path("filler")));
        rig.dialogs.Clear();
        QTest::keyClick(&window, 'a');
        QCOMPARE(rig.dialogs.Texts(), QStringList());
        QVERIFY(window.FilesAreUpToDate());
        QCOMPARE(ReadFileBytes(klState.lgFileName1), window.ItemisedList().FileBytes());
        QCOMPARE(window.ItemisedList().RecordCount(), keys + 1);
        QStringList errors;
        QCOMPARE(CheckPointCountFilesConsistent(klState.lgFileName1, klState.lgFileName2, 2, errors,
                                                44),
                 keys + 1);
        QCOMPARE(errors, QStringList());
        QCOMPARE(QDir(disk.folder.path()).entryList(QDir::Files), (QStringList{"run.lg1", "run.lg2"}));
        window.close();
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_FullDisk.moc"
