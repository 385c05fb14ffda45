#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;
class Store;
struct Palette;

// The row above the cards that starts a new note where the list is: "Nuova
// nota", and under it the folder, tag, pinned list or Inbox that will hold
// it, tinted in that place's colour; dashed until the pointer is over it.
// A click adds one to the store's new-note request.
class NewNoteBanner : public QAbstractButton
{
    Q_OBJECT

public:
    struct Place
    {
        QColor tint;
        QString name;
    };

    explicit NewNoteBanner(Store &store, QWidget *parent = nullptr);

    // Where a note made now would land, from the sidebar selection.
    static Place place(const Store &store, const Palette &palette);
    // The second line, "in " and the place's name.
    QString placeText() const;

    QSize sizeHint() const override;

    // How far the hover look has come in: 0 away, 1 with the pointer over it.
    qreal hoverAmount() const { return m_hoverAmount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void hoverTo(qreal amount);

    Store &m_store;
    QVariantAnimation *m_hover;
    qreal m_hoverAmount = 0;
};
