#pragma once

// The small menu button with which a list page chooses its order: the
// arrows symbol in the secondary colour, and a menu of the orders under the
// heading "Ordina per" with the current one marked as the one choice. The page keeps the
// choice and sorts; the menu only shows the options and reports a pick.

#include <QList>
#include <QString>
#include <QToolButton>

class QActionGroup;
class QMenu;

class SortMenu : public QToolButton
{
    Q_OBJECT

public:
    struct Option
    {
        QString id; // what the page stores, unique among the options
        QString label; // shown as it is
    };

    explicit SortMenu(QList<Option> options, QWidget *parent = nullptr);

    const QList<Option> &options() const { return m_options; }
    // The checked option; one that is not among the options checks none.
    QString selection() const { return m_selection; }
    void setSelection(const QString &id);
    QMenu *sortMenu() const { return m_menu; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user picked an option (also the one already checked).
    void picked(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Option> m_options;
    QString m_selection;
    QMenu *m_menu;
    QActionGroup *m_group;
};
