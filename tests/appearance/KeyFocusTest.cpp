#include "appearance/KeyFocus.h"

#include "appearance/Contrast.h"
#include "appearance/Theme.h"
#include "support/EventCounter.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A button that draws nothing but its own background: whatever else shows
// around it is the ring.
class PlainButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// A window in the palette's background with a field and, beside it, a
// button of the size given that Tab brings the focus to from the field.
struct FieldAndButton
{
    FieldAndButton(const Palette &palette, QSize buttonSize)
    {
        PaletteEnvironment::set(&window, palette);
        window.setAutoFillBackground(true);
        QPalette background = window.palette();
        background.setColor(QPalette::Window, palette.background);
        window.setPalette(background);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(20);
        field = new QLineEdit(&window);
        button = new PlainButton(&window);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(buttonSize);
        row->addWidget(field);
        row->addWidget(button);
    }

    QWidget window;
    QLineEdit *field = nullptr;
    PlainButton *button = nullptr;
};

// How many pixels of the window's picture are of the colour, give or take
// the smoothing of the ring's edges.
int pixelsOf(const QImage &picture, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor at = picture.pixelColor(x, y);
            if (std::abs(at.red() - color.red()) < 12 && std::abs(at.green() - color.green()) < 12
                && std::abs(at.blue() - color.blue()) < 12)
                ++count;
        }
    }
    return count;
}

// Tab pressed where the focus is, then the ring given its turn to follow.
void tabOn()
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// The control Tab brings the focus to wears a ring in the palette's accent,
// in the light palette and in the dark one; a click takes the ring away,
// and the next key brings it back.
TEST(KeyFocus, TabShowsARingInTheAccentThatAClickHides)
{
    KeyFocus::install();
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        FieldAndButton shown(*palette, QSize(80, 30));
        QWidget &window = shown.window;
        QLineEdit *field = shown.field;
        PlainButton *button = shown.button;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_FALSE(KeyFocus::visible());

        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_TRUE(KeyFocus::visible());
        ASSERT_EVENTUALLY(KeyFocus::frame() != nullptr);
        const QRect around = KeyFocus::frame()->geometry();
        EXPECT_TRUE(around.contains(button->geometry())) << palette->id.toStdString();
        EXPECT_GT(pixelsOf(window.grab().toImage(), palette->accent), 2 * 80)
                << palette->id.toStdString();

        QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_FALSE(KeyFocus::visible());
        ASSERT_EVENTUALLY(KeyFocus::frame() == nullptr);
        EXPECT_LT(pixelsOf(window.grab().toImage(), palette->accent), 10)
                << palette->id.toStdString();
    }
}

// Drawn inside a control over its own fill, the ring is in the accent where
// that stands out from the fill and in the fill's ink where it does not: a
// button filled with the accent shows its focus too. A translucent fill,
// a tint of what lies beneath, leaves the accent.
TEST(KeyFocus, TheRingStandsOutFromTheFillItIsDrawnOver)
{
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        QColor tint = palette->accent;
        tint.setAlphaF(0.3);
        const struct
        {
            QColor shown; // what the control shows where the ring goes
            QColor fill; // the fill the ring is told of
            QColor ring;
        } cases[] = {
                {palette->background, QColor(), palette->accent},
                {palette->background, palette->background, palette->accent},
                {palette->accent, palette->accent, Contrast::inkOn(palette->accent)},
                {palette->background, tint, palette->accent},
        };
        for (const auto &each : cases) {
            QImage picture(80, 30, QImage::Format_ARGB32_Premultiplied);
            picture.fill(each.shown);
            QPainter painter(&picture);
            KeyFocus::paint(painter, QRectF(picture.rect()), 8, *palette, each.fill);
            painter.end();
            EXPECT_GT(pixelsOf(picture, each.ring), 2 * 60)
                    << palette->id.toStdString() << " on "
                    << each.fill.name(QColor::HexArgb).toStdString();
        }
    }
}

// The frame around a control as large as a page covers only its ring: what
// is redrawn inside the control leaves the ring alone, and what is redrawn
// under the ring has it drawn again over it.
TEST(KeyFocus, RedrawingInsideABigControlLeavesItsRingAlone)
{
    KeyFocus::install();
    FieldAndButton shown(Palette::qLight(), QSize(600, 400));
    QWidget &window = shown.window;
    QLineEdit *field = shown.field;
    PlainButton *page = shown.button;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(page->hasFocus());
    ASSERT_EVENTUALLY(KeyFocus::frame() != nullptr);
    QWidget *frame = KeyFocus::frame();
    EXPECT_GT(pixelsOf(window.grab().toImage(), Palette::qLight().accent), 2 * 600);

    EventCounter paints(QEvent::Paint);
    paints.watch(frame);
    const QRect middle(page->rect().center() - QPoint(40, 40), QSize(80, 80));
    page->repaint(middle);
    EXPECT_EQ(paints.count(), 0);

    window.repaint(QRect(frame->geometry().left(), frame->geometry().center().y(), 20, 20));
    EXPECT_EQ(paints.count(), 1);
    EXPECT_GT(pixelsOf(window.grab().toImage(), Palette::qLight().accent), 2 * 600);
}

// The dialogs Qt makes for the program keep the focus to themselves: Tab runs
// round each of them twenty times and the ring never goes inside, so their
// layouts and splitters never meet it. The file dialog's splitter, which
// took it as a pane of its own and kept it after it was gone, still holds
// its two panes, and the program keeps running.
TEST(KeyFocus, TabRoundADialogQtMadeLeavesTheRingOutside)
{
    KeyFocus::install();
    QTemporaryDir folder;
    for (const char *name : {"a.txt", "b.pdf"})
        QFile(QDir(folder.path()).filePath(name)).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir(QStringLiteral("Sync"));
    struct Case
    {
        const char *name;
        std::function<QDialog *()> make;
    };
    const Case cases[] = {
            {"file dialog",
             [&folder] {
                 auto *dialog = new QFileDialog(nullptr, QStringLiteral("Apri"), folder.path());
                 dialog->setOption(QFileDialog::DontUseNativeDialog);
                 return dialog;
             }},
            {"folder dialog",
             [&folder] {
                 auto *dialog = new QFileDialog(nullptr, QStringLiteral("Cartella"), folder.path());
                 dialog->setOption(QFileDialog::DontUseNativeDialog);
                 dialog->setFileMode(QFileDialog::Directory);
                 return dialog;
             }},
            {"colour dialog",
             [] {
                 auto *dialog = new QColorDialog;
                 dialog->setOption(QColorDialog::DontUseNativeDialog);
                 return dialog;
             }},
            {"font dialog",
             [] {
                 auto *dialog = new QFontDialog;
                 dialog->setOption(QFontDialog::DontUseNativeDialog);
                 return dialog;
             }},
            {"message box",
             [] {
                 return new QMessageBox(QMessageBox::Question, QStringLiteral("Domanda"),
                                        QStringLiteral("Salvare?"),
                                        QMessageBox::Save | QMessageBox::Discard
                                                | QMessageBox::Cancel);
             }},
            {"input dialog",
             [] {
                 auto *dialog = new QInputDialog;
                 dialog->setLabelText(QStringLiteral("Nome"));
                 return dialog;
             }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog(c.make());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        const QList<QSplitter *> splitters = dialog->findChildren<QSplitter *>();
        QList<int> panes;
        for (const QSplitter *splitter : splitters)
            panes.append(splitter->count());
        if (!QApplication::focusWidget())
            dialog->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        for (int tab = 0; tab < 20; ++tab) {
            tabOn();
            ASSERT_TRUE(dialog->isVisible()) << "after Tab " << tab + 1;
            const QWidget *frame = KeyFocus::frame();
            EXPECT_FALSE(frame && dialog->isAncestorOf(frame)) << "after Tab " << tab + 1;
            for (int index = 0; index < splitters.size(); ++index)
                EXPECT_EQ(splitters.at(index)->count(), panes.at(index)) << "after Tab " << tab + 1;
            // Laid out anew, as a move of the focus may have it done.
            for (QSplitter *splitter : splitters)
                splitter->refresh();
        }
        dialog->hide();
    }
}

// A splitter of ours around the focused pane: the ring laid around the pane
// is no pane of the splitter, and the splitter lays out its own panes alone
// once the focus and the ring have gone elsewhere.
TEST(KeyFocus, TheRingAroundASplittersPaneIsNoPaneOfIt)
{
    KeyFocus::install();
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *splitter = new QSplitter(&window);
    auto *left = new QLineEdit(splitter);
    auto *right = new QLineEdit(splitter);
    auto *outside = new QLineEdit(&window);
    row->addWidget(splitter);
    row->addWidget(outside);
    window.resize(600, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    tabOn();
    ASSERT_TRUE(left->hasFocus() || right->hasFocus());
    ASSERT_EVENTUALLY(KeyFocus::frame() != nullptr);
    EXPECT_EQ(KeyFocus::frame()->parentWidget(), splitter);
    EXPECT_EQ(splitter->count(), 2);
    for (int tab = 0; tab < 6; ++tab) {
        tabOn();
        EXPECT_EQ(splitter->count(), 2) << "after Tab " << tab + 1;
    }
    outside->setFocus(Qt::TabFocusReason);
    tabOn();
    window.resize(700, 240);
    splitter->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), left);
    EXPECT_EQ(splitter->widget(1), right);
}

// A page that scrolls its controls, as the board and the dashboard do, may
// hold the focus itself (after Escape, or to take the arrows that scroll
// it) but wears no ring round the whole page: the ring is for the control
// the keys reach inside it.
TEST(KeyFocus, APageThatScrollsWearsNoRingOnlyItsControlsDo)
{
    KeyFocus::install();
    QWidget window;
    PaletteEnvironment::set(&window, Palette::qLight());
    window.resize(700, 500);
    auto *page = new QScrollArea(&window);
    page->setGeometry(10, 10, 680, 480);
    page->setFocusPolicy(Qt::StrongFocus);
    auto *content = new QWidget;
    content->resize(660, 900);
    auto *button = new PlainButton(content);
    button->setGeometry(20, 20, 120, 30);
    page->setWidget(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    page->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(page, Qt::Key_Down);
    ASSERT_TRUE(page->hasFocus());
    ASSERT_TRUE(KeyFocus::visible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(KeyFocus::frame() == nullptr || !KeyFocus::frame()->isVisible());

    button->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY(KeyFocus::frame() != nullptr && KeyFocus::frame()->isVisible());
    EXPECT_EQ(KeyFocus::frame()->parentWidget(), content);
}
