#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

// Emoji on a printed page. The colour emoji face holds pictures, not
// outlines, so a PDF page shows nothing where the text falls back to it. In a
// copy of the text that is only printed, each such character (with the marks
// that join it, as one user-perceived character) is put in as a picture
// drawn from that face: a square as tall as the text's ascent, standing on
// the baseline.
class EmojiPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 2;

    // Replaces every character of the text that would be drawn without
    // outlines by its picture, in the character's own format (a link stays
    // a link). Returns how many were replaced.
    static int replace(QTextDocument &text);

    // The picture an object of the text shows; null for another object.
    static QImage pictureOf(const QTextDocument &text, const QTextFormat &format);

    QSizeF intrinsicSize(QTextDocument *doc, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int position,
                    const QTextFormat &format) override;

private:
    explicit EmojiPictures(QObject *parent);

    QList<QImage> m_pictures;
};
