#pragma once
// The frame sources the program can show: a camera through Qt Multimedia, or the virtual thin
// section. A camera's frame is whatever it last delivered, scaled to the frame asked for.

#include "CameraSettings.h"
#include "FrameSource.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

class TCameraFrameSource : public QObject, public TFrameSource
{
    Q_OBJECT
public:
    TCameraFrameSource();
    // Starts the camera the system describes as description; false (with error set) when no
    // camera of that name is connected.
    bool Open(const QString &description, const QSize &resolution, QString &error);
    ~TCameraFrameSource() override;

    QString Name() const override { return name; }
    QImage Frame(const TFrameRequest &request) override;

private:
    void FrameArrived(const QVideoFrame &frame);

    QString name;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QMediaCaptureSession> session;
    std::unique_ptr<QVideoSink> sink;
    QImage last;
};

namespace CameraSources {

// The cameras connected now, by the system's descriptions; empty when there are none.
QStringList Cameras();
// "No camera found" when Cameras() is empty, else the empty text.
QString NoCameraText();
// The source the settings choose. Null, with error set to a sentence for the user, when the
// recipe cannot be read or the camera is not connected.
std::unique_ptr<TFrameSource> Make(const TCameraSettings &settings, QString &error);

} // namespace CameraSources
