#pragma once

// The capsule of icon buttons in the editor's header: the focus timer, focus
// mode, pin, paper, note information, export and delete, and the delete
// confirmation it asks before a note leaves the library.

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QuestionSheet;
class Settings;
class Store;
class SymbolButton;

class ActionBar : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // Opens a linked note the editor's way.
        std::function<void(const QUuid &)> open;
        // Exports the note as "pdf", "word", "rtf" or "markdown"; without
        // it the export menu is disabled.
        std::function<void(const QUuid &, const QString &)> exportNote;
    };

    ActionBar(Store &store, Settings &settings, const QUuid &noteID, Services services,
              QWidget *parent = nullptr);
    ~ActionBar() override;

    // The focus timer goes first, before a thin rule.
    void setTimerButton(QWidget *button);
    void setServices(Services services);

    SymbolButton *focusButton() const { return m_focus; }
    SymbolButton *pinButton() const { return m_pin; }
    SymbolButton *paperButton() const { return m_paper; }
    SymbolButton *infoButton() const { return m_info; }
    SymbolButton *exportButton() const { return m_export; }
    SymbolButton *deleteButton() const { return m_delete; }
    QMenu *exportMenu() const { return m_exportMenu; }
    // The note information panel while it is shown.
    QWidget *inspector() const { return m_inspector; }

    // Deletes the note, asking first while "confirmDelete" is on.
    void deleteNote();
    // Shows the confirmation; answering "Elimina nota" deletes the note.
    QuestionSheet *askDelete();
    static QString deleteQuestion(const QString &displayTitle);

    // Follows the note, focus mode and the information panel.
    void refresh();
    // Acts on another note from now on; the information panel of the note
    // before closes.
    void setNoteID(const QUuid &noteID);

    // Keeps the bar within the width given: the buttons that can be reached
    // elsewhere give way first (export, paper, the timer, focus, pin,
    // delete; the information panel, which holds most of them, stays).
    void fitWidth(int available);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void exportLater(const QString &raw);
    // The buttons the note wants shown, in the row's order.
    QList<QWidget *> wantedButtons() const;
    int widthFor(const QList<QWidget *> &shown) const;
    void applyRoom();
    void toggleInspector();

    Store &m_store;
    Settings &m_settings;
    QUuid m_noteID;
    Services m_services;
    QHBoxLayout *m_row;
    QWidget *m_timerRule;
    SymbolButton *m_focus;
    SymbolButton *m_pin;
    SymbolButton *m_paper;
    SymbolButton *m_info;
    SymbolButton *m_export;
    SymbolButton *m_delete;
    QMenu *m_exportMenu;
    QPointer<QWidget> m_inspector;
    QPointer<QWidget> m_timer;
    bool m_pinWanted = true;
    int m_available = QWIDGETSIZE_MAX;
    // What the buttons last showed: an edit of the note's text, the usual
    // notice, changes none of it and touches no button.
    struct Shown
    {
        bool focus = false;
        bool pinned = false;
        bool pinWanted = false;
        bool ownPaper = false;
        bool inspector = false;

        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
};
