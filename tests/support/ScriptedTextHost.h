/*
 * Forwards each overridden host call to a std::function member, read anew at every call, so a test
 * can swap a callback midway; the defaults ignore their arguments.
 */
#pragma once

#include "richtext/NoteTextHost.h"

#include <functional>

// A text view's host that does what the test tells it.
struct ScriptedTextHost : NoteTextHost
{
    // Must stay callable: with an empty std::function here, openLink would throw
    // std::bad_function_call.
    std::function<void(const QString &target)> onOpenLink = [](const QString &) {
    };
    std::function<QString(const QList<AttachmentSource> &files)> onAttach =
            [](const QList<AttachmentSource> &) {
                // Unless a test replaces onAttach, attach returns a null QString whatever files it
                // gets.
                return QString();
            };
    std::function<void(const QString &text, std::pair<int, int> range)> onCreateNote =
            [](const QString &, std::pair<int, int>) {
            };

    void openLink(const QString &target) override { onOpenLink(target); }
    QString attach(const QList<AttachmentSource> &files) override { return onAttach(files); }
    void createNoteFromSelection(const QString &text, std::pair<int, int> range) override
    {
        onCreateNote(text, range);
    }
};
