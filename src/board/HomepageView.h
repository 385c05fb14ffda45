#pragma once

// "Bacheca", the home page of the main window: the whole archive on one
// scrolling page. It greets, offers search and filters, the tool tiles, the
// latest notes, the Inbox, pinned and to-do panels, the sections and the
// footer, and opens notes and lists in a quick-look panel over itself.
// Its view state lives while it is on screen: hiding it resets everything
// but its three settings.

#include "appearance/QuestionSheet.h"
#include "board/BachecaTour.h"
#include "board/BoardContext.h"
#include "board/BoardRules.h"
#include "board/BoardTally.h"
#include "board/PeekModel.h"
#include "store/NoteFilter.h"
#include "store/NotesChange.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class BoardFooter;
class BoardHeader;
class BoardPanels;
class BoardResults;
class BoardResumeStrip;
class BoardSections;
class BoardSelectionBar;
class BoardToolTiles;
class ClockTimer;
class HomePeekPanel;

class QScrollArea;
class QTimer;
class QVBoxLayout;

class HomepageView : public QWidget
{
    Q_OBJECT

public:
    // What the rename prompt edits.
    struct Renaming
    {
        enum class Kind { Folder, Section };
        Kind kind = Kind::Section;
        QUuid id;
        QString key() const; // "f" or "s" and the upper-case id
        bool operator==(const Renaming &) const = default;
    };

    HomepageView(Store &store, Settings &settings, Clock &clock, BoardActions actions,
                 BoardServices services = {}, QWidget *parent = nullptr);
    ~HomepageView() override;

    const BoardActions &routed() const { return m_routed; }
    BoardSelection &selection() { return m_selection; }
    void openPeek(const HomePeek &peek);
    std::optional<HomePeek> peek() const { return m_peek; }
    void closePeek();

    QSet<QString> collapsed() const;
    void toggleCollapsed(const QUuid &sectionID);

    NoteFilter homeFilter() const { return m_homeFilter; }
    void setHomeFilter(const NoteFilter &filter);
    // Whether the page shows its search results instead of the board.
    bool showsResults() const;

    QUuid newNote(std::optional<QUuid> folderID);
    void newFolder();
    void newSection();
    std::optional<Renaming> renaming() const { return m_renaming; }
    void setRenaming(std::optional<Renaming> renaming, const QString &text);
    QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text) { m_renameText = text; }
    void commitRename();

    // Selection mode's bulk actions.
    void askBulkDelete();
    bool confirmingBulkDelete() const { return m_bulkDelete; }
    QString bulkDeleteTitle() const;
    void confirmBulkDelete();
    void moveSelection(const QList<QUuid> &ids);
    bool deleteKeyInstalled() const { return m_deleteKeyInstalled; }

    // The guided tour.
    void startTour();
    void moveTour(int offset);
    void endTour();
    std::optional<TourStep> tourStep() const { return m_tourStep; }
    // The anchor of a step in the page's coordinates, when shown.
    std::optional<QRectF> tourTarget(TourStep step) const;
    TourOverlay *tourOverlay() const { return m_tour; }

    void showTrash();
    // A folder card's delete command: an empty folder (sub-folders included)
    // is confirmed here, any other goes to the folder delete sheet.
    void deleteFolder(const QUuid &folderID);

    BoardHeader *header() const { return m_header; }
    BoardResults *results() const { return m_results; }
    BoardToolTiles *toolTiles() const { return m_tiles; }
    BoardResumeStrip *resumeStrip() const { return m_resume; }
    BoardPanels *panels() const { return m_panels; }
    BoardSections *sections() const { return m_sections; }
    BoardFooter *footer() const { return m_footer; }
    BoardSelectionBar *selectionBar() const { return m_bar; }
    HomePeekPanel *peekPanel() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    QuestionSheet *pendingDialog() const { return m_dialog; }
    const BoardTally &tally() const { return m_tally; }

    // Applies pending store changes now (they are otherwise coalesced until
    // the event loop runs).
    void flush();
    // The number of drawings or PDFs changed: the tiles show it, at once or
    // when the board is next shown.
    void toolCountsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selected notes still in the library: gone ones are never asked about.
    QList<QUuid> liveSelection() const;
    enum Part : unsigned {
        HeaderPart = 1,
        ResultsPart = 2,
        TilesPart = 4,
        ResumePart = 8,
        PanelsPart = 16,
        SectionsPart = 32,
        FooterPart = 64,
        ModePart = 128,
        SectionNotesPart = 256, // notes changed: the cards of their folders
        All = 511,
    };
    static constexpr unsigned boardParts =
            TilesPart | ResumePart | PanelsPart | SectionsPart | SectionNotesPart | FooterPart;
    void schedule(unsigned parts);
    void applyPending();
    // Shows the results or the board; the header is brought up to date too
    // unless the caller just did.
    void updateMode(bool refreshHeader = true);
    void buildPage();
    void connectStore();
    void placeLayers();
    // The height of the band the selection bar takes at the bottom.
    int barInset() const;
    // Where the quick look lies: the board above the selection bar's band.
    QRect peekArea() const;
    void showPeekPanel();
    // The quick-look panel, made hidden when there is none yet.
    HomePeekPanel *keptPeekPanel();
    // Readies the closed quick look for "Tutte le note" once the board has
    // stood idle a while, and again after whatever undid it.
    void schedulePeekPreparation();
    void startPeekPreparation(int delayMs);
    void preparePeekPanel();
    void setDeleteKey(bool on);
    void resetViewState();
    void scrollToStep(TourStep step);
    void showTourStep();
    void onSettingChanged(const QString &key);

    Store &m_store;
    Settings &m_settings;
    Clock &m_clock;
    BoardActions m_actions;
    BoardActions m_routed;
    BoardServices m_services;
    BoardSelection m_selection;
    BoardTally m_tally;
    BoardContext m_context;

    std::optional<HomePeek> m_peek;
    NoteFilter m_homeFilter;
    std::optional<Renaming> m_renaming;
    QString m_renameText;
    std::optional<TourStep> m_tourStep;
    QSet<QUuid> m_allFolders;
    bool m_bulkDelete = false;
    bool m_deleteKeyInstalled = false;

    unsigned m_pending = 0;
    bool m_shownBefore = false;
    QTimer *m_coalesce;
    ClockTimer *m_tourStart;
    QTimer *m_peekPreparation;
    // The quick look is readied in short steps, each in a turn of the event
    // loop of its own with a pause between: its backdrop, its rows, their
    // measures and the search, its editor (built once), then its opening,
    // laid out and drawn ahead part by part.
    enum class PeekStep { Backdrop, Rows, Measures, Search, Links, Editor, Opening, Drawing };
    PeekStep m_peekStep = PeekStep::Backdrop;
    bool m_peekEditorPrepared = false;

    QScrollArea *m_scroll;
    QWidget *m_page;
    BoardHeader *m_header;
    BoardResults *m_results;
    BoardToolTiles *m_tiles;
    BoardResumeStrip *m_resume;
    BoardPanels *m_panels;
    BoardSections *m_sections;
    BoardFooter *m_footer;
    BoardSelectionBar *m_bar;
    TourOverlay *m_tour;
    QPointer<HomePeekPanel> m_peekPanel;
    BoardPeek::UnfilteredRows m_peekRows; // the quick look's last list, for opening it again
    QPointer<QuestionSheet> m_dialog;
};
