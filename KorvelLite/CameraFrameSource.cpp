#include "CameraFrameSource.h"

#include "SectionRecipe.h"
#include "VirtualSection.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

TCameraFrameSource::TCameraFrameSource() = default;

bool TCameraFrameSource::Open(const QString &description, const QSize &resolution,
                              QString &error)
{
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    for (const QCameraDevice &device : devices) {
        if (device.description() != description)
            continue;
        name = description;
        camera = std::make_unique<QCamera>(device);
        // The format nearest the resolution asked for; the frames are scaled to it anyway.
        QCameraFormat chosen;
        for (const QCameraFormat &format : device.videoFormats()) {
            const QSize size = format.resolution();
            if (chosen.isNull() ||
                qAbs(size.width() - resolution.width()) <
                    qAbs(chosen.resolution().width() - resolution.width()))
                chosen = format;
        }
        if (!chosen.isNull())
            camera->setCameraFormat(chosen);
        session = std::make_unique<QMediaCaptureSession>();
        sink = std::make_unique<QVideoSink>();
        session->setCamera(camera.get());
        session->setVideoSink(sink.get());
        connect(sink.get(), &QVideoSink::videoFrameChanged, this,
                &TCameraFrameSource::FrameArrived);
        camera->start();
        return true;
    }
    error = QStringLiteral("The camera \"%1\" is not connected.").arg(description);
    return false;
}

TCameraFrameSource::~TCameraFrameSource()
{
    if (camera)
        camera->stop();
}

void TCameraFrameSource::FrameArrived(const QVideoFrame &frame)
{
    last = frame.toImage();
}

QImage TCameraFrameSource::Frame(const TFrameRequest &request)
{
    if (last.isNull())
        return QImage();
    return last.scaled(request.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

namespace CameraSources {

QStringList Cameras()
{
    QStringList names;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        names.append(device.description());
    return names;
}

QString NoCameraText()
{
    return Cameras().isEmpty() ? QStringLiteral("No camera found") : QString();
}

std::unique_ptr<TFrameSource> Make(const TCameraSettings &settings, QString &error)
{
    if (settings.device == CameraSettings::virtualSectionDevice) {
        TSectionRecipe recipe;
        if (!SectionRecipe::Load(settings.recipe, recipe, error))
            return nullptr;
        return std::make_unique<TVirtualSection>(recipe, settings.seed);
    }
    auto camera = std::make_unique<TCameraFrameSource>();
    if (!camera->Open(settings.device, settings.resolution, error))
        return nullptr;
    return camera;
}

} // namespace CameraSources
