#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>

// Reads the typed fields of one JSON object, for the small files kept beside
// the library (the PDF index).
//
// A key that is absent and a key that holds null read alike: as nothing when
// the field is optional, as a failure when it is required. A present value of
// the wrong JSON type is a failure; there is no coercion between types. An
// integer is a whole number within the range of int (1.0 is one, 1.5 and 1e40
// are not integers).
//
// The first failure sticks: every later read returns nothing and leaves the
// error as it was, so a decoder reads all its fields and checks once at the end.
class JsonFields
{
public:
    enum class Need { Optional, Required };

    // How a failure on one key is worded.
    enum class Wording {
        // "\"key\": not a string"; a required key is "missing" or "null".
        KeyColon,
        // "\"key\" is not a string"; a required key holding null is "missing" too.
        KeyIs,
    };

    // Every error is put after "<path>: " when path is not empty.
    explicit JsonFields(const QJsonObject &object, Wording wording = Wording::KeyColon,
                        QString path = {});

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    // Copies the error, if any, to *error (when error is not null) and says
    // whether reading went well.
    bool finish(QString *error) const;

    // Records a failure, unless one is recorded already.
    void fail(const QString &message);
    // Records a failure on key, worded as "not a UUID" and the like are.
    void failKey(QLatin1StringView key, QLatin1StringView problem);

    std::optional<QJsonValue> value(QLatin1StringView key, Need need = Need::Optional);
    std::optional<QString> string(QLatin1StringView key, Need need = Need::Optional);
    std::optional<bool> boolean(QLatin1StringView key, Need need = Need::Optional);
    std::optional<int> integer(QLatin1StringView key, Need need = Need::Optional);
    std::optional<double> number(QLatin1StringView key, Need need = Need::Optional);
    std::optional<QJsonArray> array(QLatin1StringView key, Need need = Need::Optional);
    std::optional<QJsonObject> object(QLatin1StringView key, Need need = Need::Optional);
    // An optional array of strings; empty when absent. A bad element fails as
    // "key[index]: not a string".
    QStringList strings(QLatin1StringView key);

    // The path of one element of an array under key: "key[index]".
    static QString elementPath(QLatin1StringView key, qsizetype index);

private:
    // The object's members, read once: finding a key among the few members
    // an object has is cheaper than a lookup in the object for every field
    // the format knows.
    struct Member
    {
        QString key;
        QJsonObject::const_iterator at;
    };

    QVarLengthArray<Member, 16> m_members;
    Wording m_wording;
    QString m_path;
    QString m_error;
};
