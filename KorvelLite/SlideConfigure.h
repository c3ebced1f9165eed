#pragma once
// The slide configuration dialog: the target number of points, the step sizes (in microns or
// in stage increments; a blank step is derived from the area of interest), the slide's size
// and the shape of its area of interest. Edits go into the slide as they are typed; Cancel
// puts back what the slide held when the dialog appeared, and OK settles how each step size
// is set.

#include "KorvelTypes.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMicroscopeSlide;
class TSteppingStage;
class TValidatedFields;

class TfrmSlideConfigure : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSlideConfigure(QWidget *parent = nullptr);

    // Raises EKorvelError when either object is missing.
    void SetUp(TSteppingStage *sStage, TMicroscopeSlide *mSSlide);
    void FormShow();

    void edtNStepsKeyDown();
    void edtNStepsChange();
    void edtStepSizeX_micronsKeyDown();
    void edtStepSizeX_micronsChange();
    void edtStepSizeX_micronsExit();
    void edtStepSizeXincsKeyDown();
    void edtStepSizeXincsChange();
    void edtStepSizeXincsExit();
    void edtStepSizeY_micronsKeyDown();
    void edtStepSizeY_micronsChange();
    void edtStepSizeY_micronsExit();
    void edtStepSizeYincsKeyDown();
    void edtStepSizeYincsChange();
    void edtStepSizeYincsExit();
    void edtLengthExit();
    void edtHeightExit();
    void cmbAoIShapeChange();
    void radGrpHandlingSkipsClick() {}
    void btnOKClick();
    void btnCancelClick();
    void btnHelpClick();

    // Escape and the close box act as Cancel.
    void reject() override;

    TMicroscopeSlide *microscopeSlide = nullptr; // not owned
    TSteppingStage *steppingStage = nullptr;     // not owned
    bool modified = false;
    bool doingSetUp = false;

    qint32 nStepsOnEntryToForm = 0;
    double xMicronsOnEntryToForm = 0.0;
    qint32 xIncrementsOnEntryToForm = 0;
    double yMicronsOnEntryToForm = 0.0;
    qint32 yIncrementsOnEntryToForm = 0;
    double l = 0.0;
    double h = 0.0;
    TCoverageShape shape = csRectangular;
    TSetMethod xStepSetOnEntry = smDerived;
    TSetMethod yStepSetOnEntry = smDerived;

    qint32 nStepsOnEntryToCtrl = 0;
    double xMicronsOnEntryToCtrl = 0.0;
    qint32 xIncrementsOnEntryToCtrl = 0;
    double yMicronsOnEntryToCtrl = 0.0;
    qint32 yIncrementsOnEntryToCtrl = 0;
    bool keyDownInEditBox = false;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *CreateSlideGroup();
    QWidget *CreateButtonsPanel();
    void ConnectHandlers();
    void EnableStepYControls();
    void RememberEntryValues();
    void ShowStepSizes();
    void KeyDownIn(QLineEdit *box);
    void ExitFrom(QLineEdit *box);
    // Whether the operator is typing in box, so that it may write into its sibling.
    bool IsTypingIn(const QLineEdit *box) const;
    void CloseDialog();

    QString RealText(double value) const;
    double RealValueOrZero(const QLineEdit *box) const;
    qint32 IntegerValueOrZero(const QLineEdit *box) const;
    // Runs a handler, showing any error it raises with the handler's name.
    template <typename Handler> void Guarded(const char *name, Handler handler);

    // The step-size handlers are the same for both axes; each public handler names its axis.
    struct TStepAxis;
    TStepAxis StepAxisX();
    TStepAxis StepAxisY();
    void StepMicronsChange(const TStepAxis &axis, const char *handlerName);
    void StepIncrementsChange(const TStepAxis &axis, const char *handlerName);
    void StepMicronsExit(const TStepAxis &axis, const char *handlerName);
    void StepIncrementsExit(const TStepAxis &axis, const char *handlerName);

    QLineEdit *typingBox = nullptr;

    QLabel *lblNSteps = nullptr;
    QLineEdit *edtNSteps = nullptr;
    QLabel *lblStepSizeY = nullptr;
    QLineEdit *edtStepSizeX_microns = nullptr;
    QLineEdit *edtStepSizeY_microns = nullptr;
    QLabel *lblCmStepY = nullptr;
    QLineEdit *edtStepSizeXincs = nullptr;
    QLineEdit *edtStepSizeYincs = nullptr;
    QLabel *lblIncrements = nullptr;
    QLineEdit *edtLength = nullptr;
    QLineEdit *edtHeight = nullptr;
    TValidatedFields *fieldChecks = nullptr;
    QComboBox *cmbAoIShape = nullptr;
    QGroupBox *radGrpHandlingSkips = nullptr;
    QButtonGroup *handlingSkipsItems = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
