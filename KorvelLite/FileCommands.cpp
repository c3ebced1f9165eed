#include "FileCommands.h"

#include "ApplicationForms.h"
#include "ClassificationScheme.h"
#include "ClassificationSchemeDialog.h"
#include "Dialogs.h"
#include "KorvelLiteState.h"
#include "CountPairReader.h"
#include "SpecifyKeys.h"
#include "TernaryDiagramWindow.h"

#include <QFileInfo>

TFileCommands::TFileCommands(TApplicationForms &forms, CKLState *klState)
    : forms(forms), klState(klState)
{
}

void TFileCommands::KeyMapping()
{
    TfrmSpecifyKeys *keys = forms.frmSpecifyKeys;
    if (keys) {
        keys->SetUp(*klState, forms.dlgClassificationScheme);
        Dialogs().ExecModal(keys);
    }
}

void TFileCommands::ClassificationScheme()
{
    TdlgClassificationScheme *scheme = forms.dlgClassificationScheme;
    if (scheme && scheme->SetUp(ClassificationSettings::StoredScheme(), klState->lastDirectory))
        Dialogs().ExecModal(scheme);
}

void TFileCommands::TernaryDiagram()
{
    TfrmTernaryDiagram *diagram = forms.frmTernaryDiagram;
    if (!diagram)
        return;
    if (!diagram->isVisible()) {
        if (!diagram->SetUp(ClassificationSettings::StoredScheme(), klState->lastDirectory,
                            CountingRulesOf(*klState)))
            return;
        if (klState->logMode == lmPointCount && QFileInfo(klState->lgFileName1).isFile())
            diagram->AddPairQuietly(klState->lgFileName1);
        diagram->show();
    }
    diagram->raise();
    diagram->activateWindow();
}
