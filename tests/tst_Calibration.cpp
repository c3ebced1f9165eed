// The stepper calibration dialog and the England Finder calibration: the dialogs on a slide
// whose stage talks to the simulated controller, and the calibration that the England Finder
// conversions go through once one is stored.

#include "CalibrateEnglandFinder.h"
#include "CalibrateStepper.h"
#include "EnglandFinderGrid.h"
#include "MicroscopeSlide.h"
#include "RecordingDialogs.h"
#include "SlideDrawing.h"
#include "SlideOnStage.h"
#include "SteppingStage.h"
#include "TestSupport.h"
#include "WindowDriving.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace {

// The colour must match exactly, so a blended or antialiased pixel is not counted. The tests rely
// on this to tell marked points from an empty drawing without knowing where on the widget the
// crosses fall.
int GreenPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == SlideColours::green)
                ++count;
    return count;
}

// The pixels of one upright cross of 4 pixels each way.
int CrossPixels()
{
    // The strokes of the cross share pixels where they meet. The set keeps such a pixel once, as a
    // painted image does, so the count can be compared directly with GreenPixels.
    QSet<QPair<int, int>> pixels;
    for (const TSegment &segment : UprightCross(QPoint(10, 10), 4))
        for (const QPoint &p : LinePixels(segment.from, segment.to))
            pixels.insert({p.x(), p.y()});
    return int(pixels.size());
}

// A slide lying on the stage with a known England Finder grid: 980 stage units a column and
// 1020 a row, column 0's left edge at x = -14480 and row A's bottom at y = 4500.
TEnglandFinderCalibration TrueGrid()
{
    // The corner stored is the far one, the right edge of column 75 and the top of row Z, so 76
    // columns and 25 rows are added to the near edges. That gives cornerX = -14480 + 74480 = 60000
    // and cornerY = 4500 + 25500 = 30000. The sizes are held for ten squares, which keeps a tenth
    // of a stage unit per square in whole numbers.
    TEnglandFinderCalibration grid;
    grid.cornerX = -14480 + 76 * 980;
    grid.cornerY = 4500 + 25 * 1020;
    grid.tenColumns = 9800;
    grid.tenRows = 10200;
    return grid;
}

// A grid of 1000 stage units a column and a row with its far corner where given.
TEnglandFinderCalibration GridWithFarCornerAt(qint32 x, qint32 y)
{
    TEnglandFinderCalibration grid;
    grid.cornerX = x;
    grid.cornerY = y;
    grid.tenColumns = 10000;
    grid.tenRows = 10000;
    return grid;
}

// The stage position at the middle of a reference's quarter on the true grid.
QPoint OnTrueGrid(const QString &reference)
{
    // A reference that does not parse gives the null point (0, 0), which looks like an ordinary
    // stage position. Callers must therefore pass well-formed references. C20/3, for instance,
    // gives x = -14480 + 20 * 980 + 245 = 5365 and y = 4500 + 2 * 1020 + 255 = 6795.
    TEnglandFinderText text;
    if (!ParseEnglandFinderText(reference, text))
        return {};
    qint32 x = 0;
    qint32 y = 0;
    TrueGrid().Position(text, x, y);
    return {x, y};
}


const QString gridLetters = QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZ");

// Every way of writing a reference of a square: without a quarter, each quarter, and a text
// after the slash that is no quarter (read as the lower left one).
const char *const referenceForms[] = {"", "1", "2", "3", "4", "9"};

// What a reference's form reads back as: the quarter it names, "3" for a text that names none,
// and any quarter of the square when none is given.
bool ReadsBackAs(const QString &back, const QString &square, const QString &form)
{
    // The slash is part of the comparison so that a neighbour with a longer number does not pass:
    // B70/1 does not start with "B7/". For square B7 the form "9" is met by "B7/3", the form "2"
    // by "B7/2" alone, and the empty form by B7 with any of the four quarters.
    if (!back.startsWith(square + QLatin1Char('/')))
        return false;
    const QString quarter = back.mid(square.size() + 1);
    if (form.isEmpty())
        return QStringList{"1", "2", "3", "4"}.contains(quarter);
    return quarter == (QStringList{"1", "2", "4"}.contains(form) ? form : QStringLiteral("3"));
}

// A calibration the dialog works out from two points read off a slide lying anywhere on the
// stage, its squares anything from four stage units to several thousand wide.
struct TRandomCalibration
{
    // What FromPoints worked out from positions rounded to whole units, so it may differ slightly
    // from the perColumn and perRow that the points were made with.
    TEnglandFinderCalibration calibration;
    // Empty when FromPoints accepted the two points, otherwise its message. The calibration is
    // meant to be used only after checking this.
    QString problem;
    // Stage units per square, not per ten squares as in the calibration's tenColumns and tenRows.
    double perColumn = 0;
    double perRow = 0;
};

// Works backwards from a made-up grid: it picks the square size and the grid's place, computes
// where two references would lie on it, rounds those positions to whole units as a stage would
// report them, and lets FromPoints recover the calibration. The numbers come from the caller's
// generator, so a test that seeds it can repeat its run.
TRandomCalibration RandomCalibration(QRandomGenerator &random)
{
    const auto uniform = [&](double low, double high) {
        return low + random.generateDouble() * (high - low);
    };
    TRandomCalibration result;
    // Drawing the logarithm evenly gives small squares as much weight as large ones; an even draw
    // of the size itself would hardly ever come near the lower end. The floor of 4.5 leaves room
    // above the four-unit limit. The points are at least 5.5 rows apart, so rounding each by up to
    // half a unit changes the apparent height by less than 0.2.
    result.perColumn = std::exp(uniform(std::log(4.5), std::log(5000.0)));
    result.perRow = std::exp(uniform(std::log(4.5), std::log(5000.0)));
    // Column 0's left edge and row A's bottom edge, with the grid's far corner at a positive
    // position.
    const double left = uniform(-70 * result.perColumn, 40000);
    // With 25 rows above a bottom edge no lower than -20 rows, the far corner is at least 5 rows
    // above zero. In the same way 76 columns from a left edge of at least -70 columns leave it at
    // least 6 columns to the right of zero.
    const double bottom = uniform(-20 * result.perRow, 40000);
    // Gives the middle of a quarter: quarters 1 and 2 are the upper ones, 2 and 4 the right ones,
    // and a middle lies at 0.25 or 0.75 of the square. With 100 units a column and left = 0,
    // column 7 in quarter 2 gives x = 775.
    const auto pointAt = [&](int column, int row, int quarter) {
        const bool right = quarter == 2 || quarter == 4;
        const bool upper = quarter == 1 || quarter == 2;
        TEnglandFinderPoint point;
        point.x = qint32(std::lround(left + (column + (right ? 0.75 : 0.25)) * result.perColumn));
        point.y = qint32(std::lround(bottom + (row + (upper ? 0.75 : 0.25)) * result.perRow));
        point.reference = gridLetters.at(row) + QString::number(column) + QLatin1Char('/') +
                          QString::number(quarter);
        return point;
    };
    // The upper bound of bounded is exclusive, so this point has columns 0 to 29, rows 0 to 9 and
    // quarters 1 to 4.
    const TEnglandFinderPoint first = pointAt(random.bounded(0, 30), random.bounded(0, 10),
                                              random.bounded(1, 5));
    // Columns 45 to 75 and rows 15 to 24 lie wholly to the right of and above the first point's
    // ranges. The two points can thus never share a row or column, and both numbers and letters
    // grow with the stage position, as FromPoints demands.
    const TEnglandFinderPoint second = pointAt(random.bounded(45, 76), random.bounded(15, 25),
                                               random.bounded(1, 5));
    result.problem = TEnglandFinderCalibration::FromPoints(first, second, result.calibration);
    return result;
}

} // namespace

// Qt Test runs the private slots as tests, and one with a twin ending in _data is run once for
// each row of that table. The tests drive the real dialogs by the object names of their widgets
// and then look at three places: the stage's fields, the commands logged at the port, and the
// messages recorded instead of being shown.
class TestCalibration : public QObject
{
    Q_OBJECT
private:
    // Owns the stage, the slide, the port and the recorded dialogs of one test run. It is built
    // again for each test and each data row, so corrections and calibrations set on one stage
    // object do not carry over to the next.
    std::unique_ptr<TSlideOnStage> rig;
    // A plain pointer to the slide that the rig made. It must not be used once the rig has
    // released the slide.
    TMicroscopeSlide *slide = nullptr;

    // Gives null when the window has no child of that type and name. Most callers use the result
    // at once, so a widget renamed in a dialog shows up here as a crash rather than as a failed
    // comparison.
    template <typename T> static T *Child(QWidget *window, const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // Looks for an edit box first and takes a label otherwise, so a test can read either kind by
    // name. The name must belong to one of the two, since the label is used without a check for
    // null.
    static QString Text(QWidget *window, const char *name)
    {
        if (auto *box = Child<QLineEdit>(window, name))
            return box->text();
        return Child<QLabel>(window, name)->text();
    }
    // Looks the stage up anew at every call, because some tests destroy it and build another.
    // Between those two steps there is no stage, and this must not be called.
    TSteppingStage &Stage() const { return *rig->stage; }

private slots:
    // Runs before each test and each data row. The record of messages is emptied last, after the
    // slide has been made, so that a test sees just the messages it causes itself.
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        rig->dialogs.Clear();
    }
    void cleanup()
    {
        slide = nullptr;
        rig.reset();
    }

    // ---- stepper calibration -------------------------------------------------------------

    void factorsAndCorrections_data()
    {
        // A correction is the factor's distance from 1 in thousandths, rounded to a whole number.
        // 1.0625 and 1.1875 are exact in binary, so 62.5 and 187.5 are true ties: the first goes
        // down to 62 and the second up to 188, the even neighbour in both cases.
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("correction");
        QTest::newRow("50/49 shown as 1.0204") << 1.0204 << 20;
        QTest::newRow("1.0625 halves to even") << 1.0625 << 62;
        QTest::newRow("1.1875 halves to even") << 1.1875 << 188;
        QTest::newRow("0.98 a shorter jog forwards") << 0.98 << -20;
        QTest::newRow("1") << 1.0 << 0;
    }
    void factorsAndCorrections()
    {
        QFETCH(double, factor);
        QFETCH(int, correction);
        QCOMPARE(CorrectionOfCalibrationFactor(factor), correction);
    }

    // The text is "%6.4f" of the value itself: a value just below a tie shows the lower digit.
    void aFactorIsShownFromItsOwnDigits_data()
    {
        // The first two values are neighbouring doubles on either side of 0.98425, so rounding
        // through any intermediate value would make them show alike. 1.71875 is exact in binary
        // and a real tie, which goes to the even last digit 8. The width of 6 is a minimum, so
        // 12.5 takes seven characters instead of losing a digit.
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("text");
        QTest::newRow("just below a tie") << 0.98424999999999996 << "0.9842";
        QTest::newRow("just above a tie") << 0.98425000000000007 << "0.9843";
        QTest::newRow("exactly a tie goes to even") << 1.71875 << "1.7188";
        QTest::newRow("one") << 1.0 << "1.0000";
        QTest::newRow("ten and more widens") << 12.5 << "12.5000";
    }
    void aFactorIsShownFromItsOwnDigits()
    {
        QFETCH(double, factor);
        QFETCH(QString, text);
        QCOMPARE(CalibrationFactorText(factor), text);
    }

    // A correction of c thousandths is shown as 1 + c / 1000, so 15 reads 1.0150 and -25 reads
    // 0.9750.
    void setupShowsTheFactorsOfTheCorrections_data()
    {
        QTest::addColumn<int>("correctionX");
        QTest::addColumn<int>("correctionY");
        QTest::addColumn<QString>("factorX");
        QTest::addColumn<QString>("factorY");
        QTest::newRow("none") << 0 << 0 << "1.0000"
                              << "1.0000";
        QTest::newRow("15 and -25") << 15 << -25 << "1.0150"
                                    << "0.9750";
    }
    void setupShowsTheFactorsOfTheCorrections()
    {
        QFETCH(int, correctionX);
        QFETCH(int, correctionY);
        QFETCH(QString, factorX);
        QFETCH(QString, factorY);
        // The corrections are set before Setup, which is what fills the factor fields from the
        // stage.
        Stage().xCalibrationLeftToRight = correctionX;
        Stage().yCalibrationBottomToTop = correctionY;
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KORVEL: Stepper Calibration"));
        QCOMPARE(Text(&dialog, "edtCalibrationX"), factorX);
        QCOMPARE(Text(&dialog, "edtCalibrationY"), factorY);
        // No direction is chosen at first. Until one is, all five boxes stay disabled, so nothing
        // can be typed for an axis that has not been named.
        QCOMPARE(dialog.DirectionIndex(), -1);
        for (const char *field :
             {"edtStart", "edtMiddle", "edtFinal", "edtCalibrationX", "edtCalibrationY"})
            QVERIFY2(!Child<QLineEdit>(&dialog, field)->isEnabled(), field);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // The factor is the way out divided by the way back, (middle - start) / (middle - final). For
    // 10, 60 and 11 that is 50 / 49 = 1.0204, stored as 20; for 5, 53 and 3 it is 48 / 50 =
    // 0.9600, stored as -40.
    void aMeasurementGivesTheFactorAndOkStoresTheCorrection_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<int>("correction");
        QTest::newRow("horizontal 50 over 49") << 0 << "10.00"
                                               << "60.00"
                                               << "11.00"
                                               << "1.0204" << 20;
        QTest::newRow("vertical 48 over 50") << 1 << "5"
                                             << "53"
                                             << "3"
                                             << "0.9600" << -40;
        // 44 / 25.6 is 1.71875 exactly; the reading 18.4 as a double puts the quotient just
        // below, which extended precision keeps and the nearest double loses.
        QTest::newRow("just below a tie in extended precision") << 0 << "0"
                                                                << "44"
                                                                << "18.4"
                                                                << "1.7187" << 719;
    }
    void aMeasurementGivesTheFactorAndOkStoresTheCorrection()
    {
        QFETCH(int, direction);
        QFETCH(QString, start);
        QFETCH(QString, middle);
        QFETCH(QString, final);
        QFETCH(QString, factor);
        QFETCH(int, correction);
        // Two different values, neither of them zero, so that the test can tell the zeroed axis
        // from the untouched one and notice if the two were swapped.
        Stage().xCalibrationLeftToRight = 7;
        Stage().yCalibrationBottomToTop = 9;
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        Child<QRadioButton>(&dialog,
                            direction == 0 ? "radGrpDirectionItem0" : "radGrpDirectionItem1")
            ->click();
        // The measurement is made without the axis's correction.
        QCOMPARE(direction == 0 ? Stage().xCalibrationLeftToRight : Stage().yCalibrationBottomToTop,
                 0);
        QVERIFY(Child<QLineEdit>(&dialog, "edtStart")->isEnabled());
        QVERIFY(!Child<QLineEdit>(&dialog, "edtMiddle")->isEnabled());
        // The boxes open one after another: a valid start opens the middle reading, and a valid
        // middle opens the final one. The checks between the steps hold the dialog to that order.
        Child<QLineEdit>(&dialog, "edtStart")->setText(start);
        QVERIFY(Child<QLineEdit>(&dialog, "edtMiddle")->isEnabled());
        Child<QLineEdit>(&dialog, "edtMiddle")->setText(middle);
        QVERIFY(Child<QLineEdit>(&dialog, "edtFinal")->isEnabled());
        Child<QLineEdit>(&dialog, "edtFinal")->setText(final);
        const char *factorField = direction == 0 ? "edtCalibrationX" : "edtCalibrationY";
        const char *otherField = direction == 0 ? "edtCalibrationY" : "edtCalibrationX";
        // The final reading alone brings up the factor, with no button pressed. The measured
        // axis's field then opens for changes by hand, while the other axis's field stays closed.
        QCOMPARE(Text(&dialog, factorField), factor);
        QVERIFY(Child<QLineEdit>(&dialog, factorField)->isEnabled());
        QVERIFY(!Child<QLineEdit>(&dialog, otherField)->isEnabled());
        if (direction == 0) {
            dialog.show();
            SaveScreenshot(&dialog, QStringLiteral("calibrate-stepper"));
        }

        // OK stores both axes from their factor fields. The axis that was not measured keeps its
        // value because its text converts back without loss: 9 shows as 1.0090 and returns as 9,
        // and 7 shows as 1.0070 and returns as 7.
        Child<QPushButton>(&dialog, "btnOK")->click();
        QCOMPARE(dialog.result(), int(mrOk));
        if (direction == 0) {
            QCOMPARE(Stage().xCalibrationLeftToRight, correction);
            QCOMPARE(Stage().yCalibrationBottomToTop, 9);
        } else {
            QCOMPARE(Stage().yCalibrationBottomToTop, correction);
            QCOMPARE(Stage().xCalibrationLeftToRight, 7);
        }
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // Follows the stage through a chain of moves in which each expected position builds on the one
    // before. The jogs are 1000 units for a double arrow and 100 for a single one; up adds to y
    // and left takes away from x.
    void aDirectionShowsItsJogButtonsAndTheyMoveTheStage()
    {
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        // Cleared after Setup and before show, so the commands compared next are those that
        // showing the dialog sends. The travel is 52500 by 36900, and half of it is (26250,
        // 18450).
        rig->ClearSent();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Showing puts the stage in the middle of its travel.
        QCOMPARE(rig->Sent(2), AxisCommands(26250, 18450));
        Child<QRadioButton>(&dialog, "radGrpDirectionItem1")->click();
        // A widget counts as visible only when its window is shown as well, so these checks need
        // the dialog on screen.
        for (const char *name : {"bitBtnUp", "bitBtnUpFast", "bitBtnDown", "bitBtnDownFast"})
            QVERIFY2(Child<QToolButton>(&dialog, name)->isVisible(), name);
        for (const char *name : {"bitBtnLeft", "bitBtnLeftFast", "bitBtnRight", "bitBtnRightFast"})
            QVERIFY2(!Child<QToolButton>(&dialog, name)->isVisible(), name);
        QCOMPARE(Text(&dialog, "lblStep1"),
                 QStringLiteral("1) Mount a micrometer slide on the stage and rotate the stage "
                                "so that the micrometer scale is vertical."));
        rig->ClearSent();
        Child<QToolButton>(&dialog, "bitBtnUpFast")->click();
        QCOMPARE(rig->Sent(2), AxisCommands(26250, 18450 + 1000));
        QCOMPARE(Text(&dialog, "stsBarTopPanel2"),
                 QStringLiteral("Stepper position = (26250, 19450)"));

        Child<QRadioButton>(&dialog, "radGrpDirectionItem0")->click();
        QVERIFY(Child<QToolButton>(&dialog, "bitBtnRightFast")->isVisible());
        QVERIFY(!Child<QToolButton>(&dialog, "bitBtnUp")->isVisible());
        QCOMPARE(Text(&dialog, "lblStep5"),
                 QStringLiteral("5) Click the double-right-arrow button once (\"Move right 1000 "
                                "increments\")."));
        // Changing the direction does not move the stage. The y of 19450 from the upward jog is
        // still there when the left jog sends x = 26150.
        rig->ClearSent();
        Child<QToolButton>(&dialog, "bitBtnLeft")->click();
        QCOMPARE(rig->Sent(2), AxisCommands(26250 - 100, 19450));
    }

    // Minimising and restoring the window in the middle of a measurement leaves the stage
    // where the jogs took it; the next use of the dialog starts in the middle again.
    void restoringTheStepperCalibrationLeavesTheStageAlone()
    {
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Child<QRadioButton>(&dialog, "radGrpDirectionItem0")->click();
        Child<QToolButton>(&dialog, "bitBtnRightFast")->click();
        // Cleared after the jog, so that any command in the log from here on would come from
        // minimising or restoring the window.
        rig->ClearSent();
        MinimiseAndRestore(&dialog);
        QVERIFY(rig->port.Logged().isEmpty());
        QCOMPARE(QPoint(Stage().x, Stage().y), QPoint(26250 + 1000, 18450));
        QCOMPARE(Text(&dialog, "stsBarTopPanel2"),
                 QStringLiteral("Stepper position = (27250, 18450)"));

        // A new Setup, not just showing the window again, is what asks for a fresh start in the
        // middle. This tells a second use of the same dialog object from a window that was merely
        // restored.
        dialog.hide();
        QVERIFY(dialog.Setup(slide));
        rig->ClearSent();
        dialog.show();
        QCOMPARE(rig->Sent(2), AxisCommands(26250, 18450));
    }

    // A reading that does not parse closes the boxes after it, while its own box stays open for
    // correction. Equal middle and final readings parse well enough, but the way back would be 60
    // - 60 = 0 and the factor a division by zero, so they get an explanation of their own.
    void readingsThatAreNotNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("final");
        // What the final reading's box says beside it (no box comes up).
        QTest::addColumn<QString>("explained");
        QTest::addColumn<bool>("middleEnabled");
        QTest::addColumn<bool>("finalEnabled");
        QTest::newRow("start not a number") << "1o"
                                            << ""
                                            << "" << QString() << false << false;
        QTest::newRow("middle not a number") << "10"
                                             << "6x"
                                             << "" << QString() << true << false;
        QTest::newRow("end not a number")
            << "10"
            << "60"
            << "1,1" << QString("End must be a valid real number") << true << true;
        QTest::newRow("middle equals final")
            << "10"
            << "60"
            << "60"
            << QString("The final reading equals the middle one, so the stage did not come "
                       "back and no calibration factor can be worked out. Check the "
                       "readings.")
            << true << true;
    }
    void readingsThatAreNotNumbersAreRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, middle);
        QFETCH(QString, final);
        QFETCH(QString, explained);
        QFETCH(bool, middleEnabled);
        QFETCH(bool, finalEnabled);
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        Child<QRadioButton>(&dialog, "radGrpDirectionItem0")->click();
        // Valid readings come first so that the later boxes are open before the row's texts go in.
        // The rows with a bad start or middle therefore show that an open box is closed again, not
        // merely that it was never opened.
        Child<QLineEdit>(&dialog, "edtStart")->setText("0");
        Child<QLineEdit>(&dialog, "edtMiddle")->setText("1");
        Child<QLineEdit>(&dialog, "edtStart")->setText(start);
        Child<QLineEdit>(&dialog, "edtMiddle")->setText(middle);
        Child<QLineEdit>(&dialog, "edtFinal")->setText(final);
        QCOMPARE(rig->dialogs.Texts(), QStringList());
        auto *finalBox = Child<QLineEdit>(&dialog, "edtFinal");
        // The tool tip counts as an explanation only while the box is marked as refusing its
        // value; otherwise it is taken as no explanation, whatever it says.
        QCOMPARE(finalBox->property("refusedValue").toBool() ? finalBox->toolTip() : QString(),
                 explained);
        QCOMPARE(Child<QLineEdit>(&dialog, "edtMiddle")->isEnabled(), middleEnabled);
        QCOMPARE(Child<QLineEdit>(&dialog, "edtFinal")->isEnabled(), finalEnabled);
        // The factor keeps what it showed: 1.0000 for the correction the direction zeroed.
        QCOMPARE(Text(&dialog, "edtCalibrationX"), QStringLiteral("1.0000"));
    }

    void cancelAndTheCloseBoxPutTheCorrectionsBack_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape or the close box") << true;
    }
    void cancelAndTheCloseBoxPutTheCorrectionsBack()
    {
        QFETCH(bool, closeBox);
        Stage().xCalibrationLeftToRight = 12;
        Stage().yCalibrationBottomToTop = 25;
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        // Both directions are chosen in turn, because choosing one zeroes that axis's correction
        // and going on to the other does not bring it back. Cancelling then has two axes to
        // restore, not just the one chosen last.
        Child<QRadioButton>(&dialog, "radGrpDirectionItem1")->click();
        Child<QRadioButton>(&dialog, "radGrpDirectionItem0")->click();
        QCOMPARE(Stage().yCalibrationBottomToTop, 0);
        QCOMPARE(Stage().xCalibrationLeftToRight, 0);
        // In a QDialog, Escape and the close box both end in reject(), so calling it covers the
        // two of them.
        if (closeBox)
            dialog.reject();
        else
            Child<QPushButton>(&dialog, "btnCancel")->click();
        QCOMPARE(dialog.result(), int(mrCancel));
        QCOMPARE(Stage().xCalibrationLeftToRight, 12);
        QCOMPARE(Stage().yCalibrationBottomToTop, 25);
    }

    // The stored x correction starts at 30 but choosing the horizontal direction sets it to 0. An
    // emptied field or one that is not a number leaves that 0, so neither brings the 30 back.
    // Blanks around a typed number do no harm: " 1.0150 " gives 15.
    void okStoresWhatEachFactorFieldHolds_data()
    {
        QTest::addColumn<QString>("factorX");
        QTest::addColumn<int>("correctionX");
        QTest::newRow("emptied: the chosen direction's 0 stays") << "" << 0;
        QTest::newRow("not a number: 0") << "abc" << 0;
        QTest::newRow("typed by hand") << " 1.0150 " << 15;
    }
    void okStoresWhatEachFactorFieldHolds()
    {
        QFETCH(QString, factorX);
        QFETCH(int, correctionX);
        Stage().xCalibrationLeftToRight = 30;
        Stage().yCalibrationBottomToTop = 15;
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        Child<QRadioButton>(&dialog, "radGrpDirectionItem0")->click();
        Child<QLineEdit>(&dialog, "edtCalibrationX")->setText(factorX);
        Child<QPushButton>(&dialog, "btnOK")->click();
        QCOMPARE(Stage().xCalibrationLeftToRight, correctionX);
        QCOMPARE(Stage().yCalibrationBottomToTop, 15); // "1.0150" stored back as 15
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    void clearEmptiesTheReadingsAndShowsThePresentFactors()
    {
        // Set on the axis that is not chosen, so that clearing must show 1.0400 for it, while the
        // x axis shows 1.0000 because choosing its direction made its correction 0.
        Stage().yCalibrationBottomToTop = 40;
        TfrmCalibrateStepper dialog;
        QVERIFY(dialog.Setup(slide));
        Child<QRadioButton>(&dialog, "radGrpDirectionItem0")->click();
        Child<QLineEdit>(&dialog, "edtStart")->setText("10");
        Child<QLineEdit>(&dialog, "edtMiddle")->setText("60");
        Child<QLineEdit>(&dialog, "edtFinal")->setText("11");
        // Before this click the x field shows the measured 1.0204. Clearing drops that result,
        // which has not reached the stage, and shows the factor of the stage's present correction
        // instead.
        Child<QPushButton>(&dialog, "btnClear")->click();
        for (const char *field : {"edtStart", "edtMiddle", "edtFinal"})
            QVERIFY2(Text(&dialog, field).isEmpty(), field);
        QCOMPARE(Text(&dialog, "edtCalibrationX"), QStringLiteral("1.0000"));
        QCOMPARE(Text(&dialog, "edtCalibrationY"), QStringLiteral("1.0400"));
    }

    void withoutASlideTheStepperCalibrationIsNotShown()
    {
        TfrmCalibrateStepper dialog;
        // Setup answers false and leaves a warning when it is given no slide; the caller is
        // expected not to show the dialog then.
        QVERIFY(!dialog.Setup(nullptr));
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"No Microscope object has been created. Please inform VNT"});
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtWarning);
    }

    // ---- England Finder calibration dialog -------------------------------------------------

    void theAreaOfInterestsCornersAreTheMarkedPoints()
    {
        // The first pair is the bottom left corner, which becomes point 1, and the second pair the
        // top right one, which becomes point 2. Showing the dialog drives the stage to point 1.
        slide->areaOfInterest = AreaWithCorners(1000, 5000, 40000, 20000);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        QVERIFY(dialog.calibrationPt1Set && dialog.calibrationPt2Set);
        rig->ClearSent();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KorvelLite: Calibrate England Finder"));
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 5000));
        QCOMPARE(Text(&dialog, "lblBottomLeftValue"), QStringLiteral("(1000, 5000)"));
        QCOMPARE(Text(&dialog, "lblTopRightValue"), QStringLiteral("(40000, 20000)"));
        QCOMPARE(Text(&dialog, "lblEnglandFinderRef"), slide->EnglandFinderReference(1000, 5000));
        // One millimetre is 1000 stage units, so x = 1000 reads as 1.00000 mm.
        QCOMPARE(Text(&dialog, "lblCurrentXmm"), QStringLiteral("x:  1.00000 mm"));
        QCOMPARE(Text(&dialog, "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(1000 , 5000)"));
        QVERIFY(Child<QPushButton>(&dialog, "btnBottomLeftAoI")->isEnabled());
        // One cross for each marked point. The sum holds only while the two crosses do not overlap
        // and nothing else on the drawing is painted in the same green.
        QCOMPARE(GreenPixels(Child<QWidget>(&dialog, "paintSlide")->grab().toImage()),
                 2 * CrossPixels());

        rig->ClearSent();
        Child<QPushButton>(&dialog, "btnTopRightAoI")->click();
        QCOMPARE(rig->Sent(2), AxisCommands(40000, 20000));
    }

    void aCornerAtZeroLeavesItsPointUnmarked()
    {
        // One coordinate of zero is enough for a corner to count as not set, even though its y is
        // 5000 here. The button that drives to it is disabled, while its label still shows the
        // values.
        slide->areaOfInterest = AreaWithCorners(0, 5000, 40000, 20000);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        QVERIFY(!dialog.calibrationPt1Set);
        QVERIFY(dialog.calibrationPt2Set);
        QVERIFY(!Child<QPushButton>(&dialog, "btnBottomLeftAoI")->isEnabled());
        QVERIFY(Child<QPushButton>(&dialog, "btnTopRightAoI")->isEnabled());
        QCOMPARE(Text(&dialog, "lblBottomLeftValue"), QStringLiteral("(0, 5000)"));
        rig->ClearSent();
        dialog.show();
        // Point 1 all the same, since point 2 is marked.
        QCOMPARE(rig->Sent(2), AxisCommands(0, 5000));
    }

    // The slide as the rig makes it has no marked corners, so the dialog falls back to half the
    // travel on each axis and shows no reference.
    void noMarkedPointOpensAtTheMiddleOfTheTravel()
    {
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        rig->ClearSent();
        dialog.show();
        QCOMPARE(rig->Sent(2), AxisCommands(26250, 18450));
        QCOMPARE(Text(&dialog, "lblEnglandFinderRef"), QString());
    }

    void restoringTheEnglandFinderCalibrationLeavesTheStageAlone()
    {
        slide->areaOfInterest = AreaWithCorners(1000, 5000, 40000, 20000);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Moves the stage away from point 1, to y = 5000 + 1000. If restoring the window ran the
        // opening move again, the stage would return to y = 5000 and the operator's place would be
        // lost.
        Child<QToolButton>(&dialog, "bitBtnUpFast")->click();
        rig->ClearSent();
        MinimiseAndRestore(&dialog);
        QVERIFY(rig->port.Logged().isEmpty());
        QCOMPARE(QPoint(Stage().x, Stage().y), QPoint(1000, 6000));
        QCOMPARE(Text(&dialog, "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(1000 , 6000)"));

        dialog.hide();
        QVERIFY(dialog.Setup(slide));
        rig->ClearSent();
        dialog.show();
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 5000));
    }

    void clearThenAJogUnmarksBothPoints()
    {
        slide->areaOfInterest = AreaWithCorners(1000, 5000, 40000, 20000);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Clearing does not move the stage, so the jog that follows starts from point 1 and ends
        // at x = 1000 + 1000. The buttons and the drawing are checked after that jog, which must
        // not mark the points again.
        Child<QPushButton>(&dialog, "btnClearCalibration")->click();
        rig->ClearSent();
        Child<QToolButton>(&dialog, "bitBtnRightFast")->click();
        QCOMPARE(rig->Sent(2), AxisCommands(2000, 5000));
        QVERIFY(!Child<QPushButton>(&dialog, "btnBottomLeftAoI")->isEnabled());
        QVERIFY(!Child<QPushButton>(&dialog, "btnTopRightAoI")->isEnabled());
        QCOMPARE(GreenPixels(Child<QWidget>(&dialog, "paintSlide")->grab().toImage()), 0);
        QCOMPARE(Text(&dialog, "lblCurrentPositionIntrinsicUnits"),
                 QStringLiteral("(2000 , 5000)"));
    }

    // OK replaces the slide's grid steps by their absolute values. It also closes the dialog when
    // no point is marked, and in that case stores no calibration.
    void okMakesTheGridStepsPositive()
    {
        slide->xStep = -250;
        slide->yStep = -40;
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        Child<QPushButton>(&dialog, "btnOK")->click();
        QCOMPARE(dialog.result(), int(mrOk));
        QCOMPARE(slide->xStep, 250);
        QCOMPARE(slide->yStep, 40);
        QVERIFY(!TEnglandFinderCalibration::IsCalibrated(Stage()));
    }

    void goToATypedReference_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("moves");
        QTest::newRow("K34/3") << "K34/3"
                               << "K34/3" << true;
        QTest::newRow("lower case is raised on leaving") << "k34/3"
                                                         << "K34/3" << true;
        QTest::newRow("a digit first") << "3K4/1"
                                       << "3K4/1" << false;
        QTest::newRow("I") << "I5/1"
                           << "I5/1" << false;
    }
    void goToATypedReference()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, moves);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Showing the dialog has already moved the stage, so the log is emptied here; otherwise
        // the refused rows could not check that nothing was sent.
        rig->ClearSent();
        rig->dialogs.Clear();
        auto *box = Child<QLineEdit>(&dialog, "edtEnglandRef");
        box->setFocus();
        box->setText(typed);
        // Called directly rather than by moving the focus, so the test does not depend on the
        // window system giving this window the focus.
        dialog.edtEnglandRefExit();
        QCOMPARE(box->text(), shown);
        Child<QPushButton>(&dialog, "btnGoTo")->click();
        if (moves) {
            qint32 x = 0;
            qint32 y = 0;
            // The expected position comes from the slide's own conversion, since this test is
            // about the dialog passing it on to the stage. The reference is written out because
            // both rows that move mean K34/3.
            QVERIFY(slide->EnglandFinderToAbsoluteCoords("K34/3", x, y));
            QCOMPARE(rig->Sent(2), AxisCommands(x, y));
            QVERIFY(rig->dialogs.messages.isEmpty());
        } else {
            // On leaving the box and on Go To.
            QCOMPARE(rig->dialogs.Texts(),
                     QStringList(2, QStringLiteral("Illegal format for England Reference")));
            QVERIFY(rig->port.Logged().isEmpty());
        }
    }

    void withoutASlideTheEnglandFinderCalibrationIsNotShown()
    {
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(!dialog.Setup(nullptr));
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Arrived in frmCalibrateEnglandFinder.Setup without a valid "
                             "microscopeSlide object; please contact VNT."});
    }

    // ---- the calibration ------------------------------------------------------------------

    // The operator sets each point where the stage stands, with the reference read there on
    // the slide; OK stores the calibration, and from then on references convert through it.
    void twoPointsReadOffTheSlideCalibrateTheConversions()
    {
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The stage has to be moved before the button is clicked, because the button pairs the
        // stage's position at that moment with the text in the box.
        const auto setPoint = [&](const QString &reference, const char *button) {
            const QPoint at = OnTrueGrid(reference);
            Stage().MoveTo(at.x(), at.y());
            Child<QLineEdit>(&dialog, "edtEnglandRef")->setText(reference);
            Child<QPushButton>(&dialog, button)->click();
        };
        // These two points lie at (5365, 6795) and (45055, 26685). They are 40.5 columns and 19.5
        // rows apart, so 39690 / 40.5 = 980 and 19890 / 19.5 = 1020 come out whole. This is why
        // the stored values can be compared exactly with the true grid below.
        setPoint("C20/3", "btnSetAsCalibrationPt1");
        setPoint("W60/2", "btnSetAsCalibrationPt2");
        const QPoint first = OnTrueGrid("C20/3");
        QCOMPARE(Text(&dialog, "lblBottomLeftValue"),
                 QStringLiteral("(%1, %2)  C20/3").arg(first.x()).arg(first.y()));
        Child<QPushButton>(&dialog, "btnOK")->click();
        QCOMPARE(dialog.result(), int(mrOk));
        QVERIFY(rig->dialogs.messages.isEmpty());

        QVERIFY(TEnglandFinderCalibration::IsCalibrated(Stage()));
        const TEnglandFinderCalibration truth = TrueGrid();
        QCOMPARE(Stage().englandFinderOriginCol, truth.cornerX);
        QCOMPARE(Stage().englandFinderOriginRow, truth.cornerY);
        QCOMPARE(Stage().englandFinderCalibrationCol, truth.tenColumns);
        QCOMPARE(Stage().englandFinderCalibrationRow, truth.tenRows);
        // A reference read on the slide drives the stage to that square and quarter.
        for (const QString reference : {"J23/2", "B7/4", "Z50/1", "H40/3"}) {
            qint32 x = 0;
            qint32 y = 0;
            QVERIFY(slide->EnglandFinderToAbsoluteCoords(reference, x, y));
            QCOMPARE(truth.Reference(x, y), reference);
            QCOMPARE(slide->EnglandFinderReference(x, y), reference);
        }
        // The calibration is kept with the stage's settings.
        rig->ReleaseSlide();
        // Destroying the stage writes its settings, and starting a new one reads them, so this
        // shows that the calibration outlives the object. The slide is released first because it
        // works with that stage.
        rig->stage.reset();
        QCOMPARE(StoredSharedValue("EnglandFinderOrigin_Col"), QString::number(truth.cornerX));
        QCOMPARE(StoredSharedValue("EnglandFinderCalibration_Row"), QString::number(truth.tenRows));
        rig->stage = std::make_unique<TSteppingStage>();
        rig->stage->Start();
        QVERIFY(TEnglandFinderCalibration::IsCalibrated(*rig->stage));
    }

    // A stored calibration can be removed, after a question, and stays removed once the
    // stage's settings are saved and read again.
    void removingTheCalibrationGoesBackToTheDefaultConversions_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps it") << int(mrNo);
        QTest::newRow("yes removes it") << int(mrYes);
    }
    void removingTheCalibrationGoesBackToTheDefaultConversions()
    {
        QFETCH(int, answer);
        // Without a calibration the conversions depend on the travel, so it is fixed here. The
        // position (23600, 9700) then reads J23/2, while on the true grid it lies 38.86 columns
        // and 5.1 rows in, which is F38/4.
        Stage().maxExtensionX = 75000;
        Stage().maxExtensionY = 25000;
        const QString uncalibrated = slide->EnglandFinderReference(23600, 9700);
        TrueGrid().StoreIn(Stage());
        const QString calibrated = slide->EnglandFinderReference(23600, 9700);
        QVERIFY(calibrated != uncalibrated);
        // Point 1 is the position whose references were taken above. The stage therefore stands
        // there once the dialog is shown, and the label can be compared with them.
        slide->areaOfInterest = AreaWithCorners(23600, 9700, 40000, 20000);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *remove = Child<QPushButton>(&dialog, "btnRemoveCalibration");
        QCOMPARE(remove->text(), QStringLiteral("Remove calibration"));
        SaveScreenshot(&dialog, QStringLiteral("calibrate-england-finder"));
        QVERIFY(remove->isEnabled());
        QCOMPARE(Text(&dialog, "lblEnglandFinderRef"), calibrated);
        rig->dialogs.Clear();
        rig->dialogs.answers = {answer};
        remove->click();
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Remove the England Finder calibration stored with the stage? "
                             "References will then convert by the stage's travel, as before any "
                             "calibration."});
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtConfirmation);
        // The removal takes effect as soon as the question is answered with yes, before OK is
        // clicked. The button and the reference shown follow at once.
        const bool removed = answer == mrYes;
        QCOMPARE(TEnglandFinderCalibration::IsCalibrated(Stage()), !removed);
        QCOMPARE(remove->isEnabled(), !removed);
        QCOMPARE(Text(&dialog, "lblEnglandFinderRef"), removed ? uncalibrated : calibrated);
        // OK closes the dialog here although two points are marked: they come from the area of
        // interest and were not set with a reference. It must also leave the answer to the
        // question as it was.
        Child<QPushButton>(&dialog, "btnOK")->click();
        QCOMPARE(dialog.result(), int(mrOk));

        rig->ReleaseSlide();
        rig->stage.reset();
        rig->stage = std::make_unique<TSteppingStage>();
        rig->stage->Start();
        QCOMPARE(TEnglandFinderCalibration::IsCalibrated(*rig->stage), !removed);
    }

    void withoutACalibrationThereIsNoneToRemove()
    {
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        QVERIFY(!Child<QPushButton>(&dialog, "btnRemoveCalibration")->isEnabled());
    }

    // The rows share the same two stage positions, the second lying to the right of and above the
    // first, so the references alone decide the outcome. In "numbers against x" the number falls
    // from 60 to 20 while x rises from 10000 to 45000. The grid's last column is 75, so 80 is off
    // it.
    void pointsThatCannotCalibrateKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("same column")
            << "C20/3"
            << "W20/2"
            << "The two calibration points must lie in different rows and in different columns "
               "of the England Finder.";
        QTest::newRow("numbers against x")
            << "C60/3"
            << "W20/2"
            << "The calibration points do not fit the England Finder grid: its numbers must grow "
               "to the right and its letters upwards. Check the references and how the slide "
               "lies on the stage.";
        QTest::newRow("second point without a reference")
            << "C20/3"
            << ""
            << "Calibration point 2 has no England Finder reference: type the reference read at "
               "the cross-hairs and set the point again, or Cancel.";
        QTest::newRow("a number off the grid")
            << "C20/3"
            << "W80/2"
            << "The reference numbers of the calibration points must lie between 0 and 75.";
    }
    void pointsThatCannotCalibrateKeepTheDialogOpen()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        Stage().MoveTo(10000, 8000);
        Child<QLineEdit>(&dialog, "edtEnglandRef")->setText(first);
        Child<QPushButton>(&dialog, "btnSetAsCalibrationPt1")->click();
        Stage().MoveTo(45000, 28000);
        Child<QLineEdit>(&dialog, "edtEnglandRef")->setText(second);
        Child<QPushButton>(&dialog, "btnSetAsCalibrationPt2")->click();
        // Drops whatever came up while the points were being set, so that the comparison sees the
        // message from OK alone.
        rig->dialogs.Clear();
        Child<QPushButton>(&dialog, "btnOK")->click();
        QCOMPARE(rig->dialogs.Texts(), QStringList{message});
        QVERIFY(dialog.isVisible());
        QVERIFY(!TEnglandFinderCalibration::IsCalibrated(Stage()));
        // 10 is the value the field holds before any calibration, so a refused one must not have
        // been written even in part.
        QCOMPARE(Stage().englandFinderCalibrationCol, 10);
    }

    void aBadReferenceMarksNoPoint()
    {
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        Child<QLineEdit>(&dialog, "edtEnglandRef")->setText("5C/1");
        Child<QPushButton>(&dialog, "btnSetAsCalibrationPt1")->click();
        // The format is checked before the point is marked. A refused reference leaves the point
        // unset and gives one message.
        QVERIFY(!dialog.calibrationPt1Set);
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Illegal format for England Reference"});
    }

    // Encoding a position and decoding the reference comes back to the same square and
    // quarter, for positions all over the grid, and every reference of the grid survives the
    // way back and forth.
    void calibratedConversionsRoundTrip()
    {
        TrueGrid().StoreIn(Stage());
        // The travel reaches past the grid's far corner at (60000, 30000), so it does not cut the
        // grid short on that side.
        Stage().maxExtensionX = 80000;
        Stage().maxExtensionY = 40000;
        const TEnglandFinderCalibration grid = TrueGrid();
        int positions = 0;
        // The steps 137 and 211 have no factor in common with the square's 980 and 1020, so the
        // samples drift through the squares instead of landing on the same spots in each. They
        // give 438 times 121, or 52998 positions.
        for (qint32 x = 0; x < 60000; x += 137) {
            for (qint32 y = 4600; y < 30000; y += 211) {
                const QString reference = slide->EnglandFinderReference(x, y);
                qint32 backX = 0;
                qint32 backY = 0;
                QVERIFY2(slide->EnglandFinderToAbsoluteCoords(reference, backX, backY),
                         qPrintable(reference));
                QCOMPARE(slide->EnglandFinderReference(backX, backY), reference);
                // The way back lands within a quarter square of where it started.
                QVERIFY2(std::abs(backX - x) <= 490 && std::abs(backY - y) <= 510,
                         qPrintable(QStringLiteral("%1 at (%2, %3) -> (%4, %5)")
                                        .arg(reference)
                                        .arg(x)
                                        .arg(y)
                                        .arg(backX)
                                        .arg(backY)));
                ++positions;
            }
        }
        // Guards against a change to the loops that would leave the test passing with hardly
        // anything checked.
        QVERIFY(positions > 50000);
        const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZ");
        for (const QChar letter : letters)
            for (int number = 0; number <= 75; ++number)
                for (const char *quarter : {"1", "2", "3", "4"}) {
                    const QString reference =
                        letter + QString::number(number) + QLatin1Char('/') + quarter;
                    qint32 x = 0;
                    qint32 y = 0;
                    // Column 0 begins at x = -14480, so many of these references lie left of zero,
                    // where the stage cannot go. The conversion still has to succeed for them;
                    // refusing a place outside the travel is left to the dialog's Go To.
                    QVERIFY(slide->EnglandFinderToAbsoluteCoords(reference, x, y));
                    QCOMPARE(grid.Reference(x, y), reference);
                    QCOMPARE(slide->EnglandFinderReference(x, y), reference);
                }
    }

    // Under any calibration the dialog accepts, each reference of the grid, in each of its
    // forms, drives the stage into its square (and quarter, when one is named), and a position
    // on the grid reads as a reference that comes back to its quarter.
    void everyReferenceRoundTripsUnderCalibrationsTheDialogAccepts_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make a failure repeatable, and the row's name says which seed to run again.
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void everyReferenceRoundTripsUnderCalibrationsTheDialogAccepts()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const TRandomCalibration made = RandomCalibration(random);
        // The random points are made so that they fit the dialog's rules. A message here means
        // that the generator and those rules no longer agree, and the rest of the test would mean
        // nothing.
        QVERIFY2(made.problem.isEmpty(), qPrintable(made.problem));
        made.calibration.StoreIn(Stage());
        QVERIFY(TEnglandFinderCalibration::IsCalibrated(Stage()));
        const TEnglandFinderCalibration &grid = made.calibration;
        for (int row = 0; row < 25; ++row)
            for (int number = 0; number <= 75; ++number) {
                const QString square = gridLetters.at(row) + QString::number(number);
                for (const char *form : referenceForms) {
                    // The slash is written even when the form is empty, so that form reads "B7/"
                    // and not "B7". With six forms for each of 1900 squares this checks 11400
                    // references for each seed.
                    const QString reference = square + QLatin1Char('/') + form;
                    qint32 x = 0;
                    qint32 y = 0;
                    QVERIFY(slide->EnglandFinderToAbsoluteCoords(reference, x, y));
                    const QString back = slide->EnglandFinderReference(x, y);
                    QVERIFY2(ReadsBackAs(back, square, QLatin1String(form)),
                             qPrintable(QStringLiteral("%1 -> (%2, %3) -> %4")
                                            .arg(reference)
                                            .arg(x)
                                            .arg(y)
                                            .arg(back)));
                }
            }
        // The grid's edges are worked out from the calibration as stored, not from the sizes it
        // was made with, since the conversions see only the stored values.
        const double width = grid.tenColumns / 10.0;
        const double height = grid.tenRows / 10.0;
        const double left = grid.cornerX - 76 * width;
        const double bottom = grid.cornerY - 25 * height;
        for (int i = 0; i < 3000; ++i) {
            // Rounding up keeps x at or to the right of the left edge. Taking one unit off the
            // span keeps it short of the far edge, as rounding up adds less than one.
            const qint32 x = qint32(std::ceil(left + random.generateDouble() * (76 * width - 1)));
            const qint32 y = qint32(std::ceil(bottom + random.generateDouble() * (25 * height - 1)));
            const QString reference = slide->EnglandFinderReference(x, y);
            qint32 backX = 0;
            qint32 backY = 0;
            QVERIFY(slide->EnglandFinderToAbsoluteCoords(reference, backX, backY));
            // A quarter is half a square each way, and the extra unit allows for positions being
            // whole numbers while the quarter's edges need not be.
            QVERIFY2(slide->EnglandFinderReference(backX, backY) == reference &&
                         std::abs(backX - x) <= width / 2 + 1 &&
                         std::abs(backY - y) <= height / 2 + 1,
                     qPrintable(QStringLiteral("(%1, %2) -> %3 -> (%4, %5)")
                                    .arg(x)
                                    .arg(y)
                                    .arg(reference)
                                    .arg(backX)
                                    .arg(backY)));
        }
    }

    // A reference without a quarter goes to the middle of its square, one with a quarter to the
    // middle of the quarter, whichever way the rounding to whole stage units goes.
    void aReferenceGoesToTheMiddleOfItsSquareOrQuarter_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QPoint>("position");
        // Ten columns and rows of 10 001 units, the far corner at (76010, 25010): B7's left
        // edge is at x = 7003.1 and its bottom at y = 1007.6.
        QTest::newRow("no quarter") << "B7/" << QPoint(7503, 1508);
        QTest::newRow("upper right") << "B7/2" << QPoint(7753, 1758);
        QTest::newRow("lower left") << "B7/3" << QPoint(7253, 1258);
        // A text after the slash that names no quarter is taken as the lower left one, so this row
        // matches the one for quarter 3 and not the one without a quarter.
        QTest::newRow("not a quarter") << "B7/x" << QPoint(7253, 1258);
    }
    void aReferenceGoesToTheMiddleOfItsSquareOrQuarter()
    {
        QFETCH(QString, reference);
        QFETCH(QPoint, position);
        // The fields are set directly instead of through StoreIn. The origin fields hold the far
        // corner of the grid and the calibration fields the size of ten squares.
        Stage().englandFinderOriginCol = 76010;
        Stage().englandFinderOriginRow = 25010;
        Stage().englandFinderCalibrationCol = 10001;
        Stage().englandFinderCalibrationRow = 10001;
        qint32 x = 0;
        qint32 y = 0;
        QVERIFY(slide->EnglandFinderToAbsoluteCoords(reference, x, y));
        QCOMPARE(QPoint(x, y), position);
        QVERIFY(slide->EnglandFinderReference(x, y).startsWith(QStringLiteral("B7/")));
    }

    // The dialog keeps no calibration whose squares are too small for every quarter to hold
    // a stage position.
    void squaresOfUnderFourStageUnitsAreRefused()
    {
        TEnglandFinderCalibration calibration;
        // The references are 40.5 columns and 19.5 rows apart, but the positions only 120 and 60
        // units. That makes squares of about 2.96 by 3.08 units, both under the limit of four.
        const QString problem = TEnglandFinderCalibration::FromPoints(
            {1000, 1000, QStringLiteral("C20/3")}, {1120, 1060, QStringLiteral("W60/2")},
            calibration);
        QCOMPARE(problem, QStringLiteral("The calibration points lie too close together on the "
                                         "stage for squares 1 mm wide."));
    }

    // Beyond the travel the stage would stop at its edge, in another square: the reference is
    // refused and the stage stays where it is.
    void aReferenceOutsideTheTravelIsRefused()
    {
        // Column 0 starts at 76500 - 76000 = 500 and row A at 24400 - 25000 = -600. W60/2
        // therefore lies at x = 500 + 60750 = 61250, past the travel's end at 52500, and at y =
        // -600 + 21750 = 21150, which is within reach.
        GridWithFarCornerAt(76500, 24400).StoreIn(Stage());
        TfrmCalibrateEnglandFinder dialog;
        QVERIFY(dialog.Setup(slide));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint before(Stage().x, Stage().y);
        rig->ClearSent();
        rig->dialogs.Clear();
        Child<QLineEdit>(&dialog, "edtEnglandRef")->setText("W60/2");
        Child<QPushButton>(&dialog, "btnGoTo")->click();
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"The England Finder reference W60/2 lies at (61250, 21150), "
                             "outside the stage's travel (x from 0 to 52500, y from 0 to 36900); "
                             "the stage has not moved."});
        QVERIFY(rig->port.Logged().isEmpty());
        QCOMPARE(QPoint(Stage().x, Stage().y), before);
        // Inside the travel the same grid goes there.
        rig->dialogs.Clear();
        Child<QLineEdit>(&dialog, "edtEnglandRef")->setText("W40/2");
        Child<QPushButton>(&dialog, "btnGoTo")->click();
        // Twenty columns nearer, x is 61250 - 20000 = 41250 and fits, which shows that the refusal
        // came from the position and not from the grid or the row.
        QCOMPARE(rig->Sent(2), AxisCommands(41250, 21150));
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // Never calibrated: the stage's defaults leave both conversions as they always were.
    void theDefaultValuesAreNoCalibration_data()
    {
        // The columns list row before column, in the order the test fetches them. An origin alone,
        // or a change to just one of the two calibration values, must not count as a calibration.
        // The last row holds the numbers of the true grid.
        QTest::addColumn<int>("originRow");
        QTest::addColumn<int>("originCol");
        QTest::addColumn<int>("calibrationRow");
        QTest::addColumn<int>("calibrationCol");
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("defaults") << 0 << 0 << 10 << 10 << false;
        QTest::newRow("an origin alone") << 4 << 0 << 10 << 10 << false;
        QTest::newRow("one calibration value") << 0 << 0 << 10 << 12 << false;
        QTest::newRow("a whole calibration") << 30000 << 60000 << 10200 << 9800 << true;
    }
    void theDefaultValuesAreNoCalibration()
    {
        QFETCH(int, originRow);
        QFETCH(int, originCol);
        QFETCH(int, calibrationRow);
        QFETCH(int, calibrationCol);
        QFETCH(bool, calibrated);
        Stage().englandFinderOriginRow = originRow;
        Stage().englandFinderOriginCol = originCol;
        Stage().englandFinderCalibrationRow = calibrationRow;
        Stage().englandFinderCalibrationCol = calibrationCol;
        QCOMPARE(TEnglandFinderCalibration::IsCalibrated(Stage()), calibrated);
        // With this travel and no calibration the squares are 1000 units wide and high, which
        // makes the expected values easy to follow.
        Stage().maxExtensionX = 75000;
        Stage().maxExtensionY = 25000;
        if (!calibrated) {
            QCOMPARE(slide->EnglandFinderReference(23600, 9700), QStringLiteral("J23/2"));
            qint32 x = 0;
            qint32 y = 0;
            QVERIFY(slide->EnglandFinderToAbsoluteCoords("J23/2", x, y));
            // The way back gives the middle of the quarter, not the position started from: 23600
            // lies in the right half of 23000 to 24000 and 9700 in the upper half of 9000 to
            // 10000, hence 23750 and 9750.
            QCOMPARE(QPoint(x, y), QPoint(23750, 9750));
        }
    }
};

// Supplies main() with an application object, which the widgets need, and runs the class's tests.
// The moc output is included after it because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestCalibration)
#include "tst_Calibration.moc"
