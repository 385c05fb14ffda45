#pragma once

#include <QStringView>

class QTextDocument;

// Lays a text out left to right without asking each paragraph its direction,
// for as long as the text holds no right-to-left letter. Asked, a paragraph
// looks for its first strong letter, and the layout asks every paragraph
// below an edit as it moves them: in a long note that is most of a
// keystroke's layout. A paragraph without right-to-left letters answers left
// to right anyway, so the layout is the same; from the first right-to-left
// letter on, every paragraph answers for itself again.
class DirectionHint
{
public:
    explicit DirectionHint(QTextDocument &document);

    // The text is about to be replaced whole: left to right until it shows
    // a right-to-left letter.
    void reset();
    // The text from position, added characters long, is new (the document's
    // contentsChange).
    void changed(int position, int added);
    // The change is over (the document's contentsChanged): a right-to-left
    // letter seen gives the paragraphs their own directions.
    void settle();

    // Whether the paragraphs are laid out left to right without being asked.
    bool leftToRight() const { return m_leftToRight; }

    // Whether the text holds a letter written right to left.
    static bool holdsRightToLeft(QStringView text);

private:
    void apply(bool leftToRight);

    QTextDocument &m_document;
    bool m_leftToRight = false;
    bool m_sawRightToLeft = false;
};
