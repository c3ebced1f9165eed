#pragma once
// The England Finder calibration dialog: where the stage is (in millimetres, in stage units
// and, with both calibration points marked, as an England Finder reference), the jog and
// slide-landmark buttons, a go-to for typed references and for the two calibration points,
// and a drawing of the travel with the stage and the marked points.
//
// The points start as the area of interest's corners. Setting a point records where the stage
// is and the reference typed in the reference box, read off the slide at the cross-hairs; OK
// with both points set that way stores the calibration in the stage, and from then on every
// England Finder reference converts through it, until the operator removes the calibration.

#include "EnglandFinderGrid.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class TJogButtons;
class TLandmarkButtons;
class TMicroscopeSlide;
class TPaintBox;
class TSteppingStage;

class TfrmCalibrateEnglandFinder : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCalibrateEnglandFinder(QWidget *parent = nullptr);
    ~TfrmCalibrateEnglandFinder() override;

    bool Setup(TMicroscopeSlide *slide);
    void GetCalibrationPoints(TMicroscopeSlide *&slide) const;

    void FormShow();
    void FormResize() {}
    void FormCreate() {}
    void paintSlidePaint(QPainter &painter);
    void btnBottomLeftAoIClick();
    void btnTopRightAoIClick();
    void edtEnglandRefChange() {}
    void edtEnglandRefExit();
    void btnGoToClick();
    void btnSetAsCalibrationPt1Click();
    void btnSetAsCalibrationPt2Click();
    void btnClearCalibrationClick();
    void btnRemoveCalibrationClick();
    void btnOKClick();
    void btnCancelClick();
    void btnHelpClick();

    TMicroscopeSlide *mscopeSlide = nullptr; // not owned
    bool calibrationPt1Set = false;
    bool calibrationPt2Set = false;
    // Where each point is, and the reference read there (empty until the operator sets it).
    TEnglandFinderPoint calibrationPt1;
    TEnglandFinderPoint calibrationPt2;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *CreatePositionPanel();
    QGroupBox *CreateDrawingGroup();
    QWidget *CreateGoToAndSetGroups();
    QWidget *CreateButtonsPanel();
    void ConnectHandlers();
    TSteppingStage &Stage() const;
    void PlaceDrawingAndJogButtons();
    void Refresh();
    void MoveAndRefresh(qint32 x, qint32 y);
    bool SetCalibrationPoint(TEnglandFinderPoint &point);
    bool StoreCalibration();
    template <typename Command> void Guarded(const QString &prefix, Command command);

    QLabel *lblBottomLeftValue = nullptr;
    QLabel *lblTopRightValue = nullptr;
    QLabel *lblCurrentXmm = nullptr;
    QLabel *lblCurrentYmm = nullptr;
    QLabel *lblCurrentPositionIntrinsicUnits = nullptr;
    QLabel *lblEnglandFinderRef = nullptr;
    QLineEdit *edtEnglandRef = nullptr;
    QPushButton *btnGoTo = nullptr;
    QGroupBox *grpCalibrationPOints = nullptr;
    QWidget *pnlPositionRel = nullptr;
    TPaintBox *paintSlide = nullptr;
    TJogButtons *jogButtons = nullptr;
    TLandmarkButtons *landmarkButtons = nullptr;
    QPushButton *btnBottomLeftAoI = nullptr;
    QPushButton *btnTopRightAoI = nullptr;
    QPushButton *btnSetAsCalibrationPt1 = nullptr;
    QPushButton *btnSetAsCalibrationPt2 = nullptr;
    QPushButton *btnClearCalibration = nullptr;
    QPushButton *btnRemoveCalibration = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
