/*
 * Runs the host functions one after another on the same application object. hostBoard() and
 * hostCanvas(), for instance, fill in app.services(), whose entries are called later, so a new
 * subsystem needs its call here.
 */
#include "app/AllHosting.h"

#include "app/BoardHosting.h"
#include "app/CanvasHosting.h"
#include "app/DashboardHosting.h"
#include "app/EditorHosting.h"
#include "app/FocusHosting.h"
#include "app/FoldersHosting.h"
#include "app/ImportExportHosting.h"
#include "app/NoteListHosting.h"
#include "app/OnboardingHosting.h"
#include "app/PDFHosting.h"
#include "app/PanesHosting.h"
#include "app/SettingsHosting.h"
#include "app/SidebarHosting.h"

void hostEverySubsystem(PlumoraApp &app)
{
    hostEditor(app);
    hostFocus(app);
    hostDashboard(app);
    hostImportExport(app);
    hostCanvas(app);
    hostOnboarding(app);
    hostPDF(app);
    hostSettings(app);
    hostSidebar(app);
    hostFolders(app);
    hostNoteList(app);
    hostBoard(app);
    hostPanes(app);
}
