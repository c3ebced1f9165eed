// The camera frames of a count's points, on the simulated stage with the virtual section as the
// camera: the images and the manifest beside the pair kept in step with the records through
// keys, Back, Delete, a reclassification and resume, frames on request, a frame that cannot be
// written reported once while the count goes on, and the run's window with the live view
// beside it that never takes its keyboard.

#include "FrameManifest.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "LiveView.h"
#include "PointCountRun.h"
#include "PointCounting.h"
#include "PointFrames.h"
#include "SectionRecipe.h"
#include "SlideOnStage.h"
#include "TextFile.h"
#include "VirtualSection.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
const QByteArray manifestHeader = "point,x_units,y_units,key,file\n";
const quint64 seed = 7;

TSectionRecipe Granite()
{
    TSectionRecipe recipe;
    QString error;
    SectionRecipe::Load(QStringLiteral("Granite"), recipe, error);
    return recipe;
}

TCameraSettings Settings(TFrameSaving saving, TFrameFormat format = TFrameFormat::ffPng)
{
    TCameraSettings settings;
    settings.device = CameraSettings::virtualSectionDevice;
    settings.recipe = QStringLiteral("Granite");
    settings.seed = seed;
    settings.resolution = QSize(320, 240);
    settings.saving = saving;
    settings.format = format;
    return settings;
}

// Makes a step inside one folder fail with an error number, on whichever thread takes it.
class TFailingFolder : public TFileStepWatcher
{
public:
    TFailingFolder(const QString &folder, TFileStep::TKind kind, int error)
        : folder(QDir(folder).absolutePath()), kind(kind), error(error)
    {
        WatchFileSteps(this);
    }
    ~TFailingFolder() override { WatchFileSteps(nullptr); }
    int BeforeStep(const TFileStep &step) override
    {
        const bool inside = QFileInfo(step.path).absolutePath() == folder;
        return inside && step.kind == kind ? error : 0;
    }

private:
    const QString folder;
    const TFileStep::TKind kind;
    const int error;
};

} // namespace

class TestPointFrames : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    std::unique_ptr<TPointCountRun> run;
    std::unique_ptr<TPointFrames> frames;
    TMicroscopeSlide *slide = nullptr;

    QString Folder() const { return FramesFolderFor(klState->lgFileName1); }
    QByteArray Manifest() const { return ReadFileBytes(Folder() + "/manifest.csv"); }
    QStringList Images() const
    {
        QStringList names = QDir(Folder()).entryList(QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("manifest.csv"));
        return names;
    }
    qint32 X(int k) const { return slide->stepsX.GetInteger(k); }
    qint32 Y(int k) const { return slide->stepsY.GetInteger(k); }
    QByteArray Row(int point, int k, char key, const char *suffix = "png") const
    {
        return QByteArray::number(point) + ',' + QByteArray::number(X(k)) + ',' +
               QByteArray::number(Y(k)) + ',' + key + ',' + QByteArray::number(point) + '.' +
               suffix + '\n';
    }
    // The virtual section's frame with the cross-hairs on the pattern's point k.
    QImage SectionFrameAt(int k) const
    {
        TVirtualSection section(Granite(), seed);
        TFrameRequest request;
        request.centreMicrons = QPointF(X(k) * rig->stage->xIncrementInMicrons,
                                        Y(k) * rig->stage->yIncrementInMicrons);
        request.size = QSize(320, 240);
        return section.Frame(request);
    }
    QImage Image(int point, const char *suffix = "png") const
    {
        return QImage(Folder() + "/" + QString::number(point) + "." + suffix)
            .convertToFormat(QImage::Format_RGB32);
    }

    void OpenRun(int mode, const TCameraSettings &settings, bool takesFrames = true)
    {
        run = std::make_unique<TPointCountRun>();
        run->SetPause([](qint64) {});
        QVERIFY(run->SetUp(mode, globalShared, klState.get(), slide));
        QString error;
        TFrameTaker taker;
        if (takesFrames) {
            taker = FrameTakers::ForSettings(settings, {}, error);
            QVERIFY2(taker, qPrintable(error));
        }
        frames = std::make_unique<TPointFrames>();
        frames->Follow(*run, settings, taker);
        rig->dialogs.Clear();
    }
    void StartNewRun(const TCameraSettings &settings)
    {
        GiveSlideALoggableArea(*slide);
        klState->lgFileName1 = rig->home.DocumentsPath() + "/count.lg1";
        klState->lgFileName2 = rig->home.DocumentsPath() + "/count.lg2";
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
        OpenRun(logModeNew, settings);
    }
    void Type(const QString &keys)
    {
        for (const QChar c : keys)
            run->KeyPress(c);
    }
    void WaitForFrames() { QTRY_VERIFY_WITH_TIMEOUT(frames->Idle(), 20000); }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        klState = std::make_unique<CKLState>();
        klState->delimiterAscii = 44;
    }
    void cleanup()
    {
        frames.reset();
        run.reset();
        klState.reset();
        rig.reset();
    }

    // Each point's frame is the virtual section's field at the point's position, named by the
    // point's number in the format set, with its row in the manifest.
    void everyPointHasItsFrame_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("PNG") << int(TFrameFormat::ffPng);
        QTest::newRow("JPEG") << int(TFrameFormat::ffJpeg);
    }
    void everyPointHasItsFrame()
    {
        QFETCH(int, format);
        const bool png = TFrameFormat(format) == TFrameFormat::ffPng;
        const char *suffix = png ? "png" : "jpg";
        StartNewRun(Settings(TFrameSaving::fsEveryPoint, TFrameFormat(format)));
        QVERIFY(!QFileInfo::exists(Folder()));
        Type("aqa");
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'A', suffix) + Row(2, 1, 'Q', suffix) +
                                 Row(3, 2, 'A', suffix));
        QCOMPARE(Images(), QStringList({QString("1.") + suffix, QString("2.") + suffix,
                                        QString("3.") + suffix}));
        QCOMPARE(ReadFileBytes(Folder() + "/1." + suffix).left(png ? 4 : 3),
                 png ? QByteArray("\x89PNG") : QByteArray("\xFF\xD8\xFF"));
        for (int k = 0; k < 3; ++k) {
            const QImage saved = Image(k + 1, suffix);
            QCOMPARE(saved.size(), QSize(320, 240));
            if (png)
                QCOMPARE(saved, SectionFrameAt(k));
        }
        QVERIFY(rig->dialogs.Texts().isEmpty());
    }

    // Many keys in a row: the frames are written one after another in the order logged.
    void framesAreWrittenInOrder()
    {
        StartNewRun(Settings(TFrameSaving::fsEveryPoint, TFrameFormat::ffJpeg));
        QSignalSpy saved(frames.get(), &TPointFrames::frameSaved);
        QString keys;
        for (int k = 0; k < 25; ++k)
            keys += k % 2 ? QChar('a') : QChar('q');
        Type(keys);
        QCOMPARE(run->ItemisedList().RecordCount(), 25);
        WaitForFrames();
        QTRY_COMPARE(saved.size(), 25);
        QByteArray rows = manifestHeader;
        for (int k = 0; k < 25; ++k) {
            QCOMPARE(saved.at(k).at(0).toInt(), k + 1);
            rows += Row(k + 1, k, k % 2 ? 'A' : 'Q', "jpg");
        }
        QCOMPARE(Manifest(), rows);
    }

    // Back takes the last frame away; Delete takes the record's and renumbers the later ones,
    // so that image n is still the field of record n.
    void backAndDeleteKeepTheFramesInStep()
    {
        StartNewRun(Settings(TFrameSaving::fsEveryPoint));
        Type("abcd");
        run->Back();
        WaitForFrames();
        QCOMPARE(Manifest(),
                 manifestHeader + Row(1, 0, 'A') + Row(2, 1, 'B') + Row(3, 2, 'C'));
        QCOMPARE(Images(), QStringList({"1.png", "2.png", "3.png"}));

        run->DeleteRecord(klState->nHeaderLines + 1); // point 2
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'A') + "2," + QByteArray::number(X(2)) +
                                 ',' + QByteArray::number(Y(2)) + ",C,2.png\n");
        QCOMPARE(Images(), QStringList({"1.png", "2.png"}));
        QCOMPARE(Image(1), SectionFrameAt(0));
        QCOMPARE(Image(2), SectionFrameAt(2));

        // The count goes on where Back left the stage: point 3 is the pattern's point 3.
        Type("e");
        WaitForFrames();
        QCOMPARE(Images(), QStringList({"1.png", "2.png", "3.png"}));
        QVERIFY(Manifest().endsWith("3," + QByteArray::number(X(3)) + ',' +
                                    QByteArray::number(Y(3)) + ",E,3.png\n"));
        QCOMPARE(Image(3), SectionFrameAt(3));
    }

    // A point reclassified keeps its frame under its new key; undone, the old key comes back.
    void aChangedKeyChangesTheRow()
    {
        StartNewRun(Settings(TFrameSaving::fsEveryPoint));
        Type("ab");
        QVERIFY(run->Reclassify(klState->nHeaderLines, QChar('B')));
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'B') + Row(2, 1, 'B'));
        QVERIFY(run->UndoReclassification());
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'A') + Row(2, 1, 'B'));
    }

    // A resumed count keeps the frames of the earlier session and numbers on from its records.
    void resumeContinuesTheNumbering()
    {
        StartNewRun(Settings(TFrameSaving::fsEveryPoint));
        Type("ab");
        WaitForFrames();
        const QByteArray first = ReadFileBytes(Folder() + "/1.png");
        frames.reset();
        run->Finish();
        run.reset();

        OpenRun(logModeResume, Settings(TFrameSaving::fsEveryPoint));
        Type("c");
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'A') + Row(2, 1, 'B') + Row(3, 2, 'C'));
        QCOMPARE(ReadFileBytes(Folder() + "/1.png"), first);
        QCOMPARE(Image(3), SectionFrameAt(2));
    }

    // A count resumed with frames switched off takes no new frames, but the ones it has follow
    // its records through Back and a reclassification.
    void framesOffStillKeepTheEarlierFramesInStep()
    {
        StartNewRun(Settings(TFrameSaving::fsEveryPoint));
        Type("abc");
        WaitForFrames();
        frames.reset();
        run->Finish();
        run.reset();

        OpenRun(logModeResume, Settings(TFrameSaving::fsNever), false);
        Type("d");
        run->Back();
        run->Back();
        QVERIFY(run->Reclassify(klState->nHeaderLines, QChar('B')));
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'B') + Row(2, 1, 'B'));
        QCOMPARE(Images(), QStringList({"1.png", "2.png"}));
        QVERIFY(!frames->RequestFrame());
    }

    // Frames a stopped session left beyond the records (the last records taken away since)
    // are not the new points': their rows and images go when the count is resumed.
    void resumeForgetsFramesBeyondTheRecords()
    {
        StartNewRun(Settings(TFrameSaving::fsEveryPoint));
        Type("ab");
        WaitForFrames();
        frames.reset();
        run->Finish();
        run.reset();
        // Point 3's frame, whose record a crash took away before it reached the disk.
        TFrameManifest manifest;
        QString error;
        QVERIFY(TFrameManifest::Read(Folder(), manifest, error));
        TFrameEntry stale = manifest.Entries().back();
        stale.point = 3;
        stale.file = "3.png";
        manifest.Put(stale);
        QVERIFY(manifest.Write(error));
        QVERIFY(WriteFileBytes(Folder() + "/3.png", ReadFileBytes(Folder() + "/2.png")));

        OpenRun(logModeResume, Settings(TFrameSaving::fsEveryPoint));
        QCOMPARE(run->ItemisedList().RecordCount(), 2);
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(1, 0, 'A') + Row(2, 1, 'B'));
        QCOMPARE(Images(), QStringList({"1.png", "2.png"}));
    }

    // On request, only the point the operator asked for has a frame; a request is forgotten
    // when Back moves the stage away.
    void framesOnRequest()
    {
        StartNewRun(Settings(TFrameSaving::fsOnRequest));
        Type("a");
        QVERIFY(frames->RequestFrame());
        QVERIFY(frames->FrameRequested());
        Type("b");
        QVERIFY(!frames->FrameRequested());
        Type("c");
        QVERIFY(frames->RequestFrame());
        run->Back();
        QVERIFY(!frames->FrameRequested());
        Type("d");
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(2, 1, 'B'));
        QCOMPARE(Images(), QStringList({"2.png"}));
        QCOMPARE(Image(2), SectionFrameAt(1));
    }

    void noFramesWhenTheSettingsSayNever()
    {
        StartNewRun(Settings(TFrameSaving::fsNever));
        QVERIFY(!frames->RequestFrame());
        Type("ab");
        WaitForFrames();
        QVERIFY(!QFileInfo::exists(Folder()));
    }

    // A frame that cannot be written is reported once, naming the folder and the system's
    // reason; every key is still recorded.
    void aFailureIsReportedOnceAndTheCountGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("disk full") << int(TFileStep::TKind::Write) << ENOSPC;
        QTest::newRow("folder not writable") << int(TFileStep::TKind::Create) << EACCES;
    }
    void aFailureIsReportedOnceAndTheCountGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(int, error);
        StartNewRun(Settings(TFrameSaving::fsEveryPoint));
        {
            TFailingFolder failing(Folder(), TFileStep::TKind(kind), error);
            Type("abcab");
            WaitForFrames();
            QCOMPARE(run->ItemisedList().RecordCount(), 5);
            QVERIFY(run->FilesAreUpToDate());
            const QString folder = QDir::toNativeSeparators(Folder());
            QTRY_COMPARE(rig->dialogs.Texts().size(), 1);
            QCOMPARE(rig->dialogs.Texts().at(0),
                     QStringLiteral("The camera frames of this count cannot be saved in the "
                                    "folder \"%1\".\n\nThe frame \"%1/1.png\" cannot be saved: "
                                    "%2\n\nThe count goes on; a point whose frame cannot be "
                                    "saved has none.")
                         .arg(folder, FileFailureText(error)));
            QVERIFY(Images().isEmpty());
        }
        // Once there is room again, the next points have their frames; nothing more is said.
        Type("c");
        WaitForFrames();
        QCOMPARE(Manifest(), manifestHeader + Row(6, 5, 'C'));
        QCOMPARE(rig->dialogs.Texts().size(), 1);
        QCOMPARE(ReadFileBytes(klState->lgFileName1).count("\r\n"), 2 + 6);
    }

    // The run's window: the live view beside it when frames are kept, taking none of its
    // keys; F4 keeps the frame of the point under the cross-hairs.
    void theRunsWindowWithTheLiveView()
    {
        GiveSlideALoggableArea(*slide);
        klState->lgFileName1 = rig->home.DocumentsPath() + "/count.lg1";
        klState->lgFileName2 = rig->home.DocumentsPath() + "/count.lg2";
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.SetUpCamera(Settings(TFrameSaving::fsOnRequest));
        auto *saveFrame = window.findChild<QAction *>("mnuSaveFrame");
        QVERIFY(saveFrame->isVisible());
        QCOMPARE(saveFrame->shortcut(), QKeySequence(Qt::Key_F4));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TfrmLiveView *view = window.LiveView();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(QApplication::activeWindow(), &window);
        QVERIFY(view->geometry().left() > window.geometry().left());

        QTest::keyClick(&window, Qt::Key_A);
        QTest::keyClick(&window, Qt::Key_F4);
        QVERIFY(saveFrame->isChecked());
        QTest::keyClick(&window, Qt::Key_B);
        QVERIFY(!saveFrame->isChecked());
        // A key pressed in the live view is the run's.
        QTest::keyClick(view, Qt::Key_C);
        QCOMPARE(window.ItemisedList().RecordCount(), 3);
        QCOMPARE(QApplication::activeWindow(), &window);
        QTRY_VERIFY_WITH_TIMEOUT(window.Frames().Idle(), 20000);
        QCOMPARE(Manifest(), manifestHeader + Row(2, 1, 'B'));
        QCOMPARE(Image(2), SectionFrameAt(1));

        window.close();
        QVERIFY(!view->isVisible());
        // Settings that keep no frames show no live view.
        window.SetUpCamera(Settings(TFrameSaving::fsNever));
        QVERIFY(!saveFrame->isVisible());
    }
};

QTEST_MAIN(TestPointFrames)
#include "tst_PointFrames.moc"
