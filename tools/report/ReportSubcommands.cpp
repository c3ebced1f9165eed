// The list of korvel-report's subcommands: a new subcommand is its own unit and one line here.

#include "ReportCommand.h"

#include "AgreeCommand.h"
#include "CheckCommand.h"
#include "ClassifyCommand.h"
#include "PlotCommand.h"
#include "PointsCommand.h"
#include "RowsCommand.h"
#include "SummaryCommand.h"
#include "TableCommand.h"
#include "TrainingCommand.h"

const QVector<TReportSubcommand> &ReportSubcommands()
{
    static const QVector<TReportSubcommand> commands{
        CheckCommand(),
        SummaryCommand(),
        PointsCommand(),
        TableCommand(),
        ClassifyCommand(),
        PlotCommand(),
        RowsCommand(),
        AgreeCommand(),
        TrainingCommand(),
    };
    return commands;
}
