/*
 * Keeps a frameless text edit as tall as its text, from one line up to mostLines. A change of the
 * document's size, of the field's width or of the wrap mode ends in fitHeight(), which fixes the
 * height that sizeHint() works out. While one of the two show methods sets the text, m_showing
 * holds back edited(), so a title put in by the program is not reported as typing.
 */
#include "editor/TitleField.h"

#include "richtext/EmojiHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

TitleField::TitleField(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    new EmojiHighlighter(document());
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TitleField::fitHeight);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_showing)
            Q_EMIT edited(toPlainText());
    });
}

void TitleField::showTitle(const QString &title)
{
    if (toPlainText() == title)
        return;
    // Setting the text moves the caret to the start, so its position is saved first and then cut
    // to the new length: caret 12 in a title now 8 long lands at 8.
    const int caret = textCursor().position();
    m_showing = true;
    setPlainText(title);
    m_showing = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min<int>(caret, int(title.size())));
    setTextCursor(cursor);
}

void TitleField::showAnotherTitle(const QString &title)
{
    m_showing = true;
    setPlainText(title); // which also empties the undo history
    m_showing = false;
    setTextCursor(QTextCursor(document()));
}

void TitleField::setOneLine(bool oneLine)
{
    if (oneLine == isOneLine())
        return;
    setLineWrapMode(oneLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    fitHeight();
}

int TitleField::wrappedHeight() const
{
    if (!isOneLine())
        return sizeHint().height();
    // More than the lines shown at most never changes the answer: a title
    // pasted from a long text is measured by its start only.
    constexpr qsizetype measured = 4000;
    // The text is laid out in a scratch document with the same margin, font and width, so the
    // visible one keeps its single line.
    QTextDocument wrapped;
    wrapped.setDocumentMargin(document()->documentMargin());
    wrapped.setDefaultFont(document()->defaultFont());
    wrapped.setPlainText(toPlainText().left(measured));
    wrapped.setTextWidth(viewport()->width());
    return std::clamp(int(std::ceil(wrapped.size().height())), fontMetrics().height(), tallest());
}

int TitleField::tallest() const
{
    return fontMetrics().lineSpacing() * mostLines;
}

QSize TitleField::sizeHint() const
{
    // A title longer than a few lines (a whole text pasted into it) scrolls
    // within them, under the caret, instead of pushing the body off the sheet.
    const int height = std::min(int(std::ceil(document()->size().height())), tallest());
    // An empty title still gets the height of one line.
    return {QTextEdit::sizeHint().width(), std::max(height, fontMetrics().height())};
}

QSize TitleField::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TitleField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TitleField::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void TitleField::fitHeight()
{
    const int height = sizeHint().height();
    // Setting the height brings a resizeEvent, which calls this method again; the comparison ends
    // that round.
    if (this->height() != height)
        setFixedHeight(height);
}
