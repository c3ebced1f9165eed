// The slide configuration dialog driven as an operator drives it: typing into the boxes,
// leaving them, choosing a shape, OK and Cancel, on a slide lying on the simulated stage.

#include "KorvelError.h"
#include "SlideConfigure.h"
#include "SlideOnStage.h"
#include "WindowDriving.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The refusals are compared word for word, so a change of wording in the dialog has to be made
// here too.
const QString notAnInteger = QStringLiteral("Error: no. of steps must be an integer");
const QString notPositive = QStringLiteral("Error: no. of steps must be > 0");

} // namespace

// Each test gets a new rig, slide and dialog from init, sets the slide's fields, and hands Run a
// script that works the boxes while the dialog is up. The slide is checked afterwards, and so are
// values the script copied into locals. A QCOMPARE that fails inside a script returns from the
// script alone, so the test goes on after Run with the failure already recorded.
class TestSlideConfigure : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    // SetUp hands this dialog a bare pointer to the rig's stage, so it has to go before the rig
    // does.
    std::unique_ptr<TfrmSlideConfigure> dialog;
    // Not owned here: it points to the slide that MakeSlide returned by reference, and init sets
    // it again for each test.
    TMicroscopeSlide *slide = nullptr;

    QLineEdit *Box(const char *name) { return Child<QLineEdit>(dialog.get(), name); }

    // Replaces the box's text key by key, as the operator does.
    void Type(const char *name, const QString &text)
    {
        // Selecting everything first lets one Backspace empty the box, so an empty text simply
        // clears it. The box's handlers see each stage on the way: "40" arrives as empty, "4" and
        // then "40".
        QLineEdit *box = Box(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Moves the focus on to another box, which makes the box left run its exit handler.
    void Leave(const char *to = "edtNSteps") { Box(to)->setFocus(); }

    // click() does not move the focus, so a script that needs a box's exit handler to run before
    // OK calls Leave first.
    void Click(const char *name) { Child<QPushButton>(dialog.get(), name)->click(); }

    // Sets the dialog up and shows it as the main window does, running script while it is up.
    void Run(const std::function<void()> &script)
    {
        // The dialog reads the slide when it is set up and shown, so a test must put its starting
        // values into the slide before calling Run.
        dialog->SetUp(rig->stage.get(), slide);
        // The hook stands in for a modal loop: it shows the window, runs the script straight
        // through and returns the window's result. Capturing script by reference holds because
        // ExecModal calls the hook before Run returns.
        rig->dialogs.onExecModal = [&script](QDialog *window) {
            window->show();
            window->activateWindow();
            // A box gets the focus, and with it its exit handler, only in an active window. If
            // activation fails the script still runs, and the warning helps to explain the
            // failures that follow.
            if (!QTest::qWaitForWindowActive(window))
                qWarning("the dialog did not become active");
            script();
            return window->result();
        };
        Dialogs().ExecModal(dialog.get());
        // Each script has to close the dialog itself, with OK, Cancel or Escape; one that forgets
        // fails here.
        QVERIFY(!dialog->isVisible());
    }

    // Texts of the message boxes brought up since init. An empty list means that nothing
    // interrupted the operator.
    QStringList Messages() const { return rig->dialogs.Texts(); }
    // What a box refusing its text says beside it (its tool tip); empty when it is accepted.
    QString Explained(const char *name)
    {
        QLineEdit *box = Box(name);
        // A box that was never marked has no such property, which reads as false, so it counts as
        // accepted whatever its tool tip says.
        return box->property("refusedValue").toBool() ? box->toolTip() : QString();
    }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        // The axes differ so that mixing them up shows: 40 increments are 100 microns along x but
        // 40 along y.
        rig->stage->xIncrementInMicrons = 2.5;
        rig->stage->yIncrementInMicrons = 1.0;
        slide = &rig->MakeSlide();
        // Sizes are in centimetres and steps in microns, so half the length is 37500 microns and
        // half the height 12500. The limits in the step size tests come from these.
        slide->slideLength = 7.5;
        slide->slideHeight = 2.5;
        slide->nTarget = 100;
        slide->coverageShape = csRectangular;
        // Steps start as derived and zero, so a refused entry that was stored after all would show
        // in the value or in the method.
        slide->xStepSet = smDerived;
        slide->yStepSet = smDerived;
        slide->xStep = slide->yStep = 0;
        slide->xStepMicrons = slide->yStepMicrons = 0;
        dialog = std::make_unique<TfrmSlideConfigure>();
        // Drops whatever was recorded while the rig and dialog were built, so that Messages()
        // holds only what the test causes.
        rig->dialogs.Clear();
    }
    void cleanup()
    {
        dialog.reset();
        rig.reset();
    }

    void incrementsTypedShowMicronsAndOkSettlesOnMicrons()
    {
        QStringList whileTyping;
        QString afterLeaving;
        Run([&] {
            Type("edtStepSizeXincs", QStringLiteral("4"));
            whileTyping << Box("edtStepSizeX_microns")->text();
            // Typed on without Type, which would clear the box first. The 4 becomes 40, and the
            // microns box goes from 10 to 100 at 2.5 microns an increment.
            QTest::keyClicks(Box("edtStepSizeXincs"), QStringLiteral("0"));
            whileTyping << Box("edtStepSizeX_microns")->text();
            Leave();
            afterLeaving = Box("edtStepSizeX_microns")->text();
            Click("btnOK");
        });
        QCOMPARE(whileTyping, QStringList({"10", "100"}));
        // While typing the sibling shows the plain number; leaving the box rewrites it with three
        // decimals.
        QCOMPARE(afterLeaving, QStringLiteral("100.000"));
        QCOMPARE(Box("edtStepSizeXincs")->text(), QStringLiteral("40"));
        // Although increments were typed, OK records the step as given in microns and keeps both
        // figures, 100 microns and 40 increments. The untouched y step stays derived.
        QCOMPARE(slide->xStepSet, smUserSpecifiedMicrons);
        QCOMPARE(slide->xStepMicrons, 100.0);
        QCOMPARE(slide->xStep, 40);
        QCOMPARE(slide->yStepSet, smDerived);
        QCOMPARE(Messages(), QStringList());
    }

    // Tab moves on to the next box without being a key typed into the box left, so leaving
    // with it rewrites the sibling as leaving with the mouse does.
    void leavingWithTheKeyboardRewritesTheSibling_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("sibling");
        QTest::addColumn<QString>("expected");
        QTest::newRow("x, Tab") << "edtStepSizeXincs" << int(Qt::Key_Tab) << "edtStepSizeX_microns"
                                << "100.000";
        QTest::newRow("x, Shift+Tab")
            << "edtStepSizeXincs" << int(Qt::Key_Backtab) << "edtStepSizeX_microns"
            << "100.000";
        // Along y an increment is 1 micron, so the same 40 gives 40.000 here and not 100.000.
        QTest::newRow("y, Tab") << "edtStepSizeYincs" << int(Qt::Key_Tab) << "edtStepSizeY_microns"
                                << "40.000";
    }
    void leavingWithTheKeyboardRewritesTheSibling()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, sibling);
        QFETCH(QString, expected);
        // Named arrays keep the characters alive for the constData() pointers used inside the
        // script.
        const QByteArray typedIn = box.toLatin1();
        const QByteArray rewritten = sibling.toLatin1();
        QString afterLeaving;
        bool left = false;
        Run([&] {
            Type(typedIn.constData(), QStringLiteral("40"));
            QTest::keyClick(Box(typedIn.constData()), Qt::Key(key));
            // Shows that the key really moved the focus; typing alone would leave the sibling at
            // its undecorated number.
            left = !Box(typedIn.constData())->hasFocus();
            afterLeaving = Box(rewritten.constData())->text();
            Click("btnOK");
        });
        QVERIFY(left);
        QCOMPARE(afterLeaving, expected);
        QCOMPARE(Messages(), QStringList());
    }

    void micronsTypedShowIncrementsWhileTyping()
    {
        Run([&] {
            Type("edtStepSizeX_microns", QStringLiteral("101"));
            QCOMPARE(Box("edtStepSizeXincs")->text(), QStringLiteral("40")); // 40.4 rounded
            Leave();
            Click("btnOK");
        });
        // The microns stay as typed and are not pulled to a whole number of increments, which
        // would make them 40 x 2.5 = 100.
        QCOMPARE(slide->xStepMicrons, 101.0);
        QCOMPARE(slide->xStep, 40);
        QCOMPARE(slide->xStepSet, smUserSpecifiedMicrons);
    }

    void minusFiveExplainsTwoRefusalsInOrder()
    {
        QString atMinus;
        QString atFive;
        Run([&] {
            // A minus alone is not an integer yet, while -5 is one but not above zero, so the
            // explanation changes with the second key. Neither is stored, and OK still closes the
            // dialog with the box refused.
            Type("edtNSteps", QStringLiteral("-"));
            atMinus = Explained("edtNSteps");
            QTest::keyClicks(Box("edtNSteps"), QStringLiteral("5"));
            atFive = Explained("edtNSteps");
            Click("btnOK");
        });
        QCOMPARE(atMinus, notAnInteger);
        QCOMPARE(atFive, notPositive);
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(slide->nTarget, 100);
    }

    // A typing slip stores nothing, not even the valid number it began with, and brings up no
    // box: the field is marked and says why until it holds a valid value.
    void aTypingSlipStoresNothingAndIsExplainedBesideTheField_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("fixed");
        // The slip has a letter o as its second character. The first key makes "5", a valid
        // number, so the test also shows that this 5 does not remain in the slide.
        QTest::newRow("number of steps") << "edtNSteps" << "5o00" << notAnInteger << "500";
        QTest::newRow("x step in microns")
            << "edtStepSizeX_microns" << "5o00" << "Error: step size must be a valid no. of microns."
            << "500";
        QTest::newRow("y step in increments")
            << "edtStepSizeYincs" << "5o00"
            << "Error: step size (in increments) must be a valid integer" << "500";
    }
    void aTypingSlipStoresNothingAndIsExplainedBesideTheField()
    {
        QFETCH(QString, box);
        QFETCH(QString, slip);
        QFETCH(QString, explanation);
        QFETCH(QString, fixed);
        const QByteArray name = box.toLatin1();
        qint32 targetAfterSlip = 0;
        qint32 xStepAfterSlip = 0;
        qint32 yStepAfterSlip = 0;
        QString explainedAfterSlip;
        QString explainedAfterFix;
        Run([&] {
            Type(name.constData(), slip);
            // Copied before the correction, because the valid 500 typed next may change the slide.
            targetAfterSlip = slide->nTarget;
            xStepAfterSlip = slide->xStep;
            yStepAfterSlip = slide->yStep;
            explainedAfterSlip = Explained(name.constData());
            Type(name.constData(), fixed);
            explainedAfterFix = Explained(name.constData());
            Click("btnCancel");
        });
        // All three are checked in each row, so a slip in one box must not reach the others
        // either. Had the 5 microns of the x row stayed, xStep would be 2.
        QCOMPARE(targetAfterSlip, 100);
        QCOMPARE(xStepAfterSlip, 0);
        QCOMPARE(yStepAfterSlip, 0);
        QCOMPARE(explainedAfterSlip, explanation);
        QCOMPARE(explainedAfterFix, QString());
        // Read directly, since Explained returns an empty text for an unmarked box even if an old
        // tool tip were still there.
        QCOMPARE(Box(name.constData())->toolTip(), QString());
        QCOMPARE(Messages(), QStringList());
    }

    void aTypedNumberOfStepsBecomesTheTarget()
    {
        Run([&] {
            Type("edtNSteps", QStringLiteral("250"));
            Click("btnOK");
        });
        QCOMPARE(slide->nTarget, 250);
        // Besides the new target, a changed value has to leave the dialog's modified flag set.
        QVERIFY(dialog->modified);
    }

    // A target beyond what a stage can step would build a pattern too large for memory.
    void anAbsurdTargetIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("explanation");
        // The limit itself is accepted, so its explanation is empty; one more is refused and the
        // target stays at the 100 set by init.
        QTest::newRow("the limit") << "65535" << 65535 << QString();
        QTest::newRow("one beyond")
            << "65536" << 100
            << QString("Error: no. of steps must be at most 65535 (the most points a stage "
                       "can step to along one row of its travel)");
        // This still fits in a signed 32-bit integer, so it is refused for its size and not
        // because it could not be read as a number.
        QTest::newRow("two thousand million")
            << "2000000000" << 100
            << QString("Error: no. of steps must be at most 65535 (the most points a stage "
                       "can step to along one row of its travel)");
    }
    void anAbsurdTargetIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(int, target);
        Run([&] {
            Box("edtNSteps")->clear();
            // Puts the whole number in as one change. Typed key by key, 65536 would pass through
            // 6553, which is a valid target.
            Box("edtNSteps")->insert(typed);
            Click("btnOK");
        });
        // QTEST compares with the named column of the current row, so this column needs no QFETCH.
        QTEST(Explained("edtNSteps"), "explanation");
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(slide->nTarget, target);
    }

    void stepSizesBeyondHalfTheSlideOrTravelAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("slideHeight");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("stepMicrons");
        // Half of 2.5 cm is 12500 microns, so 15000 is too much.
        QTest::newRow("y beyond half the slide width")
            << "edtStepSizeY_microns" << 2.5 << "15000"
            << "Error: step size too large (greater than half the slide width)" << 0.0;
        // With a height of 5 cm half the slide is 25000 microns, which 20000 does not reach, so it
        // is the stage's travel that refuses it.
        QTest::newRow("y beyond half the y travel")
            << "edtStepSizeY_microns" << 5.0 << "20000"
            << "Error: step size too large (greater than half the maximum y-travel)" << 0.0;
        // Along x the limit is half of 7.5 cm, or 37500 microns: 15000 passes here and 40000 fails
        // in the next row.
        QTest::newRow("the same on x is accepted")
            << "edtStepSizeX_microns" << 2.5 << "15000" << QString() << 15000.0;
        QTest::newRow("x beyond half the slide length")
            << "edtStepSizeX_microns" << 2.5 << "40000"
            << "Error: step size too large (greater than half the slide length)" << 0.0;
        QTest::newRow("not a number") << "edtStepSizeY_microns" << 2.5 << "x"
                                      << "Error: step size must be a valid no. of cms." << 0.0;
    }
    void stepSizesBeyondHalfTheSlideOrTravelAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(double, slideHeight);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, stepMicrons);
        // Set before Run so that the dialog opens with this height.
        slide->slideHeight = slideHeight;
        const QByteArray name = box.toLatin1();
        Run([&] {
            Type(name.constData(), typed);
            Click("btnOK");
        });
        QCOMPARE(Explained(name.constData()), message);
        QCOMPARE(Messages(), QStringList());
        // The capital X occurs only in the names of the x boxes and picks the field to check. A
        // refused row expects 0, the value before typing, and not the 1500 passed through on the
        // way to 15000.
        const bool alongX = box.contains(QLatin1Char('X'));
        QCOMPARE(alongX ? slide->xStepMicrons : slide->yStepMicrons, stepMicrons);
    }

    void aRefusedStepIsNotSettledAsGivenByTheOperator()
    {
        Run([&] {
            Type("edtStepSizeY_microns", QStringLiteral("15000"));
            Click("btnOK");
        });
        // OK turns an accepted step into one given in microns, but here the box was refused, so
        // the step remains derived with both figures at zero.
        QCOMPARE(slide->yStepMicrons, 0.0);
        QCOMPARE(slide->yStep, 0);
        QCOMPARE(slide->yStepSet, smDerived);
    }

    void incrementsBeyondHalfTheExtensionShowTheWholeExtension()
    {
        Run([&] {
            // 30000 is below the 52500 increments available but above half of them, 26250. The
            // refusal names the whole extension and not the half that was exceeded.
            Type("edtStepSizeXincs", QStringLiteral("30000"));
            Click("btnOK");
        });
        QCOMPARE(Explained("edtStepSizeXincs"),
                 QStringLiteral("Error: step size too large (only 52500 increments available in "
                                "x direction)"));
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(slide->xStep, 0);
        QCOMPARE(slide->xStepSet, smDerived);
    }

    void clearingTheMicronsBoxGivesADerivedStep()
    {
        // Starts from a step the operator gave earlier, so that both boxes have something to show
        // when the dialog opens.
        slide->xStepSet = smUserSpecifiedMicrons;
        slide->xStepMicrons = 100;
        slide->xStep = 40;
        Run([&] {
            QCOMPARE(Box("edtStepSizeX_microns")->text(), QStringLiteral("100"));
            QCOMPARE(Box("edtStepSizeXincs")->text(), QStringLiteral("40"));
            Type("edtStepSizeX_microns", QString());
            Leave();
            Click("btnOK");
        });
        // Emptying the microns box is enough to make the step derived, even though the increments
        // box keeps showing its old 40.
        QCOMPARE(Box("edtStepSizeXincs")->text(), QStringLiteral("40"));
        QCOMPARE(slide->xStepSet, smDerived);
    }

    void theBoxesShowHowEachStepWasSet_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<qint32>("step");
        QTest::addColumn<double>("microns");
        QTest::addColumn<QString>("micronsBox");
        QTest::addColumn<QString>("incsBox");
        // The figure not stored is worked out from the other: 40 increments show as 100 microns,
        // and in the next row 101 microns show as 40 increments.
        QTest::newRow("increments") << int(smUserSpecifiedIncrements) << 40 << 0.0 << "100"
                                    << "40";
        QTest::newRow("microns") << int(smUserSpecifiedMicrons) << 0 << 101.0 << "101"
                                 << "40";
        // Figures are stored, but the operator did not give them, so both boxes stay blank.
        QTest::newRow("derived") << int(smDerived) << 40 << 100.0 << ""
                                 << "";
    }
    void theBoxesShowHowEachStepWasSet()
    {
        QFETCH(int, set);
        QFETCH(qint32, step);
        QFETCH(double, microns);
        QFETCH(QString, micronsBox);
        QFETCH(QString, incsBox);
        slide->xStepSet = TSetMethod(set);
        slide->xStep = step;
        slide->xStepMicrons = microns;
        // A target of zero means none was given and shows as an empty box, not as "0".
        slide->nTarget = 0;
        Run([&] {
            QCOMPARE(Box("edtStepSizeX_microns")->text(), micronsBox);
            QCOMPARE(Box("edtStepSizeXincs")->text(), incsBox);
            QCOMPARE(Box("edtNSteps")->text(), QString());
            QCOMPARE(Box("edtLength")->text(), QStringLiteral("7.5"));
            QCOMPARE(Box("edtHeight")->text(), QStringLiteral("2.5"));
            Click("btnCancel");
        });
        QCOMPARE(Messages(), QStringList());
    }

    void cancelRestoresEverythingButTheSkipHandling()
    {
        // Starts away from zero so that the check after Cancel can tell a reset from a restore.
        slide->handlingSkips = 1;
        slide->xStepSet = smUserSpecifiedIncrements;
        slide->xStep = 40;
        slide->xStepMicrons = 100;
        Run([&] {
            QCOMPARE(Child<QComboBox>(dialog.get(), "cmbAoIShape")->currentText(),
                     QStringLiteral("Rectangular"));
            Type("edtNSteps", QStringLiteral("250"));
            Type("edtStepSizeX_microns", QStringLiteral("50"));
            Type("edtStepSizeY_microns", QStringLiteral("80"));
            Type("edtLength", QStringLiteral("10"));
            Type("edtHeight", QStringLiteral("4"));
            // Leaves the height box, so that the 4 has been taken over by the time the slide is
            // checked.
            Leave("edtStepSizeXincs");
            auto *shapes = Child<QComboBox>(dialog.get(), "cmbAoIShape");
            shapes->setFocus();
            // One step down from Rectangular selects the single line, as the operator would do
            // with the keyboard.
            QTest::keyClick(shapes, Qt::Key_Down);
            // The edits reach the slide while the dialog is still open, the x step as 50 / 2.5 =
            // 20, so Cancel has to put the old values back and cannot merely drop what is in the
            // boxes.
            QCOMPARE(slide->coverageShape, csSingleLine);
            QCOMPARE(slide->nTarget, 250);
            QCOMPARE(slide->slideLength, 10.0);
            QCOMPARE(slide->slideHeight, 4.0);
            QCOMPARE(slide->xStep, 20);
            Click("btnCancel");
        });
        QCOMPARE(slide->nTarget, 100);
        QCOMPARE(slide->xStep, 40);
        QCOMPARE(slide->xStepMicrons, 100.0);
        QCOMPARE(slide->xStepSet, smUserSpecifiedIncrements);
        QCOMPARE(slide->yStepMicrons, 0.0);
        QCOMPARE(slide->yStepSet, smDerived);
        QCOMPARE(slide->slideLength, 7.5);
        QCOMPARE(slide->slideHeight, 2.5);
        QCOMPARE(slide->coverageShape, csRectangular);
        // The skip handling is the exception: it ends at 0 and does not return to 1.
        QCOMPARE(slide->handlingSkips, 0);
        // Cancel also closes with mrOk, so the result does not tell a caller which button was
        // used.
        QCOMPARE(dialog->result(), int(mrOk));
    }

    void escapeActsAsCancel()
    {
        Run([&] {
            Type("edtNSteps", QStringLiteral("7"));
            // Sent to the dialog and not to the box, after the 7 was typed; the target has to be
            // back at 100.
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        });
        QCOMPARE(slide->nTarget, 100);
    }

    void anOversizeSlideShowsNoShapeAndOkKeepsIt()
    {
        slide->coverageShape = csOversizeRect;
        // Starts at 0, a real index, so the check for -1 fails if the script never ran.
        int shown = 0;
        Run([&] {
            shown = Child<QComboBox>(dialog.get(), "cmbAoIShape")->currentIndex();
            Click("btnOK");
        });
        QCOMPARE(shown, -1);
        // OK with nothing selected must keep the shape and not replace it with one from the list.
        QCOMPARE(slide->coverageShape, csOversizeRect);
    }

    void anUnknownShapeIsReportedOnceAndNoShapeShown()
    {
        slide->coverageShape = csUnknown;
        int shown = 0;
        Run([&] {
            shown = Child<QComboBox>(dialog.get(), "cmbAoIShape")->currentIndex();
            Click("btnOK");
        });
        QCOMPARE(shown, -1);
        // Exactly one message for the whole visit: neither showing the dialog nor OK may repeat
        // it.
        QCOMPARE(Messages(), QStringList({"Unknown Area of Interest shape."}));
        QCOMPARE(slide->coverageShape, csUnknown);
    }

    void aSingleLineHasNoYStep()
    {
        Run([&] {
            QVERIFY(Box("edtStepSizeY_microns")->isEnabled());
            auto *shapes = Child<QComboBox>(dialog.get(), "cmbAoIShape");
            shapes->setCurrentIndex(1);
            // Setting the index from code does not emit activated, the signal of a choice made by
            // the operator, so the handler is called by hand.
            dialog->cmbAoIShapeChange();
            QVERIFY(!Box("edtStepSizeY_microns")->isEnabled());
            QVERIFY(!Box("edtStepSizeYincs")->isEnabled());
            // A single line still advances along x, so only the y boxes are disabled.
            QVERIFY(Box("edtStepSizeXincs")->isEnabled());
            Click("btnOK");
        });
        QCOMPARE(slide->coverageShape, csSingleLine);
    }

    void theSlideSizeIsTakenOnLeavingItsBox()
    {
        Run([&] {
            Type("edtLength", QStringLiteral("12.5"));
            Leave();
            // Text that is no number leaves the height at 2.5 and is explained beside the box,
            // while the length accepted before it stays.
            Type("edtHeight", QStringLiteral("abc"));
            Leave();
            Click("btnOK");
        });
        QCOMPARE(slide->slideLength, 12.5);
        QCOMPARE(slide->slideHeight, 2.5);
        QCOMPARE(Explained("edtHeight"), QStringLiteral("Height must be a valid number."));
        QCOMPARE(Messages(), QStringList());
    }

    void leavingABoxWithTextThatIsNoNumberIsReported()
    {
        Run([&] {
            Type("edtStepSizeXincs", QStringLiteral("4x"));
            Leave();
            Click("btnOK");
        });
        // This wording differs from the one expected while typing a bad number of increments, so
        // it shows that the exit handler looked at the box as well.
        QCOMPARE(Explained("edtStepSizeXincs"),
                 QStringLiteral("Invalid value of x step size (increments)"));
        QCOMPARE(Messages(), QStringList());
    }

    void setUpNeedsTheSlideAndTheStage()
    {
        // The dialog is not shown here, as SetUp itself has to throw. Each call passes one null
        // and one valid pointer, so the message shows which argument was missed; QFAIL ends the
        // test if nothing is thrown.
        try {
            dialog->SetUp(nullptr, slide);
            QFAIL("no error raised");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(),
                     QStringLiteral("steppingStage is nil (KorvelLite/SlideConfigure, line 113)"));
        }
        try {
            dialog->SetUp(rig->stage.get(), nullptr);
            QFAIL("no error raised");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(),
                     QStringLiteral("mSSlide is nil (KorvelLite/SlideConfigure, line 111)"));
        }
    }

    void aFailureWhileShowingLeavesTheBoxesWorking()
    {
        rig->stage->xIncrementInMicrons = 0; // a stored increment of 0
        // With the step given in microns, showing the form has to convert 100 microns to
        // increments, which an increment of 0 makes impossible.
        slide->xStepSet = smUserSpecifiedMicrons;
        slide->xStepMicrons = 100;
        slide->xStep = 40;
        Run([&] {
            Type("edtLength", QStringLiteral("10"));
            Leave();
            // The y axis still has its increment of 1 micron, so 80 microns must come out as 80
            // increments if the handlers work after the failure.
            Type("edtStepSizeY_microns", QStringLiteral("80"));
            Click("btnOK");
        });
        QCOMPARE(Messages().size(), 1);
        // Only the start is compared, which names the method that failed; the text of the error
        // after it is left open.
        QVERIFY2(Messages()[0].startsWith("TfrmSlideConfigure.FormShow error: "),
                 qPrintable(Messages()[0]));
        QCOMPARE(slide->slideLength, 10.0);
        QCOMPARE(slide->yStepMicrons, 80.0);
        QCOMPARE(slide->yStep, 80);
    }

    void theHiddenSkipHandlingStartsAtItsFirstItem()
    {
        // Whatever the slide held, the first item is selected when the dialog opens, and OK then
        // stores its index, 0, over the 5.
        slide->handlingSkips = 5;
        Run([&] {
            QVERIFY(Child<QRadioButton>(dialog.get(), "radGrpHandlingSkipsItem0")->isChecked());
            Click("btnOK");
        });
        QCOMPARE(slide->handlingSkips, 0);
    }
};

QTEST_MAIN(TestSlideConfigure)
#include "tst_SlideConfigure.moc"
