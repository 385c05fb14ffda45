#include "importexport/EmojiPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QTextDocument *emojiTestDocument(const QString &words, QObject *owner)
{
    auto *text = new QTextDocument(owner);
    text->setDefaultFont(QFont(u"DejaVu Sans"_s, 12));
    QTextCursor(text).insertText(words);
    return text;
}

QList<QTextCharFormat> pictureFormats(const QTextDocument &text)
{
    QList<QTextCharFormat> pictures;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Neighbouring pictures of one look share a fragment.
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == EmojiPictures::objectType)
                pictures.append(QList<QTextCharFormat>(it.fragment().length(), format));
        }
    }
    return pictures;
}

} // namespace

TEST(EmojiPictures, OnlyCharactersWithoutOutlinesBecomePictures)
{
    struct Case
    {
        QString words;
        int pictures;
        QString left; // the text around the pictures
    };
    const Case cases[] = {
            // Characters the text's face or another one draws with outlines.
            {u"àèìòù — «virgolette» ☑ ☐ € ½ ☺"_s, 0, u"àèìòù — «virgolette» ☑ ☐ € ½ ☺"_s},
            {u"ciao 👉 a tutti"_s, 1, u"ciao \uFFFC a tutti"_s},
            // A skin tone and a joined family are one character each.
            {u"👋🏽👨‍👩‍👧"_s, 2, u"\uFFFC\uFFFC"_s},
            {u"📎📎"_s, 2, u"\uFFFC\uFFFC"_s},
            // A flag after another emoji is one picture, not two letters.
            {u"🍕🇮🇹"_s, 2, u"\uFFFC\uFFFC"_s},
    };
    QObject owner;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        QTextDocument *text = emojiTestDocument(c.words, &owner);
        EXPECT_EQ(EmojiPictures::replace(*text), c.pictures);
        EXPECT_EQ(text->toRawText(), c.left);
        const QList<QTextCharFormat> pictures = pictureFormats(*text);
        ASSERT_EQ(pictures.size(), c.pictures);
        for (const QTextCharFormat &picture : pictures) {
            const QImage image = EmojiPictures::pictureOf(*text, picture);
            ASSERT_FALSE(image.isNull());
            // A square as tall as the text's ascent, drawn at four times its size.
            const QSizeF size = text->documentLayout()
                                        ->handlerForObject(picture.objectType())
                                        ->intrinsicSize(text, 0, picture);
            EXPECT_EQ(size.width(), size.height());
            EXPECT_GT(size.height(), 8);
            EXPECT_LT(size.height(), 16);
            EXPECT_NEAR(image.height(), size.height() * 4, 1);
            bool ink = false;
            for (int y = 0; y < image.height() && !ink; ++y) {
                for (int x = 0; x < image.width() && !ink; ++x)
                    ink = qAlpha(image.pixel(x, y)) > 128;
            }
            EXPECT_TRUE(ink);
        }
    }
}

TEST(EmojiPictures, APictureKeepsTheCharactersLink)
{
    QObject owner;
    QTextDocument *text = emojiTestDocument({}, &owner);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(u"https://example.com"_s);
    QTextCursor(text).insertText(u"vai 👉 qui"_s, link);
    ASSERT_EQ(EmojiPictures::replace(*text), 1);
    const QList<QTextCharFormat> pictures = pictureFormats(*text);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first().anchorHref(), u"https://example.com"_s);
}
