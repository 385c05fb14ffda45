#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt that its Italian catalogues leave out, such as the kind the
// file dialog gives a folder: asked after the catalogues, so a text they
// translate is theirs.
class QtTextsMissingInItalian : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        struct Text
        {
            const char *context;
            const char *source;
            const char *italian;
        };
        static constexpr Text texts[] = {
                {"QAbstractFileIconProvider", "Folder", "Cartella"},
                {"QAbstractFileIconProvider", "Drive", "Unità"},
                {"QAbstractFileIconProvider", "File", "File"},
        };
        if (!context || !sourceText)
            return {};
        for (const Text &text : texts) {
            if (qstrcmp(context, text.context) == 0 && qstrcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.italian);
        }
        return {};
    }
};

} // namespace

QTranslator *QtTranslations::installItalian()
{
    // Installed first, so asked last; once for the run.
    const QString fillerName = QStringLiteral("QtTextsMissingInItalian");
    if (!QCoreApplication::instance()->findChild<QTranslator *>(fillerName,
                                                                Qt::FindDirectChildrenOnly)) {
        auto *filler = new QtTextsMissingInItalian(QCoreApplication::instance());
        filler->setObjectName(fillerName);
        QCoreApplication::installTranslator(filler);
    }

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        qWarning().noquote() << "Plumora: Qt's Italian texts (qtbase_it.qm) are not in" << folder
                             << "- Qt's own texts stay in English";
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
