#pragma once

// The floating capsule the editor shows at the foot of the writing area in
// focus mode: the timer, the note's length against the goal, the dimming
// and typewriter switches, the outline of headings and the quick-thought
// capture. While the window's chrome is quiet it shrinks to timer and goal.

#include <QPointer>
#include <QUuid>
#include <QWidget>

class EditorController;
class FocusButton;
class FocusSession;
class ProgressTrack;
class QAbstractButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class Settings;
class Store;
class TimerLabel;

class FocusBar : public QWidget
{
    Q_OBJECT
    // How far the bar has faded in with focus mode, 0 to 1. The host fades
    // the bar through this rather than through an effect of its own: one
    // opacity effect carries both the fade and the quiet look.
    Q_PROPERTY(double fade READ fade WRITE setFade)

public:
    static constexpr qreal quietOpacity = 0.55;

    FocusBar(Store &store, Settings &settings, FocusSession &session, EditorController *controller,
             const QUuid &noteID, QWidget *parent = nullptr);

    bool compact() const { return m_compact; }
    double fade() const { return m_fade; }
    void setFade(double fade);
    // The opacity the bar is drawn with.
    double opacity() const;
    // Shows the tools or the capture row as the session and the quiet
    // chrome say.
    void setCompact(bool compact);
    bool showsCapture() const;

    // The parts, for tests and the accessibility tree.
    QAbstractButton *timerButton() const { return m_timer; }
    TimerLabel *timerLabel() const { return m_timerLabel; }
    QAbstractButton *goalButton() const { return m_goal; }
    QLabel *goalText() const { return m_goalText; }
    ProgressTrack *goalTrack() const { return m_goalTrack; }
    QLabel *goalCheck() const { return m_goalCheck; }
    FocusButton *dimToggle() const { return m_dim; }
    FocusButton *typewriterToggle() const { return m_typewriter; }
    FocusButton *outlineButton() const { return m_outline; }
    FocusButton *thoughtButton() const { return m_thought; }
    QLineEdit *thoughtField() const { return m_thoughtField; }
    FocusButton *saveButton() const { return m_save; }
    FocusButton *closeButton() const { return m_close; }
    QWidget *goalPanel() const { return m_goalPanel; }

    // The outline menu's entries for the editor's headings now.
    QMenu *buildOutline(QWidget *parent) const;
    // Files the typed thought and returns to the tools.
    void saveThought();
    // The text of the end-of-time alert for the note now.
    QString endMessage() const;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *buildTools();
    QWidget *buildCapture();
    void apply();
    void refreshGoal();
    void refreshToggles();
    void showContent();
    void openGoalPanel();
    void openOutline();
    void showEndAlert();
    void replace();

    Store &m_store;
    Settings &m_settings;
    FocusSession &m_session;
    QPointer<EditorController> m_controller;
    QUuid m_noteID;
    bool m_compact = false;
    double m_fade = 1;

    QWidget *m_body;
    QGraphicsOpacityEffect *m_quiet;
    QHBoxLayout *m_bodyRow;
    QWidget *m_tools;
    QHBoxLayout *m_toolsRow;
    QAbstractButton *m_timer;
    TimerLabel *m_timerLabel;
    QAbstractButton *m_goal;
    QLabel *m_goalText;
    ProgressTrack *m_goalTrack;
    QLabel *m_goalCheck;
    QList<QWidget *> m_fullOnly;
    FocusButton *m_dim;
    FocusButton *m_typewriter;
    FocusButton *m_outline;
    FocusButton *m_thought;
    QWidget *m_capture;
    QLineEdit *m_thoughtField;
    FocusButton *m_close;
    FocusButton *m_save;
    QPointer<QWidget> m_goalPanel;
};
