#pragma once

#include <QObject>

#include <functional>

class QAbstractScrollArea;
class QColor;
class QWidget;

// Makes a row that scrolls sideways usable with an ordinary mouse: a
// vertical wheel over it moves it sideways (a horizontal wheel still does),
// and each edge beyond which more of the row lies fades into the colour
// behind the row. The row keeps no scroll bar of its own. The helper is a
// child of the scroll area and lives as long as it does.
class SideScroll : public QObject
{
    Q_OBJECT

public:
    // backdrop gives the colour the edges fade into, asked at every paint so
    // that it follows the theme.
    SideScroll(QAbstractScrollArea *area, std::function<QColor()> backdrop);

    // Whether some of the row is hidden beyond its left or right edge now.
    bool moreBefore() const;
    bool moreAfter() const;

    static constexpr int fadeWidth = 24;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *m_area;
    // Kept apart from the area: the viewport still has events while the area
    // is being destroyed, when the area's own functions may not be called.
    QWidget *m_viewport;
    QWidget *m_fades;
};
