#include "appearance/Icons.h"

#include "appearance/StillText.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>

namespace {

struct SymbolGlyph
{
    const char *symbol;
    char32_t codepoint;
};

// Each system symbol name the views use, drawn with a glyph of the Material
// Design Icons font (version 1.6 codepoints, as Debian ships it).
constexpr SymbolGlyph symbolGlyphs[] = {
        {"arrow.clockwise", 0xF450}, // refresh
        {"arrow.left", 0xF04D}, // arrow-left
        {"arrow.left.and.right", 0xF616}, // arrow-expand
        {"arrow.left.arrow.right", 0xF4E1}, // swap-horizontal
        {"arrow.right", 0xF054}, // arrow-right
        {"arrow.right.circle", 0xF057}, // arrow-right-bold-circle-outline
        {"arrow.right.circle.fill", 0xF056}, // arrow-right-bold-circle
        {"arrow.right.doc.on.clipboard", 0xF14B}, // clipboard-arrow-left
        {"arrow.right.square", 0xF206}, // exit-to-app
        {"arrow.triangle.2.circlepath.icloud", 0xF63F}, // cloud-sync
        {"arrow.turn.down.left", 0xF311}, // keyboard-return
        {"arrow.turn.down.right", 0xF60D}, // subdirectory-arrow-right
        {"arrow.up.and.down.text.horizontal", 0xF278}, // format-line-spacing
        {"arrow.up.arrow.down", 0xF4E2}, // swap-vertical
        {"arrow.up.forward.square", 0xF3CC}, // open-in-new
        {"arrow.up.left.and.arrow.down.right", 0xF616}, // arrow-expand
        {"arrow.up.right", 0xF05C}, // arrow-top-right
        {"arrow.uturn.backward", 0xF54C}, // undo
        {"arrow.uturn.forward", 0xF44E}, // redo
        {"arrowtriangle.down.fill", 0xF35D}, // menu-down
        {"arrowtriangle.up.fill", 0xF360}, // menu-up
        {"bell", 0xF09A}, // bell
        {"bold", 0xF264}, // format-bold
        {"book.closed", 0xF0BA}, // book
        {"book.closed.fill", 0xF0BA}, // book
        {"books.vertical", 0xF332}, // library-books
        {"bubble.left", 0xF365}, // message-outline
        {"calendar", 0xF0ED}, // calendar
        {"character.cursor.ibeam", 0xF5E7}, // cursor-text
        {"character.textbox", 0xF284}, // format-text
        {"chart.bar.xaxis", 0xF128}, // chart-bar
        {"chart.bar.xaxis.ascending", 0xF128}, // chart-bar
        {"checklist", 0xF135}, // checkbox-marked-outline
        {"checkmark", 0xF12C}, // check
        {"checkmark.circle", 0xF134}, // checkbox-marked-circle-outline
        {"checkmark.circle.fill", 0xF5E0}, // check-circle
        {"checkmark.icloud", 0xF160}, // cloud-check
        {"checkmark.seal.fill", 0xF5E0}, // check-circle
        {"chevron.down", 0xF140}, // chevron-down
        {"chevron.left", 0xF141}, // chevron-left
        {"chevron.right", 0xF142}, // chevron-right
        {"chevron.up", 0xF143}, // chevron-up
        {"chevron.up.chevron.down", 0xF54F}, // unfold-more
        {"circle", 0xF130}, // checkbox-blank-circle-outline
        {"circle.grid.3x3", 0xF1D8}, // dots-horizontal
        {"circle.lefthalf.filled", 0xF50E}, // theme-light-dark
        {"clock", 0xF150}, // clock
        {"clock.arrow.circlepath", 0xF2DA}, // history
        {"clock.fill", 0xF150}, // clock
        {"cursorarrow", 0xF1B5}, // cursor-default-outline
        {"decrease.indent", 0xF275}, // format-indent-decrease
        {"doc", 0xF214}, // file
        {"doc.badge.plus", 0xF219}, // file-document
        {"doc.on.doc", 0xF18F}, // content-copy
        {"doc.plaintext", 0xF219}, // file-document
        {"doc.richtext", 0xF21A}, // file-document-box
        {"doc.richtext.fill", 0xF21A}, // file-document-box
        {"doc.text", 0xF219}, // file-document
        {"doc.zipper", 0xF5C4}, // zip-box
        {"ellipsis", 0xF1D8}, // dots-horizontal
        {"ellipsis.circle", 0xF1D8}, // dots-horizontal
        {"envelope", 0xF1F0}, // email-outline
        {"eraser", 0xF1FE}, // eraser
        {"exclamationmark.icloud", 0xF164}, // cloud-outline-off
        {"exclamationmark.triangle.fill", 0xF026}, // alert
        {"externaldrive", 0xF2CA}, // harddisk
        {"externaldrive.fill", 0xF2CA}, // harddisk
        {"eye.slash", 0xF209}, // eye-off
        {"eye.slash.fill", 0xF209}, // eye-off
        {"f.cursive", 0xF277}, // format-italic
        {"film", 0xF22F}, // film
        {"folder", 0xF256}, // folder-outline
        {"folder.badge.plus", 0xF257}, // folder-plus
        {"folder.fill", 0xF24B}, // folder
        {"gearshape", 0xF493}, // settings
        {"gearshape.fill", 0xF493}, // settings
        {"hand.wave.fill", 0xF2C7}, // hand-pointing-right
        {"heart.fill", 0xF2D1}, // heart
        {"highlighter", 0xF652}, // marker
        {"house", 0xF2DC}, // home
        {"house.fill", 0xF2DC}, // home
        {"icloud", 0xF163}, // cloud-outline
        {"icloud.and.arrow.up", 0xF167}, // cloud-upload
        {"icloud.fill", 0xF15F}, // cloud
        {"increase.indent", 0xF276}, // format-indent-increase
        {"info.circle", 0xF2FD}, // information-outline
        {"italic", 0xF277}, // format-italic
        {"keyboard.fill", 0xF30C}, // keyboard
        {"ladybug", 0xF0E4}, // bug
        {"laptopcomputer", 0xF322}, // laptop
        {"largecircle.fill.circle", 0xF43E}, // radiobox-marked
        {"leaf", 0xF32A}, // leaf
        {"lightbulb", 0xF336}, // lightbulb-outline
        {"lightbulb.fill", 0xF335}, // lightbulb
        {"line.3.horizontal", 0xF35C}, // menu
        {"line.3.horizontal.decrease", 0xF236}, // filter-variant
        {"line.3.horizontal.decrease.circle", 0xF233}, // filter-outline
        {"line.3.horizontal.decrease.circle.fill", 0xF232}, // filter
        {"line.diagonal", 0xF55E}, // vector-line
        {"link", 0xF337}, // link
        {"list.bullet", 0xF279}, // format-list-bulleted
        {"list.bullet.indent", 0xF276}, // format-indent-increase
        {"list.dash", 0xF279}, // format-list-bulleted
        {"list.number", 0xF27B}, // format-list-numbers
        {"lock.fill", 0xF33E}, // lock
        {"lock.open", 0xF33F}, // lock-open
        {"magnifyingglass", 0xF349}, // magnify
        {"minus", 0xF374}, // minus
        {"minus.magnifyingglass", 0xF34A}, // magnify-minus
        {"moon", 0xF594}, // weather-night
        {"nosign", 0xF0AD}, // block-helper
        {"note.text", 0xF39E}, // note-text
        {"number", 0xF423}, // pound
        {"paintbrush.pointed", 0xF0E3}, // brush
        {"paintpalette", 0xF3D8}, // palette
        {"paintpalette.fill", 0xF3D8}, // palette
        {"paperclip", 0xF3E2}, // paperclip
        {"pause.fill", 0xF3E4}, // pause
        {"pencil", 0xF3EB}, // pencil
        {"pencil.tip", 0xF3EB}, // pencil
        {"photo", 0xF2E9}, // image
        {"photo.badge.plus", 0xF2E9}, // image
        {"pin", 0xF403}, // pin
        {"pin.fill", 0xF403}, // pin
        {"pin.slash", 0xF404}, // pin-off
        {"play.fill", 0xF40A}, // play
        {"plus", 0xF415}, // plus
        {"plus.circle.fill", 0xF417}, // plus-circle
        {"plus.magnifyingglass", 0xF34B}, // magnify-plus
        {"plus.rectangle.on.rectangle", 0xF416}, // plus-box
        {"plus.square.on.square", 0xF191}, // content-duplicate
        {"point.topleft.down.curvedto.point.bottomright.up", 0xF559}, // vector-curve
        {"questionmark.circle", 0xF625}, // help-circle-outline
        {"rectangle.grid.1x2", 0xF56A}, // view-agenda
        {"rectangle.leadinghalf.inset.filled", 0xF574}, // view-quilt
        {"rectangle.split.1x2", 0xF56A}, // view-agenda
        {"rectangle.split.1x2.fill", 0xF56A}, // view-agenda
        {"rectangle.split.2x1", 0xF56D}, // view-column
        {"rectangle.split.2x1.fill", 0xF56D}, // view-column
        {"rectangle.split.3x1.fill", 0xF56D}, // view-column
        {"rectangle.stack.badge.plus", 0xF334}, // library-plus
        {"rectangle.stack.fill", 0xF328}, // layers
        {"scribble.variable", 0xF0E3}, // brush
        {"sidebar.left", 0xF56D}, // view-column
        {"sidebar.squares.left", 0xF574}, // view-quilt
        {"slider.horizontal.3", 0xF62E}, // tune
        {"square", 0xF131}, // checkbox-blank-outline
        {"square.3.layers.3d.bottom.filled", 0xF03F}, // arrange-send-backward
        {"square.3.layers.3d.top.filled", 0xF03D}, // arrange-bring-forward
        {"square.and.arrow.down", 0xF1DA}, // download
        {"square.and.arrow.up", 0xF207}, // export
        {"square.and.pencil", 0xF3ED}, // pencil-box-outline
        {"square.fill", 0xF12E}, // checkbox-blank
        {"square.grid.2x2", 0xF570}, // view-grid
        {"square.grid.2x2.fill", 0xF570}, // view-grid
        {"square.stack.fill", 0xF328}, // layers
        {"squareshape.split.3x3", 0xF2C1}, // grid
        {"star.fill", 0xF4CE}, // star
        {"stop.fill", 0xF4DB}, // stop
        {"strikethrough", 0xF280}, // format-strikethrough
        {"sun.max", 0xF5A8}, // white-balance-sunny
        {"tablecells", 0xF4EB}, // table
        {"tag", 0xF4F9}, // tag
        {"tag.fill", 0xF4F9}, // tag
        {"text.aligncenter", 0xF260}, // format-align-center
        {"text.alignleft", 0xF262}, // format-align-left
        {"text.alignright", 0xF263}, // format-align-right
        {"text.cursor", 0xF5E7}, // cursor-text
        {"text.justify", 0xF261}, // format-align-justify
        {"text.line.first.and.arrowtriangle.forward", 0xF276}, // format-indent-increase
        {"textformat", 0xF284}, // format-text
        {"textformat.size", 0xF27F}, // format-size
        {"textformat.size.larger", 0xF27F}, // format-size
        {"textformat.size.smaller", 0xF27F}, // format-size
        {"trash", 0xF1C0}, // delete
        {"trash.circle.fill", 0xF1C0}, // delete
        {"trash.fill", 0xF1C0}, // delete
        {"tray", 0xF2FB}, // inbox
        {"tray.2", 0xF2FB}, // inbox
        {"tray.fill", 0xF2FB}, // inbox
        {"tray.full.fill", 0xF2FB}, // inbox
        {"underline", 0xF287}, // format-underline
        {"waveform", 0xF387}, // music-note
        {"xmark", 0xF156}, // close
        {"xmark.circle.fill", 0xF159}, // close-circle
};

const QString fontFamily = QStringLiteral("Material Design Icons");
const QString fontFile = QStringLiteral(
        "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf");

const QHash<QString, char32_t> &glyphTable()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> result;
        for (const SymbolGlyph &entry : symbolGlyphs)
            result.insert(QString::fromLatin1(entry.symbol), entry.codepoint);
        return result;
    }();
    return table;
}

bool iconFontAvailable()
{
    static const bool available = [] {
        if (QFontDatabase::hasFamily(fontFamily))
            return true;
        if (QFile::exists(fontFile) && QFontDatabase::addApplicationFont(fontFile) >= 0)
            return QFontDatabase::hasFamily(fontFamily);
        qWarning() << "Icon font not found; icons are drawn as plain marks";
        return false;
    }();
    return available;
}

void warnOnce(const QString &symbol)
{
    static QSet<QString> warned;
    if (!warned.contains(symbol)) {
        warned.insert(symbol);
        qWarning() << "No icon for the symbol" << symbol;
    }
}

// What stands for an icon that cannot be drawn: a small ring, never an
// empty box.
void paintMark(QPainter &painter, const QRectF &rect, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height()) * 0.5;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(rect.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, std::max<qreal>(1, side / 6)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    painter.restore();
}

// An open hand, palm towards the viewer, as the tool that moves the sheet
// shows it; the icon font has no such glyph. Drawn in a 24-unit square.
void paintOpenHand(QPainter &painter, const QRectF &rect, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 24, side / 24);
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    // The palm, and the four fingers standing up from it.
    hand.addRoundedRect(QRectF(6.2, 10.5, 12.6, 11), 4.2, 4.2);
    const qreal tops[] = {5.2, 3, 3.6, 6};
    for (int finger = 0; finger < 4; ++finger) {
        const qreal left = 6.2 + finger * 3.25;
        hand.addRoundedRect(QRectF(left, tops[finger], 2.7, 14 - tops[finger]), 1.35, 1.35);
    }
    // The thumb, leaning out from the palm's side.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.35, -5.5, 2.7, 8), 1.35, 1.35);
    QTransform lean;
    lean.translate(6.6, 15.5);
    lean.rotate(-38);
    hand.addPath(lean.map(thumb));
    painter.fillPath(hand.simplified(), color);
    painter.restore();
}

// Symbols drawn as shapes rather than glyphs.
using DrawnSymbol = void (*)(QPainter &, const QRectF &, const QColor &);
DrawnSymbol drawnSymbol(const QString &symbol)
{
    if (symbol == u"hand.raised")
        return paintOpenHand;
    return nullptr;
}

} // namespace

std::optional<char32_t> Icons::codepoint(const QString &symbol)
{
    const auto it = glyphTable().constFind(symbol);
    if (it == glyphTable().constEnd())
        return std::nullopt;
    return *it;
}

QStringList Icons::symbols()
{
    QStringList names = glyphTable().keys();
    names.append(QStringLiteral("hand.raised"));
    names.sort();
    return names;
}

bool Icons::canDraw(const QString &symbol)
{
    if (drawnSymbol(symbol))
        return true;
    const auto glyph = codepoint(symbol);
    if (!glyph || !iconFontAvailable())
        return false;
    // The font does not change while the program runs: each glyph is looked
    // up once per thread (pictures are drawn on workers too), not through
    // fresh font metrics at every paint.
    thread_local QHash<char32_t, bool> inFont;
    const auto known = inFont.constFind(*glyph);
    if (known != inFont.constEnd())
        return *known;
    const bool found = QFontMetricsF(font(16)).inFontUcs4(uint(*glyph));
    inFont.insert(*glyph, found);
    return found;
}

QFont Icons::font(qreal pixelSize)
{
    iconFontAvailable();
    QFont result(fontFamily);
    result.setPixelSize(std::max(1, qRound(pixelSize)));
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

void Icons::paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color)
{
    if (const DrawnSymbol drawn = drawnSymbol(symbol)) {
        drawn(painter, rect, color);
        return;
    }
    if (!canDraw(symbol)) {
        if (!codepoint(symbol))
            warnOnce(symbol);
        paintMark(painter, rect, color);
        return;
    }
    const char32_t glyph = *codepoint(symbol);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(std::min(rect.width(), rect.height())));
    painter.setPen(color);
    StillText::paint(painter, rect, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    painter.restore();
}

QPixmap Icons::pixmap(const QString &symbol, const QColor &color, qreal size,
                      qreal devicePixelRatio)
{
    return painted(size, devicePixelRatio, [&](QPainter &painter) {
        paint(painter, QRectF(0, 0, size, size), symbol, color);
    });
}

QPixmap Icons::painted(qreal size, qreal devicePixelRatio,
                       const std::function<void(QPainter &)> &paint)
{
    const int pixels = std::max(1, qRound(size * devicePixelRatio));
    QPixmap result(pixels, pixels);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter);
    return result;
}

QIcon Icons::icon(const QString &symbol, const QColor &color, qreal size)
{
    QIcon result;
    result.addPixmap(pixmap(symbol, color, size, 1));
    result.addPixmap(pixmap(symbol, color, size, 2));
    return result;
}
