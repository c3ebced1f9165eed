#pragma once
// korvel-report training: see TrainingCommand.cpp.

#include "ReportCommand.h"

TReportSubcommand TrainingCommand();
