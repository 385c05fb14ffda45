#include "pdf/PDFTextBoxes.h"

#include "appearance/LetGo.h"
#include "appearance/Theme.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFTextBoxEditor.h"
#include "pdf/PDFTextLayout.h"
#include "platform/Settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTimer>

#include <cmath>

namespace {

const QColor orange(0xFF, 0x95, 0x00);

qreal distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

Qt::Alignment qtAlignment(PDFTextAlign align)
{
    switch (align) {
    case PDFTextAlign::Center:
        return Qt::AlignHCenter;
    case PDFTextAlign::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

PDFTextBoxes::PDFTextBoxes(PDFPageView &view, PDFReaderController &controller, Settings &settings,
                           QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_controller(controller)
    , m_settings(settings)
{
    connect(&view, &PDFPageView::positionChanged, this, [this] {
        if (m_editing) {
            styleEditor();
            layoutEditor();
        }
    });
}

PDFTextBoxes::~PDFTextBoxes()
{
    delete m_editor;
}

PDFPageGeometry PDFTextBoxes::frame(int page, int rotation) const
{
    PDFPageGeometry turned = m_view.geometry(page);
    turned.rotation = rotation;
    return turned;
}

QRectF PDFTextBoxes::fitted(int page, const PDFAnnotation &box, const QString &text,
                            double minWidth) const
{
    // Laid out upright, as its text reads, then turned back onto the page.
    const PDFPageGeometry turned = frame(page, box.rotation);
    const QRectF upright = turned.toUpright().mapRect(box.rect.normalized());
    return turned.fromUpright().mapRect(PDFTextLayout::keptOnPage(
            PDFTextLayout::fit(upright, text, box.textStyle, minWidth), turned.upright().box));
}

const PDFAnnotation *PDFTextBoxes::find(const Box &box) const
{
    return m_view.document().annotations().find(box.page, box.uid);
}

PDFTextStyle PDFTextBoxes::toolbarStyle(quint32 color) const
{
    return m_controller.textStyle(color);
}

void PDFTextBoxes::switchTool(PDFTool tool)
{
    m_settings.setString(PDFKeys::tool, PDFTools::raw(tool));
}

void PDFTextBoxes::refresh()
{
    m_view.viewport()->update();
}

// ----- Hit tests -----

std::optional<PDFTextBoxes::Box> PDFTextBoxes::freeText(const QPointF &point) const
{
    const PDFReaderDocument &document = m_view.document();
    const std::optional<int> page = m_view.pageAt(point, true);
    if (!page || !document.canAnnotate())
        return std::nullopt;
    const QPointF at = m_view.toPage(*page, point);
    const QList<PDFAnnotation> &list = document.annotations().annotations(*page);
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const PDFAnnotation &annotation = list[i];
        if (annotation.kind == PDFAnnotationKind::FreeText && annotation.isShown()
            && annotation.rect.normalized().adjusted(-6, -6, 6, 6).contains(at))
            return Box{*page, annotation.uid};
    }
    return std::nullopt;
}

std::optional<PDFTextBoxes::Box> PDFTextBoxes::resizeHandle(const QPointF &point) const
{
    const PDFReaderDocument &document = m_view.document();
    if (!document.canAnnotate())
        return std::nullopt;
    for (int page : m_view.visiblePages()) {
        const QList<PDFAnnotation> &list = document.annotations().annotations(page);
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            const PDFAnnotation &annotation = list[i];
            if (annotation.kind != PDFAnnotationKind::FreeText || !annotation.isShown())
                continue;
            const QRectF rect = m_view.fromPage(page, annotation.rect).adjusted(-3, -3, 3, 3);
            if (distance(rect.bottomRight(), point) < 14)
                return Box{page, annotation.uid};
        }
    }
    return std::nullopt;
}

bool PDFTextBoxes::hits(const QPointF &point) const
{
    return resizeHandle(point) || freeText(point);
}

std::optional<QRectF> PDFTextBoxes::editingRect() const
{
    if (!m_editing || !m_editor)
        return std::nullopt;
    return m_view.fromPage(m_editing->page, m_work.rect).adjusted(-2, -2, 2, 2);
}

std::optional<QRectF> PDFTextBoxes::gripRect() const
{
    const std::optional<QRectF> rect = editingRect();
    if (!rect)
        return std::nullopt;
    return QRectF(rect->center().x() - 22, rect->top() - 19, 44, 16);
}

std::optional<bool> PDFTextBoxes::editHandle(const QPointF &point) const
{
    const std::optional<QRectF> rect = editingRect();
    if (!rect)
        return std::nullopt;
    if (distance(QPointF(rect->right() + 2, rect->bottom() + 2), point) < 16)
        return true;
    if (gripRect()->adjusted(-8, -8, 8, 8).contains(point))
        return false;
    if (rect->adjusted(-9, -9, 9, 9).contains(point)
        && !rect->adjusted(2, 2, -2, -2).contains(point))
        return false;
    return std::nullopt;
}

QList<QRectF> PDFTextBoxes::boxRects() const
{
    QList<QRectF> rects;
    const PDFReaderDocument &document = m_view.document();
    if (!document.canAnnotate())
        return rects;
    for (int page : m_view.visiblePages()) {
        for (const PDFAnnotation &annotation : document.annotations().annotations(page)) {
            if (annotation.kind == PDFAnnotationKind::FreeText && annotation.isShown())
                rects.append(m_view.fromPage(page, annotation.rect));
        }
    }
    return rects;
}

// ----- Pressing, dragging, releasing -----

void PDFTextBoxes::startMove(const Box &box, const QPointF &point, bool resizing, bool keepEditing)
{
    const PDFAnnotation *annotation = keepEditing ? &m_work : find(box);
    if (!annotation)
        return;
    Move move;
    move.box = box;
    move.start = m_view.toPage(box.page, point);
    move.original = annotation->rect.normalized();
    move.resizing = resizing;
    move.startSize = resizing ? annotation->textStyle.size : 16;
    move.keepEditing = keepEditing;
    m_move = move;
}

void PDFTextBoxes::press(const QPointF &point)
{
    if (const std::optional<bool> handle = editHandle(point)) {
        startMove(*m_editing, point, *handle, true);
        return;
    }
    const bool kept = commit();
    const std::optional<Box> dot = resizeHandle(point);
    const std::optional<Box> box = dot ? dot : freeText(point);
    if (box) {
        // Another program's box is drawn by the reader from here on, and
        // written by it once changed.
        const PDFAnnotation *before = find(*box);
        m_takenOver = before && !before->textBox ? box : std::nullopt;
        m_view.document().setTextBox(box->page, box->uid, true);
        startMove(*box, point, dot.has_value(), false);
        m_lastBox = box;
        if (const PDFAnnotation *annotation = find(*box))
            showInToolbar(*annotation);
        return;
    }
    if (kept) {
        switchTool(PDFTool::Select);
        return;
    }
    if (m_tool != PDFTool::Text)
        return;
    const std::optional<int> page = m_view.pageAt(point, true);
    if (!page || !m_view.document().canAnnotate())
        return;
    beginNewBox(*page, m_view.toPage(*page, point));
}

void PDFTextBoxes::drag(const QPointF &point)
{
    if (!m_move)
        return;
    Move &move = *m_move;
    PDFReaderDocument &document = m_view.document();
    const PDFAnnotation *current = move.keepEditing ? &m_work : find(move.box);
    if (!current)
        return;
    const QPointF p = m_view.toPage(move.box.page, point);
    if (!move.moved && distance(p, move.start) < 2)
        return;
    move.moved = true;
    PDFAnnotation changed = *current;
    if (move.resizing) {
        // Measured along the text, as it reads.
        const QTransform upright = frame(move.box.page, current->rotation).toUpright();
        const QRectF original = upright.mapRect(move.original);
        double size = move.startSize * qMax(upright.map(p).x() - original.left(), 24.0);
        if (original.width() > 1)
            size /= original.width();
        size = qBound(PDFReaderController::minTextSize, size, PDFReaderController::maxTextSize);
        changed.textStyle.size = size;
        const QString text =
                move.keepEditing && m_editor ? m_editor->toPlainText() : changed.contents;
        changed.rect = move.original;
        changed.rect = fitted(move.box.page, changed, text);
        m_controller.showStyle(std::nullopt, double(std::lround(size)), m_controller.textAlign());
    } else {
        int target = m_view.pageAt(point, true).value_or(move.box.page);
        const QPointF there = m_view.toPage(target, point);
        QPointF origin = there - (move.start - move.original.topLeft());
        const QRectF page = m_view.geometry(target).box;
        const QSizeF size = move.original.size();
        origin.setX(
                qBound(page.left(), origin.x(), qMax(page.left(), page.right() - size.width())));
        origin.setY(
                qBound(page.top(), origin.y(), qMax(page.top(), page.bottom() - size.height())));
        changed.rect = QRectF(origin, size);
        if (target != move.box.page) {
            if (!move.keepEditing)
                document.moveToPage(move.box.uid, move.box.page, target, changed.rect);
            move.box.page = target;
            m_lastBox = move.box;
            if (move.keepEditing)
                m_editing = move.box;
        }
    }
    if (move.keepEditing) {
        m_work.rect = changed.rect;
        m_work.textStyle = changed.textStyle;
        m_userChanged = true;
        styleEditor();
        layoutEditor();
    } else {
        document.update(move.box.page, changed);
    }
    refresh();
}

void PDFTextBoxes::release()
{
    if (!m_move)
        return;
    const Move move = *m_move;
    m_move.reset();
    if (move.moved) {
        m_view.document().scheduleWrite();
    } else if (!move.resizing && !move.keepEditing && find(move.box)) {
        if (m_tool == PDFTool::Select)
            switchTool(PDFTool::Text);
        beginEditing(move.box);
    } else if (!move.keepEditing) {
        // A click on a dot changes nothing: another program's box goes back
        // to how that program drew it; the program's own stays its own.
        if (m_takenOver == move.box)
            m_view.document().setTextBox(move.box.page, move.box.uid, false);
    }
    refresh();
}

// ----- Editing -----

void PDFTextBoxes::showInToolbar(const PDFAnnotation &annotation)
{
    m_controller.showStyle(PDFTextFonts::fromRaw(annotation.textStyle.font),
                           annotation.textStyle.size,
                           PDFToolbarAlign::fromAlign(annotation.textStyle.align));
}

void PDFTextBoxes::beginNewBox(int page, const QPointF &topLeft)
{
    PDFAnnotation box;
    box.kind = PDFAnnotationKind::FreeText;
    box.textBox = true;
    box.textStyle = toolbarStyle(m_textColor);
    // Turned with its page, so that it reads across the page as shown.
    box.rotation = m_view.geometry(page).rotation;
    box.rect = QRectF(topLeft, QSizeF(0, 0));
    box.rect = fitted(page, box, QString(), PDFTextLayout::newBoxWidth);
    m_work = box;
    m_original = box;
    m_editing = Box{page, 0};
    m_userChanged = false;
    beginEditing(*m_editing);
}

void PDFTextBoxes::beginEditing(const Box &box)
{
    if (box.uid != 0) {
        const PDFAnnotation *annotation = find(box);
        if (!annotation)
            return;
        m_work = *annotation;
        m_original = *annotation;
        m_userChanged = false;
        m_view.document().setTextBox(box.page, box.uid, true);
        m_view.document().setEditing(box.page, box.uid, true);
        m_lastBox = box;
    }
    m_editing = box;
    showInToolbar(m_work);

    // An editor still open goes once the press that moved on is over.
    if (m_editor)
        m_editor->disconnect(this);
    letGo(m_editor);
    m_editor = new PDFTextBoxEditor(m_view.viewport());
    m_editor->setTextColor(rgbColor(m_work.textStyle.color));
    m_editor->setPlainText(m_work.contents);
    m_editor->onReturn = [this] {
        return continueList();
    };
    connect(m_editor, &QTextEdit::textChanged, this, &PDFTextBoxes::editorChanged);
    connect(m_editor, &PDFTextBoxEditor::cancelled, this, [this] {
        if (commit())
            switchTool(PDFTool::Select);
    });
    // A click on the page takes the keyboard before the press arrives; the
    // press then ends the edit itself, knowing where it landed.
    connect(m_editor, &PDFTextBoxEditor::ended, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_editor && !m_editor->hasFocus())
                commit();
        });
    });
    styleEditor();
    layoutEditor();
    m_editor->show();
    m_editor->setFocus(Qt::MouseFocusReason);
    m_editor->moveCursor(QTextCursor::End);
    refresh();
}

void PDFTextBoxes::editorChanged()
{
    if (!m_editor)
        return;
    if (m_editor->toPlainText() != m_original.contents)
        m_userChanged = true;
    layoutEditor();
}

void PDFTextBoxes::styleEditor()
{
    if (!m_editing || !m_editor)
        return;
    const PDFTextStyle &style = m_work.textStyle;
    m_editor->setFont(PDFTextFonts::font(style.font, style.size * m_view.scale(), m_editor));
    m_editor->setTextAlignment(qtAlignment(style.align));
}

void PDFTextBoxes::layoutEditor()
{
    if (!m_editing || !m_editor)
        return;
    const QString text = m_editor->toPlainText();
    // The box grows with its text, and towards the inside of the page at
    // its edges.
    m_work.rect =
            fitted(m_editing->page, m_work, text, text.isEmpty() ? PDFTextLayout::newBoxWidth : 0);
    const QRectF shown = m_view.fromPage(m_editing->page, m_work.rect).adjusted(-2, -2, 2, 2);
    m_editor->setGeometry(shown.toAlignedRect());
    const QRectF upright = frame(m_editing->page, m_work.rotation).toUpright().mapRect(m_work.rect);
    const QRectF inner = PDFTextLayout::textRect(
            upright, text.isEmpty() ? QStringLiteral(" ") : text, m_work.textStyle);
    const qreal s = m_view.scale();
    m_editor->setTextArea(qMax(s * (inner.left() - upright.left()) + 2, 0.0),
                          qMax(s * (upright.bottom() - inner.bottom()) + 2, 0.0),
                          s * inner.width());
    refresh();
}

PDFAnnotation PDFTextBoxes::edited() const
{
    PDFAnnotation annotation = m_work;
    if (m_editor)
        annotation.contents = m_editor->toPlainText();
    return annotation;
}

void PDFTextBoxes::storeEditedText()
{
    if (!m_editing || !m_userChanged)
        return;
    PDFAnnotation annotation = edited();
    if (annotation.contents.trimmed().isEmpty())
        return;
    PDFReaderDocument &document = m_view.document();
    annotation.editing = true;
    if (m_editing->uid == 0) {
        m_editing->uid = document.add(m_editing->page, annotation);
        document.setEditing(m_editing->page, m_editing->uid, true);
        m_lastBox = m_editing;
    } else {
        const PDFAnnotation *stored = find(*m_editing);
        if (stored
            && (stored->contents != annotation.contents || stored->rect != annotation.rect
                || stored->textStyle != annotation.textStyle))
            document.update(m_editing->page, annotation);
    }
}

bool PDFTextBoxes::commit()
{
    if (!m_editing)
        return false;
    const Box box = *m_editing;
    m_editing.reset();
    const QString text = m_editor ? m_editor->toPlainText() : QString();
    if (m_editor) {
        letGo(m_editor);
        m_view.setFocus(Qt::OtherFocusReason);
    }
    PDFReaderDocument &document = m_view.document();
    const bool isNew = box.uid == 0;
    if (!isNew && !find(box)) {
        refresh();
        return false;
    }
    bool kept = false;
    if (text.trimmed().isEmpty()) {
        if (!isNew)
            document.remove(box.page, box.uid);
    } else if (isNew || m_userChanged || text != m_original.contents) {
        PDFAnnotation annotation = m_work;
        annotation.contents = text;
        annotation.editing = false;
        annotation.rect = fitted(box.page, annotation, text);
        if (isNew) {
            m_lastBox = Box{box.page, document.add(box.page, annotation)};
        } else {
            document.update(box.page, annotation);
            document.setEditing(box.page, box.uid, false);
        }
        kept = true;
    } else {
        // Opened and closed unchanged: another program's box stays its own,
        // and the program's own box stays drawn by the program.
        document.setEditing(box.page, box.uid, false);
        if (m_takenOver == box)
            document.setTextBox(box.page, box.uid, false);
        kept = true;
    }
    refresh();
    return kept;
}

void PDFTextBoxes::applyStyle()
{
    const PDFTextStyle toolbar = toolbarStyle(0);
    if (m_editing) {
        m_work.textStyle.font = toolbar.font;
        m_work.textStyle.size = toolbar.size;
        m_work.textStyle.align = toolbar.align;
        m_userChanged = true;
        styleEditor();
        layoutEditor();
        return;
    }
    changeLastBox([&toolbar](PDFAnnotation &annotation) {
        annotation.textStyle.font = toolbar.font;
        annotation.textStyle.size = toolbar.size;
        annotation.textStyle.align = toolbar.align;
    });
}

void PDFTextBoxes::changeLastBox(const std::function<void(PDFAnnotation &)> &change)
{
    if (!m_lastBox)
        return;
    const PDFAnnotation *stored = find(*m_lastBox);
    if (!stored)
        return;
    PDFAnnotation annotation = *stored;
    change(annotation);
    annotation.rect = fitted(m_lastBox->page, annotation, annotation.contents);
    m_view.document().setTextBox(m_lastBox->page, m_lastBox->uid, true);
    m_view.document().update(m_lastBox->page, annotation);
    refresh();
}

void PDFTextBoxes::toggleBullets()
{
    if (m_editing && m_editor) {
        m_editor->setPlainText(PDFTextLayout::bulleted(m_editor->toPlainText()));
        m_editor->moveCursor(QTextCursor::End);
        m_userChanged = true;
        layoutEditor();
        return;
    }
    changeLastBox([](PDFAnnotation &annotation) {
        annotation.contents = PDFTextLayout::bulleted(annotation.contents);
    });
}

bool PDFTextBoxes::continueList()
{
    if (!m_editor)
        return false;
    const std::optional<PDFTextLayout::Continuation> next = PDFTextLayout::bulletContinuation(
            m_editor->toPlainText(), m_editor->textCursor().position());
    if (!next)
        return false;
    m_editor->setPlainText(next->text);
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(qBound(0, next->caret, int(next->text.size())));
    m_editor->setTextCursor(cursor);
    layoutEditor();
    return true;
}

// ----- Drawing -----

void PDFTextBoxes::paint(QPainter &painter) const
{
    if (m_tool != PDFTool::Select && m_tool != PDFTool::Text)
        return;
    const bool writing = m_tool == PDFTool::Text;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line = orange;
    line.setAlphaF(writing ? 0.8f : 0.45f);
    QColor ring = orange;
    ring.setAlphaF(writing ? 1.0f : 0.7f);
    for (const QRectF &box : boxRects()) {
        const QRectF grown = box.adjusted(-3, -3, 3, 3);
        QPen dashed(line, 1);
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(grown, 4, 4);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(grown.bottomRight(), 5, 5);
    }
    if (writing) {
        if (const std::optional<QRectF> grip = gripRect()) {
            const QRectF rect = *editingRect();
            painter.setPen(Qt::NoPen);
            painter.setBrush(orange);
            painter.drawRoundedRect(*grip, grip->height() / 2, grip->height() / 2);
            QColor bar(255, 255, 255, 242);
            painter.setBrush(bar);
            for (qreal dy : {-3.5, 0.0, 3.5})
                painter.drawRoundedRect(
                        QRectF(grip->center().x() - 8, grip->center().y() + dy - 0.75, 16, 1.5),
                        0.75, 0.75);
            painter.setPen(QPen(orange, 2));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(rect.right() + 2, rect.bottom() + 2), 6, 6);
        }
    }
    painter.restore();
}
