#pragma once

#include "model/Models.h"

#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QStyledItemDelegate>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class Settings;
class Store;
struct NotesChange;
struct Palette;

// How the list marks one card: the selection highlight, the check box of
// the multi-selection and the pane badge ("1" or "2", or 0 for none).
struct NoteCardMarks
{
    bool selected = false;
    bool checkable = false;
    bool checked = false;
    // How far the check box has slid in from the leading edge, 0 to 1: it
    // slides in when the list becomes checkable and out when it no longer is.
    qreal checkShown = 0;
    // How far the checked dot has grown, 0 to 1.
    qreal checkedShown = 0;
    int paneBadge = 0;
    bool badgeActive = false;
};

// Where a note lives, told on its card when the list shows another scope:
// a folder (with its parent), a section, or the Inbox.
struct NoteLocation
{
    enum class Kind { None, Folder, Section, Inbox };

    Kind kind = Kind::None;
    QString text; // the folder path ("Casa › Ricette"), the section name or "Inbox"
    QColor color; // the symbol's colour
    bool cutAtHead = false; // a parent › child path keeps the child visible

    bool operator==(const NoteLocation &) const = default;
};

// How a card's meta row shares its width after the date: the tag chips
// that fit, the first tags first, and the room left for the place's name.
// The place keeps its dot, its symbol and up to keptNameRoom of its name;
// a chip that does not fit beside them is left out with the ones after it.
struct NoteMetaLayout
{
    static constexpr qreal gap = 6; // between the items of the row
    static constexpr qreal keptNameRoom = 80;

    int chips = 0; // how many of the chips offered are drawn
    qreal nameRoom = 0; // for the place's name; 0 without a place

    // room: the width after the date and its gap; placeLead: the dot, the
    // symbol and their gaps (0 without a place); nameWidth: the whole name.
    static NoteMetaLayout of(qreal room, qreal placeLead, qreal nameWidth,
                             const QList<qreal> &chipWidths);
};

// Draws one note as a card: check box, title with clip and pin, preview,
// meta row (relative date, location, tag chips) and the folder stripe; and
// the rows of the sub-folder groups.
class NoteCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr qreal listPadding = 12; // the list's inset left and right
    static constexpr qreal rowSpacing = 2;
    static constexpr qreal indentStep = 14;

    NoteCardDelegate(Store &store, const Settings &settings,
                     std::function<NoteCardMarks(const QUuid &)> marks, QObject *parent = nullptr);
    ~NoteCardDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The card's look: compact with "compactList" or when forced.
    bool compact(bool forced) const;
    bool showsPreview(bool forced) const;
    qreal cardHeight(bool forcedCompact) const;

    static NoteLocation location(const Store &store, const Note &note, const Palette &palette);

    // Where the header of a sub-folder group has its pin and open buttons.
    static QRectF pinButtonRect(const QRect &row, int depth);
    static QRectF openButtonRect(const QRect &row, int depth);
    // The card's rectangle within its row, without the spacing and insets.
    static QRectF cardRect(const QRect &row, int depth);
    // Where a card's texts stand beside its check box, slid in by
    // checkShown (0 to 1). Their picture moves with the box: while it
    // slides they keep the very width they have beside it at rest, so that
    // the picture drawn on the way is the one the card keeps.
    static QRectF textsArea(const QRectF &card, bool compact, qreal checkShown);

    // What a card shows of its check box's slide at checkShown, on a device
    // of that pixel ratio: the box's opacity in the painter's steps, its
    // place in the quarters of a pixel it is drawn at and the texts' in the
    // whole pixels they land on. Two slides alike here draw the cards alike:
    // the spring that carries the box past its place and back, which the
    // cards clamp, draws nothing new.
    struct CheckSlide
    {
        std::array<int, 4> steps{};
        bool operator==(const CheckSlide &) const = default;
    };
    static CheckSlide checkSlide(qreal checkShown, qreal ratio);

    // The current time for relative dates; tests set a fixed one.
    void setNow(std::function<QDateTime()> now);

    // What a card's texts show and how: its picture is drawn once for these
    // and laid on the card at each paint, so that a list repainted at every
    // step of an animation (the check boxes sliding in) draws no text.
    struct CardTexts
    {
        QString title;
        QString preview; // empty when the cards show none
        QString date;
        QStringList tags; // those the card may show
        NoteLocation where;
        std::array<QRgb, 3> colors; // text, secondary, accent
        bool dark = false; // the tags' colours
        bool pinned = false;
        bool attached = false;
        bool compact = false;
        bool showsPreview = false;
        int quarterTrailing = 0; // where the title row's marks end, in quarter points
        QSize pixels; // the texts' area, in the device's pixels
        qreal ratio = 1;

        bool operator==(const CardTexts &) const = default;
    };
    // How many card pictures are kept: a few screens of cards.
    static constexpr qsizetype keptPictures = 256;

    // The check box as drawn at rest: its ring, and its dot when checked,
    // kept as a picture for each quarter of a pixel the box may stand at
    // as it slides, so that a list repainted at every step draws no ellipse.
    struct CheckBox
    {
        QRgb ring = 0;
        QRgb dot = 0; // 0 when unchecked
        int quarterX = 0; // of a pixel, 0 to 3
        int quarterY = 0;
        qreal ratio = 1;

        bool operator==(const CheckBox &) const = default;
    };

    // A card's ground in one colour, kept as a picture for each size of
    // card, so that a list repainted at every step fills no rounded shape.
    struct Ground
    {
        QSize pixels; // the card's, in the device's pixels
        QRgb colour = 0;
        qreal ratio = 1;

        bool operator==(const Ground &) const = default;
    };

private:
    struct Fonts;
    // What a card shows of its note, read from the store when the card is
    // first drawn and kept until the note, the folders, the sections or the
    // list's scope change: a list repainted at every step of an animation
    // reads no note, words no date and looks up no folder again. The date is
    // worded again once a second; the last picture of the texts is kept with
    // the layout it was drawn for.
    struct KeptCard
    {
        QString title;
        QString preview; // read the first time the card shows one
        bool previewRead = false;
        QDateTime updatedAt;
        QString date;
        qint64 dateSecond = -1; // of the time the date was worded at
        QStringList tags; // the first three
        NoteLocation where;
        std::optional<QColor> stripe; // the folder's colour
        bool pinned = false;
        bool attached = false;
        // The palette the place and the stripe were coloured for.
        std::array<QRgb, 2> colouredFor{}; // accent, secondary
        bool darkFor = false;
        CardTexts pictured; // what picture shows
        QPixmap picture;
    };
    static constexpr qsizetype keptCards = keptPictures;

    // The card of the note, read from the store now if not kept; null
    // when the note is gone.
    KeptCard *keptCard(const QUuid &noteID, const Palette &palette, bool wantsPreview) const;
    // Forgets what was kept of the notes the change concerns.
    void forget(const NotesChange &change);
    // Around a card's texts in their picture, for what leans out of them.
    static constexpr qreal pictureMargin = 4;

    const QFont &titleFont(bool compact) const;
    // The height of the meta row: its text or a tag chip, whichever is taller.
    qreal metaHeight() const;
    void paintCard(QPainter &painter, const QStyleOptionViewItem &option, const QUuid &noteID,
                   KeptCard &card, int depth, bool forcedCompact, const NoteCardMarks &marks,
                   const Palette &palette) const;
    // Lays the picture of the card's texts within content, the title row's
    // marks ending trailing from its left edge.
    void paintTexts(QPainter &painter, const QRectF &content, qreal trailing, KeptCard &card,
                    const Palette &palette, bool forcedCompact) const;
    // The check box in box, its dot grown by dot (0 to 1), at the painter's opacity.
    void paintCheckBox(QPainter &painter, const QRectF &box, bool checked, qreal dot,
                       const Palette &palette) const;
    static void drawCheckBox(QPainter &painter, const QRectF &box, const QColor &ring, qreal dot,
                             const QColor &fill, qreal opacity);
    // Fills the card's rounded shape with colour, from a kept picture.
    void paintGround(QPainter &painter, const QRectF &card, const QColor &colour) const;
    void drawTexts(QPainter &painter, const QRectF &content, const CardTexts &texts,
                   const Palette &palette) const;
    // The note's preview, made again only when its body changed.
    QString previewOf(const Note &note) const;
    void paintMeta(QPainter &painter, const QRectF &line, const CardTexts &texts,
                   const Palette &palette) const;
    void paintGroupHeader(QPainter &painter, const QStyleOptionViewItem &option,
                          const Folder &folder, int depth, bool open) const;
    void paintHeading(QPainter &painter, const QStyleOptionViewItem &option) const;

    Store &m_store;
    const Settings &m_settings;
    std::function<NoteCardMarks(const QUuid &)> m_marks;
    std::function<QDateTime()> m_now;
    std::unique_ptr<const Fonts> m_fonts;
    // The heights of the two card forms, measured once per look.
    mutable qreal m_heights[2] = {-1, -1};
    mutable QHash<CardTexts, QPixmap> m_pictures;
    mutable QHash<CheckBox, QPixmap> m_checkBoxes;
    mutable QHash<Ground, QPixmap> m_grounds;
    static constexpr qsizetype keptPreviews = 4096;
    mutable QHash<QUuid, std::pair<Note::HeldBody, QString>> m_previews;
    mutable QHash<QUuid, KeptCard> m_cards;
};

size_t qHash(const NoteCardDelegate::CardTexts &texts, size_t seed = 0) noexcept;
size_t qHash(const NoteCardDelegate::CheckBox &box, size_t seed = 0) noexcept;
