#include "pdf/PDFPageText.h"

#include "pdf/PDFEngineModule.h"
#include "pdf/PDFWorkerDocument.h"
#include "pdf/PDFWorkerProcess.h"
#include "platform/FilePieces.h"

#include <QCoreApplication>

#include <limits>

struct PDFPageText::Page
{
    bool textRead = false;
    bool linksRead = false;
    QList<PDFPageChar> chars;
    QList<QRectF> lineRects;
    QList<PDFPageLink> links;
};

namespace {

// Whether a word continues the line whose box is line: they share most of
// their height and the word does not start back at the left.
bool continuesLine(const QRectF &line, const QRectF &word)
{
    const qreal overlap = qMin(line.bottom(), word.bottom()) - qMax(line.top(), word.top());
    const qreal smaller = qMin(line.height(), word.height());
    return smaller > 0 && overlap >= 0.5 * smaller && word.left() >= line.left() - 1;
}

} // namespace

PDFPageText::PDFPageText(const QString &path, const QString &password)
{
    // Read first with the program's own checks, so that a file that cannot
    // be read says why rather than passing for a damaged one.
    const QString readError = FilePieces(path, std::numeric_limits<qint64>::max()).error();
    PDFEngine *engine = readError.isEmpty() ? pdfEngine() : nullptr;
    if (engine) {
        m_document = PDFWorkerDocument::open(path, password, false);
        // A worker waits, ready, for the first page whose text is asked.
        PDFWorkerProcess::prepare(PDFWorkerDocument::defaultLimits().memoryBytes);
    }
    if (!readError.isEmpty())
        m_openProblem = QCoreApplication::translate("PDFPageText", "il file non si può leggere: %1")
                                .arg(readError);
    else if (!engine)
        m_openProblem = PDFEngineModule::shared().problem();
    else if (!m_document)
        m_openProblem =
                QCoreApplication::translate("PDFPageText", "il file è danneggiato o non è un PDF");
    else if (m_document->isLocked()) {
        m_locked = true;
        m_openProblem =
                password.isEmpty()
                        ? QCoreApplication::translate("PDFPageText", "è protetto da una password")
                        : QCoreApplication::translate("PDFPageText", "la password non è giusta");
    } else if (m_document->pageCount() < 1)
        m_openProblem = QCoreApplication::translate("PDFPageText", "non ha pagine");
    if (!m_openProblem.isEmpty()) {
        m_document.reset();
        return;
    }
    const int count = m_document->pageCount();
    m_sizes.reserve(count);
    for (int i = 0; i < count; ++i) {
        m_sizes.append(m_document->pageSize(i));
        m_pages.append(nullptr);
    }
}

PDFPageText::~PDFPageText() = default;

bool PDFPageText::isOpen() const
{
    return m_document != nullptr;
}

QSizeF PDFPageText::pageSize(int page) const
{
    return page >= 0 && page < m_sizes.size() ? m_sizes[page] : QSizeF();
}

PDFPageText::Page &PDFPageText::load(int page)
{
    static Page none;
    if (page < 0 || page >= m_pages.size())
        return none;
    if (!m_pages[page])
        m_pages[page] = std::make_shared<Page>();
    return *m_pages[page];
}

const QList<PDFPageChar> &PDFPageText::chars(int index)
{
    Page &page = load(index);
    if (page.textRead || !m_document)
        return page.chars;
    page.textRead = true;
    const QList<PDFPageWord> words = m_document->words(index);
    QRectF line;
    int lineIndex = -1;
    for (int w = 0; w < int(words.size()); ++w) {
        const PDFPageWord &word = words[w];
        if (lineIndex < 0 || !continuesLine(line, word.box)) {
            ++lineIndex;
            line = word.box;
            page.lineRects.append(word.box);
        } else {
            line = line.united(word.box);
            page.lineRects.last() = line;
        }
        for (int c = 0; c < word.text.size(); ++c) {
            PDFPageChar made;
            made.rect = c < word.charBoxes.size() ? word.charBoxes[c] : QRectF();
            if (made.rect.isEmpty())
                made.rect = word.box;
            made.text = word.text[c];
            made.line = lineIndex;
            made.word = w;
            made.spaceAfter = c == word.text.size() - 1 && word.spaceAfter;
            page.chars.append(made);
        }
    }
    return page.chars;
}

void PDFPageText::setTooHeavy(int index)
{
    Page &page = load(index);
    if (page.textRead)
        return;
    page.textRead = true;
    page.chars.clear();
    page.lineRects.clear();
}

const QList<PDFPageLink> &PDFPageText::links(int index)
{
    Page &page = load(index);
    if (page.linksRead || !m_document)
        return page.links;
    page.linksRead = true;
    page.links = m_document->links(index);
    return page.links;
}

std::optional<PDFPageLink> PDFPageText::link(int page, const QPointF &point)
{
    for (const PDFPageLink &candidate : links(page)) {
        if (candidate.rect.contains(point))
            return candidate;
    }
    return std::nullopt;
}

PDFTextPosition PDFPageText::position(int index, const QPointF &point)
{
    const QList<PDFPageChar> &list = chars(index);
    const Page &page = load(index);
    if (list.isEmpty())
        return {index, 0};
    // The line under the point, else the nearest one.
    int bestLine = 0;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    for (int l = 0; l < page.lineRects.size(); ++l) {
        const QRectF &rect = page.lineRects[l];
        const qreal distance = point.y() < rect.top()      ? rect.top() - point.y()
                               : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                           : 0;
        if (distance < bestDistance) {
            bestDistance = distance;
            bestLine = l;
        }
    }
    int last = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].line != bestLine)
            continue;
        last = i;
        if (point.x() < list[i].rect.center().x())
            return {index, i};
    }
    return {index, last >= 0 ? last + 1 : 0};
}

QString PDFPageText::text(PDFTextPosition from, PDFTextPosition to)
{
    if (to < from)
        std::swap(from, to);
    QString result;
    for (int page = from.page; page <= to.page; ++page) {
        const QList<PDFPageChar> &list = chars(page);
        const int start = page == from.page ? qBound(0, from.index, int(list.size())) : 0;
        const int end = page == to.page ? qBound(0, to.index, int(list.size())) : int(list.size());
        if (page > from.page && !result.isEmpty() && !result.endsWith(QLatin1Char('\n')))
            result += QLatin1Char('\n');
        for (int i = start; i < end; ++i) {
            if (i > start) {
                const PDFPageChar &before = list[i - 1];
                if (before.line != list[i].line)
                    result += QLatin1Char('\n');
                else if (before.word != list[i].word)
                    result += QLatin1Char(' ');
            }
            result += list[i].text;
        }
    }
    return result;
}

QList<PDFPageText::LinePiece> PDFPageText::lines(PDFTextPosition from, PDFTextPosition to)
{
    if (to < from)
        std::swap(from, to);
    QList<LinePiece> pieces;
    for (int page = from.page; page <= to.page; ++page) {
        const QList<PDFPageChar> &list = chars(page);
        const int start = page == from.page ? qBound(0, from.index, int(list.size())) : 0;
        const int end = page == to.page ? qBound(0, to.index, int(list.size())) : int(list.size());
        int currentLine = -1;
        for (int i = start; i < end; ++i) {
            if (list[i].line != currentLine) {
                currentLine = list[i].line;
                pieces.append({page, list[i].rect});
            } else {
                pieces.last().rect = pieces.last().rect.united(list[i].rect);
            }
        }
    }
    return pieces;
}
