#pragma once

// The badge of a section: a book icon, the name in capitals and an optional
// count on the section's colour.

#include <QWidget>

#include <optional>

class SectionLabel : public QWidget
{
    Q_OBJECT

public:
    SectionLabel(const QString &name, int color, qreal size, std::optional<int> count = {},
                 bool wide = false, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    // The darker shade of the section's pastel, on which the badge is drawn.
    QColor ink() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;
    QFont countFont() const;
    QString countText() const;
    QSizeF countCapsule() const;

    QString m_name;
    int m_color;
    qreal m_size;
    std::optional<int> m_count;
    bool m_wide;
};
