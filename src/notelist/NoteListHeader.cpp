#include "notelist/NoteListHeader.h"

#include "appearance/Animations.h"
#include "appearance/CommandKeys.h"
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
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 10);
    row->setSpacing(8);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLabel(this);
    m_title->setFont(Typography::cozy(20, QFont::DemiBold, FontStyle::Serif));
    m_subtitle = new ElidedLabel(this);
    m_subtitle->setFont(Typography::system(11));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_folder = new ListButton(QStringLiteral("slider.horizontal.3"), {}, ListButton::Look::Header,
                              this);
    m_folder->setToolTip(tr("Modifica cartella: nome, colore, tag"));
    m_folder->setAccessibleName(tr("Modifica cartella"));
    connect(m_folder, &QAbstractButton::clicked, this, [this] {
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
        if (isVisible() && !before.isEmpty()
            && QString(before).remove(digits) == QString(subtitle).remove(digits))
            Animation::crossFade(m_subtitle, Animation::plumoraQuick(m_settings));
        m_subtitle->setText(subtitle);
    }
    setTextColour(m_subtitle, palette.secondary);

    const std::optional<SidebarItem> scope = m_store.sidebarSelection();
    const bool isFolder = scope && scope->kind == SidebarItem::Kind::Folder;
    const bool isRecent = scope && scope->kind == SidebarItem::Kind::Recent;
    m_folder->setVisible(isFolder);

    const bool filterActive = m_store.noteFilter().isActive();
    m_filter->setSymbol(filterActive ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                     : QStringLiteral("line.3.horizontal.decrease.circle"));
    m_filter->setColor(filterActive || showFilters ? palette.accent : palette.secondary);

    m_sort->setVisible(count > 0 && !isRecent);
    m_sort->setSelection(noteOrders.raw(DisplayChoices::noteOrder(m_settings)));

    m_select->setVisible(count > 0);
    const bool done = selecting || !m_store.multiSelection().isEmpty();
    // A new text asks for a new layout by itself.
    m_select->setText(done ? tr("Fine") : tr("Seleziona"));
    if (m_select->accessibleName() != m_select->text())
        m_select->setAccessibleName(m_select->text());
}

void NoteListHeader::setTextColour(QLabel *label, const QColor &colour)
{
    if (label->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}
