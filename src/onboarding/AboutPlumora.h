#pragma once

#include <QDialog>

class QLabel;

// The program's "About" window: the logo, the name, the version and the
// credit line, with a button that closes it.
class AboutPlumora : public QDialog
{
    Q_OBJECT

public:
    explicit AboutPlumora(QWidget *parent = nullptr);

    // "Versione" and the application's version, "1.0" without one.
    static QString versionText(const QString &applicationVersion);

    QLabel *versionLabel() const { return m_version; }

    // The window's width, which its title in a window manager's bar needs.
    static constexpr int openWidth = 340;

    // Shows a window of its own that goes away when it closes.
    static AboutPlumora *open(QWidget *parent);

private:
    QLabel *m_version;
};
