#pragma once
// Where the program's windows appear when they are shown.

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// The sides of a window that another can be placed beside.
enum class TSide { Left, Right, Below };

// What a window placed beside another does when it fits on none of its sides.
enum class TCrowded {
    FirstSide,  // goes on its first side all the same
    RoomierSide // goes on whichever of its left and right has the more room
};

// How a window placed beside another may be made narrower to fit.
enum class TNarrowing {
    Never,         // keeps its width
    OnlyToTheRoom, // narrowed to the room on its side when that leaves it the narrowest width
    TowardTheRoom  // narrowed toward the room on its side, to no less than the narrowest width
};

// Each window's own way of standing beside another.
struct TBesideRule {
    QList<TSide> sides;             // tried in this order of preference
    bool roomierSideFirst = false;  // left and right, when both are listed, tried roomier first
    bool wholeOnScreen = false;     // a side fits only when the whole window is on the screen
                                    // there; else its width (its height, below) is enough
    bool keepAnchorTop = false;     // the top stays the other window's, on the screen or not
    TCrowded crowded = TCrowded::FirstSide;
    TNarrowing narrowing = TNarrowing::Never;
};

// Centred across the screen, 100 pixels from its top.
void CentreFormOnScreen(QWidget *form);
void CentreFormOnScreen(QWidget *form, QSize screen);
// Just right of the main window's left edge, 100 pixels down, kept on the screen; a window
// too big for the screen is reported in an information box.
void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm);
void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm, QSize screen);

// Where a window whose frame has the size frame goes beside the window whose frame is
// anchorFrame, on the screen's available area screen; the size returned is frame, narrowed
// where the rule allows it (never below narrowestWidth).
// - A window goes beside the other's left or right edge with its top at the other's top, or
//   below its bottom edge with its left at the other's left.
// - The sides are tried in the rule's order (left and right by their room first when asked);
//   the window goes on the first where it fits.
// - Where it fits nowhere it goes on the crowded side, narrowed as the rule allows, the room
//   there being the distance from the other window's edge to the screen's.
// - Then it is moved onto the screen: its left edge first where it is wider than the screen,
//   its top edge first where it is higher, the top left alone where the rule keeps the top.
// - Without a screen it goes on its first side as it is (with no side, over the other's top
//   left).
QRect PlaceBeside(const QRect &anchorFrame, QSize frame, const QRect &screen,
                  const TBesideRule &rule, int narrowestWidth = 0);
