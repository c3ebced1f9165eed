/*
 * Declares the function that hands the rows subcommand to the command list.
 */
#pragma once

#include "ReportCommand.h"

TReportSubcommand RowsCommand();
