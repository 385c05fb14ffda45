#pragma once

#include "model/Models.h"

#include <QList>
#include <QPointF>
#include <QWidget>

class ShellStore;

// Several notes selected together: a fanned pile of their cards, the count
// and a hint to the bulk actions of the list. It only shows; it changes
// nothing.
class SelectionSummary : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxCards = 4;
    static constexpr qreal pileHeight = 170;
    static constexpr QSizeF cardSize{220, 110};

    struct Contents
    {
        int count = 0; // live notes among the selected ids
        QList<Note> cards; // newest first, at most four
    };
    // What the summary shows for the store's multi-selection now.
    static Contents contents(const ShellStore &store);
    // Card i's rotation in degrees and its offset in points.
    static qreal cardRotation(int index) { return 4.0 * index - 6.0; }
    static QPointF cardOffset(int index) { return {10.0 * index, -6.0 * index}; }

    explicit SelectionSummary(ShellStore &store, QWidget *parent = nullptr);

    QString heading() const;
    static QString hint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCard(QPainter &painter, const Note &note, const QPointF &centre, int index) const;

    ShellStore &m_store;
};
