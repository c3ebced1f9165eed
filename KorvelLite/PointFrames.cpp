/*
 * Ties a count's camera frames to its points by listening to the run's signals. A frame is
 * captured as a point is about to be logged, held until the run says that the point is logged, and
 * then handed to the writer with the point's position and key. The capture is a function that
 * yields the picture later, so slow drawing can happen away from the run's thread. Follow starts
 * the work and Stop ends it; between them the writer exists, and the slots connected to the run
 * rely on that.
 */
#include "PointFrames.h"

#include "Dialogs.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointCountRun.h"
#include "SectionRecipe.h"
#include "SteppingStage.h"
#include "VirtualSection.h"

#include <QDir>
#include <QFileInfo>

namespace FrameTakers {

// The picture is fetched while the taker runs, and the capture it returns only hands over that
// held image. A stage that moves on afterwards therefore cannot change the frame. Without a camera
// function the image is null.
TFrameTaker Now(TFrameNow frameNow)
{
    return [frameNow = std::move(frameNow)](const TFrameRequest &request) -> TFrameCapture {
        const QImage image = frameNow ? frameNow(request) : QImage();
        return [image] { return image; };
    };
}

// The capture holds its own copy of the request and a share of the source, so it can still be
// drawn after the taker has been replaced or cleared.
TFrameTaker Drawn(std::shared_ptr<TFrameSource> source)
{
    return [source = std::move(source)](const TFrameRequest &request) -> TFrameCapture {
        // Only the writer's thread draws with this source, one frame after another.
        return [source, request] { return source->Frame(request); };
    };
}

// A recipe that cannot be loaded gives an empty taker, which Follow treats as taking no frames.
TFrameTaker ForSettings(const TCameraSettings &settings, TFrameNow cameraFrame, QString &error)
{
    if (settings.device != CameraSettings::virtualSectionDevice)
        return Now(std::move(cameraFrame));
    TSectionRecipe recipe;
    if (!SectionRecipe::Load(settings.recipe, recipe, error))
        return {};
    return Drawn(std::make_shared<TVirtualSection>(recipe, settings.seed));
}

} // namespace FrameTakers

TPointFrames::TPointFrames(QObject *parent) : QObject(parent) {}

TPointFrames::~TPointFrames()
{
    // Lets go of the run and waits for the writer while the other members still exist.
    Stop();
}

QString TPointFrames::Folder() const
{
    return writer ? writer->Folder() : QString();
}

void TPointFrames::Follow(TPointCountRun &followed, const TCameraSettings &chosen,
                          TFrameTaker frameTaker)
{
    // The earlier run is let go before anything is decided, so both early returns below leave the
    // object idle: no run, no writer, and Saving() answering fsNever.
    Stop();
    if (!followed.klState)
        return;
    const QString folder = FramesFolderFor(followed.klState->lgFileName1);
    const bool takesFrames = chosen.saving != TFrameSaving::fsNever && frameTaker;
    // A count that took frames before keeps them in step with its records even when no new
    // frames are taken.
    if (!takesFrames &&
        !QFileInfo::exists(QDir(folder).filePath(TFrameManifest::ManifestName())))
        return;
    run = &followed;
    settings = chosen;
    // With saving forced to never, neither PointBeingLogged nor RequestFrame gets as far as
    // calling a taker that may be empty. Undone and changed points still reach the writer.
    if (!takesFrames)
        settings.saving = TFrameSaving::fsNever;
    taker = std::move(frameTaker);
    reported = false;
    writer = std::make_unique<TFrameWriter>(folder);
    // Connected ahead of Open, so that a failure signalled while opening is reported too.
    connect(writer.get(), &TFrameWriter::failed, this, &TPointFrames::ReportOnce);
    connect(writer.get(), &TFrameWriter::frameSaved, this, &TPointFrames::frameSaved);
    writer->Open(run->ItemisedList().RecordCount());
    connect(run, &TPointCountRun::pointBeingLogged, this, &TPointFrames::PointBeingLogged);
    connect(run, &TPointCountRun::pointLogged, this, &TPointFrames::PointLogged);
    connect(run, &TPointCountRun::pointUndone, this,
            [this](qint32 point) { PointUndone(point); });
    connect(run, &TPointCountRun::pointChanged, this,
            [this](qint32 point, QChar key) { PointChanged(point, key); });
}

void TPointFrames::Stop()
{
    // The run is disconnected before the writer goes, because PointUndone and PointChanged use the
    // writer without a check. The pointer may already be null when the run was destroyed first.
    if (run)
        disconnect(run, nullptr, this, nullptr);
    run = nullptr;
    writer.reset(); // waits for what it was asked to write
    taken = {};
    takenPoint = 0;
    ForgetRequest();
}

QPoint TPointFrames::StagePosition() const
{
    const TSteppingStage *stage =
        run && run->microscopeSlide ? run->microscopeSlide->steppingStage : nullptr;
    return stage ? QPoint(stage->x, stage->y) : QPoint();
}

// Stage steps become microns through the stage's increments: x = 12 with an increment of 50
// microns gives a centre 600 microns along. Without a stage the centre keeps the value a new
// request starts with.
TFrameRequest TPointFrames::RequestAt(qint32 x, qint32 y) const
{
    const TSteppingStage *stage =
        run && run->microscopeSlide ? run->microscopeSlide->steppingStage : nullptr;
    TFrameRequest request;
    if (stage)
        request.centreMicrons =
            QPointF(x * stage->xIncrementInMicrons, y * stage->yIncrementInMicrons);
    request.size = settings.resolution;
    request.objective = settings.objective;
    request.crossed = crossed_;
    return request;
}

// The picture is taken now but kept back until a key is logged at the same position. A second
// request replaces the first.
bool TPointFrames::RequestFrame()
{
    if (Saving() != TFrameSaving::fsOnRequest)
        return false;
    requestedAt = StagePosition();
    requested = taker(RequestAt(requestedAt.x(), requestedAt.y()));
    emit frameRequestChanged(true);
    return true;
}

// The signal goes out only when a request was really held, so clearing twice does not announce
// twice.
void TPointFrames::ForgetRequest()
{
    const bool had = static_cast<bool>(requested);
    requested = {};
    if (had)
        emit frameRequestChanged(false);
}

// Decides which capture belongs to the point. A requested frame counts only where it was asked
// for: asked at (4, 7) but logged at (5, 7), the point gets no frame and the request is dropped.
void TPointFrames::PointBeingLogged(qint32 point, QChar, qint32 x, qint32 y)
{
    taken = {};
    takenPoint = 0;
    if (settings.saving == TFrameSaving::fsEveryPoint) {
        taken = taker(RequestAt(x, y));
    } else if (requested && requestedAt == QPoint(x, y)) {
        taken = requested;
    }
    if (taken)
        takenPoint = point;
    ForgetRequest();
}

// Saves only a capture made for this very point number. One left from a point that was announced
// but not logged is cleared at the next announcement.
void TPointFrames::PointLogged(qint32 point, QChar key, qint32 x, qint32 y)
{
    if (!taken || takenPoint != point)
        return;
    TFrameEntry entry;
    entry.point = point;
    entry.x = x;
    entry.y = y;
    entry.key = key;
    entry.file = FrameFileName(point, CameraSettings::FormatSuffix(settings.format));
    writer->Save(entry, std::move(taken));
    // A moved-from function has no guaranteed state, so it is emptied explicitly before the next
    // test of it.
    taken = {};
    takenPoint = 0;
}

void TPointFrames::PointUndone(qint32 point)
{
    // Back has moved the stage: a frame asked for at the point it left is not of it.
    ForgetRequest();
    writer->Remove(point);
}

void TPointFrames::PointChanged(qint32 point, QChar key)
{
    writer->SetKey(point, key);
}

void TPointFrames::ReportOnce(const QString &reason)
{
    if (reported)
        return;
    // Set before the message box opens, since the box runs an event loop in which further failures
    // can arrive. Follow clears it, so each followed count can report once.
    reported = true;
    MessageDlg(QStringLiteral("The camera frames of this count cannot be saved in the folder "
                              "\"%1\".\n\n%2\n\nThe count goes on; a point whose frame cannot "
                              "be saved has none.")
                   .arg(QDir::toNativeSeparators(Folder()), reason),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}
