#pragma once
// Driving the stage with the mouse: a click in the lower (absolute) drawing of the travel
// sends the stage to the point clicked; a click in the upper (relative) drawing nudges it from
// where it is towards the side clicked, by a part of the travel left on that side (a quarter
// of it at the very edge, nothing at the centre). The window shows the travel's ranges and
// the position, opens the store and go-to position dialogs, and stays open beside the main
// window.

#include "SlideDrawing.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QtGlobal>

class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QSplitter;
class QWidget;
class TMicroscopeSlide;
class TPaintBox;
class TSlidePositionDialog;
class TSteppingStage;

// Where the absolute drawing shows a stage position, and the stage position of a pixel of it
// (rounded to the nearest, halves to even). An empty travel, or a drawing without width or
// height, fails an assertion.
QPoint AbsolutePositionToPixel(qint32 x, qint32 y, const TTravel &travel, QSize box);
QPoint AbsolutePixelToPosition(QPoint pixel, const TTravel &travel, QSize box);
// Where a click at pixel of the relative drawing sends the stage from (x, y): the click's
// offset from the drawing's centre, as a fraction of half its width (height), times a
// quarter of the travel left on that side.
QPoint RelativeClickTarget(QPoint pixel, QSize box, const TTravel &travel, qint32 x, qint32 y);

class TfrmStepperControlMouse : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStepperControlMouse(QWidget *parent = nullptr);

    // Prepares the window for the stage and the slide on it, with the dialogs its buttons
    // open (not owned); show it only when this gives true.
    bool Setup(TSteppingStage *sStage, TMicroscopeSlide *msSlide,
               TSlidePositionDialog *storePosition, TSlidePositionDialog *goToPosition);
    // The stage's present usable area. Always true.
    bool Retrieve(qint32 &minUsableX, qint32 &minUsableY, qint32 &usableTravelX,
                  qint32 &usableTravelY) const;
    // Fits each drawing into its group with the slide's proportions.
    void Resizepanels();

    void Splitter1Moved();
    void paintSlideRelMouseDown(QPoint at);
    void paintSlideRelClick();
    void paintSlideRelPaint(QPainter &painter);
    void paintSlideAbsMouseDown(QPoint at);
    void paintSlideAbsClick();
    void paintSlideAbsPaint(QPainter &painter);
    void btnStorePositionClick();
    void btnGoToPositionClick();
    void btnSetAsMinUsableXClick();
    void btnSetAsMinUsableYClick();
    void btnSetAsMaxUsableXClick();
    void btnSetAsMaxUsableYClick();
    void btnCloseClick();
    void btnHelpClick();

    TSteppingStage *steppingStage = nullptr; // not owned
    TMicroscopeSlide *mScopeSlide = nullptr; // not owned
    int xAbs = 0;
    int yAbs = 0;
    int xRel = 0;
    int yRel = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControlPanel();
    QGroupBox *CreateDrawingGroup(const char *name, const QString &title, const char *boxName,
                                  TPaintBox *&box);
    void CreateButtonsPanel();

    TSteppingStage *Stage() const;
    void FormShow();
    void ShowCurrentPosition();
    void FitDrawing(QGroupBox *group, TPaintBox *box);
    void MoveAndShow(QPoint target, bool repaintBoth);

    QWidget *pnlControl = nullptr;
    QLabel *lblRangeX = nullptr;
    QLabel *lblRangeY = nullptr;
    QLabel *lblCurrentX = nullptr;
    QLabel *lblCurrentY = nullptr;
    QSplitter *Splitter1 = nullptr;
    QGroupBox *grpPositionRel = nullptr;
    TPaintBox *paintSlideRel = nullptr;
    QGroupBox *grpPositionAbs = nullptr;
    TPaintBox *paintSlideAbs = nullptr;
    QWidget *pnlButtons = nullptr;
    QPushButton *btnSetAsMinUsableX = nullptr;
    QPushButton *btnSetAsMinUsableY = nullptr;
    QPushButton *btnSetAsMaxUsableX = nullptr;
    QPushButton *btnSetAsMaxUsableY = nullptr;
    QPushButton *btnStorePosition = nullptr;
    QPushButton *btnGoToPosition = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;

    TSlidePositionDialog *frmStorePosition = nullptr; // not owned
    TSlidePositionDialog *frmGoToPosition = nullptr;  // not owned
};
