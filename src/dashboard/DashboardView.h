#pragma once

#include "dashboard/StatsFeed.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class AdaptiveGrid;
class BarChart;
class BarList;
class Clock;
class DashboardHeader;
class DashboardPanel;
class HeatMap;
class HoursChart;
class MetricTile;
class NoteList;
class OrderGauge;
class QScrollArea;
class Store;

// The statistics page of the main window: a header, eight metric tiles, the
// activity heat map, seven panels of charts and bars and five lists of notes
// over the whole library. It reads the store only; a click on a listed note
// hands the note's id to open. The figures are computed away from the
// window whenever the library changes while the page shows, and the page
// then refills its blocks in place.
class DashboardView : public QWidget
{
    Q_OBJECT

public:
    using OpenNote = std::function<void(const QUuid &)>;

    static constexpr int maxPageWidth = 1200;
    static constexpr int pagePadding = 20;
    static constexpr int blockSpacing = 14;
    static constexpr int metricColumnWidth = 150;
    static constexpr int panelColumnWidth = 320;
    static constexpr int listColumnWidth = 300;

    DashboardView(Store &store, Clock &clock, const QTimeZone &zone, const QLocale &locale,
                  OpenNote open, QWidget *parent = nullptr);

    StatsFeed &feed() { return m_feed; }
    // Fills every block from the statistics; the blocks keep their widgets.
    void showStats(const StatsSnapshot &snapshot);

    DashboardHeader *header() const { return m_header; }
    QList<MetricTile *> tiles() const;
    HeatMap *heatMap() const { return m_heatMap; }
    DashboardPanel *activityPanel() const { return m_activity; }
    // The seven panels of charts and bars, and the five lists, in order.
    QList<DashboardPanel *> panels() const;
    QList<DashboardPanel *> listPanels() const;
    QList<NoteList *> noteLists() const;
    QWidget *page() const { return m_page; }
    QWidget *column() const { return m_column; }
    AdaptiveGrid *metricGrid() const { return m_metricGrid; }
    AdaptiveGrid *panelGrid() const { return m_panelGrid; }
    AdaptiveGrid *listGrid() const { return m_listGrid; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildPanels(QWidget *grid);
    void buildLists(QWidget *grid);
    void showNumbers(const StatsSnapshot &snapshot);
    void showPanels(const StatsSnapshot &snapshot);
    void showLists(const StatsSnapshot &snapshot);

    Store &m_store;
    StatsFeed m_feed;
    OpenNote m_open;
    QScrollArea *m_scroll;
    QWidget *m_page;
    QWidget *m_column;
    DashboardHeader *m_header;
    std::array<MetricTile *, 8> m_tiles{};
    AdaptiveGrid *m_metricGrid;
    HeatMap *m_heatMap;
    DashboardPanel *m_activity;
    AdaptiveGrid *m_panelGrid;
    AdaptiveGrid *m_listGrid;

    BarChart *m_months = nullptr;
    OrderGauge *m_gauge = nullptr;
    BarList *m_sections = nullptr;
    HoursChart *m_hours = nullptr;
    BarChart *m_weekdays = nullptr;
    BarChart *m_lengths = nullptr;
    BarList *m_tags = nullptr;
    std::array<DashboardPanel *, 7> m_panels{};
    std::array<NoteList *, 5> m_lists{};
    std::array<DashboardPanel *, 5> m_listPanels{};
};
