#include "ApplicationForms.h"

#include "CommentEdit.h"
#include "LoggingOptions.h"
#include "PointCounting.h"
#include "ReportErrors.h"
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
    forms.dlgReportErrors = new TdlgReportErrors(mainWindow);
    forms.frmSpecifyKeys = new TfrmSpecifyKeys(mainWindow);
    forms.frmLoggingOptions = new TfrmLoggingOptions(mainWindow);
}

void ForgetApplicationForms()
{
    ApplicationForms() = TApplicationForms();
}
