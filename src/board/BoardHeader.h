#pragma once

// The top of the board: greeting, date and library counts, the create
// buttons, and the control row with the search field, the filter button,
// the select button, the all-notes button and the density toggle; below
// them the filter row while it is wanted.

#include "board/BoardContext.h"
#include "store/NoteFilter.h"

#include <QWidget>

class BoardButton;
class QAbstractButton;
class FilterChips;
class QBoxLayout;
class QLabel;
class QLineEdit;

class BoardHeader : public QWidget
{
    Q_OBJECT

public:
    BoardHeader(const BoardContext &context, std::function<NoteFilter()> filter,
                std::function<void(const NoteFilter &)> setFilter, QWidget *parent = nullptr);

    // Brings the texts, counts and buttons up to date with the store and the
    // board's filter; the search field keeps its text, focus and cursor.
    void refresh();
    void setShowFilters(bool show);
    bool showFilters() const { return m_showFilters; }
    bool filterRowWanted() const;

    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *clearButton() const;
    BoardButton *filterButton() const { return m_filterButton; }
    BoardButton *selectButton() const { return m_selectButton; }
    BoardButton *allNotesButton() const { return m_allNotes; }
    BoardButton *newNoteButton() const { return m_newNote; }
    BoardButton *newFolderButton() const { return m_newFolder; }
    BoardButton *newSectionButton() const { return m_newSection; }
    QAbstractButton *densityButton(bool detailed) const;
    FilterChips *filterChips() const { return m_chips; }
    QWidget *createRow() const { return m_createRow; }
    QWidget *controlRow() const { return m_controlRow; }
    QString greetingText() const;
    QString countsText() const;

Q_SIGNALS:
    void newNoteClicked();
    void newFolderClicked();
    void newSectionClicked();
    void filterRowChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void arrangeTitleRow();
    void paintInks();

    const BoardContext &m_context;
    std::function<NoteFilter()> m_filter;
    std::function<void(const NoteFilter &)> m_setFilter;
    bool m_showFilters = false;
    bool m_wide = true;

    QBoxLayout *m_titleRow;
    QWidget *m_titleBlock;
    QLabel *m_greeting;
    QLabel *m_date;
    QLabel *m_counts;
    QWidget *m_createRow;
    BoardButton *m_newNote;
    BoardButton *m_newFolder;
    BoardButton *m_newSection;
    QWidget *m_controlRow;
    QWidget *m_searchBox;
    QLineEdit *m_search;
    BoardButton *m_clear;
    BoardButton *m_filterButton;
    qsizetype m_shownTotal = -1;
    BoardButton *m_selectButton;
    BoardButton *m_allNotes;
    BoardButton *m_compact;
    BoardButton *m_detailed;
    FilterChips *m_chips;
};
