#include "pdf/PDFTextBoxEditor.h"

#include "appearance/TextTabOut.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>

#include <cmath>

namespace {
const QColor editorOrange(0xFF, 0x95, 0x00);
}

PDFTextBoxEditor::PDFTextBoxEditor(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("pdfTextBoxEditor"));
    setAccessibleName(tr("Testo del riquadro"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines break only where the user breaks them, and align within the
    // width of the box's text.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setWordWrapMode(QTextOption::NoWrap);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    // Ctrl+Tab leaves it as well, as it leaves every text of several lines.
    TextTabOut::install(this);
    document()->setDocumentMargin(0);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor(255, 255, 255, 235));
    setPalette(colors);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(true);
}

void PDFTextBoxEditor::setTextArea(qreal left, qreal top, qreal width)
{
    const int lineWidth = int(std::ceil(left + width));
    if (lineWrapColumnOrWidth() != lineWidth)
        setLineWrapColumnOrWidth(lineWidth);
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    if (qFuzzyCompare(format.leftMargin() + 1, left + 1)
        && qFuzzyCompare(format.topMargin() + 1, top + 1))
        return;
    format.setLeftMargin(left);
    format.setTopMargin(top);
    document()->rootFrame()->setFrameFormat(format);
}

void PDFTextBoxEditor::setTextAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    if (option.alignment() == alignment)
        return;
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void PDFTextBoxEditor::setTextColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

void PDFTextBoxEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onReturn
        && !(event->modifiers() & Qt::ShiftModifier) && onReturn())
        return;
    QTextEdit::keyPressEvent(event);
}

void PDFTextBoxEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // A menu of the toolbar or another window taking over for a moment
    // leaves the box open.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Q_EMIT ended();
}

void PDFTextBoxEditor::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(editorOrange, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
}
