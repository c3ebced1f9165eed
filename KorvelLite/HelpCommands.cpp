/*
 * Opens the manual, the about boxes and the news, taking each window from the shared forms. A form
 * pointer that is null makes its command do nothing.
 */
#include "HelpCommands.h"

#include "AboutKorvel.h"
#include "AboutVNT.h"
#include "ApplicationForms.h"
#include "KorvelLiteLib.h"
#include "KorvelNews.h"
#include "SystemInfo.h"

namespace {

// A window shown beside the main window without blocking it; shown again, it comes to the
// front.
void ShowModeless(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

THelpCommands::THelpCommands(TApplicationForms &forms, TMicroscopeSlide *slide)
    : forms(forms), microscopeSlide(slide)
{
}

void THelpCommands::KorvelLiteHelp(QWidget *owner)
{
    ::KorvelLiteHelp(owner, QString());
}

void THelpCommands::AboutKorvelLite()
{
    TfrmAboutKorvel *about = forms.frmAboutKorvel;
    // SetUp fills the box first, and a false result keeps it from being shown.
    if (about &&
        about->SetUp(microscopeSlide, QStringLiteral("KorvelLite"), SystemInfo::ProgramPath()))
        ShowModeless(about);
}

void THelpCommands::AboutVNT()
{
    if (TfrmAboutVNT *about = forms.frmAboutVNT)
        ShowModeless(about);
}

void THelpCommands::News()
{
    if (TfrmKorvelNews *news = forms.frmKorvelNews)
        ShowModeless(news);
}
