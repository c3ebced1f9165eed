/*
 * Turns a message box into one line on the standard error and gives the declining answer where
 * there is a choice, otherwise mrOk.
 */
#include "ConsoleDialogs.h"

#include <cstdio>

int TConsoleDialogs::MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons buttons)
{
    // simplified() folds line breaks and runs of spaces into single spaces, which keeps a message
    // of several lines on one.
    const QByteArray line = "korvel-report: " + text.simplified().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    switch (buttons) {
    case TMsgDlgButtons::mbYesNo:
    case TMsgDlgButtons::mbYesNoCancel:
        return mrNo;
    case TMsgDlgButtons::mbOKCancel:
        return mrCancel;
    case TMsgDlgButtons::mbOK:
        break;
    }
    return mrOk;
}
