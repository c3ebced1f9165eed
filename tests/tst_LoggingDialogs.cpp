/*
 * Drives the logging options dialog, the point comment dialog and the key-mapping window as a user
 * would, and checks what they leave behind. Each test starts with a temporary home, a recorder
 * that stands in for message, file and modal dialogs, and a fresh state object, released
 * afterwards in the reverse order. A test fills the state, passes it to a window's SetUp where the
 * window takes one, and often plays the user inside ShowModal, whose callback runs while the
 * window is open. What counts is then the state, the recorded messages and the modal result.
 * Functions ending in _data supply the rows for the test of the same name.
 */
#include "CommentEdit.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "LoggingOptions.h"
#include "RecordingDialogs.h"
#include "SpecifyKeys.h"
#include "TestSupport.h"
#include "WindowDriving.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Finds the control by object name and presses it as a button, which covers push buttons, check
// boxes and radio buttons alike. The handlers run as for a real click, and a check box is toggled,
// so the outcome depends on its earlier state.
void Click(QObject *window, const char *name)
{
    Child<QAbstractButton>(window, name)->click();
}

// Replaces the box's text the way a user does: select everything, then type.
void TypeInto(QLineEdit *box, const QString &text)
{
    // The tests read the state straight after typing, so the box must receive the keys itself, one
    // by one, with its handlers running for each.
    box->setFocus();
    // With everything selected, the first key typed replaces the old text.
    box->selectAll();
    // An empty text has no first key to replace the selection, so Backspace removes it instead.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    // Keys go in one at a time, so the dialog sees each text on the way: "100" passes through "1"
    // and "10". Characters from 0x80 up have no plain key code to click, so they travel as the
    // text of an unknown key.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Keeps the order and any empty items, so a joined result shows both.
QStringList ComboItems(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The texts come in row order, which lets the tests compare the order of the list as well as its
// contents.
QStringList ListItems(QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// A table cell that was never filled has no item. It reads as an empty string here, so a test can
// ask about such a cell without checking first.
QString CellText(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// How the user leaves the options dialog.
enum class TClose { OkButton, CancelButton, EscapeKey, CloseBox };

// OK is the one way out that accepts. Cancel, Escape and closing the window each end in a rejected
// dialog, which ShowModal reports as mrCancel.
void CloseBy(QDialog *dialog, TClose how)
{
    switch (how) {
    case TClose::OkButton:
        Click(dialog, "btnOK");
        break;
    case TClose::CancelButton:
        Click(dialog, "btnCancel");
        break;
    case TClose::EscapeKey:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case TClose::CloseBox:
        dialog->close();
        break;
    }
}

} // namespace

// Lets a TClose be the type of a test data column. It has to stand outside the unnamed namespace,
// because it specialises a Qt template at global scope.
Q_DECLARE_METATYPE(TClose)

class TestLoggingDialogs : public QObject
{
    Q_OBJECT

private:
    // The home comes first and goes last, so the recorder and the state live entirely within it.
    std::unique_ptr<TTempHome> home;
    std::unique_ptr<TRecordingDialogs> dialogs;
    std::unique_ptr<CKLState> state;

    // Shows the dialog as its caller does, through the dialog service, and lets act play the
    // user's part while it is open.
    int ShowModal(QDialog &dialog, const std::function<void()> &act)
    {
        // This hook takes the place of the modal event loop: it shows the dialog, runs act to the
        // end and works out the result at once, so no test waits for a user.
        dialogs->onExecModal = [&](QDialog *shown) {
            shown->show();
            act();
            // If act did not close the dialog, it is hidden and mrNone comes back. A test that
            // expects mrOk or mrCancel then fails instead of hanging.
            if (shown->isVisible()) {
                shown->hide();
                return int(mrNone);
            }
            // Any result other than Accepted counts as mrCancel, so a window with only a Close
            // button also reports mrCancel.
            return shown->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
        };
        // The call goes through the dialog service and not to the dialog's own exec, since that is
        // the way to the hook set above.
        return Dialogs().ExecModal(&dialog);
    }

    // Only the names are set; no files are made. A test that needs contents writes them itself.
    void StoreFileNames()
    {
        state->lgFileName1 = home->DocumentsPath() + QStringLiteral("/run.lg1");
        state->lgFileName2 = home->DocumentsPath() + QStringLiteral("/run.lg2");
    }

    // The bytes are written as they are given, so each test decides on line endings and encoding.
    // The path comes back ready to be put into the state.
    QString WriteKeyMappingFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = home->DocumentsPath() + QLatin1Char('/') + name;
        // QVERIFY returns without a value and cannot be used in a function that returns a string,
        // so a failed write ends the whole run here.
        if (!WriteFileBytes(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Qt runs this before every test function and again before every data row, so no row sees what
    // an earlier one changed.
    void init()
    {
        home = std::make_unique<TTempHome>();
        dialogs = std::make_unique<TRecordingDialogs>();
        state = std::make_unique<CKLState>();
        // 44 is the comma. The delimiter tests count on it as the value to start from and to fall
        // back to.
        state->delimiterAscii = 44;
    }

    void cleanup()
    {
        // The help file is set for the whole application and not held in the state, so it would
        // otherwise carry over into the next test.
        SetApplicationHelpFile(QString());
        // Released in the reverse of the order in init, with the home last.
        state.reset();
        dialogs.reset();
        home.reset();
    }

    // --- Logging options ---

    void optionsSetUpShowsTheCurrentOptions()
    {
        // One of the four flags is false, so a dialog that simply checked every box would fail.
        state->loggingAlwaysOnTop = true;
        state->useBackSpace = true;
        state->useBackArrow = false;
        state->beepInvalid = true;
        // Q stands before B on purpose: the list has to keep the stored order and not sort the
        // channels.
        state->strLstIsolatedChannels = QStringList{QStringLiteral("Q"), QStringLiteral("B")};
        TfrmLoggingOptions options;
        options.SetUp(*state);

        QVERIFY(Child<QCheckBox>(&options, "chkLoggingAlwaysOnTop")->isChecked());
        QVERIFY(Child<QCheckBox>(&options, "chkUseBackspace")->isChecked());
        QVERIFY(!Child<QCheckBox>(&options, "chkUsebackArrow")->isChecked());
        QVERIFY(Child<QCheckBox>(&options, "chkBeepInvalidKeys")->isChecked());
        QCOMPARE(ListItems(Child<QListWidget>(&options, "lstIsolatedKeys")),
                 QStringList({"Q", "B"}));
        QCOMPARE(Child<QLabel>(&options, "lblIsolatedChannels")->text(),
                 QStringLiteral("\"Isolated channels\"\n(counted separately, not contributing to "
                                "the target no. of points to be counted)"));
    }

    // The combo box offers just the letters that are not isolated yet; each row gives them joined
    // into one string.
    void optionsIsolatedChoices_data()
    {
        QTest::addColumn<bool>("caseSignificant");
        QTest::addColumn<QStringList>("isolated");
        QTest::addColumn<QString>("choices");
        // 26 letters without B and Z leave 24.
        QTest::newRow("case ignored")
            << false << QStringList{"B", "Z"} << "ACDEFGHIJKLMNOPQRSTUVWXY";
        // With case significant there are 52 choices. Isolating "B" and "x" takes out only those
        // two, so "b" and "X" are still offered.
        QTest::newRow("case significant") << true << QStringList{"B", "x"}
                                          << "ACDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwyz";
        QTest::newRow("none isolated") << false << QStringList{} << "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    }

    void optionsIsolatedChoices()
    {
        QFETCH(bool, caseSignificant);
        QFETCH(QStringList, isolated);
        QFETCH(QString, choices);
        state->caseSignificant = caseSignificant;
        state->strLstIsolatedChannels = isolated;
        TfrmLoggingOptions options;
        options.SetUp(*state);
        auto *combo = Child<QComboBox>(&options, "cmbIsolatedChannels");
        QCOMPARE(ComboItems(combo).join(QString()), choices);
        // No letter is chosen to begin with, so pressing the add button at once has nothing to
        // add.
        QCOMPARE(combo->currentIndex(), -1);
    }

    void optionsShowingResetsItsControls()
    {
        // The values differ from those a fresh state holds, so controls that merely kept their
        // initial look would not pass.
        state->skipKeyAscii = 10;
        state->logMode = lmPointLogger;
        state->numericKeypad = 2;
        state->caseSignificant = true;
        state->delimiterAscii = 59;
        state->lgFileName3 = QStringLiteral("/data/keys.kmp");
        TfrmLoggingOptions options;
        options.SetUp(*state);
        // Checked after SetUp and before show, so it is the showing that has to clear it.
        Child<QCheckBox>(&options, "chkDebug_Hidden")->setChecked(true);
        options.show();

        QVERIFY(!Child<QCheckBox>(&options, "chkDebug_Hidden")->isChecked());
        // The list shows the skip key in force.
        QCOMPARE(Child<QComboBox>(&options, "cmbSkipKey")->currentText(),
                 QStringLiteral("\"Enter\" key"));
        // The number at the end of a button's name is its place in the group: the logger mode is
        // item 1 and keypad value 2 is item 2.
        QVERIFY(Child<QRadioButton>(&options, "radGrpLogModeItem1")->isChecked());
        QVERIFY(Child<QRadioButton>(&options, "radNumericKeypadItem2")->isChecked());
        QVERIFY(Child<QRadioButton>(&options, "radCaseSignificantItem1")->isChecked());
        // One delimiter appears in two boxes, as the code 59 here and as the character ";" below.
        QCOMPARE(Child<QLineEdit>(&options, "edtDelimiterASCII")->text(), QStringLiteral("59"));
        QCOMPARE(Child<QLineEdit>(&options, "edtDelimiter")->text(), QStringLiteral(";"));
        QCOMPARE(Child<QLineEdit>(&options, "edtSpecificKeysFile")->text(),
                 QStringLiteral("/data/keys.kmp"));
        // Showing alone changes nothing.
        QCOMPARE(state->skipKeyAscii, 10);
        QCOMPARE(state->logMode, lmPointLogger);
        QCOMPARE(state->numericKeypad, 2);
        QVERIFY(state->caseSignificant);
        QCOMPARE(state->delimiterAscii, 59);
    }

    void optionsShowsOnlyItsVisibleSections()
    {
        TfrmLoggingOptions options;
        options.SetUp(*state);
        // Every control counts as invisible until its window is shown, so the second loop needs
        // this call and the first would prove nothing without it.
        options.show();
        for (const char *hidden : {"pnlDebug_Hidden", "grpSpecifyKeys", "radNumericKeypad"})
            QVERIFY2(!Child<QWidget>(&options, hidden)->isVisible(), hidden);
        for (const char *shown : {"pnlEnvironment", "grpSpecialKeys", "radCaseSignificant",
                                  "radGrpLogMode", "btnOK", "btnCancel", "btnHelp"})
            QVERIFY2(Child<QWidget>(&options, shown)->isVisible(), shown);
    }

    void optionsSkipKeyOnOk_data()
    {
        // A chosen item of -1 means that the test leaves the list alone.
        QTest::addColumn<int>("skipKeyBefore");
        QTest::addColumn<int>("chosenItem");
        QTest::addColumn<int>("skipKeyAfter");
        QTest::newRow("Enter key, list untouched") << 10 << -1 << 10;
        QTest::newRow("space bar, list untouched") << 32 << -1 << 32;
        // A state without a skip key shows the empty item, yet OK keeps -1. The last row shows
        // that choosing that same item by hand gives 32, so OK has to tell an untouched list from
        // a changed one.
        QTest::newRow("no skip key, list untouched") << -1 << -1 << -1;
        QTest::newRow("Enter key chosen") << 32 << 1 << 10;
        QTest::newRow("space bar chosen") << 10 << 0 << 32;
        // The empty item is not a way to have no skip key: choosing it results in the space bar,
        // 32.
        QTest::newRow("empty item chosen") << 10 << 2 << 32;
    }

    void optionsSkipKeyOnOk()
    {
        QFETCH(int, skipKeyBefore);
        QFETCH(int, chosenItem);
        QFETCH(int, skipKeyAfter);
        state->skipKeyAscii = skipKeyBefore;
        TfrmLoggingOptions options;
        options.SetUp(*state);
        const int result = ShowModal(options, [&] {
            auto *list = Child<QComboBox>(&options, "cmbSkipKey");
            // The list opens on the key in force: 10 is item 1, 32 is item 0 and anything else is
            // the empty item 2.
            QCOMPARE(list->currentIndex(),
                     skipKeyBefore == 10 ? 1 : (skipKeyBefore == 32 ? 0 : 2));
            if (chosenItem >= 0)
                list->setCurrentIndex(chosenItem);
            Click(&options, "btnOK");
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(state->skipKeyAscii, skipKeyAfter);
    }

    // The file names belong to the mode they were chosen in, so accepting another mode clears both
    // of them.
    void optionsModeChangeAndOkEmptiesFileNames()
    {
        StoreFileNames();
        TfrmLoggingOptions options;
        options.SetUp(*state);
        const int result = ShowModal(options, [&] {
            Click(&options, "radGrpLogModeItem1");
            // The mode is already in the state while the dialog is open; the file names are
            // checked only once OK has been pressed.
            QCOMPARE(state->logMode, lmPointLogger);
            Click(&options, "btnOK");
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(state->logMode, lmPointLogger);
        QCOMPARE(state->lgFileName1, QString());
        QCOMPARE(state->lgFileName2, QString());
    }

    // What matters at OK is whether the mode differs from the one the dialog opened with, not
    // whether it was clicked. Going to item 1 and back to item 0 therefore leaves the names alone.
    void optionsModeChangedBackAndOkKeepsFileNames()
    {
        StoreFileNames();
        // Copied beforehand, since the dialog works on the state itself.
        const QString file1 = state->lgFileName1;
        TfrmLoggingOptions options;
        options.SetUp(*state);
        ShowModal(options, [&] {
            Click(&options, "radGrpLogModeItem1");
            Click(&options, "radGrpLogModeItem0");
            Click(&options, "btnOK");
        });
        QCOMPARE(state->logMode, lmPointCount);
        QCOMPARE(state->lgFileName1, file1);
    }

    // The three ways out that do not accept must all behave alike, so each is a row.
    void optionsCancelUndoesOnlyTheRevocableChanges_data()
    {
        QTest::addColumn<TClose>("how");
        QTest::newRow("Cancel button") << TClose::CancelButton;
        QTest::newRow("Escape key") << TClose::EscapeKey;
        QTest::newRow("close box") << TClose::CloseBox;
    }

    void optionsCancelUndoesOnlyTheRevocableChanges()
    {
        QFETCH(TClose, how);
        StoreFileNames();
        const QString file1 = state->lgFileName1;
        const QString file2 = state->lgFileName2;
        // Starting from 10 makes a lost undo visible, because the empty item chosen below would
        // turn it into 32.
        state->skipKeyAscii = 10;
        TfrmLoggingOptions options;
        options.SetUp(*state);
        const int result = ShowModal(options, [&] {
            Click(&options, "radGrpLogModeItem1");
            Click(&options, "radCaseSignificantItem1");
            Child<QRadioButton>(&options, "radNumericKeypadItem1")->click();
            // Typing 9 replaces the 44 and makes the tab the delimiter for as long as the dialog
            // is open.
            TypeInto(Child<QLineEdit>(&options, "edtDelimiterASCII"), QStringLiteral("9"));
            Child<QComboBox>(&options, "cmbSkipKey")->setCurrentIndex(2);
            Click(&options, "chkBeepInvalidKeys");
            Click(&options, "chkUseBackspace");
            Click(&options, "chkUsebackArrow");
            // These three values have really changed by now, so finding the old ones after closing
            // shows an undo and not a change that never happened.
            QVERIFY(state->caseSignificant);
            QCOMPARE(state->numericKeypad, 1);
            QCOMPARE(state->delimiterAscii, 9);
            CloseBy(&options, how);
        });
        // Every row reports mrCancel. The mode and both file names then have to be as they were,
        // although the mode had been switched.
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(state->logMode, lmPointCount);
        QCOMPARE(state->lgFileName1, file1);
        QCOMPARE(state->lgFileName2, file2);
        // Back to the values of a fresh state: case ignored, keypad choice 0 and the comma, 44.
        QVERIFY(!state->caseSignificant);
        QCOMPARE(state->numericKeypad, 0);
        QCOMPARE(state->delimiterAscii, 44);
        QCOMPARE(state->skipKeyAscii, 10);
        // These take effect at once and stay.
        QVERIFY(state->beepInvalid);
        QVERIFY(state->useBackSpace);
        QVERIFY(state->useBackArrow);
    }

    void optionsDebugStepperOffAfterClosing_data()
    {
        QTest::addColumn<TClose>("how");
        QTest::newRow("OK") << TClose::OkButton;
        QTest::newRow("Cancel") << TClose::CancelButton;
        QTest::newRow("Escape") << TClose::EscapeKey;
        QTest::newRow("close box") << TClose::CloseBox;
    }

    void optionsDebugStepperOffAfterClosing()
    {
        QFETCH(TClose, how);
        // A fresh state has this flag on; without that, the check at the end would pass even if
        // the dialog did nothing.
        QVERIFY(state->debugStepper);
        TfrmLoggingOptions options;
        options.SetUp(*state);
        // Nothing else is done in the dialog, so closing it is enough to turn the flag off,
        // whichever way is taken.
        ShowModal(options, [&] { CloseBy(&options, how); });
        QVERIFY(!state->debugStepper);
    }

    // A line edit leaves the Return key to its dialog, which presses the default button. The code
    // typed just before must be accepted with it, so the test also checks 59 in the state.
    void optionsEnterInABoxPressesOk()
    {
        TfrmLoggingOptions options;
        options.SetUp(*state);
        const int result = ShowModal(options, [&] {
            auto *code = Child<QLineEdit>(&options, "edtDelimiterASCII");
            TypeInto(code, QStringLiteral("59"));
            QTest::keyClick(code, Qt::Key_Return);
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(state->delimiterAscii, 59);
    }

    void optionsDelimiterCodeBox_data()
    {
        const QString integerWarning =
            QStringLiteral("Delimiter must be an integer; re-setting to 44 (comma)");
        QTest::addColumn<QString>("typed");
        // The code is checked twice: straight after typing, and again after OK, where a code that
        // cannot separate fields is replaced by 44.
        QTest::addColumn<int>("codeWhileOpen");
        QTest::addColumn<QString>("characterShown");
        QTest::addColumn<int>("codeAfterOk");
        QTest::addColumn<QStringList>("warnings");
        // What the code box says beside it when it refuses the text.
        QTest::addColumn<QString>("explained");
        // A usable code passes through unchanged, with no warning and no explanation: 9 shows a
        // tab in the character box.
        QTest::newRow("9 is a tab") << "9" << 9 << "\t" << 9 << QStringList{} << QString();
        QTest::newRow("59 is a semicolon") << "59" << 59 << ";" << 59 << QStringList{} << QString();
        // Text that is not a number is refused while typing. The code goes back to 44 at once and
        // the reason is given beside the box, so OK has nothing left to warn about.
        QTest::newRow("a letter") << "a" << 44 << "," << 44 << QStringList{} << integerWarning;
        QTest::newRow("emptied box") << "" << 44 << "," << 44 << QStringList{} << integerWarning;
        // After "5" the code was 5 for a moment. The "x" sends it back to 44 and not to the last
        // number that was good.
        QTest::newRow("digits then a letter")
            << "5x" << 44 << "," << 44 << QStringList{} << integerWarning;
        // A line feed is a valid number and is kept while the dialog is open. It is refused only
        // at OK, with a message.
        QTest::newRow("line feed")
            << "10" << 10 << "\n"
            << 44
            << QStringList{QStringLiteral("Delimiter code 10 cannot separate fields in the "
                                          "logging files; re-setting to 44 (comma)")}
            << QString();
        // This is why the refusal waits for OK: on the way to 100 the box reads 10 for one key,
        // and refusing that would make 100 impossible to type.
        QTest::newRow("passing through 10 to 100")
            << "100" << 100 << "d" << 100 << QStringList{} << QString();
        // 937 is the Greek capital omega. The dialog can show it, but the files' single-byte code
        // page has no place for it, so OK goes back to 44.
        QTest::newRow("no character of the files' code page")
            << "937" << 937 << QString(QChar(937)) << 44
            << QStringList{QStringLiteral("Delimiter code 937 cannot separate fields in the "
                                          "logging files; re-setting to 44 (comma)")}
            << QString();
        // Characters the files hold in their fields cannot also separate them.
        for (const int code : {int('0'), int('7'), int('.'), int('-'), int('\''), 0xA7}) {
            // One row for each code: 48 and 55 for the digits, then 46, 45, 39 and 167. They are
            // kept while the dialog is open and refused at OK, with a longer message that names
            // the characters.
            QTest::addRow("code %d", code)
                << QString::number(code) << code << QString(QChar(code)) << 44
                << QStringList{QStringLiteral("Delimiter code %1 cannot separate fields in the "
                                              "logging files (digits, \".\", \"-\", \"'\" and "
                                              "\"\u00A7\" are part of the records they hold); "
                                              "re-setting to 44 (comma)")
                                   .arg(code)}
                << QString();
        }
        // The vertical bar occurs in no record, so it passes like the semicolon.
        QTest::newRow("vertical bar") << "124" << 124 << "|" << 124 << QStringList{} << QString();
        // A negative code counts as an integer, so the box does not refuse it. It has no character
        // to show, and OK replaces it with 44.
        QTest::newRow("negative")
            << "-5" << -5 << "" << 44
            << QStringList{QStringLiteral("Delimiter code -5 cannot separate fields in the "
                                          "logging files; re-setting to 44 (comma)")}
            << QString();
        // The "-" on the way was refused and explained, and put right by the "5".
    }

    void optionsDelimiterCodeBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, codeWhileOpen);
        QFETCH(QString, characterShown);
        QFETCH(int, codeAfterOk);
        QFETCH(QStringList, warnings);
        QFETCH(QString, explained);
        TfrmLoggingOptions options;
        options.SetUp(*state);
        ShowModal(options, [&] {
            auto *code = Child<QLineEdit>(&options, "edtDelimiterASCII");
            // The keys arrive singly, so what is checked below is the outcome of the last text and
            // not of the ones on the way.
            TypeInto(code, typed);
            QCOMPARE(state->delimiterAscii, codeWhileOpen);
            // The tool tip counts as an explanation only while the box is marked as refusing its
            // value; any other tip is treated as none.
            QCOMPARE(code->property("refusedValue").toBool() ? code->toolTip() : QString(),
                     explained);
            QCOMPARE(Child<QLineEdit>(&options, "edtDelimiter")->text(), characterShown);
            Click(&options, "btnOK");
        });
        QCOMPARE(state->delimiterAscii, codeAfterOk);
        // The complete list is compared, so an extra message fails the test as much as a missing
        // one.
        QCOMPARE(dialogs->Texts(), warnings);
        // An unusable delimiter is put right without stopping the user, so each message has to be
        // a warning and not an error.
        for (const TRecordedMessage &message : dialogs->messages)
            QCOMPARE(message.type, TMsgDlgType::mtWarning);
    }

    // A pair that already holds records was written with the old delimiter: OK with another
    // says so before the menu check finds every record unreadable. Cancel puts the old one
    // back, and a pair with no records yet reads alike with either.
    void optionsWarnsWhenOpenFilesUseTheOldDelimiter_data()
    {
        QTest::addColumn<QByteArray>("itemised");
        // The way of closing is stored as a plain number and turned back into a TClose where it is
        // used.
        QTest::addColumn<int>("close");
        QTest::addColumn<bool>("warned");
        // Two lines, a title and a date, come before the records. A file with nothing more than
        // these has no record that depends on the delimiter.
        const QByteArray headers = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
        // The record is separated by commas, the delimiter in force when the dialog opens, so
        // switching to ";" would make it unreadable.
        QTest::newRow("records, OK") << headers + "65,A,1000,1000\r\n"
                                     << int(TClose::OkButton) << true;
        QTest::newRow("records, Cancel") << headers + "65,A,1000,1000\r\n"
                                         << int(TClose::CancelButton) << false;
        QTest::newRow("no records yet, OK") << headers << int(TClose::OkButton) << false;
    }
    void optionsWarnsWhenOpenFilesUseTheOldDelimiter()
    {
        QFETCH(QByteArray, itemised);
        QFETCH(int, close);
        QFETCH(bool, warned);
        // Gives the names only; the two writes below make the files, which have to exist for their
        // records to be found.
        StoreFileNames();
        QVERIFY(WriteFileBytes(state->lgFileName1, itemised));
        // The second file has no records in any row, so the first one alone decides whether there
        // is a warning.
        QVERIFY(WriteFileBytes(state->lgFileName2,
                               "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n"));
        TfrmLoggingOptions options;
        options.SetUp(*state);
        ShowModal(options, [&] {
            TypeInto(Child<QLineEdit>(&options, "edtDelimiterASCII"), QStringLiteral("59"));
            CloseBy(&options, TClose(close));
        });
        // The message gives the old and the new delimiter both as character and as code, and names
        // both files, so the user can see what to set back.
        const QStringList expected{
            "The open logging files " + state->lgFileName1 + " and " + state->lgFileName2 +
            " use the delimiter \",\" (44). With \";\" (59) their records cannot be read, and "
            "the files will be closed; set the delimiter back to \",\" (44) to go on with them."};
        // The rows without a warning expect no message of any kind, not merely a different one.
        QCOMPARE(dialogs->Texts(), warned ? expected : QStringList());
    }

    // The reverse of the code box: a character is typed, and the code box beside it has to follow.
    void optionsDelimiterCharacterBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("codeWhileOpen");
        QTest::addColumn<QString>("codeShown");
        QTest::addColumn<int>("codeAfterOk");
        QTest::newRow("semicolon") << ";" << 59 << "59" << 59;
        // Unlike the code box, an emptied character box is not an error. The delimiter stays 44
        // and the code box goes on showing it.
        QTest::newRow("emptied box changes nothing") << "" << 44 << "44" << 44;
        // 0xA3 is 163, which lies beyond plain ASCII but within the files' code page, so OK keeps
        // it.
        QTest::newRow("pound sign") << QString(QChar(0xA3)) << 163 << "163" << 163;
        // 0x3A9 is 937, the same character as in the code box test, and it meets the same refusal
        // at OK.
        QTest::newRow("no character of the files' code page")
            << QString(QChar(0x3A9)) << 937 << "937" << 44;
    }

    void optionsDelimiterCharacterBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, codeWhileOpen);
        QFETCH(QString, codeShown);
        QFETCH(int, codeAfterOk);
        TfrmLoggingOptions options;
        options.SetUp(*state);
        ShowModal(options, [&] {
            TypeInto(Child<QLineEdit>(&options, "edtDelimiter"), typed);
            // Both the state and the code box are checked before OK, because OK may still change
            // the code, as the last row shows.
            QCOMPARE(state->delimiterAscii, codeWhileOpen);
            QCOMPARE(Child<QLineEdit>(&options, "edtDelimiterASCII")->text(), codeShown);
            Click(&options, "btnOK");
        });
        QCOMPARE(state->delimiterAscii, codeAfterOk);
    }

    void optionsIsolatedChannelsAddAndDelete()
    {
        // One channel is isolated already, so the test can tell adding to a list from replacing
        // it.
        state->strLstIsolatedChannels = QStringList{QStringLiteral("A")};
        TfrmLoggingOptions options;
        options.SetUp(*state);
        auto *combo = Child<QComboBox>(&options, "cmbIsolatedChannels");
        auto *list = Child<QListWidget>(&options, "lstIsolatedKeys");
        ShowModal(options, [&] {
            Click(&options, "btnAddToList"); // nothing chosen: nothing happens
            QCOMPARE(ListItems(list), QStringList({"A"}));
            combo->setCurrentIndex(combo->findText(QStringLiteral("C")));
            Click(&options, "btnAddToList");
            combo->setCurrentIndex(combo->findText(QStringLiteral("Q")));
            Click(&options, "btnAddToList");
            QCOMPARE(ListItems(list), QStringList({"A", "C", "Q"}));
            // A letter that moves to the list leaves the combo box, so it cannot be added a second
            // time.
            QCOMPARE(combo->findText(QStringLiteral("C")), -1);
            QCOMPARE(combo->findText(QStringLiteral("Q")), -1);
            // The choice is cleared after each addition, so another press of the button would add
            // nothing.
            QCOMPARE(combo->currentIndex(), -1);
            // The dialog works on its own copy of the channels: the state still holds just "A"
            // until OK.
            QCOMPARE(state->strLstIsolatedChannels, QStringList({"A"}));

            // Row 0 is "A", the channel that was there from the start, so stored channels can be
            // deleted as well as new ones.
            list->setCurrentRow(0);
            Child<QAction>(&options, "mnuDeleteIsolatedKey")->trigger();
            QCOMPARE(ListItems(list), QStringList({"C", "Q"}));
            // A deleted channel can be chosen again and returns to its alphabetical place, with
            // "A" in front and not at the end.
            QCOMPARE(combo->itemText(0), QStringLiteral("A"));
            Click(&options, "btnOK");
        });
        // OK copies the list as it stands, with the deletion and both additions.
        QCOMPARE(state->strLstIsolatedChannels, QStringList({"C", "Q"}));
    }

    void optionsDeleteWithoutSelectionDoesNothing()
    {
        state->strLstIsolatedChannels = QStringList{QStringLiteral("A"), QStringLiteral("B")};
        TfrmLoggingOptions options;
        options.SetUp(*state);
        // The menu action can be triggered with no row selected. It then has to leave both
        // channels alone and not fall back to the first.
        Child<QAction>(&options, "mnuDeleteIsolatedKey")->trigger();
        QCOMPARE(ListItems(Child<QListWidget>(&options, "lstIsolatedKeys")),
                 QStringList({"A", "B"}));
    }

    // These two settings wait for OK, unlike the beep and undo keys, which take effect when
    // clicked.
    void optionsOnlyOkCopiesIsolatedChannelsAndOnTop_data()
    {
        QTest::addColumn<TClose>("how");
        QTest::addColumn<bool>("copied");
        QTest::newRow("OK") << TClose::OkButton << true;
        QTest::newRow("Cancel") << TClose::CancelButton << false;
    }

    void optionsOnlyOkCopiesIsolatedChannelsAndOnTop()
    {
        QFETCH(TClose, how);
        QFETCH(bool, copied);
        TfrmLoggingOptions options;
        options.SetUp(*state);
        ShowModal(options, [&] {
            auto *combo = Child<QComboBox>(&options, "cmbIsolatedChannels");
            combo->setCurrentIndex(combo->findText(QStringLiteral("K")));
            Click(&options, "btnAddToList");
            Click(&options, "chkLoggingAlwaysOnTop");
            // The box has been clicked, but the state must not show it yet. Without this check,
            // the Cancel row could not tell a change undone from one never made.
            QVERIFY(!state->loggingAlwaysOnTop);
            CloseBy(&options, how);
        });
        // The box was clicked once from off, so the state's flag equals the expected copy: on
        // after OK, still off after Cancel.
        QCOMPARE(state->loggingAlwaysOnTop, copied);
        QCOMPARE(state->strLstIsolatedChannels,
                 copied ? QStringList{QStringLiteral("K")} : QStringList{});
    }

    // The click must refill the combo box at once, since the letters that can be isolated depend
    // on the choice.
    void optionsCaseChoiceTakesEffectAtOnce()
    {
        TfrmLoggingOptions options;
        options.SetUp(*state);
        ShowModal(options, [&] {
            auto *combo = Child<QComboBox>(&options, "cmbIsolatedChannels");
            QCOMPARE(combo->count(), 26);
            Click(&options, "radCaseSignificantItem1");
            QVERIFY(state->caseSignificant);
            QCOMPARE(combo->count(), 52);
            // Capitals take places 0 to 25, so the first small letter is at 26.
            QCOMPARE(combo->itemText(26), QStringLiteral("a"));
            Click(&options, "btnOK");
        });
        QVERIFY(state->caseSignificant);
    }

    void optionsBrowseKeyMappingFile_data()
    {
        QTest::addColumn<QString>("chosenName"); // "<docs>" stands for the documents folder
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("kept");
        QTest::newRow("existing file") << "<docs>/keys.kmp" << true << true;
        // The blanks around the name have to go before the file is looked for, or an existing file
        // would seem to be missing.
        QTest::newRow("name with blanks around it") << "  <docs>/keys.kmp " << true << true;
        // Only keys.kmp is written, so this name leads to a file that is not there.
        QTest::newRow("missing file") << "<docs>/other.kmp" << false << false;
    }

    void optionsBrowseKeyMappingFile()
    {
        QFETCH(QString, chosenName);
        QFETCH(bool, exists);
        QFETCH(bool, kept);
        WriteKeyMappingFile(QStringLiteral("keys.kmp"), "a=1\r\n");
        const QString docs = home->DocumentsPath();
        // The documents folder differs from run to run, so its path can be filled in only here and
        // not in the data rows.
        chosenName.replace(QStringLiteral("<docs>"), docs);
        const QString name = chosenName.trimmed();
        // A name is already set, so the test can tell an emptied name from one left as it was.
        state->lgFileName3 = QStringLiteral("/previous.kmp");
        TfrmLoggingOptions options;
        options.SetUp(*state);
        options.show();
        // The answer for the file dialog is queued before the click, because the dialog asks for
        // it during the click.
        dialogs->openFileNames << chosenName;
        Click(&options, "btnBrowseSpecificKeysFiles");

        QCOMPARE(dialogs->fileDialogTitles, QStringList{QStringLiteral("Key-mapping Files")});
        // Makes sure that the row is right about the disk before the dialog is judged by it.
        QCOMPARE(QFileInfo::exists(name), exists);
        // Choosing a missing file clears the name and does not restore the earlier one.
        QCOMPARE(state->lgFileName3, kept ? name : QString());
        QCOMPARE(Child<QLineEdit>(&options, "edtSpecificKeysFile")->text(), state->lgFileName3);
        // The folder is remembered even when the file chosen in it does not exist.
        QCOMPARE(state->lastDirectory, docs);
        const QStringList expected =
            kept ? QStringList{}
                 : QStringList{QStringLiteral("File ") + name + QStringLiteral(" does not exist.")};
        QCOMPARE(dialogs->Texts(), expected);
    }

    // No name is queued for the file dialog, which stands for the user cancelling it. Neither the
    // file name nor the remembered folder may change, and no message may appear.
    void optionsBrowseKeyMappingFileCancelled()
    {
        state->lgFileName3 = QStringLiteral("/previous.kmp");
        state->lastDirectory = QStringLiteral("/somewhere");
        TfrmLoggingOptions options;
        options.SetUp(*state);
        options.show();
        Click(&options, "btnBrowseSpecificKeysFiles");
        QCOMPARE(state->lgFileName3, QStringLiteral("/previous.kmp"));
        QCOMPARE(state->lastDirectory, QStringLiteral("/somewhere"));
        QCOMPARE(dialogs->Texts(), QStringList{});
    }

    // --- Help ---

    void helpButtonsCallTheLauncher_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("logging options") << "frmLoggingOptions";
        QTest::newRow("key mapping") << "frmSpecifyKeys";
    }

    void helpButtonsCallTheLauncher()
    {
        QFETCH(QString, window);
        const QString helpFile = home->Path() + QStringLiteral("/manual.txt");
        // A .txt file is not a kind of help the launcher opens. Its complaint shows that the
        // button reached it with the right file name, without starting a help viewer.
        SetApplicationHelpFile(helpFile);
        TfrmLoggingOptions options;
        TfrmSpecifyKeys keys;
        // Both windows are made and one is picked by name; the casts give the two branches a
        // common type.
        QDialog *dialog = window == QLatin1String("frmSpecifyKeys")
                              ? static_cast<QDialog *>(&keys)
                              : static_cast<QDialog *>(&options);
        QCOMPARE(dialog->objectName(), window);
        Click(dialog, "btnHelp");
        QCOMPARE(dialogs->Texts(),
                 QStringList{QStringLiteral("Unknown help file extension: ") + helpFile});
    }

    // --- Comment dialog ---

    void commentSetUp_data()
    {
        QTest::addColumn<int>("iPoint");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("caption");
        // Points are counted from 0 inside the program and from 1 in the caption, so index 0 reads
        // "Point 1" and 41 reads "Point 42".
        QTest::newRow("first point") << 0 << ""
                                     << "KorvelLite: Comment for Point 1";
        QTest::newRow("an annotated point") << 41 << "quartz grain"
                                            << "KorvelLite: Comment for Point 42";
    }

    void commentSetUp()
    {
        QFETCH(int, iPoint);
        QFETCH(QString, existing);
        QFETCH(QString, caption);
        TdlgCommentEdit comment;
        comment.SetUp(iPoint, existing);
        QCOMPARE(comment.windowTitle(), caption);
        QCOMPARE(Child<QLineEdit>(&comment, "edtComment")->text(), existing);
        // OK is available even when the box is empty, so an empty comment can be accepted.
        QVERIFY(Child<QPushButton>(&comment, "btnOK")->isEnabled());
    }

    void commentShowingEmptiesTheCommentAndFocusesTheBox()
    {
        TdlgCommentEdit comment;
        // Left over from an earlier use, as it were: showing the dialog has to clear it, so that
        // an old comment is not handed out again.
        comment.commentStr = QStringLiteral("left over");
        comment.SetUp(3, QStringLiteral("old"));
        comment.show();
        QCOMPARE(comment.commentStr, QString());
        // The window's own focus widget is asked for, which is known even when the window is not
        // the active one on the desktop.
        QCOMPARE(comment.focusWidget(), Child<QWidget>(&comment, "edtComment"));
        QVERIFY(!Child<QPushButton>(&comment, "btnHelp")->isVisible());
    }

    void commentResult_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        // Blanks at both ends are dropped and the one between the words stays.
        QTest::newRow("Enter gives OK, trimmed")
            << ""
            << "  quartz grain  " << int(Qt::Key_Return) << int(mrOk) << "quartz grain";
        // The old text must be selected when the dialog opens, because the test types without
        // selecting anything. Key_Enter is the one on the keypad, so both Enter keys are covered.
        QTest::newRow("typing replaces the old comment")
            << "old"
            << "new one" << int(Qt::Key_Enter) << int(mrOk) << "new one";
        // GetString still gives the typed text after Escape, so a caller has to look at the result
        // before using it.
        QTest::newRow("Escape gives Cancel")
            << ""
            << "feldspar" << int(Qt::Key_Escape) << int(mrCancel) << "feldspar";
    }

    void commentResult()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(int, closeKey);
        QFETCH(int, result);
        QFETCH(QString, text);
        TdlgCommentEdit comment;
        comment.SetUp(0, existing);
        const int shown = ShowModal(comment, [&] {
            // The keys go to whatever has the focus on opening and not to the box by name, so the
            // test also shows that the user can type at once.
            QWidget *box = comment.focusWidget();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key(closeKey));
        });
        QCOMPARE(shown, result);
        QCOMPARE(comment.GetString(), text);
    }

    void commentButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "btnOK" << int(mrOk);
        QTest::newRow("Cancel") << "btnCancel" << int(mrCancel);
    }

    void commentButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TdlgCommentEdit comment;
        // The blank and the tab come from the existing comment, with nothing typed, so the
        // trimming has to cover text the user never touched.
        comment.SetUp(0, QStringLiteral(" mica\t"));
        const int shown = ShowModal(comment, [&] { Click(&comment, qPrintable(button)); });
        QCOMPARE(shown, result);
        // The text is trimmed alike for both buttons; only the result tells them apart.
        QCOMPARE(comment.GetString(), QStringLiteral("mica"));
    }

    // --- Key-mapping window ---

    void keyMappingFillsTheTable()
    {
        // The lines end in different ways, one with a bare line feed, and no carriage return may
        // be left in a cell. The byte A7 has to come out as "§", so the file is read with one byte
        // for each character and not as UTF-8.
        state->lgFileName3 = WriteKeyMappingFile(QStringLiteral("keys.kmp"),
                                                 "Q=quartz\r\nF=feldspar\nM=mica\xA7\r\n");
        TfrmSpecifyKeys keys;
        QVERIFY(keys.SetUp(*state));
        auto *table = Child<QTableWidget>(&keys, "strGrdKeyMapping");
        // Three lines and a heading row make 4.
        QCOMPARE(table->rowCount(), 4);
        const QStringList lines{"Q=quartz", "F=feldspar", QStringLiteral("M=mica\u00A7")};
        // Row 0 is the heading, so line i - 1 is in row i. Both columns hold the complete line; it
        // is not split at the "=".
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(CellText(table, i, 0), lines[i - 1]);
            QCOMPARE(CellText(table, i, 1), lines[i - 1]);
        }
        QCOMPARE(CellText(table, 0, 1), QString());
        QCOMPARE(Child<QLineEdit>(&keys, "edtKeyMappingFile")->text(), state->lgFileName3);
        QCOMPARE(dialogs->Texts(), QStringList{});

        // A shorter file leaves nothing of the longer one behind.
        state->lgFileName3 = WriteKeyMappingFile(QStringLiteral("short.kmp"), "S=sphene\r\n");
        QVERIFY(keys.SetUp(*state));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(CellText(table, 1, 0), QStringLiteral("S=sphene"));
        QCOMPARE(CellText(table, 1, 1), QStringLiteral("S=sphene"));
    }

    void keyMappingWithoutAFile_data()
    {
        QTest::addColumn<QString>("name");
        // No name, a name without a file and a folder are treated alike: SetUp returns false and
        // tells the user where to choose a file.
        QTest::newRow("no name") << "";
        QTest::newRow("missing file") << "<docs>/missing.kmp";
        QTest::newRow("a folder") << "<docs>";
    }

    void keyMappingWithoutAFile()
    {
        QFETCH(QString, name);
        // The empty name has nothing to replace and stays empty.
        state->lgFileName3 = name.replace(QStringLiteral("<docs>"), home->DocumentsPath());
        TfrmSpecifyKeys keys;
        QVERIFY(!keys.SetUp(*state));
        QCOMPARE(dialogs->Texts(),
                 QStringList{QStringLiteral("Please specify a key mapping file, or a name for a "
                                            "file to be created, from main menu 'Slide | Logging "
                                            "Options'")});
        // Having no file is not an error, so the message is a plain one, unlike the one for a file
        // that cannot be read.
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtPlain);
    }

    void keyMappingUnreadableFile()
    {
        // File permissions do not hold the superuser back, so the read would succeed and the test
        // would fail for no good reason.
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
        state->lgFileName3 = WriteKeyMappingFile(QStringLiteral("locked.kmp"), "L=locked\r\n");
        // The file exists but its owner may only write to it. That takes SetUp past the check for
        // a missing file and makes the reading itself fail.
        QFile::setPermissions(state->lgFileName3, QFileDevice::WriteOwner);
        TfrmSpecifyKeys keys;
        QVERIFY(!keys.SetUp(*state));
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages.first().type, TMsgDlgType::mtError);
        // Only the beginning is compared; the reason that follows is left open.
        QVERIFY2(dialogs->messages.first().text.startsWith(
                     QStringLiteral("TfrmSpecifyKeys.SetUp error: ")),
                 qPrintable(dialogs->messages.first().text));
    }

    void keyMappingCloseButtonClosesTheWindow()
    {
        state->lgFileName3 = WriteKeyMappingFile(QStringLiteral("keys.kmp"), "Q=quartz\r\n");
        TfrmSpecifyKeys keys;
        QVERIFY(keys.SetUp(*state));
        const int result = ShowModal(keys, [&] { Click(&keys, "btnClose"); });
        // The Close button does not accept, so ShowModal gives mrCancel. mrNone would mean that
        // the button had left the window open.
        QCOMPARE(result, int(mrCancel));
    }

    // --- What the user reads ---

    void captions_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control"); // empty: the window itself
        QTest::addColumn<QString>("text");
        // The object names of the three windows, by which the test finds the one a row belongs to.
        const QString o = QStringLiteral("frmLoggingOptions");
        const QString k = QStringLiteral("frmSpecifyKeys");
        const QString c = QStringLiteral("dlgCommentEdit");
        QTest::newRow("options caption") << o << ""
                                         << "KorvelLite: Logging options";
        QTest::newRow("debug") << o << "chkDebug_Hidden"
                               << "Debug (write commands to file DebugLogging.dbg)";
        QTest::newRow("beep") << o << "chkBeepInvalidKeys"
                              << "Beep when invalid key is pressed";
        // Two blanks stand before "code", and both are part of the caption that is compared.
        QTest::newRow("delimiter") << o << "lblDelimiter"
                                   << "Character to use as delimiter in logging files - ASCII  "
                                      "code";
        QTest::newRow("on top") << o << "chkLoggingAlwaysOnTop"
                                << "Keep logging window on top";
        QTest::newRow("specify keys") << o << "grpSpecifyKeys"
                                      << "Specify Keys To Use";
        QTest::newRow("browse") << o << "btnBrowseSpecificKeysFiles"
                                << "...";
        QTest::newRow("special keys") << o << "grpSpecialKeys"
                                      << "Special Keys";
        // Items are joined with "|", so the bar at the end stands for a third, empty item.
        QTest::newRow("skip key items") << o << "cmbSkipKey"
                                        << "Space bar|\"Enter\" key|";
        QTest::newRow("skip key note") << o << "lblSkipKeyNote"
                                       << "(Currently, there are only 2 choices; more coming soon)";
        QTest::newRow("skip key label")
            << o << "lblSkipKey"
            << "\"Skip\" key (use this key to skip bad or missing material)";
        QTest::newRow("add to list") << o << "btnAddToList"
                                     << "Add to List ->";
        QTest::newRow("delete") << o << "mnuDeleteIsolatedKey"
                                << "Delete";
        QTest::newRow("back arrow") << o << "chkUsebackArrow"
                                    << "Use \"Back Arrow\" key as \"Undo last\" while logging";
        QTest::newRow("backspace") << o << "chkUseBackspace"
                                   << "Use \"Backspace\" key as \"Undo last\" while logging";
        QTest::newRow("case") << o << "radCaseSignificant"
                              << "Case Significant?";
        QTest::newRow("case 0")
            << o << "radCaseSignificantItem0"
            << "Treat lowercase and uppercase characters identically (i.e. ignore \"Shift\")";
        QTest::newRow("case 1") << o << "radCaseSignificantItem1"
                                << "Add an extra 26 possible keys by treating shifted alpha-keys "
                                   "as different to unshifted";
        // The keypad group is not visible to the user, but its captions are checked all the same,
        // since the windows here are never shown.
        QTest::newRow("keypad") << o << "radNumericKeypad"
                                << "Numeric Keypad";
        QTest::newRow("keypad 0") << o << "radNumericKeypadItem0"
                                  << "Ignore numeric keypad";
        QTest::newRow("keypad 1") << o << "radNumericKeypadItem1"
                                  << "Treat numeric keypad keys as numbers";
        QTest::newRow("keypad 2") << o << "radNumericKeypadItem2"
                                  << "Treat numeric keypad keys as different keys";
        QTest::newRow("mode") << o << "radGrpLogMode"
                              << "Logging Mode";
        QTest::newRow("mode 0") << o << "radGrpLogModeItem0"
                                << "Point Counting (normal mode)";
        QTest::newRow("mode 1") << o << "radGrpLogModeItem1"
                                << "Point Logging (Ridadevav)";
        QTest::newRow("options OK") << o << "btnOK"
                                    << "OK";
        QTest::newRow("options Cancel") << o << "btnCancel"
                                        << "Cancel";
        QTest::newRow("options Help") << o << "btnHelp"
                                      << "Help";
        QTest::newRow("keys caption") << k << ""
                                      << "KorvelLite: Specify Keys for Logging";
        QTest::newRow("keys group") << k << "grpKeyMappingFile"
                                    << "Key-mapping file";
        QTest::newRow("keys browse") << k << "btnBrowseKeyMappingFile"
                                     << "...";
        QTest::newRow("keys Help") << k << "btnHelp"
                                   << "Help";
        QTest::newRow("keys Close") << k << "btnClose"
                                    << "Close";
        QTest::newRow("comment OK") << c << "btnOK"
                                    << "OK";
        QTest::newRow("comment Cancel") << c << "btnCancel"
                                        << "Cancel";
        QTest::newRow("comment Help") << c << "btnHelp"
                                      << "Help";
    }

    void captions()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, text);
        TfrmLoggingOptions options;
        TfrmSpecifyKeys keys;
        TdlgCommentEdit comment;
        QObject *owner = nullptr;
        // The row's window is found by object name, so a renamed window fails at the check after
        // the loop and not with a null pointer further on.
        for (QObject *candidate : {static_cast<QObject *>(&options), static_cast<QObject *>(&keys),
                                   static_cast<QObject *>(&comment)})
            if (candidate->objectName() == window)
                owner = candidate;
        QVERIFY(owner);
        // The search is for any QObject, because the Delete entry is an action and not a widget.
        QObject *object = control.isEmpty() ? owner : owner->findChild<QObject *>(control);
        QVERIFY2(object, qPrintable(control));
        QString shown;
        // The order matters: QWidget has to come last, since buttons, labels, groups and combo
        // boxes are widgets too and would give their window title instead of the text the user
        // reads.
        if (auto *button = qobject_cast<QAbstractButton *>(object))
            shown = button->text();
        else if (auto *label = qobject_cast<QLabel *>(object))
            shown = label->text();
        else if (auto *group = qobject_cast<QGroupBox *>(object))
            shown = group->title();
        else if (auto *combo = qobject_cast<QComboBox *>(object))
            shown = ComboItems(combo).join(QLatin1Char('|'));
        else if (auto *action = qobject_cast<QAction *>(object))
            shown = action->text();
        else if (auto *widget = qobject_cast<QWidget *>(object))
            shown = widget->windowTitle();
        // An object of a kind not handled above leaves the text empty, which fails here because no
        // row expects an empty text.
        QCOMPARE(shown, text);
    }
};

// Supplies main with the application object the widgets need. The moc file has to be included
// after it because the test class is declared in this source and not in a header.
QTEST_MAIN(TestLoggingDialogs)
#include "tst_LoggingDialogs.moc"
