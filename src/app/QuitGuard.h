#pragma once

#include <QString>

#include <functional>

class QWidget;
class Store;

// Stands between the user's "quit" and the program's exit: the library is
// saved first, and when that save fails the user is told why and chooses to
// try again, to keep a copy of the library elsewhere, to quit anyway or to
// stay. Nothing the user wrote goes without their say.
class QuitGuard
{
public:
    enum class Choice { Retry, SaveCopy, QuitAnyway, Stay };
    // Asks what to do about cause; the standard one shows the question.
    using Ask = std::function<Choice(const QString &cause)>;
    // Where to keep the copy; empty when the user gave up.
    using PickCopy = std::function<QString()>;
    // Tells that the copy could not be written.
    using Tell = std::function<void(const QString &reason)>;

    explicit QuitGuard(Store &store);

    // The question and the file picker of the dialogs, over parent.
    void useDialogs(const std::function<QWidget *()> &parent);
    void setAsk(Ask ask) { m_ask = std::move(ask); }
    void setPickCopy(PickCopy pick) { m_pickCopy = std::move(pick); }
    void setTell(Tell tell) { m_tell = std::move(tell); }

    // Saves now, then, while changes remain unsaved, asks. Returns whether
    // the program may quit.
    bool mayQuit();
    // Whether the program leaves with changes that are not on disk.
    bool leavesUnsaved() const;

    static QString questionText();

private:
    Store &m_store;
    Ask m_ask;
    PickCopy m_pickCopy;
    Tell m_tell;
};
