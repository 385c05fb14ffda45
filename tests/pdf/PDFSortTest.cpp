#include "PDFFixture.h"

#include "pdf/PDFItem.h"

#include <gtest/gtest.h>

namespace {

const QDateTime noon(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC);

QStringList titles(const QList<PDFItem> &items)
{
    QStringList result;
    for (const PDFItem &item : items)
        result.append(item.title);
    return result;
}

} // namespace

TEST(PDFSort, RawValuesAndLabels)
{
    const struct
    {
        PDFSort sort;
        const char *raw;
        const char *label;
    } cases[] = {
            {PDFSort::Opened, "opened", "Aperti di recente"},
            {PDFSort::Added, "added", "Data di importazione"},
            {PDFSort::Title, "title", "Titolo"},
    };
    ASSERT_EQ(PDFSorts::all(), (QList<PDFSort>{PDFSort::Opened, PDFSort::Added, PDFSort::Title}));
    for (const auto &entry : cases) {
        EXPECT_EQ(PDFSorts::raw(entry.sort), QString::fromUtf8(entry.raw));
        EXPECT_EQ(PDFSorts::label(entry.sort), QString::fromUtf8(entry.label));
        EXPECT_EQ(PDFSorts::fromRaw(QString::fromUtf8(entry.raw)), entry.sort);
    }
    EXPECT_FALSE(PDFSorts::fromRaw(QStringLiteral("Opened")).has_value());
}

TEST(PDFSort, TitlesSortAsFileNamesAndTiesKeepIndexOrder)
{
    PDFItem copy = PDFFiles::item(QStringLiteral("Capitolo 2"), noon);
    copy.addedAt = noon.addSecs(-5);
    const QList<PDFItem> items{
            PDFFiles::item(QStringLiteral("Capitolo 10"), noon),
            PDFFiles::item(QStringLiteral("Capitolo 2"), noon),
            PDFFiles::item(QStringLiteral("appunti"), noon),
            PDFFiles::item(QStringLiteral("Bilancio"), noon),
            copy,
    };
    const QList<PDFItem> byTitle = PDFSorts::sorted(items, PDFSort::Title);
    EXPECT_EQ(titles(byTitle),
              (QStringList{"appunti", "Bilancio", "Capitolo 2", "Capitolo 2", "Capitolo 10"}));
    EXPECT_EQ(byTitle.at(2).id, items.at(1).id); // identical titles in index order
    EXPECT_EQ(byTitle.at(3).id, copy.id);
}

TEST(PDFSort, DatesPutTheLatestFirstAndTiesKeepIndexOrder)
{
    PDFItem older = PDFFiles::item(QStringLiteral("Vecchio"), noon.addDays(-3));
    older.openedAt = noon.addSecs(60);
    const PDFItem first = PDFFiles::item(QStringLiteral("Primo"), noon);
    const PDFItem second = PDFFiles::item(QStringLiteral("Secondo"), noon);
    const QList<PDFItem> items{first, older, second};
    EXPECT_EQ(titles(PDFSorts::sorted(items, PDFSort::Opened)),
              (QStringList{"Vecchio", "Primo", "Secondo"}));
    EXPECT_EQ(titles(PDFSorts::sorted(items, PDFSort::Added)),
              (QStringList{"Primo", "Secondo", "Vecchio"}));
}
