/*
 * Builds a small panel in one go, in the constructor: a heading for the peek's source, the title
 * and preview of its note when the store has it, and two buttons. The texts are those of the
 * moment of building, and nothing here renews them. Closing hands an empty peek to the change
 * callback; opening goes through the context's actions and leaves that callback alone.
 */
#include "board/BoardPeekPanel.h"

#include "board/BoardLooks.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

BoardPeekPanel::BoardPeekPanel(const BoardContext &context, const HomePeek &peek,
                               std::function<void(std::optional<HomePeek>)> change, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Anteprima"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(12);
    m_title = new QLabel(sourceTitle(context.store, peek.source), this);
    m_title->setFont(BoardLooks::font(18, QFont::DemiBold));
    column->addWidget(m_title);
    // The id may name a note the store does not have; the panel then shows the source's title
    // alone.
    if (peek.noteID)
        if (const std::optional<Note> note = context.store.note(*peek.noteID)) {
            auto *noteTitle = new QLabel(note->displayTitle(), this);
            noteTitle->setFont(BoardLooks::font(15, QFont::Medium));
            column->addWidget(noteTitle);
            auto *preview = new QLabel(note->preview(), this);
            preview->setWordWrap(true);
            column->addWidget(preview);
        }
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    const auto look = [](bool primary) {
        // The look is worked out from the palette it is given, so one lambda serves both the
        // filled main button and the outlined one.
        return [primary](const Palette &p) {
            BoardButton::Look look;
            look.fill = primary ? p.accent : BoardLooks::panelFill(p);
            look.ink = primary ? QColor(Qt::white) : p.text;
            look.border = primary ? QColor() : BoardLooks::outline(p);
            look.radius = 10;
            return look;
        };
    };
    auto *open = new BoardButton(QStringLiteral("arrow.up.right.square"), tr("Apri in Note"),
                                 look(true), this);
    auto *close = new BoardButton({}, tr("Chiudi"), look(false), this);
    for (BoardButton *button : {open, close})
        button->setMetrics(32, 12, 13, 13);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(open);
    column->addLayout(buttons);
    connect(close, &QAbstractButton::clicked, this, [change] { change(std::nullopt); });
    // The peek is copied into the handler but the context is held by reference, so it must outlive
    // the panel. A chosen note goes before its source: with a noteID the note opens, even when the
    // source is the to-do list.
    connect(open, &QAbstractButton::clicked, this, [&context, peek] {
        if (peek.noteID)
            context.actions.openNote(*peek.noteID);
        else if (peek.source.kind == PeekSource::Kind::Todos)
            context.actions.openTodos();
        else
            context.actions.openList(peek.source.item);
    });
}

QString BoardPeekPanel::titleText() const
{
    return m_title->text();
}

QString BoardPeekPanel::sourceTitle(const Store &store, const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return tr("Da fare");
    const SidebarItem &item = source.item;
    switch (item.kind) {
    case SidebarItem::Kind::All:
        return tr("Tutte le note");
    case SidebarItem::Kind::Pinned:
        return tr("Fissate");
    case SidebarItem::Kind::Recent:
        return tr("Recenti");
    case SidebarItem::Kind::Unfiled:
        return tr("Inbox");
    case SidebarItem::Kind::Section:
        // A section or folder the store does not find gives an empty title.
        if (const std::optional<Notebook> section = store.section(item.id))
            return section->name;
        return {};
    case SidebarItem::Kind::Folder:
        if (const std::optional<Folder> folder = store.folder(item.id))
            return folder->name;
        return {};
    case SidebarItem::Kind::Tag:
        return QStringLiteral("#") + item.tag;
    }
    return {};
}

void BoardPeekPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    painter.setPen(QPen(BoardLooks::outline(palette), 0.5));
    painter.setBrush(palette.paper);
    // The half-pixel inset keeps the outline inside the widget, where its outer half would
    // otherwise be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
