/*
 * Lets the user search for a folder and moves a set of notes into it, or out of any folder.
 * reload() reads all the rows from the store into m_all; showMatching() filters that copy by the
 * field's text and hands the result, with the mark, to the list's model. Typing runs only the
 * second step, a change of folders or sections runs both. A row chosen in the list comes back to
 * choose(), which moves the notes and emits done. The event filter joins the field and the list,
 * so that the keys pass from one to the other.
 */
#include "notelist/MovePanel.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/ClearButton.h"
#include "appearance/Icons.h"
#include "appearance/PopoverFrame.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "notelist/MoveDestList.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

// The field, the model and the list must exist before the first reload(), which uses the field's
// text and fills the model.
MovePanel::MovePanel(Store &store, QList<QUuid> noteIDs, QWidget *parent)
    : QFrame(parent)
    , m_store(store)
    , m_noteIDs(std::move(noteIDs))
{
    setObjectName(QStringLiteral("MovePanel"));
    setAccessibleName(tr("Sposta in…"));
    setFixedWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto *title = new QLabel(tr("Sposta in…"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Typography::system(14, QFont::Bold));
    column->addWidget(title);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Cerca una cartella"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setFrame(false);
    const QColor muted = PaletteEnvironment::of(this).secondary;
    new ClearButton(m_search, muted);
    m_search->addAction(Icons::icon(QStringLiteral("magnifyingglass"), muted, 14),
                        QLineEdit::LeadingPosition)
            ->setText(tr("Cerca"));
    AccessibleRoles::nameFieldButtons(m_search);
    column->addWidget(m_search);

    m_model = new MoveDestModel(this);
    m_list = new MoveDestList(*m_model, this);
    column->addWidget(m_list);
    connect(m_list, &MoveDestList::chosen, this, &MovePanel::choose);
    // The panel watches both widgets' keys before they handle them; eventFilter() decides which
    // ones cross over.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);

    connect(m_search, &QLineEdit::textChanged, this, [this] {
        // The new rows go in first, then the list returns to its top, so the first match is in
        // view whatever the scroll position was.
        showMatching();
        m_list->scrollToTop();
    });
    connect(&store, &Store::foldersChanged, this, &MovePanel::reload);
    connect(&store, &Store::sectionsChanged, this, &MovePanel::reload);
    reload();
}

MovePanel *MovePanel::popUp(Store &store, const QList<QUuid> &noteIDs, QWidget *anchor)
{
    auto *popover = new PopoverFrame(anchor);
    auto *panel = new MovePanel(store, noteIDs, anchor);
    popover->setFill(PaletteEnvironment::of(anchor).paper);
    popover->setPanel(panel);
    // choose() only emits done; this connection is what closes a panel opened here. A panel made
    // directly has to be closed by its owner.
    connect(panel, &MovePanel::done, panel, &QWidget::close);
    popover->popUp(anchor, PopoverFrame::Side::Below);
    panel->m_search->setFocus();
    return panel;
}

// Lowers the whole text, then raises the first character after each space, tab or line break.
// Other signs don't start a word: "DELL'ARTE" becomes "Dell'arte", and "3D" becomes "3d", as the
// digit already used up the word's start.
QString MovePanel::capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar ch = result.at(i);
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') {
            wordStart = true;
        } else if (wordStart) {
            // One character replaces one, so the length and the index stay right.
            result.replace(i, 1, ch.toUpper());
            wordStart = false;
        }
    }
    return result;
}

QList<MovePanel::Dest> MovePanel::dests(const Store &store, const QString &query)
{
    return matching(allDests(store), query);
}

// Builds the rows in the order shown: the loose notes, the sections' folders, then the folders
// outside any section. The loose row's folder is none, which is also what choose() passes on to
// take notes out of their folder.
QList<MovePanel::Dest> MovePanel::allDests(const Store &store)
{
    QList<Dest> all;
    all.append(
            {QStringLiteral("loose"), std::nullopt, tr("Note sciolte"), tr("Senza cartella"), 0});
    const auto add = [&all](const FlatFolder &flat, const QString &detail) {
        all.append({QString::fromLatin1(flat.folder.id.toByteArray(QUuid::WithoutBraces).toUpper()),
                    flat.folder.id, flat.folder.name, detail, flat.depth});
    };
    QHash<QUuid, QString> sectionNames;
    for (const Notebook &section : store.sortedSections())
        sectionNames.insert(section.id, capitalized(section.name));
    // Every section's outline in turn, read at once: each top folder names
    // its section, which the folders below it share.
    QString detail;
    // This leans on the order of the outline, each top folder coming before those below it. Under
    // a section "LAVORO" a folder at depth 0 sets the detail to "Lavoro", and those at depth 1 and
    // 2 keep it until the next depth 0. A section not found in the table gives an empty detail.
    for (const FlatFolder &flat : store.flatFolders()) {
        if (flat.depth == 0)
            detail = sectionNames.value(flat.folder.sectionID.value_or(QUuid()));
        add(flat, detail);
    }
    for (const FlatFolder &flat : store.flatUnsectioned())
        add(flat, tr("Senza quaderno"));
    return all;
}

QList<MovePanel::Dest> MovePanel::matching(const QList<Dest> &all, const QString &query)
{
    // Spaces and tabs at both ends go; line breaks stay.
    QString trimmed = query;
    // The empty test comes first in both loops, as front() and back() need at least one character.
    // A query of blanks alone ends up empty and shows every row.
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return all;
    QList<Dest> shown;
    // A match on the detail brings in all the folders of a section when its name is typed. Rows
    // are copied unchanged, so a folder can appear indented without the one above it.
    for (const Dest &dest : all) {
        if (dest.title.contains(trimmed, Qt::CaseInsensitive)
            || dest.detail.contains(trimmed, Qt::CaseInsensitive))
            shown.append(dest);
    }
    return shown;
}

// The outer optional says whether there is a mark, the inner one which folder it is. Several
// notes, or one the store doesn't find, give no mark; a loose note gives a mark that holds none,
// which falls on the loose notes' row.
std::optional<std::optional<QUuid>> MovePanel::current(const Store &store,
                                                       const QList<QUuid> &noteIDs)
{
    if (noteIDs.size() != 1)
        return std::nullopt;
    const std::optional<Note> note = store.note(noteIDs.first());
    if (!note)
        return std::nullopt;
    return std::optional<std::optional<QUuid>>(note->folderID);
}

void MovePanel::reload()
{
    m_all = allDests(m_store);
    showMatching();
}

// The mark is read from the store again each time, so it follows the note even when only the query
// changed.
void MovePanel::showMatching()
{
    m_model->setDests(matching(m_all, m_search->text()), current(m_store, m_noteIDs));
}

void MovePanel::choose(const Dest &dest)
{
    m_store.moveNotes(m_noteIDs, dest.folder);
    Q_EMIT done();
}

// Returning true ends the key here; returning false lets the watched widget handle it as usual.
bool MovePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_search && watched != m_list))
        return QFrame::eventFilter(watched, event);
    auto *press = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers held =
            press->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (watched == m_search) {
        // Down goes to the rows, on the first one shown.
        if (press->key() != Qt::Key_Down || held != Qt::NoModifier || m_model->rowCount() == 0)
            return false;
        m_list->setCurrentIndex({});
        m_list->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Up from the first row goes back to the field, which a letter or a
    // deletion also reach, typed there.
    if (press->key() == Qt::Key_Up && held == Qt::NoModifier && m_list->currentIndex().row() <= 0) {
        m_list->setCurrentIndex({});
        m_search->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // Plain and shifted characters count as typed, those with Ctrl or Alt don't. Space is left out
    // because it chooses a row in the list, and Return because its text is not printable.
    // Backspace is let through below with any modifier.
    const QString text = press->text();
    const bool typed = (held | Qt::ShiftModifier) == Qt::ShiftModifier && !text.isEmpty()
                       && text.front().isPrint() && press->key() != Qt::Key_Space;
    if (!typed && press->key() != Qt::Key_Backspace)
        return false;
    m_list->setCurrentIndex({});
    m_search->setFocus(Qt::OtherFocusReason);
    // The focus moves first, then the same key press is delivered to the field at once. It passes
    // through this filter again, now as the field's, and goes on since it isn't Down. Returning
    // true keeps the list from handling it as well.
    QCoreApplication::sendEvent(m_search, press);
    return true;
}

void MovePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).paper);
}
