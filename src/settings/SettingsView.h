#pragma once

// The settings window's content: a fixed column with the brand and the five
// tabs, a rule, and a scrolling column with the chosen tab's title and
// subtitle above its controls. The window opens on "Generale" every time;
// the tab is never stored. Escape and Ctrl+W close the window it is in.

#include "settings/SettingsServices.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class SettingsView : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { General, Appearance, Writing, Shortcuts, Storage };

    struct TabInfo
    {
        Tab tab;
        QString rawValue;
        QString title;
        QString subtitle;
        QString icon;
        quint32 tileColor;
    };

    // The five tabs in order, titles and subtitles translated.
    static QList<TabInfo> tabs();
    static TabInfo info(Tab tab);
    // A tab only for one of the five raw values exactly as written.
    static std::optional<Tab> tabFromRawValue(const QString &raw);
    // "v" and the application's version, "v1.0" without one.
    static QString versionText(const QString &applicationVersion);

    static constexpr int windowWidth = 780;
    static constexpr int windowHeight = 580;

    explicit SettingsView(const SettingsContext &context, QWidget *parent = nullptr);

    Tab tab() const { return m_tab; }
    // Builds the tab's view anew; choosing the shown tab changes nothing.
    void setTab(Tab tab);
    // The view of the shown tab.
    QWidget *content() const { return m_content; }
    QAbstractButton *tabRow(Tab tab) const;
    QLabel *pageTitle() const { return m_title; }
    QLabel *pageSubtitle() const { return m_subtitle; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    class TabRow;

    QWidget *makeTabColumn();
    void addClosingKeys();
    QWidget *makeContent(Tab tab);

    SettingsContext m_context;
    Tab m_tab = Tab::General;
    QList<TabRow *> m_rows;
    QScrollArea *m_scroll;
    QVBoxLayout *m_page;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_content = nullptr;
};
