#pragma once

// The tab "Scrittura": the writing font, the paper, the text size, line
// spacing and sheet width, a sample paragraph that shows them, the writing
// aids, and the button that puts all of it back to the defaults.

#include "model/DisplayChoices.h"
#include "settings/SettingsControls.h"

#include <QList>
#include <QWidget>

class Settings;
class SliderRow;

// A card with "Aa" in one writing font and the font's name.
class FontCard : public ChoiceCard
{
    Q_OBJECT

public:
    FontCard(FontStyle design, const Settings &settings, QWidget *parent = nullptr);

    FontStyle design() const { return m_design; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette) override;

private:
    FontStyle m_design;
};

// A card with a swatch of one paper, "Aa" on it in the chosen writing font,
// and the paper's name.
class PaperCard : public ChoiceCard
{
    Q_OBJECT

public:
    PaperCard(PaperStyle paper, const Settings &settings, QWidget *parent = nullptr);

    PaperStyle paper() const { return m_paper; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette) override;

private:
    PaperStyle m_paper;
    const Settings &m_settings;
};

// A fixed sentence in the chosen font, size and line spacing, in the theme's
// text colour on its paper.
class SampleParagraph : public QWidget
{
    Q_OBJECT

public:
    explicit SampleParagraph(const Settings &settings, QWidget *parent = nullptr);

    static QString text();
    // The font the sentence is drawn in, and the space between its lines.
    QFont sampleFont() const;
    qreal lineSpacing() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal layOut(class QTextLayout &layout, qreal width) const;

    const Settings &m_settings;
};

class WritingSettings : public QWidget
{
    Q_OBJECT

public:
    explicit WritingSettings(Settings &settings, QWidget *parent = nullptr);

    QList<FontCard *> fontCards() const { return m_fontCards; }
    QList<PaperCard *> paperCards() const { return m_paperCards; }
    QList<SliderRow *> sliders() const { return m_sliders; }
    SampleParagraph *sample() const { return m_sample; }
    QAbstractButton *resetButton() const { return m_reset; }

private:
    void refreshMarks();

    Settings &m_settings;
    QList<FontCard *> m_fontCards;
    QList<PaperCard *> m_paperCards;
    QList<SliderRow *> m_sliders;
    SampleParagraph *m_sample;
    QAbstractButton *m_reset;
};
