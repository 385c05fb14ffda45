#include "store/Store.h"

#include "StorePrinters.h"

#include <gtest/gtest.h>

namespace {

struct MarkdownCase
{
    const char *name;
    QString title;
    QString body;
    QStringList tags;
    bool rich;
    QString expected;
};

class NoteMarkdown : public testing::TestWithParam<MarkdownCase>
{
};

TEST_P(NoteMarkdown, HasTitleTagsContentAndAFinalLineFeed)
{
    const MarkdownCase &c = GetParam();
    Note note;
    note.title = c.title;
    note.setBody(c.body);
    note.tags = c.tags;
    if (c.rich)
        note.rich = RichDoc::fromMarkdown(u"**Grassetto** ricco"_qs);
    EXPECT_EQ(Store::markdown(note), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, NoteMarkdown,
        testing::Values(MarkdownCase{"Empty", {}, {}, {}, false, u"# Senza titolo\n\n\n"_qs},
                        MarkdownCase{"PlainBodyAsStored",
                                     u"Viaggio"_qs,
                                     u"riga 1\n\n- [ ] treno"_qs,
                                     {},
                                     false,
                                     u"# Viaggio\n\nriga 1\n\n- [ ] treno\n"_qs},
                        MarkdownCase{"TagsInStoredOrder",
                                     u"Città"_qs,
                                     u"testo"_qs,
                                     {u"zeta"_qs, u"alfa"_qs},
                                     false,
                                     u"# Città\n\n#zeta #alfa\n\ntesto\n"_qs},
                        MarkdownCase{"TitleFromTheBody",
                                     {},
                                     u"\n\nPrima riga 🍵\nseconda"_qs,
                                     {},
                                     false,
                                     u"# Prima riga 🍵\n\nPrima riga 🍵\n\nseconda\n"_qs},
                        MarkdownCase{"RichDocumentWinsOverBody",
                                     u"Ricca"_qs,
                                     u"ignorato"_qs,
                                     {},
                                     true,
                                     u"# Ricca\n\n**Grassetto** ricco\n"_qs}),
        [](const testing::TestParamInfo<MarkdownCase> &info) {
            return std::string(info.param.name);
        });

} // namespace
