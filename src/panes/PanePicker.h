#pragma once

// What a pane of the split shows when it has nothing to show: recent notes,
// PDFs and drawings to click, with buttons to import a PDF and start a
// drawing. Whatever is chosen fills this picker's pane, which becomes the
// active one.

#include "panes/PaneContext.h"

#include <QScrollArea>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QVBoxLayout;

class PanePicker : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int recentLimit = 7;
    static constexpr int listedLimit = 8;
    static constexpr int maxContentWidth = 640;
    static constexpr int padding = 24;
    // From this content width on, two blocks stand side by side.
    static constexpr int twoColumnsFrom = 458;

    PanePicker(const PaneContext &context, int pane, QWidget *parent = nullptr);

    int pane() const { return m_pane; }
    // The clickable rows and buttons, in their order on screen.
    QList<QAbstractButton *> buttons() const;
    QAbstractButton *button(const QString &text) const;
    // How many blocks stand side by side now.
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void arrange();
    QWidget *block(const QString &title, const QString &symbol);
    QAbstractButton *row(QWidget *block, const QString &title, const QString &subtitle,
                         const QString &symbol, std::function<void()> action);
    QAbstractButton *actionButton(QWidget *block, const QString &text,
                                  std::function<void()> action);

    PaneContext m_context;
    int m_pane;
    QWidget *m_content;
    QLabel *m_heading;
    QLabel *m_hint;
    QGridLayout *m_grid;
    QList<QWidget *> m_blocks;
    int m_columns = 1;
    bool m_rebuildPending = false;
};
