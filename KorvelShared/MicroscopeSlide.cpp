#include "MicroscopeSlide.h"
#include "EnglandFinderGrid.h"
#include "RegistryValues.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KorvelError.h"
#include "Registry.h"
#include "SteppingStage.h"
#include "SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString registryKey = QStringLiteral("\\Software\\KorvelShared");

double StoredDouble(const TRegistry &registry, const QString &name, double fallback)
{
    double value = 0.0;
    if (!Delphi::TryStrToFloat(registry.ReadString(name), value, CurrentDecimalSeparator()))
        return fallback;
    return value;
}

qint32 Abs(qint32 value)
{
    return Delphi::Checked(qAbs(qint64(value)));
}

} // namespace

TMicroscopeSlide::TMicroscopeSlide(TSteppingStage *sStage, qint32 nSkips)
    : expectedPercentSkips(nSkips)
{
    try {
        steppingStage = sStage;
        LoadMScopeSlideFromRegistry();
        if (xStep == 0)
            xStep = 1000;
        if (yStep == 0)
            yStep = 1000;
        if (xStepMicrons == 0.0)
            xStepMicrons = xStep;
        if (yStepMicrons == 0.0)
            yStepMicrons = yStep;
        ClampAoIToTravel();
        iStep = 0;
        centreX = Delphi::Div(Delphi::Sub(areaOfInterest.Right, areaOfInterest.Left), 2);
        centreY = Delphi::Div(Delphi::Sub(areaOfInterest.Top, areaOfInterest.Bottom), 2);
        iTimeToRotateSlide = 0;
        expectedPercentSkips = nSkips;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TMicroscopeSlide - create error ") + ErrorText(error));
    }
}

TMicroscopeSlide::~TMicroscopeSlide()
{
    // A destructor must not throw; a failed save is the user's to know about.
    try {
        SaveMScopeSlideToRegistry();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TMicroscopeSlide - save error ") + ErrorText(error));
    }
}

TSteppingStage &TMicroscopeSlide::Stage() const
{
    if (!steppingStage)
        throw EKorvelError(QStringLiteral("TMicroscopeSlide: steppingStage = nil"));
    return *steppingStage;
}

// ---- names ---------------------------------------------------------------------------------

QString TMicroscopeSlide::CoverageShapeName(int shape)
{
    switch (shape) {
    case csSingleLine:
        return QStringLiteral("Single Line");
    case csElliptical:
        return QStringLiteral("Elliptical");
    case csOversizeRect:
        return QStringLiteral("Oversize");
    case csUnknown:
        return QStringLiteral("Unknown");
    default:
        return QStringLiteral("Rectangular");
    }
}

TCoverageShape TMicroscopeSlide::CoverageShapeFromName(const QString &text)
{
    if (text == QLatin1String("Single Line"))
        return csSingleLine;
    if (text == QLatin1String("Elliptical"))
        return csElliptical;
    if (text == QLatin1String("Oversize"))
        return csOversizeRect;
    return csRectangular;
}

QString TMicroscopeSlide::SetMethodDescription(int method)
{
    switch (method) {
    case smUserSpecifiedMicrons:
        return QStringLiteral("Step size was explicitly set by user (in microns)");
    case smUserSpecifiedIncrements:
        return QStringLiteral("Step size was explicitly set by user (in increments)");
    case smDerived:
        return QStringLiteral("Step size will be determined from AoI and target no. of steps");
    default:
        return QStringLiteral("Unknown \"TSetMethod\"");
    }
}

// ---- stored settings -----------------------------------------------------------------------

void TMicroscopeSlide::LoadMScopeSlideFromRegistry()
{
    try {
        TRegistry registry;
        if (registry.OpenKey(registryKey, true))
            LoadAllValues(registry);
        else
            TakeDefaultsWithoutRegistry();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("LoadMScopeSlideFromRegistry, state may be incomplete: ") +
                    ErrorText(error));
    }
}

void TMicroscopeSlide::LoadAllValues(const TRegistry &registry)
{
    const TSteppingStage &stage = Stage();
    coverageShape = CoverageShapeFromName(registry.ReadString("AreaOfInterest_Shape"));
    areaOfInterest.Left = ReadRegistryInteger(registry, "AreaOfInterest_Left", stage.minExtensionX);
    areaOfInterest.Right =
        ReadRegistryInteger(registry, "AreaOfInterest_Right", stage.minExtensionX);
    areaOfInterest.Bottom =
        ReadRegistryInteger(registry, "AreaOfInterest_Bottom", stage.minExtensionY);
    areaOfInterest.Top = ReadRegistryInteger(registry, "AreaOfInterest_Top", stage.minExtensionY);
    slideLength = StoredDouble(registry, "Slide_Length", 7.5);
    slideHeight = StoredDouble(registry, "Slide_Height", 2.5);
    nTarget = ReadRegistryInteger(registry, "nTarget", 0);
    if (nTarget > maxTarget) {
        MessageDlg(QStringLiteral("The stored target number of points (%1) is more than the %2 "
                                  "points a stage can step to along one row of its travel; the "
                                  "target is not set. Set it in Slide | Configure.")
                       .arg(nTarget)
                       .arg(maxTarget),
                   TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
        nTarget = 0;
    }
    LoadStepValues(registry);
    registry.ReadString("AoI_Shape"); // superseded by AreaOfInterest_Shape
    handlingSkips = ReadRegistryInteger(registry, "Handling_Skips", 0);
    if (handlingSkips < 0 || handlingSkips > 1)
        handlingSkips = 0;
}

// A stored step in increments wins over one in microns: the increments are what the stage
// moves by.
void TMicroscopeSlide::LoadStepValues(const TRegistry &registry)
{
    xStepSet = smDerived;
    yStepSet = smDerived;
    xStepMicrons = StoredDouble(registry, "xStepMicrons", 0.0);
    yStepMicrons = StoredDouble(registry, "yStepMicrons", 0.0);
    xStep = ReadRegistryInteger(registry, "xStep", 0);
    yStep = ReadRegistryInteger(registry, "yStep", 0);
    if (xStepMicrons > 0.0)
        xStepSet = smUserSpecifiedMicrons;
    if (yStepMicrons > 0.0)
        yStepSet = smUserSpecifiedMicrons;
    if (xStep > 0)
        xStepSet = smUserSpecifiedIncrements;
    if (yStep > 0)
        yStepSet = smUserSpecifiedIncrements;
}

void TMicroscopeSlide::TakeDefaultsWithoutRegistry()
{
    const TSteppingStage &stage = Stage();
    coverageShape = csRectangular;
    areaOfInterest.Left = stage.minExtensionX;
    areaOfInterest.Right = stage.maxExtensionX;
    areaOfInterest.Bottom = stage.minExtensionY;
    areaOfInterest.Top = stage.maxExtensionY;
    slideLength = 7.5;
    slideHeight = 2.5;
    handlingSkips = 0;
}

void TMicroscopeSlide::SaveMScopeSlideToRegistry()
{
    TRegistry registry;
    if (!registry.OpenKey(registryKey, true)) {
        MessageDlg(QStringLiteral("Cannot save microscope slide state because root key "
                                  "\\Software\\Korvel does not exist and we cannot create it."),
                   TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
        return;
    }
    WriteAllValues(registry);
}

// An edge at 0 or below is taken as unset and saved as the travel's own edge.
void TMicroscopeSlide::WriteAllValues(TRegistry &registry) const
{
    const TSteppingStage &stage = Stage();
    const QChar separator = CurrentDecimalSeparator();
    const TRect &aoi = areaOfInterest;
    const auto writeInteger = [&](const char *name, qint32 value) {
        registry.WriteString(QString::fromLatin1(name), QString::number(value));
    };
    const auto writeDouble = [&](const char *name, double value) {
        registry.WriteString(QString::fromLatin1(name), Delphi::FloatToStr(value, separator));
    };
    registry.WriteString("AreaOfInterest_Shape", CoverageShapeName(coverageShape));
    writeInteger("AreaOfInterest_Left",
                 aoi.Left <= 0 ? stage.minExtensionX : std::max(aoi.Left, stage.minExtensionX));
    writeInteger("AreaOfInterest_Right",
                 aoi.Right <= 0 ? stage.maxExtensionX : std::min(aoi.Right, stage.maxExtensionX));
    writeInteger("AreaOfInterest_Bottom",
                 aoi.Bottom <= 0 ? stage.minExtensionY : std::max(aoi.Bottom, stage.minExtensionY));
    writeInteger("AreaOfInterest_Top",
                 aoi.Top <= 0 ? stage.maxExtensionY : std::min(aoi.Top, stage.maxExtensionY));
    if (slideLength > 0.0)
        writeDouble("Slide_Length", slideLength);
    if (slideHeight > 0.0)
        writeDouble("Slide_Height", slideHeight);
    writeInteger("nTarget", std::max(nTarget, 0));
    writeDouble("xStepMicrons", xStepSet == smUserSpecifiedMicrons ? xStepMicrons : 0.0);
    writeDouble("yStepMicrons", yStepSet == smUserSpecifiedMicrons ? yStepMicrons : 0.0);
    writeInteger("xStep", xStepSet == smUserSpecifiedIncrements ? xStep : 0);
    writeInteger("yStep", yStepSet == smUserSpecifiedIncrements ? yStep : 0);
    registry.WriteString("AoI_Shape", QStringLiteral("Rectangular"));
    if (handlingSkips >= 0)
        writeInteger("Handling_Skips", handlingSkips);
}

// ---- the AoI against the travel ------------------------------------------------------------

void TMicroscopeSlide::ClampAoIToTravel()
{
    const TSteppingStage &stage = Stage();
    TRect &aoi = areaOfInterest;
    aoi.Left = std::min(std::max(aoi.Left, stage.minExtensionX), stage.maxExtensionX);
    aoi.Bottom = std::min(std::max(aoi.Bottom, stage.minExtensionY), stage.maxExtensionY);
    aoi.Right = std::max(std::min(aoi.Right, stage.maxExtensionX), stage.minExtensionX);
    // An oversize slide reaches beyond the travel until it is turned round.
    if (coverageShape == csRectangular || coverageShape == csSingleLine ||
        coverageShape == csElliptical)
        aoi.Top = std::max(std::min(aoi.Top, stage.maxExtensionY), stage.minExtensionY);
}

bool TMicroscopeSlide::CheckA0I_IsInRange()
{
    const TSteppingStage &stage = Stage();
    TRect &aoi = areaOfInterest;
    const bool inRange = aoi.Right <= stage.maxExtensionX && aoi.Bottom >= 0 && aoi.Left >= 0 &&
                         aoi.Top <= stage.maxExtensionY;
    aoi.Right = std::min(aoi.Right, stage.maxExtensionX);
    aoi.Bottom = std::max(aoi.Bottom, 0);
    aoi.Left = std::max(aoi.Left, 0);
    aoi.Top = std::min(aoi.Top, stage.maxExtensionY);
    return inRange;
}

double TMicroscopeSlide::SlideLengthInMicrons() const
{
    return slideLength * 10000.0;
}

QString TMicroscopeSlide::FormattedSlideSize() const
{
    const QChar separator = CurrentDecimalSeparator();
    return Delphi::FormatFixed(slideLength, 3, 1, separator) + QStringLiteral(" cm. x ") +
           Delphi::FormatFixed(slideHeight, 3, 1, separator) + QStringLiteral(" cm.");
}

void TMicroscopeSlide::ReportCurrentSlideValues(QStringList &strListMicroscopeSlide) const
{
    const TSteppingStage &stage = Stage();
    const QChar separator = CurrentDecimalSeparator();
    const auto n = [](qint32 value) { return QString::number(value); };
    QStringList &report = strListMicroscopeSlide;
    report << "coverageShape: " + CoverageShapeName(coverageShape);
    report << "stepX, stepY: " + n(stepX) + ", " + n(stepY);
    report << "iCurrStep, iStep: " + n(iCurrStep) + ", " + n(iStep);
    // The label has always read "xStep" while the value shown is the y step size.
    report << "xStep, stepY: " + n(yStep) + ", " + n(stepY);
    report << "calibration (LR, Down): (" + n(stage.xCalibrationLeftToRight) + ", " +
                  n(stage.yCalibrationBottomToTop) + ")";
    report << "calibration (RL, Up):   (" + n(stage.xCalibrationRightToLeft) + ", " +
                  n(stage.yCalibrationTopToBottom) + ")";
    report << "nRowsX, nColsY, nTarget: " + n(nRowsX) + ", " + n(nColsY) + ", " + n(nTarget);
    report << "iTimeToRotateSlide, lastLoggedPoint, nSkipped, expectedPercentSkips, "
              "nExpectedSkips: " +
                  n(iTimeToRotateSlide) + ", " + n(lastLoggedPoint) + ", " + n(nSkipped) + ", " +
                  n(expectedPercentSkips) + ", " + n(nExpectedSkips);
    report << "slideLength, slideHeight: " + Delphi::FloatToStr(slideLength, separator) + ", " +
                  Delphi::FloatToStr(slideHeight, separator);
    report << "areaOfInterest: (" + n(areaOfInterest.Left) + ", " + n(areaOfInterest.Top) + "), (" +
                  n(areaOfInterest.Right) + ", " + n(areaOfInterest.Bottom) + ")";
}

// ---- saved points --------------------------------------------------------------------------

bool TMicroscopeSlide::AddSavedPoint(const QString &ptName, qint32 xToSave, qint32 yToSave)
{
    try {
        namedPosition.append(ptName);
        savedPtX.AddInteger(xToSave);
        savedPtY.AddInteger(yToSave);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TMicroscopeSlide::GetSavedPoint(int iPt, QString &name, qint32 &xSaved, qint32 &ySaved) const
{
    if (iPt < 0 || iPt >= namedPosition.size() || iPt >= savedPtX.Count() ||
        iPt >= savedPtY.Count()) {
        name.clear();
        xSaved = 0;
        ySaved = 0;
        return false;
    }
    name = namedPosition.at(iPt);
    xSaved = savedPtX.GetInteger(iPt);
    ySaved = savedPtY.GetInteger(iPt);
    return true;
}

// ---- stepping pattern ----------------------------------------------------------------------

namespace {

qint32 WidthOf(const TRect &aoi)
{
    return Delphi::Sub(aoi.Right, aoi.Left);
}

qint32 HeightOf(const TRect &aoi)
{
    return Delphi::Sub(aoi.Top, aoi.Bottom);
}

bool UserGivenSteps(TSetMethod method)
{
    return method == smUserSpecifiedMicrons || method == smUserSpecifiedIncrements;
}

} // namespace

qint32 TMicroscopeSlide::AdjustedTarget() const
{
    return Delphi::Div(Delphi::Mul(nTarget, Delphi::Add(expectedPercentSkips, 100)), 100);
}

bool TMicroscopeSlide::SetAreaOfInterestParameters()
{
    traverseRecoveryShown = false;
    bool result = false;
    try {
        switch (coverageShape) {
        case csRectangular: {
            qint32 nPtsX = 0;
            qint32 nPtsY = 0;
            result = SetAreaOfInterestParametersRectangular(nPtsX, nPtsY);
            break;
        }
        case csSingleLine:
            result = SetAreaOfInterestParametersSingleLine();
            break;
        case csElliptical:
            result = SetAreaOfInterestParametersElliptical();
            break;
        case csOversizeRect:
            result = SetAreaOfInterestParametersOversizeRect();
            break;
        case csUnknown:
            result = false;
            break;
        default:
            ShowMessage(QStringLiteral("Unknown Area of Interest shape."));
            result = false;
            break;
        }
    } catch (const EKorvelError &) {
        // No pattern of the old settings may be walked as if it were the new one.
        ClearPattern();
        throw;
    }
    ComputeSteppingPattern();
    return result;
}

bool TMicroscopeSlide::CalculateSteppingPattern()
{
    traverseRecoveryShown = false;
    return ComputeSteppingPattern();
}

bool TMicroscopeSlide::ComputeSteppingPattern()
{
    qint32 rows = 0;
    qint32 columns = 0;
    switch (coverageShape) {
    case csRectangular:
    case csSingleLine:
        if (coverageShape == csRectangular)
            BuildRectangularPattern(rows, columns);
        else
            BuildSingleLinePattern(rows, columns);
        // Only an oversize slide is ever turned round.
        iTimeToRotateSlide = 0;
        if (rows < 1) {
            nRowsX = nColsY = 0;
            return false;
        }
        nRowsX = rows;
        nColsY = std::max(columns, 1);
        return true;
    case csElliptical: {
        qint32 across = 0;
        BuildEllipticalPattern(across, rows);
        iTimeToRotateSlide = 0;
        if (rows < 1) {
            nRowsX = nColsY = 0;
            return false;
        }
        nRowsX = across;
        nColsY = rows;
        return true;
    }
    case csOversizeRect:
        BuildRectangularPattern(rows, columns);
        RotateOversizePattern();
        if (columns < 1) {
            nRowsX = nColsY = 0;
            return false;
        }
        nRowsX = rows;
        nColsY = columns;
        return true;
    default:
        ShowMessage(QStringLiteral("CalculateSteppingPattern: coverageShape not recognised."));
        return false;
    }
}

bool TMicroscopeSlide::SetAreaOfInterestParametersRectangular(qint32 &nPtsX, qint32 &nPtsY)
{
    const TRect &aoi = areaOfInterest;
    try {
        const qint32 w = WidthOf(aoi);
        const qint32 h = HeightOf(aoi);
        if (UserGivenSteps(xStepSet)) {
            if (xStepSet == smUserSpecifiedMicrons) {
                xStep = Stage().MicronsToIntrinsicUnitsX(xStepMicrons);
                yStep = Stage().MicronsToIntrinsicUnitsY(yStepMicrons);
            } else {
                xStepMicrons = Stage().IntrinsicUnitsToMicronsX(xStep);
                yStepMicrons = Stage().IntrinsicUnitsToMicronsY(yStep);
            }
            nPtsX = Delphi::Div(w, xStep);
            nPtsY = Delphi::Div(Delphi::Sub(Delphi::Add(nTarget, nPtsX), 1), nPtsX);
            // The top edge moves so that exactly these rows fit.
            areaOfInterest.Top = Delphi::Add(aoi.Bottom, Delphi::Mul(Delphi::Sub(nPtsY, 1), yStep));
        } else if (aoi.Top <= 0 || h == 0) {
            nPtsX = nPtsY = 0;
            xStep = yStep = 0;
        } else if (Abs(w) < 10) { // a vertical line
            nPtsX = 1;
            nPtsY = AdjustedTarget();
            xStep = 0;
            yStep = Delphi::Div(Abs(h), Delphi::Sub(nPtsY, 1));
        } else if (Abs(h) < 10) { // a horizontal line
            nPtsX = AdjustedTarget();
            nPtsY = 1;
            xStep = Delphi::Div(Abs(w), Delphi::Sub(nPtsX, 1));
            yStep = 0;
        } else {
            SearchMostNearlySquareGrid(nPtsX, nPtsY);
        }
        nPtsX = std::max(nPtsX, 1);
        nPtsY = std::max(nPtsY, 1);
        nRowsX = nPtsY;
        nColsY = nPtsX;
        return true;
    } catch (const EKorvelError &) {
        nPtsX = 2;
        nPtsY = 1;
        xStep = Abs(WidthOf(aoi));
        yStep = Abs(HeightOf(aoi));
        nRowsX = 1;
        nColsY = 2;
        return false;
    }
}

// A candidate grid replaces the best so far only when it is strictly more nearly square and
// also widens at least one of the two steps; ties keep the earlier one.
void TMicroscopeSlide::SearchMostNearlySquareGrid(qint32 &nPtsX, qint32 &nPtsY)
{
    const qint32 t = AdjustedTarget();
    const qint32 width = Abs(WidthOf(areaOfInterest));
    const qint32 height = Abs(HeightOf(areaOfInterest));
    qint32 bestColumns = 2;
    qint32 bestRows = Delphi::Div(t, 2);
    qint32 bestX = Delphi::Div(width, 1);
    qint32 bestY = Delphi::Div(height, Delphi::Sub(bestRows, 1));
    for (qint32 i = 2; i <= t - 1; ++i) {
        // t / i rounded up, at least 2 while i < t; in 64 bits, as t + i would pass 32 bits for
        // a target above 2^30.
        const qint32 rows = qint32((qint64(t) + i - 1) / i);
        const qint32 a = width / (i - 1);
        const qint32 b = height / (rows - 1);
        const qint64 difference = qAbs(qint64(a) - b);
        const qint64 bestDifference = qAbs(qint64(bestX) - bestY);
        if (difference < bestDifference && (a > bestX || b > bestY)) {
            bestColumns = i;
            bestRows = rows;
            bestX = a;
            bestY = b;
        }
    }
    nPtsX = bestColumns;
    nPtsY = bestRows;
    xStep = bestX;
    yStep = bestY;
}

void TMicroscopeSlide::ClearPattern()
{
    steps.FreeItems();
    stepsX.FreeItems();
    stepsY.FreeItems();
}

void TMicroscopeSlide::AppendPoint(qint32 px, qint32 py)
{
    stepsX.AddInteger(px);
    stepsY.AddInteger(py);
    steps.AddInteger(steps.Count() + 1);
}

void TMicroscopeSlide::BuildRectangularPattern(qint32 &nRows, qint32 &nCols)
{
    ClearPattern();
    qint32 nPtsX = 0;
    qint32 nPtsY = 0;
    const auto refuse = [&] {
        stepX = stepY = 0;
        nRows = nCols = 0;
    };
    if (!SetAreaOfInterestParametersRectangular(nPtsX, nPtsY)) {
        refuse();
        return;
    }
    nRows = nPtsY;
    nCols = nPtsX;
    const TRect &aoi = areaOfInterest;
    stepX = nPtsX > 1 ? Delphi::Div(WidthOf(aoi), nPtsX - 1) : 1;
    stepY = nPtsY > 1 ? Delphi::Div(HeightOf(aoi), nPtsY - 1) : 1;
    // A row advances by stepX until it passes the far edge: with inverted edges or a spacing
    // of 0 it would never end, so such an AoI gets no pattern.
    if (aoi.Right < aoi.Left || stepX <= 0) {
        refuse();
        return;
    }
    // Steps the user gave that fit the target into one row put Top on Bottom; that row is
    // still laid down.
    const bool singleGivenRow = UserGivenSteps(xStepSet) && aoi.Top == aoi.Bottom;
    qint64 lastY = aoi.Bottom;
    for (qint32 r = 0; lastY < aoi.Top || (r == 0 && singleGivenRow); ++r) {
        // Points are numbered r * nPtsX + j and kept below nTarget: no later row adds any.
        if (qint64(r) * nPtsX >= nTarget)
            break;
        const qint64 y = aoi.Bottom + qint64(r) * stepY;
        LayRectangularRow(r, Delphi::Checked(y), nPtsX);
        lastY = y;
    }
}

// Serpentine: even rows run right from Left, odd rows left from Right. A row holds at most the
// grid's columns: where the spacing was rounded down a row would reach further, and its points
// would take the numbers of the next row's.
void TMicroscopeSlide::LayRectangularRow(qint32 row, qint32 y, qint32 nPtsX)
{
    const TRect &aoi = areaOfInterest;
    const qint64 first = qint64(row) * nPtsX;
    const qint64 end = std::min(first + nPtsX, qint64(nTarget));
    if (row % 2 == 0) {
        for (qint64 x = aoi.Left, n = first; n < end; x += stepX, ++n) {
            AppendPoint(qint32(x), y);
            if (x + stepX > aoi.Right)
                break;
        }
    } else {
        for (qint64 x = aoi.Right, n = first; n < end; x -= stepX, ++n) {
            AppendPoint(qint32(x), y);
            if (x - stepX < aoi.Left)
                break;
        }
    }
}

bool TMicroscopeSlide::SetAreaOfInterestParametersSingleLine()
{
    const TRect &aoi = areaOfInterest;
    bool result = true;
    nRowsX = 1;
    if (aoi.Right <= aoi.Left) {
        nColsY = 0;
        xStep = 0;
        result = false;
    } else {
        nColsY = AdjustedTarget();
        // An adjusted target of 1 divides by zero; the error goes to the caller.
        xStep = Delphi::Div(WidthOf(aoi), Delphi::Sub(nColsY, 1));
    }
    nColsY = std::max(nColsY, 1);
    return result;
}

// The line runs along the AoI's top edge, left to right.
void TMicroscopeSlide::BuildSingleLinePattern(qint32 &nRows, qint32 &nCols)
{
    ClearPattern();
    const TRect &aoi = areaOfInterest;
    nRows = 1;
    nCols = nTarget;
    stepX = nTarget > 1 ? Delphi::Div(WidthOf(aoi), nTarget - 1) : 1;
    stepY = 1;
    for (qint32 i = 0; i < nTarget; ++i)
        AppendPoint(Delphi::Checked(aoi.Left + qint64(i) * stepX), aoi.Top);
}

bool TMicroscopeSlide::SetAreaOfInterestParametersElliptical()
{
    BuildEllipticalPattern(nRowsX, nColsY);
    nRowsX = std::max(nRowsX, 1);
    nColsY = std::max(nColsY, 1);
    return true;
}

// The ellipse inscribed in the AoI, on a square grid whose spacing is found by adding rows
// until the points the chords hold exceed the target.
void TMicroscopeSlide::BuildEllipticalPattern(qint32 &nAcross, qint32 &nRows)
{
    const TRect &aoi = areaOfInterest;
    const qint32 w = WidthOf(aoi);
    const qint32 h = HeightOf(aoi);
    if (w == 0 || h == 0) {
        stepX = stepY = xStep = yStep = 0;
        ClearPattern(); // an old pattern must not stand in for this shape
        return;
    }
    const qint32 t = AdjustedTarget();
    qint32 spacing = 0;
    const qint32 rows = SearchEllipseRows(t, spacing);
    // Too few points for the search leave no spacing: the pattern is the bottom point alone.
    stepX = stepY = xStep = yStep = spacing;
    const qint32 xc = Delphi::Add(aoi.Left, Delphi::Div(w, 2));
    nRows = rows;
    ClearPattern();
    AppendPoint(xc, aoi.Bottom);
    nAcross = rows > 0 ? Delphi::Add(Delphi::Trunc(Delphi::Divide(w, spacing)), 1) : 1;
    for (qint32 r = 1; r <= rows - 1; ++r) {
        if (stepsX.Count() >= nTarget - 1)
            break;
        LayEllipseRow(r, spacing, xc, t);
    }
}

qint32 TMicroscopeSlide::SearchEllipseRows(qint32 target, qint32 &spacing) const
{
    const qint32 h = HeightOf(areaOfInterest);
    qint32 rows = 0;
    const qint32 lastK = Delphi::Div(target, 2) - 2;
    const qint32 w = WidthOf(areaOfInterest);
    for (qint32 k = 1; k <= lastK; ++k) {
        rows = k + 2;
        spacing = Delphi::Trunc(Delphi::Divide(h, k + 1));
        // No chord is wider than the ellipse, so while k full-width rows and the two end points
        // stay within the target the chords do too: the rows are summed only near the answer,
        // which keeps the search linear in the points instead of quadratic in the rows.
        if (spacing > 0 &&
            2 + qint64(k) * (qint64(Delphi::Trunc(Delphi::Divide(w, spacing))) + 1) <= target)
            continue;
        qint32 total = 2; // the bottom and top points
        for (qint32 m = 1; m <= k; ++m) {
            const qint32 across = Delphi::Trunc(Delphi::Divide(ChordWidthAt(m, spacing), spacing));
            total = Delphi::Add(total, Delphi::Add(across, 1));
        }
        if (total > target)
            break;
    }
    return rows;
}

// Odd rows run right from the ellipse's left edge, even rows left from its right edge; a
// chord shorter than the spacing gets no point.
void TMicroscopeSlide::LayEllipseRow(qint32 row, qint32 spacing, qint32 xc, qint32 target)
{
    const qint32 y = Delphi::Checked(areaOfInterest.Bottom + qint64(spacing) * row);
    if (row % 2 == 1) {
        const qint64 x0 = TraverseStart(row, spacing);
        const qint64 rightEnd = x0 + 2 * (xc - x0);
        for (qint64 x = x0, previous = x0; stepsX.Count() < target && previous + xStep <= rightEnd;
             previous = x, x += spacing)
            AppendPoint(Delphi::Checked(x), y);
    } else {
        const qint64 x0 =
            qint64(TraverseStart(row, spacing)) + Delphi::Round(ChordWidthAt(row, spacing));
        const qint64 leftEnd = x0 - 2 * (x0 - xc);
        for (qint64 x = x0, previous = x0; stepsX.Count() < target && previous - xStep >= leftEnd;
             previous = x, x -= spacing)
            AppendPoint(Delphi::Checked(x), y);
    }
}

// The full width of the ellipse at height spacing * m above Bottom.
double TMicroscopeSlide::ChordWidthAt(qint32 m, qint32 spacing) const
{
    const double w = WidthOf(areaOfInterest);
    const double h = HeightOf(areaOfInterest) * 0.5;
    const double d = std::fabs(double(spacing) * m - h);
    return w * std::sqrt(std::max(0.0, 1.0 - (d * d) / (h * h)));
}

// Where a row meets the ellipse's left edge. The semi-axes are held in single precision, as
// the stage's traverse starts always have been.
qint32 TMicroscopeSlide::TraverseStart(qint32 r, qint32 spacing)
{
    const TRect &aoi = areaOfInterest;
    const float a = float(WidthOf(aoi) * 0.5);
    const float b = float(HeightOf(aoi) * 0.5);
    const double xcr = (double(aoi.Right) + aoi.Left) / 2.0;
    const double ycr = (double(aoi.Top) + aoi.Bottom) / 2.0;
    const double y = aoi.Bottom + double(spacing) * r;
    const double dy = y - ycr;
    const double x = xcr - a * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (double(b) * b)));
    qint32 result = Delphi::Trunc(x);
    if (xcr - a - 10 > x) {
        result = std::max(result, 0);
        if (!traverseRecoveryShown) {
            traverseRecoveryShown = true;
            const QChar separator = CurrentDecimalSeparator();
            ShowMessage(QStringLiteral("There is something wrong with the start value for a "
                                       "traverse of the stepper, sorry - trying our best to "
                                       "recover.\r\nx = ") +
                        Delphi::FloatToStr(x, separator) + QStringLiteral(", xCentre  = ") +
                        Delphi::FloatToStr(xcr, separator) + QStringLiteral(", semiMajorAxisx = ") +
                        Delphi::FloatToStr(a, separator));
        }
    }
    return result;
}

// An oversize slide is twice the usual height: the part beyond the reach is counted after
// the slide has been turned round.
bool TMicroscopeSlide::SetAreaOfInterestParametersOversizeRect()
{
    slideHeight = 5.0;
    qint32 nPtsX = 0;
    qint32 nPtsY = 0;
    SetAreaOfInterestParametersRectangular(nPtsX, nPtsY);
    nRowsX = std::max(nRowsX, 1);
    nColsY = std::max(nColsY, 1);
    return true;
}

// The rows beyond the stage's reach are counted after the slide is turned through 180
// degrees: they are re-mapped as the slide will then lie, the AoI's top row coming to the
// lowest usable y.
void TMicroscopeSlide::RotateOversizePattern()
{
    const TSteppingStage &stage = Stage();
    const qint32 reach = stage.maxExtensionY;
    const qint32 minUsableY = stage.minUsableY;
    const qint32 top = areaOfInterest.Top;
    iTimeToRotateSlide = stepsY.Count() - 1;
    qint32 previousX = 0;
    qint32 previousY = 0;
    for (int i = 0; i < stepsY.Count(); ++i) {
        const qint32 x = stepsX.GetInteger(i);
        const qint32 y = stepsY.GetInteger(i);
        if (i == 0)
            direction = 1;
        else if (y != previousY)
            direction = 0;
        else
            direction = x > previousX ? 1 : -1;
        // A row lying exactly at the reach is still reachable; the next one is not.
        if (y > reach && previousY <= reach)
            iTimeToRotateSlide = i - 1;
        if (i > iTimeToRotateSlide)
            stepsY.SetInteger(i,
                              std::max(minUsableY, Delphi::Add(minUsableY, Delphi::Sub(top, y))));
        previousX = x;
        previousY = y;
    }
}

// ---- England Finder references -------------------------------------------------------------

// The reference spreads the stage's whole extension over 75 numbered columns and 25 lettered
// rows ("I" is never used); the quarter comes from the position within a block of 1000 units:
// 1 upper left, 2 upper right, 3 lower left, 4 lower right.
QString TMicroscopeSlide::EnglandFinderReference(qint32 x, qint32 y) const
{
    try {
        const TSteppingStage &stage = Stage();
        if (TEnglandFinderCalibration::IsCalibrated(stage))
            return TEnglandFinderCalibration::OfStage(stage).Reference(x, y);
        const double rowScale = Delphi::Mul(Delphi::Sub(y, stage.minExtensionY), 25);
        const double columnScale = Delphi::Mul(Delphi::Sub(x, stage.minExtensionX), 75);
        qint32 letter =
            Delphi::Add(Delphi::Trunc(Delphi::Divide(
                            rowScale, Delphi::Sub(stage.maxExtensionY, stage.minExtensionY))),
                        64);
        if (letter > 'H')
            letter = letter + 1;
        letter = std::max(std::min(letter, qint32('Z')), qint32('A'));
        const qint32 number = Delphi::Trunc(
            Delphi::Divide(columnScale, Delphi::Sub(stage.maxExtensionX, stage.minExtensionX)));
        const qint32 qx = x % 1000;
        const qint32 qy = y % 1000;
        QChar quarter = QLatin1Char('3');
        if (qy > 500 && qx > 500)
            quarter = QLatin1Char('2');
        else if (qy > 500)
            quarter = QLatin1Char('1');
        else if (qx > 500)
            quarter = QLatin1Char('4');
        return QChar(char16_t(letter)) + QString::number(number) + QLatin1Char('/') + quarter;
    } catch (const std::exception &error) {
        return QStringLiteral("TMicroscopeSlide.EnglandFinderReference Error: ") + ErrorText(error);
    }
}

// Calibrated, the reference goes through the calibration; otherwise the letter's alphabet index
// and the number are read directly as millimetres.
bool TMicroscopeSlide::EnglandFinderToAbsoluteCoords(const QString &s, qint32 &x, qint32 &y) const
{
    const TSteppingStage &stage = Stage();
    const auto refuse = [&] {
        x = stage.x;
        y = stage.y;
        return false;
    };
    TEnglandFinderText reference;
    if (!ParseEnglandFinderText(s, reference))
        return refuse();
    try {
        if (TEnglandFinderCalibration::IsCalibrated(stage)) {
            TEnglandFinderCalibration::OfStage(stage).Position(reference, x, y);
            return true;
        }
        const qint32 row = reference.letter.unicode() - 'A';
        qint32 yFound = stage.MMtoIntrinsicUnitsY(row);
        qint32 xFound = stage.MMtoIntrinsicUnitsX(reference.number);
        if (!reference.quarter.isEmpty()) {
            yFound = Delphi::Add(yFound, reference.upper() ? 750 : 250);
            xFound = Delphi::Add(xFound, reference.right() ? 750 : 250);
        }
        x = xFound;
        y = yFound;
        return true;
    } catch (const EKorvelError &) {
        // A stage whose increments cannot convert millimetres, or a reference beyond the
        // 32-bit positions, cannot be placed.
        return refuse();
    }
}
