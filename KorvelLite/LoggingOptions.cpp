/*
 * Lets the operator change the logging options in a dialog that works directly on the shared state
 * object. SetUp has to be called before the dialog is shown: it keeps the state's pointer and
 * remembers the values that Cancel puts back. While the dialog is open, most controls write each
 * change to the state at once, whereas the isolated keys, the skip key and the always-on-top
 * choice wait for OK. OK also replaces a delimiter that the files could not hold, and warns when
 * open files were written with another one. Both ways out pass through done.
 */
#include "LoggingOptions.h"
#include "ValidatedFields.h"
#include "KorvelError.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "TextFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

namespace {

// These are positions in cmbSkipKey, so they must keep the order in which CreateSpecialKeysGroup
// adds its items.
const int kSkipKeySpaceItem = 0;
const int kSkipKeyEnterItem = 1;
const int kSkipKeyOtherItem = 2;
const qint32 kSpaceBar = 32;
const qint32 kEnterKey = 10;
const qint32 kComma = 44;

// An index without an item leaves no item checked.
void CheckItem(QButtonGroup *buttons, int index)
{
    // button() gives null for an index that has no button, which happens when the state holds a
    // value outside the choices.
    if (QAbstractButton *button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // the loop and then restored. The handlers connected to these groups ignore a button going
    // off, so the state keeps its value.
    buttons->setExclusive(false);
    for (QAbstractButton *button : buttons->buttons())
        button->setChecked(false);
    buttons->setExclusive(true);
}

// The delimiter as the character box shows it; a code that is no character shows nothing.
QString DelimiterCharacter(qint32 code)
{
    // 44 gives ",", while 0, a negative code or 65536 gives an empty text. The limit also keeps
    // the cast to a 16-bit character below from cutting the code short.
    if (code <= 0 || code > 0xFFFF)
        return QString();
    return QString(QChar(char16_t(code)));
}

// The logging files are 8-bit text split into lines, so a delimiter must be a character of
// their code page and must not end a line.
bool IsUsableDelimiter(qint32 code)
{
    // The range is tested before the conversion, because DelimiterCharacter would turn a bad code
    // into an empty text, in which no unencodable character could be found.
    if (code <= 0 || code > 0xFFFF || code == '\n' || code == '\r')
        return false;
    const QString character = DelimiterCharacter(code);
    // A code can be a valid character and still fail here: 1046, a Cyrillic letter, is not in code
    // page 1252.
    return Win1252::FirstUnencodable(character).isEmpty();
}

// Characters that are part of the records themselves: the digits and minus sign of codes and
// positions, the quote of comments and of the apostrophe key, the skip row's "§". A file split
// at one of them could not be read back.
bool IsPartOfRecords(qint32 code)
{
    // The full stop is in every share of the cumulative file ("66.7").
    return (code >= '0' && code <= '9') || code == '.' || code == '-' || code == '\'' ||
           code == 0xA7;
}

// Why OK sets the comma back in place of a delimiter the files cannot use.
QString RefusedDelimiterWarning(qint32 code)
{
    // Meant for a code already refused, so whatever passes this test must be part of the records.
    // Code 10 gets the first text, and 53, the digit 5, the second.
    if (!IsUsableDelimiter(code))
        return QStringLiteral("Delimiter code ") + QString::number(code) +
               QStringLiteral(" cannot separate fields in the logging files; re-setting to 44 "
                              "(comma)");
    return QStringLiteral("Delimiter code ") + QString::number(code) +
           QStringLiteral(" cannot separate fields in the logging files (digits, \".\", \"-\", "
                          "\"'\" and \"\u00A7\" are part of the records they hold); re-setting to 44 "
                          "(comma)");
}

// The skip-key list's item for a skip key: the space bar, the Enter key, or the empty item for
// any other (none, or a code stored outside this dialog).
int SkipKeyItem(qint32 skipKeyAscii)
{
    // For example, 32 gives item 0, 10 gives item 1, and 0 or 65 gives item 2.
    if (skipKeyAscii == kSpaceBar)
        return kSkipKeySpaceItem;
    return skipKeyAscii == kEnterKey ? kSkipKeyEnterItem : kSkipKeyOtherItem;
}

// The open-file dialog adds the default extension to a name typed without one.
QString WithDefaultExtension(const QString &name, const QString &extension)
{
    // A name that already has a suffix is kept whatever the suffix is: with the extension "abc",
    // "keys" becomes "keys.abc" but "keys.txt" stays.
    if (extension.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + extension;
}

} // namespace

// Both conditions are needed: a comma passes them, while a full stop can be written to the files
// but would split a share such as 66.7 in two.
bool LoggingOptionsAcceptDelimiter(qint32 code)
{
    return IsUsableDelimiter(code) && !IsPartOfRecords(code);
}

// Builds the sections from top to bottom and connects them last. There is no state yet, so the
// handlers test klState and do nothing until SetUp has been called.
TfrmLoggingOptions::TfrmLoggingOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoggingOptions"));
    setWindowTitle(QStringLiteral("KorvelLite: Logging options"));
    auto *layout = new QVBoxLayout(this);
    // The window is exactly as tall as its visible sections and the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(CreateDebugPanel());
    layout->addWidget(CreateEnvironmentPanel());
    layout->addWidget(CreateSpecifyKeysGroup());
    layout->addWidget(CreateSpecialKeysGroup());
    radCaseSignificant = NamedRadioGroup(
        this, "radCaseSignificant", QStringLiteral("Case Significant?"),
        {QStringLiteral("Treat lowercase and uppercase characters identically (i.e. ignore "
                        "\"Shift\")"),
         QStringLiteral("Add an extra 26 possible keys by treating shifted alpha-keys as "
                        "different to unshifted")},
        Qt::Vertical, caseSignificantItems);
    layout->addWidget(radCaseSignificant);
    radNumericKeypad = NamedRadioGroup(this, "radNumericKeypad", QStringLiteral("Numeric Keypad"),
                                       {QStringLiteral("Ignore numeric keypad"),
                                        QStringLiteral("Treat numeric keypad keys as numbers"),
                                        QStringLiteral("Treat numeric keypad keys as different "
                                                       "keys")},
                                       Qt::Vertical, numericKeypadItems);
    // The group is hidden but still built, because FormShow checks its items and
    // ConnectImmediateChanges listens to it.
    radNumericKeypad->hide();
    layout->addWidget(radNumericKeypad);
    radGrpLogMode = NamedRadioGroup(this, "radGrpLogMode", QStringLiteral("Logging Mode"),
                                    {QStringLiteral("Point Counting (normal mode)"),
                                     QStringLiteral("Point Logging (Ridadevav)")},
                                    Qt::Vertical, logModeItems);
    layout->addWidget(radGrpLogMode);
    layout->addWidget(CreateButtonsPanel());
    // This has to follow the creation of the controls, since it connects to them through the
    // member pointers set above.
    ConnectImmediateChanges();
}

QWidget *TfrmLoggingOptions::CreateDebugPanel()
{
    pnlDebug_Hidden = NamedControl<QWidget>(this, "pnlDebug_Hidden");
    chkDebug_Hidden =
        NamedControl<QCheckBox>(pnlDebug_Hidden, "chkDebug_Hidden",
                                QStringLiteral("Debug (write commands to file DebugLogging.dbg)"));
    auto *layout = new QVBoxLayout(pnlDebug_Hidden);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chkDebug_Hidden);
    pnlDebug_Hidden->hide();
    return pnlDebug_Hidden;
}

QWidget *TfrmLoggingOptions::CreateEnvironmentPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlEnvironment");
    chkBeepInvalidKeys = NamedControl<QCheckBox>(
        panel, "chkBeepInvalidKeys", QStringLiteral("Beep when invalid key is pressed"));
    edtDelimiter = NamedControl<QLineEdit>(panel, "edtDelimiter");
    // One character is the whole delimiter; the user empties the box and types the new one.
    edtDelimiter->setMaxLength(1);
    edtDelimiter->setFixedWidth(32);
    edtDelimiterASCII = NamedControl<QLineEdit>(panel, "edtDelimiterASCII");
    edtDelimiterASCII->setFixedWidth(56);
    chkLoggingAlwaysOnTop = NamedControl<QCheckBox>(panel, "chkLoggingAlwaysOnTop",
                                                    QStringLiteral("Keep logging window on top"));

    auto *delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(edtDelimiter);
    delimiterRow->addWidget(edtDelimiterASCII);
    delimiterRow->addWidget(NamedControl<QLabel>(
        panel, "lblDelimiter",
        QStringLiteral("Character to use as delimiter in logging files - ASCII  code")));
    delimiterRow->addStretch();

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chkBeepInvalidKeys);
    layout->addLayout(delimiterRow);
    layout->addWidget(chkLoggingAlwaysOnTop);
    return panel;
}

QGroupBox *TfrmLoggingOptions::CreateSpecifyKeysGroup()
{
    grpSpecifyKeys =
        NamedControl<QGroupBox>(this, "grpSpecifyKeys", QStringLiteral("Specify Keys To Use"));
    edtSpecificKeysFile = NamedControl<QLineEdit>(grpSpecifyKeys, "edtSpecificKeysFile");
    QPushButton *browse =
        NamedButton(grpSpecifyKeys, "btnBrowseSpecificKeysFiles", QStringLiteral("..."));
    connect(browse, &QPushButton::clicked, this,
            &TfrmLoggingOptions::btnBrowseSpecificKeysFilesClick);
    auto *layout = new QHBoxLayout(grpSpecifyKeys);
    layout->addWidget(edtSpecificKeysFile);
    layout->addWidget(browse);
    grpSpecifyKeys->hide();
    return grpSpecifyKeys;
}

QGroupBox *TfrmLoggingOptions::CreateSpecialKeysGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpSpecialKeys", QStringLiteral("Special Keys"));
    cmbSkipKey = NamedControl<QComboBox>(group, "cmbSkipKey");
    // The third item is empty on purpose: it stands for a skip key that is neither of the two
    // named ones.
    cmbSkipKey->addItems({QStringLiteral("Space bar"), QStringLiteral("\"Enter\" key"), QString()});
    chkUsebackArrow = NamedControl<QCheckBox>(
        group, "chkUsebackArrow",
        QStringLiteral("Use \"Back Arrow\" key as \"Undo last\" while logging"));
    chkUseBackspace = NamedControl<QCheckBox>(
        group, "chkUseBackspace",
        QStringLiteral("Use \"Backspace\" key as \"Undo last\" while logging"));

    auto *skipKeyRow = new QHBoxLayout;
    skipKeyRow->addWidget(cmbSkipKey);
    skipKeyRow->addWidget(NamedControl<QLabel>(
        group, "lblSkipKey",
        QStringLiteral("\"Skip\" key (use this key to skip bad or missing material)")));
    skipKeyRow->addStretch();

    auto *layout = new QVBoxLayout(group);
    layout->addLayout(skipKeyRow);
    layout->addWidget(NamedControl<QLabel>(
        group, "lblSkipKeyNote",
        QStringLiteral("(Currently, there are only 2 choices; more coming soon)")));
    layout->addWidget(CreateIsolatedChannelsPanel());
    layout->addWidget(chkUsebackArrow);
    layout->addWidget(chkUseBackspace);
    return group;
}

QWidget *TfrmLoggingOptions::CreateIsolatedChannelsPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlIsolatedChannels");
    lblIsolatedChannels = NamedControl<QLabel>(panel, "lblIsolatedChannels");
    cmbIsolatedChannels = NamedControl<QComboBox>(panel, "cmbIsolatedChannels");
    QPushButton *add = NamedButton(panel, "btnAddToList", QStringLiteral("Add to List ->"));
    connect(add, &QPushButton::clicked, this, &TfrmLoggingOptions::btnAddToListClick);

    lstIsolatedKeys = NamedControl<QListWidget>(panel, "lstIsolatedKeys");
    lstIsolatedKeys->setFixedSize(64, 96);
    popUpMnuIsolatedKeys = new QMenu(lstIsolatedKeys);
    popUpMnuIsolatedKeys->setObjectName(QStringLiteral("popUpMnuIsolatedKeys"));
    QAction *deleteKey = popUpMnuIsolatedKeys->addAction(QStringLiteral("Delete"));
    deleteKey->setObjectName(QStringLiteral("mnuDeleteIsolatedKey"));
    deleteKey->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the list itself has the focus, so Delete pressed in an edit
    // box still edits its text.
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    // A widget shortcut belongs to the widgets its action is added to; being in the pop-up menu
    // alone would not make the key work in the list.
    lstIsolatedKeys->addAction(deleteKey);
    // This policy makes the list send the signal connected below instead of handling the menu
    // itself.
    lstIsolatedKeys->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstIsolatedKeys, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                // The position comes in the coordinates of the list's viewport, not of its frame,
                // so the viewport has to translate it to the screen.
                popUpMnuIsolatedKeys->popup(lstIsolatedKeys->viewport()->mapToGlobal(at));
            });
    connect(deleteKey, &QAction::triggered, this, &TfrmLoggingOptions::mnuDeleteIsolatedKeyClick);

    auto *chooser = new QVBoxLayout;
    chooser->addWidget(cmbIsolatedChannels);
    chooser->addWidget(add);
    chooser->addStretch();
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblIsolatedChannels, 1);
    layout->addLayout(chooser);
    layout->addWidget(lstIsolatedKeys);
    return panel;
}

QWidget *TfrmLoggingOptions::CreateButtonsPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlButtons");
    btnOK = NamedButton(panel, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    QPushButton *cancel = NamedButton(panel, "btnCancel", QStringLiteral("Cancel"));
    QPushButton *help = NamedButton(panel, "btnHelp", QStringLiteral("Help"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmLoggingOptions::btnOKClick);
    // Cancel goes through the overridden reject, as the Escape key does, so both put the
    // remembered values back.
    connect(cancel, &QPushButton::clicked, this, &TfrmLoggingOptions::reject);
    connect(help, &QPushButton::clicked, this, &TfrmLoggingOptions::btnHelpClick);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(btnOK);
    layout->addWidget(cancel);
    layout->addWidget(help);
    return panel;
}

// Connects the controls whose changes reach the state while the dialog is still open. Setting them
// from code fires the toggled handlers too, but SetUp and FormShow set them from the state, so the
// same values are written back.
void TfrmLoggingOptions::ConnectImmediateChanges()
{
    connect(chkBeepInvalidKeys, &QCheckBox::toggled, this, [this](bool checked) {
        if (klState)
            klState->beepInvalid = checked;
    });
    connect(chkUseBackspace, &QCheckBox::toggled, this, [this](bool checked) {
        if (klState)
            klState->useBackSpace = checked;
    });
    connect(chkUsebackArrow, &QCheckBox::toggled, this, [this](bool checked) {
        if (klState)
            klState->useBackArrow = checked;
    });
    // A change of choice arrives as two signals, one for the button going off and one for the
    // button going on; only the second carries the new value.
    connect(caseSignificantItems, &QButtonGroup::idToggled, this, [this](int index, bool on) {
        if (!klState || !on)
            return;
        klState->caseSignificant = index == 1;
        // Lower-case letters are offered only when case matters, so the choices are worked out
        // again at once.
        RefillIsolatedChoices();
    });
    connect(numericKeypadItems, &QButtonGroup::idToggled, this, [this](int index, bool on) {
        if (klState && on)
            klState->numericKeypad = index;
    });
    connect(logModeItems, &QButtonGroup::idToggled, this, [this](int index, bool on) {
        // The button's index is converted to a logging mode and not stored as it is, unlike the
        // keypad's index above.
        if (klState && on)
            klState->logMode = IndexOfKorvelLiteLogMode(index);
    });
    fieldChecks = new TValidatedFields(this);
    // textEdited is sent for the user's typing only, not for setText. Each of the two delimiter
    // boxes can therefore fill the other without starting an endless exchange.
    connect(edtDelimiterASCII, &QLineEdit::textEdited, this,
            &TfrmLoggingOptions::edtDelimiterASCIIChange);
    connect(edtDelimiter, &QLineEdit::textEdited, this, &TfrmLoggingOptions::edtDelimiterChange);
}

// Ties the dialog to a state object, which must live as long as the dialog uses it. Called again,
// it remembers the values anew, so Cancel returns to those of the latest call.
void TfrmLoggingOptions::SetUp(CKLState &state)
{
    klState = &state;
    // The values for Cancel are copied before any control is touched, because the controls write
    // to the state as soon as they change.
    logModeOnEntry = state.logMode;
    caseSignificantOnEntry = state.caseSignificant;
    numericKeypadOnEntry = state.numericKeypad;
    delimiterAsciiOnEntry = state.delimiterAscii;
    skipKeyOnEntry = state.skipKeyAscii;

    chkLoggingAlwaysOnTop->setChecked(state.loggingAlwaysOnTop);
    chkUseBackspace->setChecked(state.useBackSpace);
    chkUsebackArrow->setChecked(state.useBackArrow);
    chkBeepInvalidKeys->setChecked(state.beepInvalid);
    lstIsolatedKeys->clear();
    // The list is filled before the choices are worked out, since RefillIsolatedChoices leaves out
    // the letters it finds in it.
    lstIsolatedKeys->addItems(state.strLstIsolatedChannels);
    RefillIsolatedChoices();
    lblIsolatedChannels->setText(QStringLiteral("\"Isolated channels\"\n(counted separately, "
                                                "not contributing to the target no. of points "
                                                "to be counted)"));
}

void TfrmLoggingOptions::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Filling the controls again then would undo a skip key chosen but not yet
    // confirmed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Brings the controls into line with the state each time the program shows the dialog. Without a
// state, only the debug box and the skip key get a value.
void TfrmLoggingOptions::FormShow()
{
    chkDebug_Hidden->setChecked(false);
    // The list opens on the skip key in force, so that OK without a choice keeps it.
    cmbSkipKey->setCurrentIndex(klState ? SkipKeyItem(klState->skipKeyAscii) : kSkipKeySpaceItem);
    if (!klState)
        return;
    // The state's mode is turned back into a button index here: the point logger is the second
    // button, and any other mode checks the first.
    CheckItem(logModeItems, klState->logMode == lmPointLogger ? 1 : 0);
    CheckItem(numericKeypadItems, klState->numericKeypad);
    CheckItem(caseSignificantItems, klState->caseSignificant ? 1 : 0);
    ShowDelimiter();
    edtSpecificKeysFile->setText(klState->lgFileName3);
}

// The choices are the letters not yet isolated: A to Z, and a to z when case is significant.
void TfrmLoggingOptions::RefillIsolatedChoices()
{
    // What is isolated is read from the list on show and not from the state, which does not learn
    // of additions and deletions until OK.
    QStringList isolated;
    for (int i = 0; i < lstIsolatedKeys->count(); ++i)
        isolated << lstIsolatedKeys->item(i)->text();
    QStringList choices;
    const bool withLowerCase = klState && klState->caseSignificant;
    for (const char first : {'A', 'a'}) {
        // The capitals come first, so leaving the loop here skips the lower-case letters alone.
        if (first == 'a' && !withLowerCase)
            break;
        for (char letter = first; letter < first + 26; ++letter) {
            const QString choice(QLatin1Char{letter});
            // With B isolated, 25 choices remain when case is ignored and 51 when it is
            // significant, as "b" is then a key of its own.
            if (!isolated.contains(choice))
                choices << choice;
        }
    }
    cmbIsolatedChannels->clear();
    cmbIsolatedChannels->addItems(choices);
    // Nothing is selected after a refill, so the Add button does nothing until a letter is picked.
    cmbIsolatedChannels->setCurrentIndex(-1);
}

void TfrmLoggingOptions::ShowDelimiter()
{
    // A refusal left over from typing is withdrawn first, as both boxes are about to show the
    // delimiter in force.
    fieldChecks->AcceptAll();
    edtDelimiterASCII->setText(QString::number(klState->delimiterAscii));
    edtDelimiter->setText(DelimiterCharacter(klState->delimiterAscii));
}

// Only the state is changed here; the caller has to call ShowDelimiter afterwards to bring the two
// boxes up to date.
void TfrmLoggingOptions::ResetDelimiterToComma(const QString &warning)
{
    klState->delimiterAscii = kComma;
    MessageDlg(warning, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

// Runs at each keystroke, so the state follows half-typed codes: typing 59 stores 5 and then 59.
// Any integer is taken here, even one that is no character, and the test for a usable delimiter
// waits for OK.
void TfrmLoggingOptions::edtDelimiterASCIIChange(const QString &text)
{
    if (!klState)
        return;
    qint32 code = 0;
    if (Delphi::TryStrToInt(text, code)) {
        fieldChecks->Accept(edtDelimiterASCII);
        klState->delimiterAscii = code;
    } else {
        // Nothing of the text is kept: the delimiter is the comma until a code is typed.
        klState->delimiterAscii = kComma;
        fieldChecks->Refuse(edtDelimiterASCII, QStringLiteral("Delimiter must be an integer; "
                                                              "re-setting to 44 (comma)"));
    }
    // The character box follows the stored code: 59 shows ";", 0 shows nothing, and text that is
    // no integer shows the comma.
    edtDelimiter->setText(DelimiterCharacter(klState->delimiterAscii));
}

void TfrmLoggingOptions::edtDelimiterChange(const QString &text)
{
    // The box holds one character and has to be emptied before another can be typed, so an empty
    // box keeps the delimiter in force.
    if (!klState || text.isEmpty())
        return;
    // A refusal of the code box no longer applies, because its text is replaced below with the
    // code of the character typed.
    fieldChecks->Accept(edtDelimiterASCII);
    klState->delimiterAscii = text.at(0).unicode();
    edtDelimiterASCII->setText(QString::number(klState->delimiterAscii));
}

// Moves the chosen letter from the choices to the list, so the same letter cannot be added twice.
// The state learns of it when OK copies the list.
void TfrmLoggingOptions::btnAddToListClick()
{
    const int index = cmbIsolatedChannels->currentIndex();
    if (index < 0)
        return;
    lstIsolatedKeys->addItem(cmbIsolatedChannels->itemText(index));
    cmbIsolatedChannels->removeItem(index);
    cmbIsolatedChannels->setCurrentIndex(-1);
}

void TfrmLoggingOptions::mnuDeleteIsolatedKeyClick()
{
    const QList<QListWidgetItem *> selected = lstIsolatedKeys->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting a list item also takes it out of its list widget, so no separate removal is needed.
    delete selected.first();
    // The letter becomes a choice again.
    RefillIsolatedChoices();
}

void TfrmLoggingOptions::btnBrowseSpecificKeysFilesClick()
{
    if (!klState)
        return;
    try {
        const QString extension = klState->ext3;
        const QString chosen = Dialogs().GetOpenFileName(
            QStringLiteral("Key-mapping Files"), klState->FileDialogFolder(),
            QStringLiteral("Key-mapping files (*.") + extension + QLatin1Char(')'));
        // A cancelled dialog leaves the present key-mapping file and folder as they were.
        if (chosen.isEmpty())
            return;
        const QString name = WithDefaultExtension(TrimmedText(chosen), extension);
        // The name is stored before the file is looked for, and cleared again if the file is
        // missing or an exception is caught. The folder is remembered even when the file in it
        // does not exist.
        klState->lgFileName3 = name;
        klState->lastDirectory = QFileInfo(name).absolutePath();
        if (!QFileInfo(name).isFile()) {
            MessageDlg(QStringLiteral("File ") + name + QStringLiteral(" does not exist."),
                       TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
            klState->lgFileName3.clear();
        }
    } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("btnBrowseSpecificKeysFiles: ") + ErrorText(error),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        klState->lgFileName3.clear();
    }
    // Reached after success and failure alike, so the box shows what the state now holds: the
    // chosen file or nothing.
    edtSpecificKeysFile->setText(klState->lgFileName3);
}

// Stores the choices that waited for OK, settles the delimiter and closes the dialog. The order
// matters: the delimiter is corrected before the open files are compared with it, and accept comes
// last, so the messages appear while the dialog is still open.
void TfrmLoggingOptions::btnOKClick()
{
    if (!klState) {
        accept();
        return;
    }
    klState->skipKeyAscii = SkipKeyChosen();
    // The list on show replaces the stored one as a whole, which is how deletions reach the state.
    klState->strLstIsolatedChannels.clear();
    for (int i = 0; i < lstIsolatedKeys->count(); ++i)
        klState->strLstIsolatedChannels << lstIsolatedKeys->item(i)->text();
    // The mode itself was stored when its button was checked; what follows from a change is done
    // here, once, and not at all if the operator switched back before OK.
    if (klState->logMode != logModeOnEntry)
        klState->LogModeChanged();
    klState->loggingAlwaysOnTop = chkLoggingAlwaysOnTop->isChecked();
    // A code typed on the way to another ("10" before "100") is harmless while the dialog is
    // open; what leaves it must be a delimiter the logging files can hold.
    if (!LoggingOptionsAcceptDelimiter(klState->delimiterAscii)) {
        // The warning is put together before the call, so it names the refused code and not the
        // comma that replaces it.
        ResetDelimiterToComma(RefusedDelimiterWarning(klState->delimiterAscii));
        ShowDelimiter();
    }
    // This comes after the correction, because the delimiter that matters to the open files is the
    // one that leaves the dialog.
    WarnWhenOpenFilesUseTheOldDelimiter();
    accept();
}

namespace {

QString DelimiterName(qint32 code)
{
    // Tab and space are named in words because they could not be seen between quotes; 59 is shown
    // as ";" with its code behind it.
    if (code == 9)
        return QStringLiteral("tab (9)");
    if (code == 32)
        return QStringLiteral("space (32)");
    return QStringLiteral("\"%1\" (%2)").arg(QChar(char16_t(code))).arg(code);
}

} // namespace

// The open pair was written with the delimiter in force when the dialog opened. Read with
// another, every record is an error to the check the main window makes next, which then
// forgets the files: the operator is told first, while the old delimiter can still be set.
void TfrmLoggingOptions::WarnWhenOpenFilesUseTheOldDelimiter()
{
    // The warning concerns point counting alone, and a delimiter changed and then set back needs
    // none.
    if (klState->delimiterAscii == delimiterAsciiOnEntry || klState->logMode != lmPointCount)
        return;
    QStringList lines;
    // The pair matters only when the cumulative file exists and the itemised one can be read and
    // has more lines than its header. In the other cases there are no records to lose, or none
    // that can be read, and nothing is said.
    if (!QFileInfo(klState->lgFileName2).isFile() || !ReadTextLines(klState->lgFileName1, lines) ||
        lines.size() <= klState->nHeaderLines)
        return;
    // The four texts are put in by a single call, so a percent sign and digit in a file name are
    // not mistaken for another place to fill.
    ShowWarning(QStringLiteral("The open logging files %1 and %2 use the delimiter %3. With %4 "
                               "their records cannot be read, and the files will be closed; "
                               "set the delimiter back to %3 to go on with them.")
                    .arg(klState->lgFileName1, klState->lgFileName2,
                         DelimiterName(delimiterAsciiOnEntry),
                         DelimiterName(klState->delimiterAscii)));
}

// The Enter key's item gives 10 and the space bar's 32; the empty item keeps a skip key that
// is neither (no skip key at all) and otherwise gives 32.
qint32 TfrmLoggingOptions::SkipKeyChosen() const
{
    switch (cmbSkipKey->currentIndex()) {
    case kSkipKeyEnterItem:
        return kEnterKey;
    case kSkipKeyOtherItem:
        // A dialog opened with skip key 0 and left on the empty item keeps 0; opened with 32 and
        // moved to the empty item, it gives 32, since there is no other key to return to.
        return SkipKeyItem(skipKeyOnEntry) == kSkipKeyOtherItem ? skipKeyOnEntry : kSpaceBar;
    // This covers the space bar's item and also an index of -1, when nothing is selected.
    default:
        return kSpaceBar;
    }
}

// Puts back remembered values that the controls may have changed while the dialog was open. The
// isolated keys and the always-on-top choice reach the state only on OK, so they need no step
// here, and LogModeChanged is not called because the mode ends as it began.
void TfrmLoggingOptions::reject()
{
    if (klState) {
        klState->logMode = logModeOnEntry;
        klState->caseSignificant = caseSignificantOnEntry;
        klState->numericKeypad = numericKeypadOnEntry;
        klState->delimiterAscii = delimiterAsciiOnEntry;
        klState->skipKeyAscii = skipKeyOnEntry;
    }
    QDialog::reject();
}

// QDialog's accept and reject both end in this call, so what is done here happens on OK and on
// Cancel alike.
void TfrmLoggingOptions::done(int result)
{
    // The debug option is never offered, so using this dialog switches the logging runs'
    // trace and debug files off for the rest of the program run.
    if (klState)
        klState->debugStepper = chkDebug_Hidden->isChecked();
    QDialog::done(result);
}

void TfrmLoggingOptions::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmLoggingOptions"));
}
