#pragma once
// The pop-up lists that open under an edit while the user types or presses its list button. The
// drop-down is never activated: the focus stays in its owner, the keys go on to it (the list sees
// them first), and while one is open an application-wide watch closes it on Esc, a click
// elsewhere, the owner's loss of focus or the application's deactivation. Enter, a click or a
// double click in the list accepts the item and tells the owner DROP_WND_OK. Only one drop-down
// of the process is open at a time. The user can size it with the grip in its bottom-right corner.

#include "controls/core/controlsubclass.h"
#include "controls/core/export.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QListWidget>

#include <cstdint>
#include <string>

class QPainter;
class QTimer;

namespace qx::controls {

constexpr int DROP_WND_CTRLID = 2001;
constexpr UINT DROP_WND_SELCHANGE = 1;
constexpr UINT DROP_WND_OK = 9;
// The item id of the drop-down's request to paint its bottom strip.
constexpr int DROP_WND_STRIP_ITEM = -2;
// An item height set by LB_SETITEMHEIGHT, in place of the owner's measure.
constexpr int DROP_WND_HEIGHT_ROLE = Qt::UserRole + 1;

constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODS_SELECTED = 1;

// The record of WM_DRAWITEM: the painter stands for the device context.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    int itemID = -1;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    QWidget* hwndItem = nullptr;
    QPainter* hDC = nullptr;
    QRect rcItem;
    std::uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType = ODT_LISTBOX;
    UINT CtlID = 0;
    int itemID = -1;
    int itemWidth = 0;
    int itemHeight = 0;
    std::uintptr_t itemData = 0;
};

struct DELETEITEMSTRUCT {
    UINT CtlType = ODT_LISTBOX;
    UINT CtlID = 0;
    int itemID = -1;
    QWidget* hwndItem = nullptr;
    std::uintptr_t itemData = 0;
};

struct COMPAREITEMSTRUCT {
    UINT CtlType = ODT_LISTBOX;
    UINT CtlID = 0;
    QWidget* hwndItem = nullptr;
    int itemID1 = -1;
    std::uintptr_t itemData1 = 0;
    int itemID2 = -1;
    std::uintptr_t itemData2 = 0;
};

class DropFrameProc;

class QV_EXPORT CVelDropWnd {
public:
    CVelDropWnd();
    virtual ~CVelDropWnd();
    CVelDropWnd(const CVelDropWnd&) = delete;
    CVelDropWnd& operator=(const CVelDropWnd&) = delete;

    virtual QWidget* GetChildWnd() = 0;
    // Creates the pop-up window, a child of the owner that goes with it; the base ignores the style.
    virtual bool Create(QWidget* owner, DWORD style, int id);
    // The screen rectangle the drop-down takes: under the anchor, inside the screen.
    virtual void CalcControlRect(QRect& rect);
    virtual void OnOk() { Hide(); }
    virtual void OnCancel() { Hide(); }

    void Show();
    void Hide();
    void DestroyWindow();
    QWidget* GetSafeHwnd() const { return m_hWnd; }
    QWidget* GetOwner() const { return m_hOwner; }
    bool IsWindowVisible() const;

    void SetPosWindow(QWidget* anchor) { m_hPosWnd = anchor; }
    void SetWidth(int width) { m_nWidth = width; }
    int GetWidth() const { return m_nWidth; }
    int GetItemVisible() const { return m_nItemVisible; }
    void SetItemVisible(int count) { m_nItemVisible = count; }

    // The drop-down open now; null when none is.
    static CVelDropWnd* Hooked();

protected:
    virtual void OnUpdateSize();
    void SendNotification(UINT code);
    // A command of the child list: a double click accepts, a selection change is passed on.
    virtual void OnChildCommand(UINT code);
    // Paints the bottom strip (through the owner) and the size grip.
    void PaintFrame(QPainter& painter);
    void LayoutChild();
    QRect GripRect() const;
    int BorderWidth() const { return 1; }
    DropFrameProc* FindProc() const;

    QPointer<QWidget> m_hOwner;
    QPointer<QWidget> m_hPosWnd;
    QPointer<QWidget> m_hWnd;
    int m_nItemVisible = 0;
    int m_nHeight = 100;
    int m_nWidth = 0;
    int m_nGripWidth = 16;
    int m_nGripHeight = 16;

private:
    friend class DropFrameProc;
    friend class DropDownWatch;
    static void Hook(CVelDropWnd* dropDown);
    static void Unhook();
};

// The list inside a drop-down: the selection follows the mouse, and a click (press and release,
// also outside) accepts the item under the pointer.
class QV_EXPORT CVelLbox : public CViewportSubclass {
public:
    CVelLbox() { SetAutoDelete(false); }
    bool windowProc(QEvent* event) override;
    // Tells the drop-down of a list notification (LBN_*).
    void SendNotification(UINT code);
    int HitItem(int y) const;

protected:
    bool viewportProc(QWidget* viewport, QEvent* event) override;

private:
    // Selects the item under the point unless the point is where the hover selection last acted.
    void HoverSelect(QPoint point);
    void SelectAt(QPoint point);
    QListWidget* List() const;
    void StartTracking();
    void StopTracking();
    bool m_bTracking = false;
    // While the button is held, the pointer is looked at every 100 ms as well as at every move.
    QPointer<QTimer> m_trackTimer;
};

class QV_EXPORT CVelListDropWnd : public CVelDropWnd {
public:
    CVelListDropWnd() { m_nItemVisible = 10; }
    QWidget* GetChildWnd() override;
    // The pop-up window and in it the list with the owner's style (LBS_SORT sorts the items,
    // LBS_OWNERDRAWFIXED has the owner draw them).
    bool Create(QWidget* owner, DWORD style, int id) override;
    void OnOk() override;
    QListWidget* GetListBox() const { return m_pList; }

    // Adds an item with its data, at its place in Polish order when the list sorts; the index.
    int AddString(const std::string& text, std::intptr_t data = 0);
    // Puts the item at the index, sorted or not.
    int InsertString(int index, const std::string& text);
    void DeleteString(int index);
    std::intptr_t GetItemData(int index) const;
    std::string GetText(int index) const;
    int GetCount() const;
    int GetCurSel() const;
    void SetCurSel(int index);
    void ResetContent();
    // The index of the item of exactly this text (without regard to case); -1 for none.
    int FindStringExact(const std::string& text) const;

protected:
    void OnUpdateSize() override;

private:
    bool IsOwnerDrawn() const;
    // The owner of an owner-drawn list learns of every item that goes (WM_DELETEITEM).
    void TellDeleted(int index);
    // Where a new item goes in a sorted list: before the first item that sorts after it, by its
    // text or, in an owner-drawn list without texts, as the owner compares (WM_COMPAREITEM).
    int SortedPlace(const QString& text, std::intptr_t data) const;

    CVelLbox m_lbox;
    QPointer<QListWidget> m_pList;
    bool m_bSorted = false;
    DWORD m_dwStyle = 0;
};

// A list drop-down 100 pixels wider than its anchor.
class QV_EXPORT CVelAutoFillListDropWnd : public CVelListDropWnd {
public:
    void CalcControlRect(QRect& rect) override;
};

} // namespace qx::controls
