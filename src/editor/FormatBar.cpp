/*
 * Builds the strip of formatting controls, keeps it in step with the caret and turns clicks into
 * calls on the editor controller. Clicks go to the controller or, through commands(), to its
 * engine's commands; the controller's signals come back into refresh(), which reads one RichState
 * and hands it to the faces. Each menu is emptied and rebuilt from that same state just before it
 * drops. scrollingRow() wraps a finished bar in a scroll area with fading ends and takes the row's
 * height from the bar's size hint, so the bar has to be built first. The controller is held by a
 * QPointer, and refresh() and the menu actions do nothing once it is gone.
 */
#include "editor/FormatBar.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/CommandKeys.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/KeyHelp.h"
#include "appearance/PopoverFrame.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "editor/ColorPalettePanel.h"
#include "editor/SymbolButton.h"
#include "model/DisplayChoices.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichCommands.h"
#include "richtext/RichText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The look shared by the bar's symbol buttons. item() takes a fresh copy for each button and then
// changes the dimming for undo and redo.
SymbolButton::Look barLook()
{
    SymbolButton::Look look;
    look.frame = {30, 28};
    look.symbolSize = 13.5;
    look.boldWhenOn = true;
    look.tintWhenOn = true;
    look.pressFades = true;
    return look;
}

// The index is the alignment code of RichState::align, 0 to 3. alignName() keeps the same order,
// so the two lists have to change together.
const QStringList alignSymbols{"text.alignleft", "text.aligncenter", "text.alignright",
                               "text.justify"};

// The table only marks the words for translation; tr() looks them up at each call, in the language
// then in use. The code isn't checked here and must be 0 to 3.
QString alignName(int code)
{
    static const char *names[] = {QT_TRANSLATE_NOOP("FormatBar", "A sinistra"),
                                  QT_TRANSLATE_NOOP("FormatBar", "Al centro"),
                                  QT_TRANSLATE_NOOP("FormatBar", "A destra"),
                                  QT_TRANSLATE_NOOP("FormatBar", "Giustificato")};
    return FormatBar::tr(names[code]);
}

// The checkmark takes the place of the entry's own symbol. An entry that is off and has no symbol
// gets a null icon, so its row shows words alone.
QIcon checkIcon(bool on, const QString &own, const QColor &colour)
{
    const QString symbol = on ? QStringLiteral("checkmark") : own;
    return symbol.isEmpty() ? QIcon() : Icons::icon(symbol, colour, 14);
}

// An end of the format row that has more buttons beyond it: the buttons
// fade into the paper under a chevron, and a click scrolls that way.
class FormatRowEdge : public QAbstractButton
{
public:
    // Hides QWidget::width() inside this class, so the painting below works with the constant 34.
    // FormatRow uses it too, to place the edges and to keep a focused button clear of them.
    static constexpr int width = 34;

    FormatRowEdge(bool trailing, QWidget *parent)
        : QAbstractButton(parent)
        , m_trailing(trailing)
    {
        // The keys reach every button, and the row scrolls to the one they are on.
        KeyFocus::setPointerOnly(this);
        setCursor(Qt::PointingHandCursor);
        const QString help =
                trailing ? FormatBar::tr("Altri comandi") : FormatBar::tr("Comandi precedenti");
        setToolTip(help);
        setAccessibleName(help);
        // Starts hidden; FormatRow::placeEdges() shows it once there is something to scroll to on
        // its side.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        // The paper's own colour at zero alpha, so across the fade only the opacity changes.
        QColor clear = palette.paper;
        clear.setAlphaF(0);
        // The fade runs from the inner side outwards and is solid paper from 60% on: x 0 to 20.4
        // on the trailing edge, 34 down to 13.6 on the leading one. The gradient holds its last
        // colour beyond that, which gives the chevron a plain ground.
        QLinearGradient fade(m_trailing ? QPointF(0, 0) : QPointF(width, 0),
                             m_trailing ? QPointF(width * 0.6, 0) : QPointF(width * 0.4, 0));
        fade.setColorAt(0, clear);
        fade.setColorAt(1, palette.paper);
        painter.fillRect(rect(), fade);
        const qreal size = 12;
        // Four pixels from the outer side: x is 34 - 12 - 4 = 18 when trailing and 4 when leading.
        const QRectF chevron(m_trailing ? width - size - 4 : 4, (height() - size) / 2, size, size);
        Icons::paint(painter, chevron,
                     m_trailing ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left"),
                     palette.secondary);
    }

private:
    bool m_trailing;
};

// The format bar scrolls sideways in a narrow sheet, over a hairline. The
// wheel, either way, scrolls it; an end with buttons beyond it shows so.
class FormatRow : public QScrollArea
{
public:
    FormatRow(QWidget *bar, QWidget *parent)
        : QScrollArea(parent)
        , m_leading(new FormatRowEdge(false, this))
        , m_trailing(new FormatRowEdge(true, this))
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar stretches to fill a wide viewport but isn't squeezed below its minimum size, and
        // that is what opens a scroll range in a narrow sheet.
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        setWidget(bar);
        bar->setAutoFillBackground(false); // setWidget turned it on
        setViewportMargins(0, 10, 0, 5); // 8 and 2 above, 2 and 4 (with the hairline) below
        // The 15 is the sum of the two viewport margins, 10 and 5. The height is read once, here,
        // so the bar's controls must already be in its layout.
        setFixedHeight(bar->sizeHint().height() + 15);
        QScrollBar *scroll = horizontalScrollBar();
        // Both signals matter: the value moves when the row scrolls, the range when the bar or the
        // viewport changes width, for instance after a longer style name.
        connect(scroll, &QScrollBar::valueChanged, this, &FormatRow::placeEdges);
        connect(scroll, &QScrollBar::rangeChanged, this, &FormatRow::placeEdges);
        // The button the keys come to is scrolled clear of the faded ends.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // The signal reports focus changes in the whole application, with null when focus
            // leaves it, so widgets outside the bar are passed over. The margin of 34 keeps the
            // button out from under an edge.
            if (now && widget() && widget()->isAncestorOf(now))
                ensureWidgetVisible(now, FormatRowEdge::width, 0);
        });
        connect(m_leading, &QAbstractButton::clicked, this, [this] { page(-1); });
        connect(m_trailing, &QAbstractButton::clicked, this, [this] { page(1); });
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        QScrollBar *bar = horizontalScrollBar();
        const QPoint delta = event->angleDelta();
        // A sideways delta wins over a vertical one. A wheel step of 120 moves the row 60 pixels;
        // turning down gives a negative delta, and the minus sign makes that scroll to the right.
        // setValue() stops at the ends.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
        // Accepted even when the row is already at its end, so the turn doesn't pass on to a
        // parent and scroll something else.
        event->accept();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class goes first, so that placeEdges() measures after it has handled the new
        // size. A resize can leave both value and range as they were, and then no signal would
        // move the edges.
        QScrollArea::resizeEvent(event);
        placeEdges();
    }

private:
    void page(int direction)
    {
        QScrollBar *bar = horizontalScrollBar();
        // Two thirds of the visible width, so some buttons stay in view as a landmark: 300 wide
        // scrolls by 200. The floor of 60 keeps a click useful in a very narrow sheet, where 80
        // wide would give 53.
        bar->setValue(bar->value() + direction * std::max(viewport()->width() * 2 / 3, 60));
    }
    // Lays both edges over the ends of the viewport and shows each one only while the row can
    // scroll its way. They are children of the scroll area, not of the bar, so they stay put while
    // the buttons move beneath them.
    void placeEdges()
    {
        const QScrollBar *bar = horizontalScrollBar();
        const QRect area = viewport()->geometry();
        m_leading->setGeometry(area.left(), area.top(), FormatRowEdge::width, area.height());
        // QRect::right() is the last pixel inside the rectangle, one short of its outer side,
        // hence the + 1.
        m_trailing->setGeometry(area.right() + 1 - FormatRowEdge::width, area.top(),
                                FormatRowEdge::width, area.height());
        m_leading->setVisible(bar->value() > bar->minimum());
        m_trailing->setVisible(bar->value() < bar->maximum());
        // The viewport is a sibling of the edges, so they are raised to stay above it.
        m_leading->raise();
        m_trailing->raise();
    }

    FormatRowEdge *m_leading;
    FormatRowEdge *m_trailing;
};

// The hairline under the format bar is drawn by the column's holder.
class FormatRowHolder : public QWidget
{
public:
    FormatRowHolder(QWidget *bar, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        // The one pixel left free at the bottom is where paintEvent() draws the hairline; without
        // it the row would cover the line.
        layout->setContentsMargins(0, 0, 0, 1);
        layout->addWidget(new FormatRow(bar, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor line = PaletteEnvironment::of(this).divider;
        line.setAlphaF(0.7f);
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    }
};

} // namespace

// The scroll area inside takes ownership of the bar through setWidget(), so the bar lives as long
// as the returned holder, which belongs to the parent.
QWidget *FormatBar::scrollingRow(FormatBar *bar, QWidget *parent)
{
    return new FormatRowHolder(bar, parent);
}

// The face of a menu with words: a symbol, an optional label and a chevron.
class MenuFace : public QAbstractButton
{
public:
    MenuFace(const QString &symbol, const QString &help, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setToolTip(help);
        setAccessibleName(help);
        setCursor(Qt::PointingHandCursor);
        // The Tab key reaches the face but a click doesn't move focus to it, so the text keeps its
        // caret while the menu is used.
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(28);
    }

    void setLabel(const QString &label)
    {
        // The width is compared as well as the words. A new face has empty text and no minimum
        // width, so the first setLabel(QString()) still gets through and fixes its width; later
        // calls with the same label return here.
        if (label == text() && minimumWidth() == sizeHint().width())
            return;
        setText(label);
        updateGeometry();
        setFixedWidth(sizeHint().width());
        update();
    }
    void setAccent(bool accent)
    {
        if (accent == m_accent)
            return;
        m_accent = accent;
        update();
    }

    // Measured once per label: the bar refreshes its faces on every edit.
    QSize sizeHint() const override
    {
        // The validity test covers the first call: the remembered label starts out empty, which
        // would match a face without words before anything was measured.
        if (m_hint.isValid() && m_hintLabel == text())
            return m_hint;
        const int label = text().isEmpty() ? 0
                                           : QFontMetrics(Typography::system(12, QFont::Medium))
                                                             .horizontalAdvance(text())
                                                     + 3;
        const int pad = text().isEmpty() ? 6 : 7;
        m_hintLabel = text();
        // Padding, symbol, gap, label, chevron, padding. Without words that is 6 + 15 + 3 + 0 + 8
        // + 6 = 38; a label 40 pixels wide gives 7 + 15 + 3 + 43 + 8 + 7 = 83. paintEvent() walks
        // through the same numbers, so a change to one needs the same change in the other.
        m_hint = {pad + 15 + 3 + label + 8 + pad, 28};
        return m_hint;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        const int pad = text().isEmpty() ? 6 : 7;
        qreal x = pad;
        Icons::paint(painter, QRectF(x, 6.5, 15, 15), m_symbol,
                     m_accent ? palette.accent : palette.secondary);
        x += 15 + 3;
        if (!text().isEmpty()) {
            // The same font that sizeHint() measured; another would make the words run past the
            // fixed width or leave a gap.
            painter.setFont(Typography::system(12, QFont::Medium));
            painter.setPen(palette.secondary);
            const int w = painter.fontMetrics().horizontalAdvance(text());
            painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter, text());
            x += w + 3;
        }
        Icons::paint(painter, QRectF(x, 10, 8, 8), QStringLiteral("chevron.down"),
                     palette.secondary);
    }

private:
    QString m_symbol;
    bool m_accent = false;
    mutable QString m_hintLabel;
    mutable QSize m_hint;
};

namespace {

// The brush with a capsule under it in the colour of the selection.
class ColorFace : public QAbstractButton
{
public:
    explicit ColorFace(QWidget *parent)
        : QAbstractButton(parent)
    {
        setToolTip(FormatBar::tr("Colore e evidenziatore"));
        setAccessibleName(toolTip());
        setFixedSize(30, 28);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setState(const RichState &state)
    {
        // The bar passes its state on at each refresh, so an equal one returns without a repaint.
        if (state == m_state)
            return;
        m_state = state;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // While pressed, the face fades and shrinks to nine tenths about its centre, (15, 14) in
        // the 30 by 28 frame. The two translations keep that point where it is.
        if (isDown()) {
            painter.setOpacity(0.6);
            painter.translate(15, 14);
            painter.scale(0.9, 0.9);
            painter.translate(-15, -14);
        }
        // These test whether a value is present, not what it is: index 0 is a colour like the
        // others. The brush is tinted even when the index lies outside the tables and no capsule
        // is drawn.
        const bool coloured = m_state.color || m_state.highlight;
        Icons::paint(painter, QRectF(7.5, 6, 15, 15), QStringLiteral("paintbrush.pointed"),
                     coloured ? palette.accent : palette.secondary);
        // Indices past the tables (a hand-edited file) show no colour.
        std::optional<QColor> bar;
        // The text colour goes before the highlight. With a text colour set, the highlight isn't
        // looked at, even if the text colour's index is out of range.
        if (m_state.color && *m_state.color >= 0 && *m_state.color < int(RichPalette::text.size()))
            bar = rgbColor(RichPalette::text[size_t(*m_state.color)]);
        else if (!m_state.color && m_state.highlight && *m_state.highlight >= 0
                 && *m_state.highlight < int(RichPalette::highlight.size()))
            bar = rgbColor(RichPalette::highlight[size_t(*m_state.highlight)]);
        if (bar) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*bar);
            painter.drawRoundedRect(QRectF(8, 28 - 3 - 3, 14, 3), 1.5, 1.5);
        }
    }

private:
    RichState m_state;
};

} // namespace

FormatBar::FormatBar(EditorController *controller, std::function<void()> onAttach, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_onAttach(std::move(onAttach))
    , m_row(new QHBoxLayout(this))
    , m_styleMenu(new QMenu(this))
    , m_fontMenu(new QMenu(this))
    , m_listMenu(new QMenu(this))
    , m_alignMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FormatBar"));
    // Promises Qt that paintEvent() covers every pixel, so Qt doesn't clear the ground first.
    // paintEvent() has to go on filling the whole rectangle for this to hold.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Formattazione"));
    m_row->setContentsMargins(6, 2, 6, 2);
    m_row->setSpacing(3);
    EditorController *c = controller;
    // Undo and redo must stay the first two items: refresh() reaches them as m_buttons 0 and 1,
    // not by symbol.
    item(QStringLiteral("arrow.uturn.backward"),
         KeyHelp::help(tr("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z)), [c] { c->undo(); });
    item(QStringLiteral("arrow.uturn.forward"),
         KeyHelp::help(tr("Ripeti"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
         [c] { c->redo(); });
    separator();
    m_styleFace = new MenuFace(QStringLiteral("textformat"), tr("Stile del paragrafo"), this);
    m_row->addWidget(m_styleFace);
    m_fontFace = new MenuFace(QStringLiteral("f.cursive"), tr("Carattere"), this);
    // An empty label still has to be set once, as this is what fixes the face's width, at 38.
    m_fontFace->setLabel(QString());
    m_row->addWidget(m_fontFace);
    item(QStringLiteral("textformat.size.smaller"),
         KeyHelp::help(tr("Testo più piccolo"), QKeySequence(Qt::CTRL | Qt::Key_Minus)), [this] {
             if (RichCommands *run = commands())
                 run->resizeText(-1);
         });
    item(QStringLiteral("textformat.size.larger"),
         KeyHelp::help(tr("Testo più grande"), QKeySequence(Qt::CTRL | Qt::Key_Plus)), [this] {
             if (RichCommands *run = commands())
                 run->resizeText(1);
         });
    separator();
    // Makes the click handler for one trait. The commands are looked up at the click, not now, so
    // the handler works with whatever engine the controller has by then.
    const auto trait = [this](RichTrait which) {
        return [this, which] {
            if (RichCommands *run = commands())
                run->toggleTrait(which);
        };
    };
    item(QStringLiteral("bold"), KeyHelp::help(tr("Grassetto"), CommandKeys::bold),
         trait(RichTrait::Bold));
    item(QStringLiteral("italic"), KeyHelp::help(tr("Corsivo"), CommandKeys::italic),
         trait(RichTrait::Italic));
    item(QStringLiteral("underline"),
         KeyHelp::help(tr("Sottolineato"), QKeySequence(Qt::CTRL | Qt::Key_U)),
         trait(RichTrait::Underline));
    item(QStringLiteral("strikethrough"),
         KeyHelp::help(tr("Barrato"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)),
         trait(RichTrait::Strike));
    auto *colour = new ColorFace(this);
    m_colorButton = colour;
    AccessibleRoles::setPopover(colour, nullptr);
    connect(colour, &QAbstractButton::clicked, this, &FormatBar::toggleColors);
    m_row->addWidget(colour);
    separator();
    item(QStringLiteral("checklist"),
         KeyHelp::help(tr("Elenco di cose da fare"), CommandKeys::checkList),
         [c] { c->toggleList(RichList::Check); });
    // No action here or on the next item: their clicks open menus, wired by dropFrom below.
    m_listFace = item(QStringLiteral("list.bullet"), tr("Elenchi"), {});
    m_alignFace = item(QStringLiteral("text.alignleft"), tr("Allineamento e rientro"), {});
    item(QStringLiteral("tablecells"), tr("Tabella"), [c] { c->insertTable(); });
    separator();
    item(QStringLiteral("link"),
         KeyHelp::help(tr("Collega una nota"), CommandKeys::link, tr(" o >>")), [c] {
             // The request carries the selection's position, length and text as they are at the
             // click.
             const auto [location, length] = c->selectedRange();
             c->setLinkRequest(LinkRequest{location, length, c->selectedText()});
         });
    item(QStringLiteral("paperclip"), tr("Allega un file o un'immagine"), [this] {
        // The file panel runs its own loop, in which the note (and this bar
        // with its editor) may go: the call runs on a copy.
        if (const std::function<void()> attach = m_onAttach)
            attach();
    });
    // Takes up the spare width of a wide sheet, which keeps the controls packed to the left.
    m_row->addStretch(1);

    // Filling comes before showing, so the entries match the caret at the moment of the click and
    // the menu's size is known when it is placed under the face's lower left corner. popup()
    // returns at once and doesn't wait for a choice.
    const auto dropFrom = [](QAbstractButton *face, QMenu *menu, std::function<void()> fill) {
        QObject::connect(face, &QAbstractButton::clicked, menu, [face, menu, fill] {
            fill();
            menu->popup(face->mapToGlobal(QPoint(0, face->height())));
        });
    };
    dropFrom(m_styleFace, m_styleMenu, [this] { fillStyleMenu(); });
    dropFrom(m_fontFace, m_fontMenu, [this] { fillFontMenu(); });
    dropFrom(m_listFace, m_listMenu, [this] { fillListMenu(); });
    dropFrom(m_alignFace, m_alignMenu, [this] { fillAlignMenu(); });

    // Both signals are followed because refresh() shows two things: the formatting in the state,
    // and whether the document can undo or redo.
    connect(controller, &EditorController::stateChanged, this, &FormatBar::refresh);
    connect(controller, &EditorController::editTickChanged, this, &FormatBar::refresh);
    refresh();
}

// Null when the controller is gone or has no engine, so callers test the result. It points into
// the engine; ask again for each action instead of keeping it.
RichCommands *FormatBar::commands() const
{
    if (!m_controller || !m_controller->engine)
        return nullptr;
    return &m_controller->engine->commands();
}

// Makes a button, appends it to the row and to m_buttons in the order of the calls, and connects
// its click if there is an action.
SymbolButton *FormatBar::item(const QString &symbol, const QString &help,
                              std::function<void()> action)
{
    SymbolButton::Look look = barLook();
    // Undo and redo fade while there is nothing to take back or repeat.
    look.dimWhenDisabled = symbol.startsWith(QStringLiteral("arrow.uturn"));
    auto *button = new SymbolButton(symbol, help, look, this);
    // An empty function throws when called, so a button without an action stays unconnected.
    if (action)
        connect(button, &QAbstractButton::clicked, this, std::move(action));
    m_row->addWidget(button);
    m_buttons.append(button);
    return button;
}

// Adds an empty spacer of 7 by 16. The rule itself is drawn by the bar's paintEvent(), which is
// why the widget is kept in m_separators.
void FormatBar::separator()
{
    auto *rule = new QWidget(this);
    rule->setFixedSize(7, 16);
    m_row->addWidget(rule);
    m_separators.append(rule);
}

// Compares with the symbol a button shows now, and gives null if none matches. The list and
// alignment faces change theirs in refresh(), so these are reached through m_listFace and
// m_alignFace instead.
SymbolButton *FormatBar::button(const QString &symbol) const
{
    for (SymbolButton *button : m_buttons) {
        if (button->symbol() == symbol)
            return button;
    }
    return nullptr;
}

// Brings the faces in line with the controller's state. The symbol names looked up here must be
// those given to item() in the constructor, since the results are used without a null test.
void FormatBar::refresh()
{
    if (!m_controller)
        return;
    const RichState state = m_controller->state();
    QTextEdit *text = m_controller->textView;
    m_buttons.at(0)->setEnabled(text && text->document()->isUndoAvailable());
    m_buttons.at(1)->setEnabled(text && text->document()->isRedoAvailable());
    m_styleFace->setLabel(richBlockLabel(state.block));
    m_fontFace->setAccent(state.font.has_value());
    // The smaller button works above 0.75 and the larger one below 2.5, so at exactly 0.75 or 2.5
    // that direction is off. The larger one also lights up for sizes above 1.
    button(QStringLiteral("textformat.size.smaller"))->setEnabled(state.size > 0.75);
    SymbolButton *larger = button(QStringLiteral("textformat.size.larger"));
    larger->setOn(state.size > 1);
    larger->setEnabled(state.size < 2.5);
    button(QStringLiteral("bold"))->setOn(state.bold);
    button(QStringLiteral("italic"))->setOn(state.italic);
    button(QStringLiteral("underline"))->setOn(state.underline);
    button(QStringLiteral("strikethrough"))->setOn(state.strike);
    // The member is a plain QWidget because ColorFace is known only in this source file; the
    // constructor puts nothing else there.
    static_cast<ColorFace *>(m_colorButton)->setState(state);
    button(QStringLiteral("checklist"))->setOn(state.list == RichList::Check);
    // A check list falls through to the bullet symbol and leaves this face unlit, as the checklist
    // button shows that state.
    m_listFace->setSymbol(state.list == RichList::Number ? QStringLiteral("list.number")
                          : state.list == RichList::Dash ? QStringLiteral("list.dash")
                                                         : QStringLiteral("list.bullet"));
    m_listFace->setOn(state.list == RichList::Bullet || state.list == RichList::Dash
                      || state.list == RichList::Number);
    // The clamp keeps the lookup inside the four symbols: a code of 5 in the note's state shows
    // the last one.
    m_alignFace->setSymbol(alignSymbols.at(std::clamp(state.align, 0, 3)));
    m_alignFace->setOn(state.align != 0);
}

void FormatBar::fillStyleMenu()
{
    // clear() deletes the actions the menu owns, and their connections with them, so filling again
    // doesn't pile up entries or handlers.
    m_styleMenu->clear();
    const RichState state = m_controller ? m_controller->state() : RichState();
    const QColor ink = PaletteEnvironment::of(this).text;
    for (RichBlock block : {RichBlock::Title, RichBlock::Heading, RichBlock::Subheading,
                            RichBlock::Body, RichBlock::Mono, RichBlock::Quote}) {
        // No symbol of its own is passed, so the checkmark marks the current style and the other
        // entries have no icon.
        QAction *action = m_styleMenu->addAction(checkIcon(block == state.block, QString(), ink),
                                                 richBlockLabel(block));
        action->setCheckable(true);
        action->setChecked(block == state.block);
        connect(action, &QAction::triggered, this, [this, block] {
            if (m_controller)
                m_controller->setBlock(block);
        });
    }
    m_styleMenu->addSeparator();
    connect(m_styleMenu->addAction(Icons::icon(QStringLiteral("eraser"), ink, 14),
                                   tr("Rimuovi formattazione")),
            &QAction::triggered, this, [this] {
                if (RichCommands *run = commands())
                    run->clearFormatting();
            });
}

void FormatBar::fillFontMenu()
{
    m_fontMenu->clear();
    const RichState state = m_controller ? m_controller->state() : RichState();
    const QColor ink = PaletteEnvironment::of(this).text;
    // The way back to normal size is offered only when the size differs from 1. It passes 0 to
    // resizeText(), where the two size buttons pass -1 and 1.
    if (state.size != 1.0) {
        connect(m_fontMenu->addAction(Icons::icon(QStringLiteral("textformat.size"), ink, 14),
                                      tr("Grandezza normale")),
                &QAction::triggered, this, [this] {
                    if (RichCommands *run = commands())
                        run->resizeText(0);
                });
        m_fontMenu->addSeparator();
    }
    // References are enough for the outer lambda, which runs only during this fill. The inner one
    // runs at a later click and so copies the raw value.
    const auto add = [&](const QString &title, std::optional<QString> raw) {
        const bool on = state.font == raw;
        QAction *action = m_fontMenu->addAction(checkIcon(on, QString(), ink), title);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::triggered, this, [this, raw] {
            if (RichCommands *run = commands())
                run->setRunValue(RichText::rFont, raw);
        });
    };
    // No value stands for the note's own font. Two empty optionals compare equal, so this entry is
    // ticked when the state has no font.
    add(tr("Come la nota"), std::nullopt);
    m_fontMenu->addSeparator();
    for (const auto &entry : fontStyles.entries)
        add(fontStyles.label(entry.value), QString::fromLatin1(entry.raw));
}

void FormatBar::fillListMenu()
{
    m_listMenu->clear();
    const RichState state = m_controller ? m_controller->state() : RichState();
    const QColor ink = PaletteEnvironment::of(this).text;
    const struct
    {
        RichList kind;
        const char *symbol;
        QString title;
    } kinds[] = {{RichList::Bullet, "list.bullet", tr("Elenco puntato")},
                 {RichList::Dash, "list.dash", tr("Elenco con trattini")},
                 {RichList::Number, "list.number", tr("Elenco numerato")}};
    for (const auto &kind : kinds) {
        QAction *action = m_listMenu->addAction(
                checkIcon(state.list == kind.kind, QString::fromLatin1(kind.symbol), ink),
                kind.title);
        // Copies the list kind alone, since the table is local and gone by the time an entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, list = kind.kind] {
            if (m_controller)
                m_controller->toggleList(list);
        });
    }
}

void FormatBar::fillAlignMenu()
{
    m_alignMenu->clear();
    const RichState state = m_controller ? m_controller->state() : RichState();
    const QColor ink = PaletteEnvironment::of(this).text;
    // The loop value serves as symbol index, name index and the code given to align(), so all
    // three keep the same order.
    for (int code = 0; code < 4; ++code) {
        QAction *action = m_alignMenu->addAction(
                checkIcon(state.align == code, alignSymbols.at(code), ink), alignName(code));
        connect(action, &QAction::triggered, this, [this, code] {
            if (m_controller)
                m_controller->align(code);
        });
    }
    m_alignMenu->addSeparator();
    connect(m_alignMenu->addAction(Icons::icon(QStringLiteral("increase.indent"), ink, 14),
                                   tr("Aumenta rientro")),
            &QAction::triggered, this, [this] {
                if (m_controller)
                    m_controller->indent(1);
            });
    QAction *outdent = m_alignMenu->addAction(
            Icons::icon(QStringLiteral("decrease.indent"), ink, 14), tr("Riduci rientro"));
    // There is nothing to reduce at indent 0. The menu is rebuilt at each opening, so this follows
    // the caret.
    outdent->setEnabled(state.indent > 0);
    connect(outdent, &QAction::triggered, this, [this] {
        if (m_controller)
            m_controller->indent(-1);
    });
}

void FormatBar::toggleColors()
{
    // The pointer is a QPointer and turns null when the popover is destroyed, so a later click
    // opens a new one. While one exists, the same button closes it.
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto *popover = new PopoverFrame(this);
    popover->setObjectName(QStringLiteral("ColorPopover"));
    // The window's card colour, framed, so the popover stands apart from
    // the note's paper beneath it.
    const Palette palette = PaletteEnvironment::of(window());
    PaletteEnvironment::set(popover, palette);
    popover->setFill(palette.card);
    // The panel's callback could outlive the popover, so it holds a guarded pointer and does
    // nothing once the popover is gone.
    QPointer<QFrame> guard(popover);
    popover->setPanel(new ColorPalettePanel(
            m_controller, m_controller ? m_controller->state() : RichState(),
            [guard] {
                if (guard)
                    guard->close();
            },
            popover));
    m_popover = popover;
    AccessibleRoles::setPopover(static_cast<QAbstractButton *>(m_colorButton), popover);
    popover->popUp(m_colorButton, PopoverFrame::Side::Below);
}

void FormatBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The bar lies on the paper and paints it itself, so a button that
    // changes redraws only the bar.
    const Palette palette = PaletteEnvironment::of(this);
    painter.fillRect(rect(), palette.paper);
    const QColor divider = palette.divider;
    // The rules are children of the bar, so their positions are already in its coordinates. The
    // line sits in the middle of the 7 pixels, with 3 on each side: a rule at x 72 draws at 75.
    for (QWidget *rule : m_separators)
        painter.fillRect(QRect(rule->x() + 3, rule->y(), 1, rule->height()), divider);
}
