#pragma once

#include <QString>
#include <QWidget>

// A plainly labelled empty page that holds the place of a view another part
// of the program provides: it names the view and draws nothing else.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &viewName, const QString &description, QWidget *parent = nullptr);

    QString viewName() const { return m_viewName; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_viewName;
    QString m_description;
};
