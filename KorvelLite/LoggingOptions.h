#pragma once
// The logging options dialog. Most options take effect in klState as the user changes them;
// Cancel undoes the mode, case, keypad, delimiter and skip-key changes, and OK alone copies the
// isolated channels and the always-on-top option.

#include "KorvelLiteState.h"

#include <QDialog>

// Whether OK keeps a delimiter code: a character of the logging files' code page that ends
// no line and is no part of the records (digits, "-", "'", "§"). OK sets any other back to
// the comma.
bool LoggingOptionsAcceptDelimiter(qint32 code);

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TValidatedFields;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

class TfrmLoggingOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLoggingOptions(QWidget *parent = nullptr);

    // Binds the dialog to state (not owned) and remembers what Cancel restores.
    void SetUp(CKLState &state);
    // What the dialog shows each time it appears; the show event runs it.
    void FormShow();

    // Cancel, Escape and the close box all undo the revocable changes.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *CreateDebugPanel();
    QWidget *CreateEnvironmentPanel();
    QGroupBox *CreateSpecifyKeysGroup();
    QGroupBox *CreateSpecialKeysGroup();
    QWidget *CreateIsolatedChannelsPanel();
    QWidget *CreateButtonsPanel();
    void ConnectImmediateChanges();

    void RefillIsolatedChoices();
    void ShowDelimiter();
    void ResetDelimiterToComma(const QString &warning);
    void WarnWhenOpenFilesUseTheOldDelimiter();

    void edtDelimiterASCIIChange(const QString &text);
    void edtDelimiterChange(const QString &text);
    void btnAddToListClick();
    void mnuDeleteIsolatedKeyClick();
    void btnBrowseSpecificKeysFilesClick();
    void btnOKClick();
    qint32 SkipKeyChosen() const;
    void btnHelpClick();

    CKLState *klState = nullptr;
    TKorvelLiteLogMode logModeOnEntry = lmPointCount;
    bool caseSignificantOnEntry = false;
    qint32 numericKeypadOnEntry = 0;
    qint32 delimiterAsciiOnEntry = 44;
    qint32 skipKeyOnEntry = 32;

    QWidget *pnlDebug_Hidden = nullptr;
    QCheckBox *chkDebug_Hidden = nullptr;
    QCheckBox *chkBeepInvalidKeys = nullptr;
    QLineEdit *edtDelimiter = nullptr;
    QLineEdit *edtDelimiterASCII = nullptr;
    TValidatedFields *fieldChecks = nullptr;
    QCheckBox *chkLoggingAlwaysOnTop = nullptr;
    QGroupBox *grpSpecifyKeys = nullptr;
    QLineEdit *edtSpecificKeysFile = nullptr;
    QComboBox *cmbSkipKey = nullptr;
    QLabel *lblIsolatedChannels = nullptr;
    QComboBox *cmbIsolatedChannels = nullptr;
    QListWidget *lstIsolatedKeys = nullptr;
    QMenu *popUpMnuIsolatedKeys = nullptr;
    QCheckBox *chkUsebackArrow = nullptr;
    QCheckBox *chkUseBackspace = nullptr;
    QGroupBox *radCaseSignificant = nullptr;
    QButtonGroup *caseSignificantItems = nullptr;
    QGroupBox *radNumericKeypad = nullptr;
    QButtonGroup *numericKeypadItems = nullptr;
    QGroupBox *radGrpLogMode = nullptr;
    QButtonGroup *logModeItems = nullptr;
    QPushButton *btnOK = nullptr;
};
