#pragma once

#include <QWidget>

class ListButton;
class QColor;
class QLabel;
class Settings;
class SortMenu;
class Store;

// The row above the cards: the scope's title and summary, and the buttons
// for the folder's settings, the filter row, the order and the selection
// mode. The list tells it what to show; it reports the clicks.
class NoteListHeader : public QWidget
{
    Q_OBJECT

public:
    NoteListHeader(Store &store, Settings &settings, QWidget *parent = nullptr);

    // Shows the header for count listed notes in the list's current state.
    void refresh(int count, bool selecting, bool showFilters);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    ListButton *folderButton() const { return m_folder; }
    ListButton *filterButton() const { return m_filter; }
    SortMenu *sortMenu() const { return m_sort; }
    ListButton *selectButton() const { return m_select; }

Q_SIGNALS:
    void filterToggled();
    void selectToggled();

private:
    static void setTextColour(QLabel *label, const QColor &colour);

    Store &m_store;
    Settings &m_settings;
    QLabel *m_title;
    QLabel *m_subtitle;
    ListButton *m_folder;
    ListButton *m_filter;
    SortMenu *m_sort;
    ListButton *m_select;
};
