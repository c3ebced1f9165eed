#pragma once
// korvel-report table: see TableCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand TableCommand();
