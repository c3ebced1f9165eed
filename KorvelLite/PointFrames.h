#pragma once
// The camera frames of a count's points. Following a run, it takes the frame of the field under
// the cross-hairs when a key is logged there (at every point, or at a point the operator asks
// for), and has it written beside the pair by a writer on a thread of its own; Back, Delete and
// a change of a point's key keep the frames and their manifest in step with the records. A
// frame that cannot be written is reported once and the count goes on without it.

#include "CameraSettings.h"
#include "FrameSource.h"
#include "FrameWriter.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "PointCountRun.h"

// Takes the frame at a point on the run's thread, at the moment its key is logged; what it
// gives is turned into the picture on the writer's thread.
using TFrameTaker = std::function<TFrameCapture(const TFrameRequest &request)>;
using TFrameNow = std::function<QImage(const TFrameRequest &request)>;

namespace FrameTakers {
// A camera's picture of the moment, taken at once.
TFrameTaker Now(TFrameNow frameNow);
// A source that draws any position (the virtual section): drawn on the writer's thread from the
// position alone, by a source that only the writer uses.
TFrameTaker Drawn(std::shared_ptr<TFrameSource> source);
// The settings' source: the virtual section drawn by a section of the writer's own, or a
// camera's picture as cameraFrame gives it. Empty, with error set, when the recipe cannot be
// read.
TFrameTaker ForSettings(const TCameraSettings &settings, TFrameNow cameraFrame, QString &error);
} // namespace FrameTakers

class TPointFrames : public QObject
{
    Q_OBJECT
public:
    explicit TPointFrames(QObject *parent = nullptr);
    ~TPointFrames() override;

    // Keeps the frames of run's points in the folder beside its itemised file, as settings say
    // (when, the frame's size and objective, JPEG or PNG), taken by taker. A resumed count keeps
    // the frames it has. Settings that say never (or no taker) take none, but a count that has
    // frames already keeps them in step with its records. A run followed before is let go once
    // its frames are written.
    void Follow(TPointCountRun &run, const TCameraSettings &settings, TFrameTaker taker);
    // Lets the run go once its frames are written.
    void Stop();

    TFrameSaving Saving() const { return writer ? settings.saving : TFrameSaving::fsNever; }
    QString Folder() const;
    // Frames taken in crossed polars rather than plane light (as the live view shows them).
    void SetCrossed(bool crossed) { crossed_ = crossed; }

    // Frames on request: the frame the camera shows now, kept with the point the stage stands
    // at once its key is logged there. False when frames are not kept on request.
    bool RequestFrame();
    bool FrameRequested() const { return static_cast<bool>(requested); }

    // Whether every frame and change asked for is on the disk.
    bool Idle() const { return !writer || writer->Idle(); }

signals:
    void frameRequestChanged(bool requested);
    // A point's frame is on the disk with its row.
    void frameSaved(qint32 point);

private:
    void PointBeingLogged(qint32 point, QChar key, qint32 x, qint32 y);
    void PointLogged(qint32 point, QChar key, qint32 x, qint32 y);
    void PointUndone(qint32 point);
    void PointChanged(qint32 point, QChar key);
    void ReportOnce(const QString &reason);
    TFrameRequest RequestAt(qint32 x, qint32 y) const;
    QPoint StagePosition() const;
    void ForgetRequest();

    QPointer<TPointCountRun> run; // may go before this
    TCameraSettings settings;
    TFrameTaker taker;
    bool crossed_ = false;
    std::unique_ptr<TFrameWriter> writer;
    bool reported = false;

    // The frame taken for the point being logged, until it is.
    qint32 takenPoint = 0;
    TFrameCapture taken;
    // The frame the operator asked for, and where the stage stood.
    TFrameCapture requested;
    QPoint requestedAt;
};
