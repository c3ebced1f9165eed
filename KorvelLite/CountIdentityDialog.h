#pragma once
// Asks who counts and what, when a new count starts: the operator, the sample and the slide,
// prefilled with the values given last (kept in the settings). Skip starts the count without a
// description, as a count always could.

#include <QDialog>

class QLineEdit;
class QPushButton;
struct TCountIdentity;

class TdlgCountIdentity : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCountIdentity(QWidget *parent = nullptr);

    // Prefills the fields with the values stored last; caption names the count's file.
    void SetUp(const QString &itemisedFile);
    // The fields' values into identity, and stored as the next count's prefill.
    void TakeAnswers(TCountIdentity &identity) const;

private:
    QLineEdit *edtOperator = nullptr;
    QLineEdit *edtSample = nullptr;
    QLineEdit *edtSlide = nullptr;
    QPushButton *btnOK = nullptr;
};
