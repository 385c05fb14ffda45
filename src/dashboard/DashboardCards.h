#pragma once

#include <QFont>
#include <QString>
#include <QTime>
#include <QWidget>

#include <optional>

class QPainter;
class QVBoxLayout;
struct Palette;

// The look every block of the dashboard shares.
namespace DashboardStyle {

// The interface font, or its monospaced design, at a size in points, with
// letter spacing in points.
QFont font(qreal size, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);
QFont mono(qreal size, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);

// The card of tiles and panels: a rounded rectangle of paper with a one
// point border of divider inside its edge.
void paintCard(QPainter &painter, const QRectF &rect, const Palette &palette);
// A bar of the given height: the track in card across the width, and over
// it, from the leading edge, a capsule of fill of the given width.
void paintBar(QPainter &painter, const QRectF &track, qreal fillWidth, const QColor &fill,
              const Palette &palette);

// The points between lines of text of the font.
qreal lineHeight(const QFont &font);

// How a line shares its width between a leading and a trailing text that
// want these widths: both whole when they fit; otherwise a text that needs
// no more than half keeps its width and the other is cut to the rest, and
// two long texts get half each.
struct SharedLine
{
    qreal leading = 0;
    qreal trailing = 0;
};
SharedLine shareLine(qreal leadingWanted, qreal trailingWanted, qreal available);

} // namespace DashboardStyle

// The page title and its status line: "Dashboard", a green dot and the
// time of the figures shown.
class DashboardHeader : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardHeader(QWidget *parent = nullptr);

    void setStatus(const QString &status);
    QString status() const { return m_status; }
    // "DATI LOCALI · AGGIORNATI " and the time, short, in the locale.
    static QString statusText(const QTime &time, const QLocale &locale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
};

// A metric tile: an icon and a title, a large value and a line of detail.
// A value too wide for the tile first shrinks, down to 60 % of its size,
// then is cut short.
class MetricTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal padding = 12;
    static constexpr qreal valueSize = 24;
    static constexpr qreal smallestValueScale = 0.6;

    MetricTile(const QString &title, const QString &icon, QWidget *parent = nullptr);

    void setValue(const QString &value, const QString &detail);
    QString title() const { return m_title; }
    QString value() const { return m_value; }
    QString detail() const { return m_detail; }
    // The size the value is drawn at in a width.
    static qreal fittedValueSize(const QString &value, qreal width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The detail wraps onto more lines when the width is too narrow for it.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_icon;
    QString m_value;
    QString m_detail;
};

// A titled card around one view: the title in small capitals on the leading
// side, an optional note in the accent on the trailing side, the content
// below.
class DashboardPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal padding = 14;
    static constexpr qreal spacing = 10;

    DashboardPanel(const QString &title, QWidget *content, QWidget *parent = nullptr);

    void setTrailing(const std::optional<QString> &trailing);
    QString title() const { return m_title; }
    std::optional<QString> trailing() const { return m_trailing; }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();

    QString m_title;
    std::optional<QString> m_trailing;
    QWidget *m_content;
};

// The line shown in place of a list that is empty.
class EmptyLine : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyLine(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
