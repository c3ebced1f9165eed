#pragma once
// KorvelLite's own command line. The program takes no arguments of its own beyond --help and
// --version, which answer on the standard output and end the program before anything opens a
// port, moves the stage or needs a display. The toolkit's own options (-platform, -style,
// ...) are left to the toolkit; anything else is refused, since starting the program moves
// the stage.

#include <QByteArray>
#include <QStringList>

struct TProgramCommandLine
{
    // The program ends at once with exitStatus, after out (standard output) and err (standard
    // error) are written.
    bool answered = false;
    int exitStatus = 0;
    QByteArray out;
    QByteArray err;
};

// arguments: the whole command line, the program's name first.
TProgramCommandLine ParseProgramCommandLine(const QStringList &arguments);
QString ProgramHelpText();
QString ProgramVersionText();
