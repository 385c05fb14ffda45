#include "onboarding/FeedbackMessage.h"

#include "onboarding/FeedbackConfig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <QSysInfo>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FeedbackView", text);
}

} // namespace

namespace FeedbackKinds {

QList<FeedbackKind> all()
{
    return {FeedbackKind::Bug, FeedbackKind::Idea, FeedbackKind::Other};
}

QString rawValue(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::Bug:
        return QStringLiteral("bug");
    case FeedbackKind::Idea:
        return QStringLiteral("idea");
    case FeedbackKind::Other:
        break;
    }
    return QStringLiteral("other");
}

QString label(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::Bug:
        return tr("Problema");
    case FeedbackKind::Idea:
        return tr("Idea");
    case FeedbackKind::Other:
        break;
    }
    return tr("Altro");
}

QString icon(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::Bug:
        return QStringLiteral("ladybug");
    case FeedbackKind::Idea:
        return QStringLiteral("lightbulb");
    case FeedbackKind::Other:
        break;
    }
    return QStringLiteral("bubble.left");
}

QString placeholder(FeedbackKind kind)
{
    if (kind == FeedbackKind::Bug)
        return tr("Cosa è successo? Cosa ti aspettavi invece?");
    return tr("Scrivi qui il tuo messaggio…");
}

} // namespace FeedbackKinds

FeedbackInfo FeedbackInfo::current()
{
    FeedbackInfo info;
    info.version = FeedbackConfig::versionText();
    info.device = QStringLiteral("Linux");
    info.system =
            QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
    const QStringList languages = QLocale::system().uiLanguages();
    info.language = languages.isEmpty() ? QStringLiteral("?") : languages.first();
    return info;
}

namespace FeedbackRequest {

QJsonObject object(const FeedbackMessage &message, const QString &token, const FeedbackInfo &info)
{
    QJsonArray images;
    for (qsizetype i = 0; i < message.images.size(); ++i) {
        images.append(QJsonObject{
                {QStringLiteral("name"), QStringLiteral("immagine-%1.jpg").arg(i + 1)},
                {QStringLiteral("type"), QStringLiteral("image/jpeg")},
                {QStringLiteral("data"), QString::fromLatin1(message.images[i].toBase64())},
        });
    }
    QJsonObject object{
            {QStringLiteral("token"), token},
            {QStringLiteral("kind"), FeedbackKinds::label(message.kind)},
            {QStringLiteral("message"), message.message},
            {QStringLiteral("contact"), message.contact.trimmed()},
            {QStringLiteral("images"), images},
    };
    if (message.includeInfo) {
        object.insert(QStringLiteral("version"), info.version);
        object.insert(QStringLiteral("device"), info.device);
        object.insert(QStringLiteral("system"), info.system);
        object.insert(QStringLiteral("language"), info.language);
    }
    return object;
}

QByteArray body(const FeedbackMessage &message, const QString &token, const FeedbackInfo &info)
{
    return QJsonDocument(object(message, token, info)).toJson(QJsonDocument::Compact);
}

bool isDelivered(const QByteArray &answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    return document.isObject() && document.object().value(QLatin1String("ok")) == QJsonValue(true);
}

QString plainText(const FeedbackMessage &message, const FeedbackInfo &info)
{
    QStringList lines{tr("Feedback per Plumora"),
                      tr("Tipo: %1").arg(FeedbackKinds::label(message.kind))};
    const QString contact = message.contact.trimmed();
    if (!contact.isEmpty())
        lines.append(tr("Email: %1").arg(contact));
    lines.append(QString());
    lines.append(message.message);
    lines.append(QString());
    if (message.includeInfo) {
        lines.append(tr("Versione: %1").arg(info.version));
        lines.append(tr("Dispositivo: %1").arg(info.device));
        lines.append(tr("Sistema: %1").arg(info.system));
        lines.append(tr("Lingua: %1").arg(info.language));
    }
    if (!message.images.isEmpty())
        lines.append(tr("Immagini allegate nel modulo: %1 (non sono in questo testo)")
                             .arg(message.images.size()));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n') + u'\n';
}

} // namespace FeedbackRequest

namespace FeedbackImages {

QSize scaledSize(QSize size)
{
    const int longest = std::max(size.width(), size.height());
    if (longest <= maxSide)
        return size;
    const double scale = double(maxSide) / longest;
    // A side far shorter than the other keeps at least one pixel.
    return {std::max(1, int(std::lround(size.width() * scale))),
            std::max(1, int(std::lround(size.height() * scale)))};
}

std::optional<QByteArray> jpeg(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QSize target = scaledSize(image.size());
    // JPEG has no transparency: see-through parts turn white, not black.
    QImage canvas(target, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), target), image);
    }
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    if (!canvas.save(&output, "JPEG", jpegQuality))
        return std::nullopt;
    return encoded;
}

} // namespace FeedbackImages
