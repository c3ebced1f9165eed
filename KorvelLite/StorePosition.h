#pragma once
// Keeping the stage's present position under a name: the dialog shows where the stage is,
// in stage units and as an England Finder reference, and stores the position under the name
// typed (asking before a name already in use is given the new position).

#include "SlidePositionDialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TMicroscopeSlide;

class TfrmStorePosition : public TSlidePositionDialog
{
    Q_OBJECT
public:
    explicit TfrmStorePosition(QWidget *parent = nullptr);

    bool SetUp(TMicroscopeSlide *slide) override;
    void btnOKClick();
    void btnHelpClick();

    TMicroscopeSlide *mscopeSlide = nullptr; // not owned

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FormKeyPress(QKeyEvent *event);
    // The index of the first stored position of that name, letter case aside; -1 for none.
    int IndexOfName(const QString &name) const;
    void StoreCurrentPosition(const QString &name);

    QLabel *lblName = nullptr;
    QLineEdit *edtName = nullptr;
    QLabel *lblCurrentX = nullptr;
    QLabel *lblCurrentY = nullptr;
    QLabel *lblEnglandFinderReference = nullptr;
    QWidget *pnlButtons = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
