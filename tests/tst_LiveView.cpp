// The live view and the Camera settings: the view shows the virtual section at the stage's
// position and follows the stage, it never takes the keyboard from the window it stands
// beside, and the settings say when there is no camera and keep what OK stores.

#include "CameraFrameSource.h"
#include "CameraSettingsDialog.h"
#include "LiveView.h"
#include "SectionRecipe.h"
#include "SlideOnStage.h"
#include "VirtualSection.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The window that had the keyboard: it records the keys it is given.
class TKeyOwner : public QWidget
{
public:
    // The edit is made a child of the window and holds the focus in the test, so the window stands
    // for one in which the user is typing.
    TKeyOwner()
    {
        edit = new QLineEdit(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        resize(300, 100);
    }
    QLineEdit *edit;
    QString keys;

protected:
    // Only keys that reach the window itself are recorded. A letter typed into the edit is
    // consumed there and never gets this far.
    void keyPressEvent(QKeyEvent *event) override { keys += event->text(); }
};

// The view's section and the one it is compared with are both built from this recipe, so their
// frames can match.
TSectionRecipe Granite()
{
    TSectionRecipe recipe;
    QString error;
    SectionRecipe::Load(QStringLiteral("Granite"), recipe, error);
    return recipe;
}

} // namespace

class tst_LiveView : public QObject
{
    Q_OBJECT
private slots:
    void followsTheStage();
    void neverTakesTheKeyboard();
    void settingsWithoutACameraSaySo();
    void settingsAreStored();
    void badSettingsKeepTheDialogOpen_data();
    void badSettingsKeepTheDialogOpen();
};

void tst_LiveView::followsTheStage()
{
    // The fixture is declared before the view so that it is destroyed after it; the view is given
    // a plain pointer to the fixture's stage.
    TSlideOnStage fixture;
    TfrmLiveView view(nullptr);
    TCameraSettings settings;
    settings.device = CameraSettings::virtualSectionDevice;
    view.SetUp(fixture.stage.get(), std::make_unique<TVirtualSection>(Granite(), 3), settings);
    view.show();
    // The stage moves only after the view is shown, so the view has to follow it and not just read
    // the position once at the start.
    fixture.stage->MoveTo(12000, 8000);
    const QPointF there(12000 * fixture.stage->xIncrementInMicrons,
                        8000 * fixture.stage->yIncrementInMicrons);
    // The view catches up while events run, so the position is tried repeatedly and not read once.
    QTRY_COMPARE(view.FramePosition(), there);
    // The same recipe and the same seed, 3, must give the same section, which is what makes an
    // exact comparison of frames possible.
    TVirtualSection same(Granite(), 3);
    // Only the centre is set. The view's frame therefore has to match one made with the defaults
    // for everything else in the request.
    TFrameRequest request;
    request.centreMicrons = there;
    QCOMPARE(view.CurrentFrame(), same.Frame(request));
    // The label is in millimetres: 12000 steps of one micron read as 12.000 mm.
    QCOMPARE(view.findChild<QLabel *>("lblPosition")->text(),
             QStringLiteral("x 12.000 mm, y 8.000 mm, objective 10×"));
    SaveScreenshot(&view, QStringLiteral("live-view"));
}

void tst_LiveView::neverTakesTheKeyboard()
{
    TTempHome home;
    TRecordingDialogs dialogs;
    TKeyOwner owner;
    owner.show();
    owner.activateWindow();
    owner.edit->setFocus();
    // The owner must really be active before the view appears, or finding it active afterwards
    // would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QTRY_COMPARE(QApplication::focusWidget(), owner.edit);

    TfrmLiveView *view = ShowLiveView(&owner, nullptr);
    QVERIFY(view->isVisible());
    QVERIFY(view->testAttribute(Qt::WA_ShowWithoutActivating));
    // Waiting until the view is on screen gives the window system its chance to move the
    // activation before the two checks below.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QCOMPARE(QApplication::activeWindow(), &owner);
    QCOMPARE(QApplication::focusWidget(), owner.edit);
    // Only the view's direct children are held to this. Widgets nested inside them keep focus
    // policies of their own.
    for (QWidget *control : view->findChildren<QWidget *>())
        if (control->parentWidget() == view)
            QVERIFY2(control->focusPolicy() == Qt::NoFocus, qPrintable(control->objectName()));
    // A key pressed while the view is active goes on to the window it stands beside.
    QTest::keyClick(view, Qt::Key_Q, Qt::NoModifier);
    // The key was sent straight to the view, so it can be in the owner's record only if the view
    // passed it on.
    QCOMPARE(owner.keys, QStringLiteral("q"));
    // Shown again, it is the same window.
    QCOMPARE(ShowLiveView(&owner, nullptr), view);
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_LiveView::settingsWithoutACameraSaySo()
{
    if (!CameraSources::Cameras().isEmpty())
        QSKIP("This machine has a camera");
    TTempHome home;
    TdlgCameraSettings dialog;
    dialog.SetUp(CameraSettings::Stored());
    auto *devices = dialog.findChild<QComboBox *>("cmbDevice");
    QCOMPARE(devices->count(), 1);
    QCOMPARE(devices->currentText(), QStringLiteral("Virtual thin section"));
    // A label inside a window that is not shown counts as invisible, so the dialog has to be shown
    // before the label is checked.
    dialog.show();
    auto *noCamera = dialog.findChild<QLabel *>("lblNoCamera");
    QCOMPARE(noCamera->text(), QStringLiteral("No camera found"));
    QVERIFY(noCamera->isVisible());
    QCOMPARE(CameraSources::NoCameraText(), QStringLiteral("No camera found"));
    // A camera chosen before and gone now stays chosen, and the live view says it is missing.
    TCameraSettings gone;
    gone.device = QStringLiteral("USB microscope camera");
    dialog.SetUp(gone);
    // SetUp fills the list afresh on a dialog already in use: the virtual section and the missing
    // camera make 2, with nothing left from the first call.
    QCOMPARE(devices->count(), 2);
    QCOMPARE(devices->currentText(), gone.device);
    // The seed belongs to the virtual section, so the box is off while a camera is chosen.
    QVERIFY(!dialog.findChild<QLineEdit *>("edtSeed")->isEnabled());
    QString error;
    QVERIFY(!CameraSources::Make(gone, error));
    QCOMPARE(error, QStringLiteral("The camera \"USB microscope camera\" is not connected."));
}

void tst_LiveView::settingsAreStored()
{
    TTempHome home;
    TRecordingDialogs dialogs;
    TdlgCameraSettings dialog;
    dialog.SetUp(CameraSettings::Stored());
    dialog.findChild<QComboBox *>("cmbRecipe")->setCurrentText(QStringLiteral("Sandstone"));
    // This is 2^64 - 1, the largest seed. A detour through a signed or floating-point number would
    // not bring it back intact.
    dialog.findChild<QLineEdit *>("edtSeed")->setText(QStringLiteral("18446744073709551615"));
    // Item 3 is the 40× objective and item 1 below is 800 by 600, as the values read back at the
    // end show.
    dialog.findChild<QComboBox *>("cmbObjective")->setCurrentIndex(3);
    dialog.findChild<QComboBox *>("cmbResolution")->setCurrentIndex(1);
    auto *saving = dialog.findChild<QComboBox *>("cmbSaveFrames");
    QCOMPARE(saving->count(), 3);
    QCOMPARE(saving->itemText(2), QStringLiteral("on request (key)"));
    saving->setCurrentIndex(1);
    dialog.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialogs.messages.isEmpty());
    // The file is looked at as well as read back, so a wrong name used alike for writing and
    // reading would still be noticed.
    const QByteArray stored = ReadFileBytes(home.RegistryFile(QStringLiteral("\\Software\\KorvelLite")));
    QVERIFY2(stored.contains("CameraRecipe=Sandstone"), stored.constData());
    QVERIFY(stored.contains("CameraSeed=18446744073709551615"));
    QVERIFY(stored.contains("CameraSaveFrames=every point"));
    const TCameraSettings read = CameraSettings::Stored();
    QCOMPARE(read.device, QStringLiteral("Virtual thin section"));
    QCOMPARE(read.recipe, QStringLiteral("Sandstone"));
    QCOMPARE(read.seed, quint64(18446744073709551615ULL));
    QCOMPARE(read.objective, 40.0);
    QCOMPARE(read.resolution, QSize(800, 600));
    QCOMPARE(read.saving, TFrameSaving::fsEveryPoint);
}

void tst_LiveView::badSettingsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("message");
    // One more than the largest 64-bit value, so the number must be refused and not wrap round to
    // 0.
    QTest::newRow("seed beyond 64 bits")
        << "Granite" << "18446744073709551616"
        << "The seed must be a whole number from 0 to 18446744073709551615.";
    QTest::newRow("missing recipe file")
        << "/nonexistent/rock.json" << "1"
        << "Cannot read the recipe \"/nonexistent/rock.json\": No such file or directory.";
    // This file exists and can be read, so the refusal has to come from its contents and not from
    // opening it.
    QTest::newRow("recipe that is not one")
        << QStringLiteral(KORVEL_TEST_DATA) + "/../CMakeLists.txt" << "1"
        << "Cannot use the recipe \"" + QStringLiteral(KORVEL_TEST_DATA) +
               "/../CMakeLists.txt\": The recipe is not a JSON object.";
}

void tst_LiveView::badSettingsKeepTheDialogOpen()
{
    QFETCH(QString, recipe);
    QFETCH(QString, seed);
    QFETCH(QString, message);
    TTempHome home;
    TRecordingDialogs dialogs;
    TdlgCameraSettings dialog;
    dialog.SetUp(CameraSettings::Stored());
    // The dialog is shown first so that its being visible after the click means that OK did not
    // close it.
    dialog.show();
    dialog.findChild<QComboBox *>("cmbRecipe")->setCurrentText(recipe);
    dialog.findChild<QLineEdit *>("edtSeed")->setText(seed);
    dialog.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(dialogs.Texts(), QStringList{message});
    QVERIFY(dialog.isVisible());
    // The temporary home starts without this file, so its absence shows that nothing at all was
    // stored, not even the setting that was valid.
    QVERIFY(!QFile::exists(home.RegistryFile(QStringLiteral("\\Software\\KorvelLite"))));
}

QTEST_MAIN(tst_LiveView)
#include "tst_LiveView.moc"
