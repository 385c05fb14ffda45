#include "appearance/Theme.h"

#include "appearance/Animations.h"
#include "appearance/Contrast.h"
#include "appearance/HiddenPalettes.h"
#include "appearance/PaperColors.h"
#include "appearance/PaperViews.h"
#include "model/Pastels.h"
#include "platform/Settings.h"
#include "platform/SystemAppearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QPixmapCache>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const std::array<QColor, 7> &lightTags()
{
    static const std::array<QColor, 7> table{
            rgbColor(0xC0392B), rgbColor(0x5D6D7E), rgbColor(0x8E44AD), rgbColor(0xA04000),
            rgbColor(0x2E7D6B), rgbColor(0x34495E), rgbColor(0xB03A5B)};
    return table;
}

const std::array<QColor, 7> &darkTags()
{
    static const std::array<QColor, 7> table{
            rgbColor(0xFF7B6B), rgbColor(0xAEB6BF), rgbColor(0xC39BD3), rgbColor(0xF0A868),
            rgbColor(0x7FCDB6), rgbColor(0x9FB3C8), rgbColor(0xF08FA8)};
    return table;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("Palette", text);
}

} // namespace

Palette Palette::build(const QString &id, const QString &name, const QString &subtitle, bool isDark,
                       const std::array<quint32, 10> &raw)
{
    Palette palette;
    palette.id = id;
    palette.name = name;
    palette.subtitle = subtitle;
    palette.isDark = isDark;
    QColor *fields[] = {&palette.sidebar,   &palette.list,     &palette.background, &palette.paper,
                        &palette.card,      &palette.selected, &palette.divider,    &palette.text,
                        &palette.secondary, &palette.accent};
    for (size_t i = 0; i < raw.size(); ++i)
        *fields[i] = rgbColor(raw[i]);
    palette.raw = raw;
    return palette;
}

const Palette &Palette::washi()
{
    static const Palette palette = build(QStringLiteral("washi"), QStringLiteral("Washi"),
                                         translated("Carta di riso e vermiglio"), false,
                                         {0xF2EEE7, 0xF7F4EF, 0xEFEAE2, 0xFFFDF9, 0xE7E0D5,
                                          0xFFFFFF, 0xE0D8CB, 0x2B2421, 0x7E726B, 0xE3402B});
    return palette;
}

const Palette &Palette::qLight()
{
    static const Palette palette = build(QStringLiteral("q-light"), QStringLiteral("Chiaro"),
                                         translated("Carta di riso e inchiostro"), false,
                                         {0xF0EFEB, 0xF8F7F4, 0xEFEEEA, 0xFFFFFF, 0xEDECE7,
                                          0xF6DFD6, 0xE2E0DA, 0x1F1E1C, 0x6B6761, 0xBC4330});
    return palette;
}

const Palette &Palette::qDark()
{
    static const Palette palette = build(QStringLiteral("q-dark"), QStringLiteral("Scuro"),
                                         translated("Inchiostro e brace"), true,
                                         {0x16171F, 0x1E2029, 0x0E0F14, 0x282A36, 0x333644,
                                          0x4F322C, 0x3A3D4C, 0xF1ECE4, 0xAFA89E, 0xF29372});
    return palette;
}

const Palette &Palette::resolve(const QString &themeID, ColorScheme scheme)
{
    if (themeID == u"auto")
        return scheme == ColorScheme::Dark ? qDark() : qLight();
    static const QStringList darkThemes{
            QStringLiteral("dark"),     QStringLiteral("q-dark"), QStringLiteral("sumi"),
            QStringLiteral("ai"),       QStringLiteral("camino"), QStringLiteral("cacao"),
            QStringLiteral("kuro"),     QStringLiteral("beni"),   QStringLiteral("bosco"),
            QStringLiteral("mirtillo"), QStringLiteral("hai")};
    return darkThemes.contains(themeID) ? qDark() : qLight();
}

Palette Palette::withPaper(PaperStyle style) const
{
    const auto colors = PaperColors::colors(style);
    if (!colors)
        return *this;
    Palette paperPalette = *this;
    QColor *fields[] = {&paperPalette.paper,   &paperPalette.card, &paperPalette.selected,
                        &paperPalette.divider, &paperPalette.text, &paperPalette.secondary,
                        &paperPalette.accent};
    for (size_t i = 0; i < colors->size(); ++i)
        *fields[i] = rgbColor((*colors)[i]);
    paperPalette.isDark = style == PaperStyle::Sumi;
    paperPalette.variant = variant + QStringLiteral("|paper:") + paperStyles.raw(style);
    return paperPalette;
}

QColor Palette::tagColor(const QString &name) const
{
    quint64 hash = 5381;
    for (const char32_t scalar : name.toUcs4())
        hash = hash * 33 + scalar;
    const auto &table = isDark ? darkTags() : lightTags();
    return table[size_t(hash % table.size())];
}

QColor Palette::folderColor(std::optional<int> index) const
{
    if (!index)
        return accent;
    const Pastel &entry = Pastels::pastel(*index);
    return rgbColor(isDark ? entry.hex : entry.ink);
}

quint32 Palette::mix(quint32 a, quint32 b, double t)
{
    quint32 result = 0;
    for (const int shift : {16, 8, 0}) {
        const double x = (a >> shift) & 0xFF;
        const double y = (b >> shift) & 0xFF;
        const auto value = quint32(std::lround((1 - t) * x + t * y)) & 0xFF;
        result |= value << shift;
    }
    return result;
}

QPalette widgetPalette(const Palette &palette)
{
    QPalette result;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        result.setColor(group, QPalette::Window, palette.background);
        result.setColor(group, QPalette::WindowText, palette.text);
        result.setColor(group, QPalette::Base, palette.paper);
        result.setColor(group, QPalette::AlternateBase, palette.list);
        result.setColor(group, QPalette::Text, palette.text);
        result.setColor(group, QPalette::Button, palette.card);
        result.setColor(group, QPalette::ButtonText, palette.text);
        result.setColor(group, QPalette::BrightText, palette.paper);
        result.setColor(group, QPalette::Highlight, palette.accent);
        // Selected text reads on the accent in every theme.
        result.setColor(group, QPalette::HighlightedText, Contrast::inkOn(palette.accent));
        result.setColor(group, QPalette::Link, palette.accent);
        result.setColor(group, QPalette::LinkVisited, palette.accent);
        result.setColor(group, QPalette::PlaceholderText, palette.secondary);
        result.setColor(group, QPalette::ToolTipBase, palette.card);
        result.setColor(group, QPalette::ToolTipText, palette.text);
        result.setColor(group, QPalette::Light, palette.paper);
        result.setColor(group, QPalette::Midlight, palette.card);
        result.setColor(group, QPalette::Mid, palette.divider);
        result.setColor(group, QPalette::Dark, palette.divider);
        result.setColor(group, QPalette::Shadow, palette.isDark ? Qt::black : palette.divider);
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, palette.secondary);
    return result;
}

namespace {

// While the palettes of the widget classes change, the widgets of a themed
// window that take their colours from its root are not told: the root has
// just given them. Those a style sheet draws take the class palette rather
// than their parent's, and are told, with what lies in them.
class RootFollowersLeftOut : public QObject
{
public:
    explicit RootFollowersLeftOut(const QWidget *root)
        : m_root(root)
    {
        qApp->installEventFilter(this);
    }

    ~RootFollowersLeftOut() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && watched->isWidgetType()
            && followsRoot(static_cast<const QWidget *>(watched)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool followsRoot(const QWidget *widget) const
    {
        for (const QWidget *current = widget; current; current = current->parentWidget()) {
            if (current == m_root)
                return true;
            if (current->isWindow() || current->testAttribute(Qt::WA_StyleSheet))
                return false;
        }
        return false;
    }

    const QWidget *m_root;
};

// Every paint asks for its palette: the widgets that carry one are found by
// address rather than by a property looked up by name on each ancestor.
QHash<const QObject *, Palette> &carriedPalettes()
{
    static QHash<const QObject *, Palette> carried;
    return carried;
}

} // namespace

Palette PaletteEnvironment::of(const QWidget *widget)
{
    const QHash<const QObject *, Palette> &carried = carriedPalettes();
    if (!carried.isEmpty()) {
        for (const QWidget *current = widget; current; current = current->parentWidget()) {
            const auto found = carried.constFind(current);
            if (found != carried.constEnd())
                return *found;
        }
    }
    return Palette::washi();
}

void PaletteEnvironment::set(QWidget *widget, const Palette &palette)
{
    QHash<const QObject *, Palette> &carried = carriedPalettes();
    if (!carried.contains(widget)) {
        QObject::connect(widget, &QObject::destroyed,
                         [](QObject *gone) { carriedPalettes().remove(gone); });
    }
    carried.insert(widget, palette);
    // A part that held its colours while hidden takes these whole.
    HiddenPalettes::forget(widget);
    widget->setPalette(widgetPalette(palette));
    widget->update();
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->update();
}

Themed::Themed(QWidget *root, const Settings &settings)
    : QObject(root)
    , m_root(root)
    , m_settings(settings)
{
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == themeKey)
            apply();
    });
    connect(&SystemAppearance::shared(), &SystemAppearance::isDarkChanged, this, &Themed::apply);
    apply();
}

bool Themed::isDark(const QString &themeID, bool systemIsDark)
{
    if (themeID == u"auto")
        return systemIsDark;
    return Palette::resolve(themeID, ColorScheme::Light).isDark;
}

const Palette &Themed::palette() const
{
    const QString themeID = m_settings.stringValue(themeKey, defaultTheme);
    return isDark(themeID, SystemAppearance::shared().isDark()) ? Palette::qDark()
                                                                : Palette::qLight();
}

void Themed::apply()
{
    if (!m_root)
        return;
    const Palette &current = palette();
    const std::optional<Motion> motion = Animation::Transaction::current();
    // A new palette changes every pixel of the window: a large window's new
    // look is drawn a part per turn of the event loop behind the look it
    // shows, and comes in whole, faded in when the change asks for motion.
    if (m_appliedDark && *m_appliedDark != current.isDark) {
        // The pictures kept of the old look are of no use to the new one:
        // they go before the new look takes its own.
        LayeredBackground::forgetPicturesOtherThan(current.isDark);
        QPixmapCache::clear();
        if (motion)
            Animation::crossFadeWindow(m_root, *motion);
        else
            Animation::redrawWindowInParts(m_root);
    }
    // The same palette again changes no colour, and nothing need be drawn.
    if (!(PaletteEnvironment::of(m_root) == current)) {
        // Hidden pages take the new colours when they show.
        HiddenPalettes::holdWithin(m_root);
        PaletteEnvironment::set(m_root, current);
    }
    if (m_appliedDark != current.isDark) {
        const bool first = !m_appliedDark;
        m_appliedDark = current.isDark;
        // Other windows follow on the next turn, so the turn that changes
        // the theme only recolours the window itself.
        if (first)
            applyToOtherWindows();
        else
            QTimer::singleShot(0, this, &Themed::applyToOtherWindows);
    }
    Q_EMIT paletteChanged(current);
}

void Themed::applyToOtherWindows()
{
    // Menus, dialogs and other windows follow the theme too. The palette goes
    // to every widget class rather than the application, so the platform's
    // own palette stays readable for the desktop's colour scheme.
    // The platform may give some classes palettes of their own, which win
    // over the one for every widget; those get ours as well.
    static const char *const classes[] = {
            "QWidget",          "QMenu",       "QMenuBar",  "QAbstractItemView",
            "QComboBox",        "QLineEdit",   "QTextEdit", "QTextControl",
            "QAbstractButton",  "QToolButton", "QCheckBox", "QRadioButton",
            "QHeaderView",      "QTabBar",     "QLabel",    "QGroupBox",
            "QMessageBoxLabel", "QTipLabel"};
    const QPalette palette = widgetPalette(this->palette());
    // Another window of the same theme may have set it already (or a change
    // back came meanwhile): setting it again would walk every widget of the
    // program once per class.
    const bool set = std::all_of(std::cbegin(classes), std::cend(classes),
                                 [&palette](const char *className) {
                                     return QApplication::palette(className) == palette;
                                 });
    if (set)
        return;
    {
        const RootFollowersLeftOut leftOut(m_root);
        for (const char *className : classes)
            QApplication::setPalette(palette, className);
    }
    // Qt tells only widgets inside windows; open windows (menus, dialogs) are
    // told here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &change);
    }
}
