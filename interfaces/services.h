#pragma once
// Windows and services between the frame and the plug-ins: the main window's interfaces, the
// command-update object, a plug-in service with its view and context, views created inside another
// window, lookups and type-ahead search.

#include "interfaces/data.h"

class QEvent;
class QMenu;
class QObject;

struct IOleWindow : IUnknown {
    static constexpr IID iid = qx::base::guid("{00000114-0000-0000-C000-000000000046}");

    virtual HRESULT GetWindow(QWidget** window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

// Marker between IOleWindow and the window interfaces of services, data objects and views.
struct IFlgWnd : IOleWindow {
    static constexpr IID iid = qx::base::guid("{CECB0848-1B7A-4F5A-ADFA-B6979F584D13}");
};

struct IFlgServiceView;

// The main window as services see it.
struct IFlgFrame : IFlgWnd {
    static constexpr IID iid = qx::base::guid("{DD95F89F-215B-47C6-AA41-14FC0AD5F00C}");

    // Replaces the items merged for the previous service.
    virtual HRESULT SetServiceMenu(QMenu* menu) = 0;
    // Flags bit 0: a button with a drop-down menu.
    virtual HRESULT AddToolButton(UINT command, const QPixmap* bitmap, long barValue, const char* text,
                                  long flags) = 0;
    virtual HRESULT AddStatusText(UINT id, const char* text, long width) = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT FireService(REFCLSID clsid, const qx::com::Variant& context) = 0;
    virtual HRESULT GetActiveServiceView(IFlgServiceView** view) = 0;
};

struct IFlgFrameTools : IUnknown {
    static constexpr IID iid = qx::base::guid("{3B9795DD-4387-462E-9819-94765B448D00}");

    virtual HRESULT Relogin() = 0;
};

struct IFlgContextMenuModifier : IUnknown {
    static constexpr IID iid = qx::base::guid("{CF417207-237E-45C7-A73F-CC4BD119F745}");

    virtual HRESULT ModifyContextMenu(QMenu* menu) = 0;
};

// The command-update object the frame hands a service.
struct IFlgCmdUI : IUnknown {
    static constexpr IID iid = qx::base::guid("{3A9140BC-E469-4837-A850-D268139ACFF9}");

    // 0 off, 1 on, 2 indeterminate.
    virtual HRESULT SetCheck(long check) = 0;
    virtual HRESULT SetRadio(BOOL on) = 0;
    virtual HRESULT Enable(BOOL on) = 0;
    virtual HRESULT SetText(const char* text) = 0;
    virtual HRESULT GetMenu(QMenu** menu) = 0;
    virtual HRESULT GetSubMenu(QMenu** menu) = 0;
    virtual HRESULT GetOther(QWidget** window) = 0;
    virtual HRESULT GetID(UINT* id) = 0;
    virtual HRESULT GetIndex(UINT* index) = 0;
};

// A plug-in service's start-up.
struct IFlgService : IUnknown {
    static constexpr IID iid = qx::base::guid("{6BA2F4AA-BDE8-4D18-8B4E-504CF7FE81D5}");

    virtual HRESULT Init(IUnknown* host, const qx::com::Variant& context) = 0;
    // S_OK for the same class and context, S_FALSE otherwise.
    virtual HRESULT IsSame(REFGUID clsid, const qx::com::Variant& context) = 0;
};

// A message on its way to a window, offered to the active service before its target sees it.
struct MSG {
    QObject* receiver;
    QEvent* event;
};

// A service's window inside the frame.
struct IFlgServiceView : IFlgWnd {
    static constexpr IID iid = qx::base::guid("{AC982839-8B92-4AEC-BBCD-98DBC5999B0C}");

    virtual HRESULT Create(IFlgFrame* frame, IFlgInstance* instance) = 0;
    virtual HRESULT Destroy() = 0;
    virtual HRESULT OpenItem(REFCLSID clsid, const qx::com::Variant& key) = 0;
    virtual HRESULT AddItem() = 0;
    // S_OK handled (with queryOnly: a handler exists), S_FALSE not.
    virtual HRESULT ExecCommand(UINT id, BOOL queryOnly) = 0;
    virtual HRESULT UpdateCommandUI(UINT id, IFlgCmdUI* update) = 0;
    virtual HRESULT Activate() = 0;
    virtual HRESULT Deactivate() = 0;
    // S_OK: the service may be left or closed.
    virtual HRESULT CanClose() = 0;
    // S_OK translated, S_FALSE not.
    virtual HRESULT PreTranslateMessage(MSG* message) = 0;
};

struct IFlgServiceCtx : IUnknown {
    static constexpr IID iid = qx::base::guid("{76035D00-0D75-4129-9344-91C75166694E}");

    virtual HRESULT QueryContext(long which, long* result) = 0;
    virtual HRESULT GetContext(long* context) = 0;
    virtual HRESULT SetContext(long context) = 0;
};

// A view created inside another window (lookups, dictionaries, outside views).
struct IFlgView : IFlgWnd {
    static constexpr IID iid = qx::base::guid("{0DFE86B8-E79B-4928-B766-955032A00450}");

    virtual HRESULT Create(IUnknown* parent, IFlgInstance* instance) = 0;
};

// A data object's dialogs.
struct IFlgItemView : IFlgWnd {
    static constexpr IID iid = qx::base::guid("{A9E0B474-2B93-4DDB-8E76-6AB03592F64A}");

    virtual HRESULT Show(IUnknown* owner, IFlgInstance* instance) = 0;
    virtual HRESULT Edit(IUnknown* owner, IFlgInstance* instance) = 0;
    virtual HRESULT Delete(IUnknown* owner, IFlgInstance* instance) = 0;
    virtual HRESULT Print(IUnknown* owner, IFlgInstance* instance) = 0;
};

// A lookup dialog with a filter; the picks come back as the list's recordset.
struct IFlgLookup : IFlgList {
    static constexpr IID iid = qx::base::guid("{59ACC534-D84E-4F4A-95F9-02A67673A970}");

    virtual HRESULT Select(IUnknown* instance, const qx::com::Variant& parameter) = 0;
    virtual HRESULT GetFilter(qx::com::Bstr* filter) = 0;
    virtual HRESULT SetFilter(const char* filter) = 0;
};

// A caller of a lookup that takes every pick while the lookup's dialog stays open.
struct IFlgLookupTarget : IUnknown {
    static constexpr IID iid = qx::base::guid("{BD66CD64-B09C-4155-AE04-D33424398EA1}");

    // The lookup's result recordset after a pick.
    virtual HRESULT OnPicked(IDispatch* result) = 0;
};

// Type-ahead search over a dictionary or list.
struct IFlgInstynkt : IFlgList {
    static constexpr IID iid = qx::base::guid("{467DC0C4-923A-4206-A543-DF6664D30A14}");

    virtual HRESULT Init(IUnknown* host, const qx::com::Variant& parameters) = 0;
    virtual HRESULT Find(const char* text, long maxRows) = 0;
};
