/*
 * Builds five buttons, each bound to one landmark, and turns a click into a single stage move. A
 * click runs GoTo, which asks the stage callback for the current stage, has LandmarkTarget work
 * out the position from the stage's limits, moves there and emits Moved. The callback has to be
 * set before clicks have an effect.
 */
#include "LandmarkButtons.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "NamedControl.h"
#include "SteppingStage.h"

#include <QPushButton>
#include <exception>

QPoint LandmarkTarget(const TSteppingStage &stage, TLandmark landmark)
{
    const QString x = QStringLiteral("x");
    const QString y = QStringLiteral("y");
    switch (landmark) {
    case TLandmark::lmTopLeft:
        return {stage.MinAxis(x), stage.MaxAxis(y)};
    case TLandmark::lmTopRight:
        return {stage.MaxAxis(x), stage.MaxAxis(y)};
    case TLandmark::lmBottomLeft:
        return {stage.MinAxis(x), stage.MinAxis(y)};
    case TLandmark::lmBottomRight:
        return {stage.MaxAxis(x), stage.MinAxis(y)};
    case TLandmark::lmCentre:
        break;
    }
    // The midpoint is half the sum of the limits, not half their difference, so it holds for a
    // travel that doesn't start at 0: limits 200 and 1000 give 600.
    return {Delphi::Div(Delphi::Add(stage.maxExtensionX, stage.minExtensionX), 2),
            Delphi::Div(Delphi::Add(stage.maxExtensionY, stage.minExtensionY), 2)};
}

QStringList KeyboardControlLandmarkCaptions()
{
    // The ampersands mark five different shortcut letters (T, F, O, B, C), so these buttons don't
    // compete for one.
    return {QStringLiteral("&Top Left"), QStringLiteral("&Far Right"),
            QStringLiteral("Bottom, Left (&Origin)"), QStringLiteral("&Bottom, Right"),
            QStringLiteral("&Centre")};
}

QStringList EnglandFinderLandmarkCaptions()
{
    return {QStringLiteral("Top Left"), QStringLiteral("Top Right"),
            QStringLiteral("Bottom, Left (Origin)"), QStringLiteral("Bottom, Right"),
            QStringLiteral("Centre")};
}

QStringList ShowAreaOfInterestLandmarkCaptions()
{
    return {QStringLiteral("Top Left"), QStringLiteral("Top Right"),
            QStringLiteral("Bottom Left (Origin)"), QStringLiteral("Bottom Right"),
            QStringLiteral("Centre")};
}

TLandmarkButtons::TLandmarkButtons(QWidget *parent, const QStringList &captions) : QObject(parent)
{
    // Captions are matched by position, so their order must follow the calls below; a list that is
    // too short leaves the remaining buttons without text.
    const auto caption = [&captions](int i) {
        return i < captions.size() ? captions[i] : QString();
    };
    btnTopLeftOfSlide = CreateButton(parent, "btnTopLeftOfSlide", caption(0), TLandmark::lmTopLeft);
    btnTopRightOfSlide =
        CreateButton(parent, "btnTopRightOfSlide", caption(1), TLandmark::lmTopRight);
    btnBottomLeftOfSlide =
        CreateButton(parent, "btnBottomLeftOfSlide", caption(2), TLandmark::lmBottomLeft);
    btnBottomRightOfSlide =
        CreateButton(parent, "btnBottomRightOfSlide", caption(3), TLandmark::lmBottomRight);
    btnCentreOfSlide = CreateButton(parent, "btnCentreOfSlide", caption(4), TLandmark::lmCentre);
}

QPushButton *TLandmarkButtons::CreateButton(QWidget *parent, const char *name,
                                            const QString &caption, TLandmark landmark)
{
    QPushButton *button = NamedButton(parent, name, caption);
    connect(button, &QPushButton::clicked, this, [this, landmark] { GoTo(landmark); });
    return button;
}

void TLandmarkButtons::GoTo(TLandmark landmark)
{
    // Calling an empty std::function would throw, so an unset callback is treated like a null
    // stage: nothing moves and Moved is not emitted.
    TSteppingStage *target = stage ? stage() : nullptr;
    if (!target)
        return;
    try {
        const QPoint moveTo = LandmarkTarget(*target, landmark);
        target->MoveTo(moveTo.x(), moveTo.y());
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Landmark error: ") + QString::fromUtf8(error.what()));
    }
    // Also reached after a caught error, so listeners can't take the signal as proof that the
    // target was reached.
    emit Moved();
}
