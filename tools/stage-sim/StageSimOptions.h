#pragma once

#include <QByteArray>
#include <QString>

// How the simulated controller behaves. Texts are sent byte for byte, with
// nothing appended.
struct TStageSimOptions
{
    QByteArray serialText = "S/N 123456789\r"; // the answer to "?"
    QByteArray idText = "ID0042";              // the answer to "Q"
    QByteArray moveReply;                      // empty: a move is not answered
    bool silent = false;                       // answer nothing at all (wins over unknown)
    bool unknown = false;                      // answer "?" to every command
    bool earlyFirmware = false;                // reproduce the early controllers' 0x100 fault
    int replyDelayMs = 0;                      // a real controller's time to answer
    QString logFile;                           // empty: no log file
};
