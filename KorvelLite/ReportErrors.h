#pragma once
// A list of problems shown to the user, who can copy it to the clipboard to send it on.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TdlgReportErrors : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgReportErrors(QWidget *parent = nullptr);

    void SetUp(const QStringList &errList);

    void btnCopyToClipboardClick();
    void btnOKClick();

private:
    QListWidget *lstErrors;
    QPushButton *btnCopyToClipboard;
    QPushButton *btnOK;
};
