#pragma once
// The question a visited point of the count map asks once the stage stands at it again: the
// point's number, key and England Finder reference, and the key it should have instead. The
// count waits while it is open.

#include <QChar>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TdlgReclassifyPoint : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgReclassifyPoint(QWidget *parent = nullptr);

    // description says which point is under the cross-hairs; the key box starts empty.
    void SetUp(const QString &description);
    // The key typed, null when none is.
    QChar NewKey() const;

    QLabel *lblPoint = nullptr;
    QLabel *lblNewKey = nullptr;
    QLineEdit *edtNewKey = nullptr;
    QPushButton *btnReclassify = nullptr;
    QPushButton *btnClose = nullptr;
};
