// The PDF worker: draws and reads the pages of one document for the
// program, in a process of its own that the program limits in memory and
// stops when a page takes too long (PDFWorkerDocument). Its only argument
// is the module of the PDF engine; requests come on standard input and
// answers go to standard output (PDFWorkerProtocol.h).

#include "pdf/PDFEngine.h"
#include "pdf/PDFWorkerProtocol.h"

#include <QByteArray>
#include <QLibrary>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace {

bool readExactly(int descriptor, char *into, size_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(descriptor, into, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        length -= size_t(got);
    }
    return true;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    const char *from = bytes.constData();
    size_t length = size_t(bytes.size());
    while (length > 0) {
        const ssize_t put = ::write(descriptor, from, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        length -= size_t(put);
    }
    return true;
}

std::optional<QByteArray> nextRequest()
{
    QByteArray head(4, '\0');
    if (!readExactly(STDIN_FILENO, head.data(), 4))
        return std::nullopt;
    const quint32 length = PDFWorkerProtocol::announcedLength(head).value_or(0);
    QByteArray payload(qsizetype(length), '\0');
    if (!readExactly(STDIN_FILENO, payload.data(), length))
        return std::nullopt;
    return payload;
}

class Worker
{
public:
    explicit Worker(PDFEngine &engine)
        : m_engine(engine)
    { }

    // Answers a request: writes the answer to standard output; false when
    // it cannot be written.
    bool answer(const QByteArray &request)
    {
        QDataStream in(request);
        quint8 kind = 0;
        in >> kind;
        if (PDFWorkerProtocol::Request(kind) != PDFWorkerProtocol::Request::Render)
            return writeAll(STDOUT_FILENO, PDFWorkerProtocol::frame(answerOther(request)));
        qint32 page = 0;
        double pixelsPerPoint = 1;
        in >> page >> pixelsPerPoint;
        PDFEngineDocument *opened = document();
        const QImage image = opened ? opened->render(page, pixelsPerPoint) : QImage();
        const PDFWorkerProtocol::ImageHeader header = PDFWorkerProtocol::ImageHeader::of(image);
        const QByteArray head = PDFWorkerProtocol::frame(
                QByteArray(reinterpret_cast<const char *>(&header), sizeof header));
        // The frame's length counts the pixels that follow the header.
        QByteArray framed = head;
        const quint32 length = quint32(sizeof header + header.pixelBytes());
        std::memcpy(framed.data(), &length, 4);
        if (!writeAll(STDOUT_FILENO, framed))
            return false;
        return image.isNull()
               || writeAll(STDOUT_FILENO, QByteArray::fromRawData(
                                                  reinterpret_cast<const char *>(image.constBits()),
                                                  qsizetype(header.pixelBytes())));
    }

private:
    QByteArray answerOther(const QByteArray &request)
    {
        using PDFWorkerProtocol::Request;
        QDataStream in(request);
        quint8 kind = 0;
        in >> kind;
        QByteArray reply;
        QDataStream out(&reply, QIODevice::WriteOnly);
        switch (Request(kind)) {
        case Request::Open: {
            QString path;
            QString password;
            bool readerMarksHidden = false;
            in >> path >> password >> readerMarksHidden;
            if (readerMarksHidden)
                m_reader = m_engine.openForReader(path, password);
            else
                m_reader.reset();
            m_document = readerMarksHidden ? nullptr : m_engine.open(path, password);
            PDFEngineDocument *opened = document();
            out << bool(opened) << bool(opened && !opened->isLocked());
            break;
        }
        case Request::Render: // answered by answer()
            break;
        case Request::Words: {
            qint32 page = 0;
            in >> page;
            PDFEngineDocument *opened = document();
            out << (opened ? opened->words(page) : QList<PDFPageWord>());
            break;
        }
        case Request::Hide: {
            qint32 page = 0;
            QRectF box;
            QString contents;
            bool hidden = false;
            in >> page >> box >> contents >> hidden;
            out << bool(m_reader && m_reader->setHidden(page, box, contents, hidden));
            break;
        }
        case Request::Close:
            m_reader.reset();
            m_document.reset();
            break;
        }
        return reply;
    }

    PDFEngineDocument *document() const { return m_reader ? m_reader.get() : m_document.get(); }

    PDFEngine &m_engine;
    std::unique_ptr<PDFEngineReaderDocument> m_reader;
    std::unique_ptr<PDFEngineDocument> m_document;
};

} // namespace

int main(int argc, char **argv)
{
    // Gone with the program that started it, whatever ends the program, even
    // while a page is being drawn. (A signal on the parent's death would come
    // when the thread that started the worker ends, which is sooner.)
    const pid_t parent = ::getppid();
    std::thread([parent] {
        while (::getppid() == parent)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::_Exit(1);
    }).detach();
    // A page that takes more memory than the program allows ends the
    // worker, quietly: the program says which page it was.
    std::set_new_handler([] { std::_Exit(3); });
    if (argc < 2)
        return 2;
    QLibrary module(QString::fromLocal8Bit(argv[1]));
    const auto entry = reinterpret_cast<PDFEngineEntry>(module.resolve(pdfEngineEntryName));
    PDFEngine *engine = entry ? entry() : nullptr;
    if (!engine) {
        std::fprintf(stderr, "plumora-pdf-worker: %s\n", qPrintable(module.errorString()));
        return 2;
    }
    Worker worker(*engine);
    while (const std::optional<QByteArray> request = nextRequest()) {
        if (!worker.answer(*request))
            return 1;
    }
    return 0;
}
