#include "settings/StorageSettings.h"

#include "appearance/FileChooser.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"
#include "platform/Clock.h"
#include "platform/FileReveal.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Where the file dialogs start: the documents folder, or the home folder
// when there is none.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

constexpr qreal optionPadding = 12;
constexpr qreal optionIconSize = 20;
constexpr qreal optionIconFrame = 28;
constexpr qreal optionSpacing = 10;
constexpr qreal optionCheckSide = 16;
constexpr int refreshIntervalMs = 15000;

QFont pathFont()
{
    QFont font = Typography::system(11.5);
    font.setFamilies(Typography::families(FontStyle::Mono));
    font.setStyleHint(QFont::Monospace);
    return font;
}

// A one-line text cut short in the middle when it does not fit; the whole
// text stays in its tooltip and can be selected while it fits.
class MiddleElidedLabel : public ToneLabel
{
public:
    MiddleElidedLabel(const QFont &font, QWidget *parent)
        : ToneLabel(QString(), Tone::Secondary, 11.5, parent)
    {
        setFont(font);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(40);
    }

    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(text);
        setAccessibleName(text);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ToneLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        const QString shown =
                QFontMetricsF(font(), this).elidedText(m_full, Qt::ElideMiddle, width());
        setText(shown);
        setTextInteractionFlags(shown == m_full ? Qt::TextSelectableByMouse
                                                : Qt::NoTextInteraction);
    }

    QString m_full;
};

} // namespace

// The outcome line: a check mark before a report, a warning sign before a
// problem, the text in the accent or the problem colour.
class StorageSettings::StatusLine : public QWidget
{
public:
    explicit StatusLine(QWidget *parent)
        : QWidget(parent)
        , m_icon(new SymbolView(QString(), Tone::Accent, 15, this))
        , m_text(new ToneLabel(QString(), Tone::Accent, SettingsFonts::callout, this))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(m_text, 1);
    }

    void present(const std::optional<StatusMessage> &message)
    {
        setVisible(message.has_value());
        if (!message)
            return;
        const Tone tone = message->problem ? Tone::Problem : Tone::Accent;
        m_icon->setSymbol(message->icon());
        m_icon->setDescription(message->problem ? tr("Problema") : tr("Fatto"));
        m_icon->setTone(tone);
        m_text->setTone(tone);
        m_text->setText(message->text);
        setAccessibleName(message->text);
    }

    QString text() const { return isVisibleTo(parentWidget()) ? m_text->text() : QString(); }

private:
    SymbolView *m_icon;
    ToneLabel *m_text;
};

// ---------------------------------------------------------------------------

StorageOption::StorageOption(const StorageCard &card, const Settings &settings, QWidget *parent)
    : ChoiceCard(card.label, 0.97, settings, parent)
    , m_card(card)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCard(card);
}

void StorageOption::setCard(const StorageCard &card)
{
    m_card = card;
    setText(card.label);
    setAccessibleName(card.label);
    setAccessibleDescription(card.subtitle);
    setToolTip(card.subtitleIsPath ? card.subtitle : QString());
    setSelected(card.selected);
    setEnabled(card.enabled);
    updateGeometry();
    update();
}

qreal StorageOption::textWidth(qreal cardWidth)
{
    return cardWidth - 2 * optionPadding - optionIconFrame - optionSpacing - optionCheckSide
           - optionSpacing;
}

QSize StorageOption::sizeHint() const
{
    return {220, heightForWidth(220)};
}

StorageOption::TextHeights StorageOption::textHeights(qreal width) const
{
    // A label or subtitle too long for one line goes on to the next; a path
    // stays on one line, shortened in the middle.
    const qreal label =
            QFontMetricsF(labelFont(), this)
                    .boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, m_card.label)
                    .height();
    const QFontMetricsF captionMetrics(Typography::system(SettingsFonts::caption), this);
    const qreal subtitle = m_card.subtitleIsPath
                                   ? captionMetrics.height()
                                   : captionMetrics
                                             .boundingRect(QRectF(0, 0, width, 1000),
                                                           Qt::TextWordWrap, m_card.subtitle)
                                             .height();
    return {label, subtitle};
}

QFont StorageOption::labelFont()
{
    return Typography::system(13, QFont::DemiBold);
}

int StorageOption::heightForWidth(int width) const
{
    const TextHeights text = textHeights(textWidth(width));
    return qCeil(2 * optionPadding + std::max(optionIconFrame, text.label + 2 + text.subtitle));
}

void StorageOption::paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette)
{
    const QRectF content =
            bounds.adjusted(optionPadding, optionPadding, -optionPadding, -optionPadding);
    const QRectF iconFrame(content.left(), content.center().y() - optionIconFrame / 2,
                           optionIconFrame, optionIconFrame);
    const QRectF icon(iconFrame.center().x() - optionIconSize / 2,
                      iconFrame.center().y() - optionIconSize / 2, optionIconSize, optionIconSize);
    Icons::paint(painter, icon, m_card.icon, isSelected() ? palette.accent : palette.secondary);

    const qreal left = iconFrame.right() + optionSpacing;
    const qreal width = textWidth(bounds.width());
    const QFont captionFont = Typography::system(SettingsFonts::caption);
    const TextHeights text = textHeights(width);
    const qreal top = content.center().y() - (text.label + 2 + text.subtitle) / 2;
    painter.setFont(labelFont());
    painter.setPen(palette.text);
    painter.drawText(QRectF(left, top, width, text.label), Qt::AlignLeft | Qt::TextWordWrap,
                     m_card.label);
    painter.setFont(captionFont);
    painter.setPen(palette.secondary);
    const QRectF caption(left, top + text.label + 2, width, text.subtitle);
    if (m_card.subtitleIsPath)
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(captionFont, this)
                                 .elidedText(m_card.subtitle, Qt::ElideMiddle, width));
    else
        painter.drawText(caption, Qt::AlignLeft | Qt::TextWordWrap, m_card.subtitle);
    if (isSelected())
        Icons::paint(painter,
                     QRectF(content.right() - optionCheckSide,
                            content.center().y() - optionCheckSide / 2, optionCheckSide,
                            optionCheckSide),
                     QStringLiteral("checkmark.circle.fill"), palette.accent);
}

// ---------------------------------------------------------------------------

SettingsServices SettingsServices::standard()
{
    SettingsServices services;
    services.reveal = [](const QString &path) {
        FileReveal::reveal(path);
    };
    services.chooseSyncFolder = [](QWidget *parent,
                                   const QString &start) -> std::optional<QString> {
        return FileChooser::folder(
                parent,
                QCoreApplication::translate("StorageSettings", "Scegli la cartella sincronizzata"),
                start.isEmpty() ? QDir::homePath() : start);
    };
    services.chooseBackupFile = [](QWidget *parent,
                                   const QString &proposedName) -> std::optional<QString> {
        return FileChooser::saveFile(
                parent, QCoreApplication::translate("StorageSettings", "Backup completo"),
                QDir(startFolder()).filePath(proposedName),
                QCoreApplication::translate("StorageSettings", "JSON (*.json)"),
                QStringLiteral("json"));
    };
    return services;
}

// ---------------------------------------------------------------------------

StorageSettings::StorageSettings(const SettingsContext &context, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_clock(context.clock)
    , m_activity(context.activity)
    , m_services(context.services)
    , m_presenter(new StoragePresenter(context.store, context.activity, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    // Where the notes are kept.
    auto *place = new SettingsSection(
            tr("Dove salvare le note"),
            tr("In una cartella sincronizzata le ritrovi su tutti i tuoi computer: la tiene "
               "uguale un programma come Syncthing, Nextcloud o Dropbox. Le note vanno in una "
               "cartella “Plumora” dentro quella che scegli, o nella cartella stessa se ci sono "
               "già le note di Plumora; gli allegati stanno accanto, in “Allegati”."),
            this);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(10);
    for (const StorageCard &card : StoragePresenter::cards(m_presenter->facts())) {
        auto *option = new StorageOption(card, context.settings, place);
        // The card's place may change while the tab is shown (a new folder).
        connect(option, &QAbstractButton::clicked, this,
                [this, option] { choose(option->location()); });
        cards->addWidget(option);
        m_options.append(option);
    }
    place->body()->addLayout(cards);

    m_noteRow = new QWidget(place);
    auto *noteRow = new QHBoxLayout(m_noteRow);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(6);
    m_noteIcon = new SymbolView(QString(), Tone::Secondary, 15, m_noteRow);
    m_note = new ToneLabel(QString(), Tone::Secondary, SettingsFonts::callout, m_noteRow);
    m_note->setWordWrap(true);
    noteRow->addWidget(m_noteIcon, 0, Qt::AlignTop);
    noteRow->addWidget(m_note, 1);
    m_chooseFolder = new QuietButton(QString(), context.settings, m_noteRow);
    m_chooseFolder->setSymbol(QStringLiteral("folder"));
    // On the right, beside the line or alone.
    noteRow->addWidget(m_chooseFolder, 0, Qt::AlignTop | Qt::AlignRight);
    place->addWidget(m_noteRow);
    connect(m_chooseFolder, &QAbstractButton::clicked, this, &StorageSettings::pickFolder);

    // A switch copying the library's files says how far it is.
    m_copyRow = new QWidget(place);
    auto *copyRow = new QHBoxLayout(m_copyRow);
    copyRow->setContentsMargins(0, 0, 0, 0);
    copyRow->setSpacing(10);
    m_copyText = new ToneLabel(QString(), Tone::Secondary, SettingsFonts::callout, m_copyRow);
    m_copyBar = new QProgressBar(m_copyRow);
    m_copyBar->setTextVisible(false);
    m_copyBar->setFixedHeight(8);
    m_copyBar->setAccessibleName(tr("Copia di allegati, disegni e PDF"));
    m_stopCopy = new QuietButton(tr("Annulla"), context.settings, m_copyRow);
    m_stopCopy->setAccessibleDescription(tr("Interrompe la copia: le note restano dove sono"));
    copyRow->addWidget(m_copyText);
    copyRow->addWidget(m_copyBar, 1);
    copyRow->addWidget(m_stopCopy);
    place->addWidget(m_copyRow);
    connect(m_stopCopy, &QAbstractButton::clicked, m_presenter, &StoragePresenter::stopCopy);

    auto *locationRow = new QHBoxLayout;
    m_folderIcon = new SymbolView(QString(), Tone::Accent, 15, place);
    m_folder = new MiddleElidedLabel(pathFont(), place);
    m_reveal = new QuietButton(tr("Mostra nella cartella"), context.settings, place);
    locationRow->addWidget(m_folderIcon);
    locationRow->addWidget(m_folder, 1);
    locationRow->addWidget(m_reveal);
    place->body()->addLayout(locationRow);
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (m_services.reveal)
            m_services.reveal(m_store.libraryFilePath());
    });

    m_lastSaved = new ToneLabel(QString(), Tone::Secondary, SettingsFonts::caption, place);
    place->addWidget(m_lastSaved);
    column->addWidget(place);

    // The notes import.
    auto *import = new SettingsSection(
            tr("Importa"),
            tr("Porta in Plumora le note che hai in Note di Apple. In Note non viene cambiato "
               "nulla."),
            this);
    auto *importRow = new QHBoxLayout;
    importRow->setSpacing(10);
    m_import = new QuietButton(tr("Importa da Note di Apple…"), context.settings, import);
    importRow->addWidget(m_import);
    m_importProgress = new QWidget(import);
    auto *progressRow = new QHBoxLayout(m_importProgress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new QProgressBar(m_importProgress);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 8);
    progressRow->addWidget(spinner);
    progressRow->addWidget(new ToneLabel(tr("Sto leggendo le note…"), Tone::Secondary,
                                         SettingsFonts::caption, m_importProgress));
    importRow->addWidget(m_importProgress);
    importRow->addStretch(1);
    import->body()->addLayout(importRow);
    m_importUnavailable = new ToneLabel(
            tr("Su questo computer non c'è un programma che sappia leggere Note di Apple: "
               "per questo l'importazione non è disponibile."),
            Tone::Secondary, SettingsFonts::caption, import);
    m_importUnavailable->setWordWrap(true);
    m_importUnavailable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    import->addWidget(m_importUnavailable);
    m_importResult = new ToneLabel(QString(), Tone::Secondary, SettingsFonts::caption, import);
    m_importResult->setWordWrap(true);
    m_importResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_importResult->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    import->addWidget(m_importResult);
    connect(m_import, &QPushButton::clicked, &m_activity, &StorageActivity::startImport);
    column->addWidget(import);

    // Exports.
    auto *exports = new SettingsSection(
            tr("Esporta"),
            tr("Markdown (.md) si apre con qualsiasi editor di testo, Obsidian, Bear…"), this);
    auto *exportRow = new QHBoxLayout;
    exportRow->setSpacing(10);
    m_export = new QuietButton(tr("Tutte le note in .md…"), context.settings, exports);
    m_backup = new QuietButton(tr("Backup completo (.json)…"), context.settings, exports);
    exportRow->addWidget(m_export);
    exportRow->addWidget(m_backup);
    exportRow->addStretch(1);
    exports->body()->addLayout(exportRow);
    m_export->setEnabled(bool(m_services.exportAll));
    if (m_services.exportAll)
        connect(m_export, &QPushButton::clicked, this, m_services.exportAll);
    connect(m_backup, &QPushButton::clicked, this, &StorageSettings::backup);
    column->addWidget(exports);

    m_status = new StatusLine(this);
    column->addWidget(m_status);
    column->addStretch(1);

    connect(m_presenter, &StoragePresenter::changed, this, &StorageSettings::refresh);
    // How long ago the last save was changes with the time alone.
    m_timer = m_clock.createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &ClockTimer::timeout, this, &StorageSettings::refresh);
    m_timer->start(refreshIntervalMs);
    refresh();
    // What the line says when the tab opens stays where it is.
    m_revealsStatus = true;
}

QMessageBox *StorageSettings::question() const
{
    return m_question;
}

QWidget *StorageSettings::statusLine() const
{
    return m_status;
}

QString StorageSettings::statusText() const
{
    return m_status->text();
}

QPushButton *StorageSettings::folderButton() const
{
    return m_chooseFolder;
}

void StorageSettings::choose(const StorageLocation &location)
{
    follow(m_presenter->choose(location));
}

void StorageSettings::pickFolder()
{
    if (!m_services.chooseSyncFolder)
        return;
    const QString start = StoragePresenter::folderDialogStart(m_presenter->facts());
    QPointer<StorageSettings> self(this); // the dialog runs an event loop
    const std::optional<QString> folder = m_services.chooseSyncFolder(window(), start);
    if (self && folder && !folder->isEmpty())
        follow(m_presenter->chooseFolder(*folder));
}

void StorageSettings::follow(StoragePresenter::Decision decision)
{
    switch (decision) {
    case StoragePresenter::Decision::Ask:
        if (const std::optional<StorageLocation> pending = m_presenter->pendingLocation())
            ask(*pending);
        break;
    case StoragePresenter::Decision::ChooseFolder:
        pickFolder();
        break;
    case StoragePresenter::Decision::Stay:
    case StoragePresenter::Decision::Switch:
        break;
    }
}

void StorageSettings::ask(const StorageLocation &location)
{
    const MergeQuestion question = StoragePresenter::mergeQuestion(location);
    auto *box = new QMessageBox(QMessageBox::Question, question.title, question.title,
                                QMessageBox::NoButton, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(question.message);
    QPushButton *merge = box->addButton(question.merge, QMessageBox::AcceptRole);
    QPushButton *adopt = box->addButton(question.adopt, QMessageBox::DestructiveRole);
    // Either answer moves the library: only a deliberate click does.
    QPushButton *cancel = box->addButton(question.cancel, QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QPointer<StoragePresenter> presenter(m_presenter);
    connect(box, &QMessageBox::buttonClicked, box, [presenter, merge, adopt](QAbstractButton *b) {
        if (!presenter)
            return;
        if (b == merge)
            presenter->answer(Store::SwitchMode::Merge);
        else if (b == adopt)
            presenter->answer(Store::SwitchMode::Replace);
    });
    // However the question goes away, it is no longer pending.
    connect(box, &QMessageBox::finished, box, [presenter] {
        if (presenter)
            presenter->answer(std::nullopt);
    });
    m_question = box;
    WindowSheet::adopt(box);
    box->open();
}

void StorageSettings::backup()
{
    if (!m_services.chooseBackupFile)
        return;
    const std::optional<QString> path =
            m_services.chooseBackupFile(window(), StoragePresenter::backupFileName(m_clock.now()));
    if (!path || path->isEmpty())
        return;
    m_presenter->backup(*path);
}

void StorageSettings::revealStatus()
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            if (QLayout *layout = scroll->widget() ? scroll->widget()->layout() : nullptr)
                layout->activate();
            scroll->ensureWidgetVisible(m_status, 0, 16);
            return;
        }
    }
}

void StorageSettings::refresh()
{
    // Taken first: the controls that go away or off below hand the keys on.
    QWidget *const focused = window()->focusWidget();
    const bool placeControlFocused =
            focused
            && (focused == m_chooseFolder || focused == m_stopCopy
                || m_options.contains(qobject_cast<StorageOption *>(focused)));
    const StorageFacts facts = m_presenter->facts();
    const QList<StorageCard> cards = StoragePresenter::cards(facts);
    for (int i = 0; i < m_options.size() && i < cards.size(); ++i)
        m_options.at(i)->setCard(cards.at(i));

    // A folder just refused says why in place of the usual line.
    std::optional<StorageNote> note = StoragePresenter::note(facts);
    if (const std::optional<QString> problem = m_presenter->folderProblem())
        note = StorageNote{QStringLiteral("exclamationmark.triangle.fill"), *problem, true};
    m_note->setVisible(note.has_value());
    m_noteIcon->setVisible(note.has_value());
    if (note) {
        m_noteIcon->setSymbol(note->icon);
        m_noteIcon->setDescription(note->icon == u"lock.fill" ? tr("Posto bloccato")
                                   : note->problem            ? tr("Problema")
                                                              : tr("Avviso"));
        const Tone tone = note->problem ? Tone::Problem : Tone::Secondary;
        m_noteIcon->setTone(tone);
        m_note->setTone(tone);
        m_note->setText(note->text);
    }
    m_chooseFolder->setText(StoragePresenter::folderButtonText(facts));
    m_chooseFolder->setVisible(!facts.forcedFolder);
    m_chooseFolder->setEnabled(!facts.switching);
    m_chooseFolder->updateGeometry();

    const std::optional<CopyProgress> copy = m_presenter->copyProgress();
    m_copyRow->setVisible(copy.has_value());
    if (copy) {
        m_copyText->setText(StoragePresenter::copyText(*copy));
        const std::optional<int> permille = StoragePresenter::copyPermille(*copy);
        m_copyBar->setRange(0, permille ? 1000 : 0); // still counting: busy
        m_copyBar->setValue(permille.value_or(0));
        m_copyBar->setAccessibleDescription(m_copyText->text());
    }
    // The keys that chose the place reach the copy's stop while it runs, and
    // the folder button once it is over.
    if (placeControlFocused) {
        QWidget *const next = copy ? static_cast<QWidget *>(m_stopCopy) : m_chooseFolder;
        if (focused != next && (copy || focused == m_stopCopy) && next->isVisibleTo(this)
            && next->isEnabled())
            next->setFocus(Qt::OtherFocusReason);
    }

    const bool synced = facts.current.isSynced() && !facts.forcedFolder;
    m_folderIcon->setSymbol(synced ? QStringLiteral("icloud") : QStringLiteral("externaldrive"));
    m_folderIcon->setDescription(synced ? StorageLocation::icloud().label()
                                        : StorageLocation::local().label());
    static_cast<MiddleElidedLabel *>(m_folder)->setFullText(
            StoragePresenter::folderText(m_store.libraryFilePath(), QDir::homePath()));

    const std::optional<QDateTime> saved = m_store.lastSaved();
    m_lastSaved->setVisible(saved.has_value());
    if (saved)
        m_lastSaved->setText(StoragePresenter::lastSavedText(*saved, m_clock.now()));

    const bool importing = m_activity.importing();
    m_import->setEnabled(m_activity.canImport() && !importing);
    m_importUnavailable->setVisible(!m_activity.canImport());
    m_importProgress->setVisible(importing);
    const std::optional<StatusMessage> imported = m_activity.importResult();
    m_importResult->setVisible(imported && !importing);
    if (imported) {
        m_importResult->setTone(imported->problem ? Tone::Problem : Tone::Secondary);
        m_importResult->setText(imported->text);
    }

    m_status->present(m_presenter->statusLine());
    // A new closing line (an import, an export or a backup that ended, a
    // store message) is brought into view below the buttons that started
    // it, once the page has its new layout.
    const QString status = m_status->isHidden() ? QString() : m_status->text();
    if (status != m_statusShown) {
        m_statusShown = status;
        if (!status.isEmpty() && m_revealsStatus)
            QMetaObject::invokeMethod(this, &StorageSettings::revealStatus, Qt::QueuedConnection);
    }
}
