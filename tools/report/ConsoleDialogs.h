#pragma once
// The dialog service of a program without windows: a message the shared code would show in a
// box goes to the standard error as one line, a question is answered No, a file dialog is
// cancelled. Nothing waits for a user who is not there.

#include "Dialogs.h"

class TConsoleDialogs : public IDialogService
{
public:
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void Beep() override {}
    QString GetOpenFileName(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QString GetSaveFileName(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    int ExecModal(QDialog *) override { return mrCancel; }
};
