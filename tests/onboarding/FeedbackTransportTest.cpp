#include "onboarding/FeedbackTransport.h"
#include "support/QtPrinters.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A web endpoint on the loopback interface that reads one request and gives
// the answer it was told to give, or hangs up without one.
class LoopbackEndpoint : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool hangUp = false;
    };

    explicit LoopbackEndpoint(Answer answer)
        : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/feedback").arg(m_server.serverPort()));
    }
    const QByteArray &request() const { return m_request; }
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : m_request.left(m_request.indexOf("\r\n\r\n")).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    QByteArray body() const { return m_request.mid(m_request.indexOf("\r\n\r\n") + 4); }

private:
    void read(QTcpSocket *socket)
    {
        m_request += socket->readAll();
        const qsizetype end = m_request.indexOf("\r\n\r\n");
        if (end < 0 || body().size() < header("content-length").toLongLong())
            return;
        if (!m_answer.hangUp) {
            socket->write("HTTP/1.1 " + QByteArray::number(m_answer.status)
                          + " Status\r\n"
                            "Content-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(m_answer.body.size())
                          + "\r\nConnection: close\r\n\r\n" + m_answer.body);
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Answer m_answer;
    QByteArray m_request;
};

std::optional<FeedbackOutcome> sendTo(const QUrl &url, const QByteArray &body)
{
    NetworkFeedbackTransport transport;
    std::optional<FeedbackOutcome> outcome;
    transport.send(url, body, [&outcome](FeedbackOutcome result) { outcome = result; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    return outcome;
}

} // namespace

TEST(NetworkFeedbackTransport, PostsTheBodyAsPlainText)
{
    LoopbackEndpoint endpoint({200, R"({"ok":true})"});
    const QByteArray body = R"({"token":"t","message":"Ciao è"})";
    EXPECT_EQ(sendTo(endpoint.url(), body), FeedbackOutcome::Delivered);
    EXPECT_TRUE(endpoint.request().startsWith("POST /feedback HTTP/1.1\r\n"));
    EXPECT_EQ(endpoint.header("content-type"), QByteArray("text/plain;charset=utf-8"));
    EXPECT_EQ(endpoint.body(), body);
}

TEST(NetworkFeedbackTransport, OnlyTheAnswerDecidesNotTheStatus)
{
    struct Case
    {
        const char *name;
        LoopbackEndpoint::Answer answer;
        FeedbackOutcome outcome;
    };
    const QList<Case> cases = {
            {"server error with ok true", {500, R"({"ok":true})"}, FeedbackOutcome::Delivered},
            {"ok written as text", {200, R"({"ok":"true"})"}, FeedbackOutcome::NotAccepted},
            {"ok false", {200, R"({"ok":false})"}, FeedbackOutcome::NotAccepted},
            {"not found, no body", {404, ""}, FeedbackOutcome::NotAccepted},
            {"not JSON", {200, "<html>ok</html>"}, FeedbackOutcome::NotAccepted},
            {"hangs up without answering", {200, "", true}, FeedbackOutcome::NoConnection},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        LoopbackEndpoint endpoint(entry.answer);
        EXPECT_EQ(sendTo(endpoint.url(), "{}"), entry.outcome);
    }
}

TEST(NetworkFeedbackTransport, NoListenerMeansNoConnection)
{
    QUrl closed;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        closed = QUrl(QStringLiteral("http://127.0.0.1:%1/feedback").arg(server.serverPort()));
    }
    EXPECT_EQ(sendTo(closed, "{}"), FeedbackOutcome::NoConnection);
}
