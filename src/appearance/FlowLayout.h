#pragma once

// Children side by side in reading order, wrapping to a new line when the
// next one would pass the available width, like words in a paragraph.

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    struct Placement
    {
        QSize size; // what the children need together
        QList<QPoint> positions; // each child's top-left corner
    };

    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    // The walk behind both measuring and placing: children in order at
    // their ideal sizes; none for width means no limit. The reported width
    // is the given width when there is one, else the widest line.
    static Placement arrange(const QList<QSize> &sizes, std::optional<int> width, int spacing);

    int flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> childSizes() const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};
