#pragma once

// The row of a note's tags under its title, with the small field that adds
// tags, and the footer line of facts under the note.

#include "appearance/TagChips.h"
#include "editor/WordTally.h"
#include "model/Models.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class FlowLayout;
class QLabel;
class Settings;
class Store;

struct Note;

// The tag field: a plus sign and a narrow line edit in a dashed capsule.
// Tab completes from the library's tags when one matches.
class TagField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TagField(QWidget *parent = nullptr);

    // Answers whether Tab was taken (a tag was completed).
    std::function<bool()> onTab;

Q_SIGNALS:
    void focusLeft();

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

class TagEditor : public QWidget
{
    Q_OBJECT

public:
    TagEditor(Store &store, const Settings &settings, const QUuid &noteID,
              QWidget *parent = nullptr);
    ~TagEditor() override;

    TagField *field() const { return m_field; }
    // The suggestions shown under the row while the field is in use; the
    // editor places them in its column, which then owns them. Suggestions
    // that no one placed go with this row.
    TagSuggestions *suggestions() const { return m_suggestions; }
    QStringList shownTags() const { return m_shown; }

    // Turns the field's text into tags of the note and empties the field.
    void commitTag();
    // The text a commit hands to the store: trimmed of white space and commas.
    static QString committedText(const QString &typed);
    void refresh();
    // Shows and edits another note's tags; text left in the field becomes a
    // tag of the note before, and the field starts empty.
    void setNoteID(const QUuid &noteID);
    // The suggestions are wanted while the field has the focus or holds text.
    bool suggestionsWanted() const { return m_suggestionsWanted; }

Q_SIGNALS:
    void suggestionsWantedChanged(bool wanted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool completeWithTab();
    void updateSuggestions();
    void showChips(const QStringList &tags);

    Store &m_store;
    QUuid m_noteID;
    FlowLayout *m_flow;
    TagField *m_field;
    QWidget *m_fieldBox;
    QPointer<TagSuggestions> m_suggestions;
    QStringList m_shown;
    QList<QWidget *> m_chips;
    bool m_suggestionsWanted = false;
};

// The words of the footer.
namespace FooterTexts {
QString words(int count);
QString attachments(int count);
QString changed(const QDateTime &updatedAt, const QDateTime &now);
} // namespace FooterTexts

class EditorFooter : public QWidget
{
    Q_OBJECT

public:
    explicit EditorFooter(QWidget *parent = nullptr);

    void showNote(const Note &note, const QDateTime &now);
    QString text() const;

private:
    QLabel *m_words;
    QLabel *m_dot;
    QLabel *m_attachments;
    QLabel *m_changed;
    WordTally m_tally;
    // The note last shown, shown again once a long note's words are counted.
    std::optional<Note> m_shown;
    QDateTime m_shownAt;
};
