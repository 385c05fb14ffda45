#pragma once

#include "appearance/RollingText.h"
#include "model/Models.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QTransform>
#include <QWidget>

#include <array>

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

    // Which characters of the heading roll when it changes from `from` to `to`.
    using CountRoll = RollingText::Roll;
    static CountRoll countRoll(const QString &from, const QString &to)
    {
        return RollingText::roll(from, to);
    }

    SelectionSummary(Store &store, const Settings &settings, QWidget *parent = nullptr);

    QString heading() const;
    static QString hint();
    // 1 when the pile rests; below 1 while it moves after a count change.
    qreal pileProgress() const { return m_progress; }
    // The heading as last painted at rest; empty while the count rolls.
    QString paintedHeading() const { return m_paintedHeading; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void storeChanged();
    // Where a card stands now: its place in the pile, part-way while moving.
    qreal shownPlace(const QUuid &id, int index) const;
    // Where a card in that place of a pile around centre stands, turned.
    static QTransform placement(const QPointF &centre, qreal place);
    // The card's picture in its place of the pile around centre.
    static void paintCard(QPainter &painter, const QPixmap &picture, const QPointF &centre,
                          qreal place, qreal opacity);
    // The pile at rest, from its picture, drawn once for its cards.
    void paintRestingPile(QPainter &painter, const QPointF &centre);
    // Where the cards, each turned for its place in the pile, reach around
    // the pile's centre, and a transparent picture of that area with them.
    struct PilePicture
    {
        QPoint offset;
        QPixmap picture;
    };
    PilePicture picturePile(const QList<QPixmap> &cards, int firstPlace) const;
    // A card's picture, upright and with its shadow, drawn once for its texts
    // and colours: the moving pile only places the pictures.
    struct CardLook
    {
        QString title;
        QString preview;
        QColor paper;
        QColor text;
        QColor secondary;
        qreal pixelRatio = 1;
        bool operator==(const CardLook &) const = default;
    };
    struct CardPicture
    {
        CardLook look;
        QPixmap picture;
    };
    static constexpr qreal cardShadowMargin = 8;
    // The picture of the card shown at that index of the pile.
    QPixmap cardPicture(qsizetype index) const;
    // Where the cards reach around the pile's centre in any place they move
    // through, their spring's overshoot included.
    static QRect pileReach();
    // A card arriving in its place fades in there, turned once into a
    // picture of its own: its frames only lay the picture down.
    struct TurnedCard
    {
        qint64 key = 0; // of the card's picture
        int place = -1;
        QPoint offset; // of the picture from the pile's centre
        QPixmap picture;
    };
    void paintArrivingCard(QPainter &painter, const QPixmap &card, const QPointF &centre, int place,
                           qreal opacity);
    // The card without its texts, with its shadow, the same for every card.
    QPixmap blankCard(const QColor &paper, qreal pixelRatio) const;
    static void drawBlankCard(QPainter &painter, const QColor &paper);
    static void drawCardTexts(QPainter &painter, const CardLook &look);
    void paintHeading(QPainter &painter, const QRectF &line, const QString &text);

    Store &m_store;
    const Settings &m_settings;
    Contents m_contents; // what the pile shows, read when the store changes
    QStringList m_previews; // of its cards, made when it is read
    QStringList m_titles; // of its cards, as shown
    int m_count = -1;
    QHash<QUuid, int> m_places; // the cards' places when the pile last moved
    QHash<QUuid, qreal> m_startPlaces; // where they stood when it started moving
    qreal m_progress = 1;
    QVariantAnimation *m_motion;
    QString m_rollFrom; // the heading before the count last changed
    bool m_rollUp = true; // the count grew: the digits roll upward
    QString m_paintedHeading;
    // Whether the summary has been painted since it was last shown: only a
    // pile the user has seen moves to its new count; one that appears with
    // the change shows it at rest.
    bool m_seen = false;
    mutable QHash<QUuid, CardPicture> m_cardPictures; // of the cards shown
    mutable QPixmap m_blankCard;
    mutable QColor m_blankPaper;
    QRect m_movingArea; // the pile's and the heading's, as last painted
    // The pile moves in steps this fine: a smaller one would not show.
    static constexpr qreal progressSteps = 200;
    struct RestingPile
    {
        QList<qint64> keys; // of its cards' pictures
        QPoint offset; // of the picture from the pile's centre
        QPixmap picture;
    };
    RestingPile m_restingPile;
    std::array<TurnedCard, maxCards> m_turnedCards;
    std::pair<qreal, QRectF> m_hintBounds{-1, {}}; // for the hint's width
    // The wider of the heading and the one it rolls from, measured once
    // for each change of count rather than at every frame.
    struct HeadingWidth
    {
        QString heading;
        QString from;
        qreal width = 0;
    };
    HeadingWidth m_headingWidth;
};
