#pragma once
// The choices of a blind recount: all the first count's positions or a random subset of a
// chosen size, with the seed that makes the choice, and the order of the visit.

#include <QDialog>

class QLabel;
class QRadioButton;
class QSpinBox;

class TdlgRecountOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgRecountOptions(QWidget *parent = nullptr);

    // firstCount names the count recounted, which has positions distinct positions; a new
    // seed is offered each time.
    void SetUp(const QString &firstCount, qint32 positions);

    // 0 for all the positions.
    qint32 SubsetSize() const;
    bool Shuffled() const;
    quint32 Seed() const;

private:
    void UpdateControls();

    QLabel *lblFirstCount = nullptr;
    QRadioButton *radAllPositions = nullptr;
    QRadioButton *radSubset = nullptr;
    QSpinBox *spinSubsetSize = nullptr;
    QRadioButton *radOriginalOrder = nullptr;
    QRadioButton *radShuffled = nullptr;
    QSpinBox *spinSeed = nullptr;
};
