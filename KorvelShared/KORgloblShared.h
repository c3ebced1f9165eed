#pragma once
// The process-wide locale state: the user's language and its number and date formats.

#include "SystemInfo.h"

class CSharedState
{
public:
    CSharedState();

    qint32 lcID = 0;
    TFormatSettings fmtSettings;
};

// Created by the main window at start-up and released when it closes.
extern CSharedState *sharedState;
