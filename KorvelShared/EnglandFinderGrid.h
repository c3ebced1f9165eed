#pragma once
// The England Finder grid: references ("K34/3": a row letter, a column number and a quarter
// of the 1 mm square) and the calibration that ties the grid to stage positions.
//
// A calibration comes from two stage positions at which the operator has read the reference
// under the cross-hairs. It is kept in the stage's four England Finder values, which the stage
// saves only while they are above 0:
// - englandFinderOriginCol, englandFinderOriginRow: the stage x and y of the grid's far corner,
//   the right edge of column 75 and the top edge of row Z. Every square lies below and left of
//   it, so wherever the slide lies on the travel that corner is at a positive position.
// - englandFinderCalibrationCol, englandFinderCalibrationRow: the stage distance of ten columns
//   and of ten rows (the default 10 would make a square one stage unit wide: never calibrated).
// The grid's numbers grow with x and its letters with y, as the uncalibrated conversions have
// them. The rows are the 25 letters without "I", one square each.

#include <QString>
#include <QtGlobal>

class TSteppingStage;

// A reference as the decoding reads it: the letter, the number text before the slash, and
// what follows the slash (empty when nothing does).
struct TEnglandFinderText
{
    QChar letter;
    qint32 number = 0;
    QString quarter;
    bool upper() const { return quarter == QLatin1String("1") || quarter == QLatin1String("2"); }
    bool right() const { return quarter == QLatin1String("2") || quarter == QLatin1String("4"); }
};

// False for what the decoding refuses: an empty text, a first character that is not a capital
// letter or is "I", or no integer between the letter and a slash.
bool ParseEnglandFinderText(const QString &s, TEnglandFinderText &reference);

// A stage position and the reference the operator read at it.
struct TEnglandFinderPoint
{
    qint32 x = 0;
    qint32 y = 0;
    QString reference;
};

class TEnglandFinderCalibration
{
public:
    static constexpr qint32 columnEdge = 76; // the right edge of column 75
    static constexpr qint32 rowEdge = 25;    // the top edge of row Z, the 25th row
    // The fewest stage units of ten squares a calibration from two points may give: a quarter
    // then spans two stage units, so that it always holds a stage position.
    static constexpr qint32 minimumTenSquares = 40;

    // Whether the stage's values hold a calibration, and the calibration they hold.
    static bool IsCalibrated(const TSteppingStage &stage);
    static TEnglandFinderCalibration OfStage(const TSteppingStage &stage);
    // The calibration the two points give, or the empty text and why not.
    static QString FromPoints(const TEnglandFinderPoint &first, const TEnglandFinderPoint &second,
                              TEnglandFinderCalibration &calibration);
    void StoreIn(TSteppingStage &stage) const;

    // The reference of a stage position; a position beside the grid gets the nearest square.
    QString Reference(qint32 x, qint32 y) const;
    // The stage position of a reference: the middle of its quarter, or of the square when no
    // quarter is given, at a whole stage unit that reads back as that square and quarter. A
    // position beyond 32 bits raises EKorvelError.
    void Position(const TEnglandFinderText &reference, qint32 &x, qint32 &y) const;

    qint32 cornerX = 0;
    qint32 cornerY = 0;
    qint32 tenColumns = 10;
    qint32 tenRows = 10;
};

// The message refusing a reference whose stage position (x, y) lies outside the stage's travel,
// or the empty text when the stage can go there.
QString EnglandFinderOutsideTravel(const TSteppingStage &stage, const QString &reference,
                                   qint32 x, qint32 y);
