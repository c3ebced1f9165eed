#pragma once
// Driving the stage by hand from the keyboard: one step at a time with the jog buttons or the
// letter keys (U, D, L, R a small step, u, d, l, r ten of them), to a corner or the middle of
// the travel with the landmark buttons, or to a position typed in the stage's units. The
// window shows the position in millimetres and in stage units, and a drawing of the travel
// with the position marked. The step sizes typed here go straight into the stage.

#include <QDialog>
#include <QHash>
#include <QtGlobal>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QWidget;
class TJogButtons;
class TLandmarkButtons;
class TMicroscopeSlide;
class TPaintBox;
class TSteppingStage;
enum class TStageStep;
class TValidatedFields;

class TfrmStepperControlKeyboard : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStepperControlKeyboard(QWidget *parent = nullptr);

    // Prepares the window for the slide (and the stage it lies on); show it only when true.
    bool Setup(TMicroscopeSlide *msSlide);

    // The key handlers: a key going down, a character typed, a key released (its Windows
    // key code) while no control holds the focus.
    void FormKeyDown(qint32 key);
    void FormKeyPress(qint32 character);
    void FormKeyUp(qint32 key);
    void HandleKey();

    void bitBtnUpClick();
    void bitBtnUpFastClick();
    void bitBtnRightClick();
    void bitBtnRightFastClick();
    void bitBtnDownClick();
    void bitBtnDownFastClick();
    void bitBtnLeftClick();
    void bitBtnLeftFastClick();
    void edtSmallStepSizeXChange();
    void edtLargeStepSizeXChange();
    void edtSmallStepSizeYChange();
    void edtLargeStepSizeYChange();
    void Edit1Change();
    void edtGoToExactYChange();
    void btnGoToExactPositionClick();
    void btnCloseClick();
    void btnHelpClick();
    void paintSlidePaint(QPainter &painter);

    TMicroscopeSlide *mScopeSlide = nullptr; // not owned
    qint32 iKey = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void CreatePositionPanel();
    void CreateMoveGroup();
    void CreateStepSizePanel();
    void CreateGoToGroup();
    void CreateButtonsPanel();
    QLineEdit *CreateStepSizeField(QWidget *parent, const char *name);

    void FormShow();
    void FormResize();
    void UpdatePositionDisplay();
    void FitSlidePanel();
    void ArrangeJogButtons();
    // A key event of a jog button (or of the window itself): the key going down, then the
    // character it types.
    bool JogOrCloseByKey(const QKeyEvent *event);
    static bool ActedOnAtPress(const QKeyEvent *event);
    void RouteKeyPress(QKeyEvent *event);
    void StoreStepSize(QLineEdit *field, TStageStep step);
    void EnableGoToExactPosition();
    TSteppingStage *Stage() const;

    QWidget *pnlCurrentPosition = nullptr;
    QLabel *lblCurrentPosition = nullptr;
    QLabel *lblCurrentXmm = nullptr;
    QLabel *lblCurrentYmm = nullptr;
    QLabel *lblCurrentPositionIntrinsicUnits = nullptr;
    QWidget *pnlKeyPressed = nullptr;
    QGroupBox *grpMoveStepper = nullptr;
    QWidget *pnlPositionRel = nullptr;
    TPaintBox *paintSlide = nullptr;
    TJogButtons *jogButtons = nullptr;
    QWidget *pnlStepSize = nullptr;
    QLineEdit *edtSmallStepSizeX = nullptr;
    QLineEdit *edtLargeStepSizeX = nullptr;
    QLineEdit *edtSmallStepSizeY = nullptr;
    QLineEdit *edtLargeStepSizeY = nullptr;
    TValidatedFields *fieldChecks = nullptr;
    QHash<const QLineEdit *, qint32> stepsOnSetup;
    QGroupBox *grpGoTo = nullptr;
    TLandmarkButtons *landmarkButtons = nullptr;
    QLineEdit *edtGoToExactX = nullptr;
    QLineEdit *edtGoToExactY = nullptr;
    QPushButton *btnGoToExactPosition = nullptr;
    QWidget *pnlButtons = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;
};
