#include "richtext/NoteTextView.h"

#include "richtext/RichEditor.h"
#include "richtext/RichRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Shortcut
{
    QLatin1StringView prefix;
    RichBlock block;
    RichList list;
    std::optional<bool> done;
};

// Compared in this order with the text from the paragraph start to the caret,
// the typed space included.
const std::array<Shortcut, 12> shortcutTable{{
        {"# "_L1, RichBlock::Title, RichList::None, std::nullopt},
        {"## "_L1, RichBlock::Heading, RichList::None, std::nullopt},
        {"### "_L1, RichBlock::Subheading, RichList::None, std::nullopt},
        {"- "_L1, RichBlock::Body, RichList::Bullet, std::nullopt},
        {"* "_L1, RichBlock::Body, RichList::Bullet, std::nullopt},
        {"1. "_L1, RichBlock::Body, RichList::Number, std::nullopt},
        {"[] "_L1, RichBlock::Body, RichList::Check, false},
        {"[ ] "_L1, RichBlock::Body, RichList::Check, false},
        {"- [ ] "_L1, RichBlock::Body, RichList::Check, false},
        {"[x] "_L1, RichBlock::Body, RichList::Check, true},
        {"> "_L1, RichBlock::Quote, RichList::None, std::nullopt},
        {"``` "_L1, RichBlock::Mono, RichList::None, std::nullopt},
}};

bool isLineBreak(QChar ch)
{
    return ch == u'\n' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator
           || ch == u'\r';
}

bool hasSpaceOrBreak(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isSpace(); });
}

const QRegularExpression &linkPattern()
{
    static const QRegularExpression pattern(
            QStringLiteral(R"((?:(?:https?|ftp)://|www\.)[^\s<>"\x{FFFC}\x{2028}\x{2029}]+)"
                           R"(|[\w.+-]+@[\w-]+(?:\.[\w-]+)+)"),
            QRegularExpression::UseUnicodePropertiesOption
                    | QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The address a detected link points to, or none.
std::optional<QString> linkTarget(const QString &match)
{
    if (match.contains(u'@') && !match.contains(u'/'))
        return QStringLiteral("mailto:") + match;
    const QUrl url = QUrl::fromUserInput(match);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

QString trimmedMatch(QString match)
{
    static const QString trailing = QStringLiteral(".,;:!?)]}'\"");
    while (!match.isEmpty() && trailing.contains(match.back()))
        match.chop(1);
    return match;
}

// The paragraph last read from a block, kept until the block changes, so
// that publishing a long note converts only the paragraphs an edit touched.
class CachedPara : public QTextBlockUserData
{
public:
    explicit CachedPara(RichPara para)
        : para(std::move(para))
    { }
    RichPara para;
};

} // namespace

// ---------------------------------------------------------------------------
// Coordinator

NoteTextCoordinator::NoteTextCoordinator(NoteTextView *view)
    : QObject(view)
    , m_tv(view)
    , m_document(new QTextDocument(this))
{
    m_document->setUndoRedoEnabled(true);
    view->setDocument(m_document);
    m_renderer = new RichRenderer(m_document);
    m_layout.setDocument(m_document);
    connect(m_document, &QTextDocument::contentsChange, this, &NoteTextCoordinator::contentsChange);
    connect(m_document, &QTextDocument::contentsChanged, this,
            &NoteTextCoordinator::contentsChanged);
}

NoteTextCoordinator::~NoteTextCoordinator() = default;

QString NoteTextCoordinator::text() const
{
    QString raw = m_document->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

RichContext NoteTextCoordinator::ctx() const
{
    RichContext context;
    context.linkExists = m_parent.linkExists;
    context.imageURL = m_parent.imageURL;
    context.attachmentName = m_parent.attachmentName;
    context.width = m_width;
    context.inlineTables = true;
    const int length = m_document->characterCount() - 1;
    if (m_parent.controller && m_parent.controller->dimOthers && length > 0 && m_tv) {
        const int at = std::min(m_tv->textCursor().selectionStart(), length - 1);
        const QTextBlock block = m_document->findBlock(at);
        context.focusParagraph = std::pair{block.position(), block.length()};
    }
    return context;
}

void NoteTextCoordinator::update(const RichDoc &bound, const NoteTextInputs &inputs)
{
    m_parent = inputs;
    if (EditorController *controller = m_parent.controller) {
        controller->textView = m_tv.data();
        controller->engine = this;
        QPointer<NoteTextCoordinator> self(this);
        controller->onFocusOptions = [self] {
            if (!self || !self->m_tv)
                return;
            self->m_lastParagraph.reset();
            self->restyleAll();
            self->focusFollow();
        };
    }
    m_renderer->setContext(ctx());
    m_bound = bound;
    if (m_lastDoc && m_lastDoc->paras == bound.paras) {
        if (!m_lastStyle || *m_lastStyle != inputs.style)
            restyleAll();
    } else {
        const int caret = m_tv ? m_tv->textCursor().position() : 0;
        load(bound);
        setSelection(std::min(caret, m_document->characterCount() - 1), 0);
    }
    m_lastStyle = inputs.style;
}

void NoteTextCoordinator::load(const RichDoc &doc)
{
    m_busy = true;
    m_renderer->setStyle(m_parent.style);
    m_renderer->setContext(ctx());
    RichText::attributed(doc, m_parent.style, m_document);
    m_layout.style = m_parent.style;
    m_lastDoc = doc;
    m_lastStyle = m_parent.style;
    if (computeFolds)
        computeFolds(true);
    m_busy = false;
    scheduleTables();
    syncTyping();
    if (m_tv)
        m_tv->viewport()->update();
}

RichDoc NoteTextCoordinator::currentDoc() const
{
    QList<RichPara> paras;
    paras.reserve(m_document->blockCount());
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (auto *cached = static_cast<CachedPara *>(block.userData())) {
            paras.append(cached->para);
            continue;
        }
        RichPara para = RichText::para(block.blockFormat());
        if (block.length() > 1)
            para.runs = RichText::runs(block);
        paras.append(para);
        block.setUserData(new CachedPara(std::move(para)));
    }
    return RichDoc(paras);
}

void NoteTextCoordinator::publish()
{
    RichDoc doc = currentDoc();
    m_lastDoc = doc;
    if (!m_bound || *m_bound != doc) {
        m_bound = doc;
        Q_EMIT docEdited(doc);
    }
    if (m_parent.controller)
        m_parent.controller->noteEdit();
}

QTextCharFormat NoteTextCoordinator::formatAt(int position) const
{
    const QTextBlock block = m_document->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return block.charFormat();
}

void NoteTextCoordinator::syncTyping()
{
    if (!m_tv)
        return;
    const QTextCursor cursor = m_tv->textCursor();
    const int caret = cursor.selectionStart();
    const int length = m_document->characterCount() - 1;
    const QTextBlock block = m_document->findBlock(caret);
    const RichPara para = RichText::para(block.blockFormat());
    QTextCharFormat run;
    if (cursor.hasSelection() && caret < length)
        run = formatAt(caret);
    else if (caret > block.position())
        run = formatAt(caret - 1);
    else if (block.length() > 1)
        run = formatAt(caret);
    else
        run = m_typing;
    run = RichText::semanticRun(run);
    run.clearProperty(RichText::rLink);
    run.clearProperty(RichText::rAttach);
    setTyping(para, run);

    RichState state;
    state.bold = RichText::flag(run, RichText::rBold);
    state.italic = RichText::flag(run, RichText::rItalic);
    state.underline = RichText::flag(run, RichText::rUnder);
    state.strike = RichText::flag(run, RichText::rStrike);
    state.block = para.k;
    state.list = para.list;
    state.align = para.align;
    state.indent = para.indent;
    state.color = RichText::intValue(run, RichText::rColor);
    state.highlight = RichText::intValue(run, RichText::rHigh);
    state.font = RichText::stringValue(run, RichText::rFont);
    state.size = RichText::sizeFactor(run).value_or(1.0);
    if (m_parent.controller)
        m_parent.controller->setState(state);
}

void NoteTextCoordinator::setTyping(const RichPara &, const QTextCharFormat &run)
{
    // The paragraph's keys live on its block and the looks are derived, so
    // the typing attributes are the run keys alone.
    QTextCharFormat typing = run;
    typing.clearProperty(RichText::rAttach);
    typing.clearProperty(RichText::rTable);
    typing.clearProperty(RichText::rTableW);
    m_typing = typing;
    if (!m_tv || m_tv->textCursor().hasSelection())
        return;
    const bool wasBusy = m_busy;
    m_busy = true;
    m_tv->setCurrentCharFormat(typing);
    m_busy = wasBusy;
}

void NoteTextCoordinator::syncState(const QTextFormat &run)
{
    if (!m_parent.controller)
        return;
    RichState state = m_parent.controller->state();
    state.color = RichText::intValue(run, RichText::rColor);
    state.highlight = RichText::intValue(run, RichText::rHigh);
    m_parent.controller->setState(state);
}

void NoteTextCoordinator::restyleAll()
{
    m_busy = true;
    const EditorStyle &style = m_parent.style;
    const bool layoutChanged = !m_lastStyle || m_lastStyle->size != style.size
                               || m_lastStyle->lineSpacing != style.lineSpacing;
    if (layoutChanged) {
        // The paragraph layout lives in the block formats. Rewriting it is
        // no user action, so it must not become an undo step: the history
        // is dropped instead of holding layouts of the old size.
        m_document->setUndoRedoEnabled(false);
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            RichText::applyPara(format, RichText::para(format), style);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        cursor.endEditBlock();
        m_document->setDefaultFont(style.font());
        m_document->setUndoRedoEnabled(true);
    }
    m_lastStyle = style;
    m_layout.style = style;
    m_renderer->setStyle(style);
    m_renderer->setContext(ctx());
    m_renderer->renderAll();
    m_busy = false;
    syncTyping();
    if (m_tv)
        m_tv->viewport()->update();
}

void NoteTextCoordinator::setSelection(int location, int length)
{
    if (!m_tv)
        return;
    const int textLength = m_document->characterCount() - 1;
    const int from = std::clamp(location, 0, textLength);
    const int count = std::clamp(length, 0, textLength - from);
    QTextCursor cursor(m_document);
    cursor.setPosition(from);
    cursor.setPosition(from + count, QTextCursor::KeepAnchor);
    m_tv->setTextCursor(cursor);
}

void NoteTextCoordinator::reveal(int location)
{
    if (!m_tv)
        return;
    if (m_tv->window())
        m_tv->setFocus(Qt::OtherFocusReason);
    // Not a busy change: the usual selection handling runs, which also opens
    // a folded section that hides the caret.
    setSelection(location);
    m_tv->ensureCursorVisible();
}

void NoteTextCoordinator::setWidth(qreal width)
{
    width = std::max(width, 100.0);
    if (std::abs(width - m_width) <= 0.5)
        return;
    m_width = width;
    m_renderer->setContext(ctx());
    // Attachments and table placeholders are sized from the width.
    m_document->markContentsDirty(0, m_document->characterCount());
    scheduleTables();
}

void NoteTextCoordinator::focusChanged()
{
    EditorController *controller = m_parent.controller;
    const int length = m_document->characterCount() - 1;
    if (controller && controller->dimOthers && length > 0 && m_tv) {
        const int at = std::min(m_tv->textCursor().selectionStart(), length - 1);
        const QTextBlock block = m_document->findBlock(at);
        const std::pair current{block.position(), block.length()};
        if (m_lastParagraph == current)
            return;
        const auto old = m_lastParagraph;
        m_lastParagraph = current;
        m_busy = true;
        m_renderer->setContext(ctx());
        if (!old || old->first + old->second > length + 1)
            m_renderer->renderAll();
        else
            m_renderer->render(old->first, old->second);
        m_renderer->render(current.first, current.second);
        m_busy = false;
    } else if (m_lastParagraph) {
        m_lastParagraph.reset();
        restyleAll();
    }
}

void NoteTextCoordinator::focusFollow()
{
    EditorController *controller = m_parent.controller;
    if (!m_tv || !controller)
        return;
    const qreal visible = m_tv->viewport()->height();
    // Room below the text, so that the last lines can reach the caret height.
    const int inset = controller->typewriter ? int(visible * 0.5) : 0;
    if (std::abs(m_tv->bottomInset() - inset) > 1)
        m_tv->setBottomInset(inset);
    if (!controller->typewriter)
        return;
    QScrollBar *bar = m_tv->verticalScrollBar();
    const QRect caret = m_tv->cursorRect();
    const qreal middle = caret.center().y() + bar->value();
    const int target = int(std::max(0.0, middle - visible * 0.45));
    if (std::abs(bar->value() - target) <= 2)
        return;
    auto *animation = new QPropertyAnimation(bar, "value", m_tv);
    animation->setDuration(180);
    animation->setEndValue(std::min(target, bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NoteTextCoordinator::scheduleTables()
{
    if (!placeTables)
        return;
    QTimer::singleShot(0, this, [this] {
        if (placeTables)
            placeTables();
    });
}

// --- Change tracking ---

void NoteTextCoordinator::contentsChange(int position, int removed, int added)
{
    // Forget the paragraphs read from the blocks that changed, whoever
    // changed them.
    const QTextBlock last = m_document->findBlock(position + added);
    for (QTextBlock block = m_document->findBlock(position); block.isValid();
         block = block.next()) {
        block.setUserData(nullptr);
        if (block == last)
            break;
    }
    if (m_busy)
        return;
    if (m_userDepth == 0) {
        m_unannounced = true;
        return;
    }
    if (!m_pending) {
        m_pending = std::pair{position, position + added};
        return;
    }
    auto &[from, to] = *m_pending;
    if (position <= to)
        to = std::max(position + added, to + added - removed);
    else
        to = position + added;
    from = std::min(from, position);
}

void NoteTextCoordinator::contentsChanged()
{
    if (m_busy || m_userDepth > 0 || !m_unannounced)
        return;
    // A change nobody announced (undo, redo): the text is already in a shape
    // the model can express, so nothing is written; restyle and publish.
    m_unannounced = false;
    afterChangeTail(0, m_document->characterCount() - 1);
}

void NoteTextCoordinator::beginUserEdit()
{
    if (m_userDepth++ > 0)
        return;
    m_pending.reset();
    m_pendingTrailing.reset();
    if (!m_tv)
        return;
    const QTextCursor cursor = m_tv->textCursor();
    const int start = cursor.selectionStart();
    const QTextBlock block = m_document->findBlock(start);
    if (cursor.hasSelection() && cursor.selectionEnd() == m_document->characterCount() - 1
        && block.position() == start)
        m_pendingTrailing = PendingTrailing{start, RichText::para(block.blockFormat())};
}

void NoteTextCoordinator::endUserEdit(const QString &typed)
{
    if (--m_userDepth > 0 || !m_pending)
        return;
    const auto [from, to] = *m_pending;
    m_pending.reset();
    const int length = m_document->characterCount() - 1;
    const int start = std::clamp(from, 0, length);
    const int end = std::clamp(to, start, length);
    // A deletion changes nothing for link detection; typed text carries its
    // own spaces and line breaks.
    const bool detect = (end - start >= 2) || hasSpaceOrBreak(typed);
    {
        m_busy = true;
        QTextCursor cursor(m_document);
        cursor.joinPreviousEditBlock();
        sanitizeObjects(cursor, start, end - start);
        const QTextBlock last = m_document->lastBlock();
        if (m_pendingTrailing && last.length() == 1
            && last.position() == m_pendingTrailing->location
            && RichText::para(last.blockFormat()) != m_pendingTrailing->para) {
            QTextBlockFormat format = last.blockFormat();
            RichText::applyPara(format, m_pendingTrailing->para, m_parent.style);
            cursor.setPosition(last.position());
            cursor.setBlockFormat(format);
        }
        m_pendingTrailing.reset();
        if (detect && end > start)
            detectLinks(cursor, start, end - start, true);
        cursor.endEditBlock();
        m_busy = false;
    }
    afterChangeTail(start, end - start);

    // The link trigger: ">>" asks for a note link.
    if (m_parent.linkTrigger && typed == QLatin1String(">") && m_tv && m_parent.controller) {
        const int caret = m_tv->textCursor().position();
        if (caret >= 2 && text().mid(caret - 2, 2) == QLatin1String(">>"))
            m_parent.controller->setLinkRequest(LinkRequest{caret - 2, 2, QString()});
    }
}

void NoteTextCoordinator::selectionChanged()
{
    if (m_busy)
        return;
    if (revealFoldIfNeeded)
        revealFoldIfNeeded();
    syncTyping();
    focusChanged();
    focusFollow();
}

// --- Post-edit pipeline ---

void NoteTextCoordinator::sanitizeObjects(QTextCursor &cursor, int from, int length)
{
    const int textLength = m_document->characterCount() - 1;
    const int start = std::max(from - 1, 0);
    const int end = std::min(from + length + 1, textLength);
    if (end <= start)
        return;
    QList<int> strays;
    for (QTextBlock block = m_document->findBlock(start); block.isValid(); block = block.next()) {
        if (block.position() >= end)
            break;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(RichText::rTable) && !format.hasProperty(RichText::rAttach)
                && !format.isImageFormat() && format.objectType() == QTextFormat::NoObject)
                continue;
            const QString text = fragment.text();
            for (int i = 0; i < text.size(); ++i) {
                const int position = fragment.position() + i;
                if (position >= start && position < end && text.at(i) != RichText::objectChar)
                    strays.append(position);
            }
        }
    }
    for (int position : std::as_const(strays)) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.clearProperty(RichText::rTable);
        format.clearProperty(RichText::rTableW);
        format.clearProperty(RichText::rAttach);
        format.setObjectType(QTextFormat::NoObject);
        cursor.setCharFormat(format);
    }
}

void NoteTextCoordinator::detectLinks(QTextCursor &cursor, int from, int length, bool always)
{
    const int textLength = m_document->characterCount() - 1;
    if (textLength == 0 || from + length > textLength)
        return;
    if (!always && length < 2)
        return;
    const QTextBlock first = m_document->findBlock(std::min(std::max(from - 1, 0), textLength - 1));
    const QTextBlock last = m_document->findBlock(std::min(from + length, textLength - 1));
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString text = block.text();
        auto matches = linkPattern().globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QString found = trimmedMatch(match.captured());
            if (found.size() < 4)
                continue;
            const auto target = linkTarget(found);
            if (!target)
                continue;
            const int position = block.position() + int(match.capturedStart());
            const QTextCharFormat head = formatAt(position);
            if (head.hasProperty(RichText::rLink) || head.hasProperty(RichText::rTable))
                continue;
            cursor.setPosition(position);
            cursor.setPosition(position + int(found.size()), QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setProperty(RichText::rLink, *target);
            cursor.mergeCharFormat(link);
        }
        if (block == last)
            break;
    }
}

void NoteTextCoordinator::afterChange(int from, int length)
{
    m_busy = true;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    sanitizeObjects(cursor, from, length);
    detectLinks(cursor, from, length, true);
    cursor.endEditBlock();
    m_busy = false;
    afterChangeTail(from, length);
}

void NoteTextCoordinator::afterChangeTail(int from, int length)
{
    m_busy = true;
    // The renderer restyled the touched paragraphs as they changed; markers
    // further down (numbers) may change too, so the whole view repaints.
    if (m_parent.controller && m_parent.controller->dimOthers)
        m_renderer->setContext(ctx());
    if (computeFolds)
        computeFolds(false);
    m_busy = false;
    Q_UNUSED(from);
    Q_UNUSED(length);
    if (m_tv)
        m_tv->viewport()->update();
    syncTyping();
    publish();
    scheduleTables();
    if (m_tv && m_parent.controller && m_parent.controller->typewriter) {
        QTimer::singleShot(0, this, [this] { focusFollow(); });
    }
}

std::pair<int, int> NoteTextCoordinator::paraRange(int index) const
{
    const int length = m_document->characterCount() - 1;
    if (length == 0)
        return {0, 0};
    const QTextBlock lastBlock = m_document->lastBlock();
    if (index >= length && lastBlock.length() == 1)
        return {length, 0};
    const QTextBlock block = m_document->findBlock(std::min(index, length - 1));
    return {block.position(), block.length() - (block.next().isValid() ? 0 : 1)};
}

QList<std::pair<int, int>> NoteTextCoordinator::selectedParagraphs() const
{
    int start = 0, end = 0;
    if (m_tv) {
        const QTextCursor cursor = m_tv->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
    QList<std::pair<int, int>> ranges;
    for (QTextBlock block = m_document->findBlock(start); block.isValid(); block = block.next()) {
        if (!ranges.isEmpty() && block.position() >= end)
            break;
        ranges.append({block.position(), block.length() - (block.next().isValid() ? 0 : 1)});
    }
    if (ranges.isEmpty())
        ranges.append({0, 0});
    return ranges;
}

// --- Programmatic edits ---

void NoteTextCoordinator::edit(const std::function<std::pair<int, int>(QTextCursor &)> &change,
                               std::optional<int> caret, bool detectAlways)
{
    if (!m_tv || m_tv->isReadOnly())
        return;
    m_busy = true;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    const auto [from, length] = change(cursor);
    sanitizeObjects(cursor, from, length);
    detectLinks(cursor, from, length, detectAlways);
    cursor.endEditBlock();
    if (caret)
        setSelection(*caret, 0);
    m_busy = false;
    afterChangeTail(from, length);
}

void NoteTextCoordinator::setParagraphs(const QList<std::pair<int, int>> &ranges,
                                        const std::function<RichPara(RichPara)> &change)
{
    if (ranges.isEmpty() || !m_tv)
        return;
    const QTextCursor before = m_tv->textCursor();
    const int anchor = before.anchor(), position = before.position();
    edit(
            [&](QTextCursor &cursor) {
                int from = ranges.first().first, to = from;
                for (const auto &[start, length] : ranges) {
                    const QTextBlock block = m_document->findBlock(start);
                    QTextBlockFormat format = block.blockFormat();
                    RichText::applyPara(format, change(RichText::para(format)), m_parent.style);
                    cursor.setPosition(block.position());
                    cursor.setBlockFormat(format);
                    to = std::max(to, start + length);
                }
                return std::pair{from, to - from};
            },
            std::nullopt);
    QTextCursor restored(m_document);
    restored.setPosition(std::min(anchor, m_document->characterCount() - 1));
    restored.setPosition(std::min(position, m_document->characterCount() - 1),
                         QTextCursor::KeepAnchor);
    m_tv->setTextCursor(restored);
}

bool NoteTextCoordinator::markdownShortcuts(QChar typed)
{
    if (!m_tv || m_tv->isReadOnly())
        return false;
    const QTextCursor cursor = m_tv->textCursor();
    if (cursor.hasSelection())
        return false;
    const int caret = cursor.position();
    const QTextBlock block = m_document->findBlock(caret);
    const int start = block.position();
    const QString before = block.text().left(caret - start) + typed;

    if (typed == u' ') {
        RichPara para = RichText::para(block.blockFormat());
        const bool inList = para.list != RichList::None;
        for (const Shortcut &entry : shortcutTable) {
            if (inList && entry.prefix != "[] "_L1 && entry.prefix != "[ ] "_L1)
                continue;
            if (before != entry.prefix)
                continue;
            para.k = entry.block;
            para.list = entry.list;
            if (entry.done)
                para.done = *entry.done;
            const RichPara changed = para;
            edit(
                    [&](QTextCursor &c) {
                        c.setPosition(start);
                        c.setPosition(caret, QTextCursor::KeepAnchor);
                        c.removeSelectedText();
                        QTextBlockFormat format = block.blockFormat();
                        RichText::applyPara(format, changed, m_parent.style);
                        c.setBlockFormat(format);
                        return std::pair{start, 0};
                    },
                    start);
            return true;
        }
        return false;
    }

    if (typed != u'*' && typed != u'~')
        return false;
    const QString marker = typed == u'*' ? QStringLiteral("**") : QStringLiteral("~~");
    const int key = typed == u'*' ? RichText::rBold : RichText::rStrike;
    if (!before.endsWith(marker) || before.size() <= 4)
        return false;
    const QString head = before.chopped(2);
    const qsizetype open = head.lastIndexOf(marker);
    if (open < 0 || open + 2 >= head.size())
        return false;
    const QString inner = head.mid(open + 2);
    if (inner.startsWith(u' ') || inner.endsWith(u' ')
        || std::any_of(inner.begin(), inner.end(), isLineBreak))
        return false;
    const int openAt = start + int(open);
    QTextCharFormat format = RichText::semanticRun(formatAt(openAt + 2));
    format.setProperty(key, true);
    if (format.hasProperty(RichText::rAttach) || format.hasProperty(RichText::rTable))
        format.setObjectType(RichText::objectType);
    const int innerEnd = openAt + int(inner.size());
    edit(
            [&](QTextCursor &c) {
                c.setPosition(openAt);
                c.setPosition(caret, QTextCursor::KeepAnchor);
                c.insertText(inner, format);
                return std::pair{openAt, int(inner.size())};
            },
            innerEnd);
    // Typing goes on without the emphasis.
    QTextCharFormat typing = m_typing;
    typing.clearProperty(key);
    setTyping(RichText::para(m_document->findBlock(openAt).blockFormat()), typing);
    return true;
}

bool NoteTextCoordinator::handleNewline(int location, int length)
{
    if (!m_tv || m_tv->isReadOnly())
        return false;
    const QTextBlock block = m_document->findBlock(location);
    const RichPara para = RichText::para(block.blockFormat());
    const bool empty = block.length() == 1;

    if (para.list != RichList::None && empty && length == 0) {
        setParagraphs({{block.position(), 0}}, [](RichPara p) {
            if (p.indent > 0) {
                --p.indent;
            } else {
                p.list = RichList::None;
                p.done = false;
            }
            return p;
        });
        return false;
    }
    if (para.k == RichBlock::Quote && para.list == RichList::None && empty && length == 0) {
        setParagraphs({{block.position(), 0}}, [](RichPara p) {
            p.k = RichBlock::Body;
            return p;
        });
        return false;
    }

    RichPara next = para;
    next.runs.clear();
    next.list = m_parent.autoList ? para.list : RichList::None;
    if (richBlockIsHeading(para.k))
        next.k = RichBlock::Body;
    next.done = false;
    if (length == 0 && location == block.position() && !empty)
        next = RichText::para(block.blockFormat());

    QTextCharFormat typing = m_typing;
    typing.clearProperty(RichText::rLink);
    edit(
            [&](QTextCursor &c) {
                c.setPosition(location);
                c.setPosition(location + length, QTextCursor::KeepAnchor);
                c.removeSelectedText();
                c.insertBlock(RichText::blockFormat(next, m_parent.style), QTextCharFormat());
                return std::pair{location, 1};
            },
            location + 1, true);
    if (m_document->findBlock(location + 1).length() == 1)
        setTyping(next, typing);
    return false;
}

void NoteTextCoordinator::toggleCheck(int index)
{
    const auto [start, length] = paraRange(index);
    if (length == 0)
        return;
    setParagraphs({{start, length}}, [](RichPara p) {
        p.done = !p.done;
        return p;
    });
}

// ---------------------------------------------------------------------------
// Text view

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
    QPalette colours = palette();
    colours.setColor(QPalette::Text, inputs.style.accent);
    setPalette(colours);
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
        m_coordinator->handleNewline(cursor.selectionStart(),
                                     cursor.selectionEnd() - cursor.selectionStart());
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isPrint()
        && !(mods & (Qt::ControlModifier | Qt::MetaModifier))
        && m_coordinator->markdownShortcuts(typed.front())) {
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

void NoteTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    m_coordinator->setWidth(viewport()->width());
}

void NoteTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        const QPointF point = toDocument(event->position().toPoint());
        if (const auto check = m_coordinator->layout().checkboxParagraph(point)) {
            m_coordinator->toggleCheck(*check);
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}
