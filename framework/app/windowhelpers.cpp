/*
 * Gives windows and painting code the small services they share: show and hide animations,
 * recoloured and aligned bitmaps, gradients, key names, stored window positions, menu merging and
 * messages. Most functions stand alone and keep no state; a menu merge keeps its counts in the
 * caller's MenuMergeState. Those that need the profile or the skin get them through
 * CRtWinApp::GetApp and do without when there is no application. The animated show and hide both
 * go through AnimateWindowCompat, which returns only when the window has reached its final state.
 */
#include "framework/app/windowhelpers.h"

#include "controls/core/drawing.h"
#include "controls/core/errorinfo.h"
#include "controls/core/windowhelpers.h"
#include "controls/grid/gridlook.h"
#include "framework/app/winapp.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/placement.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <array>
#include <map>

namespace qx::app {

using qx::controls::MulDiv;

namespace {

constexpr int kAnimationMilliseconds = 200;
// At 15 ms a step, 200 ms take at least 14 steps: 13 reach only 195.
constexpr int kAnimationStepMilliseconds = 15;

} // namespace

namespace {

// The share of the window an animation shows at `part` (0 to 1): its opacity, or a strip along one
// side. A slide to the right shows the left side first and a slide to the left hides towards it.
void ApplyAnimationStep(QWidget* window, std::uint32_t flags, double part, double opacity)
{
    if (flags & AW_BLEND) {
        window->setWindowOpacity(opacity * part);
        return;
    }
    const bool fromLeft = (flags & AW_HIDE) ? (flags & AW_HOR_NEGATIVE) : !(flags & AW_HOR_NEGATIVE);
    // An empty mask would show the whole window: the thinnest strip is one pixel.
    const int width = std::max(1, static_cast<int>(window->width() * part + 0.5));
    // For a window 300 pixels wide at part 0.25 the strip is 75 pixels, starting at x = 0 from the
    // left or at x = 225 from the right.
    window->setMask(QRect(fromLeft ? 0 : window->width() - width, 0, width, window->height()));
}

} // namespace

void AnimateWindowCompat(QWidget* window, std::uint32_t flags)
{
    if (!window) return;
    const bool hide = flags & AW_HIDE;
    if (window->isVisible() != hide) return; // already in the state asked for
    window->setAttribute(Qt::WA_ShowWithoutActivating, !(flags & AW_ACTIVATE));
    const double opacity = window->windowOpacity();
    // The first stage is applied before show(), otherwise the full window would flash up for a
    // moment.
    ApplyAnimationStep(window, flags, hide ? 1.0 : 0.0, opacity);
    window->show();

    // The caller goes on once the window has its final state, as with the system's own animation;
    // what the user types meanwhile waits for it.
    // Each step moves the window on by at most one step's share, so a stalled process still shows
    // every stage instead of jumping to the end.
    QEventLoop loop;
    QElapsedTimer elapsed;
    QTimer step;
    int steps = 0;
    step.setInterval(kAnimationStepMilliseconds);
    QObject::connect(&step, &QTimer::timeout, &loop, [&] {
        ++steps;
        const double byClock = static_cast<double>(elapsed.elapsed()) / kAnimationMilliseconds;
        const double bySteps = static_cast<double>(steps * kAnimationStepMilliseconds) / kAnimationMilliseconds;
        // The slower of the two measures wins. If the third tick comes only after 90 ms, the clock
        // says 0.45 but three steps allow 45 / 200 = 0.225, so 0.225 is shown.
        const double done = std::min({1.0, byClock, bySteps});
        ApplyAnimationStep(window, flags, hide ? 1.0 - done : done, opacity);
        if (done >= 1.0)
            loop.quit();
    });
    elapsed.start();
    step.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Hidden before its opacity or mask is restored; the other way round the whole window would
    // reappear briefly. The restoring leaves it ready for the next show.
    if (hide) window->hide();
    if (flags & AW_BLEND)
        window->setWindowOpacity(opacity);
    else
        window->clearMask();
}

void SetWindowAlpha(QWidget* window, int percent)
{
    // The percentage goes through the 0 to 255 alpha scale first, so the result is one of its
    // levels: 20 percent gives 51 / 255.
    if (window) window->setWindowOpacity(MulDiv(255, percent, 100) / 255.0);
}

void RepaintVisibleChildren(QWidget* window)
{
    if (!window) return;
    // Only direct children are listed and the recursion goes deeper, so a hidden child takes its
    // whole subtree out of the repaint. The window itself is not updated.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        child->update();
        RepaintVisibleChildren(child);
    }
}

void AnimateShowWindow(QWidget* window)
{
    if (!window) return;
    window->raise();
    if (!QApplication::isEffectEnabled(Qt::UI_AnimateMenu)) {
        window->show();
        return;
    }
    // The fade passes no AW_ACTIVATE and so shows the window without activating it; the slide
    // activates it. A window already visible is left as it is by the animation and only raised and
    // repainted.
    AnimateWindowCompat(window, QApplication::isEffectEnabled(Qt::UI_FadeMenu) ? AW_BLEND
                                                                             : AW_SLIDE | AW_ACTIVATE | AW_HOR_POSITIVE);
    RepaintVisibleChildren(window);
}

void AnimateHideWindow(QWidget* window)
{
    if (!window) return;
    if (QApplication::isEffectEnabled(Qt::UI_AnimateMenu) && window->isVisible())
        AnimateWindowCompat(window, QApplication::isEffectEnabled(Qt::UI_FadeMenu) ? AW_BLEND | AW_HIDE
                                                                                 : AW_SLIDE | AW_HIDE | AW_HOR_NEGATIVE);
    // Does the hiding when effects are off; after an animation the window is already hidden and
    // this changes nothing.
    window->hide();
}

// Recolours an indexed image to the current palette by replacing its colour table: the pixels keep
// their indexes, so the position of an entry decides its new colour and the stored colours are
// dropped. Images without a table come back unchanged, and a resource that cannot be read gives a
// null pixmap.
QPixmap LoadResourceBitmapEx(const QString& resource, int option)
{
    QImage image(resource);
    if (image.isNull()) return {};
    const int n = image.colorCount();
    if (n > 0) {
        const QPalette palette = QGuiApplication::palette();
        const QColor face = palette.color(QPalette::Button);
        const QColor light = option == 1 ? QColor(Qt::white) : palette.color(QPalette::Base);
        // The first three quarters run from black towards the button colour, the rest from there
        // towards the light colour. With 16 entries d is 12: entry 0 is black, entry 12 exactly
        // the button colour, and entry 15 one quarter button and three quarters light. The light
        // colour itself is never quite reached.
        const int d = n * 3 / 4;
        QList<QRgb> table(n);
        for (int i = 0; i < d; ++i)
            table[i] = qRgb(MulDiv(i, face.red(), d), MulDiv(i, face.green(), d), MulDiv(i, face.blue(), d));
        const auto blend = [&](int j, int f, int l) { return ((n - j) * f + (j - d) * l) / (n - d); };
        for (int j = d; j < n; ++j)
            table[j] = qRgb(blend(j, face.red(), light.red()), blend(j, face.green(), light.green()),
                            blend(j, face.blue(), light.blue()));
        image.setColorTable(table);
    }
    return QPixmap::fromImage(image);
}

QPixmap GetSkinBitmapFrom(IFlgSkin* skin, UINT index, int option)
{
    QPixmap bitmap;
    if (!skin || FAILED(skin->GetBitmap(index, option, &bitmap))) return {};
    return bitmap;
}

QPixmap RtGetSkinBitmap(UINT index, int option)
{
    CRtWinApp* app = CRtWinApp::GetApp();
    if (!app) return {};
    qx::com::ComPtr<IFlgSkin> skin;
    // The skin is asked for through the instance, which shares its interface map with the other
    // host objects.
    if (FAILED(app->Instance()->QueryInterface(IFlgSkin::iid, skin.putVoid()))) return {};
    return GetSkinBitmapFrom(skin.get(), index, option);
}

QRgb GetBitmapPixel(const QPixmap& bitmap, int x, int y)
{
    return bitmap.toImage().pixel(x, y);
}

std::uint32_t BlitAlignedBitmap(QPainter& painter, int x, int y, const QPixmap& bitmap, UINT flags)
{
    const int w = bitmap.width();
    const int h = bitmap.height();
    // Halves round towards minus infinity, as an arithmetic shift does.
    const auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    // The flags say which point of the bitmap x and y name; without them it is the top left
    // corner. A width of 5 centred on x = 100 starts at 98.
    if (flags & BAB_RIGHT) x -= w;
    if (flags & BAB_HCENTER) x -= half(w);
    if (flags & BAB_BOTTOM) y -= h;
    if (flags & BAB_VCENTER) y -= half(h);
    painter.drawPixmap(x, y, bitmap);
    // Taking the bitmap's area out of the clip lets the caller fill the background afterwards
    // without painting over it. BAB_NOCLIP leaves the clip alone.
    if (!(flags & BAB_NOCLIP)) qx::controls::ExcludeClipRect(painter, QRect(x, y, w, h));
    // Width in the low word, height in the high one: 32 by 16 gives 0x00100020. Sizes above 65535
    // would lose their upper bits.
    return static_cast<std::uint32_t>(w & 0xFFFF) | static_cast<std::uint32_t>(h & 0xFFFF) << 16;
}

void FillGradientRect(QPainter& painter, const QRect& rect, QColor top, QColor bottom)
{
    const int height = rect.height();
    const int dr = bottom.red() - top.red();
    const int dg = bottom.green() - top.green();
    const int db = bottom.blue() - top.blue();
    // One band for each step of the colour channel that changes most, but no more bands than pixel
    // rows. Equal colours or a height of zero give 0 and one plain fill; a negative height draws
    // nothing.
    const int steps = std::min(std::max({std::abs(dr), std::abs(dg), std::abs(db)}), height);
    if (steps < 0) return;
    if (steps == 0) {
        painter.fillRect(rect, top);
        return;
    }
    int bandTop = rect.top();
    for (int i = 1; i <= steps; ++i) {
        // Each edge is computed from the full height, so rounding does not add up and the last
        // band ends exactly at the bottom. With 100 rows and a largest difference of 50, each band
        // is 2 rows high. The first band is already one step away from the top colour and the last
        // has the bottom colour.
        const int bandBottom = rect.top() + MulDiv(height, i, steps);
        const QColor colour(top.red() + MulDiv(dr, i, steps), top.green() + MulDiv(dg, i, steps),
                            top.blue() + MulDiv(db, i, steps));
        painter.fillRect(QRect(rect.left(), bandTop, rect.width(), bandBottom - bandTop), colour);
        bandTop = bandBottom;
    }
}

int KeyNameToVirtualKey(std::string_view name)
{
    if (name.size() == 1) {
        const char c = name[0];
        // Letters are raised to upper case, as virtual key codes use them: "a" and "A" both give
        // 0x41. Other single characters stand for their own code.
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c);
    }
    static const std::map<std::string_view, int> keys{
        {"Backspace", 0x08}, {"Tab", 0x09},  {"Enter", 0x0D}, {"Spacja", 0x20}, {"PgUp", 0x21}, {"PgDown", 0x22},
        {"End", 0x23},       {"Home", 0x24}, {"Lewo", 0x25},  {"Góra", 0x26},   {"Prawo", 0x27}, {"Dół", 0x28},
        {"F1", 0x70},        {"F2", 0x71},   {"F3", 0x72},    {"F4", 0x73},     {"F5", 0x74},    {"F6", 0x75},
        {"F7", 0x76},        {"F8", 0x77},   {"F9", 0x78},    {"F10", 0x79},    {"F11", 0x7A},   {"F12", 0x7B},
    };
    // Longer names must match exactly, case included; an unknown or empty name gives -1.
    const auto found = keys.find(name);
    return found == keys.end() ? -1 : found->second;
}

BOOL LoadWindowPos(const char* section, const char* entry, QWidget* window, UINT flags)
{
    CRtWinApp* app = CRtWinApp::GetApp();
    BOOL valid = FALSE;
    if (app && window && section && entry) {
        const qx::ui::PlacementParts parts{.position = !(flags & SWP_NOMOVE), .size = !(flags & SWP_NOSIZE)};
        valid = qx::ui::loadWindowPlacement(app->Profile(), section, entry, window, parts) ? TRUE : FALSE;
        // The entry puts the window on top of its siblings unless the caller keeps the z-order.
        if (valid && !(flags & SWP_NOZORDER)) window->raise();
    }
    // Independent of the stored entry: the window is shown even when nothing could be loaded, and
    // the result still tells whether a position was found.
    if (window && (flags & SWP_SHOWWINDOW)) {
        window->raise();
        window->show();
    }
    return valid;
}

void SaveWindowPos(const char* section, const char* entry, const QWidget* window)
{
    CRtWinApp* app = CRtWinApp::GetApp();
    if (app && window && section && entry) qx::ui::saveWindowPlacement(app->Profile(), section, entry, window);
}

void RtMergeMenu(MenuMergeState& state, QWidget* menuBar, const QMenu* popup)
{
    if (!menuBar) return;
    auto actions = menuBar->actions();
    // The bar is read as its own menus, then the merged ones, then state.fixed menus that stay at
    // the end. With 8 actions, 3 inserted and 2 fixed, the merged ones are at 3 to 5. They are
    // removed by index from the list copied above, which does not shift during the loop.
    const qsizetype first = actions.size() - state.inserted - state.fixed;
    for (qsizetype i = 0; i < state.inserted && first + i < actions.size(); ++i)
        if (first + i >= 0) menuBar->removeAction(actions[first + i]);
    // The count is what the next call will remove, so it has to match what the insertion below
    // adds. A null popup only takes the earlier menus out and leaves the count at 0.
    state.inserted = popup ? static_cast<std::int32_t>(popup->actions().size()) : 0;
    if (state.inserted > 0) {
        // Counted again after the removal: in the example 5 actions remain, and 5 - 2 puts the new
        // menus at 3, before the fixed ones.
        const int position = static_cast<int>(menuBar->actions().size()) - state.fixed;
        qx::controls::PldInsertMenu(menuBar, std::max(position, 0), popup);
    }
    menuBar->update();
}

BOOL IsKeyDown(int virtualKey)
{
    // Asks for the state of the keys at this moment, not the one of the last event handled. Only
    // the three modifier keys can be answered this way; any other key counts as not pressed.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case VK_SHIFT: return modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU: return modifiers.testFlag(Qt::AltModifier);
    default: return FALSE;
    }
}

namespace {

void showThroughInstance(IFlgInstance* instance, QWidget* window, const std::string& text)
{
    // The text interface comes from the same host as the instance, and its text number 0 serves as
    // the title.
    const auto textSource = qx::com::ComPtr<IFlgInstance>(instance).as<IFlgText>();
    qx::com::Bstr title;
    qx::com::check(textSource->GetText(0, &title));
    instance->ShowTip(title.c_str(), text.c_str(), window);
}

} // namespace

HRESULT RtShowComError(IFlgInstance* instance, QWidget* window, HRESULT hr, IUnknown* object, REFIID iid)
{
    const qx::controls::CGetErrorInfo error(hr, object, iid);
    showThroughInstance(instance, window, error.Description());
    // The code comes back unchanged, so a caller can show the failure and return it in one
    // statement.
    return hr;
}

void RtMessageBoxV(IFlgInstance* instance, QWidget* window, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const std::string text = qx::base::formatV(format, arguments);
    va_end(arguments);
    // The text is complete before this call, so nothing shown here depends on the argument list
    // any more. It goes out through ShowTip, like RtShowComError's, and not through a message box.
    showThroughInstance(instance, window, text);
}

} // namespace qx::app
