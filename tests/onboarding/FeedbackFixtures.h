#pragma once

#include "onboarding/FeedbackForm.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

// A transport that keeps what it was asked to send and answers when the
// test says so.
class RecordingTransport : public FeedbackTransport
{
public:
    struct Sent
    {
        QUrl endpoint;
        QByteArray body;
        Done done;
    };

    void send(const QUrl &endpoint, const QByteArray &body, Done done) override
    {
        sent.append({endpoint, body, std::move(done)});
    }

    QJsonObject lastBody() const { return QJsonDocument::fromJson(sent.last().body).object(); }
    void answer(FeedbackOutcome outcome) { sent.last().done(outcome); }

    QList<Sent> sent;
};

inline const FeedbackForm::Target activeTarget{QStringLiteral("https://feedback.example.org/send"),
                                               QStringLiteral("prova-di-token")};

inline FeedbackInfo testInfo()
{
    return {QStringLiteral("0.1 (?)"), QStringLiteral("Linux"), QStringLiteral("Debian 12"),
            QStringLiteral("it-IT")};
}

// Picture files written into a folder of their own.
class PictureFiles
{
public:
    QString add(const QString &name, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    QString addBroken(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return path;
    }
    QString missing() const { return m_dir.filePath(QStringLiteral("missing.png")); }

private:
    QTemporaryDir m_dir;
};
