#pragma once

#include <QLibrary>
#include <QString>

#include <optional>

// A C library the program loads by its file name the first time it needs
// it, rather than before it starts. It is never unloaded: what it made may
// live as long as the program.
class LateLibrary
{
public:
    explicit LateLibrary(const QString &fileName)
        : m_library(fileName)
    { }

    // The table of the library's functions that resolveAll fills, made the
    // first time the place that calls this asks for it and kept for the
    // program's life; nothing when the library or one of its functions is
    // missing.
    template<typename Functions, typename ResolveAll>
    static const Functions *functions(const QString &fileName, const ResolveAll &resolveAll)
    {
        static const std::optional<Functions> loaded = [&]() -> std::optional<Functions> {
            LateLibrary library(fileName);
            Functions table;
            if (resolveAll(library, table))
                return table;
            return std::nullopt;
        }();
        return loaded ? &*loaded : nullptr;
    }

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
