#pragma once
// Sending the stage to a position given in one of three ways: the stage's own coordinates,
// an England Finder reference, or the name of a stored position. The dialog stays open after
// a move, so that the operator can go on to the next one; it may stay beside the main window.

#include "SlidePositionDialog.h"

#include <QtGlobal>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMicroscopeSlide;

class TfrmGoToPosition : public TSlidePositionDialog
{
    Q_OBJECT
public:
    // What Go To moves by.
    enum TMovementBasis : quint8 { mbAbsoluteCoordinates = 0, mbEnglandFinder = 1, mbNamedPosition = 2 };

    explicit TfrmGoToPosition(QWidget *parent = nullptr);

    bool SetUp(TMicroscopeSlide *slide) override;

    void radGrpSelectModeClick();
    void edtXChange();
    void edtYChange();
    void edtXExit();
    void edtYExit();
    void edtEnglandRefChange();
    void edtEnglandRefExit();
    void cmbNamedPositionChange();
    void btnGoToClick();
    void btnCloseClick();
    void btnHelpClick();

    TMicroscopeSlide *mscopeSlide = nullptr; // not owned
    quint8 movementBasis = mbAbsoluteCoordinates;
    // The position the absolute mode goes to: the last valid coordinates typed or taken over.
    qint32 targetX = 0;
    qint32 targetY = 0;

private:
    // The mode whose controls are enabled: the radio button put back when a mode is refused.
    int shownMode = 0;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateAbsoluteGroup();
    void CreateEnglandFinderGroup();
    void CreateNamedPositionGroup();
    void CreateModeGroup();
    void CreateButtonsPanel();

    void FormShow();
    int SelectedMode() const;
    void SelectMode(int index);
    void EnableGoTo();
    // A coordinate field's change: a whole number becomes the target's coordinate.
    void CoordinateChanged(QLineEdit *field, qint32 &target);
    // Leaving a coordinate field: a whole number is taken, anything else is put back.
    void CoordinateLeft(QLineEdit *field, qint32 &target, const QString &warning);
    void ShowTargetAsReference();
    void ShowPosition(qint32 x, qint32 y);
    void MoveTo(qint32 x, qint32 y);
    void cmbNamedPositionKeyDown();

    QGroupBox *grpAbsoluteCoordinates = nullptr;
    QLineEdit *edtX = nullptr;
    QLineEdit *edtY = nullptr;
    QGroupBox *grpEnglandFinder = nullptr;
    QLineEdit *edtEnglandRef = nullptr;
    QLabel *lblCoordsIn = nullptr;
    QLabel *lblCoordsOut = nullptr;
    QGroupBox *grpNamedPosition = nullptr;
    QComboBox *cmbNamedPosition = nullptr;
    QGroupBox *radGrpSelectMode = nullptr;
    QButtonGroup *selectModeItems = nullptr;
    QWidget *pnlButtons = nullptr;
    QPushButton *btnGoTo = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;
};
