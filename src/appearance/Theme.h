#pragma once

// The palettes every view draws with, and how the theme setting and the
// desktop's colour scheme choose one.

#include "model/DisplayChoices.h"

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class QWidget;
class Settings;

enum class ColorScheme { Light, Dark };

// An opaque colour from a 0xRRGGBB number.
inline QColor rgbColor(quint32 rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

// The colour with its opacity multiplied by opacity.
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Ten colours with the identity of their theme. Two palettes are equal when
// their id and variant are; colours and names are not compared.
struct Palette
{
    QString id;
    QString name;
    QString subtitle;
    bool isDark = false;
    QColor sidebar;
    QColor list;
    QColor background;
    QColor paper;
    QColor card;
    QColor selected;
    QColor divider;
    QColor text;
    QColor secondary;
    QColor accent;
    std::array<quint32, 10> raw{}; // the ten colours above as numbers, sidebar first
    QString variant;

    bool operator==(const Palette &other) const
    {
        return id == other.id && variant == other.variant;
    }

    // The built-in palettes: washi is what a view outside every themed
    // window reads; the themes choose between the light and the dark one.
    static const Palette &washi();
    static const Palette &qLight();
    static const Palette &qDark();

    static const Palette &resolve(const QString &themeID, ColorScheme scheme);

    // The palette of a note's paper: the paper's colours over this palette.
    Palette withPaper(PaperStyle style) const;
    // The same name always gets the same colour, from a table of seven.
    QColor tagColor(const QString &name) const;
    // The colour of a folder or section by pastel index; none gives the accent.
    QColor folderColor(std::optional<int> index) const;

    static quint32 mix(quint32 a, quint32 b, double t);

private:
    static Palette build(const QString &id, const QString &name, const QString &subtitle,
                         bool isDark, const std::array<quint32, 10> &raw);
};

Q_DECLARE_METATYPE(Palette)

// The standard widget palette that matches one of ours, so stock widgets
// (menus, fields, dialogs) take the same colours. The accent tints controls.
QPalette widgetPalette(const Palette &palette);

// The palette a widget draws with: the one set on it or on its nearest
// ancestor, else Palette::washi().
namespace PaletteEnvironment {
Palette of(const QWidget *widget);
void set(QWidget *widget, const Palette &palette);
} // namespace PaletteEnvironment

// Sits on the root widget of a window: resolves the theme setting against
// the desktop's colour scheme, hands the palette to every view of the
// window and keeps stock widgets of the whole program in the same colours.
// A change made inside an animation transaction cross-fades the window to
// its new colours with the transaction's motion.
class Themed : public QObject
{
    Q_OBJECT

public:
    static inline const QString themeKey = QStringLiteral("themeID");
    static inline const QString defaultTheme = QStringLiteral("auto");

    Themed(QWidget *root, const Settings &settings);

    // Whether the theme id gives the dark palette, "auto" following the
    // desktop.
    static bool isDark(const QString &themeID, bool systemIsDark);
    // The palette the window shows now.
    const Palette &palette() const;

Q_SIGNALS:
    void paletteChanged(const Palette &palette);

private:
    void apply();
    // Gives every other window of the program (menus, dialogs) and the
    // stock widget classes the palette the window shows.
    void applyToOtherWindows();

    QPointer<QWidget> m_root;
    const Settings &m_settings;
    std::optional<bool> m_appliedDark;
};
