#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// What a feedback message is about, in the order of the form's picker.
enum class FeedbackKind { Bug, Idea, Other };

namespace FeedbackKinds {
QList<FeedbackKind> all();
QString rawValue(FeedbackKind kind); // "bug", "idea", "other"
QString label(FeedbackKind kind); // shown and sent: "Problema", "Idea", "Altro"
QString icon(FeedbackKind kind); // system symbol name
QString placeholder(FeedbackKind kind); // the empty message box's hint
} // namespace FeedbackKinds

// A description of the program and the system, sent when the user agrees.
struct FeedbackInfo
{
    QString version;
    QString device;
    QString system;
    QString language;

    static FeedbackInfo current();
};

// One message as the form holds it.
struct FeedbackMessage
{
    FeedbackKind kind = FeedbackKind::Bug;
    QString message; // as typed
    QString contact;
    QList<QByteArray> images; // JPEG bytes, at most three
    bool includeInfo = true;
};

// The body of the request and the reading of the answer.
namespace FeedbackRequest {

inline constexpr int timeoutMs = 30000;
inline constexpr char contentType[] = "text/plain;charset=utf-8";

// "token", "kind", "message", "contact" and "images" always; "version",
// "device", "system" and "language" when the message includes them.
QJsonObject object(const FeedbackMessage &message, const QString &token, const FeedbackInfo &info);
QByteArray body(const FeedbackMessage &message, const QString &token, const FeedbackInfo &info);

// The message arrived exactly when the answer is a JSON object holding true
// under "ok"; the HTTP status does not matter.
bool isDelivered(const QByteArray &answer);

// The message as text the user can pass on by other means: the kind, the
// e-mail address when given, the message as typed and, when the message
// includes them, the version and the system; attached pictures are only
// counted, since text cannot carry them.
QString plainText(const FeedbackMessage &message, const FeedbackInfo &info);

} // namespace FeedbackRequest

// Pictures attached to a message: converted once, when attached, to JPEG of
// at most 1600 pixels on the longest side.
namespace FeedbackImages {

inline constexpr int maxCount = 3;
inline constexpr int maxSide = 1600;
inline constexpr int jpegQuality = 72;

// The size a picture of this size is sent at: the longest side shrunk to
// maxSide, never enlarged, each side rounded half away from zero.
QSize scaledSize(QSize size);
// The JPEG of an image file's bytes, or nothing when they do not decode.
std::optional<QByteArray> jpeg(const QByteArray &bytes);

} // namespace FeedbackImages
