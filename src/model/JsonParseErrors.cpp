/*
 * Turns RapidJSON's parse error codes into Italian phrases and sets them, with the byte offset,
 * into one message. The phrases start in lower case because describe() puts them after a colon.
 */
#include "model/JsonParseErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace JsonParseErrors {

QString reason(rapidjson::ParseErrorCode code)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a code added to the enum. Such a code still gets the general phrase after the switch.
    switch (code) {
    case rapidjson::kParseErrorNone:
        return u"nessun errore"_s;
    case rapidjson::kParseErrorDocumentEmpty:
        return u"il file è vuoto"_s;
    case rapidjson::kParseErrorDocumentRootNotSingular:
        return u"dopo il valore principale ne segue un altro"_s;
    case rapidjson::kParseErrorValueInvalid:
        return u"un valore non è valido"_s;
    case rapidjson::kParseErrorObjectMissName:
        return u"manca il nome di un campo"_s;
    case rapidjson::kParseErrorObjectMissColon:
        return u"mancano i due punti dopo il nome di un campo"_s;
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        return u"manca una virgola o una '}' dopo un campo"_s;
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        return u"manca una virgola o una ']' dopo un elemento di una lista"_s;
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        // The doubled backslash is needed: a single one before u would begin a universal character
        // name in the literal.
        return u"una cifra esadecimale dopo \\u non è valida"_s;
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        return u"una coppia di surrogati Unicode non è valida"_s;
    case rapidjson::kParseErrorStringEscapeInvalid:
        return u"un carattere di escape non è valido"_s;
    case rapidjson::kParseErrorStringMissQuotationMark:
        return u"manca la virgoletta che chiude un testo"_s;
    case rapidjson::kParseErrorStringInvalidEncoding:
        return u"un testo non è UTF-8 valido"_s;
    case rapidjson::kParseErrorNumberTooBig:
        return u"un numero è troppo grande"_s;
    case rapidjson::kParseErrorNumberMissFraction:
        return u"mancano le cifre dopo il punto decimale di un numero"_s;
    case rapidjson::kParseErrorNumberMissExponent:
        return u"manca l'esponente di un numero"_s;
    // RapidJSON reports this when a handler returns false, so the text itself may be well formed.
    case rapidjson::kParseErrorTermination:
        return u"la lettura si è interrotta"_s;
    case rapidjson::kParseErrorUnspecificSyntaxError:
        break;
    }
    return u"errore di sintassi"_s;
}

QString describe(rapidjson::ParseErrorCode code, qint64 offset)
{
    // Both values go into one arg() call, which fills the places in a single pass; chained calls
    // would take a "%2" inside the reason for a place. An invalid value at byte 12 gives "JSON non
    // valido: un valore non è valido (posizione 12)".
    return u"JSON non valido: %1 (posizione %2)"_s.arg(reason(code), QString::number(offset));
}

} // namespace JsonParseErrors
