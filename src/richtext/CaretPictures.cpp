/*
 * Each request is answered from one of two slots, and only when the place and the look of the
 * paint context both match. Storing a picture for a new place first empties both slots, so what
 * they hold belongs to m_place.
 */
#include "richtext/CaretPictures.h"

QImage CaretPictures::picture(const Place &place, const PaintContext &context) const
{
    if (m_place != place)
        return {};
    const std::optional<Kept> &kept = m_kept.at(kind(context));
    return kept && sameLook(kept->context, context) ? kept->picture : QImage();
}

void CaretPictures::keep(const Place &place, const PaintContext &context, const QImage &picture)
{
    if (m_place != place)
        clear();
    m_place = place;
    m_kept[kind(context)] = Kept{context, picture};
}

void CaretPictures::clear()
{
    m_place.reset();
    m_kept = {};
}

bool CaretPictures::sameLook(const PaintContext &a, const PaintContext &b)
{
    // Equal selection counts are settled here, so the loop can index both lists with the same i.
    if (a.cursorPosition != b.cursorPosition || a.clip != b.clip || a.palette != b.palette
        || a.selections.size() != b.selections.size())
        return false;
    for (qsizetype i = 0; i < a.selections.size(); ++i) {
        const auto &one = a.selections.at(i), &other = b.selections.at(i);
        if (one.cursor.anchor() != other.cursor.anchor()
            || one.cursor.position() != other.cursor.position() || one.format != other.format)
            return false;
    }
    return true;
}
