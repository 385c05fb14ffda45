#pragma once

#include "store/NoteFilter.h"

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>
#include <QScrollArea>

#include <functional>

class QHBoxLayout;
class QMenu;
class SideScroll;
class Store;

// One capsule of the filter row: symbol, title and, for a menu, a small
// chevron; in the accent colour while on.
class FilterPill : public QAbstractButton
{
    Q_OBJECT

public:
    FilterPill(const QString &symbol, const QString &title, bool menu, QWidget *parent = nullptr);

    void setContent(const QString &symbol, const QString &title);
    void setOn(bool on);
    bool isOn() const { return m_on; }
    QString title() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the pill's picture shows.
    struct Look
    {
        QSize size;
        qreal ratio = 1;
        bool on = false;
        QColor accent;
        QColor card;
        QColor divider;
        QColor text;
        QFont font;
        QString title;
        QString symbol;
        bool operator==(const Look &) const = default;
    };

    Look look() const;
    void draw(QPainter &painter, const Look &look) const;

    QString m_symbol;
    bool m_menu;
    bool m_on = false;
    // The pill drawn once: its capsule and text are laid out again only
    // when its look changes.
    QPixmap m_picture;
    Look m_pictureLook;
};

// The row of pills that narrows a list of notes: attachments, open to-dos,
// tables, links, pinned notes, a period and tags, and "Azzera" while any
// criterion is set. It edits a filter its host owns through the two
// functions it is given, at once on every click, and keeps no copy.
class FilterChips : public QScrollArea
{
    Q_OBJECT

public:
    FilterChips(Store &store, std::function<NoteFilter()> filter,
                std::function<void(const NoteFilter &)> setFilter, QWidget *parent = nullptr);

    // Shows the filter as it is now and the library's tags.
    void refresh();
    // The colour behind the row, into which its edges fade while more of it
    // lies beyond them; the note list's colour unless set.
    void setBackdrop(std::function<QColor()> backdrop) { m_backdrop = std::move(backdrop); }
    SideScroll *sideScroll() const { return m_sideScroll; }

    FilterPill *attachPill() const { return m_attach; }
    FilterPill *todosPill() const { return m_todos; }
    FilterPill *tablesPill() const { return m_tables; }
    FilterPill *linksPill() const { return m_links; }
    FilterPill *pinnedPill() const { return m_pinned; }
    FilterPill *periodPill() const { return m_period; }
    FilterPill *tagsPill() const { return m_tags; }
    QAbstractButton *clearButton() const { return m_clear; }
    QMenu *attachMenu() const { return m_attachMenu; }
    QMenu *periodMenu() const { return m_periodMenu; }
    QMenu *tagsMenu() const { return m_tagsMenu; }

private:
    FilterPill *chip(const QString &symbol, const QString &title, bool NoteFilter::*flag);
    FilterPill *menuPill(const QString &symbol, const QString &title, QMenu *menu);
    void change(const std::function<void(NoteFilter &)> &edit);
    void fillAttachMenu();
    void fillPeriodMenu();
    void fillTagsMenu();

    Store &m_store;
    std::function<QColor()> m_backdrop;
    SideScroll *m_sideScroll;
    std::function<NoteFilter()> m_filter;
    std::function<void(const NoteFilter &)> m_setFilter;
    QHBoxLayout *m_row;
    FilterPill *m_attach;
    FilterPill *m_todos;
    FilterPill *m_tables;
    FilterPill *m_links;
    FilterPill *m_pinned;
    FilterPill *m_period;
    FilterPill *m_tags;
    QAbstractButton *m_clear;
    QMenu *m_attachMenu;
    QMenu *m_periodMenu;
    QMenu *m_tagsMenu;
};

// The folder of a note in a card or row: the folder symbol in the folder's
// colour, then "Parent › Folder" cut at its head so the folder's own name
// stays, or the folder's name alone. It takes the font and colour it is given.
class FolderPathLabel : public QWidget
{
    Q_OBJECT

public:
    FolderPathLabel(const Store &store, const Folder &folder, QWidget *parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Store &m_store;
    Folder m_folder;
};
