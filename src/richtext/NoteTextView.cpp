#include "richtext/NoteTextView.h"

#include "richtext/TypingBehaviours.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

NoteTextView::NoteTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    m_coordinator = new NoteTextCoordinator(this);
    m_typing = std::make_unique<TypingBehaviours>(*m_coordinator);
    connect(m_coordinator, &NoteTextCoordinator::docEdited, this, &NoteTextView::docEdited);
    connect(this, &QTextEdit::cursorPositionChanged, m_coordinator,
            &NoteTextCoordinator::selectionChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_bottomInset > 0)
            extendScrollRange();
    });
}

NoteTextView::~NoteTextView() = default;

void NoteTextView::setBottomInset(int inset)
{
    m_bottomInset = std::max(inset, 0);
    extendScrollRange();
}

void NoteTextView::extendScrollRange()
{
    // The text edit sets the range from the document height on every layout
    // change; the inset is added on top of it each time.
    QScrollBar *bar = verticalScrollBar();
    if (m_extendingRange)
        return;
    m_extendingRange = true;
    const int documentMaximum =
            std::max(0, int(std::ceil(document()->size().height())) - viewport()->height());
    bar->setMaximum(documentMaximum + m_bottomInset);
    m_extendingRange = false;
}

void NoteTextView::updateView(const RichDoc &bound, const NoteTextInputs &inputs)
{
    // Every run has its colour from the styling, so the palette's text colour
    // only paints the insertion point.
    if (palette().color(QPalette::Text) != inputs.style.accent) {
        QPalette colours = palette();
        colours.setColor(QPalette::Text, inputs.style.accent);
        setPalette(colours);
    }
    m_coordinator->update(bound, inputs);
}

QPointF NoteTextView::toDocument(QPoint viewportPoint) const
{
    return QPointF(viewportPoint)
           + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Every line break goes through the engine: the text view never inserts
    // one of its own (nor a line separator for Shift-Return).
    if (!isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QTextCursor cursor = textCursor();
        m_typing->handleNewline(cursor.selectionStart(),
                                cursor.selectionEnd() - cursor.selectionStart());
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isPrint()
        && !(mods & (Qt::ControlModifier | Qt::MetaModifier))
        && m_typing->markdownShortcuts(typed.front())) {
        event->accept();
        return;
    }
    m_coordinator->beginUserEdit();
    QTextEdit::keyPressEvent(event);
    m_coordinator->endUserEdit(typed);
}

void NoteTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text reaches the pipeline but never a shortcut.
    m_coordinator->beginUserEdit();
    QTextEdit::inputMethodEvent(event);
    m_coordinator->endUserEdit(event->commitString());
}

void NoteTextView::insertFromMimeData(const QMimeData *source)
{
    m_coordinator->beginUserEdit();
    QTextEdit::insertFromMimeData(source);
    m_coordinator->endUserEdit(source ? source->text() : QString());
}

void NoteTextView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-offset);
        m_coordinator->layout().drawBackground(painter, QRectF(event->rect()).translated(offset));
    }
    QTextEdit::paintEvent(event);
}

std::optional<NoteTextView::ReadingPlace> NoteTextView::readingPlace() const
{
    const int top = verticalScrollBar()->value();
    if (top <= 0)
        return std::nullopt;
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QTextBlock block =
            document()->findBlock(std::max(0, layout->hitTest(QPointF(0, top), Qt::FuzzyHit)));
    QRectF bounds = layout->blockBoundingRect(block);
    while (block.next().isValid() && bounds.bottom() <= top) {
        block = block.next();
        bounds = layout->blockBoundingRect(block);
    }
    if (!block.isValid() || bounds.height() <= 0)
        return std::nullopt;
    return ReadingPlace{block.blockNumber(),
                        std::clamp((top - bounds.top()) / bounds.height(), 0.0, 1.0)};
}

void NoteTextView::showReadingPlace(const ReadingPlace &place)
{
    const QTextBlock block = document()->findBlockByNumber(place.paragraph);
    if (!block.isValid())
        return;
    // The text is laid out lazily below the view: asking for the paragraph's
    // place lays it out that far, and the scroll range follows.
    const QRectF bounds = document()->documentLayout()->blockBoundingRect(block);
    verticalScrollBar()->setValue(
            int(std::lround(bounds.top() + place.fraction * bounds.height())));
}

void NoteTextView::resizeEvent(QResizeEvent *event)
{
    // A new width wraps the lines anew: the paragraph at the top of the view
    // stays there, not the pixel offset.
    const std::optional<ReadingPlace> place = readingPlace();
    QTextEdit::resizeEvent(event);
    m_coordinator->setWidth(viewport()->width());
    if (place)
        showReadingPlace(*place);
}

void NoteTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        const QPointF point = toDocument(event->position().toPoint());
        if (const auto check = m_coordinator->layout().checkboxParagraph(point)) {
            m_typing->toggleCheck(*check);
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}
