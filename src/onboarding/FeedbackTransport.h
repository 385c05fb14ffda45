#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// How one attempt to send a message ended.
enum class FeedbackOutcome {
    Delivered, // the endpoint answered with "ok" true
    NoConnection, // no answer: no network, no such host, time-out, TLS failure
    NotAccepted, // an answer, of any status, without "ok" true
};

// Carries one request body to the endpoint and reports the outcome once, on
// the main thread. Tests give the form one of their own.
class FeedbackTransport
{
public:
    using Done = std::function<void(FeedbackOutcome)>;

    virtual ~FeedbackTransport() = default;
    virtual void send(const QUrl &endpoint, const QByteArray &body, Done done) = 0;
};

// Sends over HTTP(S) with QNetworkAccessManager: a POST of the body as
// "text/plain;charset=utf-8", with a 30-second time-out.
class NetworkFeedbackTransport : public QObject, public FeedbackTransport
{
    Q_OBJECT

public:
    explicit NetworkFeedbackTransport(QObject *parent = nullptr);

    void send(const QUrl &endpoint, const QByteArray &body, Done done) override;

    // The one the program's forms share; it lives until the program ends, so
    // a message under way still completes after its form has closed.
    static NetworkFeedbackTransport &shared();

private:
    QNetworkAccessManager *m_network;
};
