/*
 * Collects three short texts about a new count and remembers them for the next one. The
 * constructor only builds and wires the controls; SetUp then fills them from the settings, and
 * TakeAnswers, meant for an accepted dialog, copies them into the identity and back into the
 * settings. Both use the same key and value names, so what one count stores is what the next is
 * offered.
 */
#include "CountIdentityDialog.h"

#include "CountIdentity.h"
#include "KorvelError.h"
#include "NamedControl.h"
#include "Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString settingsKey = QStringLiteral("\\Software\\KorvelLite");
const QString operatorValue = QStringLiteral("CountOperator");
const QString sampleValue = QStringLiteral("CountSample");
const QString slideValue = QStringLiteral("CountSlide");

// A key that does not open gives an empty string, so the field starts blank.
QString Stored(const QString &name)
{
    TRegistry registry;
    return registry.OpenKey(settingsKey, false) ? registry.ReadString(name) : QString();
}

} // namespace

TdlgCountIdentity::TdlgCountIdentity(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCountIdentity"));
    setWindowTitle(QStringLiteral("KorvelLite: Who and what is counted"));
    edtOperator = NamedControl<QLineEdit>(this, "edtOperator");
    edtSample = NamedControl<QLineEdit>(this, "edtSample");
    edtSlide = NamedControl<QLineEdit>(this, "edtSlide");
    edtOperator->setMinimumWidth(320);

    auto *fields = new QGridLayout;
    // Each call takes the row after those the grid already has, so the order of the calls is the
    // order on screen. The buddy lets the caption's ampersand letter move the focus to the edit.
    const auto addRow = [this, fields](const char *name, const QString &caption, QLineEdit *edit) {
        auto *label = NamedControl<QLabel>(this, name, caption);
        label->setBuddy(edit);
        const int row = fields->rowCount();
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
    };
    addRow("lblOperator", QStringLiteral("&Operator:"), edtOperator);
    addRow("lblSample", QStringLiteral("&Sample:"), edtSample);
    addRow("lblSlide", QStringLiteral("S&lide:"), edtSlide);

    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    QPushButton *skip = NamedButton(this, "btnSkip", QStringLiteral("Skip"));
    skip->setToolTip(QStringLiteral("Count without a description beside the files"));
    // Either button only ends the dialog with its result; the fields reach an identity through
    // TakeAnswers alone.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(skip);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *about = NamedControl<QLabel>(
        this, "lblAbout",
        QStringLiteral("Kept beside the count's files, shown with its statistics and summary."));
    layout->addWidget(about);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TdlgCountIdentity::SetUp(const QString &itemisedFile)
{
    setWindowTitle(QStringLiteral("KorvelLite: Who and what is counted in ") +
                   QFileInfo(itemisedFile).fileName());
    edtOperator->setText(Stored(operatorValue));
    edtSample->setText(Stored(sampleValue));
    edtSlide->setText(Stored(slideValue));
    edtOperator->setFocus(Qt::OtherFocusReason);
}

// Sets these three members and leaves the rest of identity alone. They are filled before the
// settings are touched, so a failed store does not lose them. Blank answers are stored too and
// blank the next prefill.
void TdlgCountIdentity::TakeAnswers(TCountIdentity &identity) const
{
    identity.operatorName = edtOperator->text().trimmed();
    identity.sample = edtSample->text().trimmed();
    identity.slide = edtSlide->text().trimmed();
    // The prefill is a convenience: settings that cannot be stored do not stop the count.
    try {
        TRegistry registry;
        if (registry.OpenKey(settingsKey, true)) {
            registry.WriteString(operatorValue, identity.operatorName);
            registry.WriteString(sampleValue, identity.sample);
            registry.WriteString(slideValue, identity.slide);
        }
    } catch (const EKorvelError &) {
    }
}
