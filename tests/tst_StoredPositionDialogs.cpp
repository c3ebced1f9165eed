// The store-position and go-to-position dialogs on a slide lying on the simulated stage:
// names kept as typed and found whatever their case, the over-write question, the three ways
// of giving a position, the field checks that put back the last valid value, and the moves
// they send.

#include "EnglandFinderGrid.h"
#include "GoToPosition.h"
#include "ManualViewer.h"
#include "SlideOnStage.h"
#include "StorePosition.h"
#include "WindowDriving.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

// Runs the two dialogs as a user would, with key presses and button clicks, and checks the results
// from outside: widget texts and states, the positions held by the slide, the messages raised and
// the commands logged on the port. Each test gets a fresh rig, with stage, slide and message
// recorder, and fresh dialogs. A test arranges stored names, stage position and queued answers
// first and then shows the dialog, because SetUp reads the slide at that moment. Moves made while
// arranging are cleared from the log, so what is checked afterwards comes from the dialog. TStored
// is one stored position, used both to fill the slide and to state what it should hold.
struct TStored
{
    QString name;
    qint32 x;
    qint32 y;
};

// Compared word for word with the question the store dialog raises, so a change of wording there
// has to be made here too.
const QString overWrite = QStringLiteral("This name is already in use; over-write?");

} // namespace

// Lets a list of positions be a column of a test table, through addColumn and QFETCH. It has to
// stand outside the unnamed namespace, because it specialises a Qt template that lives at global
// scope.
Q_DECLARE_METATYPE(QList<TStored>)

class TestStoredPositionDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    // Slide and stage are borrowed from the rig. They are set in init and must not be used once
    // cleanup has reset the rig.
    TMicroscopeSlide *slide = nullptr;
    TSteppingStage *stage = nullptr;
    std::unique_ptr<TfrmStorePosition> store;
    std::unique_ptr<TfrmGoToPosition> goTo;

    // Puts the stage where a test wants it and then empties the log of sent commands, so that Sent
    // and VerifyNothingSent judge the dialog's moves and not this one.
    void MoveStage(qint32 x, qint32 y)
    {
        stage->MoveTo(x, y);
        rig->ClearSent();
    }
    // Adds the positions in the order given. That order matters: duplicate names are allowed in
    // the list, and tests rely on which of them comes first.
    void Keep(const QList<TStored> &positions)
    {
        for (const TStored &p : positions)
            slide->AddSavedPoint(p.name, p.x, p.y);
    }
    // Rebuilds the records from the slide's three parallel lists: entry i of the names belongs to
    // entry i of the x and y values.
    QList<TStored> Stored() const
    {
        QList<TStored> positions;
        for (int i = 0; i < slide->namedPosition.size(); ++i)
            positions << TStored{slide->namedPosition[i], slide->savedPtX.GetInteger(i),
                                 slide->savedPtY.GetInteger(i)};
        return positions;
    }
    // Turns a list into one line, so a failed comparison prints both lists readably. The brackets
    // make blanks in a name visible: a name with a leading blank shows as "[ A] 300 400", distinct
    // from "[A] 300 400".
    static QString Text(const QList<TStored> &positions)
    {
        QStringList lines;
        for (const TStored &p : positions)
            lines << QStringLiteral("[%1] %2 %3").arg(p.name).arg(p.x).arg(p.y);
        return lines.join(QStringLiteral("; "));
    }
    void ShowStore()
    {
        QVERIFY(store->SetUp(slide));
        store->show();
        // Keys and focus checks need a window that is really on the screen, so the tests go on
        // only after it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(store.get()));
    }
    void ShowGoTo()
    {
        QVERIFY(goTo->SetUp(slide));
        goTo->show();
        QVERIFY(QTest::qWaitForWindowExposed(goTo.get()));
        // Drops whatever was reported up to here, so a test that compares the messages sees those
        // caused by its own actions.
        rig->dialogs.Clear();
    }
    QLineEdit *Field(QWidget *window, const char *name) { return Child<QLineEdit>(window, name); }
    // Item 0 is the absolute coordinates, item 1 the England Finder reference and item 2 the named
    // positions. The same numbers appear in movementBasis.
    void ChooseMode(const char *item) { ClickButton(goTo.get(), item); }
    // Types text into a field that has the focus, replacing what it held.
    void TypeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        // The characters arrive one by one, so the field's handling of changes sees each text on
        // the way: "12a" passes through "1" and "12" first.
        QTest::keyClicks(field, text);
    }
    // Looks at the whole port log, which was last emptied by MoveStage.
    void VerifyNothingSent()
    {
        QCOMPARE(rig->port.Logged(), QStringList());
    }

private slots:
    // Qt Test calls this before each test function and again before each row of a data table, so
    // nothing stored or moved by one row reaches the next. The rig comes first because the stage
    // and the slide are taken from it.
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        stage = rig->stage.get();
        slide = &rig->MakeSlide();
        store = std::make_unique<TfrmStorePosition>();
        goTo = std::make_unique<TfrmGoToPosition>();
        // Many tests expect (10000, 10000) as the position shown at the start and as the one left
        // alone by a refused move. Changing it here means changing those expectations.
        MoveStage(10000, 10000);
        rig->dialogs.Clear();
    }
    void cleanup()
    {
        // The dialogs have been given a pointer to the slide, so they go before the rig that owns
        // it.
        store.reset();
        goTo.reset();
        rig.reset();
    }

    // --- Store dialog ---

    void storeWithoutASlideForgetsTheEarlierOne()
    {
        // A valid slide is set first, so the null pointer checked below shows that the failed call
        // dropped the old slide rather than that none was ever set.
        QVERIFY(store->SetUp(slide));
        QVERIFY(!store->SetUp(nullptr));
        QCOMPARE(store->mscopeSlide, nullptr);
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Arrived in frmStorePosition.Setup without a valid microscopeSlide "
                             "object; please contact VNT."});
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
    }

    void storeShowsThePositionAndItsReference()
    {
        stage->maxExtensionX = 75000;
        stage->maxExtensionY = 25000;
        MoveStage(23600, 9700);
        ShowStore();
        QCOMPARE(store->windowTitle(), QStringLiteral("KorvelLite: Store Position"));
        QCOMPARE(Child<QLabel>(store.get(), "lblCurrentX")->text(),
                 QStringLiteral("Current X = 23600"));
        QCOMPARE(Child<QLabel>(store.get(), "lblCurrentY")->text(),
                 QStringLiteral("Current Y = 9700"));
        QCOMPARE(Child<QLabel>(store.get(), "lblEnglandFinderReference")->text(),
                 QStringLiteral("England Finder Reference:  = J23/2"));
        QCOMPARE(store->focusWidget(), Field(store.get(), "edtName"));
        QVERIFY(Child<QPushButton>(store.get(), "btnOK")->isDefault());
    }

    void storingANameAsTyped_data()
    {
        QTest::addColumn<QList<TStored>>("before");
        QTest::addColumn<QString>("name");
        // The reply given if the over-write question appears. Rows that expect no question pass
        // mrNone, and the column "asked" says whether the question must have been raised.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<TStored>>("after");
        QTest::addColumn<bool>("asked");
        // The stage is at (300, 400).
        const QList<TStored> a{{"A", 100, 200}};
        QTest::newRow("new name") << QList<TStored>{} << "A" << int(mrNone)
                                  << QList<TStored>{{"A", 300, 400}} << false;
        QTest::newRow("same name, over-write")
            << a << "A" << int(mrYes) << QList<TStored>{{"A", 300, 400}} << true;
        QTest::newRow("same name, keep") << a << "A" << int(mrNo) << a << true;
        // The typed "a" matches the stored "A". Over-writing changes the coordinates alone, so the
        // entry keeps its old spelling.
        QTest::newRow("other case finds it")
            << a << "a" << int(mrYes) << QList<TStored>{{"A", 300, 400}} << true;
        QTest::newRow("a leading blank is another name")
            << a << " A" << int(mrNone) << QList<TStored>{{"A", 100, 200}, {" A", 300, 400}}
            << false;
        // The positions file gives names back trimmed: blanks alone would be lost there.
        QTest::newRow("blanks only stores nothing") << a << "   " << int(mrNone) << a << false;
        // As with blanks alone, the dialog still closes as accepted, without a question or a
        // message; the list is simply left as it was.
        QTest::newRow("empty stores nothing") << a << "" << int(mrNone) << a << false;
        // With two entries named B, the lower-case "b" finds the first, at (1, 2), and moves it to
        // (300, 400). The second stays at (3, 4).
        QTest::newRow("the first of two")
            << QList<TStored>{{"B", 1, 2}, {"B", 3, 4}} << "b" << int(mrYes)
            << QList<TStored>{{"B", 300, 400}, {"B", 3, 4}} << true;
    }
    void storingANameAsTyped()
    {
        QFETCH(QList<TStored>, before);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QList<TStored>, after);
        QFETCH(bool, asked);
        Keep(before);
        MoveStage(300, 400);
        // The answer has to be waiting before Enter is pressed, because the question is raised
        // while that key is being handled.
        rig->dialogs.answers << answer;
        ShowStore();
        QTest::keyClicks(Field(store.get(), "edtName"), name);
        // Enter in the name field is OK, the default button.
        TypeKey(store.get(), Qt::Key_Return, "\r");
        QVERIFY(!store->isVisible());
        // Accepted is expected in each row, also where the user declines to over-write or the name
        // is blank. The result therefore does not tell whether anything was stored; the list does.
        QCOMPARE(store->result(), int(QDialog::Accepted));
        QCOMPARE(Text(Stored()), Text(after));
        QCOMPARE(rig->dialogs.Texts(), asked ? QStringList{overWrite} : QStringList{});
        if (asked)
            QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtConfirmation);
    }

    void cancelStoresNothing()
    {
        ShowStore();
        QTest::keyClicks(Field(store.get(), "edtName"), "Garnet");
        ClickButton(store.get(), "btnCancel");
        QVERIFY(!store->isVisible());
        QCOMPARE(store->result(), int(QDialog::Rejected));
        // The slide started without names, so an empty list shows that the typed one was dropped.
        QCOMPARE(slide->namedPosition, QStringList());
    }

    // After Help no control holds the focus; Enter then goes to OK for a stored name and back
    // to the name field otherwise.
    void enterAfterHelpChoosesWhereTheFocusGoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("focused");
        // Blanks around the name and its case are ignored here, so " home " counts as the stored
        // "Home". Storing is stricter: there a leading blank makes another name.
        QTest::newRow("stored") << " home " << "btnOK";
        QTest::newRow("new") << "garden" << "edtName";
        QTest::newRow("blank") << "  " << "edtName";
    }
    void enterAfterHelpChoosesWhereTheFocusGoes()
    {
        QFETCH(QString, name);
        QFETCH(QString, focused);
        // Has to exist before Help is clicked, since it collects the topics that the click opens.
        TManualViewer viewer(rig->home);
        Keep({{"Home", 1, 2}});
        ShowStore();
        QTest::keyClicks(Field(store.get(), "edtName"), name);
        ClickButton(store.get(), "btnHelp");
        QCOMPARE(viewer.OpenedTopics(), QStringList{"StepperStorePosition"});
        QCOMPARE(store->focusWidget(), nullptr);
        TypeKey(store.get(), Qt::Key_Return, "\r");
        // This Enter only moves the focus. The dialog stays open and the list below is unchanged,
        // even when the focus lands on OK.
        QVERIFY(store->isVisible());
        QCOMPARE(store->focusWidget(), Child<QWidget>(store.get(), qPrintable(focused)));
        QCOMPARE(slide->namedPosition, QStringList{"Home"});
    }

    // --- Go-to dialog: set-up and modes ---

    void goToWithoutASlideIsNotShown()
    {
        QVERIFY(!goTo->SetUp(nullptr));
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Arrived in frmGoToPosition.Setup without a valid microscopeSlide "
                             "object; please contact VNT."});
        QCOMPARE(rig->dialogs.messages[0].type, TMsgDlgType::mtWarning);
    }

    void goToStartsAtTheStagesPositionInAbsoluteMode()
    {
        Keep({{"Home", 1000, 2000}, {"Quartz", 5000, 6000}});
        ShowGoTo();
        QCOMPARE(goTo->windowTitle(), QStringLiteral("KorvelLite : Go To Position"));
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("10000"));
        QCOMPARE(Field(goTo.get(), "edtY")->text(), QStringLiteral("10000"));
        // The slide itself works out the expected reference, so this checks that the dialog shows
        // the slide's answer and not how a reference is computed.
        QCOMPARE(Field(goTo.get(), "edtEnglandRef")->text(),
                 slide->EnglandFinderReference(10000, 10000));
        QComboBox *names = Child<QComboBox>(goTo.get(), "cmbNamedPosition");
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->itemText(1), QStringLiteral("Quartz"));
        // The first name is already selected although the list is disabled in this mode. The
        // fields above still show the stage's position, not that of "Home".
        QCOMPARE(names->currentIndex(), 0);
        QVERIFY(Child<QRadioButton>(goTo.get(), "radGrpSelectModeItem0")->isChecked());
        QVERIFY(Field(goTo.get(), "edtX")->isEnabled());
        QVERIFY(!Field(goTo.get(), "edtEnglandRef")->isEnabled());
        QVERIFY(!names->isEnabled());
        QCOMPARE(goTo->movementBasis, quint8(0));
        QCOMPARE(goTo->focusWidget(), Child<QWidget>(goTo.get(), "btnGoTo"));
        QVERIFY(Child<QPushButton>(goTo.get(), "btnGoTo")->isEnabled());
        // Opening the dialog and filling its fields must not move the stage.
        VerifyNothingSent();
    }

    void withNoNamesTheNamedModeIsRefused()
    {
        ShowGoTo();
        QComboBox *names = Child<QComboBox>(goTo.get(), "cmbNamedPosition");
        QCOMPARE(names->count(), 0);
        // An empty combo box has no current entry, which Qt reports as -1.
        QCOMPARE(names->currentIndex(), -1);
        ChooseMode("radGrpSelectModeItem2");
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"There are no named positions currently stored"});
        // After the message the selection is back on the absolute mode, and the enabled fields and
        // movementBasis agree with it.
        QVERIFY(Child<QRadioButton>(goTo.get(), "radGrpSelectModeItem0")->isChecked());
        QVERIFY(Field(goTo.get(), "edtX")->isEnabled());
        QVERIFY(!names->isEnabled());
        QCOMPARE(goTo->movementBasis, quint8(0));
    }

    // --- Go-to dialog: absolute coordinates ---

    void aBadCoordinateDisablesGoToAndIsPutBackOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("x") << "edtX" << "Illegal x-coordinate; resetting.";
        QTest::newRow("y") << "edtY" << "Illegal y-coordinate; resetting.";
    }
    void aBadCoordinateDisablesGoToAndIsPutBackOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        ShowGoTo();
        QLineEdit *edit = Field(goTo.get(), qPrintable(field));
        TypeInto(edit, "12a");
        QVERIFY(!Child<QPushButton>(goTo.get(), "btnGoTo")->isEnabled());
        // Typing by itself moves nothing, although "1" and "12" were valid coordinates on the way.
        QCOMPARE(stage->CurrentX(), 10000);
        QCOMPARE(stage->CurrentY(), 10000);
        // Tab takes the focus out of the field, and it is on leaving that the bad text is reported
        // and replaced.
        TypeKey(goTo.get(), Qt::Key_Tab);
        QCOMPARE(rig->dialogs.Texts(), QStringList{message});
        // Every valid text on the way was the target in its turn: 12 was the last.
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QVERIFY(Child<QPushButton>(goTo.get(), "btnGoTo")->isEnabled());
        ClickButton(goTo.get(), "btnGoTo");
        // Only the edited axis changes; the other keeps the 10000 it had from the start. Commands
        // for both axes are expected all the same.
        const QPoint expected = field == QLatin1String("edtX") ? QPoint(12, 10000)
                                                               : QPoint(10000, 12);
        QCOMPARE(rig->Sent(2), AxisCommands(expected.x(), expected.y()));
        QVERIFY(goTo->isVisible());
    }

    void leavingAGoodCoordinateShowsItsReference()
    {
        stage->maxExtensionX = 75000;
        stage->maxExtensionY = 25000;
        ShowGoTo();
        TypeInto(Field(goTo.get(), "edtX"), "23600");
        // Moving on to y leaves the x field, and the Tab below leaves y, so the reference is
        // worked out from both new values.
        TypeInto(Field(goTo.get(), "edtY"), "9700");
        TypeKey(goTo.get(), Qt::Key_Tab);
        QCOMPARE(Field(goTo.get(), "edtEnglandRef")->text(), QStringLiteral("J23/2"));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void goToWithoutTwoIntegersNamesTheRange()
    {
        ShowGoTo();
        Field(goTo.get(), "edtY")->setText(QStringLiteral(""));
        // Called directly, so that the handler's own check is reached whether or not the button is
        // enabled; a field that is not an integer can disable it, as "12a" does above.
        goTo->btnGoToClick();
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Both x and y must be specified as integer values, in the range "
                             "[0, 52500], [0, 36900]"});
        VerifyNothingSent();
    }

    // --- Go-to dialog: England Finder ---

    void aLowerCaseReferenceIsRaisedAndTaken()
    {
        ShowGoTo();
        ChooseMode("radGrpSelectModeItem1");
        QLineEdit *reference = Field(goTo.get(), "edtEnglandRef");
        QVERIFY(reference->isEnabled());
        QVERIFY(!Field(goTo.get(), "edtX")->isEnabled());
        QCOMPARE(goTo->movementBasis, quint8(1));
        TypeInto(reference, "j23/2");
        // Not yet a reference: the stage's own position is what it stands for.
        QCOMPARE(Child<QLabel>(goTo.get(), "lblCoordsIn")->text(), QStringLiteral("(10000, 10000)"));
        QCOMPARE(Child<QLabel>(goTo.get(), "lblCoordsOut")->text(),
                 QStringLiteral("(10000, 10000)"));
        // Leaving the box raises the letter and converts the reference to the middle of its
        // quarter square. For J23/2 that is 23 * 1000 + 750 = 23750 and 9 * 1000 + 750 = 9750.
        TypeKey(goTo.get(), Qt::Key_Tab);
        QCOMPARE(reference->text(), QStringLiteral("J23/2"));
        QCOMPARE(Child<QLabel>(goTo.get(), "lblCoordsOut")->text(),
                 QStringLiteral("(23750, 9750)"));
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("23750"));
        QCOMPARE(Field(goTo.get(), "edtY")->text(), QStringLiteral("9750"));
        // Once the reference is taken over into x and y, movementBasis returns to absolute, and Go
        // To sends those coordinates.
        QCOMPARE(goTo->movementBasis, quint8(0));
        ClickButton(goTo.get(), "btnGoTo");
        QCOMPARE(rig->Sent(2), AxisCommands(23750, 9750));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void anInvalidReferenceDoesNotMove()
    {
        ShowGoTo();
        ChooseMode("radGrpSelectModeItem1");
        // This has the shape of a reference but is not accepted as one, so the coordinates stay at
        // the stage's position and no command goes out.
        TypeInto(Field(goTo.get(), "edtEnglandRef"), "I5/1");
        ClickButton(goTo.get(), "btnGoTo");
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Invalid EnglandFinder reference"});
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("10000"));
        VerifyNothingSent();
    }

    // Leaving the reference box for the named mode, which has no names, puts back the mode
    // whose field is enabled: the England Finder one.
    void aRefusedNamedModeKeepsTheEnglandFinderModeAfterAReference()
    {
        ShowGoTo();
        ChooseMode("radGrpSelectModeItem1");
        // A valid reference, so leaving the box converts it: column 34 and the left half of the
        // square give x = 34 * 1000 + 250 = 34250.
        TypeInto(Field(goTo.get(), "edtEnglandRef"), "K34/3");
        ChooseMode("radGrpSelectModeItem2");
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"There are no named positions currently stored"});
        // Taking a reference sets movementBasis back to 0, as the test of the lower-case reference
        // shows, so that value could not tell which mode to restore here.
        QVERIFY(Child<QRadioButton>(goTo.get(), "radGrpSelectModeItem1")->isChecked());
        QVERIFY(!Child<QRadioButton>(goTo.get(), "radGrpSelectModeItem0")->isChecked());
        QVERIFY(Field(goTo.get(), "edtEnglandRef")->isEnabled());
        QVERIFY(!Field(goTo.get(), "edtX")->isEnabled());
        // Leaving the box took the reference's position over.
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("34250"));
        VerifyNothingSent();
    }

    // A reference whose position lies beyond the travel is refused on leaving the box and on
    // Go To, naming the reference and the travel; the coordinates and the stage stay put.
    void aReferenceOutsideTheTravelIsRefused_data()
    {
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        QTest::newRow("calibrated, right of the travel")
            << true << "W60/2"
            << "The England Finder reference W60/2 lies at (61250, 21150), outside the stage's "
               "travel (x from 0 to 52500, y from 0 to 36900); the stage has not moved.";
        // Here x = 500 + 1000 + 750 = 2250 is fine, but y = -600 + 250 = -350 lies below zero.
        QTest::newRow("calibrated, below the travel")
            << true << "A1/4"
            << "The England Finder reference A1/4 lies at (2250, -350), outside the stage's "
               "travel (x from 0 to 52500, y from 0 to 36900); the stage has not moved.";
        QTest::newRow("uncalibrated, right of the travel")
            << false << "Z70/1"
            << "The England Finder reference Z70/1 lies at (70250, 25750), outside the stage's "
               "travel (x from 0 to 52500, y from 0 to 36900); the stage has not moved.";
    }
    void aReferenceOutsideTheTravelIsRefused()
    {
        QFETCH(bool, calibrated);
        QFETCH(QString, reference);
        QFETCH(QString, message);
        if (calibrated) {
            // 1000 units a square, column 0 from x = 500 and row A from y = -600.
            TEnglandFinderCalibration grid;
            // The corner lies 76 squares of 1000 from x = 500 and 25 squares from y = -600.
            // Changing any of these four values shifts the coordinates quoted in the messages of
            // the calibrated rows.
            grid.cornerX = 76500;
            grid.cornerY = 24400;
            grid.tenColumns = 10000;
            grid.tenRows = 10000;
            grid.StoreIn(*stage);
        }
        ShowGoTo();
        ChooseMode("radGrpSelectModeItem1");
        TypeInto(Field(goTo.get(), "edtEnglandRef"), reference);
        TypeKey(goTo.get(), Qt::Key_Tab);
        QCOMPARE(rig->dialogs.Texts(), QStringList{message});
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("10000"));
        QCOMPARE(Field(goTo.get(), "edtY")->text(), QStringLiteral("10000"));
        // Clears the message from leaving the box, so the next comparison shows that Go To refuses
        // the reference again by itself.
        rig->dialogs.Clear();
        ClickButton(goTo.get(), "btnGoTo");
        QCOMPARE(rig->dialogs.Texts(), QStringList{message});
        VerifyNothingSent();
        QCOMPARE(QPoint(stage->x, stage->y), QPoint(10000, 10000));
    }

    // --- Go-to dialog: named positions ---

    void theNamedModeTakesTheFirstEntryOfTheSelectedName()
    {
        Keep({{"B", 1000, 1100}, {"A", 2000, 2100}, {"B", 3000, 3100}});
        ShowGoTo();
        QComboBox *names = Child<QComboBox>(goTo.get(), "cmbNamedPosition");
        // Selects the second B, at (3000, 3100). Choosing the named mode then looks the name up
        // and lands on the first B, entry 0, so the stage is sent to (1000, 1100).
        names->setCurrentIndex(2);
        ChooseMode("radGrpSelectModeItem2");
        QCOMPARE(names->currentIndex(), 0);
        QVERIFY(names->isEnabled());
        QVERIFY(!Field(goTo.get(), "edtX")->isEnabled());
        QCOMPARE(goTo->focusWidget(), names);
        QCOMPARE(goTo->movementBasis, quint8(2));
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("1000"));
        QCOMPARE(Field(goTo.get(), "edtY")->text(), QStringLiteral("1100"));
        ClickButton(goTo.get(), "btnGoTo");
        QCOMPARE(rig->Sent(2), AxisCommands(1000, 1100));
        QCOMPARE(rig->dialogs.Texts(), QStringList());
    }

    void keysInTheNameListAreWarnedAboutAndStillChooseAName()
    {
        Keep({{"Home", 1000, 2000}, {"Quartz", 5000, 6000}});
        ShowGoTo();
        ChooseMode("radGrpSelectModeItem2");
        TypeKey(goTo.get(), Qt::Key_Down);
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"You cannot edit the name of a saved position in this version."});
        // The warning does not swallow the key: Down still moves the selection from "Home" to
        // "Quartz", and the coordinates follow.
        QCOMPARE(Child<QComboBox>(goTo.get(), "cmbNamedPosition")->currentText(),
                 QStringLiteral("Quartz"));
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("5000"));
        // Tab moves on without a word.
        TypeKey(goTo.get(), Qt::Key_Tab);
        // The messages were not cleared in between, so a count of one means that Tab added none.
        QCOMPARE(rig->dialogs.Texts().size(), 1);
        ClickButton(goTo.get(), "btnGoTo");
        QCOMPARE(rig->Sent(2), AxisCommands(5000, 6000));
    }

    void namesStoredWhileOpenAppearAtTheNextSetUp()
    {
        ShowGoTo();
        slide->AddSavedPoint(QStringLiteral("Late"), 700, 800);
        QCOMPARE(Child<QComboBox>(goTo.get(), "cmbNamedPosition")->count(), 0);
        // The open list does not follow the slide; SetUp has to be called again to fill it, which
        // works on a window already shown.
        QVERIFY(goTo->SetUp(slide));
        QCOMPARE(Child<QComboBox>(goTo.get(), "cmbNamedPosition")->itemText(0),
                 QStringLiteral("Late"));
        // SetUp shows the stage's position again and not the 700 of the name it has just listed.
        QCOMPARE(Field(goTo.get(), "edtX")->text(), QStringLiteral("10000"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStoredPositionDialogs)
#include "tst_StoredPositionDialogs.moc"
