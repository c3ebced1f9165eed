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
    // The comment as typed, without surrounding blanks.
    QString GetString() const;

    QString commentStr;
    int dlgCommentEditMode = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnHelpClick();

    QLineEdit *edtComment = nullptr;
    QPushButton *btnOK = nullptr;
};
