#include "ApplicationForms.h"

#include "CommentEdit.h"
#include "LoggingOptions.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "ReportErrors.h"
#include "SetAreaOfInterest.h"
#include "ShowAreaOfInterest.h"
#include "SlideConfigure.h"
#include "SpecifyKeys.h"

#include <QWidget>

TApplicationForms &ApplicationForms()
{
    static TApplicationForms forms;
    return forms;
}

void CreateApplicationForms(QWidget *mainWindow)
{
    TApplicationForms &forms = ApplicationForms();
    forms.dlgCommentEdit = new TdlgCommentEdit(mainWindow);
    forms.frmPointCounting = new TfrmPointCounting(mainWindow);
    forms.frmPointLogger = new TfrmPointLogger(mainWindow);
    forms.dlgReportErrors = new TdlgReportErrors(mainWindow);
    forms.frmSetAreaOfInterest = new TfrmSetAreaOfInterest(mainWindow);
    forms.frmShowAreaOfInterest = new TfrmShowAreaOfInterest(mainWindow);
    forms.frmSlideConfigure = new TfrmSlideConfigure(mainWindow);
    forms.frmSpecifyKeys = new TfrmSpecifyKeys(mainWindow);
    forms.frmLoggingOptions = new TfrmLoggingOptions(mainWindow);
}

void ForgetApplicationForms()
{
    ApplicationForms() = TApplicationForms();
}
