#include "appearance/WindowSheet.h"

#include "appearance/QuestionSheet.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A part of the window that counts how often it is drawn.
class PaintCounter : public QWidget
{
public:
    PaintCounter(QWidget *parent, const QRect &place)
        : QWidget(parent)
    {
        setGeometry(place);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A part of the window filled with a colour, that counts its drawings.
class Swatch : public PaintCounter
{
public:
    using PaintCounter::PaintCounter;
    QColor colour = Qt::darkCyan;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PaintCounter::paintEvent(event);
        QPainter(this).fillRect(rect(), colour);
    }
};

// What the window shows: the pixels drawn into its backing store.
QImage shownPixels(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    const auto *pixels = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    return pixels ? pixels->copy() : QImage();
}

} // namespace

// A sheet sits inside the room its window leaves, centred, never past the
// window's edges.
TEST(WindowSheet, PlacesTheSheetInsideItsWindow)
{
    const int m = WindowSheet::margin;
    struct Case
    {
        QSize wanted;
        QSize least;
        QRect room;
        QRect placed;
    };
    const QList<Case> cases = {
            {{460, 520}, {0, 0}, {0, 0, 1220, 780}, {380, 130, 460, 520}},
            {{460, 520}, {0, 0}, {0, 0, 1000, 650}, {270, 65, 460, 520}},
            // Too tall for a small window: as tall as the room less the margins.
            {{480, 900}, {0, 0}, {0, 0, 1220, 700}, {370, m, 480, 700 - 2 * m}},
            // Never smaller than the least the sheet can take; then from the top.
            {{480, 900}, {480, 600}, {0, 0, 1000, 500}, {260, 0, 480, 600}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowSheet::placement(c.wanted, c.least, c.room), c.placed)
                << c.room.width() << "x" << c.room.height();
}

// The sheet is drawn inside the window over a backdrop that covers it, not
// as a window of its own; the window's commands wait while it shows, and
// the focus stays in the sheet.
TEST(WindowSheet, BelongsToItsWindowAndHoldsItsCommands)
{
    QWidget window;
    window.resize(1000, 650);
    auto *field = new QLineEdit(&window);
    int commands = 0;
    auto *command = new QAction(&window);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    window.addAction(command);
    QObject::connect(command, &QAction::triggered, [&commands] { ++commands; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QDialog *dialog = WindowSheet::create(field);
    dialog->resize(460, 520);
    auto *layout = new QVBoxLayout(dialog);
    auto *name = new QLineEdit(dialog);
    auto *button = new QPushButton(QStringLiteral("Crea"), dialog);
    layout->addWidget(name);
    layout->addWidget(button);
    dialog->open();

    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->window(), &window);
    WindowSheet *backdrop = WindowSheet::of(dialog);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(backdrop->geometry(), window.rect());
    EXPECT_EQ(dialog->geometry(), QRect(270, 65, 460, 520));
    // The window below takes no click: the backdrop lies over it.
    EXPECT_EQ(window.childAt(field->geometry().center()), backdrop);

    // Opened, the sheet takes the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    QTest::keyClick(name, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(commands, 0);
    // Focus sent out of the sheet comes back into it.
    field->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));

    // The window follows a new size; the sheet stays centred.
    window.resize(1220, 780);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backdrop->geometry() == window.rect(); }));
    EXPECT_EQ(dialog->geometry(), QRect(380, 130, 460, 520));

    dialog->reject();
    EXPECT_FALSE(backdrop->isVisible());
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(commands, 1);

    const QPointer<WindowSheet> gone = backdrop;
    delete dialog;
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
}

// Closing a sheet gives the focus back to the control that had it before,
// the one under a sheet above it included.
TEST(WindowSheet, GivesTheFocusBackWhereItWas)
{
    QWidget window;
    window.resize(1000, 650);
    auto *row = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    row->addWidget(first);
    row->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus(Qt::TabFocusReason);

    const auto sheetWithAField = [&window] {
        QDialog *dialog = WindowSheet::create(&window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLineEdit(dialog));
        dialog->open();
        return dialog;
    };
    QDialog *lower = sheetWithAField();
    auto *lowerField = lower->findChild<QLineEdit *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lowerField->hasFocus(); }));
    QDialog *upper = sheetWithAField();
    auto *upperField = upper->findChild<QLineEdit *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return upperField->hasFocus(); }));

    QTest::keyClick(upperField, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lowerField->hasFocus(); }));
    QTest::keyClick(lowerField, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
}

// The window's close button, or the desktop's close key, closes the sheet
// the window shows, as Escape does, and leaves the window open.
TEST(WindowSheet, AClosingWindowFirstClosesItsSheet)
{
    QWidget window;
    window.resize(1000, 650);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog *dialog = WindowSheet::create(&window);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLineEdit(dialog));
    QSignalSpy rejected(dialog, &QDialog::rejected);
    dialog->open();

    EXPECT_FALSE(window.close());
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(window.isVisible());

    // With no sheet up, the window closes.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// A question asked by a control inside the window is a sheet of the whole
// window: it opens on its cancel button, which Return, Space and Escape all
// answer with, and it goes with the control that asked it.
TEST(WindowSheet, AQuestionFromAControlIsASheetOfItsWindowThatOpensOnCancel)
{
    QWidget window;
    window.resize(1000, 650);
    auto *column = new QVBoxLayout(&window);
    auto *panel = new QWidget(&window);
    column->addWidget(panel);
    auto *field = new QLineEdit(panel);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
        auto *box = new QuestionSheet(panel);
        box->setText(QStringLiteral("Eliminare “Alfa”?"));
        QPushButton *remove =
                box->addButton(QStringLiteral("Elimina"), QuestionSheet::Role::Destructive);
        QPushButton *cancel =
                box->addButton(QStringLiteral("Annulla"), QuestionSheet::Role::Cancel);
        int removed = 0;
        QObject::connect(remove, &QAbstractButton::clicked, [&removed] { ++removed; });
        const QPointer<QuestionSheet> asked = box;
        box->ask();

        EXPECT_FALSE(box->isWindow());
        EXPECT_EQ(box->parentWidget(), &window);
        ASSERT_NE(WindowSheet::of(box), nullptr);
        EXPECT_EQ(WindowSheet::of(box)->geometry(), window.rect());
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->hasFocus(); }))
                << key << " "
                << (QApplication::focusWidget()
                            ? QApplication::focusWidget()->metaObject()->className()
                            : "nothing");
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.isNull(); })) << key;
        EXPECT_EQ(removed, 0) << key;
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); })) << key;
    }

    auto *box = new QMessageBox(panel);
    box->addButton(QMessageBox::Ok);
    WindowSheet::adopt(box);
    box->open();
    const QPointer<QMessageBox> asked = box;
    delete panel;
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.isNull(); }));
}

// A sheet whose first control is a button opens in its first field, where
// what the user types goes.
TEST(WindowSheet, OpensInItsFirstField)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QDialog *dialog = WindowSheet::create(&window);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QPushButton(QStringLiteral("Chiudi"), dialog));
    auto *message = new QPlainTextEdit(dialog);
    layout->addWidget(message);
    dialog->open();
    EXPECT_TRUE(QTest::qWaitFor([message] { return message->hasFocus(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("prova"));
    EXPECT_EQ(message->toPlainText(), QStringLiteral("prova"));
}

// While a sheet shows, the window under its backdrop is drawn again only
// where the sheet's frame and shadow moved: a layout pass that leaves the
// sheet in place draws nothing, a sheet that grows draws around itself, and
// the whole backdrop is drawn again only when the window's size changes.
TEST(WindowSheet, DrawsTheWindowBeneathAgainOnlyWhereTheSheetMoved)
{
    struct Case
    {
        const char *change;
        std::function<void(QWidget &, QDialog *)> act;
        bool nearDrawn;
        bool farDrawn;
    };
    const QList<Case> cases = {
            {"a layout pass over the same sheet",
             [](QWidget &, QDialog *dialog) {
                 QCoreApplication::postEvent(dialog, new QEvent(QEvent::LayoutRequest));
             },
             false, false},
            {"a sheet that grows", [](QWidget &, QDialog *dialog) { dialog->resize(300, 240); },
             true, false},
            {"a window resized", [](QWidget &window, QDialog *) { window.resize(1010, 650); }, true,
             true},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(1000, 650);
        // Centred, the sheet spans (350, 225) to (650, 425), its shadow a
        // little further; grown, its shadow reaches the part below it.
        auto *near = new PaintCounter(&window, QRect(350, 450, 300, 10));
        auto *far = new PaintCounter(&window, QRect(0, 0, 60, 60));
        auto *marker = new PaintCounter(&window, QRect(940, 0, 60, 60));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QDialog *dialog = WindowSheet::create(&window);
        dialog->resize(300, 200);
        dialog->open();
        ASSERT_EVENTUALLY(dialog->isVisible() && far->paints > 0 && near->paints > 0);
        // The marker drawn again shows that the window has drawn all it had
        // waiting: its parts are drawn together.
        int marks = marker->paints;
        marker->update();
        ASSERT_EVENTUALLY(marker->paints > marks);
        near->paints = far->paints = 0;
        c.act(window, dialog);
        marks = marker->paints;
        marker->update();
        ASSERT_EVENTUALLY(marker->paints > marks);
        EXPECT_EQ(near->paints > 0, c.nearDrawn) << c.change;
        EXPECT_EQ(far->paints > 0, c.farDrawn) << c.change;
        dialog->reject();
        delete dialog;
    }
}

// A sheet appears over the window as it stands drawn, dimming its pixels in
// place rather than drawing the whole window again beneath the backdrop,
// and looks just as the window drawn live beneath it does. What changes
// beneath once it shows is drawn, dimmed.
TEST(WindowSheet, AppearsOverTheWindowAsDrawnAndLooksAsDrawnLive)
{
    QWidget window;
    window.resize(800, 500);
    // Away from the sheet and from where the new sheet stood before it was
    // placed, both drawn again as the sheet comes in.
    auto *beneath = new Swatch(&window, QRect(20, 380, 200, 100));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EVENTUALLY(beneath->paints > 0);
    QDialog *dialog = WindowSheet::create(&window);
    dialog->resize(300, 200);
    // Drawn whole now, nothing left waiting to be drawn.
    window.repaint();
    const QImage plain = shownPixels(window);
    const int drawn = beneath->paints;
    // The middle of the part beneath, in the window's pixels.
    const QPoint spot = QPoint(120, 430) * (qreal(plain.width()) / window.width());

    dialog->open();
    ASSERT_EVENTUALLY(dialog->isVisible() && shownPixels(window) != plain);
    EXPECT_EQ(beneath->paints, drawn) << "the window beneath drawn again";
    const QImage dimmed = shownPixels(window);
    EXPECT_LT(qGray(dimmed.pixel(spot)), qGray(plain.pixel(spot)));
    window.repaint();
    EXPECT_EQ(shownPixels(window), dimmed) << "dimmed in place unlike the window drawn live";

    beneath->colour = Qt::darkMagenta;
    beneath->update();
    ASSERT_EVENTUALLY(shownPixels(window).pixel(spot) != dimmed.pixel(spot));
    const QImage changed = shownPixels(window);
    window.repaint();
    EXPECT_EQ(shownPixels(window), changed) << "the change beneath drawn other than dimmed";
    dialog->reject();
    delete dialog;
}

// A sheet's corners are rounded: past their curve the window beneath shows,
// blended into the sheet along it. The sheet stays opaque within its
// curve: drawing inside it draws nothing of the window beneath.
TEST(WindowSheet, HasRoundedCornersAndDrawsNothingBeneathAsItChanges)
{
    QWidget window;
    window.resize(800, 500);
    auto *beneath = new Swatch(&window, window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QDialog *dialog = WindowSheet::create(&window);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(white);
    auto *inside = new Swatch(dialog, QRect(60, 60, 100, 40));
    dialog->resize(300, 200);
    dialog->open();
    ASSERT_EVENTUALLY(dialog->isVisible() && inside->paints > 0);
    window.repaint();

    const QImage shown = shownPixels(window);
    const qreal ratio = qreal(shown.width()) / window.width();
    const QPointF corner = dialog->geometry().topLeft();
    const auto grey = [&](QPointF at) {
        return qGray(shown.pixel((at * ratio).toPoint()));
    };
    const qreal r = WindowSheet::radius;
    EXPECT_EQ(grey(corner + QPointF(r, r)), 255) << "within the curve";
    EXPECT_EQ(grey(corner + QPointF(r, 0.5)), 255) << "along the top edge";
    // Near the corner: the dimmed window beneath past the curve, and a
    // blend where the curve crosses the pixels.
    const int outside = grey(corner + QPointF(0.5, 0.5));
    EXPECT_LT(outside, 200);
    int blended = 0;
    const QPoint cornerPixel = (corner * ratio).toPoint();
    const int reach = int(r * ratio / 2);
    for (int y = 0; y < reach; ++y) {
        for (int x = 0; x < reach; ++x) {
            const int now = qGray(shown.pixel(cornerPixel + QPoint(x, y)));
            blended += now > outside + 20 && now < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(blended, 0);

    // Once the sheet has the focus and nothing waits to be drawn.
    ASSERT_EVENTUALLY(dialog->hasFocus());
    window.repaint();
    beneath->paints = 0;
    const int drawn = inside->paints;
    dialog->update();
    ASSERT_EVENTUALLY(inside->paints > drawn);
    EXPECT_EQ(beneath->paints, 0) << "the window beneath drawn again";
    dialog->reject();
    delete dialog;
}
