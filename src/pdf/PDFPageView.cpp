#include "pdf/PDFPageView.h"

#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "pdf/PDFAnnotationPainter.h"
#include "pdf/PDFPageRenderer.h"
#include "pdf/PDFReaderDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Addresses a click may open: the web and mail, nothing that runs programs.
bool isSafeAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("mailto");
}

} // namespace

PDFPageView::PDFPageView(std::shared_ptr<PDFReaderDocument> document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(std::move(document))
    , m_renderTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("pdfPageView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Pagine del PDF"));
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(0);
    connect(m_renderTimer, &QTimer::timeout, this, &PDFPageView::requestRenders);
    connect(&m_document->renderer(), &PDFPageRenderer::rendered, this, &PDFPageView::pageRendered);
    connect(m_document.get(), &PDFReaderDocument::pageChanged, this, [this](int page) {
        if (visiblePages().contains(page))
            viewport()->update();
    });
    relayout();
}

PDFPageView::~PDFPageView() = default;

// ----- Layout -----

int PDFPageView::pageCount() const
{
    return m_document->pageCount();
}

PDFPageGeometry PDFPageView::geometry(int page) const
{
    if (m_document->isLoaded() && m_document->annotations().hasPage(page))
        return m_document->annotations().geometry(page);
    PDFPageGeometry shown;
    shown.box = QRectF(QPointF(0, 0), m_document->text().pageSize(page));
    return shown;
}

double PDFPageView::fitScale() const
{
    qreal widest = 0;
    for (int page = 0; page < pageCount(); ++page)
        widest = qMax(widest, m_document->text().pageSize(page).width());
    if (widest <= 0)
        return 1;
    const double fit = (viewport()->width() - 2.0 * margin) / widest;
    return qBound(minScale, fit, maxScale);
}

void PDFPageView::relayout()
{
    m_tops.clear();
    qreal y = margin;
    qreal widest = 0;
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF size = m_document->text().pageSize(page) * m_scale;
        m_tops.append(y);
        y += size.height() + gap;
        widest = qMax(widest, size.width());
    }
    m_contentHeight = pageCount() > 0 ? y - gap + margin : 0;
    m_contentWidth = widest + 2 * margin;
    const QSize shown = viewport()->size();
    verticalScrollBar()->setRange(0, qMax(0, int(std::ceil(m_contentHeight)) - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
    horizontalScrollBar()->setRange(0, qMax(0, int(std::ceil(m_contentWidth)) - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    scheduleRenders();
    viewport()->update();
}

QRectF PDFPageView::pageRect(int page) const
{
    if (page < 0 || page >= m_tops.size())
        return {};
    const QSizeF size = m_document->text().pageSize(page) * m_scale;
    const qreal width = viewport()->width();
    const qreal x = m_contentWidth <= width ? (width - size.width()) / 2
                                            : margin - horizontalScrollBar()->value();
    return QRectF(QPointF(x, m_tops[page] - verticalScrollBar()->value()), size);
}

std::optional<int> PDFPageView::pageAt(const QPointF &point, bool nearest) const
{
    if (m_tops.isEmpty())
        return std::nullopt;
    const qreal y = point.y() + verticalScrollBar()->value();
    // The last page whose top is above the point.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    int page = int(after - m_tops.cbegin()) - 1;
    if (page < 0)
        return nearest ? std::optional<int>(0) : std::nullopt;
    const QRectF rect = pageRect(page);
    if (rect.contains(point))
        return page;
    if (!nearest)
        return std::nullopt;
    // In the gap below the page: the nearer of the two.
    if (point.y() > rect.bottom() && page + 1 < pageCount()
        && pageRect(page + 1).top() - point.y() < point.y() - rect.bottom())
        return page + 1;
    return page;
}

QList<int> PDFPageView::visiblePages() const
{
    QList<int> pages;
    const QRectF shown = viewport()->rect();
    const std::optional<int> first = pageAt(QPointF(0, 0), true);
    if (!first)
        return pages;
    for (int page = qMax(0, *first - 1); page < pageCount(); ++page) {
        const QRectF rect = pageRect(page);
        if (rect.top() > shown.bottom())
            break;
        if (rect.bottom() >= shown.top())
            pages.append(page);
    }
    return pages;
}

int PDFPageView::currentPage() const
{
    return pageAt(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0), true).value_or(0);
}

QTransform PDFPageView::pageToView(int page) const
{
    const QRectF rect = pageRect(page);
    return geometry(page).toDisplay() * QTransform::fromScale(m_scale, m_scale)
           * QTransform::fromTranslate(rect.left(), rect.top());
}

QPointF PDFPageView::toPage(int page, const QPointF &viewPoint) const
{
    return pageToView(page).inverted().map(viewPoint);
}

QPointF PDFPageView::fromPage(int page, const QPointF &pagePoint) const
{
    return pageToView(page).map(pagePoint);
}

QRectF PDFPageView::fromPage(int page, const QRectF &pageRect) const
{
    return pageToView(page).mapRect(pageRect.normalized());
}

// ----- Zoom -----

void PDFPageView::setAutoScales(bool on)
{
    m_autoScales = on;
    if (on)
        applyScale(fitScale(), QPointF(viewport()->width() / 2.0, 0));
}

void PDFPageView::setScale(double scale)
{
    applyScale(qBound(minScale, scale, maxScale),
               QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void PDFPageView::zoomBy(double factor, std::optional<QPointF> anchor)
{
    m_autoScales = false;
    applyScale(qBound(minScale, m_scale * factor, maxScale),
               anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0)));
}

void PDFPageView::applyScale(double scale, const QPointF &anchor)
{
    if (std::abs(scale - m_scale) < 1e-9) {
        Q_EMIT scaleChanged();
        return;
    }
    // The point under the anchor stays under it.
    const std::optional<int> page = pageAt(anchor, true);
    const QPointF shownPoint = page ? (anchor - pageRect(*page).topLeft()) / m_scale : QPointF();
    m_scale = scale;
    relayout();
    if (page) {
        const QPointF now = pageRect(*page).topLeft() + shownPoint * m_scale;
        verticalScrollBar()->setValue(verticalScrollBar()->value()
                                      + int(std::lround(now.y() - anchor.y())));
        horizontalScrollBar()->setValue(horizontalScrollBar()->value()
                                        + int(std::lround(now.x() - anchor.x())));
    }
    Q_EMIT scaleChanged();
    Q_EMIT positionChanged();
}

// ----- Place -----

std::optional<PDFPageView::Place> PDFPageView::currentPlace() const
{
    if (m_tops.isEmpty())
        return std::nullopt;
    // The page under the view's top; in the space above a page, that page.
    const qreal y = verticalScrollBar()->value();
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    int page = qMax(0, int(after - m_tops.cbegin()) - 1);
    if (pageRect(page).bottom() <= 0 && page + 1 < pageCount())
        ++page;
    const QRectF rect = pageRect(page);
    const QSizeF size = m_document->text().pageSize(page);
    const QPointF shown(qBound(0.0, -rect.left() / m_scale, size.width()),
                        qBound(0.0, -rect.top() / m_scale, size.height()));
    return Place{page, geometry(page).page(shown)};
}

int PDFPageView::pageStop(int page) const
{
    // The page's top with the space above it: the margin over the first
    // page, half the gap over the others.
    const qreal above = page == 0 ? margin : gap / 2.0;
    return qMax(0, int(std::lround(m_tops[page] - above)));
}

void PDFPageView::goTo(int page, const QPointF &pagePoint)
{
    if (page < 0 || page >= pageCount())
        return;
    const QPointF shown = geometry(page).display(pagePoint);
    // The top of a page is shown with the space above it, as it first opens.
    if (shown.y() <= 0)
        verticalScrollBar()->setValue(pageStop(page));
    else
        verticalScrollBar()->setValue(int(std::lround(m_tops[page] + shown.y() * m_scale)));
    if (m_contentWidth > viewport()->width())
        horizontalScrollBar()->setValue(int(std::lround(margin + shown.x() * m_scale)));
}

// ----- Rendering -----

void PDFPageView::scheduleRenders()
{
    m_renderTimer->start();
}

void PDFPageView::requestRenders()
{
    QList<int> pages = visiblePages();
    if (!pages.isEmpty()) {
        // The next page below and the one above, ready for a scroll.
        if (pages.last() + 1 < pageCount())
            pages.append(pages.last() + 1);
        if (pages.first() > 0)
            pages.append(pages.first() - 1);
    }
    m_document->renderer().request(pages, m_scale, devicePixelRatioF());
}

void PDFPageView::pageRendered(int page)
{
    const QRectF rect = pageRect(page);
    if (rect.intersects(viewport()->rect()))
        viewport()->update(rect.toAlignedRect());
    if (m_document->renderer().image(page, m_scale, devicePixelRatioF()).isNull()
        && visiblePages().contains(page))
        scheduleRenders();
}

void PDFPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const Palette palette = PaletteEnvironment::of(this);
    QColor grey = palette.background;
    const QColor veil(128, 128, 128, 31); // white 0.5 at 12 %
    painter.fillRect(event->rect(), grey);
    painter.fillRect(event->rect(), veil);
    for (int page : visiblePages()) {
        const QRectF rect = pageRect(page);
        if (rect.intersects(event->rect()))
            paintPage(painter, page, rect);
    }
    if (m_selection) {
        QColor mark = palette.accent;
        mark.setAlphaF(0.28f);
        for (const PDFPageText::LinePiece &line : selectionLines()) {
            const QRectF rect = pageRect(line.page);
            painter.fillRect(QRectF(rect.topLeft() + line.rect.topLeft() * m_scale,
                                    line.rect.size() * m_scale),
                             mark);
        }
    }
    if (m_overlay)
        m_overlay(painter);
}

void PDFPageView::paintPage(QPainter &painter, int page, const QRectF &rect)
{
    painter.fillRect(rect.translated(0, 1).adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 28));
    painter.fillRect(rect, Qt::white);
    const qreal dpr = devicePixelRatioF();
    QImage picture = m_document->renderer().image(page, m_scale, dpr);
    if (picture.isNull())
        picture = m_document->renderer().anyImage(page);
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, picture);
    } else if (m_document->renderer().isTooHeavy(page)) {
        painter.setPen(PaletteEnvironment::of(this).secondary);
        painter.setFont(Typography::system(13));
        painter.drawText(rect.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("Questa pagina è troppo pesante da disegnare: il disegno è stato "
                            "fermato perché non rallentasse il programma."));
    }
    if (!m_document->isLoaded())
        return;
    painter.save();
    painter.setClipRect(rect);
    const QTransform transform = pageToView(page);
    for (const PDFAnnotation &annotation : m_document->annotations().annotations(page))
        PDFAnnotationPainter::paint(painter, annotation, transform);
    painter.restore();
}

// ----- Size and scrolling -----

void PDFPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_autoScales)
        applyScale(fitScale(), QPointF(viewport()->width() / 2.0, 0));
    relayout();
    Q_EMIT positionChanged();
}

void PDFPageView::scrollContentsBy(int, int)
{
    scheduleRenders();
    viewport()->update();
    Q_EMIT positionChanged();
}

// ----- Selection and links -----

std::optional<PDFTextPosition> PDFPageView::textPosition(const QPointF &point) const
{
    const std::optional<int> page = pageAt(point, true);
    if (!page)
        return std::nullopt;
    const QPointF shown = (point - pageRect(*page).topLeft()) / m_scale;
    return m_document->text().position(*page, shown);
}

QString PDFPageView::selectedText() const
{
    if (!m_selection)
        return {};
    return m_document->text().text(m_selection->anchor, m_selection->focus);
}

QList<PDFPageText::LinePiece> PDFPageView::selectionLines() const
{
    if (!m_selection)
        return {};
    return m_document->text().lines(m_selection->anchor, m_selection->focus);
}

void PDFPageView::clearSelection()
{
    setSelection(std::nullopt);
}

void PDFPageView::setSelection(std::optional<Selection> selection)
{
    if (selection && selection->anchor == selection->focus)
        selection.reset();
    if (!selection && !m_selection)
        return;
    m_selection = selection;
    viewport()->update();
    Q_EMIT selectionChanged();
}

void PDFPageView::followLink(const PDFPageLink &link)
{
    if (link.page >= 0) {
        goTo(link.page, link.point ? geometry(link.page).page(*link.point)
                                   : geometry(link.page).page(QPointF(0, 0)));
    } else if (isSafeAddress(link.url)) {
        QDesktopServices::openUrl(link.url);
    }
}

void PDFPageView::updateCursor(const QPointF &point)
{
    if (!m_selecting) {
        viewport()->unsetCursor();
        return;
    }
    const std::optional<int> page = pageAt(point);
    if (page) {
        const QPointF shown = (point - pageRect(*page).topLeft()) / m_scale;
        if (m_document->text().link(*page, shown)) {
            viewport()->setCursor(Qt::PointingHandCursor);
            return;
        }
        for (const PDFPageChar &c : m_document->text().chars(*page)) {
            if (c.rect.adjusted(-1, -2, 1, 2).contains(shown)) {
                viewport()->setCursor(Qt::IBeamCursor);
                return;
            }
        }
    }
    viewport()->setCursor(Qt::ArrowCursor);
}

void PDFPageView::mousePressEvent(QMouseEvent *event)
{
    if (!m_selecting || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    m_pressAt = point;
    m_dragged = false;
    m_pressedLink.reset();
    if (const std::optional<int> page = pageAt(point))
        m_pressedLink =
                m_document->text().link(*page, (point - pageRect(*page).topLeft()) / m_scale);
    if (event->modifiers() & Qt::ShiftModifier && m_selection) {
        if (const std::optional<PDFTextPosition> at = textPosition(point))
            setSelection(Selection{m_selection->anchor, *at});
        m_dragged = true;
    }
}

void PDFPageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(point);
        return;
    }
    if (!m_dragged && QLineF(*m_pressAt, point).length() < 3)
        return;
    const std::optional<PDFTextPosition> anchor = m_dragged && m_selection
                                                          ? std::optional(m_selection->anchor)
                                                          : textPosition(*m_pressAt);
    m_dragged = true;
    const std::optional<PDFTextPosition> focus = textPosition(point);
    if (anchor && focus)
        setSelection(Selection{*anchor, *focus});
    // Selecting past the edge scrolls.
    if (point.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(point.y()));
    else if (point.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value()
                                      + int(point.y() - viewport()->height()));
}

void PDFPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    if (!m_dragged) {
        clearSelection();
        if (m_pressedLink)
            followLink(*m_pressedLink);
    }
    m_pressAt.reset();
    m_pressedLink.reset();
}

void PDFPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selecting || event->button() != Qt::LeftButton)
        return;
    const std::optional<PDFTextPosition> at = textPosition(event->position());
    if (!at)
        return;
    const QList<PDFPageChar> &chars = m_document->text().chars(at->page);
    const int index = qBound(0, at->index, int(chars.size()) - 1);
    if (chars.isEmpty())
        return;
    int start = index;
    int end = index;
    while (start > 0 && chars[start - 1].word == chars[index].word)
        --start;
    while (end + 1 < chars.size() && chars[end + 1].word == chars[index].word)
        ++end;
    setSelection(Selection{{at->page, start}, {at->page, end + 1}});
    m_pressAt.reset();
}

// ----- Keys and wheel -----

void PDFPageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const qreal steps = event->angleDelta().y() / 120.0;
        if (steps != 0)
            zoomBy(std::pow(1.1, steps), event->position());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool PDFPageView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomBy(1 + gesture->value(), gesture->position());
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            setAutoScales(true);
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PDFPageView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    if (event->matches(QKeySequence::ZoomIn)
        || (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_Equal)) {
        zoomBy(1.2);
        return;
    }
    if (event->matches(QKeySequence::ZoomOut)) {
        zoomBy(1 / 1.2);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_0) {
        setAutoScales(true);
        return;
    }
    if (event->key() == Qt::Key_Escape && m_selection) {
        clearSelection();
        return;
    }
    if (turnPage(event->key()))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

bool PDFPageView::turnPage(int key)
{
    QScrollBar *bar = verticalScrollBar();
    const int now = bar->value();
    switch (key) {
    case Qt::Key_Home:
        bar->setValue(bar->minimum());
        return true;
    case Qt::Key_End:
        bar->setValue(bar->maximum());
        return true;
    case Qt::Key_PageDown:
        // The next page's top, however much of this page is left.
        for (int page = 0; page < m_tops.size(); ++page) {
            if (pageStop(page) > now) {
                bar->setValue(pageStop(page));
                return true;
            }
        }
        bar->setValue(bar->maximum());
        return true;
    case Qt::Key_PageUp: {
        // This page's top, or the one before when already there. At the
        // end the last page has been read down to its foot, as End shows
        // it: the turn goes to the page before it.
        int last = int(m_tops.size()) - 1;
        if (now >= bar->maximum() && last > 0 && pageStop(last) < now)
            --last;
        for (int page = last; page >= 0; --page) {
            if (pageStop(page) < now) {
                bar->setValue(pageStop(page));
                return true;
            }
        }
        bar->setValue(bar->minimum());
        return true;
    }
    default:
        return false;
    }
}
