#pragma once

#include "model/Models.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class EmptyLine;
class QVBoxLayout;
struct Palette;

// One numbered row of a note list: its position, the note's title and a
// short detail. A click opens the note.
class NoteRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal verticalPadding = 7;
    static constexpr qreal spacing = 10;

    explicit NoteRow(QWidget *parent = nullptr);

    // spoken tells readers the detail in words where its marks would not
    // ("2 collegamenti in arrivo" for "← 2"); the detail itself otherwise.
    void setRow(int position, const Note &note, const QString &detail, bool last,
                const QString &spoken = {});
    QUuid noteID() const { return m_noteID; }
    QString detail() const { return m_detail; }
    // "01", "02" … "99", then "100".
    static QString number(int position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_position = 1;
    QUuid m_noteID;
    QString m_title;
    QString m_detail;
    bool m_last = true;
};

// A list of notes that open on click, in the order given, or a line of text
// when there are none. Rows are kept and refilled as the notes change.
class NoteList : public QWidget
{
    Q_OBJECT

public:
    using Detail = std::function<QString(const Note &)>;

    // emptyText, when given, shows while the list is empty.
    NoteList(std::function<void(const QUuid &)> open, std::optional<QString> emptyText,
             QWidget *parent = nullptr);

    void setNotes(const QList<Note> &notes, const Detail &detail, const Detail &spoken = {});
    QList<NoteRow *> rows() const;
    EmptyLine *emptyLine() const { return m_empty; }

private:
    std::function<void(const QUuid &)> m_open;
    QVBoxLayout *m_layout;
    EmptyLine *m_empty = nullptr;
    QList<NoteRow *> m_rows;
};

// A label with a proportional bar under it and a detail on the trailing
// side. A value of 0 still shows a short stub.
class BarRow : public QWidget
{
    Q_OBJECT

public:
    // The colour of the bar, resolved against the palette it is drawn in.
    struct Color
    {
        enum class Kind { Fixed, Secondary, Tag };
        Kind kind = Kind::Secondary;
        QColor fixed;
        QString tag;

        static Color of(const QColor &color) { return {Kind::Fixed, color, {}}; }
        static Color secondary() { return {}; }
        static Color ofTag(const QString &name) { return {Kind::Tag, {}, name}; }
        QColor resolve(const Palette &palette) const;
        bool operator==(const Color &) const = default;
    };

    struct Data
    {
        QString label;
        qint64 value = 0;
        qint64 max = 1;
        QString detail;
        Color color;

        bool operator==(const Data &) const = default;
    };

    static constexpr qreal barHeight = 6;
    static constexpr qreal stub = 4;

    explicit BarRow(QWidget *parent = nullptr);

    void setData(const Data &data);
    const Data &data() const { return m_data; }
    // The width of the bar in a row of the given width.
    static qreal barWidth(qint64 value, qint64 max, qreal width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Data m_data;
};

// Bar rows stacked 10 points apart, kept and refilled as the data changes.
class BarList : public QWidget
{
    Q_OBJECT

public:
    explicit BarList(QWidget *parent = nullptr);

    void setRows(const QList<BarRow::Data> &rows);
    QList<BarRow *> rows() const { return m_rows; }

private:
    QVBoxLayout *m_layout;
    QList<BarRow *> m_rows;
};
