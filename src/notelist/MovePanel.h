#pragma once

#include <QFrame>
#include <QList>
#include <QUuid>

#include <optional>

class MoveDestList;
class MoveDestModel;
class QLineEdit;
class Store;

// The small searchable panel that moves notes into a folder or out of
// every folder: the loose notes first, then every section's folders as an
// indented outline, then the folders outside any section. A choice moves
// the notes at once and closes the panel. The rows are painted in one list,
// so thousands of folders open and filter at once; a key typed only filters
// the rows read when the panel opened or the folders last changed.
//
// From the keys: Down in the search field, or Tab, takes them to the list,
// where Up and Down go from row to row and Return, Enter or Space choose the
// row they are on; Up from the first row, or a letter typed, brings them back
// to the field. Escape closes the panel.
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
    // The list of the rows shown, and its model.
    MoveDestList *destList() const { return m_list; }
    MoveDestModel *destModel() const { return m_model; }
    void choose(const Dest &dest);

Q_SIGNALS:
    void done();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Every row, whatever the query; and those of them that hold it.
    static QList<Dest> allDests(const Store &store);
    static QList<Dest> matching(const QList<Dest> &all, const QString &query);

    // Reads the rows again from the store, keeping the query.
    void reload();
    // Shows the rows that hold the query.
    void showMatching();

    Store &m_store;
    QList<QUuid> m_noteIDs;
    QLineEdit *m_search;
    MoveDestModel *m_model;
    MoveDestList *m_list;
    QList<Dest> m_all;
};
