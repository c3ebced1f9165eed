// How long the training report takes to be made again, as the report beside a run makes it
// after every key: the records read from the itemised lines, the true mineral looked up under
// every point of the granite and the sandstone, the matrix and the intervals. Counts of 300,
// 1 000 and 2 000 points on a 0.5 mm grid. Prints the median and slowest time per report.

#include "CategoryNames.h"
#include "CountStatistics.h"
#include "CumulativeTable.h"
#include "ItemisedRecord.h"
#include "SectionRecipe.h"
#include "TrainingReport.h"
#include "VirtualSection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    constexpr int repeats = 40;
    for (const QString &name : SectionRecipe::BuiltInNames()) {
        TSectionRecipe recipe;
        QString error;
        if (!SectionRecipe::Load(name, recipe, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const TVirtualSection section(recipe, 20240611);
        QStringList mapping;
        for (const TRecipeMineral &m : recipe.minerals)
            mapping.append(QString(m.key) + QLatin1Char('=') + m.name);
        const TCategoryNames names = TCategoryNames::FromLines(mapping);
        for (int points : {300, 1000, 2000}) {
            // The operator keys the true mineral, but every seventh point the next one.
            QStringList lines{QStringLiteral("KORVEL lite logging file 1"),
                              QStringLiteral("01/01/2026 10:00:00")};
            std::vector<int> counts(recipe.minerals.size(), 0);
            for (int i = 0; i < points; ++i) {
                const int x = 5000 + (i % 80) * 500;
                const int y = 5000 + (i / 80) * 500;
                int m = section.MineralAt(QPointF(x, y));
                if (i % 7 == 0)
                    m = (m + 1) % int(recipe.minerals.size());
                ++counts[m];
                const QChar key = recipe.minerals[m].key;
                lines.append(QStringLiteral("%1,%2,%3,%4").arg(key.unicode()).arg(key).arg(x).arg(y));
            }
            TCumulativeTable table;
            table.InitialiseGrid();
            for (int m = 0; m < recipe.minerals.size(); ++m)
                table.AppendRow(QString(recipe.minerals[m].key), QString::number(counts[m]),
                                QString(), QString());
            std::vector<double> ms;
            qint64 correct = 0;
            for (int r = 0; r < repeats; ++r) {
                QElapsedTimer timer;
                timer.start();
                const TCountSummary summary = SummariseCount(table, QChar(' '), {}, 2.0);
                const TTrainingReport report = TrainingReport::Make(
                    section, summary, names,
                    TrainingReport::PointsOf(ItemisedRecords(lines, 2, QLatin1Char(','))), 1.0,
                    1.0);
                ms.push_back(timer.nsecsElapsed() / 1e6);
                correct = report.correct;
            }
            std::sort(ms.begin(), ms.end());
            std::printf("%-10s %5d points  median %7.3f ms  slowest %7.3f ms  (%lld correct)\n",
                        qPrintable(name), points, ms[ms.size() / 2], ms.back(),
                        static_cast<long long>(correct));
        }
    }
    return 0;
}
