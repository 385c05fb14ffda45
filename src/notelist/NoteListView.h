#pragma once

#include "appearance/QuestionSheet.h"
#include "notelist/NoteCardDelegate.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class BulkBar;
class FilterChips;
class NewNoteBanner;
class NoteCardList;
class NoteListHeader;
class NoteListModel;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;
class Settings;
class Store;

// What the note list needs from the rest of the program. An empty export
// leaves its menu items and buttons present but disabled.
struct NoteListServices
{
    std::function<void(const QUuid &)> openWindow; // the note in a window of its own
    // Exports one note as "pdf", "word", "rtf" or "markdown".
    std::function<void(const QUuid &, const QString &)> exportNote;
    std::function<void(const QList<QUuid> &)> exportNotes;
};

// The middle column of the main window: the notes of the sidebar's
// selection as cards, with the header, the filter row, the new-note banner,
// the sub-folder groups of a chosen folder, the keyboard, the
// multi-selection with its bulk bar, the cards' menu and the empty state.
// It holds only view state; the notes, the selection and the panes are the
// store's.
class NoteListView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString confirmDeleteKey = QStringLiteral("confirmDelete");
    // The object name of the window's search field: while it has the focus,
    // even empty, the filter chips are shown.
    static inline const QString searchFieldName = QStringLiteral("windowSearchField");

    NoteListView(Store &store, Settings &settings, NoteListServices services,
                 QWidget *parent = nullptr);
    ~NoteListView() override;

    NoteListModel *model() const { return m_model; }
    NoteCardList *list() const { return m_list; }
    NoteCardDelegate *delegate() const { return m_delegate; }
    NoteListHeader *header() const { return m_header; }
    FilterChips *filterChips() const { return m_chips; }
    NewNoteBanner *banner() const { return m_banner; }
    BulkBar *bulkBar() const { return m_bulk; }
    QWidget *chipsRow() const { return m_chipsRow; }
    QWidget *emptyState() const { return m_empty; }
    bool isSelecting() const { return m_selecting; }
    bool showsFilters() const { return m_showFilters; }
    bool isSearching() const { return m_searching; }

    // The reaction to a click on a note's card, with its modifiers and count.
    void cardTap(const QUuid &noteID, Qt::KeyboardModifiers modifiers, int clickCount);
    // Moves the selected note by step through the listed notes.
    void step(int step);
    void selectAll();
    void endSelection();
    // Deletes the notes, asking first while "confirmDelete" is on.
    void deleteNotes(const QList<QUuid> &ids);
    // The menu of a card, filled for the note.
    void fillContextMenu(QMenu *menu, const QUuid &noteID);
    // How a card is marked now.
    NoteCardMarks marks(const QUuid &noteID) const;
    // The confirmation waiting for an answer, if any.
    QuestionSheet *pendingDelete() const
    {
        return m_confirm && m_confirm->isVisible() ? m_confirm.data() : nullptr;
    }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildEmptyState();
    void refresh();
    void refreshMarks();
    // The header, the bulk bar and the multi-selection's stale ids.
    void updateSelectionChrome();
    bool handleKey(QKeyEvent *event);
    void askTag();
    void removeNow(const QList<QUuid> &ids);
    // The question asked before a delete, built the first time.
    QuestionSheet *deleteQuestion();
    void placeBulkBar();
    // A step of the bar's rise or fall: moved to its height, as fitted.
    void slideBulkBar();
    // Where the bar's top stands, as far as it has risen.
    int bulkBarTop(int barHeight) const;
    void showBulkBar(bool shown);
    // Slides the cards' check boxes in or out, and grows or shrinks the dot
    // of the note just checked or unchecked (m_toggled), if any.
    void moveCheckMarks(bool checkable, const QSet<QUuid> &checked);
    // The boxes slid in by shown (0 to 1): the cards in sight are painted
    // again when they show it.
    void slideCheckBoxes(qreal shown);
    void openBeside(const QUuid &noteID, bool stacked);

    Store &m_store;
    Settings &m_settings;
    NoteListServices m_services;
    NoteListModel *m_model;
    NoteCardDelegate *m_delegate;
    NoteListHeader *m_header;
    FilterChips *m_chips;
    QWidget *m_chipsRow;
    NewNoteBanner *m_banner;
    QWidget *m_bannerRow;
    QStackedWidget *m_body;
    NoteCardList *m_list;
    QWidget *m_empty;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QWidget *m_emptyButton = nullptr;
    BulkBar *m_bulk;
    // The bulk bar comes up from the column's bottom edge and fades in,
    // and goes back down: 0 gone, 1 in its place.
    QVariantAnimation *m_bulkMotion;
    qreal m_bulkShown = 0;
    QVariantAnimation *m_checkMotion;
    qreal m_checkShown = 0;
    NoteCardDelegate::CheckSlide m_checkSlide; // as the cards last showed it
    QVariantAnimation *m_dotMotion;
    QUuid m_dotNote;
    qreal m_dotShown = 0;
    // The note whose check the user is changing, until the store's notice
    // of the change is handled.
    std::optional<QUuid> m_toggled;
    // The question before a delete, kept hidden between questions, its
    // buttons and the notes it asks about.
    QPointer<QuestionSheet> m_confirm;
    QPushButton *m_confirmCancel = nullptr;
    QPushButton *m_confirmRemove = nullptr;
    QList<QUuid> m_confirmIDs;

    bool m_selecting = false;
    bool m_showFilters = false;
    bool m_searching = false;
    bool m_refreshBehind = false; // refreshed while hidden: done again when shown
    qsizetype m_shownCount = -1; // the listed notes when last refreshed
    bool m_shownSubfolders = false;
    // The application's focus changes reach this view until its own
    // destructor, not while the widget underneath is torn down.
    QMetaObject::Connection m_focusWatch;
    std::optional<QUuid> m_anchor;
};
