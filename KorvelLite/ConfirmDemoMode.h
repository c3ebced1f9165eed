#pragma once
// Asks before demonstration mode starts: the stage will step unattended until the mode is
// broken off from the main window.

#include <QDialog>

class QPushButton;

class TfrmConfirmDemoMode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfirmDemoMode(QWidget *parent = nullptr);

private:
    void FormCreate();
    void btnHelpClick();

    QPushButton *btnContinue = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
