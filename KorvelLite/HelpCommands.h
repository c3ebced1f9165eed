#pragma once
// The Help menu's commands: the manual, the about boxes and the news, the last three shown
// beside the main window without blocking it.

class QWidget;
class TMicroscopeSlide;
struct TApplicationForms;

class THelpCommands
{
public:
    THelpCommands(TApplicationForms &forms, TMicroscopeSlide *slide);

    // The manual's first page, opened over owner.
    void KorvelLiteHelp(QWidget *owner);
    void AboutKorvelLite();
    void AboutVNT();
    void News();

private:
    TApplicationForms &forms;
    TMicroscopeSlide *microscopeSlide;
};
