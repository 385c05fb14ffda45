#pragma once

// The small icon buttons of the editor's action bar and format bar: a system
// symbol in the sheet's secondary colour, or its accent colour while on, with
// the help text as tooltip and accessible name. A button that can be on is
// checked while it is.

#include <QAbstractButton>

class SymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QSize frame{28, 24};
        qreal symbolSize = 12.5;
        bool boldWhenOn = false;
        bool tintWhenOn = false; // a soft accent patch behind the symbol
        bool pressFades = false; // drawn lighter and smaller while held down
        bool dimWhenDisabled = false;
    };

    SymbolButton(const QString &symbol, const QString &help, Look look, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setHelp(const QString &help);
    // A menu drops from the button when clicked; the button keeps drawing.
    void setDropMenu(QMenu *menu);

    QSize sizeHint() const override { return m_look.frame; }
    QSize minimumSizeHint() const override { return m_look.frame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Only setOn() turns the button on or off; a click runs its command.
    void nextCheckState() override { }

private:
    QString m_symbol;
    Look m_look;
    bool m_on = false;
};
