#include "pdf/PDFHome.h"

#include "appearance/Animations.h"
#include "appearance/ColumnRule.h"
#include "appearance/Icons.h"
#include "appearance/LetGo.h"
#include "appearance/Theme.h"
#include "model/Models.h"
#include "pdf/PDFDialogs.h"
#include "pdf/PDFImportJob.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFReadingParts.h"
#include "platform/FileReveal.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

QColor menuInk(const QWidget *widget)
{
    return PaletteEnvironment::of(widget).text;
}

} // namespace

PDFHome::PDFHome(PDFLibrary &library, Settings &settings, ImportCommand importCommand,
                 IdCallback openBesideNote, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_settings(settings)
    , m_importCommand(std::move(importCommand))
    , m_openBesideNote(std::move(openBesideNote))
    , m_reveal([this](const QString &path) {
        // The file manager answers later; the page may be gone by then.
        FileReveal::reveal(path, [page = QPointer<PDFHome>(this)](const QString &message) {
            if (page)
                PDFDialogs::openFailure(page, tr("Non riesco a mostrare il PDF"), message);
        });
    })
    , m_column(new PDFListColumn(
              library, [this] { return openID(); }, this))
    , m_rule(new ColumnRule(this))
    , m_reading(new QStackedWidget(this))
    , m_listSlide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("PDFHome"));
    m_empty = new PDFEmptyState([this] { importWithCommand(); }, m_reading);
    m_readerPage = new QWidget(m_reading);
    auto *readerLayout = new QVBoxLayout(m_readerPage);
    readerLayout->setContentsMargins(0, 0, 0, 0);
    readerLayout->setSpacing(0);
    m_header = new PDFReaderHeader(m_readerPage);
    readerLayout->addWidget(m_header);
    m_reading->addWidget(m_empty);
    m_reading->addWidget(m_readerPage);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_column);
    layout->addWidget(m_rule);
    layout->addWidget(m_reading, 1);

    connect(m_column, &PDFListColumn::importRequested, this, &PDFHome::importWithCommand);
    connect(m_column, &PDFListColumn::filesDropped, this, &PDFHome::importFiles);
    connect(m_column, &PDFListColumn::openRequested, this, &PDFHome::open);
    connect(m_column, &PDFListColumn::orderPicked, this,
            [this](PDFSort order) { m_settings.setString(PDFKeys::sort, PDFSorts::raw(order)); });
    connect(m_column, &PDFListColumn::menuRequested, this,
            [this](const QUuid &id, const QPoint &at) {
                QMenu *menu = rowMenu(id, this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(at);
            });
    connect(&m_settings, &Settings::valueChanged, this, &PDFHome::settingChanged);
    // The open document may come and go with the library's rows.
    connect(&library, &PDFLibrary::itemsReset, this, &PDFHome::showOpen);
    connect(&library, &PDFLibrary::itemInserted, this, &PDFHome::showOpen);
    connect(&library, &PDFLibrary::itemRemoved, this, &PDFHome::showOpen);
    // A change of the open document's row (its title, its file arriving)
    // shows in the header and the reading area; other rows redraw alone.
    connect(&library, &PDFLibrary::itemChanged, this, [this](int row) {
        if (m_readerID && m_library.items().value(row).id == *m_readerID)
            showOpen();
    });

    connect(m_listSlide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_column->setFixedWidth(qMax(0, value.toInt())); });
    connect(m_listSlide, &QVariantAnimation::finished, this, [this] {
        m_column->setVisible(m_listShown);
        m_rule->setVisible(m_listShown);
        m_column->setFixedWidth(PDFListColumn::columnWidth);
    });

    settingChanged(PDFKeys::sort);
    showList(false);
    showOpen();
}

PDFHome::~PDFHome()
{
    m_closing = true;
    delete m_reader;
}

// ----- State -----

std::optional<QUuid> PDFHome::openID() const
{
    const std::optional<QUuid> id = LibraryJson::parseUuid(m_settings.stringValue(PDFKeys::open));
    if (!id || !m_library.item(*id))
        return std::nullopt;
    return id;
}

bool PDFHome::showsEmptyState() const
{
    return m_reading->currentWidget() == m_empty;
}

bool PDFHome::showsList() const
{
    return m_listShown;
}

QWidget *PDFHome::readingArea() const
{
    return m_reading->currentWidget();
}

QString PDFHome::readerTitle() const
{
    return showsEmptyState() ? QString() : m_header->title();
}

std::optional<QUuid> PDFHome::mostRecentlyOpened() const
{
    const QList<PDFItem> items = m_library.sorted(PDFSort::Opened);
    if (items.isEmpty())
        return std::nullopt;
    return items.first().id;
}

void PDFHome::setOpenID(const std::optional<QUuid> &id)
{
    m_settings.setString(PDFKeys::open, id ? LibraryJson::uuidText(*id) : QString());
}

void PDFHome::settingChanged(const QString &key)
{
    if (key == PDFKeys::open) {
        showOpen();
    } else if (key == PDFKeys::sort) {
        const std::optional<PDFSort> order =
                PDFSorts::fromRaw(m_settings.stringValue(PDFKeys::sort));
        m_column->setOrder(order.value_or(PDFSort::Opened));
    } else if (key == PDFKeys::hideList) {
        showList(isVisible());
    }
}

void PDFHome::showOpen()
{
    if (m_closing)
        return;
    m_column->openChanged();
    const std::optional<QUuid> id = openID();
    const bool available = id && m_library.isAvailable(*id);
    // The reader that goes writes what is being typed in it as it goes,
    // which the library tells here again: it is forgotten first, and
    // deleted once that is over.
    if (m_reader && (m_readerID != id || m_readerAvailable != available)) {
        m_readerID.reset();
        letGo(m_reader);
    }
    if (!id) {
        m_reading->setCurrentWidget(m_empty);
        return;
    }
    const std::optional<PDFItem> item = m_library.item(*id);
    m_header->setTitle(item ? item->title : QString());
    if (!m_reader) {
        m_readerID = id;
        m_readerAvailable = available;
        m_reader = makeReader(available);
        m_readerPage->layout()->addWidget(m_reader);
    }
    m_reading->setCurrentWidget(m_readerPage);
}

QWidget *PDFHome::makeReader(bool available)
{
    if (!available)
        return new PDFReaderNotice(
                QStringLiteral("exclamationmark.icloud"),
                tr("Il file di questo PDF non è ancora qui"),
                tr("Forse la sincronizzazione non l'ha ancora portato su questo computer. Resta "
                   "nell'elenco e si apre appena arriva."),
                m_readerPage);
    return new PDFReaderView(m_library, *m_readerID, m_settings, m_readerPage);
}

void PDFHome::showList(bool animated)
{
    const bool shown = !m_settings.boolValue(PDFKeys::hideList);
    if (shown == m_listShown && m_column->isVisibleTo(this) == shown)
        return;
    m_listShown = shown;
    m_listSlide->stop();
    if (!animated) {
        m_column->setVisible(shown);
        m_rule->setVisible(shown);
        m_column->setFixedWidth(PDFListColumn::columnWidth);
        return;
    }
    const int from = m_column->isVisible() ? m_column->width() : 0;
    m_column->setVisible(true);
    m_rule->setVisible(true);
    Animation::apply(*m_listSlide, Animation::plumora(m_settings));
    m_listSlide->setStartValue(from);
    m_listSlide->setEndValue(shown ? PDFListColumn::columnWidth : 0);
    m_listSlide->start();
}

void PDFHome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        pageShown();
}

void PDFHome::pageShown()
{
    m_library.refreshAvailability();
    if (!openID()) {
        if (const std::optional<QUuid> recent = mostRecentlyOpened())
            setOpenID(recent);
    }
}

// ----- Actions -----

void PDFHome::open(const QUuid &id)
{
    setOpenID(id);
}

void PDFHome::importWithCommand()
{
    if (!m_importCommand)
        return;
    QPointer<PDFHome> self(this);
    m_importCommand(window(), [self](const QUuid &id) {
        if (self)
            self->setOpenID(id);
    });
}

void PDFHome::importFiles(const QStringList &files)
{
    QStringList pdfs;
    PDFImportReport skippedOnly;
    for (const QString &file : files) {
        if (QFileInfo(file).suffix().toLower() == QStringLiteral("pdf"))
            pdfs.append(file);
        else
            ++skippedOnly.skipped;
    }
    if (pdfs.isEmpty()) {
        PDFDialogs::openImportProblems(window(), skippedOnly);
        return;
    }
    PDFImportJob *job = m_library.importFiles(pdfs);
    // Each file becomes the open one as soon as it is in.
    connect(job, &PDFImportJob::imported, this, &PDFHome::open);
    PDFDialogs::follow(job, window());
}

QMenu *PDFHome::rowMenu(const QUuid &id, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pdfRowMenu"));
    const QColor ink = menuInk(this);
    menu->addAction(Icons::icon(QStringLiteral("rectangle.split.2x1"), ink),
                    tr("Apri accanto a una nota"), this, [this, id] {
                        if (m_openBesideNote)
                            m_openBesideNote(id);
                    });
    menu->addSeparator();
    menu->addAction(Icons::icon(QStringLiteral("pencil"), ink), tr("Rinomina"), this,
                    [this, id] { askRename(id); });
    menu->addAction(Icons::icon(QStringLiteral("folder"), ink), tr("Mostra nel file manager"), this,
                    [this, id] { reveal(id); });
    menu->addSeparator();
    menu->addAction(Icons::icon(QStringLiteral("trash"), ink), tr("Elimina"), this,
                    [this, id] { askDelete(id); });
    return menu;
}

void PDFHome::askRename(const QUuid &id)
{
    const std::optional<PDFItem> item = m_library.item(id);
    if (!item)
        return;
    QPointer<PDFHome> self(this);
    PDFDialogs::openRename(window(), item->title, [self, id](const QString &title) {
        if (self)
            self->m_library.rename(id, title);
    });
}

void PDFHome::askDelete(const QUuid &id)
{
    const std::optional<PDFItem> item = m_library.item(id);
    if (!item)
        return;
    QPointer<PDFHome> self(this);
    PDFDialogs::openDelete(window(), item->title, [self, id] {
        if (self)
            self->deleteConfirmed(id);
    });
}

void PDFHome::deleteConfirmed(const QUuid &id)
{
    if (const std::optional<QString> failure = m_library.deleteItem(id)) {
        PDFDialogs::openFailure(window(), tr("Il PDF non è stato eliminato"), *failure);
        return;
    }
    if (m_settings.stringValue(PDFKeys::open) == LibraryJson::uuidText(id))
        setOpenID(mostRecentlyOpened());
}

void PDFHome::reveal(const QUuid &id)
{
    if (m_reveal)
        m_reveal(m_library.url(id));
}
