#pragma once

#include "model/Models.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class QVariantAnimation;
class Settings;
class Store;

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
    // Room around a kept card image for its shadow.
    static constexpr qreal cardMargin = 10;

    struct Contents
    {
        int count = 0; // live notes among the selected ids
        QList<Note> cards; // newest first, at most four
    };
    // What the summary shows for the store's multi-selection now.
    static Contents contents(const Store &store);
    // Card i's rotation in degrees and its offset in points.
    // Fractional places lie between two cards while the pile moves.
    static qreal cardRotation(qreal index) { return 4.0 * index - 6.0; }
    static QPointF cardOffset(qreal index) { return {10.0 * index, -6.0 * index}; }

    // Which characters roll when the heading changes from `from` to `to`.
    // The numbers are aligned on the right ends of their digits, and a place
    // rolls where its digit differs (or where only one number has a digit);
    // the rest of the text stays still. When the words around the number
    // differ too, as between the singular and the plural, every character
    // of both texts rolls.
    struct CountRoll
    {
        QList<bool> outgoing; // one per character of `from`: slides and fades out
        QList<bool> incoming; // one per character of `to`: slides and fades in
    };
    static CountRoll countRoll(const QString &from, const QString &to);

    SelectionSummary(Store &store, const Settings &settings, QWidget *parent = nullptr);

    QString heading() const;
    static QString hint();
    // 1 when the pile rests; below 1 while it moves after a count change.
    qreal pileProgress() const { return m_progress; }
    // The heading as last painted at rest; empty while the count rolls.
    QString paintedHeading() const { return m_paintedHeading; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void storeChanged();
    // Where a card stands now: its place in the pile, part-way while moving.
    qreal shownPlace(const QUuid &id, int index) const;
    void paintCard(QPainter &painter, const Note &note, const QPointF &centre, qreal place,
                   qreal opacity) const;
    void paintHeading(QPainter &painter, const QRectF &line, const QString &text);
    // The card of a note as drawn flat, its shadow around it, kept until the
    // pile's contents or the colours change.
    QPixmap cardImage(const Note &note) const;

    Store &m_store;
    const Settings &m_settings;
    Contents m_contents; // what the pile shows, read when the store changes
    int m_count = -1;
    QHash<QUuid, int> m_places; // the cards' places when the pile last moved
    QHash<QUuid, qreal> m_startPlaces; // where they stood when it started moving
    qreal m_progress = 1;
    QVariantAnimation *m_motion;
    QString m_rollFrom; // the heading before the count last changed
    bool m_rollUp = true; // the count grew: the digits roll upward
    QString m_paintedHeading;
    mutable QHash<QUuid, QPixmap> m_cardImages;
    mutable QColor m_cardPaper; // the colours and scale the kept cards were drawn in
    mutable QColor m_cardText;
    mutable qreal m_cardRatio = 0;
};
