#include "onboarding/FeedbackTransport.h"

#include "onboarding/FeedbackMessage.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetworkFeedbackTransport::NetworkFeedbackTransport(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{ }

void NetworkFeedbackTransport::send(const QUrl &endpoint, const QByteArray &body, Done done)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(FeedbackRequest::contentType));
    request.setTransferTimeout(FeedbackRequest::timeoutMs);
    QNetworkReply *reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        // An answer of any HTTP status counts as an answer; only a request
        // that got none failed on the way.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (FeedbackRequest::isDelivered(answer))
            done(FeedbackOutcome::Delivered);
        else if (!answered && reply->error() != QNetworkReply::NoError)
            done(FeedbackOutcome::NoConnection);
        else
            done(FeedbackOutcome::NotAccepted);
    });
}

NetworkFeedbackTransport &NetworkFeedbackTransport::shared()
{
    static NetworkFeedbackTransport *transport = new NetworkFeedbackTransport(qApp);
    return *transport;
}
