#pragma once
// korvel-report plot: see PlotCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand PlotCommand();
