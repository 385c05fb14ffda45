#pragma once

#include "store/NotesStats.h"

#include <QList>
#include <QLocale>
#include <QWidget>

// The activity heat map: one square per day, a column per week of seven
// days in the order given, shaded by how much was written that day. It
// shows the largest of three variants that fits its width: every week in
// 12-point squares, every week in 8-point squares, or the last 16 weeks in
// 8-point squares. Hovering a day tells its date and count.
class HeatMap : public QWidget
{
    Q_OBJECT

public:
    using Day = NotesStats::Day;

    struct Variant
    {
        qsizetype firstWeek = 0; // weeks before it are left out
        qreal cell = 12;

        qreal gap() const { return 0.28 * cell; }
        qreal radius() const { return 0.22 * cell; }
        bool operator==(const Variant &) const = default;
    };

    static constexpr qreal largeCell = 12;
    static constexpr qreal smallCell = 8;
    static constexpr qsizetype shortWeeks = 16;

    explicit HeatMap(QWidget *parent = nullptr);

    void setDays(const QList<Day> &days, const QLocale &locale);
    const QList<Day> &days() const { return m_days; }

    // The count that shades fully: the largest count, never below 1.
    static qint64 peak(const QList<Day> &days);
    // Groups of seven days in order; the last holds what remains.
    static QList<QList<Day>> weeks(const QList<Day> &days);
    // 0 for an empty day, else from 0.25 up to 1 at the peak.
    static qreal opacity(qint64 count, qint64 peak);
    static qreal gridWidth(qsizetype weekCount, qreal cell);
    // The first variant whose width fits.
    static Variant variantFor(qreal width, qsizetype weekCount);
    Variant variant() const;
    // The day under a point of the widget, if any.
    std::optional<Day> dayAt(const QPointF &point) const;
    // "<date>: <count>", the date abbreviated in the locale.
    static QString helpText(const Day &day, const QLocale &locale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static qreal gridHeight(qreal cell);
    QRectF cellRect(const Variant &variant, qsizetype column, qsizetype row) const;

    QList<Day> m_days;
    QList<QList<Day>> m_weeks;
    qint64 m_peak = 1;
    QLocale m_locale;
};
