#pragma once
// Enumerations shared by the stage, the slide and the windows that show them.

// Which way the stage's traverse runs; kept for the settings report, which names any other
// value "Unknown".
enum TStepperTraverse : int { stLeft, stRight };

// The shape of the slide's area of interest; the ordinals are those the dialogs list.
enum TCoverageShape : int { csRectangular, csSingleLine, csElliptical, csOversizeRect, csUnknown };

// How a step size of the slide was set.
enum TSetMethod : int { smUserSpecifiedMicrons, smUserSpecifiedIncrements, smDerived };
