#pragma once
// Asks for the comment of one logged point.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TdlgCommentEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCommentEdit(QWidget *parent = nullptr);

    // iPoint is the point's 0-based place among the records; the caption counts from 1.
    void SetUp(qint32 iPoint, const QString &existingString);
    // What the dialog does each time it appears; the show event runs it.
    void FormShow();
    // The comment as typed, on one line (each run of line breaks, tabs and other control
    // characters is one blank), without surrounding blanks.
    QString GetString() const;

    QString commentStr;
    int dlgCommentEditMode = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void btnHelpClick();

    QLineEdit *edtComment = nullptr;
    QPushButton *btnOK = nullptr;
};
