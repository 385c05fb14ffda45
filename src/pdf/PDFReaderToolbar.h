#pragma once

// The reader's bars: the main bar with the tools, the colours of the active
// tool, the page indicator and the zoom buttons; and the bar of text
// options shown with the text tool. Buttons never take the keyboard, so a
// text box being typed in stays open while they are used.

#include "pdf/PDFReaderController.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;
class QHBoxLayout;

// A symbol on a button; the active one is drawn in the accent colour on a
// tinted rounded square.
class PDFSymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    PDFSymbolButton(const QString &symbol, const QString &tip, QSize size, qreal symbolSize,
                    QWidget *parent = nullptr);
    void setActive(bool active);
    void setCornerRadius(qreal radius) { m_radius = radius; }
    bool isActive() const { return m_active; }
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Only the reader marks a tool active.
    void nextCheckState() override { }

private:
    QString m_symbol;
    QSize m_size;
    qreal m_symbolSize;
    qreal m_radius = 7;
    bool m_active = false;
};

// A colour to choose: a filled circle, ringed while it is the chosen one.
class PDFColorDot : public QAbstractButton
{
    Q_OBJECT

public:
    PDFColorDot(quint32 color, QWidget *parent = nullptr);
    quint32 color() const { return m_color; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override { return {27, 27}; }
    // The name a screen reader says: the colour's Italian name.
    static QString colorName(quint32 color);
    // Whether the dot needs a ring to stand out from a background.
    static bool needsRing(quint32 color, const QColor &background);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Only the reader marks a colour chosen.
    void nextCheckState() override { }

private:
    quint32 m_color;
    bool m_chosen = false;
};

class PDFReaderToolbar : public QWidget
{
    Q_OBJECT

public:
    static const QList<quint32> &highlightColors();
    static const QList<quint32> &penColors(); // text and ink

    explicit PDFReaderToolbar(QWidget *parent = nullptr);

    // The active tool and the colours of the settings.
    void show(PDFTool tool, quint32 highlight, quint32 text, quint32 ink);
    // Whether the tools that annotate can be picked; without them only the
    // selection tool is on and no colours show.
    void setAnnotating(bool annotating);
    void setPage(int page, int count);

    PDFSymbolButton *toolButton(PDFTool tool) const;
    QList<PDFColorDot *> dots() const { return m_dots; }
    QString pageText() const;
    PDFSymbolButton *zoomOutButton() const { return m_zoomOut; }
    PDFSymbolButton *fitButton() const { return m_fit; }
    PDFSymbolButton *zoomInButton() const { return m_zoomIn; }

Q_SIGNALS:
    void toolPicked(PDFTool tool);
    // The setting the dots of the active tool stand for, and the colour.
    void colorPicked(const QString &key, quint32 color);
    void zoomOut();
    void fitWidth();
    void zoomIn();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PDFSymbolButton *> m_tools;
    QHBoxLayout *m_dotRow;
    QList<PDFColorDot *> m_dots;
    QList<quint32> m_shownColors;
    QString m_dotKey;
    bool m_annotating = true;
    QLabel *m_page;
    PDFSymbolButton *m_zoomOut;
    PDFSymbolButton *m_fit;
    PDFSymbolButton *m_zoomIn;
};

class PDFTextOptionsBar : public QWidget
{
    Q_OBJECT

public:
    explicit PDFTextOptionsBar(QWidget *parent = nullptr);

    void showStyle(PDFTextFont font, double size, int align);
    QAbstractButton *fontButton() const { return m_font; }
    QString sizeText() const;
    PDFSymbolButton *smallerButton() const { return m_smaller; }
    PDFSymbolButton *largerButton() const { return m_larger; }
    PDFSymbolButton *alignButton(int align) const { return m_aligns.value(align); }
    PDFSymbolButton *bulletButton() const { return m_bullets; }

Q_SIGNALS:
    void fontPicked(PDFTextFont font);
    // -2 or +2 points.
    void sizeStepped(int step);
    void alignPicked(int align);
    void bulletsClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_font;
    PDFTextFont m_fontValue = PDFTextFont::Helvetica;
    QLabel *m_size;
    QLabel *m_hint;
    PDFSymbolButton *m_smaller;
    PDFSymbolButton *m_larger;
    QList<PDFSymbolButton *> m_aligns;
    PDFSymbolButton *m_bullets;
    QList<QWidget *> m_groups;
};
