#pragma once

#include "richtext/EditorStyle.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

// Sizes and draws the attachments and tables of a printable text: an image
// whose file loads is its picture, fitted to the column; any other attachment
// a file chip with its name; a table is drawn as the editor pictures it.
// Pictures are loaded here, not through the editor's shared cache, so an
// export may run on a worker thread.
class PrintObjects : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    PrintObjects(QHash<QString, QString> images, QHash<QString, QString> names,
                 const EditorStyle &style, qreal width, QObject *parent);

    QSizeF intrinsicSize(QTextDocument *doc, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int position,
                    const QTextFormat &format) override;

private:
    qreal tableWidth() const;
    QImage loadedImage(const QString &reference);
    QString label(const QString &reference) const;

    QHash<QString, QString> m_images;
    QHash<QString, QString> m_names;
    EditorStyle m_style;
    qreal m_width;
    QHash<QString, QImage> m_loaded; // by reference; null for a file that did not load
};
