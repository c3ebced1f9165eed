#pragma once
// A desktop with one PDF viewer for tests of the help launcher: its program (a script that does
// nothing, never started here), its .desktop file in the private HOME and the answer of the
// default-application query, given by the recording process starter it holds.

#include "RecordingProcessStarter.h"
#include "TestSupport.h"

#include <QString>

extern const QString pdfQuery;

class TDesktop
{
public:
    explicit TDesktop(const TTempHome &home) : home(home) {}

    QString InstallProgram(const QString &name);
    void InstallDesktopFile(const QString &id, const QString &exec);
    // A viewer whose program is installed in the private HOME; exec's "{program}" stands for it.
    QString InstallViewer(const QString &id, const QString &programName, const QString &exec);
    // A stand-in manual in the private HOME, made the application's help file.
    QString InstallManual(const QString &name = QStringLiteral("KorvelLiteManual.pdf"));

    TRecordingProcessStarter starter;

private:
    const TTempHome &home;
};
