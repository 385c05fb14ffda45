#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The onboarding texts (tutorial, examples, quotations) live in JSON files
// compiled into the program under ":/onboarding/". A text that spans lines is
// written in them as an array of lines.
namespace ContentFiles {

// The object of the file at path (relative to ":/onboarding/"). A missing or
// malformed file is a fault of the build: it is reported and gives an empty
// object.
QJsonObject object(const QString &path);

// A text written as a string or as an array of lines (joined by "\n").
QString text(const QJsonValue &value);
QStringList strings(const QJsonValue &value);

} // namespace ContentFiles
