/*
 * Keeps one table of pointers to the program's secondary windows and fills it in a single pass.
 * ApplicationForms hands out the table, CreateApplicationForms builds the windows as children of
 * the main window, and ForgetApplicationForms sets the pointers back to null. Until the creation
 * has run, and again after the forgetting, a reader of the table finds null pointers.
 */
#include "ApplicationForms.h"

#include "AboutKorvel.h"
#include "AboutVNT.h"
#include "CalibrateEnglandFinder.h"
#include "CalibrateStepper.h"
#include "ClassificationSchemeDialog.h"
#include "CommentEdit.h"
#include "ConfigureStepper.h"
#include "ConfirmDemoMode.h"
#include "CountIdentityDialog.h"
#include "GoToPosition.h"
#include "KorvelNews.h"
#include "LoggingOptions.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "RecountOptionsDialog.h"
#include "ReportErrors.h"
#include "SetAreaOfInterest.h"
#include "ShowAreaOfInterest.h"
#include "SlideConfigure.h"
#include "SpecifyKeys.h"
#include "StepperControlKeyboard.h"
#include "StepperControlMouse.h"
#include "StorePosition.h"
#include "TernaryDiagramWindow.h"

#include <QWidget>

TApplicationForms &ApplicationForms()
{
    // Built on the first call and shared by all callers afterwards, so a reference to it stays
    // valid while its contents change.
    static TApplicationForms forms;
    return forms;
}

void CreateApplicationForms(QWidget *mainWindow)
{
    // Each pointer is stored once its constructor has returned. A constructor that looked into the
    // table would find the windows further down still null.
    TApplicationForms &forms = ApplicationForms();
    forms.dlgCommentEdit = new TdlgCommentEdit(mainWindow);
    forms.dlgCountIdentity = new TdlgCountIdentity(mainWindow);
    forms.dlgRecountOptions = new TdlgRecountOptions(mainWindow);
    forms.frmAboutVNT = new TfrmAboutVNT(mainWindow);
    forms.frmAboutKorvel = new TfrmAboutKorvel(mainWindow);
    forms.frmCalibrateEnglandFinder = new TfrmCalibrateEnglandFinder(mainWindow);
    forms.frmCalibrateStepper = new TfrmCalibrateStepper(mainWindow);
    forms.frmConfigureStepper = new TfrmConfigureStepper(mainWindow);
    forms.frmConfirmDemoMode = new TfrmConfirmDemoMode(mainWindow);
    forms.frmGoToPosition = new TfrmGoToPosition(mainWindow);
    forms.frmKorvelNews = new TfrmKorvelNews(mainWindow);
    forms.frmPointCounting = new TfrmPointCounting(mainWindow);
    forms.frmPointLogger = new TfrmPointLogger(mainWindow);
    forms.dlgReportErrors = new TdlgReportErrors(mainWindow);
    forms.frmSetAreaOfInterest = new TfrmSetAreaOfInterest(mainWindow);
    forms.frmShowAreaOfInterest = new TfrmShowAreaOfInterest(mainWindow);
    forms.frmSlideConfigure = new TfrmSlideConfigure(mainWindow);
    forms.frmSpecifyKeys = new TfrmSpecifyKeys(mainWindow);
    forms.frmStepperControlKeyboard = new TfrmStepperControlKeyboard(mainWindow);
    forms.frmStepperControlMouse = new TfrmStepperControlMouse(mainWindow);
    forms.frmStorePosition = new TfrmStorePosition(mainWindow);
    forms.frmLoggingOptions = new TfrmLoggingOptions(mainWindow);
    forms.dlgClassificationScheme = new TdlgClassificationScheme(mainWindow);
    forms.frmTernaryDiagram = new TfrmTernaryDiagram(mainWindow);
}

void ForgetApplicationForms()
{
    // Overwrites the table with a default one and deletes nothing, so pointers copied out of it
    // earlier are not cleared.
    ApplicationForms() = TApplicationForms();
}
