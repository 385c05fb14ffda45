/*
 * Builds the information panel of one note as a scrolled column of blocks, and replaces the whole
 * column when something may have changed. Store signals and palette changes meet in
 * scheduleRebuild, which queues one rebuild at a time; rebuild reads the note from the store again
 * and has the add methods append their blocks in order. Each block starts with section, which
 * parents its box to m_content, where the next rebuild finds and deletes it. Click handlers
 * capture ids by value, because the Note they were made from is gone when rebuild returns.
 */
#include "notelist/NoteInspector.h"

#include "appearance/FlowLayout.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/ThinScrollBars.h"
#include "appearance/Typography.h"
#include "focus/GoalUnit.h"
#include "model/Counts.h"
#include "notelist/ListButtons.h"
#include "notelist/MovePanel.h"
#include "store/Store.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The row has no click handler of its own: addLinks and addActions connect it and put it in their
// box.
QToolButton *rowButton(const QString &symbol, const QString &title, const QColor &colour,
                       QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setAccessibleName(title);
    button->setIcon(Icons::icon(symbol, colour, 14));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFont(Typography::system(12.5));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // HexArgb writes the colour as #AARRGGBB, so the 0.85 alpha of the delete row reaches the
    // style sheet; a plain name() would drop it.
    button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; color: %1; }")
                                  .arg(colour.name(QColor::HexArgb)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Just the blank and the tab count as space within a line. A line holding nothing but a no-break
// space therefore still counts as a paragraph.
bool isLineSpace(QChar ch)
{
    return ch == u' ' || ch == u'\t';
}

// Cuts both ends by moving two indexes inwards: "  - [ ] x " has 10 characters, start stops at 2,
// end at 9, and mid(2, 7) gives "- [ ] x".
QString trimmedOfSpaces(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isLineSpace(line.at(start)))
        ++start;
    // The bound is start, not 0: on a line of blanks alone start has already reached end, this
    // loop does not run, and the result is empty.
    while (end > start && isLineSpace(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

} // namespace

NoteInspector::NoteInspector(Store &store, const QUuid &noteID, Services services, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("NoteInspector"));
    setAccessibleName(tr("Informazioni sulla nota"));
    resize(330, 520);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, which matters because there is no horizontal bar to
    // reach what sticks out.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A panel lower than its rows scrolls to the last of them.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThinScrollBars::apply(scroll);
    outer->addWidget(scroll);
    m_content = new QWidget(scroll);
    scroll->setWidget(m_content);
    // The panel is the receiver of these connections, so they end with it. Folders and sections
    // are watched because their names appear in the location text.
    connect(&store, &Store::notesUpdated, this, &NoteInspector::notesUpdated);
    connect(&store, &Store::foldersChanged, this, &NoteInspector::scheduleRebuild);
    connect(&store, &Store::sectionsChanged, this, &NoteInspector::scheduleRebuild);
    // The first fill is called directly, not queued, so the rows exist when the constructor
    // returns. It needs m_content, made above.
    rebuild();
}

void NoteInspector::notesUpdated(const NotesChange &change)
{
    // The note itself, or any other note, whose links may point here; the
    // panel is built again once the change that may come from one of its
    // own buttons is over.
    Q_UNUSED(change);
    scheduleRebuild();
}

void NoteInspector::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are written into the style sheets, icons and labels as the rows are built, so a new
    // palette shows only on new rows.
    if (event->type() == QEvent::PaletteChange)
        scheduleRebuild();
}

void NoteInspector::scheduleRebuild()
{
    // Several signals in one turn of the event loop lead to one rebuild; rebuild itself lowers the
    // flag again.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Queued even on the same thread: rebuild deletes the buttons, and a direct call could delete
    // the one whose click is still being delivered. If the panel is destroyed first, Qt drops the
    // queued call.
    QMetaObject::invokeMethod(this, &NoteInspector::rebuild, Qt::QueuedConnection);
}

// Counts the lines that hold more than blanks: "Uno\n\n  \nDue" splits into four pieces, two of
// them blank, and gives 2. An empty body splits into one empty piece and gives 0.
int NoteInspector::paragraphs(const QString &body)
{
    int count = 0;
    for (const QString &line : body.split(QLatin1Char('\n'))) {
        if (!trimmedOfSpaces(line).isEmpty())
            ++count;
    }
    return count;
}

// The rich document is asked first and the body's lines are read only if it has no check item, so
// an item present in both forms is not counted twice. The body "- [x] a", "- [ ] b", "- [X] c" on
// three lines gives "2/3".
QString NoteInspector::todos(const Note &note)
{
    int done = 0;
    int all = 0;
    if (note.rich) {
        for (const RichPara &para : note.rich->paras) {
            if (para.list == RichList::Check) {
                ++all;
                done += para.done ? 1 : 0;
            }
        }
    }
    if (all == 0) {
        for (const QString &line : note.body().split(QLatin1Char('\n'))) {
            // Trimming first lets indented items count; after it the marker must open the line, so
            // one in the middle of a sentence does not.
            const QString item = trimmedOfSpaces(line);
            if (item.startsWith(QLatin1String("- [x]"))
                || item.startsWith(QLatin1String("- [X]"))) {
                ++done;
                ++all;
            } else if (item.startsWith(QLatin1String("- [ ]"))) {
                ++all;
            }
        }
    }
    if (all == 0)
        return QStringLiteral("—");
    return QStringLiteral("%1/%2").arg(done).arg(all);
}

qint64 NoteInspector::characters(const Note &note, bool withoutSpaces)
{
    // The writing goal's count: user-perceived characters, not code points.
    return GoalUnits::count(withoutSpaces ? GoalUnit::CharsNoSpaces : GoalUnit::Chars, note);
}

QString NoteInspector::dateText(const QDateTime &when)
{
    // Day, short month name, year and time: "13 dic 2026, 18:21".
    const QLocale system;
    // The C locale has English month names, which would stand among Italian labels, so it gives
    // way to Italian; another system locale is used as it is.
    const QLocale locale =
            system.language() == QLocale::C ? QLocale(QLocale::Italian, QLocale::Italy) : system;
    // The pattern fixes the order of the parts and the 24-hour clock whatever the locale, which
    // still supplies the month's name. The date is turned to local time first.
    return locale.toString(when.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
}

// Reckons 220 words a minute and rounds down: 219 words give "< 1 min", 439 give "1 min" and 440
// give "2 min".
QString NoteInspector::readingTime(int words)
{
    if (words >= 220)
        return QString::number(words / 220) + QStringLiteral(" min");
    return QStringLiteral("< 1 min");
}

QString NoteInspector::locationText(const Store &store, const Note &note)
{
    if (!note.folderID)
        return tr("Note sciolte");
    QStringList names;
    for (const Folder &folder : store.folderPath(note.folderID))
        names.append(folder.name);
    const QString path = names.join(QStringLiteral(" \u203A "));
    // folderID has a value here, since notes without a folder returned above. Both the section's
    // id and the section itself may be absent.
    const std::optional<QUuid> sectionID = store.sectionID(*note.folderID);
    const std::optional<Notebook> section =
            sectionID ? store.section(*sectionID) : std::optional<Notebook>();
    // Without a section the folder path stands alone, with no leading separator.
    if (!section)
        return path;
    return MovePanel::capitalized(section->name) + QStringLiteral(" \u203A ") + path;
}

void NoteInspector::rebuild()
{
    // Lowered before any work, so a change that arrives while the rows are being built can queue
    // another rebuild.
    m_rebuildPending = false;
    // A widget holds one layout at a time, so the old one must go before the new one is made on
    // m_content. Deleting a layout leaves its widgets alive; the next line takes those.
    delete m_column;
    // Direct children only: each section box deletes its own labels and buttons. A recursive
    // search would list those too, and they would be deleted a second time.
    qDeleteAll(m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The button went with its box. The pointer is cleared here, not just set in addLocation,
    // because a note that is gone returns below without making a new one.
    m_moveButton = nullptr;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(18);
    const std::optional<Note> note = m_store.note(m_noteID);
    // With the note gone the column stays empty and the panel is blank, but it keeps listening to
    // the store.
    if (!note)
        return;
    addStats(*note);
    addDates(*note);
    addLocation(*note);
    if (!note->tags.isEmpty())
        addTags(*note);
    addLinks(*note);
    addActions(*note);
    // The stretch takes the spare height, so the blocks stay together at the top of a tall panel.
    m_column->addStretch(1);
}

// Adds a titled box to the column and returns it for the caller to fill. The box's layout must
// stay a QVBoxLayout: addStats and addDates cast to that type.
QWidget *NoteInspector::section(const QString &title)
{
    const Palette palette = PaletteEnvironment::of(this);
    auto *box = new QWidget(m_content);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QFont font = Typography::system(10, QFont::DemiBold);
    // The family replaces that of the system font while size and weight stay; the hint steers Qt
    // to a fixed-width font if no family has that name.
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    layout->addWidget(plainLabel(title, font, palette.secondary, box));
    m_column->addWidget(box);
    return box;
}

void NoteInspector::addStats(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    QWidget *box = section(tr("STATISTICHE"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const int words = note.wordCount();
    // A note linked both ways counts twice, as it also gets two rows in addLinks: two outgoing
    // links and one backlink give 3.
    const int links =
            int(m_store.outgoingLinks(note.id).size() + m_store.backlinks(note.id).size());
    const QList<std::pair<QString, QString>> cells{
            {tr("parole"), Counts::number(words)},
            {tr("caratteri"), Counts::number(characters(note, false))},
            {tr("senza spazi"), Counts::number(characters(note, true))},
            {tr("paragrafi"), Counts::number(paragraphs(note.body()))},
            {tr("lettura"), readingTime(words)},
            {tr("allegati"), Counts::number(note.attachments().size())},
            {tr("cose fatte"), todos(note)},
            {tr("collegamenti"), Counts::number(links)}};
    QFont valueFont = Typography::system(17, QFont::DemiBold);
    valueFont.setFamily(QStringLiteral("monospace"));
    for (int i = 0; i < cells.size(); ++i) {
        auto *cell = new QWidget(box);
        // The style sheet selects this name, so the fill stays on the cell; a rule without a
        // selector would also reach the labels inside.
        cell->setObjectName(QStringLiteral("stat"));
        cell->setAttribute(Qt::WA_StyledBackground);
        cell->setStyleSheet(QStringLiteral("#stat { background: %1; border-radius: 9px; }")
                                    .arg(palette.card.name()));
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(10, 10, 10, 10);
        stack->setSpacing(2);
        QLabel *value = plainLabel(cells.at(i).second, valueFont, palette.text, cell);
        // statValue finds the figure by this name, which is the translated label shown under it.
        value->setObjectName(cells.at(i).first);
        stack->addWidget(value);
        stack->addWidget(
                plainLabel(cells.at(i).first, Typography::system(10.5), palette.secondary, cell));
        // Fills two columns row by row: the sixth cell, i = 5, goes to row 2, column 1.
        grid->addWidget(cell, i / 2, i % 2);
    }
    // QLayout has no addLayout, hence the cast to the type that section creates.
    static_cast<QVBoxLayout *>(box->layout())->addLayout(grid);
}

void NoteInspector::addDates(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    QWidget *box = section(tr("DATE"));
    for (const auto &[label, date] :
         {std::pair{tr("Creata"), note.createdAt}, std::pair{tr("Modificata"), note.updatedAt}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(plainLabel(label, Typography::system(12), palette.secondary, box));
        // The stretch holds the label at the left edge and the date at the right.
        row->addStretch(1);
        row->addWidget(plainLabel(dateText(date), Typography::system(12), palette.text, box));
        static_cast<QVBoxLayout *>(box->layout())->addLayout(row);
    }
}

void NoteInspector::addLocation(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    QWidget *box = section(tr("POSIZIONE"));
    auto *button = new QToolButton(box);
    button->setObjectName(QStringLiteral("location"));
    button->setAttribute(Qt::WA_StyledBackground);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(tr("Sposta"));
    button->setStyleSheet(QStringLiteral("#location { background: %1; border-radius: 9px; "
                                         "border: none; }")
                                  .arg(palette.card.name()));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto *icon = new QLabel(button);
    icon->setPixmap(Icons::pixmap(note.folderID ? QStringLiteral("folder") : QStringLiteral("tray"),
                                  palette.accent, 14, devicePixelRatioF()));
    row->addWidget(icon);
    // The path may wrap, but its height is capped at two lines plus 2 pixels, so a deep folder
    // cannot stretch the button without limit.
    QLabel *where =
            plainLabel(locationText(m_store, note), Typography::system(12.5), palette.text, button);
    where->setObjectName(QStringLiteral("locationText"));
    where->setWordWrap(true);
    where->setMaximumHeight(2 * where->fontMetrics().lineSpacing() + 2);
    row->addWidget(where, 1);
    row->addWidget(plainLabel(tr("Sposta"), Typography::system(11.5, QFont::DemiBold),
                              palette.accent, button));
    // A QToolButton takes its size hint from its own text and icon, not from a layout set on it,
    // so the height is worked out by hand: the taller of the text and 16, plus the margins of 10
    // above and below. A text 30 high gives 50, one 12 high gives 36.
    const int height = std::max(where->sizeHint().height(), 16) + 20;
    button->setMinimumHeight(height);
    const QUuid id = note.id;
    connect(button, &QAbstractButton::clicked, this,
            [this, button, id] { MovePanel::popUp(m_store, {id}, button); });
    m_moveButton = button;
    box->layout()->addWidget(button);
}

void NoteInspector::addTags(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    QWidget *box = section(tr("TAG"));
    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(6, chips);
    for (const QString &tag : note.tags) {
        const QColor tint = palette.tagColor(tag);
        QLabel *chip = plainLabel(QStringLiteral("#") + tag,
                                  Typography::system(11.5, QFont::Medium), tint, chips);
        QColor fill = tint;
        // The chip's fill is the text's own tint at 13 per cent. It has to be written as HexArgb
        // below, or the fill would come out solid.
        fill.setAlphaF(0.13);
        chip->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px; padding: 3px 8px;")
                                    .arg(fill.name(QColor::HexArgb)));
        flow->addWidget(chip);
    }
    box->layout()->addWidget(chips);
}

void NoteInspector::addLinks(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    QWidget *box = section(tr("COLLEGAMENTI"));
    const QList<Note> outgoing = m_store.outgoingLinks(note.id);
    const QList<Note> backlinks = m_store.backlinks(note.id);
    if (outgoing.isEmpty() && backlinks.isEmpty()) {
        QLabel *hint =
                plainLabel(tr("Nessun collegamento. Scrivi >> nel testo per collegare un'altra "
                              "nota."),
                           Typography::system(11.5), palette.secondary, box);
        hint->setWordWrap(true);
        box->layout()->addWidget(hint);
        return;
    }
    // This lambda may capture by reference because it runs only within addLinks. The click handler
    // inside it outlives the method and so copies the id.
    const auto add = [&](const Note &linked, const QString &symbol) {
        QToolButton *row = rowButton(symbol, linked.shownTitle(), palette.text, box);
        const QUuid id = linked.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { openLater(id); });
        box->layout()->addWidget(row);
    };
    for (const Note &linked : outgoing)
        add(linked, QStringLiteral("arrow.up.right"));
    for (const Note &linked : backlinks)
        add(linked, QStringLiteral("arrow.uturn.backward"));
}

void NoteInspector::addActions(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    QWidget *box = section(tr("AZIONI"));
    const QUuid id = note.id;
    // Returns the row so that the export loop can disable it. The title becomes the object name,
    // by which actionButton finds the row.
    const auto add = [&](const QString &title, const QString &symbol, bool destructive,
                         std::function<void()> effect) {
        QColor colour = destructive ? QColor(Qt::red) : palette.text;
        if (destructive)
            colour.setAlphaF(0.85);
        QToolButton *row = rowButton(symbol, title, colour, box);
        row->setObjectName(title);
        connect(row, &QAbstractButton::clicked, this, std::move(effect));
        box->layout()->addWidget(row);
        return row;
    };
    add(note.pinned ? tr("Togli dalle fissate") : tr("Fissa in alto"),
        note.pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"), false,
        [this, id] { m_store.togglePin(id); });
    add(tr("Duplica"), QStringLiteral("plus.square.on.square"), false, [this, id] {
        // Without a copy there is nothing to open, and the selection stays as it is.
        if (const std::optional<QUuid> copy = m_store.duplicateNote(id))
            openLater(*copy);
    });
    const QList<std::tuple<QString, QString, QString>> exports{
            {tr("Esporta in PDF…"), QStringLiteral("doc.richtext"), QStringLiteral("pdf")},
            {tr("Esporta in Word…"), QStringLiteral("doc.text"), QStringLiteral("word")},
            {tr("Esporta in Markdown…"), QStringLiteral("square.and.arrow.up"),
             QStringLiteral("markdown")}};
    for (const auto &[title, symbol, format] : exports) {
        // The timer's lambda carries its own copy of the callback and does not use the panel,
        // which may vanish while the export runs. With the panel as context, a timer still waiting
        // is dropped if the panel goes first.
        QToolButton *row = add(title, symbol, false, [this, id, format] {
            // The export asks for a file: it runs once the click has returned.
            QTimer::singleShot(0, this, [exportNote = m_services.exportNote, id, format] {
                if (exportNote)
                    exportNote(id, format);
            });
        });
        row->setEnabled(bool(m_services.exportNote));
    }
    add(tr("Elimina"), QStringLiteral("trash"), true, [this, id] { m_store.deleteNote(id); });
}

void NoteInspector::openLater(const QUuid &id)
{
    // Opening another note can take down the editor that hosts this panel,
    // so the note opens once the click has returned, from copies.
    QTimer::singleShot(0, this, [store = &m_store, open = m_services.open, id] {
        // Without an open service the note is only selected in the store.
        if (open)
            open(id);
        store->setSelectedNoteID(id);
    });
}

QString NoteInspector::statValue(const QString &label) const
{
    // The search goes through all levels below m_content. An unknown label, or a panel gone blank,
    // gives an empty string.
    const QLabel *value = m_content->findChild<QLabel *>(label);
    return value ? value->text() : QString();
}

QWidget *NoteInspector::actionButton(const QString &title) const
{
    // The title must be the one shown now: a pinned note's row is found as "Togli dalle fissate",
    // not "Fissa in alto". The next rebuild deletes the widget returned.
    return m_content->findChild<QWidget *>(title);
}
