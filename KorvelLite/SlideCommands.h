#pragma once
// The Slide menu's commands: the slide's configuration, its area of interest, the points of
// its pattern and the logging options, each in the dialog the program keeps for it.

class CKLState;
class TMicroscopeSlide;
class TSteppingStage;
struct TApplicationForms;

class TSlideCommands
{
public:
    TSlideCommands(TApplicationForms &forms, TSteppingStage *stage, TMicroscopeSlide *slide,
                   CKLState *klState);

    // Each is true when its dialog was shown (the main window then shows what it changed).
    bool Configure();
    // True when the operator accepted a new area.
    bool AreaOfInterest();
    void ShowPoints();
    bool LoggingOptions();

private:
    TApplicationForms &forms;
    TSteppingStage *steppingStage;
    TMicroscopeSlide *microscopeSlide;
    CKLState *klState;
};
