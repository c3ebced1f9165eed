#pragma once
// The windows that exist for the whole run besides the main window. They are created once,
// in a fixed order, right after the main window, and are reached through this table.

class QWidget;
class TdlgClassificationScheme;
class TdlgCommentEdit;
class TdlgCountIdentity;
class TdlgRecountOptions;
class TdlgReportErrors;
class TfrmAboutKorvel;
class TfrmAboutVNT;
class TfrmCalibrateEnglandFinder;
class TfrmCalibrateStepper;
class TfrmConfigureStepper;
class TfrmConfirmDemoMode;
class TfrmKorvelNews;
class TfrmLoggingOptions;
class TfrmGoToPosition;
class TfrmPointCounting;
class TfrmPointLogger;
class TfrmSetAreaOfInterest;
class TfrmShowAreaOfInterest;
class TfrmSlideConfigure;
class TfrmSpecifyKeys;
class TfrmStepperControlKeyboard;
class TfrmStepperControlMouse;
class TfrmStorePosition;
class TfrmTernaryDiagram;

struct TApplicationForms
{
    TdlgCommentEdit *dlgCommentEdit = nullptr;
    TdlgCountIdentity *dlgCountIdentity = nullptr;
    TdlgRecountOptions *dlgRecountOptions = nullptr;
    TfrmAboutVNT *frmAboutVNT = nullptr;
    TfrmAboutKorvel *frmAboutKorvel = nullptr;
    TfrmConfirmDemoMode *frmConfirmDemoMode = nullptr;
    TfrmKorvelNews *frmKorvelNews = nullptr;
    TfrmGoToPosition *frmGoToPosition = nullptr;
    TfrmCalibrateEnglandFinder *frmCalibrateEnglandFinder = nullptr;
    TfrmCalibrateStepper *frmCalibrateStepper = nullptr;
    TfrmConfigureStepper *frmConfigureStepper = nullptr;
    TfrmPointCounting *frmPointCounting = nullptr;
    TfrmPointLogger *frmPointLogger = nullptr;
    TdlgReportErrors *dlgReportErrors = nullptr;
    TfrmSetAreaOfInterest *frmSetAreaOfInterest = nullptr;
    TfrmShowAreaOfInterest *frmShowAreaOfInterest = nullptr;
    TfrmSlideConfigure *frmSlideConfigure = nullptr;
    TfrmSpecifyKeys *frmSpecifyKeys = nullptr;
    TfrmStepperControlKeyboard *frmStepperControlKeyboard = nullptr;
    TfrmStepperControlMouse *frmStepperControlMouse = nullptr;
    TfrmStorePosition *frmStorePosition = nullptr;
    TfrmLoggingOptions *frmLoggingOptions = nullptr;
    TdlgClassificationScheme *dlgClassificationScheme = nullptr;
    TfrmTernaryDiagram *frmTernaryDiagram = nullptr;
};

TApplicationForms &ApplicationForms();
// Creates every window, owned by mainWindow, in the order of the program's start.
void CreateApplicationForms(QWidget *mainWindow);
// Forgets the windows (their owner deletes them).
void ForgetApplicationForms();
