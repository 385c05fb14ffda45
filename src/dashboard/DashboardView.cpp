/*
 * Builds the dashboard page once and refills it from each snapshot of figures. The constructor
 * stacks header, tiles, activity, panels and lists in a column that starts hidden, and the feed is
 * active while the view is shown. When the feed reports ready, showStats takes its latest snapshot
 * and passes it on to showNumbers, showPanels and showLists. These reach tiles, panels and lists
 * by index, so the order used when building them must match the indexes used when filling them.
 */
#include "dashboard/DashboardView.h"

#include "appearance/ReadingOrder.h"
#include "appearance/Theme.h"
#include "dashboard/AdaptiveGrid.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardCharts.h"
#include "dashboard/DashboardLists.h"
#include "dashboard/DashboardTexts.h"
#include "dashboard/HeatMap.h"
#include "dashboard/OrderGauge.h"
#include "model/Counts.h"
#include "model/Pastels.h"
#include "model/RelativeDate.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The scrolled page: the palette's background behind the centred column.
class DashboardPage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The palette is looked up at each paint, so a repaint is enough to pick up a new
        // background.
        painter.fillRect(rect(), PaletteEnvironment::of(this).background);
    }
};

// Holds the one column of the page: as wide as the page up to its maximum,
// centred, and as tall as its content at that width.
class CentredColumn : public QLayout
{
public:
    // Passing the parent to QLayout installs this as the page's layout. addWidget then wraps the
    // column in an item and hands it to addItem, which fills m_item.
    CentredColumn(QWidget *column, int maximumWidth, QWidget *parent)
        : QLayout(parent)
        , m_maximumWidth(maximumWidth)
    {
        setContentsMargins(0, 0, 0, 0);
        addWidget(column);
    }
    // A layout owns its items but not the widgets in them: the column itself belongs to the page.
    ~CentredColumn() override { delete m_item; }

    void addItem(QLayoutItem *item) override { m_item = item; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem *takeAt(int index) override
    {
        // The caller takes over the item, and clearing m_item keeps the destructor from deleting
        // it a second time.
        QLayoutItem *taken = index == 0 ? m_item : nullptr;
        if (taken)
            m_item = nullptr;
        return taken;
    }
    int count() const override { return m_item ? 1 : 0; }
    QSize sizeHint() const override
    {
        // Only the width is capped; QWIDGETSIZE_MAX leaves the height as the content wants it.
        return m_item ? m_item->sizeHint().boundedTo(QSize(m_maximumWidth, QWIDGETSIZE_MAX))
                      : QSize();
    }
    QSize minimumSize() const override { return m_item ? m_item->minimumSize() : QSize(); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        // The height is asked for at the width the column will really get. On a page 1,600 wide
        // with a maximum of 1,200, measuring at 1,600 could come out too short for text that wraps
        // at 1,200.
        return m_item ? m_item->heightForWidth(std::min(width, m_maximumWidth)) : 0;
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        // With 1,600 available and a maximum of 1,200, the column starts (1,600 - 1,200) / 2 = 200
        // from the left. Its height is at least that of the page, so a short column still fills
        // the view.
        const int width = std::min(rect.width(), m_maximumWidth);
        const int height = std::max(rect.height(), m_item->heightForWidth(width));
        m_item->setGeometry(QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width, height));
    }

private:
    int m_maximumWidth;
    QLayoutItem *m_item = nullptr;
};

// Returns the widget to place in a layout and hands back, through grid, the layout that its
// children are added to. The size policy declares that the height depends on the width.
QWidget *gridWidget(AdaptiveGrid *&grid, int minimumColumnWidth, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    grid = new AdaptiveGrid(minimumColumnWidth, widget);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
    return widget;
}

struct TileSpec
{
    const char *title;
    const char *icon;
};

// The position in this table is the tile's index in m_tiles, and showNumbers fills the tiles by
// that index, so moving an entry means changing both. The titles are only marked for translation
// here and are translated when the tiles are made. The constructor reads one entry for each
// element of m_tiles, so the table must not be shorter.
constexpr TileSpec tileSpecs[] = {
        {QT_TRANSLATE_NOOP("DashboardView", "NOTE"), "doc.text"},
        {QT_TRANSLATE_NOOP("DashboardView", "PAROLE"), "textformat"},
        {QT_TRANSLATE_NOOP("DashboardView", "CARATTERI"), "character.cursor.ibeam"},
        {QT_TRANSLATE_NOOP("DashboardView", "LETTURA"), "clock"},
        {QT_TRANSLATE_NOOP("DashboardView", "SEZIONI"), "books.vertical"},
        {QT_TRANSLATE_NOOP("DashboardView", "TAG"), "number"},
        {QT_TRANSLATE_NOOP("DashboardView", "COLLEGAMENTI"), "link"},
        {QT_TRANSLATE_NOOP("DashboardView", "ALLEGATI"), "paperclip"},
};

// A text whose key holds "%lld" for each number, filled in order. With a
// singular key, that one serves when the first number is exactly one.
QString counted(const char *key, std::initializer_list<qint64> numbers,
                const char *singularKey = nullptr)
{
    // Only the first number decides: {1, 5} takes the singular key and gives "1 giorno attivo ·
    // serie 5".
    const bool one = singularKey && numbers.size() > 0 && *numbers.begin() == 1;
    QString text = QCoreApplication::translate("DashboardView", one ? singularKey : key);
    // Each pass replaces the leftmost marker still there, four characters long. Translations must
    // therefore keep one "%lld" for each number, in the same order.
    for (qint64 number : numbers)
        text.replace(text.indexOf(QLatin1String("%lld")), 4, Counts::number(number));
    return text;
}

// "1 parola", "1.234 parole".
QString wordCount(qint64 words)
{
    return words == 1 ? DashboardView::tr("1 parola")
                      : DashboardView::tr("%1 parole").arg(Counts::number(words));
}

} // namespace

DashboardView::DashboardView(Store &store, Clock &clock, const QTimeZone &zone,
                             const QLocale &locale, OpenNote open, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_feed(store, clock, zone, locale)
    , m_open(std::move(open))
    , m_scroll(new QScrollArea(this))
    , m_page(new DashboardPage)
    , m_column(new QWidget(m_page))
    , m_header(new DashboardHeader(m_column))
    , m_heatMap(new HeatMap)
{
    setAccessibleName(tr("Dashboard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page itself takes the keys that scroll it: readers hear its name.
    m_scroll->setAccessibleName(tr("Pagina della dashboard"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area then fits the page to the viewport's width and takes its height from the layout at
    // that width, which lets the grids reflow when the window is resized.
    m_scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the page, which was made without a parent.
    m_scroll->setWidget(m_page);

    // The column is at most 1,200 points wide with its padding, centred.
    new CentredColumn(m_column, maxPageWidth, m_page);
    QSizePolicy pagePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pagePolicy.setHeightForWidth(true);
    m_page->setSizePolicy(pagePolicy);

    auto *blocks = new QVBoxLayout(m_column);
    blocks->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    blocks->setSpacing(blockSpacing);
    blocks->addWidget(m_header);

    QWidget *metrics = gridWidget(m_metricGrid, metricColumnWidth, m_column);
    // Tile i takes its title and icon from entry i of tileSpecs.
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i] =
                new MetricTile(QCoreApplication::translate("DashboardView", tileSpecs[i].title),
                               QString::fromLatin1(tileSpecs[i].icon), metrics);
        m_metricGrid->addWidget(m_tiles[i]);
    }
    blocks->addWidget(metrics);

    m_activity = new DashboardPanel(tr("ATTIVITÀ · 26 SETTIMANE"), m_heatMap, m_column);
    blocks->addWidget(m_activity);

    QWidget *panels = gridWidget(m_panelGrid, panelColumnWidth, m_column);
    buildPanels(panels);
    blocks->addWidget(panels);

    QWidget *lists = gridWidget(m_listGrid, listColumnWidth, m_column);
    buildLists(lists);
    blocks->addWidget(lists);
    // The stretch takes up spare height on a tall window, so the blocks stay together at the top.
    blocks->addStretch(1);

    // Until the first figures arrive the page shows only its background.
    m_column->setVisible(false);
    // A signal that comes with no snapshot leaves the page as it was.
    connect(&m_feed, &StatsFeed::ready, this, [this] {
        if (const auto latest = m_feed.latest())
            showStats(*latest);
    });
}

void DashboardView::buildPanels(QWidget *grid)
{
    m_months = new BarChart(BarChart::Fill::AccentGradient);
    m_months->setAccessibleName(tr("Mese"));
    m_gauge = new OrderGauge;
    m_sections = new BarList;
    m_hours = new HoursChart;
    m_hours->setAccessibleName(tr("Ora"));
    m_weekdays = new BarChart(BarChart::Fill::Accent);
    m_weekdays->setAccessibleName(tr("Giorno"));
    m_lengths = new BarChart(BarChart::Fill::Text);
    m_lengths->setAccessibleName(tr("Parole"));
    m_tags = new BarList;
    // The order here gives each panel its index: showPanels sets trailing texts on 0, 1, 3 and 6,
    // and hides 6 when there are no tags. The charts are also kept in members, since refilling
    // goes to them directly and not through their panels.
    const std::array<std::pair<QString, QWidget *>, 7> contents{{
            {tr("NOTE CREATE PER MESE"), m_months},
            {tr("ORDINE DELL'ARCHIVIO"), m_gauge},
            {tr("PAROLE PER QUADERNO"), m_sections},
            {tr("ORA DI SCRITTURA"), m_hours},
            {tr("GIORNI DELLA SETTIMANA"), m_weekdays},
            {tr("LUNGHEZZA DELLE NOTE (PAROLE)"), m_lengths},
            {tr("TAG PIÙ USATI"), m_tags},
    }};
    for (size_t i = 0; i < contents.size(); ++i) {
        m_panels[i] = new DashboardPanel(contents[i].first, contents[i].second, grid);
        m_panelGrid->addWidget(m_panels[i]);
    }
}

void DashboardView::buildLists(QWidget *grid)
{
    // The order gives the indexes used in showLists. The first two lists have no text for the
    // empty case and stay blank; the other three explain why nothing is listed.
    const std::array<std::pair<QString, std::optional<QString>>, 5> specs{{
            {tr("MODIFICATE DI RECENTE"), std::nullopt},
            {tr("LE PIÙ LUNGHE"), std::nullopt},
            {tr("LE PIÙ CITATE"), tr("Nessuna nota è ancora collegata: usa >> nel testo.")},
            {tr("DA RIGUARDARE"), tr("Tutto aggiornato.")},
            {tr("ISOLATE"), tr("Ogni nota è collegata ad almeno un'altra.")},
    }};
    for (size_t i = 0; i < specs.size(); ++i) {
        // All the lists share one callback, and an empty m_open makes a click do nothing.
        m_lists[i] = new NoteList(
                [this](const QUuid &id) {
                    if (m_open)
                        m_open(id);
                },
                specs[i].second);
        m_listPanels[i] = new DashboardPanel(specs[i].first, m_lists[i], grid);
        m_listGrid->addWidget(m_listPanels[i]);
    }
}

QList<MetricTile *> DashboardView::tiles() const
{
    // A new list of the same pointers, in index order: changing it does not alter the view, and
    // the tiles stay owned by their parent widget.
    return QList<MetricTile *>(m_tiles.begin(), m_tiles.end());
}

QList<DashboardPanel *> DashboardView::panels() const
{
    return QList<DashboardPanel *>(m_panels.begin(), m_panels.end());
}

QList<DashboardPanel *> DashboardView::listPanels() const
{
    return QList<DashboardPanel *>(m_listPanels.begin(), m_listPanels.end());
}

QList<NoteList *> DashboardView::noteLists() const
{
    return QList<NoteList *>(m_lists.begin(), m_lists.end());
}

void DashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing turns the feed on and hideEvent turns it off again, so the two calls must stay
    // paired.
    m_feed.setActive(true);
}

void DashboardView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_feed.setActive(false);
}

void DashboardView::showStats(const StatsSnapshot &snapshot)
{
    // The time, zone and locale come from the snapshot, so the header and the relative dates speak
    // of the same moment as the figures.
    const StatsContext &context = snapshot.context;
    m_header->setStatus(DashboardHeader::statusText(context.now.toTimeZone(context.zone).time(),
                                                    context.locale));
    showNumbers(snapshot);
    // The singular key depends on the active days alone, as "serie" reads the same for any number.
    m_activity->setTrailing(
            counted(QT_TRANSLATE_NOOP("DashboardView", "%lld giorni attivi · serie %lld"),
                    {snapshot.stats.activeDays, snapshot.stats.streak},
                    QT_TRANSLATE_NOOP("DashboardView", "%lld giorno attivo · serie %lld")));
    m_heatMap->setDays(snapshot.stats.days, context.locale);
    showPanels(snapshot);
    showLists(snapshot);
    // Read before the column is shown, because setVisible changes the answer. isHidden tells
    // whether the column itself was hidden; isVisible would also be false whenever the whole view
    // is off screen. Later snapshots find the column already shown and leave the keyboard focus
    // alone.
    const bool firstFigures = m_column->isHidden();
    m_column->setVisible(true);
    // The keys that came with the page before its figures go on to its
    // first control, out of the area it scrolls in.
    if (firstFigures && m_scroll->hasFocus())
        ReadingOrder::settleFocus(this);
}

void DashboardView::showNumbers(const StatsSnapshot &snapshot)
{
    // The indexes below follow tileSpecs, from 0 for the notes to 7 for the attachments.
    const NotesStats &stats = snapshot.stats;
    m_tiles[0]->setValue(Counts::number(stats.notes),
                         counted(QT_TRANSLATE_NOOP("DashboardView", "%lld fissate"), {stats.pinned},
                                 QT_TRANSLATE_NOOP("DashboardView", "%lld fissata")));
    m_tiles[1]->setValue(Counts::number(stats.words),
                         counted(QT_TRANSLATE_NOOP("DashboardView", "media %lld · mediana %lld"),
                                 {stats.avgWords, stats.medianWords}));
    m_tiles[2]->setValue(Counts::number(stats.chars),
                         tr("%1 senza spazi").arg(Counts::number(stats.charsNoSpaces)));
    // The 220 in this caption is plain text, while the calculation uses wordsPerMinute: a change
    // to one needs the other, along with the translations.
    m_tiles[3]->setValue(DashboardTexts::readTime(stats.words), tr("a 220 parole al minuto"));
    m_tiles[4]->setValue(Counts::number(stats.notebooks), Counts::folders(stats.folders));
    m_tiles[5]->setValue(Counts::number(stats.tags),
                         counted(QT_TRANSLATE_NOOP("DashboardView", "%lld note senza tag"),
                                 {stats.untagged},
                                 QT_TRANSLATE_NOOP("DashboardView", "%lld nota senza tag")));
    m_tiles[6]->setValue(Counts::number(stats.links),
                         counted(QT_TRANSLATE_NOOP("DashboardView", "%lld note isolate"),
                                 {stats.orphans},
                                 QT_TRANSLATE_NOOP("DashboardView", "%lld nota isolata")));
    // "nel cestino" fits one or many, so no singular key is passed.
    m_tiles[7]->setValue(
            Counts::number(stats.attachments),
            counted(QT_TRANSLATE_NOOP("DashboardView", "%lld nel cestino"), {stats.trash}));
}

void DashboardView::showPanels(const StatsSnapshot &snapshot)
{
    const NotesStats &stats = snapshot.stats;

    // Without a singular key, a count of 1 uses this same text.
    m_panels[0]->setTrailing(counted(QT_TRANSLATE_NOOP("DashboardView", "+%lld questa settimana"),
                                     {stats.createdThisWeek}));
    m_months->setBuckets(stats.months);

    m_panels[1]->setTrailing(QStringLiteral("%1/100").arg(stats.order));
    m_gauge->setScore(stats.order, stats.orderParts);

    // One maximum serves all the rows, so their bars can be compared: next to a notebook of 1,200
    // words, one of 300 fills a quarter of its track. Starting at 1 keeps the scale above zero
    // when the list is empty or has no words.
    qint64 mostWords = 1;
    for (const NotesStats::SectionRow &row : stats.byNotebook)
        mostWords = std::max(mostWords, row.words);
    QList<BarRow::Data> sectionRows;
    for (const NotesStats::SectionRow &row : stats.byNotebook) {
        // A negative colour means the notebook has none of its own and gets the palette's
        // secondary colour; from 0 up it is passed to Pastels.
        const BarRow::Color color =
                row.color < 0 ? BarRow::Color::secondary()
                              : BarRow::Color::of(rgbColor(Pastels::pastel(row.color).ink));
        // The values follow the order of the fields in BarRow::Data: label, value, max, detail,
        // color.
        sectionRows.append({row.name, row.words, mostWords,
                            wordCount(row.words) + QStringLiteral(" · ") + Counts::notes(row.notes),
                            color});
    }
    m_sections->setRows(sectionRows);

    // With no hours or no notes in them this passes an empty optional, which also replaces the
    // text of an earlier snapshot.
    m_panels[3]->setTrailing(DashboardTexts::peakHour(stats.hours));
    m_hours->setBuckets(stats.hours);
    m_weekdays->setBuckets(stats.weekdays);
    m_lengths->setBuckets(stats.lengths);

    // This count comes from stats.tags and not from the bars below, which show the entries of
    // topTags.
    m_panels[6]->setTrailing(counted(QT_TRANSLATE_NOOP("DashboardView", "%lld tag"), {stats.tags}));
    qint64 mostUsed = 1;
    for (const NotesStats::Bucket &bucket : stats.topTags)
        mostUsed = std::max(mostUsed, bucket.value);
    QList<BarRow::Data> tagRows;
    for (const NotesStats::Bucket &bucket : stats.topTags) {
        // The row shows the whole label, but its colour is looked up without the first character:
        // "#idee" is looked up as "idee".
        tagRows.append({bucket.label, bucket.value, mostUsed, Counts::notes(bucket.value),
                        BarRow::Color::ofTag(bucket.label.mid(1))});
    }
    m_tags->setRows(tagRows);
    // Set on every snapshot, so the panel comes back as soon as there is a tag to show.
    m_panels[6]->setVisible(!stats.topTags.isEmpty());
}

void DashboardView::showLists(const StatsSnapshot &snapshot)
{
    const NotesStats &stats = snapshot.stats;
    const StatsContext &context = snapshot.context;
    // Holding the context by reference is enough, as setNotes calls the function at once and does
    // not keep it.
    const auto relative = [&context](const Note &note) {
        return RelativeDate::text(note.updatedAt, context.now, context.zone);
    };

    m_listPanels[0]->setTrailing(
            counted(QT_TRANSLATE_NOOP("DashboardView", "%lld oggi · %lld in 7 gg"),
                    {stats.editedToday, stats.editedThisWeek}));
    m_lists[0]->setNotes(stats.recent, relative);

    QList<Note> longest;
    // The detail function is given only a note, so the word counts are kept by id for it to look
    // up.
    QHash<QUuid, qint64> wordsOf;
    // Inside this loop counted names the entry and hides the helper function of the same name.
    for (const NotesStats::LongNote &counted : stats.longest) {
        longest.append(counted.note);
        wordsOf.insert(counted.note.id, counted.words);
    }
    m_lists[1]->setNotes(
            longest, [&wordsOf](const Note &note) { return wordCount(wordsOf.value(note.id)); });

    m_listPanels[2]->setTrailing(counted(QT_TRANSLATE_NOOP("DashboardView", "%lld collegamenti"),
                                         {stats.links},
                                         QT_TRANSLATE_NOOP("DashboardView", "%lld collegamento")));
    QList<Note> cited;
    for (const NotesStats::LinkedNote &linked : stats.mostLinked)
        cited.append(linked.note);
    // Two functions give the same number twice: for 2 links the row draws "← 2", and screen
    // readers get the phrase in words.
    m_lists[2]->setNotes(
            cited,
            [&stats](const Note &note) {
                return QStringLiteral("\u2190 ") + Counts::number(stats.incomingOf(note.id));
            },
            [&stats](const Note &note) {
                const qint64 incoming = stats.incomingOf(note.id);
                return incoming == 1
                               ? tr("1 collegamento in arrivo")
                               : tr("%1 collegamenti in arrivo").arg(Counts::number(incoming));
            });

    // The caption gives the full count, while the list below stops at shortListLength entries; mid
    // returns them all when there are fewer.
    m_listPanels[3]->setTrailing(
            counted(QT_TRANSLATE_NOOP("DashboardView", "%lld ferme da 60+ giorni"), {stats.stale},
                    QT_TRANSLATE_NOOP("DashboardView", "%lld ferma da 60+ giorni")));
    m_lists[3]->setNotes(
            stats.staleNotes.mid(0, StatsSnapshot::shortListLength), [&context](const Note &note) {
                // The zone is applied before the date is taken: 23:30 UTC is already 00:30 of the
                // next day one hour further east.
                return DashboardTexts::abbreviatedDate(
                        note.updatedAt.toTimeZone(context.zone).date(), context.locale);
            });

    // The count again covers more than the list may show, which is cut in the same way.
    m_listPanels[4]->setTrailing(counted(
            QT_TRANSLATE_NOOP("DashboardView", "%lld senza collegamenti"), {stats.orphans}));
    m_lists[4]->setNotes(stats.orphanNotes.mid(0, StatsSnapshot::shortListLength), relative);
}
