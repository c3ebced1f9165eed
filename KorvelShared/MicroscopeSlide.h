#pragma once
// The slide on the stage: its size, the area of interest (AoI) to be stepped over and its
// shape, the step sizes and target number of points, the stepping pattern computed from them,
// and the operator's saved points. One slide lies on one stage; every window reaches the stage
// through the slide's steppingStage. The settings are loaded from the registry when the slide
// is made and saved when it is destroyed.
//
// Positions and lengths are in the stage's intrinsic units. The stage's y grows upwards, so in
// the AoI Bottom is the smaller and Top the larger y.

#include "DIntegerList.h"
#include "KorvelTypes.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TRegistry;
class TSteppingStage;

// A rectangle as the stage sees it: x from Left to Right, y from Bottom up to Top.
struct TRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};

class TMicroscopeSlide
{
public:
    // Binds the slide to sStage (not owned; it must outlive the slide) and loads the settings.
    // Failures are shown to the user; the slide is usable with the values obtained so far.
    TMicroscopeSlide(TSteppingStage *sStage, qint32 nSkips);
    // Saves the settings to the registry.
    ~TMicroscopeSlide();
    TMicroscopeSlide(const TMicroscopeSlide &) = delete;
    TMicroscopeSlide &operator=(const TMicroscopeSlide &) = delete;

    // The largest target number of points. The stage's axis commands carry four hexadecimal
    // digits, so one row of its travel holds at most 65 536 positions; no count goes beyond
    // that, and the pattern of a larger target would only exhaust memory when it is built.
    static constexpr qint32 maxTarget = 65535;

    // The names the registry stores and the dialogs show. An ordinal outside the enumeration
    // is named "Rectangular"; an unknown name reads as csRectangular.
    static QString CoverageShapeName(int shape);
    static TCoverageShape CoverageShapeFromName(const QString &text);
    static QString SetMethodDescription(int method);

    // Forces each edge of the AoI into the stage's travel (Top stays free for an oversize slide).
    void ClampAoIToTravel();
    // True when the AoI lay inside the travel; then it is truncated to it in any case.
    bool CheckA0I_IsInRange();
    double SlideLengthInMicrons() const;
    QString FormattedSlideSize() const; // "7.5 cm. x 2.5 cm."
    // Appends the ten lines of the diagnostic report.
    void ReportCurrentSlideValues(QStringList &strListMicroscopeSlide) const;

    // The stepping pattern. SetAreaOfInterestParameters sets the shape's parameters and
    // rebuilds the pattern; its result is that of the parameter step. Raises EKorvelError
    // when the parameters cannot be computed at all: a single line whose adjusted target is 1,
    // an ellipse whose row spacing comes out 0. The pattern is then whatever was built before.
    bool SetAreaOfInterestParameters();
    // Step sizes and grid of a rectangle: nPtsX columns, nPtsY rows. False (with two points
    // across the full width) when the arithmetic fails.
    bool SetAreaOfInterestParametersRectangular(qint32 &nPtsX, qint32 &nPtsY);
    bool SetAreaOfInterestParametersSingleLine();
    bool SetAreaOfInterestParametersElliptical();
    bool SetAreaOfInterestParametersOversizeRect();
    // Rebuilds steps, stepsX and stepsY for the current shape and parameters.
    bool CalculateSteppingPattern();

    // The operator's named positions, kept in namedPosition, savedPtX and savedPtY together.
    bool AddSavedPoint(const QString &ptName, qint32 xToSave, qint32 yToSave);
    // False, with an empty name and 0, 0, for an index outside the saved points.
    bool GetSavedPoint(int iPt, QString &name, qint32 &xSaved, qint32 &ySaved) const;

    // England Finder references ("J23/2"). Encoding never fails: an error becomes the text.
    QString EnglandFinderReference(qint32 x, qint32 y) const;
    // False, with x, y at the stage's current position, when s is not a usable reference.
    bool EnglandFinderToAbsoluteCoords(const QString &s, qint32 &x, qint32 &y) const;

    // Fields, in the order of the slide's description.
    TSteppingStage *steppingStage = nullptr; // not owned
    qint32 stepX = 0;
    qint32 stepY = 0;
    qint32 centreX = 0;
    qint32 centreY = 0;
    qint32 iCurrStep = 0;
    // Index in the pattern of the point the stage was last sent to; at or beyond
    // stepsX.Count() it denotes an in-fill point.
    qint32 iStep = 0;
    qint32 xStep = 0;
    TSetMethod xStepSet = smDerived;
    qint32 yStep = 0;
    TSetMethod yStepSet = smDerived;
    double xStepMicrons = 0.0;
    double yStepMicrons = 0.0;
    qint32 nRowsX = 0;
    qint32 nColsY = 0;
    qint32 nTarget = 0;
    TSetMethod nTargetSet = smDerived;
    TRect areaOfInterest;
    TCoverageShape coverageShape = csRectangular;
    // Index of the last point before an oversize slide must be turned round.
    qint32 iTimeToRotateSlide = 0;
    double slideLength = 0.0; // cm
    double slideHeight = 0.0; // cm
    qint32 lastLoggedPoint = 0;
    qint32 nSkipped = 0;
    qint32 nExpectedSkips = 0;
    // Extra points, as a percentage of nTarget, that the pattern provides for skipped points.
    qint32 expectedPercentSkips = 0;
    QStringList namedPosition;
    QStringList namedEnglandFinder;
    TIntegerList savedPtX;
    TIntegerList savedPtY;
    TIntegerList steps; // the point numbers 1, 2, 3 ...
    TIntegerList stepsX;
    TIntegerList stepsY;
    // 0: keep the step size and use in-fill points; 1: re-adjust after each skip. Stored only.
    qint32 handlingSkips = 0;
    // Written while an oversize pattern is built: +1, -1 or 0 for the last point examined.
    qint32 direction = 0;

private:
    TSteppingStage &Stage() const;
    void LoadMScopeSlideFromRegistry();
    void LoadAllValues(const TRegistry &registry);
    void LoadStepValues(const TRegistry &registry);
    void TakeDefaultsWithoutRegistry();
    void SaveMScopeSlideToRegistry();
    void WriteAllValues(TRegistry &registry) const;

    qint32 AdjustedTarget() const;
    bool ComputeSteppingPattern();
    void SearchMostNearlySquareGrid(qint32 &nPtsX, qint32 &nPtsY);
    void BuildRectangularPattern(qint32 &nRows, qint32 &nCols);
    void LayRectangularRow(qint32 row, qint32 y, qint32 nPtsX);
    void BuildSingleLinePattern(qint32 &nRows, qint32 &nCols);
    void BuildEllipticalPattern(qint32 &nAcross, qint32 &nRows);
    qint32 SearchEllipseRows(qint32 target, qint32 &spacing) const;
    void LayEllipseRow(qint32 row, qint32 spacing, qint32 xc, qint32 target);
    double ChordWidthAt(qint32 m, qint32 spacing) const;
    qint32 TraverseStart(qint32 r, qint32 spacing);
    void RotateOversizePattern();
    void ClearPattern();
    void AppendPoint(qint32 px, qint32 py);

    // The ellipse's start-value recovery is reported once per pattern computation.
    bool traverseRecoveryShown = false;
};
