#pragma once

#include "model/RichDoc.h"
#include "richtext/RichEditor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class NoteTextCoordinator;
class QTextCharFormat;

// The formatting commands of the live text. With a selection each one is a
// single edit of the text, so one undo step; with a caret a run command
// changes only what the next typed characters take, and a paragraph command
// changes the caret's paragraph.
class RichCommands
{
public:
    explicit RichCommands(NoteTextCoordinator &coordinator);

    // The size scale of relative text sizes; index 2 is the normal size.
    static constexpr std::array<double, 7> sizeScale{0.75, 0.875, 1.0, 1.25, 1.5, 2.0, 2.5};
    // The size `steps` steps from `current`; nothing for the normal size.
    static std::optional<double> steppedSize(std::optional<double> current, int steps);

    void toggleTrait(RichTrait trait);
    // Applies the change to every paragraph the selection touches.
    void setParagraph(const std::function<void(RichPara &)> &change);
    // Colour and highlight indices; nothing removes the key.
    void setRunAttribute(int key, std::optional<int> value);
    // +1 and −1 step through the size scale; 0 resets to the normal size.
    void resizeText(int steps);
    // The font design of the run; nothing removes the key.
    void setRunValue(int key, const std::optional<QString> &value);
    void clearFormatting();
    // Inserts a table on a paragraph of its own; answers its character index.
    int insertTable(const QList<QStringList> &rows);
    // Replaces the range with linked text followed by a space.
    void insertLink(const QString &target, const QString &text, int location, int length);

    // The paragraph rules behind the controller's commands and the keys.
    static void listRule(RichPara &para, RichList kind, bool removing);
    static void blockRule(RichPara &para, RichBlock kind);

private:
    // Changes the run keys of every piece of text in the selection, as one
    // edit, or the typing run keys at a caret.
    void changeRuns(const std::function<void(QTextCharFormat &)> &change);
    bool caretOnly() const;

    NoteTextCoordinator &m_coordinator;
};
