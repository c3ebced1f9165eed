/*
 * Asks how a finished count is to be repeated: over all positions or a random subset, in the first
 * order or shuffled, and with which seed. SetUp resets every choice for a given count and must run
 * before the dialog is shown; after acceptance the caller reads SubsetSize, Shuffled and Seed.
 * UpdateControls keeps the two number boxes enabled only while the chosen options use them.
 */
#include "RecountOptionsDialog.h"

#include "NamedControl.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QVBoxLayout>

TdlgRecountOptions::TdlgRecountOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgRecountOptions"));
    setWindowTitle(QStringLiteral("KorvelLite: Blind recount"));
    lblFirstCount = NamedControl<QLabel>(this, "lblFirstCount");

    // Radio buttons exclude each other within one parent, so each pair needs its own group box;
    // under a common parent, choosing an order would undo the choice of points.
    auto *points = NamedControl<QGroupBox>(this, "grpPoints", QStringLiteral("Points"));
    radAllPositions = NamedControl<QRadioButton>(points, "radAllPositions",
                                                 QStringLiteral("&All the positions"));
    radSubset = NamedControl<QRadioButton>(points, "radSubset",
                                           QStringLiteral("A &random subset of"));
    spinSubsetSize = NamedControl<QSpinBox>(points, "spinSubsetSize");
    spinSubsetSize->setSuffix(QStringLiteral(" positions"));
    auto *pointsLayout = new QGridLayout(points);
    pointsLayout->addWidget(radAllPositions, 0, 0, 1, 2);
    pointsLayout->addWidget(radSubset, 1, 0);
    pointsLayout->addWidget(spinSubsetSize, 1, 1);

    auto *order = NamedControl<QGroupBox>(this, "grpOrder", QStringLiteral("Order"));
    radOriginalOrder = NamedControl<QRadioButton>(order, "radOriginalOrder",
                                                  QStringLiteral("As in the &first count"));
    radShuffled = NamedControl<QRadioButton>(order, "radShuffled", QStringLiteral("S&huffled"));
    auto *orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(radOriginalOrder);
    orderLayout->addWidget(radShuffled);

    spinSeed = NamedControl<QSpinBox>(this, "spinSeed");
    // The upper end fits a signed 32-bit integer and the lower end is 0, so the conversion in Seed
    // loses nothing.
    spinSeed->setRange(0, 999999999);
    auto *seedLabel = NamedControl<QLabel>(this, "lblSeed", QStringLiteral("Random &seed:"));
    seedLabel->setBuddy(spinSeed);
    auto *seedLayout = new QHBoxLayout;
    seedLayout->addWidget(seedLabel);
    seedLayout->addWidget(spinSeed);
    seedLayout->addStretch();

    QPushButton *ok = NamedButton(this, "btnOK", QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // One button of each pair is enough: choosing the other one switches this one off, which fires
    // toggled as well.
    connect(radSubset, &QRadioButton::toggled, this, &TdlgRecountOptions::UpdateControls);
    connect(radShuffled, &QRadioButton::toggled, this, &TdlgRecountOptions::UpdateControls);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblFirstCount);
    layout->addWidget(points);
    layout->addWidget(order);
    layout->addLayout(seedLayout);
    layout->addLayout(buttons);
}

void TdlgRecountOptions::SetUp(const QString &firstCount, qint32 positions)
{
    lblFirstCount->setText(QStringLiteral("Recount of ") + QFileInfo(firstCount).fileName() +
                           QStringLiteral(": ") + QString::number(positions) +
                           QStringLiteral(" positions. Its keys are not shown."));
    // A count with 0 positions still gets the range 1 to 1, so the box never offers an empty
    // subset. The starting value is the full count.
    spinSubsetSize->setRange(1, std::max(1, positions));
    spinSubsetSize->setValue(std::max(1, positions));
    radAllPositions->setChecked(true);
    radOriginalOrder->setChecked(true);
    // Proposes a fresh seed from 0 to 999999 at each showing; the user may type a larger one to
    // repeat an earlier draw.
    spinSeed->setValue(int(QRandomGenerator::global()->bounded(1000000)));
    // Called directly because toggled fires only on a change: at a later showing the buttons may
    // already stand as they are set here.
    UpdateControls();
}

void TdlgRecountOptions::UpdateControls()
{
    spinSubsetSize->setEnabled(radSubset->isChecked());
    // The seed matters for a random subset and for a shuffle, so either one enables it.
    spinSeed->setEnabled(radSubset->isChecked() || radShuffled->isChecked());
}

// 0 stands for all positions and cannot be confused with a chosen size, which is at least 1. A
// subset of 200 out of 200 returns 200, not 0.
qint32 TdlgRecountOptions::SubsetSize() const
{
    return radSubset->isChecked() ? spinSubsetSize->value() : 0;
}

bool TdlgRecountOptions::Shuffled() const
{
    return radShuffled->isChecked();
}

// Gives the box's number even while the box is disabled, so it has a meaning only with a subset or
// a shuffle.
quint32 TdlgRecountOptions::Seed() const
{
    return quint32(spinSeed->value());
}
