#pragma once

#include <QLibrary>
#include <QString>

// A C library the program loads by its file name the first time it needs
// it, rather than before it starts. It is never unloaded: what it made may
// live as long as the program.
class LateLibrary
{
public:
    explicit LateLibrary(const QString &fileName)
        : m_library(fileName)
    { }

    // Sets function to the library's function of that name; false when the
    // library or the function is missing.
    template<typename Function>
    bool resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(m_library.resolve(name));
        return function != nullptr;
    }

private:
    QLibrary m_library;
};
