#pragma once

// The tab "Archivio": where the library lives (this computer or a synced
// folder the user chooses), where its file is and when it was last saved,
// the notes import with its outcome under its button, the Markdown export
// of every note and the full backup, with one status line that tells the
// latest outcome of the rest. The decisions are the presenter's.

#include "appearance/ButtonStyles.h"
#include "settings/SettingsControls.h"
#include "settings/SettingsServices.h"
#include "settings/StoragePresenter.h"

#include <QPointer>
#include <QWidget>

class ClockTimer;
class QMessageBox;
class QProgressBar;
class QPushButton;

// One selectable card for a storage location.
class StorageOption : public ChoiceCard
{
    Q_OBJECT

public:
    StorageOption(const StorageCard &card, const Settings &settings, QWidget *parent = nullptr);

    StorageLocation location() const { return m_card.location; }
    void setCard(const StorageCard &card);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette) override;

private:
    // The room the two lines of text have in a card of this width.
    static qreal textWidth(qreal cardWidth);
    static QFont labelFont();
    struct TextHeights
    {
        qreal label;
        qreal subtitle;
    };
    // How tall the label and the subtitle are in that room.
    TextHeights textHeights(qreal width) const;

    StorageCard m_card;
};

class StorageSettings : public QWidget
{
    Q_OBJECT

public:
    StorageSettings(const SettingsContext &context, QWidget *parent = nullptr);

    StoragePresenter &presenter() { return *m_presenter; }
    QList<StorageOption *> options() const { return m_options; }
    // The merge question while it is shown.
    QMessageBox *question() const;
    QLabel *noteLine() const { return m_note; }
    // "Scegli la cartella…" or "Cambia cartella…": the folder dialog.
    QPushButton *folderButton() const;
    QLabel *folderLine() const { return m_folder; }
    QLabel *lastSavedLine() const { return m_lastSaved; }
    QPushButton *revealButton() const { return m_reveal; }
    // While a switch copies the library's files: what it is doing, how far
    // it is, and the button that stops it.
    QWidget *copyRow() const { return m_copyRow; }
    QLabel *copyLine() const { return m_copyText; }
    QProgressBar *copyBar() const { return m_copyBar; }
    QPushButton *stopCopyButton() const { return m_stopCopy; }
    QPushButton *importButton() const { return m_import; }
    QWidget *importProgress() const { return m_importProgress; }
    // Why the import cannot run here, under its button; hidden when it can.
    QLabel *importUnavailableLine() const { return m_importUnavailable; }
    // The outcome of the last import, under its button; hidden before one.
    QLabel *importResultLine() const { return m_importResult; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *backupButton() const { return m_backup; }
    // The status line; hidden while there is nothing to tell.
    QWidget *statusLine() const;
    QString statusText() const;

private:
    class StatusLine;

    void choose(const StorageLocation &location);
    // Asks for the synced folder and chooses it.
    void pickFolder();
    void follow(StoragePresenter::Decision decision);
    void ask(const StorageLocation &location);
    void backup();
    void refresh();
    // Scrolls the page that holds the tab until the status line shows.
    void revealStatus();

    Store &m_store;
    Clock &m_clock;
    StorageActivity &m_activity;
    SettingsServices m_services;
    StoragePresenter *m_presenter;
    QList<StorageOption *> m_options;
    QPointer<QMessageBox> m_question;
    QWidget *m_noteRow;
    SymbolView *m_noteIcon;
    ToneLabel *m_note;
    QuietButton *m_chooseFolder;
    SymbolView *m_folderIcon;
    QLabel *m_folder;
    QLabel *m_lastSaved;
    QuietButton *m_reveal;
    QWidget *m_copyRow;
    ToneLabel *m_copyText;
    QProgressBar *m_copyBar;
    QuietButton *m_stopCopy;
    QuietButton *m_import;
    QWidget *m_importProgress;
    ToneLabel *m_importUnavailable;
    ToneLabel *m_importResult;
    QuietButton *m_export;
    QuietButton *m_backup;
    StatusLine *m_status;
    ClockTimer *m_timer;
    QString m_statusShown; // the status line's text when last refreshed
    bool m_revealsStatus = false;
};
