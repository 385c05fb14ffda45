#include "pdf/PDFTextLayout.h"
#include "pdf/PDFTextStyle.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

TEST(PDFStyleEntry, WritesFontSizeColourAndAlignment)
{
    struct Case
    {
        PDFTextStyle style;
        const char *entry;
    };
    const Case cases[] = {
            {{}, "Helvetica|16.0|D6336C|0"},
            {{QStringLiteral("Times-Roman"), 12.5, 0x1971C2, PDFTextAlign::Center},
             "Times-Roman|12.5|1971C2|2"},
            {{QStringLiteral("Helvetica"), 16, 0xD6336C, PDFTextAlign::Right},
             "Helvetica|16.0|D6336C|1"},
            {{QStringLiteral("Courier"), 0.1 + 0.2, 0xFF000000u | 0x0A0B0C, PDFTextAlign::Left},
             "Courier|0.30000000000000004|0A0B0C|0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PDFStyleEntry::encode(c.style), QString::fromLatin1(c.entry)) << c.entry;
}

TEST(PDFStyleEntry, ReadsOverTheAnnotationsOwnStyle)
{
    PDFTextStyle copied{QStringLiteral("Times-Roman"), 9, 0x123456, PDFTextAlign::Center};
    struct Case
    {
        const char *entry;
        bool applied;
        PDFTextStyle result;
    };
    const Case cases[] = {
            {"Courier|12.0|1971C2|1",
             true,
             {QStringLiteral("Courier"), 12, 0x1971C2, PDFTextAlign::Right}},
            // An empty size leaves three fields: nothing changes.
            {"Courier||1971C2|1", false, copied},
            {"Courier|grande|1971C2|2",
             true,
             {QStringLiteral("Courier"), 16, 0x1971C2, PDFTextAlign::Center}},
            {"Comic Sans|20|1971C2|0",
             true,
             {QStringLiteral("Helvetica"), 20, 0x1971C2, PDFTextAlign::Left}},
            {"Helvetica|20|viola|7",
             true,
             {QStringLiteral("Helvetica"), 20, 0x123456, PDFTextAlign::Left}},
            {"Helvetica|20|+FF1971C2|x|extra",
             true,
             {QStringLiteral("Helvetica"), 20, 0x1971C2, PDFTextAlign::Left}},
    };
    for (const Case &c : cases) {
        PDFTextStyle style = copied;
        EXPECT_EQ(PDFStyleEntry::apply(QString::fromLatin1(c.entry), style), c.applied) << c.entry;
        EXPECT_EQ(style, c.result) << c.entry;
    }
}

TEST(PDFTextLayout, BoxesFitTheirTextFromTheTopLeftCorner)
{
    const PDFTextStyle style; // Helvetica 16
    EXPECT_DOUBLE_EQ(PDFTextLayout::pad(16), 20.4);
    const QRectF corner(100, 700, 0, 0);
    const QSizeF measured = PDFTextLayout::measure(QStringLiteral("Ciao"), style);
    const QRectF box = PDFTextLayout::fit(corner, QStringLiteral("Ciao"), style);
    EXPECT_DOUBLE_EQ(box.left(), 100);
    EXPECT_DOUBLE_EQ(box.bottom(), 700); // the top edge stays
    EXPECT_NEAR(box.width(), std::ceil(measured.width()) * 1.06 + 1.6 * 20.4, 1e-9);
    EXPECT_NEAR(box.height(), std::ceil(measured.height()) + 0.9 * 20.4, 1e-9);
    // A last empty line counts; an empty text is one space wide, or the minimum.
    const QRectF taller = PDFTextLayout::fit(corner, QStringLiteral("Ciao\n"), style);
    EXPECT_NEAR(taller.height() - box.height(), PDFTextLayout::metrics(style).lineSpacing(), 1);
    EXPECT_DOUBLE_EQ(PDFTextLayout::fit(corner, QString(), style, 140).width(), 140);
    // The text stands centred in its box.
    const QRectF text = PDFTextLayout::textRect(box, QStringLiteral("Ciao"), style);
    EXPECT_NEAR(text.center().y(), box.center().y() + 0.5, 0.01);
    EXPECT_GT(text.left(), box.left());
    EXPECT_LT(text.right(), box.right());
}

TEST(PDFTextLayout, BulletsGoOnAndComeOff)
{
    const QString b = PDFTextLayout::bullet;
    struct Case
    {
        QString text;
        QString bulleted;
    };
    const QList<Case> cases{
            {QStringLiteral("a\n\nb"), b + "a\n\n" + b + "b"},
            {b + "a\n\n" + b + "b", QStringLiteral("a\n\nb")},
            {QString(), b},
            {QStringLiteral("  \nx"), b + "  \n" + b + "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PDFTextLayout::bulleted(c.text), c.bulleted) << c.text.toStdString();
}

TEST(PDFTextLayout, ReturnContinuesOrEndsAList)
{
    const QString b = PDFTextLayout::bullet;
    const auto next = PDFTextLayout::bulletContinuation(b + "uno", 5);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text, b + "uno\n" + b);
    EXPECT_EQ(next->caret, 8);
    const auto ended = PDFTextLayout::bulletContinuation(b + "uno\n" + b, 8);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->text, b + "uno\n");
    EXPECT_EQ(ended->caret, 6);
    EXPECT_FALSE(PDFTextLayout::bulletContinuation(QStringLiteral("uno"), 3));
}

TEST(PDFTextLayout, TextMeasuresAsOtherViewersDrawTheStandardFonts)
{
    // Widths of the standard fonts' metrics, in thousandths of the size: a
    // box fits its text in every viewer only when the reader measures alike.
    const struct
    {
        const char *font;
        const char *text;
        double thousandths;
    } cases[] = {
            {"Helvetica", "MMMM", 4 * 833},
            {"Helvetica-Bold", "MMMM", 4 * 833},
            {"Times-Roman", "MMMM", 4 * 889},
            {"Courier", "MMMM", 4 * 600},
    };
    for (const auto &c : cases) {
        PDFTextStyle style;
        style.font = QString::fromLatin1(c.font);
        style.size = 20;
        EXPECT_NEAR(PDFTextLayout::measure(QString::fromLatin1(c.text), style).width(),
                    c.thousandths / 1000 * 20, 0.5)
                << c.font;
    }
}
