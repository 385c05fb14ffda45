/*
 * Reads the editor's settings with their fallbacks, and carries title and document edits between
 * the editor and the store. NoteBindings keeps no copy of the note: its getters look it up by id,
 * and its setters compare the new value with the stored one before they write through
 * Store::update(). A title with line breaks is the exception and is written without that
 * comparison. The last function chooses the paper a note is shown on.
 */
#include "editor/NoteBindings.h"

#include "platform/Settings.h"
#include "store/Store.h"

#include <QJsonValue>

// ---------------------------------------------------------------------------
// Settings

EditorSettings EditorSettings::read(const Settings &settings)
{
    // A fresh result holds the struct's defaults, and the numbers and switches below pass their
    // own as the fallback: with no lineSpacing stored, 6 stays.
    EditorSettings result;
    result.paperStyle = DisplayChoices::paperStyle(settings);
    result.fontStyle = DisplayChoices::fontStyle(settings);
    result.fontSize = settings.doubleValue(fontSizeKey, result.fontSize);
    result.lineSpacing = settings.doubleValue(lineSpacingKey, result.lineSpacing);
    result.editorWidth = settings.doubleValue(editorWidthKey, result.editorWidth);
    result.showWordCount = settings.boolValue(showWordCountKey, result.showWordCount);
    result.autoList = settings.boolValue(autoListKey, result.autoList);
    result.linkTrigger = settings.boolValue(linkTriggerKey, result.linkTrigger);
    result.spellCheck = settings.boolValue(spellCheckKey, result.spellCheck);
    result.askBeforeDelete = settings.boolValue(confirmDeleteKey, result.askBeforeDelete);
    return result;
}

bool EditorSettings::concerns(const QString &key)
{
    // The keys read() uses, plus the vignette's, which is no field of EditorSettings and so does
    // not show when two of them are compared. A new setting needs its key here too.
    static const QStringList keys{DisplayChoices::paperStyleKey,
                                  DisplayChoices::fontStyleKey,
                                  fontSizeKey,
                                  lineSpacingKey,
                                  editorWidthKey,
                                  showWordCountKey,
                                  autoListKey,
                                  linkTriggerKey,
                                  spellCheckKey,
                                  confirmDeleteKey,
                                  focusVignetteKey};
    return keys.contains(key);
}

bool EditorSettings::vignetteOn(const Settings &settings)
{
    const QJsonValue value = settings.value(focusVignetteKey);
    // A stored number 0 or the text "false" is not a Boolean, so the vignette stays on.
    return !(value.isBool() && !value.toBool());
}

// ---------------------------------------------------------------------------
// Bindings

NoteBindings::NoteBindings(Store &store, const QUuid &noteID)
    : m_store(store)
    , m_noteID(noteID)
{ }

QString NoteBindings::title() const
{
    const std::optional<Note> note = m_store.note(m_noteID);
    return note ? note->title : QString();
}

bool NoteBindings::hasLineBreak(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        // Line feed, vertical tab, form feed, carriage return, next line, and the Unicode line and
        // paragraph separators. Each is a single UTF-16 unit, so surrogate pairs need no care.
        switch (ch.unicode()) {
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
        }
    });
}

QString NoteBindings::joinedLines(const QString &text)
{
    QString joined = text;
    // Goes unit by unit, so the length stays the same: a carriage return with a line feed becomes
    // two spaces.
    for (QChar &ch : joined) {
        if (hasLineBreak(QString(ch)))
            ch = u' ';
    }
    return joined;
}

bool NoteBindings::setTitle(const QString &text) const
{
    if (hasLineBreak(text)) {
        const QString joined = joinedLines(text);
        m_store.update(m_noteID, true, [&](Note &note) { note.title = joined; });
        return true;
    }
    const std::optional<Note> note = m_store.note(m_noteID);
    if (note && note->title == text)
        return false;
    m_store.update(m_noteID, true, [&](Note &note) { note.title = text; });
    return false;
}

namespace {

RichDoc storedDoc(const Note &note)
{
    // Both doc() and setDoc() come through here, so an edit is compared with the same form of the
    // note that the editor was given.
    return note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
}

} // namespace

RichDoc NoteBindings::doc() const
{
    const std::optional<Note> note = m_store.note(m_noteID);
    return note ? storedDoc(*note) : RichDoc();
}

void NoteBindings::setDoc(const RichDoc &doc) const
{
    const std::optional<Note> note = m_store.note(m_noteID);
    // Writing equal paragraphs would stamp a new update time on a note that has not changed.
    if (!note || SharedParagraphEnds::sameParagraphs(storedDoc(*note).paras, doc.paras))
        return;
    m_store.update(m_noteID, true, [&](Note &note) { note.setRich(doc); });
}

// ---------------------------------------------------------------------------
// Paper and backdrop

PaperStyle editorPaper(const std::optional<QString> &notePaper, PaperStyle setting)
{
    std::optional<PaperStyle> own;
    if (notePaper)
        own = paperStyles.fromRaw(*notePaper);
    const PaperStyle paper = own.value_or(setting);
    // Done last, so that Theme becomes Washi whether it came from the note or from the setting.
    return paper == PaperStyle::Theme ? PaperStyle::Washi : paper;
}
