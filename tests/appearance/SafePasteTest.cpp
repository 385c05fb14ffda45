#include "appearance/SafePaste.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A text field of each kind Qt has, with what it holds.
struct Field
{
    const char *name;
    std::function<QWidget *()> make;
    std::function<QString(const QWidget *)> text;
};

const Field fields[] = {
        {"rich text edit", [] { return new QTextEdit; },
         [](const QWidget *w) {
             return static_cast<const QTextEdit *>(w)->toPlainText();
         }},
        {"plain text edit, rich text refused",
         [] {
             auto *edit = new QTextEdit;
             edit->setAcceptRichText(false);
             return edit;
         },
         [](const QWidget *w) {
             return static_cast<const QTextEdit *>(w)->toPlainText();
         }},
        {"plain text edit", [] { return new QPlainTextEdit; },
         [](const QWidget *w) {
             return static_cast<const QPlainTextEdit *>(w)->toPlainText();
         }},
        {"line edit", [] { return new QLineEdit; },
         [](const QWidget *w) {
             return static_cast<const QLineEdit *>(w)->text();
         }},
};

// Puts the data on the clipboard, types a word in the field and pastes with
// each of the desktop's paste keys; what the field then holds.
QString typedThenPasted(const Field &field, QMimeData *data)
{
    QApplication::clipboard()->setMimeData(data);
    const std::unique_ptr<QWidget> widget(field.make());
    widget->show();
    widget->activateWindow();
    if (!QTest::qWaitForWindowActive(widget.get()))
        return QStringLiteral("<not shown>");
    widget->setFocus();
    QTest::keyClicks(widget.get(), QStringLiteral("ciao"));
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Paste))
        QTest::keyClick(widget.get(), keys[0].key(), keys[0].keyboardModifiers());
    return field.text(widget.get());
}

} // namespace

// A clipboard that no program owns hands out data with no format at all, as
// X11's does before anything was copied: a paste of it into any text field
// leaves the field as it was, and the program running.
TEST(SafePaste, APasteOfNothingLeavesEveryTextFieldAsItWas)
{
    SafePaste::install();
    for (const Field &field : fields)
        EXPECT_EQ(typedThenPasted(field, new QMimeData), QStringLiteral("ciao")) << field.name;
}

// A picture pasted into a field that only takes text leaves the text as it
// was; a text of some megabytes is taken whole.
TEST(SafePaste, APictureLeavesATextFieldAsItWasAndAHugeTextIsTakenWhole)
{
    SafePaste::install();
    for (const Field &field : fields) {
        auto *picture = new QMimeData;
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::red);
        picture->setImageData(image);
        EXPECT_EQ(typedThenPasted(field, picture), QStringLiteral("ciao")) << field.name;
    }
    const QString huge = QStringLiteral("parola ").repeated(40000); // 280,000 characters
    for (const Field &field : fields) {
        auto *text = new QMimeData;
        text->setText(huge);
        const QString held = typedThenPasted(field, text);
        // A line edit keeps at most its longest text.
        if (qstrcmp(field.name, "line edit") == 0)
            EXPECT_TRUE(held.startsWith(QStringLiteral("ciaoparola parola "))) << field.name;
        else
            EXPECT_EQ(held.size(), 4 + 2 * huge.size()) << field.name; // pasted by both keys
    }
}
