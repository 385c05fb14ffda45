/*
 * Lets the user add, complete and remove the tags of one note, and shows word count, attachments
 * and change time in a footer. Tags typed, completed or picked go to Store::addTags(), and the
 * store's notesUpdated signal brings them back as chips through refresh(). Meanwhile
 * updateSuggestions() feeds the suggestions and signals whether they should be on screen. The
 * footer stands apart: showNote() fills it, and its word tally can run that call again with the
 * note it kept.
 */
#include "editor/TagEditor.h"

#include "appearance/FlowLayout.h"
#include "appearance/Icons.h"
#include "appearance/TagChips.h"
#include "appearance/TagCompletion.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "model/RelativeDate.h"
#include "notelist/ListButtons.h"
#include "store/Store.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int fieldWidth = 80;

} // namespace

// ---------------------------------------------------------------------------
// Tag field

TagField::TagField(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(tr("tag"));
    setAccessibleName(tr("Nuovo tag"));
    setFrame(false);
    setFont(Typography::system(12));
    setFixedWidth(fieldWidth);
    // The dashed capsule around the field is its frame; on macOS the system would add a focus ring
    // inside it.
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

bool TagField::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught here because QWidget::event() uses it to move the focus before
        // keyPressEvent() could see it. When onTab is unset or answers false, the key goes on and
        // moves the focus as usual.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && onTab && onTab())
            return true;
    }
    return QLineEdit::event(event);
}

void TagField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup of the field's own (its context menu) keeps the tag pending.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusLeft();
}

void TagField::paintEvent(QPaintEvent *event)
{
    QPalette colours = palette();
    const Palette sheet = PaletteEnvironment::of(this);
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, sheet.secondary);
    colours.setColor(QPalette::PlaceholderText, sheet.secondary);
    // A changed palette asks for another paint, so setting it each time would keep the field
    // repainting without end.
    if (colours != palette())
        setPalette(colours);
    QLineEdit::paintEvent(event);
}

namespace {

// The plus sign and the field in their dashed capsule.
class TagFieldBox : public QWidget
{
public:
    TagFieldBox(TagField *field, QWidget *parent)
        : QWidget(parent)
        , m_plus(new QLabel(this))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(9, 4, 9, 4);
        row->setSpacing(4);
        row->addWidget(m_plus);
        // TagEditor creates the field without a parent; from here the box owns it.
        field->setParent(this);
        row->addWidget(field);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        // The pixmap is made again only when the colour differs from the last one used.
        // m_plusColour starts out invalid, so the first paint makes it.
        if (m_plusColour != palette.secondary) {
            m_plusColour = palette.secondary;
            m_plus->setPixmap(Icons::pixmap(QStringLiteral("plus"), palette.secondary, 9,
                                            devicePixelRatioF()));
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the one-pixel pen, so the dashes fall within the widget.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPen dashed(palette.divider, 1);
        dashed.setDashPattern({3, 3});
        painter.setPen(dashed);
        painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    }

private:
    QLabel *m_plus;
    QColor m_plusColour;
};

} // namespace

// ---------------------------------------------------------------------------
// Tag row

TagEditor::TagEditor(Store &store, const Settings &settings, const QUuid &noteID, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_flow(new FlowLayout(6, this))
    , m_field(new TagField)
    , m_fieldBox(new TagFieldBox(m_field, this))
    , m_suggestions(new TagSuggestions(store, settings, noteID))
{
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_flow->addWidget(m_fieldBox);
    m_field->onTab = [this] {
        return completeWithTab();
    };
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The comma or space that ends a tag is already in the text, and committedText() strips
        // it: "rome," is stored as "rome". Clearing the field does not come back here, since
        // textEdited is sent for the user's edits and not for clear() or setText().
        if (text.endsWith(u',') || text.endsWith(u' '))
            commitTag();
        updateSuggestions();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        commitTag();
        // Keeps the keys in the field, so that several tags can be typed in a row.
        m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(m_field, &TagField::focusLeft, this, [this] {
        // Text still in the field is stored and not lost. The field is then empty and without
        // focus, so the suggestions can go unless the focus has moved into them.
        commitTag();
        updateSuggestions();
    });
    m_field->installEventFilter(this);
    // The keys go on from the field to the suggestions: the row stays while
    // they are in it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *before, QWidget *now) {
        if (m_suggestions
            && (m_suggestions->isAncestorOf(before) || m_suggestions->isAncestorOf(now)))
            updateSuggestions();
    });
    connect(m_suggestions, &TagSuggestions::picked, this, [this](const QString &tag) {
        // The picked tag takes the place of what was typed so far, so the field is emptied without
        // committing its text.
        m_store.addTags(tag, m_noteID);
        m_field->clear();
        m_field->setFocus(Qt::OtherFocusReason);
        updateSuggestions();
    });
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.concerns(m_noteID))
            refresh();
    });
    refresh();
    updateSuggestions();
}

TagEditor::~TagEditor()
{
    // The suggestions are made without a parent. If a widget has taken them in since, deleting
    // them is left to it.
    if (m_suggestions && !m_suggestions->parent())
        delete m_suggestions;
}

// Trims white space and commas at both ends only: " rome, " gives "rome", while "a, b" keeps its
// comma and goes to the store whole. Text made of nothing else ends with from equal to to, which
// gives an empty string.
QString TagEditor::committedText(const QString &typed)
{
    qsizetype from = 0;
    qsizetype to = typed.size();
    const auto trimmable = [](QChar ch) {
        return ch.isSpace() || ch == u',';
    };
    while (from < to && trimmable(typed.at(from)))
        ++from;
    while (to > from && trimmable(typed.at(to - 1)))
        --to;
    return typed.sliced(from, to - from);
}

void TagEditor::commitTag()
{
    const QString text = committedText(m_field->text());
    // Emptied before the store is told, so that whatever the change sets off finds no pending text
    // to commit again.
    m_field->clear();
    if (!text.isEmpty())
        m_store.addTags(text, m_noteID);
}

void TagEditor::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    // Has to come before m_noteID changes: pending text belongs to the note being left.
    commitTag();
    m_field->setText(QString()); // no undo step of the note before
    m_noteID = noteID;
    // The chips remove their tag from the note they were made for: even the
    // same tags get chips of their own.
    const std::optional<Note> note = m_store.note(m_noteID);
    showChips(note ? note->tags : QStringList());
    if (m_suggestions)
        m_suggestions->setNoteID(noteID);
    updateSuggestions();
}

// Stores the first match in place of the typed text and answers true, which keeps the focus in the
// field. An empty field or no match answers false, and Tab then moves on.
bool TagEditor::completeWithTab()
{
    if (m_field->text().isEmpty())
        return false;
    const std::optional<Note> note = m_store.note(m_noteID);
    const QStringList found =
            TagCompletion::matches(m_store, m_field->text(), note ? note->tags : QStringList(), 6);
    if (found.isEmpty())
        return false;
    m_store.addTags(found.first(), m_noteID);
    m_field->clear();
    updateSuggestions();
    return true;
}

void TagEditor::updateSuggestions()
{
    m_suggestions->setQuery(m_field->text());
    // The last case matters when the field is empty: without it, moving the keys from the field
    // into the suggestions would take them away.
    const bool wanted = m_field->hasFocus() || !m_field->text().isEmpty()
                        || m_suggestions->isAncestorOf(QApplication::focusWidget());
    // The query is passed on each time, but the signal is sent only when the answer flips.
    if (wanted == m_suggestionsWanted)
        return;
    m_suggestionsWanted = wanted;
    Q_EMIT suggestionsWantedChanged(wanted);
}

bool TagEditor::eventFilter(QObject *watched, QEvent *event)
{
    // TagField reports only the loss of focus, so its arrival is watched through this filter,
    // which lets the event go on.
    if (watched == m_field && event->type() == QEvent::FocusIn)
        updateSuggestions();
    return QWidget::eventFilter(watched, event);
}

void TagEditor::refresh()
{
    const std::optional<Note> note = m_store.note(m_noteID);
    const QStringList tags = note ? note->tags : QStringList();
    // Other edits of the note come here too; the chips are rebuilt only when the tags or their
    // order differ from those shown.
    if (tags != m_shown)
        showChips(tags);
}

void TagEditor::showChips(const QStringList &tags)
{
    m_shown = tags;
    // A chip may be inside its own remove click: it goes once that is over.
    for (QWidget *chip : std::as_const(m_chips)) {
        // Taken out and hidden at once, so that a chip waiting for its deletion takes no room
        // beside the new ones.
        m_flow->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    // Taken out here and added again after the new chips, which keeps it last in the row. The box
    // itself is kept, and with it the text being typed.
    m_flow->removeWidget(m_fieldBox);
    for (const QString &tag : tags) {
        // The handler holds the tag and the note id by value, so a chip goes on acting on its own
        // note even once the editor has moved to another.
        auto *chip = new TagChip(
                tag, [store = &m_store, tag, id = m_noteID] { store->removeTag(tag, id); }, this);
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
    m_flow->addWidget(m_fieldBox);
    updateGeometry();
}

// ---------------------------------------------------------------------------
// Footer

namespace FooterTexts {

// The singular is for exactly 1: no words at all read "0 parole".
QString words(int count)
{
    return count == 1 ? QObject::tr("1 parola")
                      : QObject::tr("%1 parole").arg(Counts::number(count));
}

QString attachments(int count)
{
    return count == 1 ? QObject::tr("1 allegato")
                      : QObject::tr("%1 allegati").arg(Counts::number(count));
}

QString changed(const QDateTime &updatedAt, const QDateTime &now)
{
    return QObject::tr("Modificata %1").arg(RelativeDate::text(updatedAt, now));
}

} // namespace FooterTexts

EditorFooter::EditorFooter(QWidget *parent)
    : QWidget(parent)
    , m_words(new QLabel(this))
    , m_dot(new QLabel(QStringLiteral("·"), this))
    , m_attachments(new QLabel(this))
    , m_changed(new ElidedLabel(this))
    , m_tally([this] {
        // The tally's callback shows the kept note again, with the time it was last shown at.
        // Before the first showNote() there is none to show.
        if (m_shown)
            showNote(*m_shown, m_shownAt);
    })
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_words);
    row->addWidget(m_dot);
    row->addWidget(m_attachments);
    row->addStretch(1);
    row->addWidget(m_changed);
    for (QLabel *label : {m_words, m_dot, m_attachments, m_changed})
        label->setFont(Typography::system(11));
}

void EditorFooter::showNote(const Note &note, const QDateTime &now)
{
    QColor ink = PaletteEnvironment::of(this).secondary;
    ink.setAlphaF(0.8f);
    // The labels take their colour from this widget's palette, so one change here is enough for
    // the row, and an unchanged ink costs nothing.
    if (palette().color(QPalette::WindowText) != ink) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, ink);
        setPalette(colours);
    }
    // Each keystroke comes here: a label is touched only when its words change.
    const auto show = [](QLabel *label, const QString &text) {
        if (label->text() != text)
            label->setText(text);
    };
    m_shown = note;
    m_shownAt = now;
    // The words of a long note appear once counted.
    const std::optional<int> words = note.rich ? m_tally.count(*note.rich) : note.wordCount();
    // While there is no count the label stays empty. A note without a rich document does not use
    // the tally and gives its own count.
    show(m_words, words ? FooterTexts::words(*words) : QString());
    const int attached = int(note.attachments().size());
    // The dot goes with the attachments, so that it does not stand beside an empty place.
    m_dot->setVisible(attached > 0);
    m_attachments->setVisible(attached > 0);
    show(m_attachments, FooterTexts::attachments(attached));
    show(m_changed, FooterTexts::changed(note.updatedAt, now));
}

QString EditorFooter::text() const
{
    QStringList parts{m_words->text()};
    // Asks isHidden() because isVisible() is also false while a parent is hidden, which would drop
    // the attachments from the text.
    if (!m_attachments->isHidden())
        parts << m_dot->text() << m_attachments->text();
    parts << m_changed->text();
    return parts.join(u' ');
}
