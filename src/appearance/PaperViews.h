#pragma once

// The paper-like surfaces: the swatch of each paper, the menu that picks a
// note's paper, the notepad's margin lines and the layered background of
// the sidebar and the board.

#include "appearance/Theme.h"
#include "model/DisplayChoices.h"

#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QActionGroup;
class Settings;

namespace PaperSwatch {
// A 16-point picture of the paper with a thin border; the theme's own paper
// shows light above the diagonal and dark below.
QPixmap image(PaperStyle style, qreal devicePixelRatio = 2);
void paint(QPainter &painter, PaperStyle style);
} // namespace PaperSwatch

// The menu that picks the paper of one note. The face it hangs from is the
// caller's; the caller also reaches the note through the two functions.
class PaperMenu : public QMenu
{
    Q_OBJECT

public:
    // notePaper: the note's own paper, none when the note has none or no
    // longer exists. setPaper: gives the note the chosen paper. The global
    // paper comes from settings.
    PaperMenu(std::function<std::optional<QString>()> notePaper,
              std::function<void(PaperStyle)> setPaper, const Settings &settings,
              QWidget *parent = nullptr);

    // The raw value to mark: the note's own paper when it names one, else
    // the global paper; the theme's own colours count as washi.
    static QString selectedRaw(const std::optional<QString> &notePaper, PaperStyle global);

    // Marks the entry for the current papers; runs each time the menu opens.
    void refresh();

private:
    std::function<std::optional<QString>()> m_notePaper;
    const Settings &m_settings;
    QActionGroup *m_group;
};

// Two faint red lines down the left of a notepad page. Clicks pass through.
class PaperMargin : public QWidget
{
    Q_OBJECT

public:
    explicit PaperMargin(qreal x, QWidget *parent = nullptr);
    static void paint(QPainter &painter, const QRectF &area, qreal x);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_x;
};

// A base colour with soft gradients over it, lighter or darker by the
// palette. The caller picks the base from the palette.
class LayeredBackground : public QWidget
{
    Q_OBJECT

public:
    using BaseColor = std::function<QColor(const Palette &)>;

    explicit LayeredBackground(BaseColor base, QWidget *parent = nullptr);
    // Draws the background over area, copied from a kept picture where the
    // area falls on whole pixels. A size and look drawn for the first time
    // is drawn in place, and its picture kept once the window is quiet.
    static void paint(QPainter &painter, const QRectF &area, const Palette &palette,
                      const QColor &base);
    // Whether a picture of the background is kept for this size and look.
    static bool isKept(const QSizeF &size, qreal pixelRatio, const Palette &palette,
                       const QColor &base);
    // Lets go of the pictures kept of the other theme's backgrounds.
    static void forgetPicturesOtherThan(bool dark);
    // Draws the background's layers in place.
    static void paintLayers(QPainter &painter, const QRectF &area, const Palette &palette,
                            const QColor &base);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BaseColor m_base;
};
