#pragma once

// The one application-wide relay of notes dragged over a note's text: every
// text view hands such a drag on here instead of taking it as text, and the
// split panes listen to learn where it goes.

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

class PaneDragRelay : public QObject
{
    Q_OBJECT

public:
    static PaneDragRelay &instance();

    void relay(QWidget *window, const QString &phase, QPoint windowPoint, const QString &item);

Q_SIGNALS:
    // phase is "update" while the drag moves, "exit" when it leaves the text
    // and "drop" with the pane item ("note:" and its id); the point is in the
    // coordinates of window, the top-level window of the text.
    void paneDrag(QWidget *window, const QString &phase, QPoint windowPoint, const QString &item);

private:
    PaneDragRelay() = default;
};
