#pragma once
// The cumulative table of a point count: one row per key with its count, its share of the
// counted points and how far that share moved at the last update. The cells are kept as the
// texts the operator sees (a share is measured against its previous value as shown, rounded to
// one decimal) and as the cumulative file stores them. Rows are numbered from 0; the column
// titles are the header.

#include <QAbstractTableModel>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class TCumulativeTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { colKey = 0, colSum = 1, colPercent = 2, colChange = 3 };
    static constexpr int nColumns = 4;

    explicit TCumulativeTable(QObject *parent = nullptr);

    // Empties the table.
    void InitialiseGrid();
    int RowCount() const { return int(rows.size()); }
    QString Cell(int row, int column) const;
    void AppendRow(const QString &key, const QString &sum, const QString &percent,
                   const QString &change);

    // The row of a logged character, or -1: with case significant the first row whose key
    // begins with exactly that character, otherwise the first whose key is it, ignoring case.
    int FindIndexOfiChrInGrid(QChar loggedChar, bool caseSignificant) const;
    // The skip key's row (its key cell is the skip character), or -1.
    int SkipRow(QChar skipChar) const;
    // The skip row's count; 0 without one or when its count is not a number.
    qint32 NSkippedSoFar(QChar skipChar) const;

    // One more of a key: a new row counting 1, or one added to its row.
    void AddToGridCumulative(QChar loggedChar, bool caseSignificant);
    // One less in the row the character is counted in (FindIndexOfiChrInGrid); the row stays
    // at 0.
    void DecrementKey(QChar loggedChar, bool caseSignificant);
    // Sets every share and change from the counts; records is the number of itemised records.
    // True, with the total change, when there were counted points.
    bool UpdatePercentAndChangeColumns(qint32 records, QChar skipChar, double &totalChange);
    // The share shown in a row (a "%" after it allowed); -1 when it is not a number.
    double GetPercentageValueFromRow(int row) const;
    // Ascending order of one column, whole rows moving together (the key by character codes,
    // the others as numbers; cells that are not numbers go last, in their order).
    void SortByColumn(int column);

    // The cumulative file's records: the key, then each further cell trimmed, after d.
    QStringList Records(QChar delimiter) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    using TRow = std::array<QString, nColumns>;

    void ShowNotAnInteger(const QString &cell) const;
    void UpdateRow(int r, qint32 total, QChar skipChar, double &sumOfChanges);

    QVector<TRow> rows;
};

// The shortest general form of a share read from a cumulative file ("12.5").
QString ShareText(double percent);
