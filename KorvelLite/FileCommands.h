#pragma once
// The File menu's commands that work on the settings and the current pair rather than on the
// logging files themselves: the key mapping, the classification scheme and the ternary diagram.
// (Creating, re-opening and exporting the files are the main window's and CountExportCommands'.)

class CKLState;
struct TApplicationForms;

class TFileCommands
{
public:
    TFileCommands(TApplicationForms &forms, CKLState *klState);

    void KeyMapping();
    void ClassificationScheme();
    // The diagram stays open beside the main window; the current pair, when it is a count that
    // can be read, is its first count.
    void TernaryDiagram();

private:
    TApplicationForms &forms;
    CKLState *klState;
};
