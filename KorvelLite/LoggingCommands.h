#pragma once
// The Logging menu's commands: a new or a resumed run of the current logging mode, point
// counting or point logging, in the run's window over the main window.

#include <QString>

class CGlobalValues;
class QWidget;
class CKLState;
class TMicroscopeSlide;
class TSteppingStage;
struct TApplicationForms;

class TLoggingCommands
{
public:
    TLoggingCommands(TApplicationForms &forms, TSteppingStage *stage, TMicroscopeSlide *slide,
                     CKLState *klState, CGlobalValues *globalValues);

    void Log();
    void Resume();
    // Two counts of the same points compared, in a window over owner; the counts are only
    // read.
    void Agreement(QWidget *owner);

private:
    void RunPointLogger();
    void RunPointCounting(int logMode, const QString &errorPrefix);

    TApplicationForms &forms;
    TSteppingStage *steppingStage;
    TMicroscopeSlide *microscopeSlide;
    CKLState *klState;
    CGlobalValues *globalValues;
};
