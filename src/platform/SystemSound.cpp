#include "platform/SystemSound.h"

#include <canberra.h>

namespace {

class CanberraSound : public SystemSound
{
public:
    ~CanberraSound() override
    {
        if (m_context)
            ca_context_destroy(m_context);
    }

    void play(const QString &eventID) override
    {
        if (!ready())
            return;
        const QByteArray id = eventID.toUtf8();
        // An unknown event or a missing audio device is reported through the
        // result, which only means that nothing is heard.
        ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    }

private:
    bool ready()
    {
        if (m_context)
            return true;
        if (m_failed)
            return false;
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            m_failed = true;
            return false;
        }
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Plumora",
                                CA_PROP_APPLICATION_ID, "plumora", nullptr);
        return true;
    }

    ca_context *m_context = nullptr;
    bool m_failed = false;
};

} // namespace

SystemSound &SystemSound::desktop()
{
    static CanberraSound sound;
    return sound;
}
