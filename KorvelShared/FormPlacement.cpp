#include "FormPlacement.h"

#include "Dialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace {

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

void ReportPlacementError(const QWidget *form)
{
    ShowMessage(QStringLiteral("Could not position form ") +
                (form ? form->objectName() : QString()));
}

} // namespace

void CentreFormOnScreen(QWidget *form)
{
    CentreFormOnScreen(form, ScreenSize());
}

void CentreFormOnScreen(QWidget *form, QSize screen)
{
    if (!form) {
        ReportPlacementError(form);
        return;
    }
    form->move((screen.width() - form->width()) / 2, 100);
}

void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm)
{
    PlaceFormBesideMainForm(form, mainForm, ScreenSize());
}

void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm, QSize screen)
{
    try {
        if (!form || !mainForm) {
            ReportPlacementError(form);
            return;
        }
        int left = mainForm->x() + 8;
        int top = 100;
        if (left + form->width() > screen.width())
            left = std::max(0, screen.width() - form->width());
        if (top + form->height() > screen.height() - 30)
            top = std::max(0, screen.height() - form->height() - 30);
        form->move(left, top);
        if (form->width() > screen.width() + 12)
            MessageDlg(form->objectName() + QStringLiteral(" is too wide for the screen."),
                       TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        if (form->height() > screen.height() - 30)
            MessageDlg(form->objectName() + QStringLiteral(" is too high for the screen."),
                       TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    } catch (const std::exception &) {
        ReportPlacementError(form);
    }
}
