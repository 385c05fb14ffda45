#include "richtext/SpareParagraphs.h"

#include "richtext/ParagraphReader.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// A list's last holder frees every paragraph in it: a long one is freed on
// a worker.
void letGo(QList<RichPara> paras)
{
    if (paras.isEmpty())
        return;
    QThreadPool::globalInstance()->start([paras = std::move(paras)]() mutable { paras = {}; });
}

} // namespace

SpareParagraphs::SpareParagraphs(ParagraphReader &reader)
    : m_reader(reader)
{ }

SpareParagraphs::~SpareParagraphs() = default;

void SpareParagraphs::ready()
{
    letGo(m_reader.takeStaleSpare());
    if (m_copying)
        return;
    std::optional<QList<RichPara>> source = m_reader.spareWanted();
    if (!source)
        return;
    m_copying = true;
    // The paragraphs are values: the worker copies them while this thread
    // goes on, and the copy comes back to the interface thread, where the
    // reader is asked whether it is still there and still wants it.
    const std::weak_ptr<bool> alive = m_alive;
    QThreadPool::globalInstance()->start([this, alive, source = std::move(*source)]() mutable {
        QList<RichPara> spare = source;
        spare.detach();
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, source = std::move(source), spare = std::move(spare)]() mutable {
                    if (!alive.lock()) {
                        letGo(std::move(spare));
                        return;
                    }
                    m_copying = false;
                    const bool taken = m_reader.takeSpare(source, spare);
                    letGo(std::move(spare)); // the copy not taken, or one it replaced
                    source = {};
                    if (!taken)
                        ready(); // for the paragraphs as they are now
                },
                Qt::QueuedConnection);
    });
}
