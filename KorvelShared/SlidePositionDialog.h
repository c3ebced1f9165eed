#pragma once
// A dialog about a position of the stage under the slide (storing it under a name, going to
// a stored one), set up with the slide before each showing. The windows that open such a
// dialog are given it and need know nothing more of it.

#include <QDialog>

class TMicroscopeSlide;

class TSlidePositionDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Prepares the dialog for the slide; show it only when this gives true.
    virtual bool SetUp(TMicroscopeSlide *slide) = 0;
};
