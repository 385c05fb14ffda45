#pragma once

// The small button with which a list page chooses its sort order: the
// symbol "arrow.up.arrow.down" that opens a menu of the orders under the
// title "Ordina per", the current one checked. The page keeps the order and
// sorts its list; the menu only shows the choices and tells which was picked.

#include <QList>
#include <QString>
#include <QToolButton>

class QMenu;

class SortMenu : public QToolButton
{
    Q_OBJECT

public:
    struct Option
    {
        QString id; // the order's stored name
        QString label; // shown as it is, already localised
    };

    explicit SortMenu(QList<Option> options, QWidget *parent = nullptr);

    QString selection() const { return m_selection; }
    // Marks the current order; an id that is no option marks none.
    void setSelection(const QString &id);
    // The menu, with its entries checked as when it opens.
    QMenu *sortMenu() const;

    QSize sizeHint() const override { return QSize(26, 24); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user picked an order, the current one included.
    void picked(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void markSelection();

    QList<Option> m_options;
    QString m_selection;
    QMenu *m_menu;
};
