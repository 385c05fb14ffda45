/*
 * Edits plain text in a text edit stripped of its frame, scroll bars, margins and background. The
 * stored look is turned into font, palette and block formats by applyLook(), which has to run
 * again whenever text blocks are created or replaced. Key presses and the loss of focus both end
 * the edit through done(), so one edit can emit it more than once, for instance when Escape leads
 * the receiver to take the focus away.
 */
#include "canvas/CanvaTextInput.h"

#include "appearance/TextTabOut.h"
#include "canvas/CanvaRender.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

CanvaTextInput::CanvaTextInput(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("CanvaTextInput"));
    setAccessibleName(tr("Testo del disegno"));
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAcceptRichText(false);
    setTabChangesFocus(false);
    // Tab types a tab; Ctrl+Tab leaves the text, which ends its editing.
    TextTabOut::install(this);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // Any margin left here would push the text away from the top left corner of the input.
    document()->setDocumentMargin(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
}

void CanvaTextInput::setLook(double fontSize, double lineHeight, const QColor &color,
                             CanvaAlign align)
{
    // Skips rewriting every block's format when nothing changed.
    if (fontSize == m_fontSize && lineHeight == m_lineHeight && color == m_color
        && align == m_align)
        return;
    m_fontSize = fontSize;
    m_lineHeight = lineHeight;
    m_color = color;
    m_align = align;
    applyLook();
}

void CanvaTextInput::applyLook()
{
    // Passing this input as the device makes the size count in its own pixels.
    setFont(CanvaText::font(m_fontSize, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Text, m_color);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(qtAlignment(m_align));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    // Every line keeps the canvas line height at this zoom.
    QTextCursor all(document());
    // Block formats belong to the blocks that exist now; blocks made later need another call.
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
    block.setAlignment(qtAlignment(m_align));
    // Merging the format counts as a change of the document, so without the block a mere change of
    // look would emit textChanged like typing. The former state is restored, rather than false, so
    // that a block set by a caller survives.
    const bool signalsWereBlocked = blockSignals(true);
    all.mergeBlockFormat(block);
    blockSignals(signalsWereBlocked);
}

double CanvaTextInput::firstBaseline() const
{
    const QTextBlock first = document()->firstBlock();
    // Asking for the block's place lays the document out.
    const QRectF block = document()->documentLayout()->blockBoundingRect(first);
    const QTextLayout *layout = first.layout();
    // Without a laid-out line there is no ascent to read, so the top of the block stands in.
    if (!layout || layout->lineCount() == 0)
        return block.top();
    const QTextLine line = layout->lineAt(0);
    // The sum of the block's place, the line's place in it and the ascent: 0 + 4 + 20 puts the
    // baseline at 24.
    return layout->position().y() + line.y() + line.ascent();
}

void CanvaTextInput::setTextIfChanged(const QString &text)
{
    if (toPlainText() == text)
        return;
    // Setting the text replaces all blocks and resets the caret, hence the new look and the move
    // to the end.
    setPlainText(text);
    applyLook();
    moveCursor(QTextCursor::End);
}

bool CanvaTextInput::isEditorCommand(const QKeyEvent *event)
{
    // Further modifiers do not matter, so Ctrl+Shift+Z counts as well.
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Z:
    case Qt::Key_Y:
    case Qt::Key_D:
    case Qt::Key_A:
    case Qt::Key_0:
    case Qt::Key_Equal:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        return true;
    default:
        return false;
    }
}

bool CanvaTextInput::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride
        && isEditorCommand(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the keys as an ordinary key press instead of
        // triggering a matching shortcut.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void CanvaTextInput::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Handled before the base class sees the key, so Ctrl+Return adds no line break to the text.
    if (event->key() == Qt::Key_Escape
        || (isReturn && event->modifiers().testFlag(Qt::ControlModifier))) {
        Q_EMIT done();
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        insertPlainText(QStringLiteral("\t"));
        return;
    }
    // The base class must insert the break first, because applyLook() can only format a block that
    // exists.
    QTextEdit::keyPressEvent(event);
    if (isReturn)
        applyLook(); // the new line gets the fixed line height as well
}

void CanvaTextInput::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // A popup of the input itself (its context menu) keeps the edit open.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT done();
}
