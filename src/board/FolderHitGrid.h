#pragma once

// The folders a board search found, as cards in columns at least 200 wide.
// A search may find hundreds of folders ("a" finds nearly every one): the
// grid is as tall as all of them, but cards are made only for the rows in
// and around the part of it the board's scroll area shows, and are handed
// on to other folders as it scrolls. The rows kept around the shown part
// (three above and below) hold the cards Tab and Shift+Tab move to next,
// which the scroll area then brings into view.

#include "model/Models.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

class QAbstractScrollArea;

// A folder the search found: its symbol, name and notes with sub-folders.
class BoardFolderHit : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 58;

    explicit BoardFolderHit(QWidget *parent = nullptr);
    void setFolder(const Folder &folder, int noteCount);
    const Folder &folder() const { return m_folder; }
    QString countText() const { return m_count; }
    QSize sizeHint() const override { return QSize(200, cardHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Folder m_folder;
    QString m_count;
};

class FolderHitGrid : public QWidget
{
    Q_OBJECT

public:
    struct Hit
    {
        Folder folder;
        int notes = 0; // with those of its sub-folders
    };

    explicit FolderHitGrid(QWidget *parent = nullptr);

    // Shows these folders, in this order. Cards keep their places: a hit
    // at a place that still shows the same folder is left as it is.
    void setHits(const QList<Hit> &hits);
    qsizetype hitCount() const { return m_hits.size(); }
    // The cards made and shown, in the order of their folders.
    QList<BoardFolderHit *> shownCards() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void folderClicked(const QUuid &folderID);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int columns(int width) const;
    // The hits [first, last) in and around the part shown.
    std::pair<qsizetype, qsizetype> wantedHits() const;
    // Places a card on each wanted hit and lets the others go.
    void placeCards();
    void followScrolling();

    QList<Hit> m_hits;
    std::vector<BoardFolderHit *> m_cards;
    QHash<BoardFolderHit *, qsizetype> m_placed; // card -> hit it shows
    QPointer<QAbstractScrollArea> m_scrollArea;
};
