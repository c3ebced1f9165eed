/*
 * Shows, in a tool window beside its owner, the picture a frame source gives for the stage's
 * present position. ShowLiveView finds or makes the window and calls SetUp, which installs the
 * source and settings; while the window is visible a timer calls Follow, which fetches a frame and
 * asks for a repaint. Painting uses only the frame kept by Follow and never asks the source. The
 * keyboard stays with the owner: the controls set up here refuse focus, and keys that reach the
 * window are passed on.
 */
#include "LiveView.h"

#include "CameraFrameSource.h"
#include "CameraSettingsDialog.h"
#include "CrossHairs.h"
#include "Dialogs.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "SteppingStage.h"
#include "VirtualSection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Often enough that the grains glide under the cross-hairs as the stage moves.
constexpr int followIntervalMs = 40;

void PassKeyOn(QWidget *owner, const QKeyEvent *event)
{
    // A stack copy is enough, because sendEvent returns only after the owner has handled it.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                   event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(owner, &copy);
}

} // namespace

TfrmLiveView::TfrmLiveView(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmLiveView"));
    setWindowTitle(QStringLiteral("Live view"));
    // Appearing beside the run must not take the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Together with the controls' own NoFocus this leaves key presses to the window itself, whose
    // key handlers send them to the owner.
    setFocusPolicy(Qt::NoFocus);
    BuildControls();
    followTimer = new QTimer(this);
    followTimer->setInterval(followIntervalMs);
    connect(followTimer, &QTimer::timeout, this, &TfrmLiveView::Follow);
    resize(660, 560);
}

TfrmLiveView::~TfrmLiveView() = default;

void TfrmLiveView::BuildControls()
{
    paintFrame = new TPaintBox(this);
    paintFrame->setObjectName(QStringLiteral("paintFrame"));
    paintFrame->setMinimumSize(320, 240);
    paintFrame->setFocusPolicy(Qt::NoFocus);
    paintFrame->onPaint = [this](QPainter &painter) { PaintFrame(painter); };
    chkCrossed = NamedControl<QCheckBox>(this, "chkCrossed", QStringLiteral("Crossed polars"));
    chkCrossed->setFocusPolicy(Qt::NoFocus);
    chkCrossed->setToolTip(QStringLiteral("The virtual section between crossed polars rather "
                                          "than in plane-polarised light"));
    // Follow runs at once on a change, and since the frame kept was made with the other setting,
    // it fetches a new one.
    connect(chkCrossed, &QCheckBox::toggled, this, &TfrmLiveView::Follow);
    lblPosition = NamedControl<QLabel>(this, "lblPosition");
    btnCameraSettings =
        NamedButtonWithoutFocus(this, "btnCameraSettings", QStringLiteral("Camera settings…"));
    // Stays hidden until SetUp is given a settings dialog to open.
    btnCameraSettings->hide();
    connect(btnCameraSettings, &QPushButton::clicked, this, &TfrmLiveView::btnCameraSettingsClick);
    btnClose = NamedButtonWithoutFocus(this, "btnClose", QStringLiteral("Close"));
    // Closing only hides the window, so ShowLiveView finds the same one again, and hideEvent stops
    // the timer.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);

    auto *row = new QHBoxLayout;
    row->addWidget(chkCrossed);
    row->addSpacing(16);
    row->addWidget(lblPosition, 1);
    row->addWidget(btnCameraSettings);
    row->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paintFrame, 1);
    layout->addLayout(row);
}

bool TfrmLiveView::SetUp(const TSteppingStage *followed, const TCameraSettings &cameraSettings,
                         TdlgCameraSettings *settingsDialog)
{
    dlgCameraSettings = settingsDialog;
    btnCameraSettings->setVisible(dlgCameraSettings != nullptr);
    QString error;
    std::unique_ptr<TFrameSource> made = CameraSources::Make(cameraSettings, error);
    // A failure is reported but not final: the empty source is still installed, the window then
    // says "No picture", and the result is false.
    if (!made)
        MessageDlg(error, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    SetUp(followed, std::move(made), cameraSettings);
    return source != nullptr;
}

void TfrmLiveView::SetUp(const TSteppingStage *followed, std::unique_ptr<TFrameSource> frames,
                         const TCameraSettings &cameraSettings)
{
    // The stage is not owned. Follow reads it on later timer ticks, so it must stay alive until
    // another SetUp replaces it or the window is gone.
    stage = followed;
    source = std::move(frames);
    settings = cameraSettings;
    // For a virtual section, Follow reuses the picture while position and polars are unchanged.
    // Any other source is asked again on every tick, since its picture can change while the stage
    // rests.
    followsPosition = dynamic_cast<TVirtualSection *>(source.get()) != nullptr;
    chkCrossed->setEnabled(followsPosition);
    // Dropping the old frame keeps Follow from taking the previous source's picture as still
    // current when the position has not changed.
    frame = QImage();
    setWindowTitle(source ? QStringLiteral("Live view – ") + source->Name()
                          : QStringLiteral("Live view"));
    Follow();
}

void TfrmLiveView::btnCameraSettingsClick()
{
    if (!dlgCameraSettings)
        return;
    dlgCameraSettings->SetUp(settings);
    // On OK the settings are read again from CameraSettings::Stored() and a new source is made;
    // any other result leaves the present source running. The dialog is handed on again because
    // SetUp would otherwise hide the button.
    if (Dialogs().ExecModal(dlgCameraSettings) == mrOk)
        SetUp(stage, CameraSettings::Stored(), dlgCameraSettings);
    // The keyboard goes back to the window this one stands beside.
    if (parentWidget())
        parentWidget()->activateWindow();
}

QPointF TfrmLiveView::StageMicrons() const
{
    if (!stage)
        return QPointF();
    // Stage steps times microns per step: 1500 steps of 2.5 microns are 3750 microns, which Follow
    // shows as 3.750 mm. Without a stage the position is the origin.
    return QPointF(stage->x * stage->xIncrementInMicrons, stage->y * stage->yIncrementInMicrons);
}

void TfrmLiveView::Follow()
{
    if (!source) {
        lblPosition->setText(QString());
        return;
    }
    const QPointF position = StageMicrons();
    const bool crossed = chkCrossed->isChecked();
    // A null frame never counts as current, so a source that had no picture yet is asked again on
    // the next tick.
    if (followsPosition && !frame.isNull() && position == framePosition &&
        crossed == frameCrossed)
        return;
    TFrameRequest request;
    request.centreMicrons = position;
    request.size = settings.resolution;
    request.objective = settings.objective;
    request.crossed = crossed;
    frame = source->Frame(request);
    // Position and polars are recorded with the frame they belong to; the test above compares
    // against them.
    framePosition = position;
    frameCrossed = crossed;
    lblPosition->setText(QStringLiteral("x %1 mm, y %2 mm, objective %3×")
                             .arg(position.x() / 1000, 0, 'f', 3)
                             .arg(position.y() / 1000, 0, 'f', 3)
                             .arg(settings.objective));
    paintFrame->update();
}

void TfrmLiveView::PaintFrame(QPainter &painter)
{
    // The black shows as bars wherever the picture's shape differs from the box's.
    painter.fillRect(paintFrame->rect(), Qt::black);
    if (frame.isNull()) {
        painter.setPen(Qt::white);
        painter.drawText(paintFrame->rect(), Qt::AlignCenter,
                         source ? QStringLiteral("Waiting for the camera…")
                                : QStringLiteral("No picture"));
        return;
    }
    // The whole frame, as large as the box allows, its shape kept.
    QSizeF shown = QSizeF(frame.size()).scaled(QSizeF(paintFrame->size()), Qt::KeepAspectRatio);
    // A frame of 1600 by 1200 in a box of 800 by 500 is limited by the height: it is drawn about
    // 667 by 500, with some 67 pixels of black at each side.
    QRectF area(QPointF(0, 0), shown);
    area.moveCenter(QRectF(paintFrame->rect()).center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, frame);
    // Drawn last so that the image does not cover them, and given the picture's rectangle, not the
    // whole box.
    PaintCrossHairs(painter, area);
}

void TfrmLiveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTimer->start();
    // Brings the first picture at once instead of one timer interval later.
    Follow();
}

void TfrmLiveView::hideEvent(QHideEvent *event)
{
    // A hidden window thus requests no frames through the timer.
    followTimer->stop();
    QWidget::hideEvent(event);
}

void TfrmLiveView::keyPressEvent(QKeyEvent *event)
{
    if (parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QWidget::keyPressEvent(event);
}

void TfrmLiveView::keyReleaseEvent(QKeyEvent *event)
{
    // Releases are passed on like presses, so the owner sees both halves of a keystroke.
    if (parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QWidget::keyReleaseEvent(event);
}

const TBesideRule TfrmLiveView::placeBesideOwner{
    {TSide::Right, TSide::Left},
    /*roomierSideFirst*/ false,
    /*wholeOnScreen*/ false,
    /*keepAnchorTop*/ true,
    TCrowded::FirstSide,
    TNarrowing::Never};

void TfrmLiveView::MoveBeside(const QRect &frame, const QScreen *screen)
{
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // Only the top left corner of the result is used, so the window is moved but never resized
    // here.
    move(PlaceBeside(frame, size(), room, placeBesideOwner).topLeft());
}

TfrmLiveView *ShowLiveView(QWidget *owner, const TSteppingStage *stage)
{
    // One view serves each owner, which must not be null. Calling again reuses the view and its
    // dialog but sets up the source anew from the stored settings.
    auto *view = owner->findChild<TfrmLiveView *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        view = new TfrmLiveView(owner);
    auto *dialog = view->findChild<TdlgCameraSettings *>();
    if (!dialog)
        dialog = new TdlgCameraSettings(view);
    // Shown even when its source cannot be made, so that Camera settings… can mend that.
    view->SetUp(stage, CameraSettings::Stored(), dialog);
    // A view already on screen stays where the user has put it; a hidden one is placed beside the
    // owner again.
    if (!view->isVisible())
        view->MoveBeside(owner->frameGeometry(), owner->screen());
    // Noted before show and raise, which may change the active window. It is null when none of the
    // program's windows is active, and then nothing is activated afterwards.
    QWidget *hadKeyboard = QApplication::activeWindow();
    view->show();
    view->raise();
    if (hadKeyboard)
        hadKeyboard->activateWindow();
    return view;
}
