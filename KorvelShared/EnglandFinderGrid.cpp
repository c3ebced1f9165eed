#include "EnglandFinderGrid.h"

#include "DelphiRules.h"
#include "SteppingStage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint32 lastColumn = 75;
constexpr double justBelowOne = 1.0 - 1e-9;

// Rows counted on the slide, where "J" follows "H".
qint32 RowOfLetter(QChar letter)
{
    const qint32 index = letter.unicode() - 'A';
    return letter > QLatin1Char('I') ? index - 1 : index;
}

QChar LetterOfRow(qint32 row)
{
    return QChar(char16_t('A' + (row >= 8 ? row + 1 : row)));
}

// Where in its square a reference puts the operator, in squares from the lower left corner:
// the middle of the quarter, or of the square when no quarter was read.
double OffsetAcross(const TEnglandFinderText &reference, bool alongColumns)
{
    if (reference.quarter.isEmpty())
        return 0.5;
    const bool far = alongColumns ? reference.right() : reference.upper();
    return far ? 0.75 : 0.25;
}

// Where a stage coordinate lies along the grid, in squares from column 0's left edge (or row
// A's bottom edge), given the far edge's square count and stage position and the stage
// distance of ten squares.
double GridCoordinate(qint32 edge, qint32 corner, qint32 tenSquares, qint32 position)
{
    return edge - (double(corner) - position) * 10 / tenSquares;
}

// The square a grid coordinate falls in, and whether in its far half (right or upper); a
// coordinate beside the grid takes the nearest square.
struct TGridPlace
{
    qint32 square = 0;
    bool far = false;
};

TGridPlace PlaceAlong(double coordinate, qint32 squares)
{
    const double u = std::clamp(coordinate, 0.0, squares - 1 + justBelowOne);
    TGridPlace place;
    place.square = qint32(std::floor(u));
    place.far = u - place.square > 0.5;
    return place;
}

// The stage coordinate nearest the middle of a square (or of its half) that the encoding reads
// back as that square (and half): rounding to whole stage units can step over an edge, and the
// neighbouring unit on the other side of the middle then lies inside.
qint32 PositionAlong(qint32 edge, qint32 corner, qint32 tenSquares, qint32 squares, qint32 square,
                     const TEnglandFinderText &reference, bool alongColumns)
{
    const bool quartered = !reference.quarter.isEmpty();
    const bool far = alongColumns ? reference.right() : reference.upper();
    const double target =
        corner - (edge - (square + OffsetAcross(reference, alongColumns))) * tenSquares / 10.0;
    const qint32 nearest = Delphi::Round(target);
    const auto inside = [&](qint64 position) {
        if (position < std::numeric_limits<qint32>::min() ||
            position > std::numeric_limits<qint32>::max())
            return false;
        const TGridPlace place =
            PlaceAlong(GridCoordinate(edge, corner, tenSquares, qint32(position)), squares);
        return place.square == square && (!quartered || place.far == far);
    };
    if (inside(nearest))
        return nearest;
    const qint64 towards = target < nearest ? -1 : 1;
    for (const qint64 step : {towards, -towards})
        if (inside(qint64(nearest) + step))
            return qint32(nearest + step);
    return nearest;
}

} // namespace

bool ParseEnglandFinderText(const QString &s, TEnglandFinderText &reference)
{
    if (s.isEmpty() || s.at(0) < QLatin1Char('A') || s.at(0) > QLatin1Char('Z') ||
        s.at(0) == QLatin1Char('I'))
        return false;
    const int slash = int(s.indexOf(QLatin1Char('/'))); // -1 when there is none
    const QString numberText = slash < 0 ? QString() : s.mid(1, slash - 1);
    if (!Delphi::TryStrToInt(numberText, reference.number))
        return false;
    reference.letter = s.at(0);
    reference.quarter = slash < 0 ? QString() : s.mid(slash + 1);
    return true;
}

bool TEnglandFinderCalibration::IsCalibrated(const TSteppingStage &stage)
{
    return stage.englandFinderOriginCol > 0 && stage.englandFinderOriginRow > 0 &&
           stage.englandFinderCalibrationCol > 10 && stage.englandFinderCalibrationRow > 10;
}

TEnglandFinderCalibration TEnglandFinderCalibration::OfStage(const TSteppingStage &stage)
{
    TEnglandFinderCalibration calibration;
    calibration.cornerX = stage.englandFinderOriginCol;
    calibration.cornerY = stage.englandFinderOriginRow;
    calibration.tenColumns = stage.englandFinderCalibrationCol;
    calibration.tenRows = stage.englandFinderCalibrationRow;
    return calibration;
}

void TEnglandFinderCalibration::StoreIn(TSteppingStage &stage) const
{
    stage.SetEnglandFinderOriginCol(cornerX);
    stage.SetEnglandFinderOriginRow(cornerY);
    stage.SetEnglandFinderCalibrationCol(tenColumns);
    stage.SetEnglandFinderCalibrationRow(tenRows);
}

QString TEnglandFinderCalibration::FromPoints(const TEnglandFinderPoint &first,
                                              const TEnglandFinderPoint &second,
                                              TEnglandFinderCalibration &calibration)
{
    TEnglandFinderText a;
    TEnglandFinderText b;
    if (!ParseEnglandFinderText(first.reference, a) || !ParseEnglandFinderText(second.reference, b))
        return QStringLiteral("A calibration point has no valid England Finder reference.");
    for (const TEnglandFinderText *reference : {&a, &b})
        if (reference->number < 0 || reference->number > lastColumn)
            return QStringLiteral("The reference numbers of the calibration points must lie "
                                  "between 0 and 75.");
    const double columnA = a.number + OffsetAcross(a, true);
    const double columnB = b.number + OffsetAcross(b, true);
    const double rowA = RowOfLetter(a.letter) + OffsetAcross(a, false);
    const double rowB = RowOfLetter(b.letter) + OffsetAcross(b, false);
    if (a.number == b.number || a.letter == b.letter)
        return QStringLiteral("The two calibration points must lie in different rows and in "
                              "different columns of the England Finder.");
    const double perColumn = (double(second.x) - first.x) / (columnB - columnA);
    const double perRow = (double(second.y) - first.y) / (rowB - rowA);
    if (perColumn <= 0 || perRow <= 0)
        return QStringLiteral("The calibration points do not fit the England Finder grid: its "
                              "numbers must grow to the right and its letters upwards. Check the "
                              "references and how the slide lies on the stage.");
    const double cornerX = first.x + (columnEdge - columnA) * perColumn;
    const double cornerY = first.y + (rowEdge - rowA) * perRow;
    const double limit = 2147483647.0;
    if (cornerX >= limit || cornerY >= limit || perColumn * 10 >= limit || perRow * 10 >= limit)
        return QStringLiteral("The calibration points lie too far apart for the stage's values.");
    TEnglandFinderCalibration result;
    result.cornerX = Delphi::Round(cornerX);
    result.cornerY = Delphi::Round(cornerY);
    result.tenColumns = Delphi::Round(perColumn * 10);
    result.tenRows = Delphi::Round(perRow * 10);
    // Smaller squares have quarters too narrow to be sure of holding a stage position.
    if (result.tenColumns < minimumTenSquares || result.tenRows < minimumTenSquares)
        return QStringLiteral("The calibration points lie too close together on the stage for "
                              "squares 1 mm wide.");
    if (result.cornerX <= 0 || result.cornerY <= 0)
        return QStringLiteral("The England Finder grid's far corner lies outside the stage's "
                              "positive positions, so the calibration cannot be kept.");
    calibration = result;
    return QString();
}

QString TEnglandFinderCalibration::Reference(qint32 x, qint32 y) const
{
    const TGridPlace column =
        PlaceAlong(GridCoordinate(columnEdge, cornerX, tenColumns, x), lastColumn + 1);
    const TGridPlace row = PlaceAlong(GridCoordinate(rowEdge, cornerY, tenRows, y), rowEdge);
    const QChar quarter = row.far ? (column.far ? QLatin1Char('2') : QLatin1Char('1'))
                                  : (column.far ? QLatin1Char('4') : QLatin1Char('3'));
    return LetterOfRow(row.square) + QString::number(column.square) + QLatin1Char('/') + quarter;
}

void TEnglandFinderCalibration::Position(const TEnglandFinderText &reference, qint32 &x,
                                         qint32 &y) const
{
    x = PositionAlong(columnEdge, cornerX, tenColumns, lastColumn + 1, reference.number,
                      reference, true);
    y = PositionAlong(rowEdge, cornerY, tenRows, rowEdge, RowOfLetter(reference.letter),
                      reference, false);
}

QString EnglandFinderOutsideTravel(const TSteppingStage &stage, const QString &reference,
                                   qint32 x, qint32 y)
{
    if (x >= stage.minExtensionX && x <= stage.maxExtensionX && y >= stage.minExtensionY &&
        y <= stage.maxExtensionY)
        return QString();
    return QStringLiteral("The England Finder reference %1 lies at (%2, %3), outside the "
                          "stage's travel (x from %4 to %5, y from %6 to %7); the stage has not "
                          "moved.")
        .arg(reference)
        .arg(x)
        .arg(y)
        .arg(stage.minExtensionX)
        .arg(stage.maxExtensionX)
        .arg(stage.minExtensionY)
        .arg(stage.maxExtensionY);
}
