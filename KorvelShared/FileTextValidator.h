#pragma once
// The rule for text typed into a box whose text goes into one line of one of the program's
// files: a character the file's code page cannot hold (it would come back as "?") or a control
// character (it would break the line or its columns) is refused with a beep, and the box keeps
// what it held.

#include <QValidator>

bool IsFileTextCharacter(QChar character);

class TFileTextValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
