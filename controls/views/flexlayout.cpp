/*
 * Spreads a window's controls as it grows past the size it had at installation, and restores its
 * place from the profile. Install hooks the window, takes its current size as minimum and base,
 * and loads the stored place. After that a resize goes from windowProc through OnSize to
 * PositionControls, which works from base rectangles and not from the last layout, so truncation
 * does not add up. Hiding the window saves its place; the frame offset and the loaded corner,
 * noted earlier, let a maximized window save its normal position.
 */
#include "controls/views/flexlayout.h"

#include "controls/core/state.h"
#include "controls/views/sysinfo.h"
#include "platform/base/profile.h"
#include "platform/ui/window.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QWidget>

#include <array>

namespace qx::controls {

// The two factors are the shares of the window's growth added to the near edge (left or top) and
// to the far edge (right or bottom). With 100 pixels of growth, (1, 1) moves a control by 100 and
// (0, 1) makes it 100 larger.
const CVelFlexHorizontalConstraint FLX_HORIZONTALLYFIXED(0, 0);
const CVelFlexHorizontalConstraint FLX_SHIFTRIGHT(1, 1);
const CVelFlexHorizontalConstraint FLX_EXPANDRIGHT(0, 1);
const CVelFlexVerticalConstraint FLX_VERTICALLYFIXED(0, 0);
const CVelFlexVerticalConstraint FLX_SHIFTDOWN(1, 1);
const CVelFlexVerticalConstraint FLX_EXPANDDOWN(0, 1);

namespace {

// Passed as the default when reading the profile, so a value that is really -10000 also counts as
// missing.
constexpr int kMissing = -10000;
constexpr int kGripWidth = 20;

// A factor of 0.5 and a growth of 5 add 2.
int moved(int base, double factor, int growth)
{
    // Truncated towards zero, as the stored factors always were.
    return base + static_cast<int>(factor * growth);
}

qx::base::Profile* appProfile()
{
    return PldGetProcessState()->m_pProfile.get();
}

} // namespace

// ---- CVelFlexConstraint

CVelFlexConstraint::CVelFlexConstraint(UINT id, const CVelFlexHorizontalConstraint& horizontal,
                                       const CVelFlexVerticalConstraint& vertical)
    : m_id(id), m_horizontal(horizontal.CopyMe()), m_vertical(vertical.CopyMe())
{
}

void CVelFlexConstraint::SetBasePosition(int left, int top, int right, int bottom)
{
    m_base = {left, top, right, bottom};
}

CVelFlexConstraint::CVelFlexConstraint(QWidget* control, const CVelFlexHorizontalConstraint& horizontal,
                                       const CVelFlexVerticalConstraint& vertical)
    : m_id(0), m_control(control), m_bHeld(true), m_horizontal(horizontal.CopyMe()), m_vertical(vertical.CopyMe())
{
}

QWidget* CVelFlexConstraint::Control(QWidget* container) const
{
    // The flag decides, not a null test: a constraint made from a pointer has id 0 and must not
    // fall through to the search by id. The other kind is looked up again on each call.
    if (m_bHeld)
        return m_control;
    return container ? qx::ui::findDescendant(container, static_cast<int>(m_id)) : nullptr;
}

// Records where the control stands now as its place at the base size, so it must run before the
// control has been moved by a layout. Without the control it returns false and the constraint
// stays uninitialized, to be tried again at the next positioning.
bool CVelFlexConstraint::Init(QWidget* container, int baseWidth, int baseHeight)
{
    QWidget* control = container ? Control(container) : nullptr;
    if (!control)
        return false;
    // Container coordinates, even for a control nested deeper. Right and bottom are the edges just
    // past the control: left 10 and width 80 give 90.
    const QPoint topLeft = control->mapTo(container, QPoint(0, 0));
    SetBasePosition(topLeft.x(), topLeft.y(), topLeft.x() + control->width(), topLeft.y() + control->height());
    m_horizontal->Init(container, baseWidth);
    m_vertical->Init(container, baseHeight);
    m_bInitialized = true;
    return true;
}

// ---- CVelFlexConstraintList

void CVelFlexConstraintList::SetClientBaseSize(int width, int height)
{
    m_nBaseWidth = width;
    m_nBaseHeight = height;
}

void CVelFlexConstraintList::AddConstraint(UINT id, const CVelFlexHorizontalConstraint& horizontal,
                                           const CVelFlexVerticalConstraint& vertical)
{
    m_constraints.emplace_back(id, horizontal, vertical);
}

void CVelFlexConstraintList::AddConstraint(QWidget* control, const CVelFlexHorizontalConstraint& horizontal,
                                           const CVelFlexVerticalConstraint& vertical)
{
    m_constraints.emplace_back(control, horizontal, vertical);
}

CVelFlexConstraint* CVelFlexConstraintList::GetConstraint(UINT id)
{
    for (CVelFlexConstraint& constraint : m_constraints)
        if (constraint.GetControlID() == id)
            return &constraint;
    return nullptr;
}

// Measures again even when the constraint is already initialized, which InitConstraints does not
// do.
void CVelFlexConstraintList::InitConstraint(UINT id)
{
    if (CVelFlexConstraint* constraint = GetConstraint(id))
        constraint->Init(m_container, m_nBaseWidth, m_nBaseHeight);
}

void CVelFlexConstraintList::InitConstraints()
{
    for (CVelFlexConstraint& constraint : m_constraints)
        if (!constraint.IsInitialized())
            constraint.Init(m_container, m_nBaseWidth, m_nBaseHeight);
}

// With a base width of 400 and a new width of 500, a control from 10 to 90 with factors 0 and 1
// comes to span 10 to 190. Below the base size the growth is held at 0, so controls keep their
// base places and do not shrink or overlap.
void CVelFlexConstraintList::PositionControls(int width, int height)
{
    if (m_constraints.empty() || !m_container)
        return;
    // Catches constraints added, or controls created, since the last call. Their present place is
    // taken as the one for the base size, whatever the window's size is now.
    InitConstraints();
    const int dx = std::max(0, width - m_nBaseWidth);
    const int dy = std::max(0, height - m_nBaseHeight);
    for (const CVelFlexConstraint& c : m_constraints) {
        QWidget* control = c.Control(m_container);
        if (!control || !c.IsInitialized())
            continue;
        const int left = moved(c.GetBaseLeft(), c.GetLeftLocator(), dx);
        const int right = moved(c.GetBaseRight(), c.GetRightLocator(), dx);
        const int top = moved(c.GetBaseTop(), c.GetTopLocator(), dy);
        const int bottom = moved(c.GetBaseBottom(), c.GetBottomLocator(), dy);
        QRect target(left, top, right - left, bottom - top);
        // The base is in container coordinates but setGeometry expects the direct parent's, so a
        // nested control needs its corner mapped.
        if (QWidget* parent = control->parentWidget(); parent && parent != m_container)
            target.moveTopLeft(parent->mapFrom(m_container, target.topLeft()));
        control->setGeometry(target);
    }
}

// ---- CVelFlexPlugin

CVelFlexPlugin::CVelFlexPlugin() : CSubclassWnd(false), m_list(m_container) {}

CVelFlexPlugin::~CVelFlexPlugin()
{
    delete m_grip.data();
}

void CVelFlexPlugin::AddFlexConstraint(UINT id, const CVelFlexHorizontalConstraint& horizontal,
                                       const CVelFlexVerticalConstraint& vertical)
{
    m_list.AddConstraint(id, horizontal, vertical);
}

void CVelFlexPlugin::AddFlexConstraint(QWidget* control, const CVelFlexHorizontalConstraint& horizontal,
                                       const CVelFlexVerticalConstraint& vertical)
{
    m_list.AddConstraint(control, horizontal, vertical);
}

QWidget* CVelFlexPlugin::Grip() const
{
    return m_grip;
}

void CVelFlexPlugin::Install(QWidget* window, bool withGrip)
{
    if (!window)
        return;
    // A second Install replaces the earlier grip.
    delete m_grip.data();
    HookWindow(window);
    m_list.SetContainer(window);
    if (withGrip) {
        auto* grip = new QSizeGrip(window);
        qx::ui::setControlId(grip, IDC_GRIP);
        grip->resize(kGripWidth, std::max(kGripWidth, grip->sizeHint().height()));
        grip->move(window->width() - grip->width(), window->height() - grip->height());
        grip->show();
        m_grip = grip;
    }
    // Comes last because loading the stored place can resize the window, and the layout that
    // follows needs the hook, the container and the grip.
    InitialSetup();
}

// The base size has to be taken before LoadFromReg: a restored size taken as the base would count
// as no growth, and the controls would stay bunched in their original places.
void CVelFlexPlugin::InitialSetup()
{
    QWidget* w = window();
    SetMinTracking(w->frameGeometry().width(), w->frameGeometry().height());
    m_list.SetClientBaseSize(w->width(), w->height());
    LoadFromReg();
}

// Both numbers are outer sizes, frame included. They are kept even when there is no window to
// apply them to.
void CVelFlexPlugin::SetMinTracking(int width, int height)
{
    m_nMinTrackWidth = width;
    m_nMinTrackHeight = height;
    ApplyMinTracking();
}

void CVelFlexPlugin::ApplyMinTracking()
{
    QWidget* w = window();
    if (!w)
        return;
    // Qt limits the client size; the frame is what the outer size adds to it.
    const QSize frame = w->frameGeometry().size() - w->size();
    // A minimum outer size of 416 by 339 with a frame adding 16 by 39 becomes a client minimum of
    // 400 by 300.
    w->setMinimumSize(std::max(0, m_nMinTrackWidth - frame.width()), std::max(0, m_nMinTrackHeight - frame.height()));
}

bool CVelFlexPlugin::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize: {
        // The window handles its new size first, and the controls are placed afterwards.
        const bool handled = CSubclassWnd::windowProc(event);
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        NoteFrameOffset();
        // A minimized window's size says nothing about the layout, so the controls are left where
        // they are.
        if (!window()->isMinimized())
            OnSize(size.width(), size.height());
        return handled;
    }
    case QEvent::Move:
        NoteFrameOffset();
        return CSubclassWnd::windowProc(event);
    case QEvent::Hide:
        // The window's life ends hidden; what it showed last is what the next run restores.
        if (window()->isWindow() && !event->spontaneous())
            SaveToReg();
        return CSubclassWnd::windowProc(event);
    default:
        return CSubclassWnd::windowProc(event);
    }
}

// Keeps the distance from the frame's corner to the client's while the window is in its normal
// state: a frame at (100, 100) and a client at (108, 131) give (8, 31). SaveToReg needs it later,
// when the window may be maximized and its frame different.
void CVelFlexPlugin::NoteFrameOffset()
{
    // A window not yet framed by the window manager shows no offset; it is not its frame.
    QWidget* w = window();
    if (!w || !w->isWindow() || !w->isVisible() ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QPoint offset = w->geometry().topLeft() - w->frameGeometry().topLeft();
    if (!offset.isNull()) {
        m_frameOffset = offset;
        // Once the window has been seen framed and normal, its own geometry can be relied on and
        // the corner from the profile is no longer needed.
        m_loadedCorner.reset();
    }
}

void CVelFlexPlugin::OnSize(int width, int height)
{
    m_list.PositionControls(width, height);
    if (m_grip)
        m_grip->move(width - m_grip->width(), height - m_grip->height());
}

// The limits themselves are allowed.
bool CVelFlexPlugin::IsValidWindowSize(int width, int height)
{
    return !(width > GetSystemMetrics(SM_CXMAXTRACK) || width < GetSystemMetrics(SM_CXMINTRACK) ||
             height > GetSystemMetrics(SM_CYMAXTRACK) || height < GetSystemMetrics(SM_CYMINTRACK));
}

bool CVelFlexPlugin::IsValidWindowPos(int x, int y)
{
    return !(x < 0 || y < 0 || x > GetSystemMetrics(SM_CXFULLSCREEN) || y > GetSystemMetrics(SM_CYFULLSCREEN));
}

// With allowPartial the rectangle only has to reach the screen: left -500 and width 600 end at 100
// and pass, while the strict test refuses them for the negative left.
bool CVelFlexPlugin::IsValidWindowRect(const QRect& rect, bool allowPartial)
{
    const int width = rect.width();
    const int height = rect.height();
    if (!IsValidWindowSize(width, height))
        return false;
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    if (allowPartial)
        return !(rect.left() + width < 0 || rect.top() + height < 0 || rect.left() > screenWidth ||
                 rect.top() > screenHeight);
    return !(rect.left() < 0 || rect.top() < 0 || rect.left() + width > screenWidth || rect.top() + height > screenHeight);
}

void CVelFlexPlugin::LoadFromReg()
{
    qx::base::Profile* profile = appProfile();
    QWidget* w = window();
    // Without a section name nothing is loaded, and SaveToReg makes the same test, so such a
    // window keeps no place.
    if (m_strSection.empty() || !profile || !w)
        return;
    // Read in the stored order; the first value missing leaves the window as it is.
    std::array<int, 5> values{};
    constexpr std::array<const char*, 5> names{"Top", "Left", "Height", "Width", "Maximized"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        values[i] = profile->readInt(m_strSection, names[i], kMissing);
        if (values[i] == kMissing)
            return;
    }
    const auto [top, left, height, width, maximized] = values;
    const QRect rect(left, top, width, height);
    // A rectangle that no longer fits, say from a larger screen, is dropped whole, along with its
    // maximized flag.
    if (!IsValidWindowRect(rect, true))
        return;
    // Left and Top place the outer frame; the size is the client's, as Qt sizes a window.
    w->move(left, top);
    // Set after the move, because the move's own event can clear it through NoteFrameOffset.
    m_loadedCorner = QPoint(left, top);
    // Only a window with a sizing border takes the stored size; a fixed one is just moved.
    if (qx::ui::windowStyle(w) & WS_THICKFRAME)
        w->resize(width, height);
    // Maximized after the move and resize, so that the stored rectangle is what the window returns
    // to when restored.
    if (maximized > 0)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void CVelFlexPlugin::SaveToReg()
{
    qx::base::Profile* profile = appProfile();
    QWidget* w = window();
    if (m_strSection.empty() || !profile || !w)
        return;
    // The frame's top left and the client's size: what LoadFromReg gives back to move and resize.
    NoteFrameOffset();
    // Falls back to the present difference if no framed, normal state was ever noted.
    const QPoint frameOffset = m_frameOffset.value_or(w->geometry().topLeft() - w->frameGeometry().topLeft());
    // A window never shown normal since it was placed still has the corner it was placed at.
    const QRect normal = !w->isMaximized() ? QRect(w->frameGeometry().topLeft(), w->size())
                         : m_loadedCorner  ? QRect(*m_loadedCorner, w->normalGeometry().size())
                                           : w->normalGeometry().translated(-frameOffset);
    qx::base::Profile::Batch batch(*profile);
    profile->writeInt(m_strSection, "Maximized", w->isMaximized() ? 1 : 0);
    profile->writeInt(m_strSection, "Width", normal.width());
    profile->writeInt(m_strSection, "Height", normal.height());
    profile->writeInt(m_strSection, "Left", normal.left());
    profile->writeInt(m_strSection, "Top", normal.top());
    batch.commit();
}

} // namespace qx::controls
