#include "editor/EditorView.h"

#include "appearance/FileChooser.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/KeyRegions.h"
#include "appearance/TagChips.h"
#include "appearance/TextTabOut.h"
#include "appearance/Typography.h"
#include "editor/ActionBar.h"
#include "editor/AttachmentStrip.h"
#include "editor/EditorTextHost.h"
#include "editor/FolderChip.h"
#include "editor/FormatBar.h"
#include "editor/LinkPicker.h"
#include "editor/LinkResolution.h"
#include "editor/LinksPanel.h"
#include "editor/RemovedElsewhereBar.h"
#include "editor/TagEditor.h"
#include "editor/ThinScrollBar.h"
#include "platform/Settings.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "store/NoteLinks.h"
#include "store/Store.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The focus animation: a critically damped spring of response 0.3 s.
constexpr double focusSpringSpan = 9.23; // the spring is within 0.1 % here
constexpr int focusSpringMs = 440;

qreal focusSpring(qreal progress)
{
    if (progress >= 1)
        return 1;
    const double x = progress * focusSpringSpan;
    return 1 - std::exp(-x) * (1 + x);
}

} // namespace

// ---------------------------------------------------------------------------
// Screen

namespace {

// A part of the column with room around it.
QWidget *wrapped(QWidget *part, QMargins margins, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    part->setParent(box);
    layout->addWidget(part);
    return box;
}

} // namespace

EditorView::EditorView(Store &store, Settings &settings, const QUuid &noteID, OpenNote onOpenNote,
                       bool showsToolbar, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_onOpenNote(std::move(onOpenNote))
    , m_links(std::make_unique<LinkResolver>(store))
    , m_showsToolbar(showsToolbar)
    , m_bindings(store, noteID)
    , m_controller(new EditorController(this))
    , m_storedSettings(settings)
    , m_card(new SheetCard(this))
    , m_column(new QVBoxLayout(m_card))
    , m_header(new QBoxLayout(QBoxLayout::LeftToRight))
    , m_journalChip(new QWidget(m_card))
    , m_journalIcon(new QLabel(m_journalChip))
    , m_journal(new QLabel(QStringLiteral("Journal"), m_journalChip))
    , m_actionBar(new ActionBar(store, settings, noteID, {}, m_card))
    , m_removedElsewhere(new RemovedElsewhereBar(store, noteID, m_card))
    , m_title(new TitleField(m_card))
    , m_tags(new TagEditor(store, settings, noteID, m_card))
    , m_tagSuggestions(wrapped(m_tags->suggestions(), QMargins(0, 8, 0, 0), m_card))
    , m_footer(new EditorFooter(m_card))
    , m_placeholder(new QLabel(tr("Comincia a scrivere… (>> per collegare un'altra nota)"), m_card))
    , m_folderChip(new FolderChip(store, noteID, m_card))
    , m_formatBar(new FormatBar(m_controller, [this] { attachFiles(); }))
    , m_strip(new AttachmentStrip(store, noteID, DesktopHandoff::system()))
    , m_picker(new LinkPicker(store, m_controller, noteID, m_card))
    , m_attachmentsAndLinks(new QWidget(m_card))
    , m_linksPanel(new LinksPanel(
              store, noteID, [this](const QUuid &id) { open(id); }, 6, m_attachmentsAndLinks))
    , m_foldedLinks(new QLabel(m_card))
    , m_textHost(std::make_unique<EditorTextHost>(*this, store))
    , m_textView(new NoteTextView(m_card))
    , m_scrollBar(new ThinScrollBar(m_textView->verticalScrollBar(), m_card))
    , m_headerGap(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum))
    , m_bottomRoom(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
    , m_tooLow(new QLabel(tr("Il riquadro è troppo basso per scrivere.\nAllarga la finestra o "
                             "affianca i riquadri."),
                          this))
    , m_focusAnimation(new QVariantAnimation(this))
{
    m_column->setSpacing(0);
    m_header->setSpacing(8);
    m_header->setContentsMargins(0, 0, 0, 8);
    auto *journalRow = new QHBoxLayout(m_journalChip);
    journalRow->setContentsMargins(0, 0, 0, 0);
    journalRow->setSpacing(4);
    journalRow->addWidget(m_journalIcon);
    journalRow->addWidget(m_journal);
    m_header->addWidget(m_folderChip);
    m_header->addWidget(m_journalChip);
    m_header->addSpacerItem(m_headerGap);
    m_header->addWidget(m_actionBar);
    m_actionBar->setVisible(showsToolbar);
    m_actionBar->setServices({[this](const QUuid &id) { open(id); }, {}});
    m_column->addLayout(m_header);
    m_column->addWidget(m_removedElsewhere);
    m_column->addWidget(m_title);
    m_column->addWidget(wrapped(m_tags, QMargins(0, 6, 0, 0), m_card));
    m_column->addWidget(m_tagSuggestions);
    m_tagSuggestions->hide();
    connect(m_tags, &TagEditor::suggestionsWantedChanged, this, &EditorView::showNote);
    m_column->addWidget(FormatBar::scrollingRow(m_formatBar, m_card));
    m_column->addWidget(m_textView, 1);
    auto *attachmentsAndLinks = new QVBoxLayout(m_attachmentsAndLinks);
    attachmentsAndLinks->setContentsMargins(0, 8, 0, 0);
    attachmentsAndLinks->setSpacing(12);
    m_strip->setParent(m_attachmentsAndLinks);
    attachmentsAndLinks->addWidget(m_strip);
    attachmentsAndLinks->addWidget(m_linksPanel);
    m_column->addWidget(m_attachmentsAndLinks);
    m_foldedLinks->setObjectName(QStringLiteral("foldedLinks"));
    m_foldedLinks->setContentsMargins(0, 8, 0, 0);
    m_foldedLinks->hide();
    m_column->addWidget(m_foldedLinks);
    m_column->addWidget(m_footer);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tooLow->setObjectName(QStringLiteral("tooLowNotice"));
    m_tooLow->setAlignment(Qt::AlignCenter);
    m_tooLow->setWordWrap(true);
    m_tooLow->hide();
    connect(m_controller, &EditorController::linkRequestChanged, this,
            &EditorView::placeBodyOverlays);
    // The footer fades only while focus mode comes or goes: the rest of the
    // time it is drawn as it is, not through a picture of itself on every
    // keystroke that changes the word count.
    auto *footerFade = new QGraphicsOpacityEffect(m_footer);
    footerFade->setOpacity(1);
    footerFade->setEnabled(false);
    m_footer->setGraphicsEffect(footerFade);
    m_column->addSpacerItem(m_bottomRoom);
    // The body scrolls with a thin bar on the card's edge, clear of the text.
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->installEventFilter(this);
    m_textView->setHost(m_textHost.get());
    m_title->setAccessibleName(tr("Titolo della nota"));
    m_textView->setAccessibleName(tr("Testo della nota"));
    // Tab stays in the body as a character; Ctrl+Tab leaves it. Its caret
    // shows where the keys go.
    TextTabOut::install(m_textView);
    KeyFocus::marksItself(m_textView);
    // F6 comes to the note in its body.
    KeyRegions::mark(this, m_textView);

    connect(m_title, &TitleField::edited, this, [this](const QString &text) {
        // The title field is still inside its own handling of the edit (a
        // paste, a key): the focus leaves once that is over, so the field
        // does not go on drawing its caret.
        if (m_bindings.setTitle(text))
            QMetaObject::invokeMethod(this, &EditorView::focusBody, Qt::QueuedConnection);
    });
    connect(m_title, &TitleField::submitted, this, &EditorView::focusBody);
    connect(m_textView, &NoteTextView::docEdited, this,
            [this](const RichDoc &doc) { m_bindings.setDoc(doc); });
    // Another note's edit matters only when it moves where this note's links lead.
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.kind == NotesChange::Kind::Updated && change.ids.size() == 1
            && change.concerns(m_noteID) && showTextEdit())
            return;
        if (change.concerns(m_noteID) || change.kind != NotesChange::Kind::Updated
            || linkTargetsChanged())
            showNote();
    });
    connect(&m_storedSettings, &Settings::valueChanged, this, [this](const QString &key) {
        // The theme reaches the palette first; the sheet follows it. A hidden
        // editor follows as it shows, when the new palette comes to it.
        if (EditorSettings::concerns(key) || (key == Themed::themeKey && isVisible()))
            refresh();
    });
    // The card's shadows, kept for every editor, are drawn as the first
    // editor is built rather than as it first shows.
    SheetBackdrop::prepare(basePalette().isDark, devicePixelRatioF());

    QEasingCurve curve;
    curve.setCustomType(focusSpring);
    m_focusAnimation->setEasingCurve(curve);
    m_focusAnimation->setDuration(focusSpringMs);
    connect(m_focusAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFocusAmount(value.toDouble()); });

    connect(&m_store, &Store::focusModeChanged, this,
            [this] { setFocusMode(m_store.focusMode()); });
    connect(&m_store, &Store::editorJumpChanged, this, [this] {
        if (isVisible())
            scheduleJump(jumpDelayMs);
    });

    applyPaddings();
    setFocusMode(m_store.focusMode());
    refresh();
}

// Shows the place a jump for this note asks for, then clears the request. A
// jump whose screen or text view has gone by then is still consumed.
void EditorView::scheduleJump(int delayMs)
{
    const std::optional<EditorJump> jump = m_store.editorJump();
    if (!jump || jump->noteID != m_noteID)
        return;
    QTimer::singleShot(delayMs, &m_store,
                       [store = &m_store, view = QPointer<NoteTextView>(m_textView), jump = *jump] {
                           if (view)
                               view->coordinator()->reveal(jump.location);
                           // A newer request made meanwhile stays for its editor.
                           if (store->editorJump() == jump)
                               store->setEditorJump(std::nullopt);
                       });
}

EditorView::~EditorView()
{
    // The text view goes with the screen's children, after its host.
    m_textView->setHost(nullptr);
    // Text left in the tag field becomes a tag as the screen goes.
    m_tags->commitTag();
}

Palette EditorView::basePalette() const
{
    return PaletteEnvironment::of(this);
}

Palette EditorView::paperPalette() const
{
    return basePalette().withPaper(m_paper);
}

EditorStyle EditorView::style() const
{
    const Palette palette = paperPalette();
    EditorStyle style;
    style.size = m_settings.fontSize;
    style.design = m_settings.fontStyle;
    style.lineSpacing = m_settings.lineSpacing;
    style.text = palette.text;
    style.secondary = palette.secondary;
    style.accent = palette.accent;
    style.codeBackground = palette.card;
    style.codeBackground.setAlphaF(0.7f);
    return style;
}

QFont EditorView::titleFont() const
{
    // The title keeps the serif design whatever the writing font.
    EditorStyle serif;
    serif.design = FontStyle::Serif;
    return serif.font(roundHalfAway(m_settings.fontSize * titleScale), true);
}

QString EditorView::titlePlaceholder(const Note &note)
{
    if (note.bodyIsBlank() && note.attachments().isEmpty())
        return tr("Un titolo…");
    if (m_defaultTitle.isNull() || m_defaultTitleFor != note.createdAt) {
        m_defaultTitleFor = note.createdAt;
        m_defaultTitle = Store::defaultTitle(note.createdAt);
    }
    return m_defaultTitle;
}

NoteTextInputs EditorView::textInputs() const
{
    NoteTextInputs inputs;
    inputs.style = style();
    inputs.autoList = m_settings.autoList;
    inputs.linkTrigger = m_settings.linkTrigger;
    inputs.spellCheck = m_settings.spellCheck;
    inputs.controller = m_controller;
    inputs.settings = &m_storedSettings;
    inputs.foldKey = m_noteID.toString(QUuid::WithoutBraces).toUpper();
    const QUuid noteID = m_noteID;
    const LinkResolver *links = m_links.get();
    inputs.note.linkExists = [links](const QString &title) {
        return links->linkExists(title);
    };
    inputs.note.imageURL = [links, noteID](const QString &reference) {
        const std::optional<QString> path = links->imagePath(reference, noteID);
        return path ? QUrl::fromLocalFile(*path) : QUrl();
    };
    inputs.note.attachmentName = [store = &m_store,
                                  noteID](const QString &reference) -> std::optional<QString> {
        if (const auto attachment = store->attachment(reference, noteID))
            return attachment->name;
        return std::nullopt;
    };
    return inputs;
}

bool EditorView::linkTargetsChanged()
{
    // The notes the links lead to come from the store's link index, so a
    // long note's paragraphs are not read at each showing.
    const std::optional<Note> note = m_store.note(m_noteID);
    LinkTargets found;
    if (note) {
        for (const Note &target : m_store.outgoingLinks(m_noteID))
            found.notes.append(target.id);
        found.ownTitle = NoteLinks::titleKey(note->displayTitle());
    }
    const std::optional<LinkTargets> before = std::exchange(m_linkTargets, found);
    bool moved = !before ? !found.notes.isEmpty() : found.notes != before->notes;
    // A link to the note itself moves with its title: the links are read
    // only when the title changed.
    if (!moved && before && note && found.ownTitle != before->ownTitle) {
        const QStringList titles = note->linkTitles();
        moved = std::any_of(titles.cbegin(), titles.cend(), [&](const QString &title) {
            const QString key = NoteLinks::titleKey(title);
            return key == found.ownTitle || key == before->ownTitle;
        });
    }
    m_linkTargetsMoved = m_linkTargetsMoved || moved;
    return moved;
}

void EditorView::refresh()
{
    m_settings = EditorSettings::read(m_storedSettings);
    showNote();
}

namespace {

Note editorNoteBesidesText(Note note)
{
    note.setBody(QString());
    note.rich.reset();
    note.updatedAt = QDateTime();
    return note;
}

} // namespace

bool EditorView::showTextEdit()
{
    if (m_noteSwitched || !m_inputs || !m_shownBesidesText)
        return false;
    const std::optional<Note> note = m_store.note(m_noteID);
    if (!note || editorNoteBesidesText(*note) != *m_shownBesidesText
        || wantsPlaceholder(*note) != m_placeholder->isVisibleTo(m_card))
        return false;
    linkTargetsChanged();
    if (m_settings.showWordCount)
        m_footer->showNote(*note, QDateTime::currentDateTimeUtc());
    m_title->setPlaceholderText(titlePlaceholder(*note));
    m_textView->updateView(m_bindings.doc(), *m_inputs);
    if (std::exchange(m_linkTargetsMoved, false))
        m_textView->coordinator()->restyleLinks();
    return true;
}

void EditorView::showNote()
{
    ++m_fullShowings;
    linkTargetsChanged();
    const std::optional<Note> note = m_store.note(m_noteID);
    m_shownBesidesText.reset();
    if (m_showsNote != note.has_value()) {
        m_showsNote = note.has_value();
        if (!m_showsNote && m_card->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason); // keys typed on reach no button
        m_card->setVisible(m_showsNote && m_heightFit != HeightFit::TooLow);
        m_tooLow->setVisible(m_showsNote && m_heightFit == HeightFit::TooLow);
        // The backdrop covers the whole screen while a note is shown: what
        // lies beneath is not painted.
        setAttribute(Qt::WA_OpaquePaintEvent, m_showsNote);
        update();
    }
    if (!note)
        return;
    m_paper = editorPaper(note->paper(), m_settings.paperStyle);
    const ShownLook look{m_settings, basePalette(), paperPalette()};
    if (look != m_look || !m_inputs) {
        m_look = look;
        applyLook();
    }
    m_journalChip->setVisible(note->journalDay().has_value());
    m_folderChip->setVisible(!note->journalDay());
    // A journal entry takes no tags.
    m_tags->parentWidget()->setVisible(!note->journalDay());
    m_tagSuggestions->setVisible(!note->journalDay() && m_tags->suggestionsWanted());
    m_placeholder->setVisible(wantsPlaceholder(*note));
    m_footer->setVisible(m_settings.showWordCount && m_heightFit == HeightFit::Whole);
    if (m_settings.showWordCount)
        m_footer->showNote(*note, QDateTime::currentDateTimeUtc());
    m_title->setPlaceholderText(titlePlaceholder(*note));
    if (std::exchange(m_noteSwitched, false)) {
        m_title->showAnotherTitle(note->title);
        m_textView->replaceView(m_bindings.doc(), *m_inputs);
    } else {
        m_title->showTitle(note->title);
        m_textView->updateView(m_bindings.doc(), *m_inputs);
    }
    if (std::exchange(m_linkTargetsMoved, false))
        m_textView->coordinator()->restyleLinks();
    layoutSheet();
    if (m_placeholder->isVisibleTo(m_card))
        placeBodyOverlays();
    m_shownBesidesText = editorNoteBesidesText(*note);
}

// Fonts and colours, given again only when the settings, the theme or the
// paper changed: the screen refreshes on every keystroke.
void EditorView::applyLook()
{
    const Palette &sheet = m_look.sheet;
    PaletteEnvironment::set(m_card, sheet);
    m_card->setLook(m_look.base, sheet, m_paper, paddings().notepadMargin);
    groundText();

    // The journal label stands in the header in place of the folder chip.
    m_journal->setFont(Typography::system(12, QFont::Medium));
    m_tooLow->setFont(Typography::system(12, QFont::Normal));
    m_foldedLinks->setFont(Typography::system(11, QFont::DemiBold));
    QPalette foldedColours = m_foldedLinks->palette();
    foldedColours.setColor(QPalette::WindowText, sheet.secondary);
    m_foldedLinks->setPalette(foldedColours);
    QPalette noticeColours = m_tooLow->palette();
    noticeColours.setColor(QPalette::WindowText, m_look.base.secondary);
    m_tooLow->setPalette(noticeColours);
    QPalette journalColours = m_journal->palette();
    journalColours.setColor(QPalette::WindowText, sheet.secondary);
    m_journal->setPalette(journalColours);
    const int iconSize = QFontMetrics(m_journal->font()).ascent();
    m_journalIcon->setPixmap(Icons::pixmap(QStringLiteral("book.closed"), sheet.secondary, iconSize,
                                           devicePixelRatioF()));

    m_placeholder->setFont(
            Typography::cozy(m_settings.fontSize, QFont::Normal, m_settings.fontStyle));
    QColor hint = sheet.secondary;
    hint.setAlphaF(0.5f);
    QPalette hintColours = m_placeholder->palette();
    hintColours.setColor(QPalette::WindowText, hint);
    m_placeholder->setPalette(hintColours);

    m_title->setFont(titleFont());
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::Text, sheet.text);
    titleColours.setColor(QPalette::PlaceholderText, sheet.secondary);
    titleColours.setColor(QPalette::Base, Qt::transparent);
    titleColours.setColor(QPalette::Highlight, sheet.selected);
    titleColours.setColor(QPalette::HighlightedText, sheet.text);
    m_title->setPalette(titleColours);

    m_scrollBar->setThumbColor(sheet.secondary);
    m_inputs = std::make_unique<NoteTextInputs>(textInputs());
    update();
}

bool EditorView::wantsPlaceholder(const Note &note)
{
    if (!note.bodyIsBlank() || (note.rich && note.rich->paras.size() >= 2))
        return false;
    const RichDoc doc = note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
    return !doc.paras.isEmpty() && doc.paras.first().list == RichList::None;
}

// The list that shows a note: its folder, the notes without a place, or all
// notes for one that sits directly in a section or is a journal entry.
SidebarItem EditorView::scopeShowing(const Note &note)
{
    if (note.folderID)
        return SidebarItem::folder(*note.folderID);
    if (!note.sectionID && !note.journalDay())
        return SidebarItem::unfiled();
    return SidebarItem::all();
}

void EditorView::open(const QUuid &id)
{
    if (m_onOpenNote) {
        m_onOpenNote(id);
        return;
    }
    m_store.setSearchText(QString());
    if (const std::optional<Note> note = m_store.note(id)) {
        if (!m_store.filteredNoteIDs().contains(id))
            m_store.setSidebarSelection(scopeShowing(*note));
    }
    m_store.setSelectedNoteID(id);
}

void EditorView::openLink(const QString &target)
{
    if (target.startsWith(LinkResolver::folderPrefix)) {
        if (const auto folder =
                    m_links->folderNamed(target.mid(LinkResolver::folderPrefix.size()))) {
            m_store.setSearchText(QString());
            m_store.setSidebarSelection(SidebarItem::folder(folder->id));
            return;
        }
    }
    if (const std::optional<QUuid> id = m_links->followLink(target, m_noteID))
        open(*id);
}

void EditorView::attachFiles()
{
    // While the panel is open the note may go (another machine deleted it)
    // and this screen with it.
    const QPointer<EditorView> self(this);
    const QStringList chosen =
            FileChooser::openFiles(window(), QString(), QString(), QString(), tr("Allega"));
    if (chosen.isEmpty() || !self)
        return;
    attachPaths(chosen);
}

void EditorView::attachPaths(const QStringList &paths)
{
    QStringList references;
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable())
            continue;
        if (const auto reference = m_store.addAttachmentFile(path, file.fileName(), m_noteID))
            references.append(*reference);
    }
    if (!references.isEmpty())
        m_controller->insert(u'\n' + references.join(u'\n') + u'\n');
}

void EditorView::setExportNote(std::function<void(const QUuid &, const QString &)> exportNote)
{
    m_actionBar->setServices({[this](const QUuid &id) { open(id); }, std::move(exportNote)});
}

void EditorView::focusBody()
{
    QTextEdit *body = m_controller->textView;
    if (!body || !body->window())
        return;
    // A selection left in the body from before is not shown while the
    // title has the focus: the next key must not replace it unseen.
    QTextCursor caret = body->textCursor();
    if (caret.hasSelection()) {
        caret.clearSelection();
        body->setTextCursor(caret);
    }
    body->setFocus(Qt::OtherFocusReason);
}

void EditorView::paintEvent(QPaintEvent *event)
{
    if (!m_showsNote)
        return;
    // A screen too low for its sheet shows the backdrop alone.
    const QRect card = m_heightFit == HeightFit::TooLow ? QRect() : m_card->geometry();
    QRegion exposed = event->region();
    // Inside its rounded corners and its border, the card's paper hides the
    // backdrop: a repaint of the text alone (a caret's blink, a key) paints
    // none of it.
    if (!card.isEmpty() && m_card->isVisible()) {
        exposed -= m_card->paperRegion().translated(card.topLeft());
        if (exposed.isEmpty())
            return;
    }
    QPainter painter(this);
    m_backdrop.paint(painter, exposed, size(), card, basePalette(), devicePixelRatioF());
}

// Over the card's paper, the text paints the paper beneath itself: a repaint
// of the text alone (a key, the caret's blink) then reaches neither the card
// nor the backdrop.
void EditorView::groundText()
{
    const QWidget *viewport = m_textView->viewport();
    const QRect area(viewport->mapTo(m_card, QPoint()), viewport->size());
    const bool grounded = (QRegion(area) - m_card->paperRegion()).isEmpty();
    if (grounded == m_textGrounded)
        return;
    m_textGrounded = grounded;
    if (!grounded) {
        m_textView->setGround({});
        return;
    }
    m_textView->setGround([this](QPainter &painter, const QRect &exposed) {
        const QPoint at = m_textView->viewport()->mapTo(m_card, QPoint());
        painter.save();
        painter.translate(-at);
        m_card->paintPaper(painter, exposed.translated(at));
        painter.restore();
    });
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSheet();
    // Laid out while hidden, the screen draws its backdrop's gradient then.
    if (!isVisible() && m_showsNote)
        m_backdrop.prepareStrip(height(), basePalette(), devicePixelRatioF());
}

void EditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    greetNote(jumpOnShowDelayMs);
}

void EditorView::switchNote(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    // The tag field's text still belongs to the note before.
    m_tags->commitTag();
    m_noteID = noteID;
    m_bindings.setNoteID(noteID);
    m_actionBar->setNoteID(noteID);
    m_tags->setNoteID(noteID);
    m_folderChip->setNoteID(noteID);
    m_strip->setNoteID(noteID);
    m_picker->setNoteID(noteID);
    m_linksPanel->setNoteID(noteID);
    m_removedElsewhere->setNoteID(noteID);
    m_linkTargets.reset();
    m_linkTargetsMoved = false;
    // The text's inputs and the focus bar name the note they were made for;
    // the bar goes once whatever it is doing is over.
    m_inputs.reset();
    if (QWidget *bar = std::exchange(m_focusBar, nullptr)) {
        bar->hide();
        bar->deleteLater();
    }
    m_noteSwitched = true;
    showNote();
    updateFocusOverlays();
    if (isVisible())
        greetNote(jumpDelayMs);
}

void EditorView::greetNote(int jumpDelayMs)
{
    scheduleJump(jumpDelayMs);
    const std::optional<Note> note = m_store.note(m_noteID);
    if (!note || !note->title.isEmpty() || !note->bodyIsEmpty())
        return;
    // A blank note is titled first, from its first key on; a window shown
    // only now gives the focus once it is active, unless the user has moved
    // into the note meanwhile. In a window already active the keys stay
    // wherever the user takes them next, another pane or the sidebar.
    if (m_showsNote) {
        const bool windowActive = window()->isActiveWindow();
        m_title->setFocus(Qt::OtherFocusReason);
        if (windowActive)
            return;
    }
    QPointer<EditorView> self(this);
    QTimer::singleShot(titleFocusRetryMs, this, [self] {
        if (!self || !self->m_showsNote || self->m_title->hasFocus()
            || self->m_textView->hasFocus())
            return;
        const std::optional<Note> now = self->m_store.note(self->m_noteID);
        if (now && now->title.isEmpty() && now->bodyIsEmpty())
            self->m_title->setFocus(Qt::OtherFocusReason);
    });
}

void EditorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
