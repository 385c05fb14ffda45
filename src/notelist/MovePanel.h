#pragma once

#include <QFrame>
#include <QList>
#include <QUuid>

#include <optional>

class QLineEdit;
class QVBoxLayout;
class Store;

// The small searchable panel that moves notes into a folder or out of
// every folder: the loose notes first, then every section's folders as an
// indented outline, then the folders outside any section. A choice moves
// the notes at once and closes the panel.
class MovePanel : public QFrame
{
    Q_OBJECT

public:
    // One row of the panel.
    struct Dest
    {
        QString id; // "loose", or the folder's upper-case id
        std::optional<QUuid> folder;
        QString title;
        QString detail;
        int depth = 0;

        bool operator==(const Dest &) const = default;
    };

    MovePanel(Store &store, QList<QUuid> noteIDs, QWidget *parent = nullptr);

    // Opens the panel as a popup under anchor for the notes.
    static MovePanel *popUp(Store &store, const QList<QUuid> &noteIDs, QWidget *anchor);

    // The rows whose title or detail hold the query, trimmed, in any case.
    static QList<Dest> dests(const Store &store, const QString &query);
    // The folder to mark: that of the one live note, none for several.
    static std::optional<std::optional<QUuid>> current(const Store &store,
                                                       const QList<QUuid> &noteIDs);
    // "il mio QUADERNO" → "Il Mio Quaderno".
    static QString capitalized(const QString &text);

    QLineEdit *searchField() const { return m_search; }
    // The row buttons shown, in order.
    QList<QWidget *> rowButtons() const { return m_rows; }
    void choose(const Dest &dest);

Q_SIGNALS:
    void done();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();

    Store &m_store;
    QList<QUuid> m_noteIDs;
    QLineEdit *m_search;
    QVBoxLayout *m_list;
    QList<QWidget *> m_rows;
};
