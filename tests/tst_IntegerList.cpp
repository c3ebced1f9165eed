// The integer list: its sorted and unique disciplines, the binary search behind Find, the
// statistics with their overflow rule, and the assertion texts of bad indices.

#include "DIntegerList.h"
#include "KorvelError.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QRandomGenerator>
#include <QTest>
#include <functional>

namespace {

// Adds the values one at a time, so the list's disciplines act on each of them: {8, 2, 8, 5, 2}
// sorted and unique becomes (2,5,8).
TIntegerList ListOf(std::initializer_list<qint32> values, bool sorted = false, bool unique = false)
{
    TIntegerList list(sorted, unique);
    for (qint32 v : values)
        list.AddInteger(v);
    return list;
}

// Turns an expected error into text that can be compared. The marker at the end makes a missing
// error show up as a plain mismatch; exceptions of other types are not caught here.
QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EKorvelError &error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

class TestIntegerList : public QObject
{
    Q_OBJECT
private slots:
    // The mean and the variance divide by the count, so an empty list needs its own answer of
    // zero.
    void emptyListGivesZeroStatistics()
    {
        const TIntegerList list;
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.MinValue(), 0);
        QCOMPARE(list.MaxValue(), 0);
        QCOMPARE(list.Total(), 0);
        QCOMPARE(list.Mean(), 0.0);
        QCOMPARE(list.Variance(), 0.0);
        QCOMPARE(list.StandardDeviation(), 0.0);
        QCOMPARE(list.AsStringSet(), QStringLiteral("()"));
        QCOMPARE(list.Find(0), -1);
        // A sorted list searches by halving, so the empty range is checked on that path as well.
        QCOMPARE(TIntegerList(true, false).Find(0), -1);
    }

    void unsortedListKeepsOrderOfAddition()
    {
        TIntegerList list = ListOf({3, 1, 2, 1});
        QCOMPARE(list.AsStringSet(), QStringLiteral("(3,1,2,1)"));
        // The value 1 stands at indices 1 and 3; an unsorted search gives the first.
        QCOMPARE(list.Find(1), 1);
        QCOMPARE(list.Find(7), -1);
        QCOMPARE(list.MinValue(), 1);
        QCOMPARE(list.MaxValue(), 3);
        list.InsertInteger(0, 9);
        // An index equal to Count is allowed and appends; one beyond it is an error, as the next
        // test shows.
        list.InsertInteger(list.Count(), 8);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(9,3,1,2,1,8)"));
        // Remove takes an index and not a value: this drops the 3 at index 1, and both items with
        // value 1 stay.
        list.Remove(1);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(9,1,2,1,8)"));
    }

    void insertOutsideTheListIsAnError()
    {
        TIntegerList list = ListOf({1, 2});
        QCOMPARE(ErrorOf([&] { list.InsertInteger(3, 5); }),
                 QStringLiteral("List index out of bounds (3)"));
        QCOMPARE(ErrorOf([&] { list.InsertInteger(-1, 5); }),
                 QStringLiteral("List index out of bounds (-1)"));
        QCOMPARE(list.Count(), 2);
    }

    void uniqueListIgnoresValuesPresent()
    {
        TIntegerList list = ListOf({5, 7}, false, true);
        list.AddInteger(5);
        list.InsertInteger(0, 7);
        // The value is present, so where it was to go does not matter.
        list.InsertInteger(9, 5);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(5,7)"));
        QVERIFY(list.IsUnique());
        QVERIFY(!list.IsSorted());
    }

    void uniqueListDropsAnItemSetToAnotherItemsValue()
    {
        TRecordingDialogs dialogs;
        TIntegerList list = ListOf({4, 5, 6}, false, true);
        // The value 5 is already at index 1, so item 2 is removed instead of becoming a duplicate.
        // The list gets shorter, which matters to a caller that loops over indices.
        list.SetInteger(2, 5);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(4,5)"));
        list.SetInteger(0, 9);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(9,5)"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void sortedListStaysAscending()
    {
        TIntegerList list = ListOf({30, -4, 12, 12, 0}, true, false);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(-4,0,12,12,30)"));
        // A sorted list disregards the index given: 100 goes to the end, and -50 goes to the front
        // although index 5 was asked for.
        list.InsertInteger(0, 100);
        list.InsertInteger(5, -50);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(-50,-4,0,12,12,30,100)"));
        // Changing a value moves the item too: -50 leaves index 0 and comes back as 50 at index 5,
        // between 30 and 100.
        list.SetInteger(0, 50);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(-4,0,12,12,30,50,100)"));
        QCOMPARE(list.MinValue(), -4);
        QCOMPARE(list.MaxValue(), 100);
    }

    void sortListSwitchesToBinarySearch()
    {
        TIntegerList list = ListOf({9, 3, 6});
        // Sorting also switches the list to sorted for good, so the 4 added later lands between 3
        // and 6 and not at the end.
        list.SortList();
        QVERIFY(list.IsSorted());
        QCOMPARE(list.AsStringSet(), QStringLiteral("(3,6,9)"));
        QCOMPARE(list.Find(9), 2);
        list.AddInteger(4);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(3,4,6,9)"));
    }

    void binarySearchFindsEveryValueAndNoOther_data()
    {
        QTest::addColumn<int>("size");
        // The small sizes cover the short ranges where a halving search easily misses an end; the
        // larger ones include odd and even counts.
        for (int size : {1, 2, 3, 4, 5, 8, 17, 100, 1001})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void binarySearchFindsEveryValueAndNoOther()
    {
        QFETCH(int, size);
        // Seeding with the size gives the same values on each run, so a failure can be repeated.
        QRandomGenerator random{quint32(size)};
        TIntegerList list(true, false);
        for (int i = 0; i < size; ++i)
            list.AddInteger(2 * random.bounded(0, 3 * size)); // even values, some repeated
        for (int i = 0; i < list.Count(); ++i) {
            const qint32 value = list.GetInteger(i);
            const int found = list.Find(value);
            // With repeated values the search may stop at any of the equal items, so the value
            // found is compared and not its index.
            QVERIFY2(found >= 0 && list.GetInteger(found) == value, qPrintable(list.AsStringSet()));
            // The list holds only even numbers, so the value plus one is odd and cannot be
            // present.
            QCOMPARE(list.Find(value + 1), -1);
        }
        QCOMPARE(list.Find(list.MinValue() - 2), -1);
        QCOMPARE(list.Find(list.MaxValue() + 2), -1);
    }

    void uniqueSortedListFindsThroughTheBinarySearch()
    {
        TIntegerList list = ListOf({8, 2, 8, 5, 2}, true, true);
        QCOMPARE(list.AsStringSet(), QStringLiteral("(2,5,8)"));
        QVERIFY(list.IsOnList(5));
        QVERIFY(!list.IsOnList(6));
    }

    void statisticsUseThePopulationVariance()
    {
        const TIntegerList list = ListOf({1, 2, 3, 4});
        QCOMPARE(list.Total(), 10);
        QCOMPARE(list.Mean(), 2.5);
        // The squared distances from 2.5 are 2.25, 0.25, 0.25 and 2.25, together 5. Divided by the
        // count of 4 this gives 1.25; dividing by 3, as for a sample, would not.
        QCOMPARE(list.Variance(), 1.25);
        QCOMPARE(list.StandardDeviation(), std::sqrt(1.25));
    }

    void sumsBeyondThirtyTwoBitsAreErrors()
    {
        // The sum is 2147483648, one more than a qint32 can hold. The mean itself would fit, but
        // it is expected to fail with the sum.
        const TIntegerList list = ListOf({2147483647, 1});
        QCOMPARE(ErrorOf([&] { list.Total(); }), QStringLiteral("Integer overflow"));
        QCOMPARE(ErrorOf([&] { list.Mean(); }), QStringLiteral("Integer overflow"));
        QCOMPARE(ErrorOf([&] { list.StandardDeviation(); }), QStringLiteral("Integer overflow"));
        TIntegerList sums;
        QCOMPARE(ErrorOf([&] { list.Accumulate(sums); }), QStringLiteral("Integer overflow"));
        TIntegerList top = ListOf({2147483647});
        QCOMPARE(ErrorOf([&] { top.Increment(0); }), QStringLiteral("Integer overflow"));
        // The error must come before anything is stored, so the item keeps its old value.
        QCOMPARE(top.GetInteger(0), 2147483647);
    }

    void badIndicesRaiseTheirAssertions()
    {
        TRecordingDialogs dialogs;
        TIntegerList list = ListOf({1, 2, 3});
        // Index 3 equals the count and is the first one past the end. GetInteger's text carries
        // the index and the count, while those of SetInteger and Remove do not.
        QCOMPARE(ErrorOf([&] { list.GetInteger(3); }),
                 QStringLiteral("Bad idx (idx = 3, Count = 3) (DGen/DIntegerList, line 137)"));
        QCOMPARE(ErrorOf([&] { list.GetInteger(-1); }),
                 QStringLiteral("Bad idx (idx = -1, Count = 3) (DGen/DIntegerList, line 137)"));
        QCOMPARE(ErrorOf([&] { list.SetInteger(5, 0); }),
                 QStringLiteral("Bad idx (DGen/DIntegerList, line 156)"));
        QCOMPARE(ErrorOf([&] { list.SetInteger(-1, 0); }),
                 QStringLiteral("Bad idx (DGen/DIntegerList, line 156)"));
        QCOMPARE(ErrorOf([&] { list.Remove(3); }),
                 QStringLiteral("TIntegerList.Remove() - bad idx (DGen/DIntegerList, line 329)"));
        QCOMPARE(list.AsStringSet(), QStringLiteral("(1,2,3)"));
        QVERIFY(dialogs.messages.isEmpty()); // the index checks reach the caller, not a box
    }

    void incrementGivesTheNewValue()
    {
        TIntegerList counts = ListOf({0, 4});
        QCOMPARE(counts.Increment(1), 5);
        QCOMPARE(counts.Increment(0), 1);
        QCOMPARE(counts.AsStringSet(), QStringLiteral("(1,5)"));
    }

    // Accumulate replaces what the target holds with running sums: 3, 0, 2, -5 give 3, 3, 5, 0,
    // and the 99 is gone. A unique and sorted target drops the second 3 and puts 0 first.
    void accumulateUsesTheTargetListsOwnDisciplines()
    {
        const TIntegerList list = ListOf({3, 0, 2, -5});
        TIntegerList plain = ListOf({99});
        list.Accumulate(plain);
        QCOMPARE(plain.AsStringSet(), QStringLiteral("(3,3,5,0)"));
        TIntegerList uniqueSorted(true, true);
        list.Accumulate(uniqueSorted);
        QCOMPARE(uniqueSorted.AsStringSet(), QStringLiteral("(0,3,5)"));
    }

    // Only the values and their order count; the sorted and unique settings of the two lists may
    // differ.
    void sameAsComparesItemByItem()
    {
        QVERIFY(ListOf({1, 2}).SameAs(ListOf({1, 2}, false, true)));
        QVERIFY(!ListOf({1, 2}).SameAs(ListOf({2, 1})));
        QVERIFY(!ListOf({1, 2}).SameAs(ListOf({1, 2, 3})));
        QVERIFY(TIntegerList().SameAs(TIntegerList(true, true)));
    }

    void freeItemsEmptiesTheList()
    {
        TIntegerList list = ListOf({1, 2, 3});
        list.FreeItems();
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.AsStringSet(), QStringLiteral("()"));
    }

    void dumpWritesOneLinePerItem()
    {
        TTempHome home;
        const QString path = home.Path() + "/dump.txt";
        TTextFileWriter file;
        QVERIFY(file.Open(path, TTextFileWriter::Mode::Rewrite));
        ListOf({3, -1, 20}).Dump(file);
        // Closing comes before reading, so that what the writer may still hold is in the file.
        // Lines are expected to end in CR LF on each platform.
        file.Close();
        QCOMPARE(ReadFileBytes(path), QByteArray("[0]=3\r\n[1]=-1\r\n[2]=20\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestIntegerList)
#include "tst_IntegerList.moc"
