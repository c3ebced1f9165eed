#pragma once
// The stepper configuration dialog: the serial port the stepper hangs on, and the settings that
// calibration normally fixes (the travel limits and the size of one step in microns). It says
// what answers on the port. Choosing another port restarts the stage there at once; OK without
// a port change restarts it on its own port. The restart happens on the stage object itself,
// so the main window, the slide and every dialog keep a working stage.

#include <QDialog>
#include <QHash>

class CGlobalValues;
class CKLState;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TValidatedFields;
class QPushButton;
class TSteppingStage;

class TfrmConfigureStepper : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfigureStepper(QWidget *parent = nullptr);

    // The logging state and the global values are taken for the caller's convenience and not
    // used. False, after a warning, without a stage.
    bool SetUp(TSteppingStage *stage, CKLState *state = nullptr, CGlobalValues *global = nullptr);
    // False when the dialog holds no stage; otherwise stage carries the configured stage's
    // values (stage is set to it when the caller has none).
    bool ReturnValues(TSteppingStage *&stage);

    void PopulatePortList();

    void FormShow();
    void FormResize() {}
    void FormCreate() {}
    void cmbPortChange();
    void EdtMarginChange();
    void edtXStepSizeChange();
    void edtYStepSizeChange();
    void btnOKClick();
    void btnCancelClick();
    void btnHelpClick();

    // Escape and the close box act as Cancel.
    void reject() override;

    TSteppingStage *steppingStage = nullptr; // not owned
    bool portChanged = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *CreatePortGroup();
    QGroupBox *CreateStepSizeGroup();
    QGroupBox *CreateMarginsGroup();
    QLabel *CreateStepperDeviceLabel();
    QWidget *CreateStepperAttachedPanel();
    QWidget *CreateButtonsPanel();
    void ConnectHandlers();
    void SelectStagePort();
    void ShowStageValues();
    void ShowSelectedPortDevice();
    void RestartStage();
    void ShowRestartedStage();
    void ReadStepSize(const QLineEdit *box, char axis);
    void Trace(const QString &line) const;

    bool showingValues = false;

    QLabel *lblSelectPort = nullptr;
    QComboBox *cmbPort = nullptr;
    QLabel *lblPortDevice = nullptr;
    QLabel *lblStepperDevice = nullptr;
    QLineEdit *edtXStepSize = nullptr;
    QLineEdit *edtYStepSize = nullptr;
    TValidatedFields *fieldChecks = nullptr;
    // The travel and the step sizes as the dialog showed them: a refused text puts them back.
    QHash<const QLineEdit *, qint32> valuesShown;
    double xIncrementShown = 1.0;
    double yIncrementShown = 1.0;
    QLineEdit *edtMinMarginX = nullptr;
    QLineEdit *edtMaxMarginX = nullptr;
    QLineEdit *edtMinMarginY = nullptr;
    QLineEdit *edtMaxMarginY = nullptr;
    QLabel *lblStepperAttached = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
