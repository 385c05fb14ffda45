#pragma once

#include <QWidget>

class FittedLabel;
class ListButton;
class QBoxLayout;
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

    FittedLabel *titleLabel() const { return m_title; }
    FittedLabel *subtitleLabel() const { return m_subtitle; }
    ListButton *folderButton() const { return m_folder; }
    ListButton *filterButton() const { return m_filter; }
    SortMenu *sortMenu() const { return m_sort; }
    ListButton *selectButton() const { return m_select; }

    // Whether the title shares the buttons' row.
    bool titleBeside() const { return m_titleBeside; }

Q_SIGNALS:
    void filterToggled();
    void selectToggled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool titleFitsBeside() const;
    void placeTitle();

    static void setTextColour(QLabel *label, const QColor &colour);

    Store &m_store;
    Settings &m_settings;
    FittedLabel *m_title;
    FittedLabel *m_subtitle;
    QBoxLayout *m_column;
    QBoxLayout *m_row;
    bool m_titleBeside = true;
    ListButton *m_folder;
    ListButton *m_filter;
    SortMenu *m_sort;
    ListButton *m_select;
};
