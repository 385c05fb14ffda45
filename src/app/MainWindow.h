#pragma once

#include <QMainWindow>

class ContentView;
class MainToolbar;
class MenuCommands;
class Navigation;
class RootSheets;
class SaveProblemBar;
class Themed;

// The main window: toolbar, menus and the content view under the bar that
// tells of a failed save, themed as a whole, with the dialogs that views
// request at its root.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1220, 780};

    MainWindow(Navigation &navigation, const MenuCommands &commands, QWidget *parent = nullptr);

    ContentView *content() const { return m_content; }
    SaveProblemBar *saveProblemBar() const { return m_saveProblem; }
    MainToolbar *toolbar() const { return m_toolbar; }
    RootSheets *sheets() const { return m_sheets; }
    Themed *theme() const { return m_theme; }

    // Paints the window's background into its picture in memory, before the
    // window shows: the system hands that memory over page by page as it is
    // first written, which done meanwhile (the notes still being read) the
    // first paint no longer waits for.
    void readyFirstPicture();

    // Work that the first screen does not need (the spare pages, the
    // search's preparation) waits until, after the window first painted, the
    // interface has stood quiet this long.
    static constexpr int firstScreenQuietMs = 500;

Q_SIGNALS:
    // The window has painted for the first time, all of it: the user sees
    // it.
    void firstPainted();
    // After the first painting, the interface stood quiet: the first screen
    // is complete and the program waits for the user. Told once.
    void firstScreenSettled();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void tellFirstPainted();

    Navigation &m_navigation;
    SaveProblemBar *m_saveProblem;
    ContentView *m_content;
    MainToolbar *m_toolbar;
    RootSheets *m_sheets;
    Themed *m_theme;
    bool m_painted = false;
};
