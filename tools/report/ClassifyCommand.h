#pragma once
// korvel-report classify: see ClassifyCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand ClassifyCommand();
