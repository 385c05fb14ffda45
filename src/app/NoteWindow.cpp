#include "app/NoteWindow.h"

#include "app/PlaceholderPage.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>

NoteWindow::NoteWindow(const QUuid &noteID, Store &store, const Settings &settings,
                       const ShellServices &services, std::function<void(const QUuid &)> openWindow,
                       QWidget *parent)
    : QWidget(parent)
    , m_noteID(noteID)
    , m_store(store)
    , m_services(services)
    , m_openWindow(std::move(openWindow))
    , m_stack(new QStackedLayout(this))
    , m_missing(new MissingNoteView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The window itself can hold the focus, so that opening it need not put
    // the caret in a field.
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(minimumContent);
    resize(defaultSize);
    m_stack->addWidget(m_missing);
    new Themed(this, settings);
    // Ctrl+W closes the note's window, whatever field of it has the focus.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // The window shows its note and bears its title.
    // The title follows the note; other notes' edits leave the window alone.
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.concerns(m_noteID))
            refresh();
    });
    refresh();
}

void NoteWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A note with any text opens with no field focused; a blank one is
    // titled first, which its editor sees to.
    const std::optional<Note> note = m_store.note(m_noteID);
    if (note && (!note->title.isEmpty() || !note->bodyIsEmpty()) && !focusWidget())
        setFocus(Qt::OtherFocusReason);
}

bool NoteWindow::showsEditor() const
{
    return m_editor && m_stack->currentWidget() == m_editor;
}

QString NoteWindow::expectedTitle() const
{
    if (const std::optional<Note> note = m_store.note(m_noteID))
        return note->shownTitle();
    return tr("Nota");
}

void NoteWindow::refresh()
{
    const bool live = m_store.note(m_noteID).has_value();
    if (live && !m_editor) {
        // A followed link opens the linked note's own window and leaves the
        // main window's selection alone.
        auto onOpenNote = [open = m_openWindow](const QUuid &id) {
            if (open)
                open(id);
        };
        m_editor = m_services.views.editor
                           ? m_services.views.editor(m_noteID, onOpenNote, true, this)
                           : new PlaceholderPage(QStringLiteral("EditorView"),
                                                 tr("L'editor della nota si apre qui."), this);
        m_stack->addWidget(m_editor);
    }
    m_stack->setCurrentWidget(live ? m_editor.data() : m_missing);
    setWindowTitle(expectedTitle());
}

MissingNoteView::MissingNoteView(QWidget *parent)
    : QWidget(parent)
{ }

QString MissingNoteView::message()
{
    return tr("Questa nota non c'è più");
}

void MissingNoteView::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette.background);
    const QFont textFont = Typography::system(13);
    const qreal iconSize = 30;
    const qreal textHeight = QFontMetricsF(textFont).height();
    const qreal top = (height() - (iconSize + 10 + textHeight)) / 2;
    Icons::paint(painter, QRectF((width() - iconSize) / 2, top, iconSize, iconSize),
                 QStringLiteral("doc.text"), palette.secondary);
    painter.setFont(textFont);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(0, top + iconSize + 10, width(), textHeight), Qt::AlignCenter,
                     message());
}
