#pragma once
// Where the live view's pictures come from: a camera on the microscope, or the virtual thin
// section when there is none. A source is asked for the frame of a field of view; a camera
// shows whatever lies under the objective and ignores the position, the virtual section draws
// the field at that stage position.

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

struct TFrameRequest
{
    // The stage position under the cross-hairs, in micrometres; the cross-hairs are at pixel
    // (width / 2, height / 2) and the stage's y grows upwards in the picture.
    QPointF centreMicrons;
    QSize size{640, 480};
    // The objective's magnification: the frame is fieldNumberMm / objective millimetres wide.
    double objective = 10;
    // Crossed polars rather than plane-polarised light.
    bool crossed = false;
};

// The eyepiece field number that the frame's width follows.
constexpr double fieldNumberMm = 18;

class TFrameSource
{
public:
    virtual ~TFrameSource() = default;
    // The source as the Camera settings name it ("Virtual thin section", a camera's name).
    virtual QString Name() const = 0;
    // The frame for request, in QImage::Format_RGB32; a null image when the source has none.
    virtual QImage Frame(const TFrameRequest &request) = 0;
};
