#pragma once
// The windows that exist for the whole run besides the main window. They are created once,
// in a fixed order, right after the main window, and are reached through this table.

class QWidget;
class TdlgCommentEdit;
class TdlgReportErrors;
class TfrmLoggingOptions;
class TfrmPointCounting;
class TfrmPointLogger;
class TfrmSetAreaOfInterest;
class TfrmShowAreaOfInterest;
class TfrmSlideConfigure;
class TfrmSpecifyKeys;

struct TApplicationForms
{
    TdlgCommentEdit *dlgCommentEdit = nullptr;
    TfrmPointCounting *frmPointCounting = nullptr;
    TfrmPointLogger *frmPointLogger = nullptr;
    TdlgReportErrors *dlgReportErrors = nullptr;
    TfrmSetAreaOfInterest *frmSetAreaOfInterest = nullptr;
    TfrmShowAreaOfInterest *frmShowAreaOfInterest = nullptr;
    TfrmSlideConfigure *frmSlideConfigure = nullptr;
    TfrmSpecifyKeys *frmSpecifyKeys = nullptr;
    TfrmLoggingOptions *frmLoggingOptions = nullptr;
};

TApplicationForms &ApplicationForms();
// Creates every window, owned by mainWindow, in the order of the program's start.
void CreateApplicationForms(QWidget *mainWindow);
// Forgets the windows (their owner deletes them).
void ForgetApplicationForms();
