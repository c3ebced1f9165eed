#pragma once
// The stepper calibration dialog. With a micrometer slide under the microscope the operator
// makes one fast jog forwards and one back along an axis and reads the scale before, between
// and after; the readings give the axis's calibration factor (the forward distance over the
// distance back), and OK stores it as the stage's reversal correction for that axis.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class TValidatedFields;
class QPushButton;
class TJogButtons;
class TMicroscopeSlide;
class TSteppingStage;

// The correction the stage keeps, c, and the factor the operator sees, f = (c + 1000) / 1000.
double CalibrationFactorOfCorrection(qint32 correction);
// f x 1000 - 1000 rounded, halves to the even integer; a factor beyond 32 bits raises
// EKorvelError.
qint32 CorrectionOfCalibrationFactor(double factor);
// "%6.4f" of the factor with the decimal separator in force.
QString CalibrationFactorText(long double factor);

class TfrmCalibrateStepper : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCalibrateStepper(QWidget *parent = nullptr);
    ~TfrmCalibrateStepper() override;

    bool Setup(TMicroscopeSlide *slide);

    void FormShow();
    void FormResize() {}
    void FormCreate() {}
    void radGrpDirectionClick();
    void edtStartChange();
    void edtMiddleChange();
    void edtFinalChange();
    void edtMiddleEnter();
    void edtFinalEnter();
    void btnOKClick();
    void btnClearClick();
    void btnCancelClick();
    void btnHelpClick();

    // Escape and the close box act as Cancel, so a direction chosen in this showing does not
    // leave its correction at 0.
    void reject() override;

    TMicroscopeSlide *mscopeSlide = nullptr; // not owned
    qint32 xStepCorrectionOnEntry = 0;
    qint32 yStepCorrectionOnEntry = 0;

    // The direction chosen: 0 horizontal, 1 vertical, -1 none.
    int DirectionIndex() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *CreateStatusBar();
    QGroupBox *CreateJogGroup();
    QGroupBox *CreateDetailsGroup();
    // The instructions wrap: the details keep the height their wrapped lines need at the
    // window's width, which a splitter would otherwise take from them.
    void KeepDetailsReadable();
    QWidget *CreateButtonsPanel();
    void ConnectHandlers();
    TSteppingStage *Stage() const;
    void ClearDirection();
    void ShowInstructions(bool vertical);
    void ShowFactorsOfStage();
    void ShowStagePosition();
    bool ReadReal(const QLineEdit *box, double &value) const;
    void StoreFactor(const QLineEdit *box, qint32 &correction);

    QList<QLabel *> stsBarTopPanels;
    TJogButtons *jogButtons = nullptr;
    QGroupBox *radGrpDirection = nullptr;
    QGroupBox *grpDetails = nullptr;
    QButtonGroup *directionItems = nullptr;
    QList<QLabel *> lblSteps;
    QLineEdit *edtStart = nullptr;
    QLineEdit *edtMiddle = nullptr;
    QLineEdit *edtFinal = nullptr;
    TValidatedFields *fieldChecks = nullptr;
    QLineEdit *edtCalibrationX = nullptr;
    QLineEdit *edtCalibrationY = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
