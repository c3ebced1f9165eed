/*
 * Does two separate jobs. PlaceBeside is arithmetic on rectangles alone: it orders the sides,
 * takes the first that fits or else a crowded one, and last clamps the result to the screen;
 * moving the window is left to its caller. The form functions move the widget themselves, on a
 * screen size passed in or taken from the primary screen, and report a missing form in a message
 * box. A QRect's right and bottom are its last pixels inside, hence the + 1 where the next free
 * pixel is meant.
 */
#include "FormPlacement.h"

#include "Dialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace {

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

void ReportPlacementError(const QWidget *form)
{
    ShowMessage(QStringLiteral("Could not position form ") +
                (form ? form->objectName() : QString()));
}

QPoint PositionOn(TSide side, const QRect &anchor, QSize frame)
{
    switch (side) {
    case TSide::Left:
        return {anchor.left() - frame.width(), anchor.top()};
    case TSide::Right:
        // An anchor at 100 that is 200 wide has its right at 299, so the window starts at 300.
        return {anchor.right() + 1, anchor.top()};
    case TSide::Below:
        return {anchor.left(), anchor.bottom() + 1};
    }
    return anchor.topLeft();
}

// From the anchor's edge on that side to the screen's: across for left and right, down below.
int RoomOn(TSide side, const QRect &anchor, const QRect &screen)
{
    // On a screen from 0 to 1919, an anchor from 100 to 299 has 100 pixels on its left and 1620 on
    // its right. The room is negative when the anchor sticks out past that edge.
    switch (side) {
    case TSide::Left:
        return anchor.left() - screen.left();
    case TSide::Right:
        return screen.right() - anchor.right();
    case TSide::Below:
        return screen.bottom() - anchor.bottom();
    }
    return 0;
}

bool FitsOn(TSide side, const QRect &anchor, QSize frame, const QRect &screen, bool whole)
{
    if (whole)
        return screen.contains(QRect(PositionOn(side, anchor, frame), frame));
    // This looser test looks along one axis only, so a window beside the anchor may still run off
    // the bottom; PlaceBeside then lifts it unless the rule keeps the top.
    return RoomOn(side, anchor, screen) >= (side == TSide::Below ? frame.height() : frame.width());
}

QList<TSide> SidesInTurn(const TBesideRule &rule, const QRect &anchor, const QRect &screen)
{
    QList<TSide> sides = rule.sides;
    const qsizetype left = sides.indexOf(TSide::Left);
    const qsizetype right = sides.indexOf(TSide::Right);
    if (rule.roomierSideFirst && left >= 0 && right >= 0) {
        const qsizetype earlier = std::min(left, right);
        const qsizetype later = std::max(left, right);
        // Equal room keeps the rule's order. The swap touches these two places alone, so Below
        // stays where the rule put it.
        if (RoomOn(sides[later], anchor, screen) > RoomOn(sides[earlier], anchor, screen))
            sides.swapItemsAt(earlier, later);
    }
    return sides;
}

// The first side tried, or of left and right the one with the more room (on a tie the one tried
// first).
TSide CrowdedSide(const TBesideRule &rule, const QList<TSide> &sides, const QRect &anchor,
                  const QRect &screen)
{
    TSide chosen = sides.first();
    if (rule.crowded == TCrowded::FirstSide)
        return chosen;
    bool found = false;
    for (TSide side : sides) {
        if (side == TSide::Below)
            continue;
        // Until a left or right has been found, chosen may still be Below, whose room is a height
        // and must not be compared with a width. When Below is the sole side, it stays chosen.
        if (!found || RoomOn(side, anchor, screen) > RoomOn(chosen, anchor, screen))
            chosen = side;
        found = true;
    }
    return chosen;
}

int NarrowedWidth(TNarrowing narrowing, int width, int room, int narrowest)
{
    switch (narrowing) {
    case TNarrowing::Never:
        return width;
    case TNarrowing::OnlyToTheRoom:
        // Width 400 and room 300 give 300 when the narrowest is 250, but stay 400 when it is 320.
        return room < width && room >= narrowest ? room : width;
    case TNarrowing::TowardTheRoom:
        // Width 400, room 300 and narrowest 320 give 320. The outer min keeps a window already
        // below the narrowest width from being widened.
        return std::min(width, std::max(narrowest, room));
    }
    return width;
}

} // namespace

QRect PlaceBeside(const QRect &anchorFrame, QSize frame, const QRect &screen,
                  const TBesideRule &rule, int narrowestWidth)
{
    if (rule.sides.isEmpty())
        return QRect(anchorFrame.topLeft(), frame);
    if (screen.isEmpty())
        return QRect(PositionOn(rule.sides.first(), anchorFrame, frame), frame);
    const QList<TSide> sides = SidesInTurn(rule, anchorFrame, screen);
    const auto fits = std::find_if(sides.begin(), sides.end(), [&](TSide side) {
        return FitsOn(side, anchorFrame, frame, screen, rule.wholeOnScreen);
    });
    const TSide side = fits != sides.end() ? *fits : CrowdedSide(rule, sides, anchorFrame, screen);
    QSize size = frame;
    // Below, the room is a height: a window placed there keeps its width.
    if (fits == sides.end() && side != TSide::Below)
        size.setWidth(NarrowedWidth(rule.narrowing, frame.width(),
                                    RoomOn(side, anchorFrame, screen), narrowestWidth));
    // Worked out from the narrowed size, because on the left the position depends on the width:
    // the window's right edge must still meet the anchor.
    QPoint at = PositionOn(side, anchorFrame, size);
    // The max keeps the upper bound from falling below the lower one, which std::clamp requires.
    // On a screen from 0 to 1919, a window 2000 wide gives 1920 - 2000 = -80, raised to 0.
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())));
    if (!rule.keepAnchorTop)
        at.setY(std::clamp(at.y(), screen.top(),
                           std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return QRect(at, size);
}

void CentreFormOnScreen(QWidget *form)
{
    CentreFormOnScreen(form, ScreenSize());
}

void CentreFormOnScreen(QWidget *form, QSize screen)
{
    if (!form) {
        ReportPlacementError(form);
        return;
    }
    form->move((screen.width() - form->width()) / 2, 100);
}

void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm)
{
    PlaceFormBesideMainForm(form, mainForm, ScreenSize());
}

void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm, QSize screen)
{
    try {
        if (!form || !mainForm) {
            ReportPlacementError(form);
            return;
        }
        int left = mainForm->x() + 8;
        int top = 100;
        // On a screen 1024 wide, a form 300 wide beside a main window at 800 would end at 1108, so
        // it moves back to 724.
        if (left + form->width() > screen.width())
            left = std::max(0, screen.width() - form->width());
        // Leaves 30 pixels free at the bottom: on a screen 768 high, a form 700 high goes to 38
        // instead of 100.
        if (top + form->height() > screen.height() - 30)
            top = std::max(0, screen.height() - form->height() - 30);
        form->move(left, top);
        if (form->width() > screen.width() + 12)
            MessageDlg(form->objectName() + QStringLiteral(" is too wide for the screen."),
                       TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        if (form->height() > screen.height() - 30)
            MessageDlg(form->objectName() + QStringLiteral(" is too high for the screen."),
                       TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    } catch (const std::exception &) {
        ReportPlacementError(form);
    }
}
