#pragma once
// The maker's about box: who made the program and how to reach them, with a ready-made
// e-mail to the support address.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAboutVNT : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAboutVNT(QWidget *parent = nullptr);

    void btnEmailVNTClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void btnOKClick();
    void lblEmailDblClick();

    QLabel *lblCopyright = nullptr;
    QLabel *lblComment = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lblEmail = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnEmailVNT = nullptr;
};
