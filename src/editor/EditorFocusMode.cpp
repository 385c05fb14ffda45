#include "editor/EditorView.h"

#include "appearance/LetGo.h"
#include "editor/TagEditor.h"
#include "richtext/RichEditor.h"

#include <QGraphicsOpacityEffect>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------
// Focus mode: the sheet's paddings and the overlays that come with it.

void EditorView::setFocusMode(bool on)
{
    if (m_focusMode == on)
        return;
    m_focusMode = on;
    if (!on) {
        // Dimming and typewriter scrolling belong to focus mode only.
        const bool wasDimming = m_controller->dimOthers;
        const bool wasTypewriter = m_controller->typewriter;
        m_controller->dimOthers = false;
        m_controller->typewriter = false;
        for (const bool changed : {wasDimming, wasTypewriter}) {
            if (changed)
                m_controller->applyFocusOptions();
        }
    }
    m_focusAnimation->stop();
    {
        // New end points would move a stopped animation to its new end at once.
        const QSignalBlocker quiet(m_focusAnimation);
        m_focusAnimation->setStartValue(m_focusAmount);
        m_focusAnimation->setEndValue(on ? 1.0 : 0.0);
    }
    m_focusAnimation->start();
    updateFocusOverlays();
}

void EditorView::setFocusTools(FocusTools tools)
{
    m_focusTools = std::move(tools);
    letGo(m_vignette);
    letGo(m_focusBar);
    updateFocusOverlays();
}

// The overlays come with focus mode and follow its animation: the vignette
// fades, the focus bar rises from the bottom edge as it fades in. Leaving
// focus mode removes them once the animation has settled.
void EditorView::updateFocusOverlays()
{
    const bool vignette =
            m_focusMode && m_showsNote && EditorSettings::vignetteOn(m_storedSettings);
    if (vignette && !m_vignette && m_focusTools.vignette)
        m_vignette = fadingOverlay(m_focusTools.vignette(this));
    // The overlays may be the ones whose own button left focus mode.
    if (!vignette && !m_focusMode && m_focusAmount <= 0)
        letGo(m_vignette);
    if (!vignette && m_focusMode)
        letGo(m_vignette); // the setting was turned off meanwhile
    const bool bar = m_focusMode && m_showsNote;
    if (bar && !m_focusBar && m_focusTools.focusBar)
        m_focusBar = fadingOverlay(m_focusTools.focusBar(m_noteID, m_controller, this));
    if (!m_showsNote || (!m_focusMode && m_focusAmount <= 0))
        letGo(m_focusBar);
    layoutSheet();
}

// An overlay with a "fade" property fades itself (its own effects would
// otherwise nest inside ours); any other gets an opacity effect.
QWidget *EditorView::fadingOverlay(QWidget *overlay)
{
    if (!overlay)
        return nullptr;
    if (!fadesItself(overlay))
        overlay->setGraphicsEffect(new QGraphicsOpacityEffect(overlay));
    setOverlayFade(overlay, m_focusAmount);
    overlay->show();
    return overlay;
}

bool EditorView::fadesItself(const QWidget *overlay)
{
    return overlay->metaObject()->indexOfProperty("fade") >= 0;
}

void EditorView::setOverlayFade(QWidget *overlay, double amount)
{
    if (fadesItself(overlay))
        overlay->setProperty("fade", amount);
    else if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(overlay->graphicsEffect()))
        opacity->setOpacity(amount);
}

void EditorView::setFocusAmount(double amount)
{
    m_focusAmount = amount;
    // The footer gives way to the sheet in focus mode and takes no clicks.
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_footer->graphicsEffect())) {
        fade->setOpacity(1 - std::clamp(amount, 0.0, 1.0));
        fade->setEnabled(amount > 0);
    }
    m_footer->setAttribute(Qt::WA_TransparentForMouseEvents, amount > 0);
    applyPaddings();
    if (!m_focusMode && amount <= 0)
        updateFocusOverlays();
}
