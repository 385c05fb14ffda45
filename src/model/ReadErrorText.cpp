#include "model/ReadErrorText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace ReadErrorText {

namespace {

// One element of a list of the file, as the reader calls it.
QString place(const QString &list, int index)
{
    static const QHash<QString, QString> names{
            {u"folders"_s, u"cartella"_s},     {u"notes"_s, u"nota"_s},
            {u"sections"_s, u"sezione"_s},     {u"trash"_s, u"nota nel cestino"_s},
            {u"attachments"_s, u"allegato"_s}, {u"paras"_s, u"paragrafo"_s},
            {u"runs"_s, u"tratto"_s},          {u"tags"_s, u"etichetta"_s},
            {u"elements"_s, u"forma"_s},       {u"points"_s, u"punto"_s},
    };
    const QString number = QString::number(index + 1);
    const auto found = names.constFind(list);
    if (found != names.cend())
        return *found + u' ' + number;
    return u"elemento %1 di \"%2\""_s.arg(number, list);
}

// What is wrong with a value, or nothing for a problem the reader never gives.
std::optional<QString> problem(QStringView what)
{
    static const QHash<QString, QString> problems{
            {u"not a boolean"_s, u"non è vero o falso"_s},
            {u"not an integer"_s, u"non è un numero intero"_s},
            {u"not a number"_s, u"non è un numero"_s},
            {u"not a string"_s, u"non è un testo"_s},
            {u"not an array"_s, u"non è una lista"_s},
            {u"not an object"_s, u"non è un oggetto"_s},
            {u"not an array of arrays of strings"_s, u"non è una tabella di testi"_s},
            {u"not a UUID"_s, u"non è un identificativo valido"_s},
            {u"not a date"_s, u"non è una data valida"_s},
            {u"not an integer in range"_s, u"non è un numero intero ammesso"_s},
            {u"not a known case"_s, u"ha un valore che non è tra quelli conosciuti"_s},
            {u"null"_s, u"è vuoto (null)"_s},
    };
    const auto found = problems.constFind(what.toString());
    if (found == problems.cend())
        return std::nullopt;
    return *found;
}

} // namespace

QString inItalian(const QString &reason)
{
    static const QRegularExpression element(uR"re((\w+)\[(\d+)\](?:\.|: ))re"_s);
    static const QRegularExpression key(uR"re("(\w+)"(?:: | is ))re"_s);
    static const QRegularExpression kind(uR"re("(\w+)" (-?\d+) is not a (block|list) kind$)re"_s);

    QStringList places;
    QString field;
    qsizetype at = 0;
    for (;;) {
        const QRegularExpressionMatch inList =
                element.match(reason, at, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchorAtOffsetMatchOption);
        if (inList.hasMatch()) {
            places.append(place(inList.captured(1), inList.captured(2).toInt()));
            at = inList.capturedEnd();
            continue;
        }
        const QRegularExpressionMatch ofKind =
                kind.match(reason, at, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption);
        if (ofKind.hasMatch()) {
            field = ofKind.captured(1);
            const QString what = ofKind.captured(3) == u"block"_s ? u"paragrafo"_s : u"elenco"_s;
            const QString sentence = u"il campo \"%1\" vale %2, che non è un tipo di %3 noto"_s.arg(
                    field, ofKind.captured(2), what);
            return places.isEmpty() ? sentence : places.join(u", "_s) + u": "_s + sentence;
        }
        const QRegularExpressionMatch ofKey =
                key.match(reason, at, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
        if (!ofKey.hasMatch())
            break;
        at = ofKey.capturedEnd();
        const QStringView after = QStringView(reason).mid(at);
        if (after != u"missing" && !problem(after)) {
            // The key holds an object whose own reason follows.
            places.append(ofKey.captured(1) == u"rich"_s
                                  ? u"testo formattato"_s
                                  : u"campo \"%1\""_s.arg(ofKey.captured(1)));
            continue;
        }
        field = ofKey.captured(1);
        break;
    }
    const QStringView rest = QStringView(reason).mid(at);
    QString sentence;
    if (rest == u"not a JSON object" && places.isEmpty() && field.isEmpty())
        return u"il file non contiene un oggetto JSON"_s;
    if (rest == u"missing" && !field.isEmpty()) {
        sentence = u"manca il campo \"%1\""_s.arg(field);
    } else if (const std::optional<QString> wrong = problem(rest)) {
        if (field.isEmpty() && places.isEmpty())
            return reason;
        sentence = field.isEmpty() ? *wrong : u"il campo \"%1\" %2"_s.arg(field, *wrong);
    } else {
        return reason;
    }
    if (places.isEmpty())
        return sentence;
    return places.join(u", "_s) + (field.isEmpty() ? u" "_s : u": "_s) + sentence;
}

} // namespace ReadErrorText
