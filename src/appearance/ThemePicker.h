#pragma once

// The row of theme cards (automatic, light, dark), each with a miniature
// main window in the colours it gives.

#include "appearance/Animations.h"
#include "appearance/Theme.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class Settings;

// A schematic main window in one palette, or in two split along the
// diagonal (the second over the lower-right half).
class ThemePreview : public QWidget
{
    Q_OBJECT

public:
    explicit ThemePreview(const Palette &palette, std::optional<Palette> second = std::nullopt,
                          QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &area, const Palette &palette,
                      const std::optional<Palette> &second);
    static void paintMiniature(QPainter &painter, const QRectF &area, const Palette &palette);

    QSize sizeHint() const override { return {110, 46}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Palette m_palette;
    std::optional<Palette> m_second;
};

// One choice of the picker: its preview, icon and name on a card.
class ThemeCard : public QAbstractButton
{
    Q_OBJECT

public:
    struct Option
    {
        QString id;
        QString name;
        QString icon;
    };

    explicit ThemeCard(const Option &option, QWidget *parent = nullptr);

    // The name as a row of the given width shows it: shrunk step by step
    // until it fits, down to 75 % of its size, then cut short.
    struct FittedName
    {
        QFont font;
        QString text;
        qreal width = 0;
    };

    QString themeID() const { return m_option.id; }
    bool isMarked() const { return m_marked; }
    // Marks or unmarks the card, easing with motion when one is given.
    void setMarked(bool marked, const std::optional<Motion> &motion);
    FittedName fittedName(qreal available) const;
    // The width the name's row has in the card as it is now.
    qreal nameRoom() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    Option m_option;
    bool m_marked = false;
    qreal m_markLevel = 0; // 0 plain, 1 marked; animated in between
    QVariantAnimation *m_animation;
};

// Writes the chosen theme under "themeID"; the themed windows recolour,
// easing in and out over a quarter second.
class ThemePicker : public QWidget
{
    Q_OBJECT

public:
    explicit ThemePicker(Settings &settings, QWidget *parent = nullptr);

    static QList<ThemeCard::Option> options();
    // The card to mark for what the setting holds.
    static QString current(const Settings &settings);

    QList<ThemeCard *> cards() const { return m_cards; }

private:
    void choose(const QString &themeID);
    void refresh();

    Settings &m_settings;
    QList<ThemeCard *> m_cards;
};
