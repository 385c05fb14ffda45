#include "onboarding/FeedbackMessage.h"
#include "onboarding/FeedbackConfig.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const FeedbackInfo info{QStringLiteral("0.1 (7)"), QStringLiteral("Linux"),
                        QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("it-IT")};

QJsonObject parsed(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

QByteArray png(QSize size, QColor fill)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(FeedbackRequest, TheBodyCarriesTheInformationOnlyWhenAskedTo)
{
    FeedbackMessage message;
    message.kind = FeedbackKind::Idea;
    message.message = QStringLiteral("  Un'idea\n");
    message.contact = QStringLiteral("  ada@example.org \n");

    message.includeInfo = true;
    const QJsonObject with = parsed(FeedbackRequest::body(message, QStringLiteral("tok"), info));
    EXPECT_EQ(sortedKeys(with), (QStringList{"contact", "device", "images", "kind", "language",
                                             "message", "system", "token", "version"}));
    EXPECT_EQ(with.value("token").toString(), QStringLiteral("tok"));
    EXPECT_EQ(with.value("kind").toString(), QStringLiteral("Idea"));
    EXPECT_EQ(with.value("message").toString(), QStringLiteral("  Un'idea\n"));
    EXPECT_EQ(with.value("contact").toString(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(with.value("images").toArray(), QJsonArray());
    EXPECT_EQ(with.value("device").toString(), QStringLiteral("Linux"));
    EXPECT_EQ(with.value("version").toString(), QStringLiteral("0.1 (7)"));
    EXPECT_EQ(with.value("language").toString(), QStringLiteral("it-IT"));

    message.includeInfo = false;
    const QByteArray body = FeedbackRequest::body(message, QStringLiteral("tok"), info);
    EXPECT_EQ(sortedKeys(parsed(body)),
              (QStringList{"contact", "images", "kind", "message", "token"}));
    EXPECT_FALSE(body.contains('\n')); // compact JSON
}

TEST(FeedbackRequest, ImagesAreNumberedByTheirPlace)
{
    FeedbackMessage message;
    message.message = QStringLiteral("Guarda");
    message.images = {QByteArray("\xff\xd8one", 5), QByteArray("\xff\xd8two", 5)};
    const QJsonArray images =
            parsed(FeedbackRequest::body(message, QString(), info)).value("images").toArray();
    ASSERT_EQ(images.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject image = images[i].toObject();
        EXPECT_EQ(sortedKeys(image), (QStringList{"data", "name", "type"}));
        EXPECT_EQ(image.value("name").toString(), QStringLiteral("immagine-%1.jpg").arg(i + 1));
        EXPECT_EQ(image.value("type").toString(), QStringLiteral("image/jpeg"));
        EXPECT_EQ(QByteArray::fromBase64(image.value("data").toString().toLatin1()),
                  message.images[i]);
    }
    EXPECT_EQ(FeedbackKinds::label(FeedbackKind::Bug), QStringLiteral("Problema"));
    EXPECT_EQ(FeedbackKinds::label(FeedbackKind::Other), QStringLiteral("Altro"));
}

TEST(FeedbackRequest, TheSystemDescriptionNamesThisSystem)
{
    const FeedbackInfo current = FeedbackInfo::current();
    EXPECT_EQ(current.device, QStringLiteral("Linux"));
    EXPECT_FALSE(current.system.isEmpty());
    EXPECT_FALSE(current.language.isEmpty());
    EXPECT_TRUE(current.version.endsWith(u')'));
}

TEST(FeedbackRequest, OnlyOkTrueCountsAsDelivered)
{
    const QList<std::pair<QByteArray, bool>> answers = {
            {R"({"ok":true})", true},
            {R"({"ok": true, "id": 4})", true},
            {R"({"ok":"true"})", false},
            {R"({"ok":false})", false},
            {R"({"ok":1})", false},
            {R"([true])", false},
            {"", false},
            {"<html>ok</html>", false},
    };
    for (const auto &[answer, delivered] : answers)
        EXPECT_EQ(FeedbackRequest::isDelivered(answer), delivered) << answer.toStdString();
}

TEST(FeedbackConfig, OnlyAnHttpsAddressWithAHostIsActive)
{
    const QList<std::pair<QString, bool>> endpoints = {
            {QString(), false},
            {QStringLiteral("https://feedback.example.org/send"), true},
            {QStringLiteral("http://feedback.example.org/send"), false},
            {QStringLiteral("ftp://feedback.example.org"), false},
            {QStringLiteral("https://"), false},
            {QStringLiteral("https:send"), false},
            {QStringLiteral("feedback.example.org"), false},
            {QStringLiteral("not an address"), false},
    };
    for (const auto &[endpoint, active] : endpoints)
        EXPECT_EQ(FeedbackConfig::isActive(endpoint), active) << endpoint.toStdString();
    // The build used for the tests sets neither option.
    EXPECT_FALSE(FeedbackConfig::isActive());
}

TEST(FeedbackImages, TheLongestSideShrinksTo1600AndNeverGrows)
{
    const QList<std::pair<QSize, QSize>> sizes = {
            {{4000, 3000}, {1600, 1200}},
            {{3200, 1001}, {1600, 501}},
            {{3000, 1999}, {1600, 1066}},
            {{1000, 800}, {1000, 800}},
            {{1200, 4000}, {480, 1600}},
            {{1600, 1600}, {1600, 1600}},
            // A thin strip keeps a pixel across.
            {{6000, 2}, {1600, 1}},
            {{1, 5000}, {1, 1600}},
    };
    for (const auto &[size, expected] : sizes)
        EXPECT_EQ(FeedbackImages::scaledSize(size), expected)
                << size.width() << "×" << size.height();
}

TEST(FeedbackImages, PicturesBecomeJpegOfTheScaledSize)
{
    const std::optional<QByteArray> jpeg = FeedbackImages::jpeg(png({3200, 1001}, Qt::blue));
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xff\xd8"));
    const QImage decoded = QImage::fromData(*jpeg, "JPEG");
    EXPECT_EQ(decoded.size(), QSize(1600, 501));

    // See-through pixels turn white rather than black.
    const QImage clear = QImage::fromData(*FeedbackImages::jpeg(png({40, 40}, Qt::transparent)));
    EXPECT_GT(qGray(clear.pixel(20, 20)), 240);

    EXPECT_FALSE(FeedbackImages::jpeg(QByteArray("not a picture")));
    EXPECT_FALSE(FeedbackImages::jpeg(QByteArray()));
}
