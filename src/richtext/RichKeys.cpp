/*
 * Finds the command for a Ctrl key press in a fixed table of keys and modifiers. The lookup does
 * not run the command; it returns a function that does, or an empty one when no row fits, so the
 * caller can tell whether the key is taken. Text traits and sizes go straight to the coordinator's
 * commands, while lists, blocks, indents and links go through the controller and do nothing
 * without one.
 */
#include "richtext/RichKeys.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// What a row asks of Shift or Alt: not held, held, or either.
enum class Mod { No, Yes, Any };

struct Row
{
    // Several codes can name one key, because Qt reports the character that Shift produces on the
    // current layout.
    QList<int> keys;
    Mod shift;
    Mod alt;
    std::function<void(NoteTextCoordinator &, EditorController *)> action;
};

bool matches(Mod wanted, bool held)
{
    // Any accepts both states. Otherwise the wish must equal the state: No with the key up
    // compares false with false and fits, while No with the key held does not.
    return wanted == Mod::Any || (wanted == Mod::Yes) == held;
}

void withController(EditorController *controller,
                    const std::function<void(EditorController &)> &act)
{
    if (controller)
        act(*controller);
}

// Built once, on the first call. Rows that share a key must differ in a modifier, as the search
// takes the first fit: B without Shift is bold and B with Shift is body text. Bold also refuses
// Alt, so Ctrl+Alt+B fits neither row.
const QList<Row> &rows()
{
    using C = NoteTextCoordinator;
    using E = EditorController;
    // Shifted digits differ between layouts: 7 gives "&" on an American
    // keyboard and "/" on an Italian one, 8 gives "*" or "(".
    static const QList<Row> table{
            {{Qt::Key_B},
             Mod::No,
             Mod::No,
             [](C &c, E *) {
                 c.commands().toggleTrait(RichTrait::Bold);
             }},
            {{Qt::Key_I},
             Mod::No,
             Mod::No,
             [](C &c, E *) {
                 c.commands().toggleTrait(RichTrait::Italic);
             }},
            {{Qt::Key_U},
             Mod::No,
             Mod::No,
             [](C &c, E *) {
                 c.commands().toggleTrait(RichTrait::Underline);
             }},
            {{Qt::Key_X},
             Mod::Yes,
             Mod::Any,
             [](C &c, E *) {
                 c.commands().toggleTrait(RichTrait::Strike);
             }},
            {{Qt::Key_K},
             Mod::No,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &controller) {
                     const auto [location, length] = controller.selectedRange();
                     // Range and text are taken when the command runs, so the request describes
                     // the selection of that moment. A caret gives length 0 and an empty query.
                     controller.setLinkRequest(
                             LinkRequest{location, length, controller.selectedText()});
                 });
             }},
            {{Qt::Key_L},
             Mod::Yes,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.toggleList(RichList::Check); });
             }},
            {{Qt::Key_7, Qt::Key_Ampersand, Qt::Key_Slash},
             Mod::Yes,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.toggleList(RichList::Number); });
             }},
            {{Qt::Key_8, Qt::Key_Asterisk, Qt::Key_ParenLeft},
             Mod::Yes,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.toggleList(RichList::Bullet); });
             }},
            {{Qt::Key_T},
             Mod::Yes,
             Mod::No,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.setBlock(RichBlock::Title); });
             }},
            {{Qt::Key_H},
             Mod::Yes,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.setBlock(RichBlock::Heading); });
             }},
            {{Qt::Key_J},
             Mod::Yes,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.setBlock(RichBlock::Subheading); });
             }},
            {{Qt::Key_B},
             Mod::Yes,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.setBlock(RichBlock::Body); });
             }},
            {{Qt::Key_Equal, Qt::Key_Plus},
             Mod::Any,
             Mod::Any,
             [](C &c, E *) {
                 // Shift may be up or down because plus is a shifted key on some layouts and a
                 // plain one on others.
                 c.commands().resizeText(1);
             }},
            {{Qt::Key_Minus, Qt::Key_Underscore},
             Mod::Any,
             Mod::Any,
             [](C &c, E *) {
                 c.commands().resizeText(-1);
             }},
            {{Qt::Key_0},
             Mod::Any,
             Mod::Yes,
             [](C &c, E *) {
                 // Needs Alt as well, so Ctrl+0 alone is not taken by this table.
                 c.commands().resizeText(0);
             }},
            {{Qt::Key_BracketRight},
             Mod::Any,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.indent(1); });
             }},
            {{Qt::Key_BracketLeft},
             Mod::Any,
             Mod::Any,
             [](C &, E *e) {
                 withController(e, [](E &x) { x.indent(-1); });
             }},
    };
    return table;
}

} // namespace

namespace RichKeys {

std::function<void()> equivalent(const QKeyEvent &event, NoteTextCoordinator &coordinator)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Without Ctrl the press is left to the caller, so ordinary typing never reaches the table.
    if (!(mods & Qt::ControlModifier) || event.key() == Qt::Key_unknown)
        return {};
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    for (const Row &row : rows()) {
        if (!row.keys.contains(event.key()) || !matches(row.shift, shift) || !matches(row.alt, alt))
            continue;
        // The function may run after the coordinator or controller has been destroyed, so it holds
        // both weakly. Without the coordinator it does nothing; without the controller the rows
        // that use only the coordinator still work.
        QPointer<NoteTextCoordinator> engine(&coordinator);
        QPointer<EditorController> controller = coordinator.inputs().controller;
        // The action is copied out of the row, so the returned function carries all it needs.
        return [engine, controller, action = row.action] {
            if (engine)
                action(*engine, controller.data());
        };
    }
    // An empty function, which tests false, means that no row fits.
    return {};
}

} // namespace RichKeys
