#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// RapidJSON refuses escaped lone surrogates ("\ud800" without its pair), which
// QString holds and JSON writers escape. Input that has them is read a second
// time with every escaped surrogate, and every U+FDD0 already there, written
// as two characters the parser accepts: U+FDD0 and U+E000 plus the unit's
// offset from U+D800, or U+FDD0 twice for U+FDD0 itself. restore() turns the
// texts read that way back into what the input held.
namespace JsonStandIns {

// Whether the JSON text holds an escaped surrogate.
bool needed(QByteArrayView json);
QByteArray apply(QByteArrayView json);
QString restore(QString text);

} // namespace JsonStandIns
