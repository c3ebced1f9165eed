/*
 * Declares the entry by which the agree command is listed and run.
 */
#pragma once

#include "ReportCommand.h"

TReportSubcommand AgreeCommand();
