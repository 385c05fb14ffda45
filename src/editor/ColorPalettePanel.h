#pragma once

// The colour popover of the format bar: a row of text colours and a row of
// highlighter colours. A click colours the selection, or what is typed next
// at a caret, and closes the popover.

#include "richtext/RichEditor.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ColorSwatch : public QAbstractButton
{
    Q_OBJECT

public:
    // No fill draws the "Nessuno" sign.
    ColorSwatch(std::optional<QColor> fill, bool current, const QString &help,
                QWidget *parent = nullptr);
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The colour in use is shown checked; a click chooses, and never unchecks.
    void nextCheckState() override { }

private:
    std::optional<QColor> m_fill;
    bool m_current;
};

class ColorPalettePanel : public QWidget
{
    Q_OBJECT

public:
    ColorPalettePanel(EditorController *controller, const RichState &state,
                      std::function<void()> close, QWidget *parent = nullptr);

    // "Automatico" and the six text colours; "Nessuno" and the five highlights.
    QList<ColorSwatch *> textSwatches() const { return m_text; }
    QList<ColorSwatch *> highlightSwatches() const { return m_highlight; }

private:
    void choose(int key, std::optional<int> value);

    QPointer<EditorController> m_controller;
    std::function<void()> m_close;
    QList<ColorSwatch *> m_text;
    QList<ColorSwatch *> m_highlight;
};
