#pragma once

#include "CommandSplitter.h"
#include "StageSimOptions.h"

// What the controller does with one command: the axis it moves and the
// bytes it answers. No input or output of its own.
class TStageController
{
public:
    explicit TStageController(const TStageSimOptions &options);

    // Carries out the command and gives the reply (empty: no reply).
    QByteArray Execute(const TStageCommand &command);
    // 'X' or 'Y' (either case); throws std::invalid_argument for another letter.
    int Position(char axis) const;

    // Early controllers ignore a target whose high part (position div 256)
    // and low byte add up to 0x100, such as 0x01FF, 0x8080 and 0xFF01.
    static bool IsEarlyFirmwareMagicTarget(int position);

private:
    void Move(char axis, int position);
    QByteArray ReplyTo(const TStageCommand &command) const;

    TStageSimOptions m_options;
    int m_x = 0;
    int m_y = 0;
};
