#pragma once

#include "StageSimOptions.h"

#include <QByteArrayList>
#include <QString>

// The options of korvel-stage-sim.
struct TSimCommandLine
{
    TStageSimOptions options;
    QString linkPath;
    bool showHelp = false;
    bool showVersion = false;
    QString error; // not empty: the arguments were refused

    // arguments without the program name, as the bytes the shell passed.
    static TSimCommandLine Parse(const QByteArrayList &arguments);
    static QString HelpText();
    // "korvel-stage-sim <version>".
    static QString VersionText();
};
