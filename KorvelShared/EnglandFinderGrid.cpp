#include "EnglandFinderGrid.h"

#include "DelphiRules.h"
#include "SteppingStage.h"

#include <algorithm>
#include <cmath>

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
    if (result.tenColumns <= 10 || result.tenRows <= 10)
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
    const double columns = columnEdge - (double(cornerX) - x) * 10 / tenColumns;
    const double rows = rowEdge - (double(cornerY) - y) * 10 / tenRows;
    const double u = std::clamp(columns, 0.0, lastColumn + justBelowOne);
    const double v = std::clamp(rows, 0.0, rowEdge - 1 + justBelowOne);
    const qint32 column = qint32(std::floor(u));
    const qint32 row = qint32(std::floor(v));
    const bool right = u - column > 0.5;
    const bool upper = v - row > 0.5;
    const QChar quarter = upper ? (right ? QLatin1Char('2') : QLatin1Char('1'))
                                : (right ? QLatin1Char('4') : QLatin1Char('3'));
    return LetterOfRow(row) + QString::number(column) + QLatin1Char('/') + quarter;
}

void TEnglandFinderCalibration::Position(const TEnglandFinderText &reference, qint32 &x,
                                         qint32 &y) const
{
    const bool corner = reference.quarter.isEmpty();
    const double column = reference.number + (corner ? 0.0 : OffsetAcross(reference, true));
    const double row =
        RowOfLetter(reference.letter) + (corner ? 0.0 : OffsetAcross(reference, false));
    x = Delphi::Round(cornerX - (columnEdge - column) * tenColumns / 10.0);
    y = Delphi::Round(cornerY - (rowEdge - row) * tenRows / 10.0);
}
