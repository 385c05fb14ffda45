/*
 * Builds the column that lists the PDFs: title, count and sort menu on top, then the library's
 * notice, the import button and the rows. Documents flow from the library through PDFListModel and
 * PDFSortedModel into the list view, while the count and the notice are read from the library when
 * a signal says they may have changed. What the user does leaves as signals carrying ids, files or
 * a sort, and the column itself only reads the library. The drag handlers share one flag with the
 * import button, which reads it while painting.
 */
#include "pdf/PDFListColumn.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/SortMenu.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListModel.h"
#include "pdf/PDFRowDelegate.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The dashed red button that opens the file dialog; darker while files are
// dragged over the column.
class ImportButton : public QAbstractButton
{
public:
    ImportButton(const PDFListColumn &column, QWidget *parent)
        : QAbstractButton(parent)
        , m_column(column)
    {
        // The class has no Q_OBJECT, so its own tr() would look in the base class's context; the
        // column's is named instead.
        setText(QCoreApplication::translate("PDFListColumn", "Importa un PDF…"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(38);
    }

    QSize sizeHint() const override { return {200, 38}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor red = PDFRowDelegate::pdfRed();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen's width so the edge stays inside the widget: at height 38 the path
        // runs from 0.5 to 37.5 and its stroke covers 0 to 38.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        QColor fill = red;
        fill.setAlphaF(m_column.isDropping() || isDown() ? 0.22 : 0.1);
        painter.fillPath(shape, fill);
        // The red of the text and its plus, deepened as far as it takes to
        // read on the tint over the column.
        const QColor ink =
                Contrast::readable(red, Contrast::over(fill, PaletteEnvironment::of(this).list));
        // The base class draws nothing, so keyboard focus shows only through this stronger edge.
        QColor edge = red;
        edge.setAlphaF(hasFocus() ? 0.8 : 0.4);
        QPen dashed(edge, 1);
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.drawPath(shape);

        const qreal symbol = 12;
        QRectF plus(12, (height() - symbol) / 2, symbol, symbol);
        Icons::paint(painter, plus, QStringLiteral("plus"), ink);
        painter.setPen(ink);
        painter.setFont(Typography::system(13, QFont::DemiBold));
        // The text starts at 12 + 12 + 8 = 32 and ends 12 before the right edge, the margin the
        // plus has on the left: at width 200 it runs from 32 to 188.
        painter.drawText(QRectF(plus.right() + 8, 0, width() - plus.right() - 20, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    // The button is a child of this column, so the reference holds whenever it paints.
    const PDFListColumn &m_column;
};

// Paths of the dragged URLs that are local, in their order; web addresses are skipped and the kind
// of file is not checked. Empty when there is nothing to import.
QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

PDFTextLabel::PDFTextLabel(const QString &text, Ink ink, const QFont &font, QWidget *parent)
    : QLabel(text, parent)
    , m_ink(ink)
{
    setFont(font);
}

// Lets the layout squeeze the label to any width, so a long text cannot push its neighbours out;
// paintEvent() shortens what does not fit.
QSize PDFTextLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void PDFTextLabel::paintEvent(QPaintEvent *)
{
    // Looked up at each paint, so a repaint is enough to take on another palette.
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_ink == Ink::Text ? palette.text : palette.secondary);
    painter.setFont(font());
    const QRect box = contentsRect();
    painter.drawText(box, int(alignment()),
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, box.width()));
}

// m_sorted is built on *m_model, so the header has to declare m_model before it.
PDFListColumn::PDFListColumn(PDFLibrary &library, std::function<std::optional<QUuid>()> openID,
                             QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_model(new PDFListModel(library, this))
    , m_sorted(new PDFSortedModel(*m_model, this))
{
    setObjectName(QStringLiteral("pdfListColumn"));
    setFixedWidth(columnWidth);
    setAcceptDrops(true);

    auto *title = new PDFTextLabel(QStringLiteral("PDF"), PDFTextLabel::Ink::Text,
                                   Typography::cozy(20, QFont::DemiBold, FontStyle::Serif), this);
    m_count = new PDFTextLabel({}, PDFTextLabel::Ink::Secondary, Typography::system(11), this);
    m_count->setObjectName(QStringLiteral("pdfCount"));
    QList<SortMenu::Option> options;
    for (PDFSort sort : PDFSorts::all())
        options.append({PDFSorts::raw(sort), PDFSorts::label(sort)});
    m_sortMenu = new SortMenu(options, this);
    // A pick is only announced: rows and menu follow when setOrder() is called. A raw value that
    // names no sort is dropped.
    connect(m_sortMenu, &SortMenu::picked, this, [this](const QString &raw) {
        if (const std::optional<PDFSort> sort = PDFSorts::fromRaw(raw))
            Q_EMIT orderPicked(*sort);
    });

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(m_count);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 10);
    header->addLayout(titles, 1);
    header->addWidget(m_sortMenu, 0, Qt::AlignVCenter);

    m_import = new ImportButton(*this, this);
    m_import->setObjectName(QStringLiteral("pdfImportButton"));
    connect(m_import, &QAbstractButton::clicked, this, &PDFListColumn::importRequested);
    auto *importRow = new QHBoxLayout;
    importRow->setContentsMargins(12, 0, 12, 8);
    importRow->addWidget(m_import);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("pdfRows"));
    m_list->setAccessibleName(tr("PDF"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_sorted);
    m_list->setItemDelegate(new PDFRowDelegate(library, std::move(openID), m_list));
    // The view measures one row and uses its height for the others, so the delegate must give
    // every row the same size.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Qt offers a drag to the nearest ancestor that accepts drops, so one over the rows reaches
    // the column's handlers.
    m_list->setAcceptDrops(false);
    // Clicks open documents without taking the focus; the keyboard reaches
    // the rows with Tab and shows where it is.
    m_list->setFocusPolicy(Qt::TabFocus);
    KeyFocus::marksItself(m_list);
    // Asks the index's own model for the id, so no sorted row has to be mapped back to the
    // library's.
    auto idAt = [this](const QModelIndex &index) {
        return index.data(PDFListModel::IdRole).toUuid();
    };
    connect(m_list, &QListView::clicked, this,
            [this, idAt](const QModelIndex &index) { Q_EMIT openRequested(idAt(index)); });
    connect(m_list, &QListView::activated, this,
            [this, idAt](const QModelIndex &index) { Q_EMIT openRequested(idAt(index)); });
    // The point is in the viewport's coordinates, hence indexAt() and the viewport's
    // mapToGlobal(). Below the last row the index is invalid and no menu is asked for.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this, idAt](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid())
            Q_EMIT menuRequested(idAt(index), m_list->viewport()->mapToGlobal(at));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("pdfNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(20, 0, 20, 10);
    m_notice->setFont(Typography::system(11));
    layout->addWidget(m_notice);
    const auto showNotice = [this] {
        m_notice->setText(m_library.recoveryMessage().value_or(QString()));
        m_notice->setVisible(m_library.recoveryMessage().has_value());
    };
    connect(&m_library, &PDFLibrary::recoveryMessageChanged, this, showNotice);
    // A message set before the column existed has already sent its signal, so it is read once
    // here.
    showNotice();
    layout->addLayout(importRow);
    layout->addWidget(m_list, 1);

    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PDFListColumn::updateCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &PDFListColumn::updateCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PDFListColumn::updateCount);
    // Needs both m_sorted and m_sortMenu, so it comes after they are made.
    setOrder(PDFSort::Opened);
    updateCount();
}

// Only 1 takes the singular; 0 goes with the plural.
QString PDFListColumn::countText(qsizetype count)
{
    if (count == 1)
        return tr("1 documento");
    return tr("%1 documenti").arg(Counts::number(count));
}

void PDFListColumn::updateCount()
{
    m_count->setText(countText(m_library.items().size()));
}

// Sets rows and menu together, so the menu names the order the rows have.
void PDFListColumn::setOrder(PDFSort order)
{
    m_sorted->setOrder(order);
    m_sortMenu->setSelection(PDFSorts::raw(order));
}

PDFSort PDFListColumn::order() const
{
    return m_sorted->order();
}

// The rows are drawn on the viewport, so that is what must be updated; the models are not touched.
void PDFListColumn::openChanged()
{
    m_list->viewport()->update();
}

void PDFListColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).list);
}

// The button reads the flag only when it paints, so each change has to ask for a repaint.
void PDFListColumn::setDropping(bool dropping)
{
    if (dropping == m_dropping)
        return;
    m_dropping = dropping;
    m_import->update();
}

// Left unaccepted, a drag without local files brings no move or drop here, so the later handlers
// need not check again.
void PDFListColumn::dragEnterEvent(QDragEnterEvent *event)
{
    if (localFiles(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    setDropping(true);
}

void PDFListColumn::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void PDFListColumn::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropping(false);
}

// A drop is not followed by a leave event, so the flag is cleared here too, before receivers of
// filesDropped() run.
void PDFListColumn::dropEvent(QDropEvent *event)
{
    setDropping(false);
    const QStringList files = localFiles(event->mimeData());
    event->acceptProposedAction();
    Q_EMIT filesDropped(files);
}
