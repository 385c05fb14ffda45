#pragma once

// The links at the end of a note: the notes it links to ("COLLEGA A") and
// the notes that link to it ("CITATA IN"), as chips that open those notes.
// The second group waits for the store's link index, which a large library
// reads on worker threads the first time.

#include <QUuid>
#include <QWidget>

#include <functional>

class FlowLayout;
class Store;
struct Note;

class LinksPanel : public QWidget
{
    Q_OBJECT

public:
    LinksPanel(Store &store, const QUuid &noteID, std::function<void(const QUuid &)> open,
               int shown = 6, QWidget *parent = nullptr);

    // The chips of each group as shown, by title, and the toggle's text
    // (empty when the group has none).
    QStringList outgoingTitles() const;
    QStringList mentionTitles() const;
    // How many notes each group holds, folded chips included.
    int outgoingCount() const { return m_outgoingCount; }
    int mentionCount() const { return m_mentionCount; }
    QString outgoingToggle() const;
    QString mentionToggle() const;
    void toggleOutgoing();
    void toggleMentions();

    // The tooltip of a mention: its first line without the brackets.
    static QString mentionHelp(const QStringList &lines);
    static QString mentionTitle(const Note &note, const QStringList &lines);

    void refresh();
    // Shows another note's links, each group folded to its first chips.
    void setNoteID(const QUuid &noteID);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Group
    {
        QWidget *box = nullptr;
        FlowLayout *flow = nullptr;
        bool all = false;
        QStringList titles;
        QString toggle;
    };
    void fill(Group &group, const QString &title, int count,
              const QList<std::tuple<QString, QString, QString, QUuid>> &chips);

    Store &m_store;
    QUuid m_noteID;
    std::function<void(const QUuid &)> m_open;
    int m_shown;
    Group m_outgoing;
    Group m_mentions;
    int m_outgoingCount = 0;
    int m_mentionCount = 0;
    QStringList m_signature;
};
