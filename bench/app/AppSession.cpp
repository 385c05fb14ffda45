/*
 * Prepares what the benchmark's actions run on: a generated library file in a temporary folder,
 * and the whole program started over it inside the benchmark's own process. The library comes from
 * a child process, which hands back the ids of one folder and two long notes as three lines on its
 * standard output. Those ids later lead the page, list and card helpers to their targets. The
 * helpers work as a user would, finding a widget on screen, sending it a click or key, then
 * waiting for the program to settle, so that each step starts from a finished screen.
 */
#include "AppSession.h"

#include "LibraryGenerator.h"
#include "support/ActionClock.h"
#include "support/UserInput.h"

#include "app/AllHosting.h"
#include "app/PlumoraApp.h"
#include "app/ShellKeys.h"
#include "notelist/ListButtons.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListHeader.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListView.h"
#include "platform/Settings.h"
#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>

namespace {

// The fixed seed gives the same words on every run, so figures from two runs compare; only the id
// is new each time.
Note longNote(const QString &title, int paragraphs, quint32 seed)
{
    Note note;
    note.id = QUuid::createUuid();
    note.title = title;
    QList<RichPara> paras;
    paras.reserve(paragraphs);
    QRandomGenerator random(seed);
    for (int p = 0; p < paragraphs; ++p) {
        RichPara para;
        RichRun run;
        run.text = LibraryGenerator::wordsOf(random, 12);
        para.runs.append(run);
        paras.append(para);
    }
    note.rich = RichDoc(paras);
    // The plain body is taken from the rich text, so the two forms of the note agree.
    note.setBody(note.rich->plain());
    note.createdAt = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    note.updatedAt = note.createdAt;
    return note;
}

} // namespace

AppLibrary::AppLibrary(int notes)
{
    QProcess writer;
    // The child's messages go straight to this process's standard error, which leaves its standard
    // output to the landmarks alone.
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--write-library"), QString::number(notes), folder()});
    // Waits without a time limit, since a large library can take long to write. A child that could
    // not be started gives false here too.
    const bool finished = writer.waitForFinished(-1);
    const std::optional<Landmarks> landmarks = Landmarks::fromText(writer.readAllStandardOutput());
    // Every later action depends on this file and its ids, so any failure ends the benchmark at
    // once.
    if (!finished || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0
        || !landmarks || !QFileInfo::exists(file()))
        qFatal("The library of %d notes could not be written", notes);
    bigFolder = landmarks->bigFolder;
    longNoteID = landmarks->longNoteID;
    veryLongNoteID = landmarks->veryLongNoteID;
}

std::optional<AppLibrary::Landmarks> AppLibrary::write(int notes, const QString &file)
{
    Landmarks landmarks;
    Library library = LibraryGenerator::make(notes);
    landmarks.bigFolder = library.folders.first().id;
    // Moves notes 0, 5, 10 and so on into the first folder: of 1,000 notes, the 200 from 0 to 995.
    // The two long notes are appended after this loop, so they stay out of that folder and do not
    // shift the count.
    for (qsizetype n = 0; n < library.notes.size(); n += 5)
        library.notes[n].folderID = landmarks.bigFolder;
    const Note typed = longNote(QStringLiteral("Nota lunga"), 3000, 11);
    landmarks.longNoteID = typed.id;
    library.notes.append(typed);
    const Note log = longNote(QStringLiteral("Registro di anni"), 50000, 13);
    landmarks.veryLongNoteID = log.id;
    library.notes.append(log);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.write(library.toJson()) || !out.flush())
        return std::nullopt;
    return landmarks;
}

// The order of the lines is the format: fromText() tells the three ids apart by position only, so
// both must change together.
QByteArray AppLibrary::Landmarks::text() const
{
    return bigFolder.toByteArray() + '\n' + longNoteID.toByteArray() + '\n'
           + veryLongNoteID.toByteArray() + '\n';
}

std::optional<AppLibrary::Landmarks> AppLibrary::Landmarks::fromText(const QByteArray &text)
{
    // Trimming drops the newline text() ends with; otherwise the split would give a fourth, empty
    // piece and the count below would fail.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() != 3)
        return std::nullopt;
    Landmarks landmarks{QUuid::fromString(QLatin1StringView(lines.at(0))),
                        QUuid::fromString(QLatin1StringView(lines.at(1))),
                        QUuid::fromString(QLatin1StringView(lines.at(2)))};
    // A line that is not a valid id parses to a null one, so this also turns away garbled output.
    if (landmarks.bigFolder.isNull() || landmarks.longNoteID.isNull()
        || landmarks.veryLongNoteID.isNull())
        return std::nullopt;
    return landmarks;
}

QString AppLibrary::file() const
{
    return dir.filePath(QStringLiteral("library.json"));
}

// Keeps only a reference to the library, which must therefore outlive this object. The data folder
// is put in the environment before the program is built and started.
RunningApp::RunningApp(const AppLibrary &library, Start start)
    : m_library(library)
{
    qputenv("PLUMORA_DATA_DIR", library.folder().toLocal8Bit());
    auto settings = std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>());
    settings->setBool(ShellKeys::tourDone, true);
    m_app = std::make_unique<PlumoraApp>(std::move(settings));
    hostEverySubsystem(*m_app);
    m_app->start();
    // An action that changes the library ends once its save is written.
    ActionClock::setBackgroundWork([this] {
        // takeApp() leaves m_app empty while this callback is still installed, hence the test
        // before the store is asked anything.
        return m_app
               && (m_app->store()->isWriting() || m_app->store()->isSavePending()
                   || QThreadPool::globalInstance()->activeThreadCount() > 0);
    });
    window()->resize(1440, 900);
    if (!QTest::qWaitForWindowExposed(window()))
        qWarning("the main window was not shown");
    // The condition never holds, so the wait runs its full 500 ms rather than ending when the
    // program falls idle.
    if (start == Start::Afresh)
        ActionClock::waitFor([] { return false; }, firstInputMs);
    else
        ActionClock::settle();
}

// The background callback captures this object, so it is withdrawn before the program it asks
// about is destroyed.
RunningApp::~RunningApp()
{
    // A program not quit goes whole, windows and all, as its quit would let
    // it: the process goes on to the next size, whose program must be the
    // only one to answer the shared libraries' notices (two stores of two
    // folders would switch the drawings' library back and forth for ever).
    ActionClock::setBackgroundWork({});
    m_app.reset();
}

// Like window() and settingsValue(), this needs a program still held: after takeApp() there is
// none to reach, and running() tells.
Store &RunningApp::store()
{
    return *m_app->store();
}

QWidget *RunningApp::window()
{
    return m_app->mainWindow();
}

QString RunningApp::settingsValue(const QString &key) const
{
    return m_app->settings().stringValue(key);
}

void RunningApp::showPage(Qt::Key key)
{
    tidy();
    static const QHash<int, QString> modes{{Qt::Key_0, QStringLiteral("home")},
                                           {Qt::Key_1, QStringLiteral("notes")},
                                           {Qt::Key_2, QStringLiteral("dashboard")},
                                           {Qt::Key_3, QStringLiteral("canva")},
                                           {Qt::Key_4, QStringLiteral("pdf")}};
    // The page on show is read from the program's own setting, so asking for it again sends no key
    // and costs no work.
    if (settingsValue(ShellKeys::homeMode) == modes.value(key))
        return;
    UserInput::key(window(), key, Qt::ControlModifier);
    ActionClock::settle();
}

// Each step settles before the next one looks, because closing one thing can change what is shown
// or active. Menus go one at a time until none is left.
void RunningApp::tidy()
{
    while (QMenu *menu = UserInput::shownMenu()) {
        menu->close();
        ActionClock::settle();
    }
    if (QWidget *question = UserInput::shownQuestion()) {
        question->close();
        ActionClock::settle();
    }
    // A selection ends as a user ends it, by "Fine" in the list's header:
    // the list leaves its selection mode too, which clearing the store's
    // selection alone would leave it in for the next action to start from.
    auto *notes = shown<NoteListView>();
    // Selection mode can be on with nothing selected, so both are tested. On a page without a note
    // list there is no button to click, and the store's selection is cleared directly below.
    if (notes && (notes->isSelecting() || !store().multiSelection().isEmpty())) {
        UserInput::click(notes->header()->selectButton());
        ActionClock::settle();
    }
    if (!store().multiSelection().isEmpty()) {
        store().setMultiSelection({});
        ActionClock::settle();
    }
    // Back from another window, as a click on the main one brings it back.
    if (QApplication::activeWindow() != window()) {
        window()->activateWindow();
        if (!QTest::qWaitForWindowActive(window()))
            qWarning("the main window did not become active");
        ActionClock::settle();
    }
}

NoteCardList *RunningApp::showList(const SidebarItem &item)
{
    tidy();
    showPage(Qt::Key_1);
    if (store().sidebarSelection() != item) {
        SidebarListView *sidebar = nullptr;
        if (const std::optional<QPoint> row = sidebarRow(item, &sidebar)) {
            UserInput::click(sidebar->viewport(), *row);
            ActionClock::settle();
        }
    }
    return shown<NoteCardList>();
}

// The point is in the coordinates of the list's viewport, so clicks must go there and not to the
// list itself.
std::optional<QPoint> RunningApp::cardOf(const QUuid &noteID, NoteCardList **list)
{
    *list = shown<NoteCardList>();
    if (!*list)
        return std::nullopt;
    const std::optional<int> row = (*list)->listModel()->rowOfNote(noteID);
    if (!row)
        return std::nullopt;
    const QModelIndex index = (*list)->listModel()->index(*row);
    const QRect before = (*list)->visualRect(index);
    // A card only partly in view is scrolled too. Its rectangle is then read again, since
    // scrolling has moved it.
    if (!(*list)->viewport()->rect().contains(before)) {
        (*list)->scrollTo(index, QAbstractItemView::PositionAtCenter);
        ActionClock::settle();
    }
    return (*list)->visualRect(index).center();
}

std::optional<QPoint> RunningApp::sidebarRow(const SidebarItem &item, SidebarListView **list)
{
    *list = shown<SidebarListView>();
    if (!*list)
        return std::nullopt;
    // Returns the first entry that matches. An entry's position in the list serves as its row in
    // the model.
    const auto rowWhere = [list](const std::function<bool(const SidebarEntry &)> &wanted)
            -> std::optional<QPoint> {
        const QList<SidebarEntry> &entries = (*list)->sidebarModel()->entries();
        for (int row = 0; row < entries.size(); ++row) {
            if (wanted(entries.at(row))) {
                const QModelIndex index = (*list)->sidebarModel()->index(row);
                (*list)->scrollTo(index);
                return (*list)->visualRect(index).center();
            }
        }
        return std::nullopt;
    };
    const auto isItem = [&item](const SidebarEntry &entry) {
        return entry.item == item;
    };
    if (const std::optional<QPoint> row = rowWhere(isItem))
        return row;
    // A folder in a folded section: the section's header unfolds it.
    const std::optional<QUuid> section =
            item.kind == SidebarItem::Kind::Folder ? store().sectionID(item.id) : std::nullopt;
    // Only a folder that belongs to a section can be hidden by folding; for anything else a
    // missing row is final.
    if (!section)
        return std::nullopt;
    const std::optional<QPoint> header = rowWhere([&section](const SidebarEntry &entry) {
        return entry.kind == SidebarEntry::Kind::SectionHeader && entry.id == *section;
    });
    if (!header)
        return std::nullopt;
    UserInput::click((*list)->viewport(), *header);
    ActionClock::settle();
    // Unfolding changes the entries, so the search starts over. The header is clicked once only: a
    // folder still not listed gives nothing.
    return rowWhere(isItem);
}

// The same search as in sidebarRow(), but by the entry's kind, as no item is needed to name the
// trash.
std::optional<QPoint> RunningApp::trashRow(SidebarListView **list)
{
    *list = shown<SidebarListView>();
    if (!*list)
        return std::nullopt;
    const QList<SidebarEntry> &entries = (*list)->sidebarModel()->entries();
    for (int row = 0; row < entries.size(); ++row) {
        if (entries.at(row).kind == SidebarEntry::Kind::Trash) {
            const QModelIndex index = (*list)->sidebarModel()->index(row);
            (*list)->scrollTo(index);
            return (*list)->visualRect(index).center();
        }
    }
    return std::nullopt;
}

bool RunningApp::clickCard(const QUuid &noteID, Qt::KeyboardModifiers modifiers)
{
    NoteCardList *list = nullptr;
    const std::optional<QPoint> card = cardOf(noteID, &list);
    if (!card)
        return false;
    UserInput::click(list->viewport(), *card, Qt::LeftButton, modifiers);
    ActionClock::settle();
    return true;
}

QUuid RunningApp::openNoteOfBigFolder()
{
    NoteCardList *list = showList(SidebarItem::folder(m_library.bigFolder));
    if (!list)
        return {};
    const QList<QUuid> &listed = list->listModel()->noteIDs();
    // Takes the middle of the list, row 100 when 200 are listed. The list must not be empty; the
    // notes write() puts in this folder see to that. The id is copied, so it holds even if the
    // click changes the list.
    const QUuid id = listed.at(listed.size() / 2);
    // Clicked again when another widget has the keys (a menu of the sidebar
    // leaves them there), so that Delete reaches the list.
    if (store().selectedNoteID() != id || !list->hasFocus())
        clickCard(id);
    return id;
}

// Looks for a folder without a parent whose section differs from the big folder's, which must
// still exist in the store.
QUuid RunningApp::folderElsewhere()
{
    const std::optional<Folder> big = store().folder(m_library.bigFolder);
    for (const Folder &folder : store().folders()) {
        if (!folder.parentID && folder.sectionID != big->sectionID)
            return folder.id;
    }
    // With no such folder the last one stands in, whatever its section or depth, so the store must
    // hold at least one.
    return store().folders().last().id;
}
