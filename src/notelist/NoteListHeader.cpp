/*
 * Lays out the head of the note list: title, summary and the buttons for folder settings, filter,
 * order and selection. The constructor builds the parts once; refresh then sets their texts,
 * colours and visibility from the store, the settings and its arguments, and places the title
 * last, since the text and the visible buttons decide the room it has. A resize places it again.
 * Folder and sort clicks write to the store and the settings, while filter and selection clicks
 * are passed on as filterToggled and selectToggled.
 */
#include "notelist/NoteListHeader.h"

#include "appearance/Animations.h"
#include "appearance/CommandKeys.h"
#include "appearance/FittedLabel.h"
#include "appearance/KeyHelp.h"
#include "appearance/SortMenu.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/DisplayChoices.h"
#include "notelist/ListButtons.h"
#include "notelist/NoteListTexts.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

NoteListHeader::NoteListHeader(Store &store, Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
{
    // The title shares its row with the buttons while it fits there, at a
    // smaller size if need be; else it takes a row of its own under them,
    // with a second line before it is cut. The summary runs below, and
    // wraps too.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 10);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    m_column = column;
    m_row = row;

    auto *title = new FittedLabel(this);
    title->setFont(Typography::cozy(20, QFont::DemiBold, FontStyle::Serif));
    // The title may shrink from 20 to 15 before it counts as cut; titleFitsBeside measures with
    // the same limit.
    title->setLeastPointSize(Typography::cozy(15, QFont::DemiBold, FontStyle::Serif).pointSizeF());
    title->setMostLines(2);
    m_title = title;
    auto *subtitle = new FittedLabel(this);
    subtitle->setFont(Typography::system(11));
    subtitle->setMostLines(2);
    m_subtitle = subtitle;
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addWidget(m_subtitle);
    // Must match where the title really is, here in the row: placeTitle trusts it to decide which
    // layout to take the title from.
    m_titleBeside = true;

    m_folder = new ListButton(QStringLiteral("slider.horizontal.3"), {}, ListButton::Look::Header,
                              this);
    m_folder->setToolTip(tr("Modifica cartella: nome, colore, tag"));
    m_folder->setAccessibleName(tr("Modifica cartella"));
    connect(m_folder, &QAbstractButton::clicked, this, [this] {
        // The folder is looked up at the click, not captured, because the buttons outlive any one
        // selection.
        if (const std::optional<QUuid> folderID = m_store.currentFolderID())
            m_store.setFolderSettingsID(folderID);
    });
    row->addWidget(m_folder);

    m_filter = new ListButton(QStringLiteral("line.3.horizontal.decrease.circle"), {},
                              ListButton::Look::Plain, this);
    m_filter->setFixedFrame({26, 24});
    m_filter->setPointSize(13, QFont::Medium);
    m_filter->setToolTip(tr("Filtra: immagini, allegati, cose da fare, tag…"));
    m_filter->setAccessibleName(tr("Filtra"));
    connect(m_filter, &QAbstractButton::clicked, this, &NoteListHeader::filterToggled);
    row->addWidget(m_filter);

    QList<SortMenu::Option> options;
    // The raw value is the option's id: it is what a pick stores in the settings and what refresh
    // passes to setSelection.
    for (const NoteOrder order : {NoteOrder::Modified, NoteOrder::Created, NoteOrder::Title})
        options.append({noteOrders.raw(order), noteOrders.label(order)});
    m_sort = new SortMenu(options, this);
    m_sort->setToolTip(tr("Ordina le note"));
    m_sort->setAccessibleName(tr("Ordina le note"));
    connect(m_sort, &SortMenu::picked, this,
            [this](const QString &id) { m_settings.setString(DisplayChoices::noteOrderKey, id); });
    row->addWidget(m_sort);

    m_select = new ListButton({}, tr("Seleziona"), ListButton::Look::Header, this);
    m_select->setToolTip(tr("Seleziona più note (%1, %2, %3)")
                                 .arg(KeyHelp::click(Qt::ControlModifier),
                                      KeyHelp::click(Qt::ShiftModifier),
                                      KeyHelp::name(CommandKeys::selectAll)));
    connect(m_select, &QAbstractButton::clicked, this, &NoteListHeader::selectToggled);
    row->addWidget(m_select);
}

void NoteListHeader::refresh(int count, bool selecting, bool showFilters)
{
    // Every note edit comes here: a part is touched only when it changes, so
    // an edit lays out and repaints nothing of the header.
    const Palette palette = PaletteEnvironment::of(this);
    m_title->setText(m_store.sidebarTitle());
    setTextColour(m_title, palette.text);
    const QString subtitle = NoteListTexts::subtitle(m_store, count, selecting);
    if (subtitle != m_subtitle->text()) {
        // Where only a number changed, the old line fades out over the new.
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        const QString before = m_subtitle->text();
        // The fade runs when both lines are equal without their digits: "12 note" and "13 note"
        // both leave " note", while "12 note" and "1 nota" differ and switch at once. A hidden
        // header and the first fill skip it. It is started while the label still holds the old
        // text.
        if (isVisible() && !before.isEmpty()
            && QString(before).remove(digits) == QString(subtitle).remove(digits))
            Animation::crossFade(m_subtitle, Animation::plumoraQuick(m_settings));
        m_subtitle->setText(subtitle);
    }
    setTextColour(m_subtitle, palette.secondary);

    const std::optional<SidebarItem> scope = m_store.sidebarSelection();
    // With nothing selected in the sidebar both flags are false: the folder button hides and the
    // sort button depends on the count alone.
    const bool isFolder = scope && scope->kind == SidebarItem::Kind::Folder;
    const bool isRecent = scope && scope->kind == SidebarItem::Kind::Recent;
    m_folder->setVisible(isFolder);

    const bool filterActive = m_store.noteFilter().isActive();
    m_filter->setSymbol(filterActive ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                     : QStringLiteral("line.3.horizontal.decrease.circle"));
    // The accent colour also marks filters that are merely shown; the filled symbol needs a filter
    // in force.
    m_filter->setColor(filterActive || showFilters ? palette.accent : palette.secondary);

    m_sort->setVisible(count > 0 && !isRecent);
    m_sort->setSelection(noteOrders.raw(DisplayChoices::noteOrder(m_settings)));

    m_select->setVisible(count > 0);
    // Cards picked without entering selection mode also turn the button into "Fine".
    const bool done = selecting || !m_store.multiSelection().isEmpty();
    // A new text asks for a new layout by itself.
    m_select->setText(done ? tr("Fine") : tr("Seleziona"));
    if (m_select->accessibleName() != m_select->text())
        m_select->setAccessibleName(m_select->text());
    placeTitle();
}

bool NoteListHeader::titleFitsBeside() const
{
    const QMargins margins = m_column->contentsMargins();
    // What is left for the title in one row. At a width of 320 the margins leave 280; visible
    // buttons 26 and 90 wide, each with a spacing of 8, bring that down to 148.
    int room = width() - margins.left() - margins.right();
    for (QWidget *button : {static_cast<QWidget *>(m_folder), static_cast<QWidget *>(m_filter),
                            static_cast<QWidget *>(m_sort), static_cast<QWidget *>(m_select)}) {
        // isHidden, not isVisible: until the header itself is on screen isVisible is false for all
        // its children, and no button would be counted.
        if (!button->isHidden())
            room -= button->sizeHint().width() + m_row->spacing();
    }
    // Tries one line at sizes down to the least one; a title still cut there does not fit beside
    // the buttons.
    return !FittedLabel::fit(m_title->text(), m_title->font(), m_title->leastPointSize(), 1, room)
                    .cut;
}

void NoteListHeader::placeTitle()
{
    if (width() <= 0)
        return;
    const bool beside = titleFitsBeside();
    // Refreshes and resizes all come through here, so the layouts are touched only when the title
    // has to change place.
    if (beside == m_titleBeside)
        return;
    m_titleBeside = beside;
    if (beside) {
        m_column->removeWidget(m_title);
        // Item 0 is the stretch that the other branch inserted; the title is no longer in this
        // row. takeAt hands the item to the caller, hence the delete.
        delete m_row->takeAt(0); // the stretch that kept the buttons trailing
        m_row->insertWidget(0, m_title, 1, Qt::AlignVCenter);
    } else {
        // The buttons keep to the trailing edge above the title.
        m_row->removeWidget(m_title);
        m_row->insertStretch(0, 1);
        // Index 1 lies between the button row at 0 and the summary, which moves down to 2.
        m_column->insertWidget(1, m_title);
    }
}

void NoteListHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

void NoteListHeader::setTextColour(QLabel *label, const QColor &colour)
{
    if (label->palette().color(QPalette::WindowText) == colour)
        return;
    // Works on a copy of the label's palette, so its other colour roles stay as they were.
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}
