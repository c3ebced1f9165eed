/*
 * Makes the arrow buttons for moving a stage and turns a click into one MoveTo call. Jog asks for
 * the stage, gets the step sizes for it, has JogTarget work out a pair of targets from the current
 * position, moves the stage and emits Moved. In such a pair -1 marks the axis that stays where it
 * is, so a computed target must not become -1 by chance. The all-the-way buttons get their look
 * and name here, but no click handler.
 */
#include "JogButtons.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "NamedControl.h"
#include "SteppingStage.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QToolButton>
#include <exception>

namespace {

const int buttonSize = 30;

// An arrow glyph pointing up: one head for a small step, two for a fast one, a head against a
// bar for "all the way". Turned for the other directions.
enum class TGlyph { gSingle, gDouble, gAllTheWay };

// The glyph is drawn pointing up in each case; the painter's rotation alone gives it its
// direction.
QIcon ArrowIcon(TJogDirection direction, TGlyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the middle of the pixmap before any rotation. Otherwise the glyph would
    // turn about the top left corner and land mostly outside the picture.
    painter.translate(8, 8);
    switch (direction) {
    case TJogDirection::jdUp:
        break;
    case TJogDirection::jdRight:
        // With y growing downward, a positive angle turns clockwise, so 90 degrees takes up to
        // right.
        painter.rotate(90);
        break;
    case TJogDirection::jdDown:
        painter.rotate(180);
        break;
    case TJogDirection::jdLeft:
        painter.rotate(270);
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The base lies 6 below the tip, so head(-4) reaches from -4 to 2, about the middle.
    const auto head = [&painter](int tipY) {
        painter.drawPolygon(QPolygon({QPoint(0, tipY), QPoint(6, tipY + 6), QPoint(-6, tipY + 6)}));
    };
    switch (glyph) {
    case TGlyph::gSingle:
        head(-4);
        break;
    case TGlyph::gDouble:
        // The two heads reach from -7 to -1 and from 0 to 6, so they do not overlap and still fit
        // the 16 pixels.
        head(-7);
        head(0);
        break;
    case TGlyph::gAllTheWay:
        // The bar reaches from -7 to -5 and the head starts at -3, which leaves a gap between
        // them.
        painter.drawRect(-6, -7, 12, 2);
        head(-3);
        break;
    }
    return QIcon(pixmap);
}

QToolButton *CreateButton(QWidget *parent, const char *name, const QIcon &icon)
{
    auto *button = NamedControl<QToolButton>(parent, name);
    button->setIcon(icon);
    button->setFixedSize(buttonSize, buttonSize);
    // A tool button takes the focus by Tab alone by default; this lets a click give it the focus
    // too.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The direction as the arrow shows it, for assistive tools.
QString DirectionName(TJogDirection direction)
{
    switch (direction) {
    case TJogDirection::jdUp:
        return QStringLiteral("Up");
    case TJogDirection::jdDown:
        return QStringLiteral("Down");
    case TJogDirection::jdLeft:
        return QStringLiteral("Left");
    case TJogDirection::jdRight:
        break;
    }
    return QStringLiteral("Right");
}

qint32 NotTheKeepMarker(qint32 target, qint32 axisMinimum)
{
    // Below a minimum of 0 or more, -1 and -2 both end at the minimum.
    return target == -1 && axisMinimum > -1 ? -2 : target;
}

} // namespace

TJogSteps SmallAndTenSmallSteps(const TSteppingStage &stage)
{
    // The fast step ignores the stage's large step size: a small step of 25 gives 250.
    return {stage.smallStepSizeX, stage.smallStepSizeY, Delphi::Mul(10, stage.smallStepSizeX),
            Delphi::Mul(10, stage.smallStepSizeY)};
}

TJogSteps SmallAndLargeSteps(const TSteppingStage &stage)
{
    return {stage.smallStepSizeX, stage.smallStepSizeY, stage.largeStepSizeX, stage.largeStepSizeY};
}

TJogSteps FixedHundredAndThousandSteps(const TSteppingStage &)
{
    // The stage is not needed, but the parameter lets this function be used in the same place as
    // the two above.
    return {100, 100, 1000, 1000};
}

QPoint JogTarget(const TSteppingStage &stage, TJogDirection direction, qint32 step)
{
    // From (500, 300) a step of 100 gives (-1, 400) for up and (400, -1) for left: up and right
    // add, down and left subtract, and the other axis is kept.
    switch (direction) {
    case TJogDirection::jdUp:
        return {-1, NotTheKeepMarker(Delphi::Add(stage.CurrentY(), step), stage.minExtensionY)};
    case TJogDirection::jdDown:
        return {-1, NotTheKeepMarker(Delphi::Sub(stage.CurrentY(), step), stage.minExtensionY)};
    case TJogDirection::jdRight:
        return {NotTheKeepMarker(Delphi::Add(stage.CurrentX(), step), stage.minExtensionX), -1};
    case TJogDirection::jdLeft:
        break;
    }
    return {NotTheKeepMarker(Delphi::Sub(stage.CurrentX(), step), stage.minExtensionX), -1};
}

TJogButtons::TJogButtons(QWidget *parent, bool withAllTheWay) : QObject(parent)
{
    using D = TJogDirection;
    bitBtnUp = CreateMovingButton(parent, "bitBtnUp", D::jdUp, false, "Move up 100 increments");
    bitBtnUpFast =
        CreateMovingButton(parent, "bitBtnUpFast", D::jdUp, true, "Move up 1000 increments");
    bitBtnRight =
        CreateMovingButton(parent, "bitBtnRight", D::jdRight, false, "Move right 100 increments");
    bitBtnRightFast = CreateMovingButton(parent, "bitBtnRightFast", D::jdRight, true,
                                         "Move right 1000 increments");
    bitBtnDown =
        CreateMovingButton(parent, "bitBtnDown", D::jdDown, false, "Move down 100 increments");
    bitBtnDownFast =
        CreateMovingButton(parent, "bitBtnDownFast", D::jdDown, true, "Move down1000 increments");
    bitBtnLeft =
        CreateMovingButton(parent, "bitBtnLeft", D::jdLeft, false, "Move left 100 increments");
    bitBtnLeftFast =
        CreateMovingButton(parent, "bitBtnLeftFast", D::jdLeft, true, "Move left 1000 increments");
    // Leaves before the last four buttons are made, so their pointers must not be used when
    // withAllTheWay is false.
    if (!withAllTheWay)
        return;
    bitBtnUpAllTheWay = CreateAllTheWayButton(parent, "bitBtnUpAllTheWay", D::jdUp);
    bitBtnRightAllTheWay = CreateAllTheWayButton(parent, "bitBtnRightAllTheWay", D::jdRight);
    bitBtnDownAllTheWay = CreateAllTheWayButton(parent, "bitBtnDownAllTheWay", D::jdDown);
    bitBtnLeftAllTheWay = CreateAllTheWayButton(parent, "bitBtnLeftAllTheWay", D::jdLeft);
}

QToolButton *TJogButtons::CreateMovingButton(QWidget *parent, const char *name,
                                             TJogDirection direction, bool fast, const char *hint)
{
    QToolButton *button =
        CreateButton(parent, name, ArrowIcon(direction, fast ? TGlyph::gDouble : TGlyph::gSingle));
    button->setToolTip(QLatin1String(hint));
    NameForAssistiveTools(button, DirectionName(direction) +
                                      (fast ? QStringLiteral(" fast") : QString()));
    // Direction and fast are captured by value because the handler outlives this call; with this
    // as the context, the connection ends when the object is destroyed.
    connect(button, &QToolButton::clicked, this, [this, direction, fast] { Jog(direction, fast); });
    return button;
}

QToolButton *TJogButtons::CreateAllTheWayButton(QWidget *parent, const char *name,
                                                TJogDirection direction)
{
    QToolButton *button =
        CreateButton(parent, name, ArrowIcon(direction, TGlyph::gAllTheWay));
    NameForAssistiveTools(button, DirectionName(direction) + QStringLiteral(" all the way"));
    return button;
}

void TJogButtons::Jog(TJogDirection direction, bool fast)
{
    // Asked for at each click, so the stage may change or go away in between. With no function set
    // or no stage, the click does nothing and Moved is not emitted.
    TSteppingStage *target = stage ? stage() : nullptr;
    if (!target)
        return;
    try {
        // Worked out at the click as well, so a changed step size counts from the next click on.
        const TJogSteps s = steps(*target);
        const bool alongX =
            direction == TJogDirection::jdLeft || direction == TJogDirection::jdRight;
        const qint32 step = alongX ? (fast ? s.fastX : s.smallX) : (fast ? s.fastY : s.smallY);
        const QPoint moveTo = JogTarget(*target, direction, step);
        target->MoveTo(moveTo.x(), moveTo.y());
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Jog error: ") + QString::fromUtf8(error.what()));
    }
    // Also emitted after a move that raised an exception, so a receiver should read the position
    // rather than assume it changed.
    emit Moved();
}

QList<QToolButton *> TJogButtons::MovingButtons() const
{
    // Holds just the buttons whose clicks run Jog, in the order the constructor makes them; the
    // all-the-way buttons are left out even when they exist.
    return {bitBtnUp,   bitBtnUpFast,   bitBtnRight, bitBtnRightFast,
            bitBtnDown, bitBtnDownFast, bitBtnLeft,  bitBtnLeftFast};
}
