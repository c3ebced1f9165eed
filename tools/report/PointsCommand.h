#pragma once
// korvel-report points: see PointsCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand PointsCommand();
