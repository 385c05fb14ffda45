#pragma once

// The blocks of the board between its header and its sections: the two
// tool tiles and the "Riprendi" strip; and the footer with the tags, the
// trash, the storage status and the settings.

#include "board/BoardContext.h"
#include "model/Identifiers.h"

#include <QAbstractButton>
#include <QWidget>

class BoardButton;
class BoardNoteCard;
class BoardTagStrip;
class QHBoxLayout;

// One tool tile: a coloured symbol, title with a count badge, subtitle.
class BoardToolTile : public QAbstractButton
{
    Q_OBJECT

public:
    BoardToolTile(const QString &title, const QString &subtitle, const QString &symbol,
                  QColor color, QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_subtitle;
    QString m_symbol;
    QColor m_color;
    int m_count = 0;
    bool m_hover = false;
};

class BoardToolTiles : public QWidget
{
    Q_OBJECT

public:
    BoardToolTiles(const BoardContext &context, const BoardServices &services,
                   QWidget *parent = nullptr);
    void refresh();
    BoardToolTile *drawings() const { return m_drawings; }
    BoardToolTile *pdfs() const { return m_pdfs; }

private:
    const BoardServices &m_services;
    BoardToolTile *m_drawings;
    BoardToolTile *m_pdfs;
};

// The latest edited notes, in five equal slots.
class BoardResumeStrip : public QWidget
{
    Q_OBJECT

public:
    explicit BoardResumeStrip(const BoardContext &context, QWidget *parent = nullptr);
    // Shows the notes (at most five); hides itself when there are none.
    void refresh();
    QList<BoardNoteCard *> visibleCards() const;

private:
    const BoardContext &m_context;
    QList<BoardNoteCard *> m_cards;
};

class BoardFooter : public QWidget
{
    Q_OBJECT

public:
    BoardFooter(const BoardContext &context, QWidget *statusLine, QWidget *parent = nullptr);
    void refresh();
    QList<QAbstractButton *> tagChips() const { return m_chips; }
    BoardTagStrip *tagStrip() const { return m_tagsScroll; }
    QAbstractButton *trashButton() const;
    QAbstractButton *settingsButton() const;
    // Applies dropped payloads to the tag: the first note gets it.
    bool dropOnTag(const QString &tag, const QStringList &payloads);

Q_SIGNALS:
    void trashClicked();
    void settingsClicked();

private:
    const BoardContext &m_context;
    QWidget *m_tagsHeading;
    BoardTagStrip *m_tagsScroll;
    QHBoxLayout *m_tagsRow;
    QList<QAbstractButton *> m_chips;
    std::optional<QList<TagInfo>> m_shownTags;
    BoardButton *m_trash;
    BoardButton *m_settings;
};
