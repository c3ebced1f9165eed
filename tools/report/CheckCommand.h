#pragma once
// korvel-report check: see CheckCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand CheckCommand();
