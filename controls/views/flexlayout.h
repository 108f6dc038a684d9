#pragma once
// The flexible layout of a resizable window: each control gets a horizontal and a vertical
// constraint, two factors per direction that say which share of the window's growth moves the
// near edge and the far edge (0 keeps the edge, 1 moves it by the whole growth). The plug-in sits
// on the window, keeps its first size as the minimum, shows a size grip, places the controls on
// every resize and keeps the window's placement in the application's profile ("Left", "Top",
// "Width", "Height", "Maximized" under its section).

#include "controls/core/subclasswnd.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <list>
#include <memory>
#include <optional>
#include <string>

class QSizeGrip;

namespace qx::base {
class Profile;
}

namespace qx::controls {

class QV_EXPORT CVelFlexHorizontalConstraint {
public:
    CVelFlexHorizontalConstraint() = default;
    CVelFlexHorizontalConstraint(double left, double right) : m_left(left), m_right(right) {}
    virtual ~CVelFlexHorizontalConstraint() = default;
    CVelFlexHorizontalConstraint(const CVelFlexHorizontalConstraint&) = default;
    CVelFlexHorizontalConstraint& operator=(const CVelFlexHorizontalConstraint&) = default;

    virtual std::unique_ptr<CVelFlexHorizontalConstraint> CopyMe() const
    {
        return std::make_unique<CVelFlexHorizontalConstraint>(*this);
    }
    // Called with the container and its base width when the control's base position is taken.
    virtual void Init(QWidget*, int) {}
    double GetLeft() const { return m_left; }
    double GetRight() const { return m_right; }

protected:
    void SetLeft(double left) { m_left = left; }
    void SetRight(double right) { m_right = right; }

private:
    double m_left = 0;
    double m_right = 0;
};

class QV_EXPORT CVelFlexVerticalConstraint {
public:
    CVelFlexVerticalConstraint() = default;
    CVelFlexVerticalConstraint(double top, double bottom) : m_top(top), m_bottom(bottom) {}
    virtual ~CVelFlexVerticalConstraint() = default;
    CVelFlexVerticalConstraint(const CVelFlexVerticalConstraint&) = default;
    CVelFlexVerticalConstraint& operator=(const CVelFlexVerticalConstraint&) = default;

    virtual std::unique_ptr<CVelFlexVerticalConstraint> CopyMe() const
    {
        return std::make_unique<CVelFlexVerticalConstraint>(*this);
    }
    virtual void Init(QWidget*, int) {}
    double GetTop() const { return m_top; }
    double GetBottom() const { return m_bottom; }

protected:
    void SetTop(double top) { m_top = top; }
    void SetBottom(double bottom) { m_bottom = bottom; }

private:
    double m_top = 0;
    double m_bottom = 0;
};

QV_EXPORT extern const CVelFlexHorizontalConstraint FLX_HORIZONTALLYFIXED;  // (0, 0)
QV_EXPORT extern const CVelFlexHorizontalConstraint FLX_SHIFTRIGHT;         // (1, 1)
QV_EXPORT extern const CVelFlexHorizontalConstraint FLX_EXPANDRIGHT;        // (0, 1)
QV_EXPORT extern const CVelFlexVerticalConstraint FLX_VERTICALLYFIXED;      // (0, 0)
QV_EXPORT extern const CVelFlexVerticalConstraint FLX_SHIFTDOWN;            // (1, 1)
QV_EXPORT extern const CVelFlexVerticalConstraint FLX_EXPANDDOWN;           // (0, 1)

class QV_EXPORT CVelFlexConstraint {
public:
    CVelFlexConstraint(UINT id, const CVelFlexHorizontalConstraint& horizontal, const CVelFlexVerticalConstraint& vertical);
    // For a control without an id of its own (id 0), held by the window that made it.
    CVelFlexConstraint(QWidget* control, const CVelFlexHorizontalConstraint& horizontal,
                       const CVelFlexVerticalConstraint& vertical);

    void SetBasePosition(int left, int top, int right, int bottom);
    int GetBaseLeft() const { return m_base.left; }
    int GetBaseTop() const { return m_base.top; }
    int GetBaseRight() const { return m_base.right; }
    int GetBaseBottom() const { return m_base.bottom; }
    double GetLeftLocator() const { return m_horizontal->GetLeft(); }
    double GetRightLocator() const { return m_horizontal->GetRight(); }
    double GetTopLocator() const { return m_vertical->GetTop(); }
    double GetBottomLocator() const { return m_vertical->GetBottom(); }
    UINT GetControlID() const { return m_id; }
    // The control in the container; null when it has none.
    QWidget* Control(QWidget* container) const;
    bool IsInitialized() const { return m_bInitialized; }
    // Takes the control's current rectangle in the container as its base; false when the
    // container has no such control.
    bool Init(QWidget* container, int baseWidth, int baseHeight);

private:
    struct Edges {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    UINT m_id;
    QPointer<QWidget> m_control;
    bool m_bHeld = false;
    bool m_bInitialized = false;
    Edges m_base;
    std::unique_ptr<CVelFlexHorizontalConstraint> m_horizontal;
    std::unique_ptr<CVelFlexVerticalConstraint> m_vertical;
};

class QV_EXPORT CVelFlexConstraintList {
public:
    explicit CVelFlexConstraintList(QPointer<QWidget>& container) : m_container(container) {}
    virtual ~CVelFlexConstraintList() = default;

    void SetContainer(QWidget* container) { m_container = container; }
    void SetClientBaseSize(int width, int height);
    QSize GetSizeVel() const { return QSize(m_nBaseWidth, m_nBaseHeight); }
    void AddConstraint(UINT id, const CVelFlexHorizontalConstraint& horizontal, const CVelFlexVerticalConstraint& vertical);
    void AddConstraint(QWidget* control, const CVelFlexHorizontalConstraint& horizontal,
                       const CVelFlexVerticalConstraint& vertical);
    // The first constraint of the id; null when none.
    CVelFlexConstraint* GetConstraint(UINT id);
    // Takes the base of the first constraint of the id (for a control made or made again later).
    void InitConstraint(UINT id);
    void InitConstraints();
    // Places the controls for a client area of the size; growth below the base counts as none.
    void PositionControls(int width, int height);

private:
    QPointer<QWidget>& m_container;
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    std::list<CVelFlexConstraint> m_constraints;
};

class QV_EXPORT CVelFlexPlugin : public CSubclassWnd {
public:
    static constexpr int IDC_GRIP = 0xFFFE;

    CVelFlexPlugin();
    ~CVelFlexPlugin() override;

    void AddFlexConstraint(UINT id, const CVelFlexHorizontalConstraint& horizontal,
                           const CVelFlexVerticalConstraint& vertical);
    void AddFlexConstraint(QWidget* control, const CVelFlexHorizontalConstraint& horizontal,
                           const CVelFlexVerticalConstraint& vertical);
    // Attaches to the window (constraints are added first), takes its size as the minimum and its
    // client size as the base, and restores its saved placement.
    virtual void Install(QWidget* window, bool withGrip);
    // The least outer size the user can drag the window to; (0, 0) lifts the limit.
    void SetMinTracking(int width, int height);
    CVelFlexConstraintList& GetConstraintList() { return m_list; }
    const std::string& GetProfileSection() const { return m_strSection; }
    void SetProfileSection(const std::string& section) { m_strSection = section; }
    QWidget* Grip() const;

    bool windowProc(QEvent* event) override;

    static bool IsValidWindowPos(int x, int y);
    static bool IsValidWindowSize(int width, int height);
    static bool IsValidWindowRect(const QRect& rect, bool allowPartial);

    void SaveToReg();
    void LoadFromReg();

private:
    void InitialSetup();
    void OnSize(int width, int height);
    void ApplyMinTracking();
    void NoteFrameOffset();

    QPointer<QWidget> m_container;
    QPointer<QSizeGrip> m_grip;
    CVelFlexConstraintList m_list;
    int m_nMinTrackWidth = 0;
    int m_nMinTrackHeight = 0;
    std::string m_strSection;
    // The client's offset in the frame, last seen while the window was normal: a maximised
    // window may have lost its border, and the normal rectangle is stored with the normal frame.
    std::optional<QPoint> m_frameOffset;
    // The frame corner the stored placement gave, until the window is seen normal and framed.
    std::optional<QPoint> m_loadedCorner;
};

} // namespace qx::controls
