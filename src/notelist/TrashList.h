#pragma once

#include "model/Models.h"
#include "notelist/TrashListModel.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class Clock;
class QVariantAnimation;
class Settings;
class Store;

// Draws a row of the trash as a card of paper: the title, the preview and
// the days left, one line each and cut with an ellipsis, and the
// "Ripristina" button at the trailing end in the accent colour. The list
// keeps 16 points clear left and right and 6 between the cards; the
// current row wears the keyboard's ring while the keys are on the list.
class TrashRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int sideMargin = 16;
    static constexpr int spacing = 6;
    static constexpr int bottomMargin = 16; // under the last card

    explicit TrashRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A text cut short shows whole in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The card within a row's rectangle, and the button and texts within it.
    QRect cardRect(const QRect &row) const;
    QRect restoreButtonRect(const QRect &row) const;
    QRect titleRect(const QRect &row) const;
    QRect previewRect(const QRect &row) const;
    QRect daysLeftRect(const QRect &row) const;

    static QString restoreText();
    static QString restoreSymbol();

private:
    QFont m_title;
    QFont m_preview;
    QFont m_daysLeft;
    QFont m_button;
    // The heights of the three lines, as labels of the fonts ask for, the
    // button's size and the card's height, measured once.
    int m_titleHeight;
    int m_previewHeight;
    int m_daysLeftHeight;
    QSize m_buttonSize;
    int m_cardHeight;
};

// The scrolling list of the trash, one row per trashed note and not a widget
// per row. The pointer presses a row's "Ripristina"; the keys come with Tab,
// Up and Down (Home, End, Page Up, Page Down) move the current row, which
// wears the ring, Return, Enter or Space press its "Ripristina", and the
// menu key or Shift+F10 opens its menu. Readers hear each row's title, with
// its preview and days left as description; a row's press action restores
// it and its menu action opens its menu.
class TrashList : public QListView
{
    Q_OBJECT

public:
    TrashList(TrashListModel *model, const Settings &settings, QWidget *parent = nullptr);

    TrashListModel *trashModel() const { return m_model; }
    TrashRowDelegate *rowDelegate() const { return m_delegate; }
    // Where the row's "Ripristina" is drawn, in the viewport.
    QRect restoreButtonRect(int row) const;

    // Takes the note's row away with remove(), which must remove it from
    // the model, and lets it leave smoothly: a picture of the row fades
    // where it stood while the rows below close its room, with the
    // settings' motion. A row not on screen, or a hidden list, just goes.
    void removeAnimated(const QUuid &id, const std::function<void()> &remove);
    // Whether a row is leaving now, and how much of its room is still open.
    bool isLeaving() const { return m_leaving.has_value(); }
    int leavingRoom() const;

    // Asks for the row's restore or its menu as the user did.
    void requestRestore(int row);
    void requestMenu(int row, const QPoint &globalPos);
    // The menu of the current row, beside it, as the keys open it.
    void openCurrentMenu();

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;

Q_SIGNALS:
    void restoreRequested(const QUuid &id);
    void menuRequested(const QUuid &id, const QPoint &globalPos);

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void leaveEvent(QEvent *event) override;

private:
    // A row leaving: its picture where it stood, and how far the rows
    // above and below it are drawn from their places when the motion
    // starts (the list may have scrolled as the row went).
    struct Leaving
    {
        QPixmap picture;
        QRect place;
        int row = 0; // the first row below it, now
        int above = 0;
        int below = 0;
        qreal left = 1; // 1 as it starts, 0 when it is gone
    };

    int shiftOf(int row) const;
    void endLeaving();
    // The row whose button is under the point, or -1.
    int buttonAt(const QPoint &point) const;

    TrashListModel *m_model;
    TrashRowDelegate *m_delegate;
    const Settings &m_settings;
    std::optional<Leaving> m_leaving;
    QVariantAnimation *m_away = nullptr;
    int m_pressedButton = -1;
    // The current row while it goes, which the row after it then takes.
    int m_currentGoing = -1;
};
