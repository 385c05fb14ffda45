#include "editor/EditorView.h"

#include "editor/ActionBar.h"
#include "editor/AttachmentStrip.h"
#include "editor/EditorSheet.h"
#include "editor/FolderChip.h"
#include "editor/LinkPicker.h"
#include "editor/LinksPanel.h"
#include "editor/TagEditor.h"
#include "editor/ThinScrollBar.h"
#include "platform/Settings.h"
#include "richtext/NoteTextView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// The sheet's layout: the card's place, its paddings, the header's rows and
// what floats over the body.

namespace {

// The text keeps at least this much height before the links give way.
constexpr int minimumBodyHeight = 120;
// The least part of the room below the header the text keeps beside the
// links and attachments.
constexpr qreal bodyShare = 0.6;
// Below this sheet height the header keeps to one row.
constexpr int lowSheetHeight = 440;
// The room above and below the column of a compact sheet.
constexpr int compactTop = 12;
constexpr int compactBottom = 8;
// The room between a compact sheet and the pane's top and bottom edges.
constexpr int compactOuter = 6;
// The body lines a sheet keeps beside its header to be written in.
constexpr int usableBodyLines = 2;

qreal mixed(qreal from, qreal to, double amount)
{
    return from + (to - from) * amount;
}

} // namespace

EditorView::Paddings EditorView::Paddings::at(double focusAmount)
{
    Paddings result;
    result.outerTop = mixed(16, 28, focusAmount);
    result.outerBottom = mixed(20, 28, focusAmount);
    result.innerHorizontal = mixed(44, 56, focusAmount);
    result.innerTop = mixed(34, 56, focusAmount);
    result.notepadMargin = mixed(26, 34, focusAmount);
    result.bottomRoom = mixed(0, 44, focusAmount);
    return result;
}

void EditorView::applyPaddings()
{
    const Paddings now = paddings();
    m_column->setContentsMargins(int(std::lround(now.innerHorizontal)), columnMargin(true),
                                 int(std::lround(now.innerHorizontal)), columnMargin(false));
    m_bottomRoom->changeSize(0, int(std::lround(now.bottomRoom)), QSizePolicy::Minimum,
                             QSizePolicy::Fixed);
    m_column->invalidate();
    m_card->setLook(basePalette(), paperPalette(), m_paper, now.notepadMargin);
    groundText();
    layoutSheet();
}

void EditorView::layoutSheet()
{
    const Paddings now = paddings();
    const qreal available = std::max<qreal>(0, width() - 2 * now.outerHorizontal);
    const qreal cardWidth = std::min<qreal>(std::max<qreal>(0, m_settings.editorWidth), available);
    const qreal cardHeight = std::max<qreal>(0, height() - now.outerTop - now.outerBottom);
    placeCard(cardWidth);
    const double shown = std::clamp(m_focusAmount, 0.0, 1.0);
    for (QWidget *overlay : {m_vignette.data(), m_focusBar.data()}) {
        if (!overlay)
            continue;
        setOverlayFade(overlay, shown);
        overlay->raise();
    }
    if (m_vignette)
        m_vignette->setGeometry(rect());
    if (m_focusBar) {
        const QSize hint = m_focusBar->sizeHint().expandedTo(m_focusBar->minimumSize());
        const qreal settled = height() - focusBarBottom - hint.height();
        const int top = int(std::lround(mixed(height(), settled, shown)));
        m_focusBar->setGeometry((width() - hint.width()) / 2, top, hint.width(), hint.height());
    }
    const int inner = int(std::floor(std::max<qreal>(0, cardWidth - 2 * now.innerHorizontal)));
    // A low sheet keeps the chip and the action bar on one row, the bar
    // letting buttons go, rather than spend a second row of its height.
    const bool low = cardHeight < lowSheetHeight;
    int barRoom = inner;
    if (low) {
        for (QWidget *chip : {static_cast<QWidget *>(m_folderChip), m_journalChip}) {
            if (!chip->isHidden())
                barRoom -= std::min(chip->sizeHint().width(), inner / 2) + m_header->spacing();
        }
    }
    m_actionBar->fitWidth(barRoom);
    layoutHeader(inner, low);
    fitHeight(cardHeight);
    // A sheet that does not fit whole lies closer to the pane's edges.
    placeCard(cardWidth);
    fitLinksPanel(m_card->height());
    m_tooLow->setGeometry(rect().adjusted(24, 8, -24, -8));
}

void EditorView::placeCard(qreal cardWidth)
{
    const Paddings now = paddings();
    const bool whole = m_heightFit == HeightFit::Whole;
    const qreal top = whole ? now.outerTop : compactOuter;
    const qreal bottom = whole ? now.outerBottom : compactOuter;
    const QRect card(int(std::lround((width() - cardWidth) / 2)), int(std::lround(top)),
                     int(std::lround(cardWidth)),
                     int(std::lround(std::max<qreal>(0, height() - top - bottom))));
    if (m_card->geometry() != card) {
        m_card->setGeometry(card);
        update(); // the shadows move with the card
    }
}

int EditorView::columnMargin(bool top) const
{
    const Paddings now = paddings();
    if (m_heightFit != HeightFit::Whole)
        return top ? compactTop : compactBottom;
    return int(std::lround(top ? now.innerTop : now.innerBottom));
}

int EditorView::usableBodyHeight() const
{
    // In the body's own font and spacing, as the document lays its lines out.
    const EditorStyle body = style();
    const qreal line = std::ceil(QFontMetricsF(body.font()).lineSpacing()) + body.lineSpacing;
    const qreal margins = 2 * m_textView->document()->documentMargin();
    return int(std::ceil(usableBodyLines * line + margins));
}

// A sheet too low for its header and a few lines of text first draws itself
// closer to the pane's edges and its column closer to its own, with the
// title on one line and no word count; lower still, the screen says so rather than crush the
// header over the body.
void EditorView::fitHeight(qreal cardHeight)
{
    const Paddings now = paddings();
    const int wholeMargins = int(std::lround(now.innerTop)) + int(std::lround(now.innerBottom));
    // The column's items beside the body, the title, and the links and
    // attachments (which give way by themselves).
    int others = 0;
    for (int i = 0; i < m_column->count(); ++i) {
        QLayoutItem *item = m_column->itemAt(i);
        QWidget *widget = item->widget();
        if (widget == m_textView || widget == m_attachmentsAndLinks || widget == m_title
            || widget == m_foldedLinks || widget == m_footer || item->isEmpty())
            continue;
        const int width = m_card->width() - m_column->contentsMargins().left()
                          - m_column->contentsMargins().right();
        others += item->hasHeightForWidth() && width > 0 ? item->heightForWidth(width)
                                                         : item->sizeHint().height();
        others += m_column->spacing();
    }
    // The links and attachments keep at least their folded line.
    if (hasLinksOrAttachments())
        others += m_foldedLinks->sizeHint().height() + m_column->spacing();
    // The word count gives way on a sheet that does not fit whole.
    const int footer =
            m_settings.showWordCount ? m_footer->sizeHint().height() + m_column->spacing() : 0;
    const int body = usableBodyHeight();
    HeightFit fit = HeightFit::TooLow;
    if (cardHeight - others - footer - wholeMargins - m_title->wrappedHeight() >= body)
        fit = HeightFit::Whole;
    else if (height() - 2 * compactOuter - others - compactTop - compactBottom
                     - m_title->fontMetrics().height()
             >= body)
        fit = HeightFit::Compact;
    setHeightFit(fit);
}

void EditorView::setHeightFit(HeightFit fit)
{
    if (fit == m_heightFit)
        return;
    const bool wasTooLow = m_heightFit == HeightFit::TooLow;
    m_heightFit = fit;
    m_title->setOneLine(fit != HeightFit::Whole);
    m_footer->setVisible(m_settings.showWordCount && fit == HeightFit::Whole);
    QMargins margins = m_column->contentsMargins();
    margins.setTop(columnMargin(true));
    margins.setBottom(columnMargin(false));
    m_column->setContentsMargins(margins);
    const bool tooLow = fit == HeightFit::TooLow;
    if (tooLow != wasTooLow && m_showsNote) {
        // The keys typed on reach no hidden field.
        if (tooLow && m_card->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
        m_card->setVisible(!tooLow);
        m_tooLow->setVisible(tooLow);
        update();
    }
}

// On a sheet too low for the links and attachments and a few lines of text,
// they give way to the text rather than squeeze it, and come back with room.
void EditorView::fitLinksPanel(qreal cardHeight)
{
    const QMargins margins = m_column->contentsMargins();
    int others = margins.top() + margins.bottom();
    for (int i = 0; i < m_column->count(); ++i) {
        QLayoutItem *item = m_column->itemAt(i);
        if (item->widget() == m_textView || item->widget() == m_attachmentsAndLinks
            || item->widget() == m_foldedLinks || item->isEmpty())
            continue;
        others += item->sizeHint().height() + m_column->spacing();
    }
    // The text keeps most of what the sheet leaves to it and the panel.
    // As tall as its chips wrap at the sheet's width.
    const int width = m_card->width() - margins.left() - margins.right();
    const int wrapped = m_attachmentsAndLinks->hasHeightForWidth() && width > 0
                                ? m_attachmentsAndLinks->heightForWidth(width)
                                : -1;
    const int panel = wrapped > 0 ? wrapped : m_attachmentsAndLinks->sizeHint().height();
    const qreal shared = cardHeight - others;
    const bool room = shared - panel >= std::max<qreal>(minimumBodyHeight, shared * bodyShare);
    if (room == m_attachmentsAndLinks->isHidden())
        m_attachmentsAndLinks->setVisible(room);
    // Folded, they leave a line that counts them.
    const bool folded = !room && hasLinksOrAttachments();
    if (folded)
        m_foldedLinks->setText(foldedLinksText());
    if (folded == m_foldedLinks->isHidden())
        m_foldedLinks->setVisible(folded);
}

bool EditorView::hasLinksOrAttachments() const
{
    return !m_strip->isHidden() || !m_linksPanel->isHidden();
}

QString EditorView::foldedLinksText() const
{
    QStringList parts;
    if (const int n = m_linksPanel->isHidden() ? 0 : m_linksPanel->outgoingCount())
        parts << tr("COLLEGA A %1").arg(n);
    if (const int n = m_linksPanel->isHidden() ? 0 : m_linksPanel->mentionCount())
        parts << tr("CITATA IN %1").arg(n);
    if (const qsizetype n = m_strip->isHidden() ? 0 : m_strip->tiles().size())
        parts << tr("ALLEGATI %1").arg(n);
    return parts.join(QStringLiteral("  ·  "));
}

// The writing hint sits where the first line will be; the link picker floats
// over the top of the body.
void EditorView::placeBodyOverlays()
{
    const QRect body = m_textView->geometry();
    // The hint starts where the first line's caret stands.
    const QRect caret = m_textView->cursorRect(QTextCursor(m_textView->document()));
    const QPoint start = m_textView->viewport()->mapTo(m_textView->parentWidget(), caret.topLeft());
    m_placeholder->setGeometry(start.x(), start.y(), std::max(0, body.right() + 1 - start.x()),
                               m_placeholder->sizeHint().height());
    m_placeholder->raise();
    if (m_picker->isVisible()) {
        // The panel (inside its shadow's reach) is centred 30 below the
        // body's top; a geometry that did not change sets nothing.
        const QSize size = m_picker->sizeHint();
        const QMargins reach = LinkPicker::shadowReach;
        const QRect placed(body.left() + (body.width() - LinkPicker::panelWidth) / 2 - reach.left(),
                           body.top() + 30 - reach.top(), size.width(), size.height());
        if (m_picker->geometry() != placed)
            m_picker->setGeometry(placed);
        m_picker->raise();
    }
}

void EditorView::placeScrollBar()
{
    const QRect body = m_textView->geometry();
    m_scrollBar->setGeometry(m_card->width() - scrollBarInset - ThinScrollBar::barWidth, body.top(),
                             ThinScrollBar::barWidth, body.height());
    m_scrollBar->raise();
}

bool EditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeScrollBar();
        placeBodyOverlays();
        groundText();
    }
    return QWidget::eventFilter(watched, event);
}

// The header's row holds the chip and the action bar side by side; when the
// column is too narrow for both, the action bar goes under the chip, unless
// the sheet is too low to give the header a second row.
void EditorView::layoutHeader(qreal available, bool oneRow)
{
    int needed = 0;
    int items = 0;
    for (int i = 0; i < m_header->count(); ++i) {
        QWidget *widget = m_header->itemAt(i)->widget();
        if (widget && !widget->isHidden()) {
            needed += widget->sizeHint().expandedTo(widget->minimumSize()).width();
            ++items;
        }
    }
    needed += std::max(0, items - 1) * m_header->spacing();
    const bool row = oneRow || needed <= available;
    const auto direction = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_header->direction() == direction)
        return;
    m_header->setDirection(direction);
    m_headerGap->changeSize(0, 0, row ? QSizePolicy::Expanding : QSizePolicy::Minimum,
                            row ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    m_header->invalidate();
}
