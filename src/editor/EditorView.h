#pragma once

// The screen on which one note is read and written: a sheet of paper on a
// tinted backdrop with the note's title and rich body. Every edit leaves it
// through the store's per-note update; the screen keeps no note data.

#include "appearance/Theme.h"
#include "editor/EditorSheet.h"
#include "editor/NoteBindings.h"
#include "editor/TitleField.h"
#include "model/DisplayChoices.h"
#include "model/Identifiers.h"
#include "model/RichDoc.h"
#include "richtext/EditorStyle.h"

#include <QDateTime>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActionBar;
class AttachmentStrip;
class EditorFooter;
class EditorTextHost;
class FolderChip;
class FormatBar;
class LinkPicker;
class LinksPanel;
class TagEditor;
class EditorController;
class LinkResolver;
class NoteTextView;
class QBoxLayout;
class QLabel;
class QSpacerItem;
class QVariantAnimation;
class QVBoxLayout;
class RemovedElsewhereBar;
class Settings;
class Store;
class ThinScrollBar;
struct NoteTextInputs;
struct Note;

class EditorView : public QWidget
{
    Q_OBJECT

public:
    using OpenNote = std::function<void(const QUuid &)>;

    // Builders of the focus tools drawn over the screen in focus mode; left
    // empty, focus mode changes only the margins and the footer.
    struct FocusTools
    {
        std::function<QWidget *(QWidget *parent)> vignette;
        std::function<QWidget *(const QUuid &noteID, EditorController *controller, QWidget *parent)>
                focusBar;
    };

    // The sheet's paddings, outside and inside the card, in and out of focus.
    struct Paddings
    {
        qreal outerHorizontal = 24;
        qreal outerTop = 16;
        qreal outerBottom = 20;
        qreal innerHorizontal = 44;
        qreal innerTop = 34;
        qreal innerBottom = 24;
        qreal notepadMargin = 26;
        qreal bottomRoom = 0;

        static Paddings at(double focusAmount);
    };

    static constexpr qreal titleScale = 1.55;
    static constexpr int titleFocusRetryMs = 100;
    // How long a jump to a place waits while the screen is shown, and when it
    // was asked for before the screen came into view.
    static constexpr int jumpDelayMs = 150;
    static constexpr int jumpOnShowDelayMs = 450;
    static constexpr int focusBarBottom = 30;

    // onOpenNote opens a linked note; without it the note is selected in the
    // store. The writing settings come from settings, and follow them.
    EditorView(Store &store, Settings &settings, const QUuid &noteID, OpenNote onOpenNote = {},
               bool showsToolbar = true, QWidget *parent = nullptr);
    ~EditorView() override;

    QUuid noteID() const { return m_noteID; }
    // Shows another note in the same screen, as a new screen would show it:
    // its text from the start with an undo history of its own, its title,
    // tags, place, links and attachments. The note before keeps every edit
    // made to it, a tag still being typed included.
    void switchNote(const QUuid &noteID);
    bool showsToolbar() const { return m_showsToolbar; }
    EditorController *controller() const { return m_controller; }
    const NoteBindings &bindings() const { return m_bindings; }

    // The environment palette and the one inside the sheet.
    Palette basePalette() const;
    Palette paperPalette() const;
    PaperStyle paper() const { return m_paper; }
    EditorSettings settings() const { return m_settings; }
    EditorStyle style() const;
    QFont titleFont() const;
    QString titlePlaceholder(const Note &note);
    // Whether the store still has the note; without it the screen is empty.
    bool showsNote() const { return m_showsNote; }
    // How often the whole screen was shown again from the note; an edit of
    // the body alone refreshes only what shows the text.
    int fullShowings() const { return m_fullShowings; }

    TitleField *titleField() const { return m_title; }
    NoteTextView *textView() const { return m_textView; }
    // The body's scroll bar, beside the text column on the card's edge.
    ThinScrollBar *scrollBar() const { return m_scrollBar; }
    SheetCard *card() const { return m_card; }
    QWidget *journalChip() const { return m_journalChip; }
    QLabel *journalLabel() const { return m_journal; }
    // The header row: the chip first; the action bar is added after the gap.
    QBoxLayout *header() const { return m_header; }
    RemovedElsewhereBar *removedElsewhereBar() const { return m_removedElsewhere; }

    // Follows the store's focus mode switch.
    bool focusMode() const { return m_focusMode; }
    void setFocusTools(FocusTools tools);
    // The margins now, between the normal (0) and the focus (1) layout.
    Paddings paddings() const { return Paddings::at(m_focusAmount); }

    // Shows a linked note the embedder's way, or selects it.
    void open(const QUuid &id);
    static SidebarItem scopeShowing(const Note &note);
    // Follows a clicked link target: a folder link shows its folder in the
    // main window's list, a note link opens its note.
    void openLink(const QString &target);
    // Exports the note as "pdf", "word", "rtf" or "markdown", from the
    // action bar and the note information panel.
    void setExportNote(std::function<void(const QUuid &, const QString &)> exportNote);
    ActionBar *actionBar() const { return m_actionBar; }
    TagEditor *tagEditor() const { return m_tags; }
    EditorFooter *footer() const { return m_footer; }
    LinkPicker *linkPicker() const { return m_picker; }
    FormatBar *formatBar() const { return m_formatBar; }
    AttachmentStrip *attachmentStrip() const { return m_strip; }
    FolderChip *folderChip() const { return m_folderChip; }
    // Asks for files in an open panel and attaches them at the caret, one
    // paragraph each.
    void attachFiles();
    // Attaches the files by path; those that cannot be read are left out.
    void attachPaths(const QStringList &paths);
    LinksPanel *linksPanel() const { return m_linksPanel; }
    // The line that counts the links and attachments of a sheet too low to
    // show them: shown in their place while they give way.
    QLabel *foldedLinks() const { return m_foldedLinks; }
    QWidget *linksAndAttachments() const { return m_attachmentsAndLinks; }
    QLabel *placeholder() const { return m_placeholder; }
    // Whether an empty note shows the writing hint over its body.
    static bool wantsPlaceholder(const Note &note);
    const LinkResolver &links() const { return *m_links; }
    // Puts the keyboard focus into the body text view, with the caret where
    // it was and nothing selected.
    void focusBody();

    static constexpr int scrollBarInset = 6; // from the card's right edge

    // How the sheet fits a low screen, such as a pane of a stacked split:
    // whole; with less room above and below and a one-line title; or not
    // at all, the screen saying it is too low instead.
    enum class HeightFit { Whole, Compact, TooLow };
    HeightFit heightFit() const { return m_heightFit; }
    // The least height the body keeps beside the header: two lines of its
    // own font.
    int usableBodyHeight() const;
    // What the screen says in place of a sheet too low to write in.
    QLabel *tooLowNotice() const { return m_tooLow; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the settings again, then shows the note.
    void refresh();
    // Shows the note as the store has it now; runs on every keystroke, so
    // it touches only what changed.
    void showNote();
    // Shows what an edit of the note's text alone changes, when that is all
    // it changed since the last showing; false when the screen needs more.
    bool showTextEdit();
    void applyLook();
    // Gives the text the card's paper to paint beneath itself while it lies
    // on it, opaque (see NoteTextView::setGround()).
    void groundText();
    void layoutSheet();
    void placeScrollBar();
    void placeBodyOverlays();
    void applyPaddings();
    void setFocusAmount(double amount);
    void updateFocusOverlays();
    QWidget *fadingOverlay(QWidget *overlay);
    static bool fadesItself(const QWidget *overlay);
    static void setOverlayFade(QWidget *overlay, double amount);
    void layoutHeader(qreal available, bool oneRow);
    void fitLinksPanel(qreal cardHeight);
    bool hasLinksOrAttachments() const;
    QString foldedLinksText() const;
    // Chooses how the sheet fits its height, from what the column needs
    // beside the body.
    void fitHeight(qreal cardHeight);
    // Places the sheet of that width in the view, as far from its edges as
    // its fit leaves.
    void placeCard(qreal cardWidth);
    void setHeightFit(HeightFit fit);
    int columnMargin(bool top) const;
    void scheduleJump(int delayMs);
    // What a note coming into view gets: the place a jump asks for, and the
    // title's focus when the note is blank.
    void greetNote(int jumpDelayMs);
    void setFocusMode(bool on);
    NoteTextInputs textInputs() const;
    // Whether a link of the note found or lost its target since last asked.
    bool linkTargetsChanged();

    Store &m_store;
    QUuid m_noteID;
    OpenNote m_onOpenNote;
    std::unique_ptr<LinkResolver> m_links;
    bool m_showsToolbar;
    NoteBindings m_bindings;
    EditorController *m_controller;
    Settings &m_storedSettings; // also where the folded headings are kept
    EditorSettings m_settings; // as last read from m_storedSettings
    PaperStyle m_paper = PaperStyle::Washi;
    // What the fonts and colours were last given for.
    struct ShownLook
    {
        EditorSettings settings;
        Palette base;
        Palette sheet;

        bool operator==(const ShownLook &) const = default;
    };
    ShownLook m_look;
    std::unique_ptr<NoteTextInputs> m_inputs; // built with the look
    bool m_textGrounded = false;
    bool m_showsNote = false;
    bool m_noteSwitched = false; // the next showing is of another note
    // The note as last shown whole, its text left out.
    std::optional<Note> m_shownBesidesText;
    int m_fullShowings = 0;
    // Where the note's links lead, when last asked: the notes they name,
    // and the note's own title, for a link to itself. None since another
    // note was opened.
    struct LinkTargets
    {
        QList<QUuid> notes;
        QString ownTitle; // as a link names it
    };
    std::optional<LinkTargets> m_linkTargets;
    // The default title last written out, and the creation time it is for:
    // each keystroke asks for it again.
    QDateTime m_defaultTitleFor;
    QString m_defaultTitle;
    bool m_linkTargetsMoved = false; // the body's links wait to be restyled
    SheetBackdrop m_backdrop;

    SheetCard *m_card;
    QVBoxLayout *m_column;
    QBoxLayout *m_header;
    QWidget *m_journalChip;
    QLabel *m_journalIcon;
    QLabel *m_journal;
    ActionBar *m_actionBar;
    RemovedElsewhereBar *m_removedElsewhere;
    TitleField *m_title;
    TagEditor *m_tags;
    QWidget *m_tagSuggestions;
    EditorFooter *m_footer;
    QLabel *m_placeholder;
    FolderChip *m_folderChip;
    FormatBar *m_formatBar;
    AttachmentStrip *m_strip;
    LinkPicker *m_picker;
    QWidget *m_attachmentsAndLinks;
    LinksPanel *m_linksPanel;
    // What stands for the links and attachments while they give way.
    QLabel *m_foldedLinks;
    std::unique_ptr<EditorTextHost> m_textHost; // the text view's way out
    NoteTextView *m_textView;
    ThinScrollBar *m_scrollBar;
    QSpacerItem *m_headerGap;
    QSpacerItem *m_bottomRoom;
    QLabel *m_tooLow;
    HeightFit m_heightFit = HeightFit::Whole;

    bool m_focusMode = false;
    double m_focusAmount = 0;
    QVariantAnimation *m_focusAnimation;
    FocusTools m_focusTools;
    QPointer<QWidget> m_vignette;
    QPointer<QWidget> m_focusBar;
};
