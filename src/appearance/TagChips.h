#pragma once

// A note's tags as coloured capsules, and the row of suggested tags under a
// tag field.

#include "model/Models.h"

#include <QAbstractButton>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class BouncyPress;
class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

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
    TagSuggestionButton(const QString &tag, const QString &query, QWidget *parent = nullptr);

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
    BouncyPress *m_press;
    QVariantAnimation *m_appear;
    qreal m_appeared = 0;
};

// The suggestions for a note's tag field: completions of the typed text, or
// recent tags while it is empty. Hidden, taking no room, when there are none.
class TagSuggestions : public QWidget
{
    Q_OBJECT

public:
    using NotesSource = std::function<QList<Note>()>;

    TagSuggestions(const QUuid &noteID, NotesSource liveNotes, QWidget *parent = nullptr);

    void setQuery(const QString &query);
    QString query() const { return m_query; }
    // Works the suggestions out again; call it whenever the notes change.
    void refresh();

    QString caption() const;
    QStringList shownTags() const;

Q_SIGNALS:
    void picked(const QString &tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setRevealed(qreal level);

    QUuid m_noteID;
    NotesSource m_liveNotes;
    QString m_query;
    bool m_recentOnly = true;
    bool m_hiddenWhileEmpty = false;
    QWidget *m_captionSpace;
    QScrollArea *m_scroll;
    QVariantAnimation *m_reveal;
    QHBoxLayout *m_row = nullptr;
    QHBoxLayout *m_buttons;
    QList<TagSuggestionButton *> m_shown;
};
