#pragma once
// korvel-report summary: see SummaryCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand SummaryCommand();
