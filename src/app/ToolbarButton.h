#pragma once

#include <QIcon>
#include <QToolButton>

// A button of the main window's toolbar, drawn as the rest of the window:
// its symbol and words on nothing, a faint rounded fill under the pointer,
// the accent's ink on a faint accent fill while it is checked (the page it
// stands for is the one showing), and a small chevron of its own when it
// has a menu. It wears the focus ring while the keys are on it.
class ToolbarButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolbarButton(const QString &text, QWidget *parent = nullptr);

    // The symbol in ink, and in the accent for while the button is checked;
    // drawn again only when one of them changes.
    void setSymbol(const QString &symbol, const QColor &ink, const QColor &accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int faceHeight = 30;
    static constexpr qreal radius = 8;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolKey;
    QIcon m_checkedIcon;
};
