/*
 * Keeps the tally of logged keys as rows of text and derives shares and changes from them.
 * AddToGridCumulative and DecrementKey touch only the count, so UpdatePercentAndChangeColumns has
 * to follow before the other two columns are right again. The share cell also serves as memory:
 * UpdateRow reads the old share back from it before writing the new one. Shares are read and
 * written with the current decimal separator, and views are told of changes through the model's
 * signals.
 */
#include "CumulativeTable.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"

#include <algorithm>
#include <cmath>

namespace {

bool ReadInteger(const QString &cell, qint32 &value)
{
    return Delphi::TryStrToInt(cell, value);
}

bool ReadNumber(const QString &cell, double &value)
{
    return Delphi::TryStrToFloat(cell, value, CurrentDecimalSeparator());
}

const char *const columnTitles[TCumulativeTable::nColumns] = {"Key", "Sum", "% of total", "Change"};

} // namespace

QString ShareText(double percent)
{
    return Delphi::FloatToStr(percent, CurrentDecimalSeparator());
}

TCumulativeTable::TCumulativeTable(QObject *parent) : QAbstractTableModel(parent) {}

void TCumulativeTable::InitialiseGrid()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

QString TCumulativeTable::Cell(int row, int column) const
{
    // Any position outside the table gives an empty text, so callers need not check the range
    // first.
    if (row < 0 || row >= rows.size() || column < 0 || column >= nColumns)
        return QString();
    return rows[row][column];
}

void TCumulativeTable::AppendRow(const QString &key, const QString &sum, const QString &percent,
                                 const QString &change)
{
    const int row = int(rows.size());
    // Qt requires this call before the row exists, with the index it is going to have.
    beginInsertRows(QModelIndex(), row, row);
    rows.append(TRow{key, sum, percent, change});
    endInsertRows();
}

int TCumulativeTable::FindIndexOfiChrInGrid(QChar loggedChar, bool caseSignificant) const
{
    const QString character(loggedChar);
    for (int r = 0; r < rows.size(); ++r) {
        const QString &key = rows[r][colKey];
        // With case significant, 'A' finds a key "Ab" but not "a"; otherwise 'A' finds "a" but not
        // "Ab", because the whole key is compared.
        if (caseSignificant ? key.startsWith(character)
                            : key.compare(character, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

int TCumulativeTable::SkipRow(QChar skipChar) const
{
    // A null character means that there is no skip key.
    if (skipChar.isNull())
        return -1;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r][colKey] == QString(skipChar))
            return r;
    }
    return -1;
}

qint32 TCumulativeTable::NSkippedSoFar(QChar skipChar) const
{
    const int row = SkipRow(skipChar);
    qint32 skips = 0;
    if (row < 0 || !ReadInteger(rows[row][colSum], skips))
        return 0;
    return skips;
}

void TCumulativeTable::ShowNotAnInteger(const QString &cell) const
{
    ShowMessage(QStringLiteral("Logged so far (") + cell +
                QStringLiteral(") should be an integer value."));
}

void TCumulativeTable::AddToGridCumulative(QChar loggedChar, bool caseSignificant)
{
    const int row = FindIndexOfiChrInGrid(loggedChar, caseSignificant);
    if (row < 0) {
        // The empty share marks the row as new, so the next update gives it a change of 1.
        AppendRow(QString(loggedChar), QStringLiteral("1"), QString(), QString());
        return;
    }
    qint32 count = 0;
    if (!ReadInteger(rows[row][colSum], count)) {
        ShowNotAnInteger(rows[row][colSum]);
        return;
    }
    rows[row][colSum] = QString::number(Delphi::Add(count, 1));
    emit dataChanged(index(row, colSum), index(row, colSum));
}

void TCumulativeTable::DecrementKey(QChar loggedChar, bool caseSignificant)
{
    // Undoing folds case exactly as counting did, so a key comes off the row it went into.
    const int r = FindIndexOfiChrInGrid(loggedChar, caseSignificant);
    if (r < 0)
        return;
    qint32 count = 0;
    // A count that cannot be read is emptied without a message, whereas AddToGridCumulative
    // reports it and leaves the cell alone.
    rows[r][colSum] =
        ReadInteger(rows[r][colSum], count) ? QString::number(Delphi::Sub(count, 1)) : QString();
    emit dataChanged(index(r, colSum), index(r, colSum));
}

double TCumulativeTable::GetPercentageValueFromRow(int row) const
{
    QString cell = Cell(row, colPercent);
    // "12.5 %" is cut to "12.5"; a cell that begins with the sign has no number before it and is
    // not cut.
    const int percentSign = int(cell.indexOf(QLatin1Char('%')));
    if (percentSign >= 1)
        cell = TrimmedText(cell.left(percentSign));
    double value = 0;
    return ReadNumber(cell, value) ? value : -1;
}

void TCumulativeTable::UpdateRow(int r, qint32 total, QChar skipChar, double &sumOfChanges)
{
    TRow &row = rows[r];
    // The skip key has no share and adds nothing to the sum of changes; its count has already been
    // taken off the total.
    if (!skipChar.isNull() && row[colKey] == QString(skipChar)) {
        row[colPercent].clear();
        row[colChange].clear();
        return;
    }
    qint32 count = 0;
    if (!ReadInteger(row[colSum], count)) {
        ShowNotAnInteger(row[colSum]);
        row[colPercent].clear();
        return;
    }
    const QChar separator = CurrentDecimalSeparator();
    const double old = GetPercentageValueFromRow(r);
    // A share is taken from the row's own count. A key seen for the first time counts 1, so
    // this is 100 / total then; a row that arrives without a share (a rebuilt file) still
    // shows its true share.
    const double share = double(count) * 100.0 / double(total);
    // The change is relative to the new share: from 25.0 to 20 it is 5 / 20 = 0.25. A share that
    // has fallen to 0 cannot be divided by, so its change is set to 0. An old share of 0 or -1
    // means there is nothing to compare with, and the row is treated as new.
    if (old > 0) {
        if (share > 0) {
            const double change = std::fabs(old - share) / share;
            row[colChange] = Delphi::FormatFixed(change, 6, 4, separator);
            sumOfChanges += change;
        } else {
            row[colChange] = QStringLiteral("0");
        }
        row[colPercent] = Delphi::FormatFixed(share, 5, 1, separator);
    } else if (count > 0) {
        row[colChange] = QStringLiteral("1");
        sumOfChanges += 1;
        row[colPercent] = Delphi::FormatFixed(share, 5, 1, separator);
    } else {
        row[colChange] = QStringLiteral("0");
        row[colPercent] = Delphi::FormatFixed(0, 5, 1, separator);
    }
}

bool TCumulativeTable::UpdatePercentAndChangeColumns(qint32 records, QChar skipChar,
                                                     double &totalChange)
{
    // Skipped points are among the records but not among the counted points: 50 records with 5
    // skips leave a total of 45.
    const qint32 total = records - NSkippedSoFar(skipChar);
    totalChange = 0;
    // Returning here keeps the signal at the end from naming a last row of -1.
    if (rows.isEmpty())
        return total > 0;
    // With no counted points there is nothing to divide by: the shares are blanked, while the
    // change cells keep their texts.
    if (total <= 0) {
        for (TRow &row : rows)
            row[colPercent].clear();
    } else {
        double sumOfChanges = 0;
        for (int r = 0; r < rows.size(); ++r)
            UpdateRow(r, total, skipChar, sumOfChanges);
        // The summed changes are spread over the counted points: 0.25 and 1 at 50 points give 1.25
        // / 50 = 0.025.
        totalChange = sumOfChanges / double(total);
    }
    emit dataChanged(index(0, colPercent), index(int(rows.size()) - 1, colChange));
    return total > 0;
}

void TCumulativeTable::SortByColumn(int column)
{
    if (rows.size() < 2 || column < 0 || column >= nColumns)
        return;
    // Rows change places, so views must drop what they hold about positions; a reset tells them
    // to.
    beginResetModel();
    // Keys compare by character code, so "Z" comes before "a".
    if (column == colKey) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TRow &a, const TRow &b) { return a[colKey] < b[colKey]; });
    } else {
        auto value = [column](const TRow &row, double &number) {
            if (column == colSum) {
                qint32 count = 0;
                const bool ok = ReadInteger(row[colSum], count);
                number = count;
                return ok;
            }
            return ReadNumber(row[column], number);
        };
        std::stable_sort(rows.begin(), rows.end(), [&value](const TRow &a, const TRow &b) {
            double x = 0;
            double y = 0;
            const bool aIsNumber = value(a, x);
            const bool bIsNumber = value(b, y);
            // A number goes before a text that is not one, and two such texts count as equal. The
            // stable sort then keeps their order, and the comparison stays consistent, as
            // std::stable_sort requires.
            if (aIsNumber != bIsNumber)
                return aIsNumber;
            return aIsNumber && x < y;
        });
    }
    endResetModel();
}

QStringList TCumulativeTable::Records(QChar delimiter) const
{
    QStringList records;
    records.reserve(rows.size());
    for (const TRow &row : rows) {
        // The key is not trimmed, since the space bar's key would vanish.
        QString record = row[colKey];
        for (int c = 1; c < nColumns; ++c)
            record += delimiter + TrimmedText(row[c]);
        records << record;
    }
    return records;
}

int TCumulativeTable::rowCount(const QModelIndex &parent) const
{
    // A flat table has no rows below a cell, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(rows.size());
}

int TCumulativeTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nColumns;
}

QVariant TCumulativeTable::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const QString cell = Cell(index.row(), index.column());
    // The space bar's row would show an empty key: the table names it (the files keep " ").
    if (index.column() == colKey && cell == QStringLiteral(" "))
        return QStringLiteral("Space");
    return cell;
}

QVariant TCumulativeTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal && section >= 0 && section < nColumns)
        return QString::fromLatin1(columnTitles[section]);
    // Row headings are left to Qt, which numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
