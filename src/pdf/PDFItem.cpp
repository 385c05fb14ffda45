#include "pdf/PDFItem.h"

#include "appearance/Styles.h"
#include "platform/NameCollation.h"

#include <QCoreApplication>

#include <algorithm>

namespace PDFSorts {

namespace {

constexpr RawValueTable<PDFSort, 3> sorts{{{
        {PDFSort::Opened, "opened"_L1},
        {PDFSort::Added, "added"_L1},
        {PDFSort::Title, "title"_L1},
}}};

} // namespace

QList<PDFSort> all()
{
    const auto cases = sorts.all();
    return QList<PDFSort>(cases.begin(), cases.end());
}

QString raw(PDFSort sort)
{
    return sorts.raw(sort);
}

std::optional<PDFSort> fromRaw(const QString &text)
{
    return sorts.fromRaw(text);
}

QString label(PDFSort sort)
{
    switch (sort) {
    case PDFSort::Opened:
        return QCoreApplication::translate("PDFSort", "Aperti di recente");
    case PDFSort::Added:
        return QCoreApplication::translate("PDFSort", "Data di importazione");
    case PDFSort::Title:
        return QCoreApplication::translate("PDFSort", "Titolo");
    }
    return {};
}

bool lessThan(const PDFItem &a, const PDFItem &b, PDFSort sort)
{
    switch (sort) {
    case PDFSort::Opened:
        return a.openedAt > b.openedAt;
    case PDFSort::Added:
        return a.addedAt > b.addedAt;
    case PDFSort::Title:
        return NameCollation::compare(a.title, b.title) < 0;
    }
    return false;
}

QList<PDFItem> sorted(QList<PDFItem> items, PDFSort sort)
{
    std::stable_sort(items.begin(), items.end(),
                     [sort](const PDFItem &a, const PDFItem &b) { return lessThan(a, b, sort); });
    return items;
}

} // namespace PDFSorts
