#pragma once

// A note's tags as coloured capsules, and the row of suggested tags under a
// tag field.

#include "store/NotesChange.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>

class BouncyPress;
class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;
class Settings;
class Store;

// One tag in its colour, with a remove button when onRemove is given. The
// chip itself does nothing when clicked.
class TagChip : public QWidget
{
    Q_OBJECT

public:
    explicit TagChip(const QString &tag, std::function<void()> onRemove = {},
                     QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    bool isHovering() const { return m_hovering; }
    QAbstractButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString text() const;

    QString m_tag;
    bool m_hovering = false;
    QAbstractButton *m_remove = nullptr;
};

// One suggested tag: the typed part in bold, the rest regular.
class TagSuggestionButton : public QAbstractButton
{
    Q_OBJECT

public:
    TagSuggestionButton(const QString &tag, const QString &query, const Settings &settings,
                        QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    void setQuery(const QString &query);
    // Shrinks to 0.8 and fades out, then deletes itself.
    void vanish();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tag;
    QString m_query;
    const Settings &m_settings;
    BouncyPress *m_press;
    QVariantAnimation *m_appear;
    qreal m_appeared = 0;
};

// The suggestions for a note's tag field: completions of the typed text, or
// recent tags while it is empty, from the store's tags and notes. Hidden,
// taking no room, when there are none; the row fades and slides from its
// top edge as it comes and goes.
class TagSuggestions : public QWidget
{
    Q_OBJECT

public:
    TagSuggestions(const Store &store, const Settings &settings, const QUuid &noteID,
                   QWidget *parent = nullptr);

    void setQuery(const QString &query);
    QString query() const { return m_query; }
    // Suggests for another note from now on.
    void setNoteID(const QUuid &noteID);
    // Works the suggestions out again; runs whenever the store's notes change.
    // They are read from the whole library: while the row's parent is
    // hidden, that waits until the parent is shown.
    void refresh();

    QString caption() const;
    QStringList shownTags() const;
    // How far the content is slid up out of the row: 0 at rest, negative
    // while the row comes or goes.
    int contentOffset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void picked(const QString &tag);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Caption;

    void notesUpdated(const NotesChange &change);
    void setWanted(bool wanted);
    void setRevealed(qreal level);
    void placeContent();

    const Store &m_store;
    const Settings &m_settings;
    QUuid m_noteID;
    QString m_query;
    QStringList m_ownTags; // the note's tags at the last refresh
    bool m_recentOnly = true;
    bool m_wanted = true; // whether there is something to suggest
    bool m_hiddenWhileEmpty = false;
    bool m_stale = false; // a refresh waits for the parent to be shown
    qreal m_revealed = 1;
    QWidget *m_content;
    Caption *m_caption;
    QScrollArea *m_scroll;
    QVariantAnimation *m_reveal;
    QHBoxLayout *m_buttons;
    QList<TagSuggestionButton *> m_shown;
};
