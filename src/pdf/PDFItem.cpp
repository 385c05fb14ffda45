#include "pdf/PDFItem.h"

#include "platform/NameCollation.h"

#include <QCoreApplication>

#include <algorithm>

namespace PDFSorts {

QList<PDFSort> all()
{
    return {PDFSort::Opened, PDFSort::Added, PDFSort::Title};
}

QString raw(PDFSort sort)
{
    switch (sort) {
    case PDFSort::Opened:
        return QStringLiteral("opened");
    case PDFSort::Added:
        return QStringLiteral("added");
    case PDFSort::Title:
        return QStringLiteral("title");
    }
    return {};
}

std::optional<PDFSort> fromRaw(const QString &text)
{
    for (PDFSort sort : all()) {
        if (raw(sort) == text)
            return sort;
    }
    return std::nullopt;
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
