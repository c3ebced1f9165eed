#pragma once
// What the microscope's camera sees at the stage's position, with the cross-hairs over it, in
// a small window beside the main window or the run. It follows the stage as it moves (it
// looks at the stage's recorded position several times a second) and never takes the
// keyboard: it does not become active when it appears, none of its controls takes the focus,
// and a key pressed while it is active goes on to the window it stands beside.

#include "CameraSettings.h"
#include "FormPlacement.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScreen;
class QTimer;
class TFrameSource;
class TdlgCameraSettings;
class TPaintBox;
class TSteppingStage;

class TfrmLiveView : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLiveView(QWidget *owner);
    ~TfrmLiveView() override;

    // Shows source's frames at stage's position. False, after showing why, when the settings'
    // source cannot be made; the window then shows nothing.
    // Camera settings… opens settingsDialog (none: the button is not offered) and shows the
    // source of the settings it stores.
    bool SetUp(const TSteppingStage *stage, const TCameraSettings &settings,
               TdlgCameraSettings *settingsDialog = nullptr);
    // For a test or a caller that gives its own source.
    void SetUp(const TSteppingStage *stage, std::unique_ptr<TFrameSource> source,
               const TCameraSettings &settings);
    void btnCameraSettingsClick();

    // The frame now shown (cross-hairs not drawn in), and the stage position it was taken at.
    const QImage &CurrentFrame() const { return frame; }
    QPointF FramePosition() const { return framePosition; }
    // Looks at the stage now rather than at the next tick.
    void Follow();
    // Puts the window beside a window of frame: to its right, else to its left where there is
    // room there, kept on the screen.
    void MoveBeside(const QRect &frame, const QScreen *screen);
    // To the right of the other window where its width fits, else to its left, else against
    // the screen's right edge; its top always the other's.
    static const TBesideRule placeBesideOwner;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void PaintFrame(QPainter &painter);
    QPointF StageMicrons() const;

    const TSteppingStage *stage = nullptr;
    std::unique_ptr<TFrameSource> source;
    TCameraSettings settings;
    QImage frame;
    QPointF framePosition;
    bool frameCrossed = false;
    bool followsPosition = true; // false for a camera: its picture changes by itself

    TPaintBox *paintFrame = nullptr;
    QCheckBox *chkCrossed = nullptr;
    QLabel *lblPosition = nullptr;
    QPushButton *btnCameraSettings = nullptr;
    QPushButton *btnClose = nullptr;
    TdlgCameraSettings *dlgCameraSettings = nullptr;
    QTimer *followTimer = nullptr;
};

// The live view beside owner (made on first use, then the same window), following stage with
// the stored camera settings; shown without taking the keyboard.
TfrmLiveView *ShowLiveView(QWidget *owner, const TSteppingStage *stage);
