/*
 * Checks how the column's parts fit their space, paint and move. The fitting tests compare
 * measured text and geometry with the room available, while the elided label and the filter pill
 * are compared pixel by pixel with a reference image painted separately. The motion tests send an
 * event, read the animated value at once to catch it short of its end, then wait for the end
 * value. That first reading has to come before any wait, or the motion could be over and a jump
 * would look the same as an ease.
 */
#include "NoteListFixture.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include "appearance/FittedLabel.h"
#include "appearance/SortMenu.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "notelist/BulkBar.h"
#include "notelist/FilterChips.h"
#include "notelist/ListButtons.h"
#include "notelist/NewNoteBanner.h"
#include "notelist/NoteCardDelegate.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListHeader.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>

namespace {

// How the column looks: its header fitted to its width, its texts cut only
// with a mark, and the motions of its parts.
using NoteListLooksTest = NoteListFixture;

} // namespace

// Takes one label through both states: a title that fits gives no tooltip, and the same title
// renamed to something too long gives its full text.
TEST_F(NoteListLooksTest, AShortenedHeaderTitleShowsWholeInItsTooltip)
{
    store->setSidebarSelection(SidebarItem::section(quaderno));
    FittedLabel *title = view().header()->titleLabel();
    const auto tipOver = [title] {
        // Sending the event straight to the label avoids the hover delay. An empty string stands
        // for no visible tip, so both outcomes can be compared as text.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), title->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(title, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    ASSERT_EVENTUALLY(title->width() > 0);
    EXPECT_FALSE(title->shown().cut);
    EXPECT_EQ(tipOver(), QString());

    const QString longName = QStringLiteral("Appunti delle lezioni di storia dell'arte moderna");
    store->renameSection(quaderno, longName);
    ASSERT_EVENTUALLY(title->text() == store->section(quaderno)->name);
    ASSERT_EVENTUALLY(title->shown().cut);
    EXPECT_LE(title->geometry().right(), view().header()->width());
    EXPECT_EQ(tipOver(), title->text());
    // The tooltip belongs to the whole application, not to this label, so it is hidden here rather
    // than left showing for a later test.
    QToolTip::hideText();
}

// At the column's least width, with every header button showing, a title
// takes a smaller size or a second line before it is cut, and the summary
// wraps: the names and counts of a library read whole.
TEST_F(NoteListLooksTest, TheHeaderFitsItsTitleAndSummaryAtTheLeastWidth)
{
    struct Case
    {
        QString name;
        int deeper; // notes in sub-folders, for a longer summary
        bool whole;
    };
    const QList<Case> cases = {
            {QStringLiteral("Casa"), 0, true},
            {QStringLiteral("Cartella 43"), 12, true},
            {QStringLiteral("Tutte le note"), 3, true},
            {QStringLiteral("Ricette di famiglia"), 1, true},
            {QStringLiteral("Appunti di viaggio in Portogallo"), 16, true},
            {QStringLiteral("Appunti delle lezioni di storia dell'arte moderna e contemporanea"), 2,
             false},
    };
    store->setSidebarSelection(SidebarItem::folder(casa));
    NoteListHeader *header = view().header();
    ASSERT_EQ(view().width(), 320);
    QList<Note> notes = store->notes();
    // Inside the loop c is the case and hides the fixture's note id of the same name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        store->renameFolder(casa, c.name);
        // Each case starts again from the five seeded notes, so extras do not pile up: the second
        // case stores 5 + 12 = 17 notes and the third 5 + 3 = 8. The extras go into Dolci, two
        // levels below the selected folder, so they count as notes in sub-folders.
        QList<Note> more = notes;
        for (int i = 0; i < c.deeper; ++i) {
            Note extra = fixture::note(200 + i, "Sotto", fixture::at(1));
            extra.folderID = dolci;
            more.append(extra);
        }
        store->setNotes(more);
        ASSERT_EVENTUALLY(header->titleLabel()->text() == c.name);
        // Laid out anew once the title has found its row.
        ASSERT_EVENTUALLY(header->height() >= header->sizeHint().height()
                          && header->layout()->geometry() == header->rect());
        // The casts give the braced list a single element type, which the loop needs because the
        // buttons are of different classes.
        for (QWidget *button : {static_cast<QWidget *>(header->folderButton()),
                                static_cast<QWidget *>(header->filterButton()),
                                static_cast<QWidget *>(header->sortMenu()),
                                static_cast<QWidget *>(header->selectButton())}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_FALSE(button->geometry().intersects(header->titleLabel()->geometry()));
            EXPECT_LE(button->geometry().right(), header->width());
        }
        const FittedLabel::Fit title = header->titleLabel()->shown();
        const FittedLabel::Fit subtitle = header->subtitleLabel()->shown();
        EXPECT_EQ(!title.cut, c.whole);
        // Lines are broken at spaces, so joining them with a space must give the name back. A cut
        // title has lost text and cannot pass this, hence the condition.
        if (c.whole) {
            EXPECT_EQ(title.lines.join(u' '), c.name);
        }
        EXPECT_LE(title.lines.size(), 2);
        // Every line shown has its height.
        const QFontMetrics metrics(title.font);
        EXPECT_GE(header->titleLabel()->height(),
                  metrics.height() + (title.lines.size() - 1) * metrics.lineSpacing());
        EXPECT_FALSE(subtitle.cut) << header->subtitleLabel()->text().toStdString();
        EXPECT_EQ(subtitle.lines.join(u' '), header->subtitleLabel()->text());
        EXPECT_LE(header->subtitleLabel()->geometry().right(), header->width());
    }
}

// Everything a user may type fits or is cut with an ellipsis, never past
// its width; the font shrinks no further than its least size.
TEST(FittedLabelTest, ShrinksThenWrapsThenCuts)
{
    QFont font = Typography::cozy(20, QFont::DemiBold, FontStyle::Serif);
    const qreal least = Typography::cozy(15, QFont::DemiBold, FontStyle::Serif).pointSizeF();
    const QString name = QStringLiteral("Ricette di famiglia");
    // The case widths are fractions of the name's width at full size. Shrinking from 20 to 15
    // brings it to roughly 0.75 of that, so 0.85 fits on one smaller line, while 0.55 needs a
    // second line or, where one line is the most allowed, a cut. At 0.2 even two lines offer only
    // about 0.4, so the text is cut.
    const qreal whole = QFontMetricsF(font).horizontalAdvance(name);
    struct Case
    {
        int width;
        int mostLines;
        bool smaller;
        int lines;
        bool cut;
    };
    // int() drops the fraction, so the first case adds 1 to stay at least as wide as the text: a
    // width of 180.6 becomes 181, not 180.
    const QList<Case> cases = {
            {int(whole) + 1, 2, false, 1, false},   {int(whole * 0.85), 2, true, 1, false},
            {int(whole * 0.55), 2, true, 2, false}, {int(whole * 0.55), 1, true, 1, true},
            {int(whole * 0.2), 2, true, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const FittedLabel::Fit fit = FittedLabel::fit(name, font, least, c.mostLines, c.width);
        EXPECT_EQ(fit.font.pointSizeF() < font.pointSizeF(), c.smaller);
        EXPECT_GE(fit.font.pointSizeF(), least);
        EXPECT_EQ(fit.lines.size(), c.lines);
        EXPECT_EQ(fit.cut, c.cut);
        for (const QString &line : fit.lines)
            EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(line), c.width);
        if (!c.cut) {
            EXPECT_EQ(fit.lines.join(u' '), name);
        }
    }
}

// An elided label draws its text where QPainter::drawText draws the same
// text cut to its room, whatever its alignment and length.
TEST(ElidedLabelTest, DrawsItsCutTextWhereDrawTextWould)
{
    for (const Qt::Alignment alignment :
         {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignBottom,
          Qt::Alignment(Qt::AlignCenter)}) {
        for (const QString &text : {QStringLiteral("12 note"),
                                    QStringLiteral("Appunti delle lezioni di storia moderna")}) {
            ElidedLabel label;
            label.setText(text);
            label.setAlignment(alignment);
            // Four different margins make a mixed-up side show as a shift. They leave a room of
            // 140 - 3 - 5 = 132 by 28 - 2 - 1 = 25 pixels.
            label.setContentsMargins(3, 2, 5, 1);
            label.resize(140, 28);
            QImage drawn(label.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::white);
            // DrawChildren alone leaves out the window background, so the white fill stays behind
            // the text just as it does in the expected image.
            label.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

            QImage expected(label.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::white);
            QPainter painter(&expected);
            // The images must be equal in every pixel, so font and pen are taken from the label
            // itself.
            painter.setFont(label.font());
            painter.setPen(label.palette().color(label.foregroundRole()));
            const QRect room = label.contentsRect();
            painter.drawText(room, int(alignment) | Qt::TextSingleLine,
                             label.fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
            painter.end();
            EXPECT_EQ(drawn, expected) << text.toStdString() << " " << int(alignment);
        }
    }
}

// A filter pill shows itself as it is now after every change of its state,
// text, size or palette, as a pill made in that state does.
TEST(FilterPillTest, EachChangeShowsAsAFreshPillShowsIt)
{
    const auto pictureOf = [](FilterPill &pill) {
        QImage image(pill.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // The defaults describe the pill as it is first built below, and each change updates this
    // record along with the pill. If the two drift apart, the fresh pill is made in the wrong
    // state.
    struct State
    {
        bool on = false;
        QString title = QStringLiteral("Fissate");
        int width = 96;
        bool dark = false;
    };
    const auto freshPictureOf = [&](const State &state) {
        FilterPill pill(QStringLiteral("pin"), state.title, true);
        PaletteEnvironment::set(&pill, state.dark ? Palette::qDark() : Palette::qLight());
        pill.setOn(state.on);
        pill.resize(state.width, 28);
        return pictureOf(pill);
    };
    FilterPill pill(QStringLiteral("pin"), QStringLiteral("Fissate"), true);
    PaletteEnvironment::set(&pill, Palette::qLight());
    pill.resize(96, 28);
    State state;
    // Matching before any change shows that a later difference comes from the change. It also
    // makes the pill paint once, so a picture kept from that painting would be noticed.
    EXPECT_EQ(pictureOf(pill), freshPictureOf(state));
    // The changes add up in this order and are not undone: the last comparison is of a pill that
    // is off, titled "Oggi", 120 wide and dark.
    const std::vector<std::pair<const char *, std::function<void()>>> changes{
            {"on",
             [&] {
                 pill.setOn(state.on = true);
             }},
            {"titled",
             [&] {
                 pill.setContent(QStringLiteral("pin"), state.title = "Oggi");
             }},
            {"wider",
             [&] {
                 pill.resize(state.width = 120, 28);
             }},
            {"dark",
             [&] {
                 PaletteEnvironment::set(&pill, Palette::qDark()), state.dark = true;
             }},
            {"off",
             [&] {
                 pill.setOn(state.on = false);
             }},
    };
    for (const auto &[name, change] : changes) {
        change();
        EXPECT_EQ(pictureOf(pill), freshPictureOf(state)) << name;
    }
}

// Follows the hover amount from 0 to 1 and back, and compares a pixel at both ends to show that
// the amount really reaches the painting.
TEST_F(NoteListLooksTest, TheBannerEasesIntoItsHoverLookAndBackOut)
{
    NewNoteBanner *banner = view().banner();
    // A point of the banner's plain fill, clear of its texts.
    const QPoint fillPoint(banner->width() / 2 + 30, 6);
    const auto fill = [banner, fillPoint] {
        return banner->grab().toImage().pixelColor(fillPoint);
    };
    const QColor away = fill();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), banner->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(banner, &enter);
    EXPECT_LT(banner->hoverAmount(), 1.0) << "the look eases in rather than jumping";
    ASSERT_EVENTUALLY(qFuzzyCompare(banner->hoverAmount(), 1.0));
    EXPECT_NE(fill(), away);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(banner, &leave);
    EXPECT_GT(banner->hoverAmount(), 0.0);
    // Plain equality is used here because qFuzzyCompare does not work for comparisons with 0.0.
    ASSERT_EVENTUALLY(banner->hoverAmount() == 0.0);
    EXPECT_EQ(fill(), away);
}

TEST_F(NoteListLooksTest, TheFilterChipsFadeInWhereTheyAppear)
{
    QWidget *row = view().chipsRow();
    // The fade is recognised by a direct child named "fadeCover" lying on the row, and it is over
    // once that child can no longer be found.
    const auto cover = [row] {
        return row->findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
    };
    ASSERT_FALSE(row->isVisible());
    view().header()->filterButton()->click();
    ASSERT_TRUE(row->isVisible());
    EXPECT_NE(cover(), nullptr);
    ASSERT_EVENTUALLY(cover() == nullptr);
    // A change that leaves them shown starts no fade.
    store->setSearchText(QStringLiteral("alfa"));
    EXPECT_TRUE(row->isVisible());
    // Read at once, without a wait, since a fade started by mistake could otherwise have ended
    // unseen.
    EXPECT_EQ(cover(), nullptr);
}

TEST_F(NoteListLooksTest, ACardsHoverFillEasesInAndOutOfTheCardLeft)
{
    NoteCardList *list = view().list();
    // The event goes to the viewport because the points passed in are in its coordinates, as
    // centreOf() returns them.
    const auto hoverAt = [list](const QPoint &at) {
        QHoverEvent move(QEvent::HoverMove, at, list->viewport()->mapToGlobal(at), at);
        QApplication::sendEvent(list->viewport(), &move);
    };
    // The fill over a point of a card clear of its texts.
    const auto fillOf = [list, this](const QUuid &id) {
        // The note has to be listed, and nothing is scrolled here. The point lies 20 pixels in
        // from the card's right edge and 4 below its top.
        const QPoint corner =
                list->visualRect(view().model()->index(*view().model()->rowOfNote(id))).topRight()
                + QPoint(-20, 4);
        return Pixels::at(list->viewport()->grab().toImage(), corner);
    };
    const QColor plain = fillOf(a);
    hoverAt(centreOf(a));
    EXPECT_LT(list->hoverAmount(a), 1.0) << "the fill eases in";
    ASSERT_EVENTUALLY(list->hoverAmount(a) == 1.0);
    EXPECT_NE(fillOf(a), plain);

    hoverAt(centreOf(c));
    EXPECT_GT(list->hoverAmount(a), 0.0) << "the card left fades out";
    // Each note has its own amount, so one card can fade out while another fades in. Waiting for
    // both lets the next pixel be read at rest.
    ASSERT_EVENTUALLY(list->hoverAmount(a) == 0.0 && list->hoverAmount(c) == 1.0);
    EXPECT_EQ(fillOf(a), plain);

    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), centreOf(c));
    QApplication::sendEvent(list->viewport(), &leave);
    ASSERT_EVENTUALLY(list->hoverAmount(c) == 0.0);
}

// Separates state from motion: checkable and checked flip as soon as the click is handled, while
// checkShown and checkedShown follow gradually between 0 and 1.
TEST_F(NoteListLooksTest, CheckBoxesSlideInWithSelectionModeAndACheckedDotGrows)
{
    EXPECT_EQ(view().marks(a).checkShown, 0.0);
    view().header()->selectButton()->click();
    EXPECT_TRUE(view().marks(a).checkable);
    EXPECT_LT(view().marks(a).checkShown, 1.0) << "the boxes slide in";
    ASSERT_EVENTUALLY(view().marks(a).checkShown == 1.0);

    // In selection mode a plain click toggles the note's check, so the same click further down
    // unchecks it.
    click(a);
    ASSERT_TRUE(view().marks(a).checked);
    EXPECT_LT(view().marks(a).checkedShown, 1.0) << "the dot grows";
    ASSERT_EVENTUALLY(view().marks(a).checkedShown == 1.0);
    // The unclicked note stays at 0, which shows that the dot's growth belongs to one note and not
    // to the whole list.
    EXPECT_EQ(view().marks(b).checkedShown, 0.0);
    click(a);
    ASSERT_FALSE(view().marks(a).checked);
    EXPECT_GT(view().marks(a).checkedShown, 0.0) << "and shrinks away";
    ASSERT_EVENTUALLY(view().marks(a).checkedShown == 0.0);

    view().header()->selectButton()->click();
    EXPECT_FALSE(view().marks(a).checkable);
    EXPECT_GT(view().marks(a).checkShown, 0.0) << "the boxes slide out";
    ASSERT_EVENTUALLY(view().marks(a).checkShown == 0.0);
}

// A fade is expected where the new subtitle differs from the old one just in its number, as from 2
// to 3 selected, and not where the wording changes.
TEST_F(NoteListLooksTest, ASubtitleWhoseNumberChangesFadesOverTheNewOne)
{
    QLabel *subtitle = view().header()->subtitleLabel();
    const auto cover = [subtitle] {
        return subtitle->findChild<QWidget *>(QStringLiteral("fadeCover"),
                                              Qt::FindDirectChildrenOnly);
    };
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_EQ(subtitle->text(), QStringLiteral("2 selezionate su 5"));
    // Any fade from the earlier clicks must be gone first, or its cover would be mistaken for one
    // started by the third selection.
    ASSERT_EVENTUALLY(cover() == nullptr);
    click(d, Qt::ControlModifier);
    EXPECT_EQ(subtitle->text(), QStringLiteral("3 selezionate su 5"));
    EXPECT_NE(cover(), nullptr) << "the number rolls over";
    ASSERT_EVENTUALLY(cover() == nullptr);

    // Another line altogether shows at once.
    store->setMultiSelection({});
    store->setSidebarSelection(SidebarItem::folder(casa));
    // Confirms that the text did change, since a missing cover would prove nothing if the subtitle
    // had stayed the same.
    EXPECT_NE(subtitle->text(), QStringLiteral("3 selezionate su 5"));
    EXPECT_EQ(cover(), nullptr);
}
