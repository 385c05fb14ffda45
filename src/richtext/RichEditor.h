#pragma once

#include "model/RichDoc.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QTextEdit;
class NoteTextCoordinator;

// The formatting at the caret or selection, as the format bar shows it.
struct RichState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    RichBlock block = RichBlock::Body;
    RichList list = RichList::None;
    int align = 0;
    std::optional<int> color;
    std::optional<int> highlight;
    int indent = 0;
    std::optional<QString> font;
    double size = 1.0;

    bool operator==(const RichState &) const = default;
};

// The run traits that toggle on and off.
enum class RichTrait { Bold, Italic, Underline, Strike };

// A request to open the link picker for a range of the text.
struct LinkRequest
{
    int location = 0;
    int length = 0;
    QString query;

    bool operator==(const LinkRequest &) const = default;
};

// The handle through which the views around the rich text editor reach the
// live text view. Owns no text; holds the text view and its coordinator
// weakly, and does nothing (or answers empty) when they are gone.
class EditorController : public QObject
{
    Q_OBJECT

public:
    explicit EditorController(QObject *parent = nullptr);

    QPointer<QTextEdit> textView;
    QPointer<NoteTextCoordinator> engine;

    const std::optional<LinkRequest> &linkRequest() const { return m_linkRequest; }
    void setLinkRequest(const std::optional<LinkRequest> &request);
    int editTick() const { return m_editTick; }
    const RichState &state() const { return m_state; }
    void setState(const RichState &state);

    bool dimOthers = false;
    bool typewriter = false;
    // The text takes dimOthers and typewriter as they are now.
    void applyFocusOptions();

    void undo();
    void redo();
    // Inserts Markdown at the selection: as whole paragraphs when it begins
    // or ends with a line break, else flowing into the current paragraph.
    void insert(const QString &markdown);
    // Removes the list kind when the caret's paragraph has it, else sets it.
    void toggleList(RichList kind);
    void setBlock(RichBlock kind);
    void align(int alignment);
    void indent(int step);
    // A new three by three table with its header row, on its own paragraph.
    void insertTable();
    // Replaces the range with a link to the note with the title, showing the
    // label when there is one.
    void insertLink(const QString &title, std::pair<int, int> range,
                    const QString &label = QString());
    // Raises the edit counter on a later turn of the event loop.
    void noteEdit();

    QList<RichHeading> headings() const;
    // Selected range as (location, length); (0, 0) without a text view.
    std::pair<int, int> selectedRange() const;
    QString string() const;
    QString selectedText() const;

Q_SIGNALS:
    void linkRequestChanged();
    void editTickChanged(int tick);
    void stateChanged(const RichState &state);
    void focusOptionsApplied();

private:
    void bumpEditTick();

    std::optional<LinkRequest> m_linkRequest;
    int m_editTick = 0;
    RichState m_state;
};
