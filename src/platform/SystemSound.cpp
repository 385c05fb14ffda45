#include "platform/SystemSound.h"

#include "platform/LateLibrary.h"

#include <canberra.h>

namespace {

// libcanberra and the sound libraries it brings, loaded the first time a
// sound plays: most sessions play none.
struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;

    // Nothing when the library or one of its functions is missing.
    static const Canberra *load()
    {
        return LateLibrary::functions<Canberra>(
                QStringLiteral(PLUMORA_CANBERRA_LIBRARY),
                [](LateLibrary &library, Canberra &functions) {
                    return library.resolve(functions.create, "ca_context_create")
                           && library.resolve(functions.destroy, "ca_context_destroy")
                           && library.resolve(functions.changeProps, "ca_context_change_props")
                           && library.resolve(functions.play, "ca_context_play");
                });
    }
};

class CanberraSound : public SystemSound
{
public:
    ~CanberraSound() override
    {
        if (m_context)
            m_library->destroy(m_context);
    }

    void play(const QString &eventID) override
    {
        if (!ready())
            return;
        const QByteArray id = eventID.toUtf8();
        // An unknown event or a missing audio device is reported through the
        // result, which only means that nothing is heard.
        m_library->play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    }

private:
    bool ready()
    {
        if (m_context)
            return true;
        if (m_failed)
            return false;
        m_library = Canberra::load();
        if (!m_library || m_library->create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            m_failed = true;
            return false;
        }
        m_library->changeProps(m_context, CA_PROP_APPLICATION_NAME, "Plumora",
                               CA_PROP_APPLICATION_ID, "plumora", nullptr);
        return true;
    }

    const Canberra *m_library = nullptr;
    ca_context *m_context = nullptr;
    bool m_failed = false;
};

} // namespace

SystemSound &SystemSound::desktop()
{
    static CanberraSound sound;
    return sound;
}
