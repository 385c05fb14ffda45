#include "importexport/BackgroundWork.h"

#include <QThread>

BackgroundWork::BackgroundWork(QObject *parent)
    : QObject(parent)
{ }

BackgroundWork::~BackgroundWork()
{
    if (m_thread) {
        m_state->cancel.store(true);
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundWork::start(Work work)
{
    if (m_thread)
        return false;
    m_state = std::make_shared<State>();
    m_thread = QThread::create([state = m_state, work = std::move(work)] {
        work([state](int done, int total) {
            state->done.store(done);
            state->total.store(total);
            return !state->cancel.load();
        });
    });
    // Emitted on the worker thread; the connection brings it here.
    connect(m_thread, &QThread::finished, this, &BackgroundWork::finish, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void BackgroundWork::cancel()
{
    if (m_state)
        m_state->cancel.store(true);
}

void BackgroundWork::finish()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    Q_EMIT finished();
}
