/*
 * Creates the menu commands as actions, fills the menu bar with them and keeps their enabled,
 * checked and text states current. The constructor registers each action under its title without
 * the mnemonic mark, and populate() and refresh() find it again by that title, so the wording must
 * agree in all three. Most commands only write to the store, the settings or the navigation, or
 * call a service that may be absent. Signals from the store and the settings lead back to
 * refresh().
 */
#include "app/MenuCommands.h"

#include "app/Navigation.h"
#include "app/NewNoteKeys.h"
#include "app/ShellKeys.h"
#include "appearance/CommandKeys.h"
#include "onboarding/AboutPlumora.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

namespace {

// A fixed key for the one action whose shown text changes, the same in every language.
const QString focusTitle = QStringLiteral("Focus");

// A menu item's text as it reads: without the mark before its letter.
QString withoutMnemonic(const QString &text)
{
    // "&Nuova nota" gives "Nuova nota" and "A && B" gives "A & B"; a lone "&" at the very end has
    // no letter to mark and is kept.
    QString plain;
    plain.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) == u'&' && at + 1 < text.size())
            ++at; // "&&" stands for "&"
        plain.append(text.at(at));
    }
    return plain;
}

} // namespace

// The services must be in place before this runs, since some commands are enabled here once and
// for all. Actions are made before the signals are connected and before the first refresh(), which
// looks them up.
MenuCommands::MenuCommands(Navigation &navigation, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_store(navigation.store())
    , m_settings(settings)
    , m_themes(new QActionGroup(this))
{
    // File.
    add(tr("&Nuova nota"), CommandKeys::newNote, [this] {
        // The hold comes before the request, so it is already in place whatever the request sets
        // off.
        m_navigation.newNoteKeys().hold();
        m_store.requestNewNote();
    });
    add(tr("Nuova &cartella"), CommandKeys::newFolder, &MenuCommands::newFolder);
    add(tr("Nuova &sezione"), CommandKeys::newSection, &MenuCommands::newSection);
    add(tr("Salva &ora"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_store.saveNow(); });
    const ShellServices &services = m_navigation.services();
    // Builds one handler per format. The inner function copies the format, as the outer call is
    // over long before the command runs, and reads the selection at that moment. With no note
    // selected, or no export service, it does nothing.
    auto exportNote = [this](const QString &format) {
        return [this, format] {
            const std::optional<QUuid> selected = m_store.selectedNoteID();
            if (selected && m_navigation.services().exportNote)
                m_navigation.services().exportNote(*selected, format);
        };
    };
    add(tr("Esporta nota come &PDF…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        exportNote(QStringLiteral("pdf")));
    add(tr("Esporta nota come &Word…"), QKeySequence(), exportNote(QStringLiteral("word")));
    add(tr("Esporta nota come &Markdown…"), QKeySequence(Qt::CTRL | Qt::Key_E),
        exportNote(QStringLiteral("markdown")));
    // Asks for the current folder when the command runs. Without one it must stop, because an
    // empty folder handed to the same service means all the notes.
    add(tr("Esporta ca&rtella come Markdown…"), QKeySequence(), [this] {
        const std::optional<QUuid> folder = m_store.currentFolderID();
        if (folder && m_navigation.services().exportFolder)
            m_navigation.services().exportFolder(folder);
    });
    // Shares the service of the folder export; std::nullopt in place of a folder asks for
    // everything.
    add(tr("Esporta &tutte le note in Markdown…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
        [this] {
            if (m_navigation.services().exportFolder)
                m_navigation.services().exportFolder(std::nullopt);
        });

    // View.
    add(tr("&Bacheca"), CommandKeys::board, [this] { setMode(QStringLiteral("home")); });
    add(tr("&Note"), CommandKeys::notes, [this] { m_navigation.askPage(HomeMode::Notes); });
    add(tr("&Dashboard"), CommandKeys::dashboard, [this] { setMode(QStringLiteral("dashboard")); });
    add(tr("&Lavagna"), CommandKeys::canvas, [this] {
        // Cleared before the mode changes, so the list is already due to show when the page comes
        // up.
        m_settings.setBool(ShellKeys::canvaHideList, false);
        setMode(QStringLiteral("canva"));
    });
    add(tr("&PDF"), CommandKeys::pdf, [this] {
        m_settings.setBool(ShellKeys::pdfHideList, false);
        setMode(QStringLiteral("pdf"));
    });
    add(tr("&Mostra o nascondi barra ed elenco"), CommandKeys::togglePanels,
        &MenuCommands::togglePanels);
    add(tr("&Apri un secondo riquadro accanto"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right),
        [this] { openSplit(false); });
    add(tr("Apri un secondo riquadro &sotto"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down),
        [this] { openSplit(true); });
    add(tr("Passa all'altro &riquadro"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Backslash),
        &MenuCommands::switchPane);
    add(tr("Scambia &i riquadri"), QKeySequence(), &MenuCommands::swapPanes);
    add(tr("&Chiudi il secondo riquadro"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W),
        &MenuCommands::closeSplit);
    add(tr("Apri &un PDF accanto…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        &MenuCommands::openPDFBeside);
    // add() has filed this action under its translated title; this second entry files it under the
    // fixed key that populate() and refresh() use.
    m_actions.insert(focusTitle, add(tr("&Focus"), CommandKeys::focus, &MenuCommands::toggleFocus));

    // Tema.
    const QList<std::pair<QString, QString>> themes{{tr("&Automatico"), QStringLiteral("auto")},
                                                    {tr("&Chiaro"), QStringLiteral("light")},
                                                    {tr("&Scuro"), QStringLiteral("dark")}};
    for (const auto &[title, value] : themes) {
        // The capture is written out as value = value because C++17 does not let a lambda capture
        // a structured binding by its name alone.
        QAction *theme = add(title, QKeySequence(), [this, value = value] {
            m_settings.setString(ShellKeys::themeID, value);
        });
        theme->setCheckable(true);
        // The stored setting value travels with the entry, and refresh() compares it with the
        // setting to choose the checked one.
        theme->setData(value);
        m_themes->addAction(theme);
    }

    // Help.
    add(tr("&Tour della Bacheca"), QKeySequence(), &MenuCommands::startTour);
    add(tr("Invia un &feedback…"), QKeySequence(), [this] { m_store.setShowFeedback(true); });
    add(tr("&Note tutorial"), QKeySequence(), &MenuCommands::openTutorialNotes);
    add(tr("&Aggiungi le note di esempio"), QKeySequence(), [this] {
        if (m_navigation.services().addExampleContent)
            m_navigation.services().addExampleContent();
    });
    // The about role lets Qt move the entry to the application menu on systems that have one, such
    // as macOS.
    add(tr("&Informazioni su Plumora"), QKeySequence(), [] {
        AboutPlumora::open(QApplication::activeWindow());
    })->setMenuRole(QAction::AboutRole);

    // The services that some commands need may be missing.
    action(tr("Esporta tutte le note in Markdown…"))->setEnabled(bool(services.exportFolder));
    // Decided from the services as they stand now. refresh() does not touch this command again, so
    // a service that arrives later would leave it grey.
    action(tr("Apri un PDF accanto…"))->setEnabled(bool(services.importPDF));
    action(tr("Aggiungi le note di esempio"))->setEnabled(bool(services.addExampleContent));

    // The commands that depend on the selection, the list, the panes and focus.
    for (auto signal : {&Store::selectedNoteIDChanged, &Store::sidebarSelectionChanged,
                        &Store::splitOpenChanged, &Store::focusModeChanged})
        connect(&m_store, signal, this, &MenuCommands::refresh);
    // The theme is the only setting refresh() reads, so other keys are let pass.
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == ShellKeys::themeID)
            refresh();
    });
    refresh();
}

// Files the action under its plain title, so two commands must not read the same: the later would
// replace the earlier in the lookup, though both stay in m_order. The shortcut starts to work once
// populate() has put the action in a window's menu.
QAction *MenuCommands::add(const QString &title, const QKeySequence &shortcut,
                           std::function<void()> run)
{
    auto *created = new QAction(title, this);
    created->setShortcut(shortcut);
    connect(created, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions.insert(withoutMnemonic(title), created);
    m_order.append(created);
    return created;
}

// Wraps a member function so that both kinds of command pass through the same registration.
QAction *MenuCommands::add(const QString &title, const QKeySequence &shortcut,
                           void (MenuCommands::*slot)())
{
    return add(title, shortcut, [this, slot] { (this->*slot)(); });
}

// An unknown title gives null, and refresh() uses the result without looking. The title must
// therefore match the registered one letter for letter, with the single "…" character and no "&".
QAction *MenuCommands::action(const QString &title) const
{
    return m_actions.value(title);
}

// In order of creation, the theme choices included. The lookup table would not do here: it is
// unordered and can hold Focus under two keys.
QList<QAction *> MenuCommands::actions() const
{
    return m_order;
}

// Adds the shared actions to the bar and makes no copies, so a later change by refresh() shows in
// the menus at once. The settings and quit entries appear only if they were set before this call.
void MenuCommands::populate(QMenuBar *bar) const
{
    auto addAll = [this](QMenu *menu, const QStringList &titles) {
        // An empty title, written {} in the lists below, stands for a separator.
        for (const QString &title : titles) {
            if (title.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(action(title));
        }
    };
    QMenu *file = bar->addMenu(tr("&File"));
    addAll(file, {tr("Nuova nota"),
                  tr("Nuova cartella"),
                  tr("Nuova sezione"),
                  {},
                  tr("Salva ora"),
                  {},
                  tr("Esporta nota come PDF…"),
                  tr("Esporta nota come Word…"),
                  tr("Esporta nota come Markdown…"),
                  tr("Esporta cartella come Markdown…"),
                  tr("Esporta tutte le note in Markdown…")});
    if (m_settingsAction || m_quit)
        file->addSeparator();
    if (m_settingsAction)
        file->addAction(m_settingsAction);
    if (m_quit)
        file->addAction(m_quit);

    QMenu *view = bar->addMenu(tr("&Vista"));
    addAll(view, {tr("Bacheca"),
                  tr("Note"),
                  tr("Dashboard"),
                  tr("Lavagna"),
                  tr("PDF"),
                  tr("Mostra o nascondi barra ed elenco"),
                  {},
                  tr("Apri un secondo riquadro accanto"),
                  tr("Apri un secondo riquadro sotto"),
                  tr("Passa all'altro riquadro"),
                  tr("Scambia i riquadri"),
                  tr("Chiudi il secondo riquadro"),
                  tr("Apri un PDF accanto…"),
                  focusTitle});

    QMenu *theme = bar->addMenu(tr("&Tema"));
    // The group keeps the order in which the constructor added them: automatic, light, dark.
    theme->addActions(m_themes->actions());

    QMenu *help = bar->addMenu(tr("&Aiuto"));
    addAll(help, {tr("Tour della Bacheca"),
                  tr("Invia un feedback…"),
                  {},
                  tr("Note tutorial"),
                  tr("Aggiungi le note di esempio"),
                  {},
                  tr("Informazioni su Plumora")});

    // F10 opens the first menu, as on the desktop; the arrows go on from it.
    if (QWidget *window = bar->window(); window && window != bar) {
        // The window owns the shortcut, while the connection has the bar as its context and ends
        // with it. A bar without a parent is its own window and gets no shortcut.
        auto *menus = new QShortcut(QKeySequence(Qt::Key_F10), window);
        QObject::connect(menus, &QShortcut::activated, bar, [bar] {
            if (!bar->actions().isEmpty())
                bar->setActiveAction(bar->actions().constFirst());
        });
    }
}

// Recomputes every state that can change from the store, the settings and the services, so it does
// not matter which signal called it or how many came.
void MenuCommands::refresh()
{
    const ShellServices &services = m_navigation.services();
    const bool noteSelected = m_store.selectedNoteID().has_value();
    action(tr("Esporta nota come PDF…"))->setEnabled(noteSelected && bool(services.exportNote));
    action(tr("Esporta nota come Word…"))->setEnabled(noteSelected && bool(services.exportNote));
    action(tr("Esporta nota come Markdown…"))
            ->setEnabled(noteSelected && bool(services.exportNote));
    // Depends on the current folder alone: a folder can be exported with no note selected.
    action(tr("Esporta cartella come Markdown…"))
            ->setEnabled(m_store.currentFolderID().has_value() && bool(services.exportFolder));
    const bool split = m_store.splitOpen();
    action(tr("Passa all'altro riquadro"))->setEnabled(split);
    action(tr("Scambia i riquadri"))->setEnabled(split);
    action(tr("Chiudi il secondo riquadro"))->setEnabled(split);
    // Only the shown text changes; the action stays filed under focusTitle, so the next lookup
    // still finds it.
    action(focusTitle)->setText(m_store.focusMode() ? tr("Esci dal &focus") : tr("&Focus"));

    // With nothing stored the automatic theme is checked. setChecked() does not emit triggered, so
    // marking an entry here does not write the setting again.
    const QString theme = m_settings.stringValue(ShellKeys::themeID, QStringLiteral("auto"));
    for (QAction *entry : m_themes->actions())
        entry->setChecked(entry->data().toString() == theme);
}

// Writes the page's raw name to the same key that LaunchMigration::run() sets at launch, and
// leaves the change of page to whoever follows the settings.
void MenuCommands::setMode(const QString &raw)
{
    m_settings.setString(ShellKeys::homeMode, raw);
}

void MenuCommands::newFolder()
{
    const std::optional<QUuid> current = m_store.currentFolderID();
    NewFolderRequest request;
    request.parentID = current;
    request.noSection = !current.has_value();
    m_store.setNewFolderRequest(request);
}

void MenuCommands::newSection()
{
    // The section is made first, because both the selection and the renaming need its id.
    const QUuid id = m_store.newSection();
    m_store.setSidebarSelection(SidebarItem::section(id));
    m_store.setRenamingSectionID(id);
}

void MenuCommands::togglePanels()
{
    m_navigation.togglePanels();
}

void MenuCommands::openSplit(bool stacked)
{
    // The panes belong to the notes page, so that page is asked for first.
    setMode(QStringLiteral("notes"));
    // A split already open keeps its item and only changes its arrangement; a closed one opens
    // with none, whatever it held before.
    const std::optional<PaneItem> item =
            m_store.splitOpen() ? m_store.splitItem() : std::optional<PaneItem>();
    // Arrangement and item are set before the split opens, so it does not open with old ones. The
    // second pane, number 1, is made active last, once it is there.
    m_store.setSplitStacked(stacked);
    m_store.setSplitItem(item);
    m_store.setSplitOpen(true);
    m_store.setActivePane(1);
}

void MenuCommands::switchPane()
{
    // Panes are numbered 0 and 1, so the subtraction gives the other: 1 - 0 = 1 and 1 - 1 = 0.
    if (m_store.splitOpen())
        m_store.setActivePane(1 - m_store.activePane());
}

void MenuCommands::swapPanes()
{
    // Turns one flag over, so a second call brings the first order back; the items and the active
    // pane are not set here.
    if (m_store.splitOpen())
        m_store.setSplitSwapped(!m_store.splitSwapped());
}

void MenuCommands::closeSplit()
{
    if (m_store.splitOpen())
        m_store.closeSplit();
}

void MenuCommands::openPDFBeside()
{
    setMode(QStringLiteral("notes"));
    const auto &importPDF = m_navigation.services().importPDF;
    if (!importPDF)
        return;
    // The import chooses when to call back, perhaps after this object is gone. The guarded pointer
    // is then null and the result is dropped.
    QPointer<MenuCommands> self(this);
    importPDF([self](const QUuid &id) {
        if (!self)
            return;
        // The split changes only once there is a PDF to show; if the import never calls back, the
        // panes stay as they were.
        self->m_store.setSplitItem(PaneItem::pdf(id));
        self->m_store.setSplitOpen(true);
        self->m_store.setActivePane(1);
    });
}

void MenuCommands::toggleFocus()
{
    // The menu text is not changed here: the store's focusModeChanged signal brings refresh() to
    // do it.
    m_store.setFocusMode(!m_store.focusMode());
}

void MenuCommands::startTour()
{
    // The tour is not run from here: the board is asked for, then the mark that the tour was done
    // is taken back.
    setMode(QStringLiteral("home"));
    m_settings.setBool(ShellKeys::tourDone, false);
}

void MenuCommands::openTutorialNotes()
{
    setMode(QStringLiteral("notes"));
    // Emptied so that a search left over does not narrow the list in which the note is to appear.
    m_store.setSearchText(QString());
    // The tutorial's tag is written in the language it was seeded in.
    const auto &tutorialTags = m_navigation.services().tutorialTags;
    // Without the service the plain tag "tutorial" is looked for.
    const QStringList tags =
            tutorialTags ? tutorialTags() : QStringList{QStringLiteral("tutorial")};
    const auto isTutorial = [&tags](const Note &note) {
        return std::any_of(note.tags.cbegin(), note.tags.cend(),
                           [&tags](const QString &tag) { return tags.contains(tag); });
    };
    const QList<Note> &notes = m_store.notes();
    // A pinned tutorial note wins over an earlier one that is not pinned: with A tagged and B
    // tagged and pinned, B is chosen. Only when no pinned one exists does the second pass take the
    // first tagged note.
    auto found = std::find_if(notes.cbegin(), notes.cend(),
                              [&](const Note &note) { return note.pinned && isTutorial(note); });
    if (found == notes.cend())
        found = std::find_if(notes.cbegin(), notes.cend(), isTutorial);
    // With no tutorial note left, the command still ends on the notes page with the search
    // emptied, and the selection stays.
    if (found == notes.cend())
        return;
    // The folder is selected before the note, so the note's selection has the last word. A note
    // outside any folder leaves the sidebar as it is.
    if (found->folderID)
        m_store.setSidebarSelection(SidebarItem::folder(*found->folderID));
    m_store.setSelectedNoteID(found->id);
}
