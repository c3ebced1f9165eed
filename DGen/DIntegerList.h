#pragma once
// An ordered list of 32-bit integers with two disciplines fixed when it is made: kept in
// ascending order, and kept free of duplicates. The slide keeps its stepping pattern and its
// saved points in such lists; the statistics and text forms serve reports and traces.

#include <QString>
#include <QtGlobal>
#include <vector>

class TTextFileWriter;

class TIntegerList
{
public:
    explicit TIntegerList(bool s = false, bool u = false);

    int Count() const { return int(items.size()); }

    // With unique, a value already present is ignored; with sorted, the list stays ascending.
    void AddInteger(qint32 iInteger);
    // As AddInteger, but before position idx (0 ... Count; Count appends).
    void InsertInteger(int idx, qint32 iInteger);
    // An index outside 0 ... Count - 1 raises the "Bad idx" assertion.
    qint32 GetInteger(int idx) const;
    // With unique, setting a value that another item holds removes the item set. Failures
    // after the index check are shown to the user, leaving the list as far as it got.
    void SetInteger(int idx, qint32 newVal);
    void Remove(int idx);
    void FreeItems();

    // The index of iInteger, or -1; on a sorted list any one of equal items.
    int Find(qint32 iInteger) const;
    void SortList();
    bool IsOnList(qint32 iInteger) const { return Find(iInteger) >= 0; }
    bool IsSorted() const { return sorted; }
    bool IsUnique() const { return unique; }

    // Statistics; 0 for an empty list. Total (and what rests on it) raises
    // "Integer overflow" when the sum leaves 32 bits. Variance is the population form.
    qint32 MinValue() const;
    qint32 MaxValue() const;
    qint32 Total() const;
    double Mean() const;
    double Variance() const;
    double StandardDeviation() const;

    // Adds one to the item at idx and gives its new value.
    qint32 Increment(int idx);
    bool SameAs(const TIntegerList &intList) const;
    // Empties cumIntList and fills it, under its own disciplines, with the running sums.
    void Accumulate(TIntegerList &cumIntList) const;
    // "(3,1,2)"; "()" when empty.
    QString AsStringSet() const;
    // One line "[index]=value" per item.
    void Dump(TTextFileWriter &f) const;

private:
    int FastFind(qint32 value) const;
    void InsertSorted(qint32 value);

    std::vector<qint32> items;
    bool sorted;
    bool unique;
};
