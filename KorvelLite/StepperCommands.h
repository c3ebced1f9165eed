#pragma once
// The Stepper menu's commands: manual control by mouse and keyboard, stored positions, the
// stage's configuration and the two calibrations.

class CGlobalValues;
class CKLState;
class TMicroscopeSlide;
class TSteppingStage;
struct TApplicationForms;

class TStepperCommands
{
public:
    TStepperCommands(TApplicationForms &forms, TSteppingStage *stage, TMicroscopeSlide *slide,
                     CKLState *klState, CGlobalValues *globalValues);

    void ControlMouse();
    void ControlKeyboard();
    void StorePosition();
    void GoToPosition();
    // True when the operator changed the configuration; stage is then the configured stage,
    // which the slide uses too.
    bool Configure(TSteppingStage *&stage);
    // A travel changed under a count's files may leave points of its pattern beyond the stage's
    // reach: said now, before the count is resumed.
    void WarnOfUnreachablePattern();
    void CalibrateStepper();
    void CalibrateEnglandFinder();

private:
    TApplicationForms &forms;
    TSteppingStage *steppingStage;
    TMicroscopeSlide *microscopeSlide;
    CKLState *klState;
    CGlobalValues *globalValues;
};
