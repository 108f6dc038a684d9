#pragma once
// The host's interfaces: what every plug-in receives from the application object. Whichever of them
// a plug-in holds, it can query any other, because the host implements them as nested objects of one
// COM object. Slot orders are the contract plug-ins are built against; no type library describes
// them.
//
// Conventions of these interfaces: text goes in as `const char*` (UTF-8, nullptr the null string) and
// comes out through `qx::com::Bstr*`; a VARIANT passed by value is a `const qx::com::Variant&`, an
// in/out VARIANT a `qx::com::Variant*`; a window is a `QWidget*`; ADO connections and recordsets
// travel as IDispatch (platform/ado/com_objects.h wraps and unwraps them).

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/oleauto.h"
#include "platform/com/variant.h"
#include "platform/ui/message.h"

#include <cstdint>
#include <vector>

// The truth values of BOOL results.
inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

class QIcon;
class QPixmap;
class QWidget;

namespace qx::xml {
class Node;
}

struct IFlgFrame;
struct IFlgDataSetup;

// Base of the repositories, the lookup and the type-ahead search.
struct IFlgList : IUnknown {
    static constexpr IID iid = qx::base::guid("{5A164ED1-4567-44AD-8860-F1A0C4F3ACE4}");

    // The underlying recordset, with a reference for the caller.
    virtual HRESULT GetRecordset(IDispatch** recordset) = 0;
};

struct IFlgInstance : IUnknown {
    static constexpr IID iid = qx::base::guid("{A77B4B28-58E5-46AC-9858-C4050FA96FC3}");

    // 1 when the service of the ProgID may be offered.
    virtual long IsProgIdEnabled(const char* progId) = 0;
    virtual HRESULT SelectConfigNode(const char* xpath, qx::xml::Node* node) = 0;
    // Kind of change: 0 everything, 1 added, 2 changed, 3 deleted, 4 printed.
    virtual HRESULT RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id) = 0;
    virtual HRESULT GetParam(long kind, IDispatch** recordset) = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT QueryHostOption(VARIANT_BOOL* option) = 0;
    // S_OK when the user has the right; E_ACCESSDENIED with the refusal text otherwise.
    virtual HRESULT CheckRight(long right, qx::com::Bstr* message) = 0;
    virtual HRESULT ShowRightDenied(long right, QWidget* window) = 0;
    // Shows the preview a plug-in made of a record (an HTML text or an object); mode 0 on the
    // user's command, 1 on a change of the current row.
    virtual HRESULT ShowPreview(const qx::com::Variant& preview, const qx::com::Variant& id, long mode) = 0;
    // Nonzero when the host takes no automatic preview (no preview is open to follow the rows).
    virtual long GetPreviewState() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT ShowTipAt(const char* title, const char* text, long x, long y) = 0;
    virtual HRESULT ShowTip(const char* title, const char* text, QWidget* window) = 0;
    virtual HRESULT ExtensionCall(const qx::com::Variant& first, const qx::com::Variant& second, long value) = 0;
    virtual HRESULT ExtensionCallEx(const qx::com::Variant& first, const qx::com::Variant& second, long value,
                                    long extra) = 0;
    // Stored until the next idle pass, replacing an earlier request.
    virtual HRESULT PostIdleRequest(const char* first, const char* second) = 0;
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT Reserved24() = 0;
    // VT_I4 or VT_BSTR: the profile value, with the variant's content as the default.
    virtual HRESULT GetProfileValue(const char* section, const char* entry, qx::com::Variant* value) = 0;
    virtual HRESULT WriteProfileValue(const char* section, const char* entry, const qx::com::Variant& value) = 0;
    virtual HRESULT Reserved27(void* pointer) = 0;
    virtual HRESULT GetFrame(IFlgFrame** frame) = 0;
    virtual HRESULT Reserved29(void* pointer) = 0;
    virtual HRESULT ExtensionQuery() = 0;
    virtual HRESULT QueryHostSwitch(VARIANT_BOOL* value) = 0;
    virtual HRESULT Reserved32() = 0;
    // S_OK when the program was started embedded, else E_FAIL.
    virtual HRESULT IsEmbeddedStart() = 0;
};

// The session: server, logins, database, program user and the rights the user lacks.
struct IFlgLoginInfo : IUnknown {
    static constexpr IID iid = qx::base::guid("{2385D85D-1C9C-4D43-A1EB-7D38EFCE3C67}");

    virtual HRESULT put_Server(const char* value) = 0;
    virtual HRESULT put_SqlLogin(const char* value) = 0;
    virtual HRESULT put_SqlPassword(const char* value) = 0;
    virtual HRESULT put_Database(const char* value) = 0;
    virtual HRESULT put_CompanyName(const char* value) = 0;
    virtual HRESULT put_UserName(const char* value) = 0;
    virtual HRESULT put_UserPassword(const char* value) = 0;
    virtual HRESULT put_UserId(long value) = 0;
    virtual HRESULT put_FurtherText(const char* value) = 0;
    virtual HRESULT put_FurtherNumber(long value) = 0;
    virtual HRESULT put_WindowsAuth(long value) = 0;
    virtual HRESULT put_SecondNumber(long value) = 0;
    virtual HRESULT get_Server(qx::com::Bstr* value) = 0;
    virtual HRESULT get_SqlLogin(qx::com::Bstr* value) = 0;
    virtual HRESULT get_SqlPassword(qx::com::Bstr* value) = 0;
    virtual HRESULT get_Database(qx::com::Bstr* value) = 0;
    virtual HRESULT get_CompanyName(qx::com::Bstr* value) = 0;
    virtual HRESULT get_UserName(qx::com::Bstr* value) = 0;
    virtual HRESULT get_UserPassword(qx::com::Bstr* value) = 0;
    virtual HRESULT get_UserId(long* value) = 0;
    virtual HRESULT get_FurtherText(qx::com::Bstr* value) = 0;
    virtual HRESULT get_FurtherNumber(long* value) = 0;
    virtual HRESULT get_WindowsAuth(long* value) = 0;
    // The rows (right identifier, right name) of the rights the user lacks replace the session's.
    virtual HRESULT LoadRights(IUnknown* recordset) = 0;
    virtual HRESULT get_ConfigurationLocation(qx::com::Bstr* value) = 0;
    // The login's name for the same slot: the program path the host keeps is its configuration location.
    HRESULT get_ProgramPath(qx::com::Bstr* value) { return get_ConfigurationLocation(value); }
    virtual HRESULT get_SecondNumber(long* value) = 0;
    virtual HRESULT put_ThirdNumber(long value) = 0;
    virtual HRESULT get_ThirdNumber(long* value) = 0;
    virtual HRESULT put_McpFlag(long value) = 0;
    virtual HRESULT get_McpFlag(long* value) = 0;
    virtual HRESULT put_ArchiveOnExit(long value) = 0;
    virtual HRESULT get_ArchiveOnExit(long* value) = 0;
};

// Connections by kind, and reading, storing and deleting of data objects.
struct IFlgDataFactory : IUnknown {
    static constexpr IID iid = qx::base::guid("{86F7EE76-062A-4759-BE24-F39E504B926A}");

    virtual HRESULT NewData(IFlgDataSetup* object) = 0;
    virtual HRESULT ReadData(IFlgDataSetup* object) = 0;
    virtual HRESULT InsertData(IFlgDataSetup* object) = 0;
    virtual HRESULT UpdateData(IFlgDataSetup* object) = 0;
    virtual HRESULT DeleteData(IFlgDataSetup* object) = 0;
    virtual HRESULT RequeryData(IFlgDataSetup* object) = 0;
    virtual HRESULT OpenRecordset(IFlgDataSetup* object, long definition) = 0;
    // Takes over the connection of a login; every earlier connection is dropped.
    virtual HRESULT SetConnection(IDispatch* connection) = 0;
    virtual HRESULT GetDefaultConnection(IDispatch** connection) = 0;
    // Kinds: 0 main, 1 no lock wait, 2 plain (new identifiers), 3 read uncommitted. S_FALSE for a
    // kind the factory does not hold.
    virtual HRESULT GetConnection(long kind, IDispatch** connection) = 0;
    // A new connection of the caller's own, opened like the main one.
    virtual HRESULT OpenConnection(IDispatch** connection) = 0;
    // Reserves `count` consecutive identifiers of the table and answers the first.
    virtual HRESULT GetNewIdentifier(const char* table, long count, long* first) = 0;
    // During a save of `object`: the identifier that replaced a temporary key.
    virtual HRESULT GetAssignedIdentifier(IFlgDataSetup* object, const char* definition, const char* keyField,
                                          long temporaryKey, long* identifier) = 0;
};

struct IFlgErrorRepository : IFlgList {
    static constexpr IID iid = qx::base::guid("{649609EA-324D-4062-8BEF-9E2240C5B235}");

    // Shown in the error window and appended to the error log.
    virtual HRESULT AddError(const char* text, HRESULT error, REFGUID source, const char* detail) = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
};

struct IFlgEventRepository : IFlgList {
    static constexpr IID iid = qx::base::guid("{70D170CD-F6B4-4AA4-B518-82877729D28B}");

    virtual HRESULT AddEvent(const char* text, REFGUID source, const qx::com::Variant& unused) = 0;
};

struct IFlgProgress : IUnknown {
    static constexpr IID iid = qx::base::guid("{51A08CB3-776A-4694-8C36-7CA84B6D953D}");

    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Init(const char* label, short minimum, short maximum) = 0;
    // 0xFFFFFFFF advances by one.
    virtual HRESULT SetPos(std::uint32_t position) = 0;
    virtual HRESULT Clear() = 0;
    // Appends a step.
    virtual HRESULT SetText(const char* text) = 0;
    virtual HRESULT Update() = 0;
    // The detail line.
    virtual HRESULT SetCaption(const char* text) = 0;
    virtual HRESULT Beep(UINT soundType) = 0;
};

// Graphics of the application's skin by index.
struct IFlgSkin : IUnknown {
    static constexpr IID iid = qx::base::guid("{1819271D-AFA5-4F0C-9D92-1930670B3BD4}");

    // Option -1 loads the bitmap unchanged, 0 and 1 recolour it (see LoadResourceBitmapEx).
    virtual HRESULT GetBitmap(UINT index, int option, QPixmap* bitmap) = 0;
    virtual HRESULT GetIcon(UINT index, QIcon* icon) = 0;
    virtual HRESULT Reserved5(UINT index, std::intptr_t first, std::intptr_t second) = 0;
    virtual HRESULT GetImageList(UINT index, int imageWidth, std::vector<QPixmap>* images) = 0;
    virtual HRESULT Reserved7(std::intptr_t first, std::intptr_t second) = 0;
    virtual HRESULT Reserved8(std::intptr_t first, std::intptr_t second) = 0;
    virtual HRESULT Reserved9(std::intptr_t first, std::intptr_t second) = 0;
};

// Texts of an object by identifier (0: its caption or name). The host answers text 0; data objects
// answer the other two.
struct IFlgText : IUnknown {
    static constexpr IID iid = qx::base::guid("{08618196-2C4B-4E81-8A85-E37CCD95104A}");

    virtual HRESULT GetText(long id, qx::com::Bstr* text) = 0;
    virtual HRESULT GetObjectText(const qx::com::Variant& key, IUnknown* factory, qx::com::Bstr* text) = 0;
    virtual HRESULT GetObjectTextSql(const qx::com::Variant& key, qx::com::Bstr* sql) = 0;
};

// The application's pool of objects keyed by GUID; emptied at every new connection.
struct IFlgPool : IUnknown {
    static constexpr IID iid = qx::base::guid("{7B164643-5C6E-4DA1-81CB-C4140772EACA}");

    // S_FALSE when nothing is stored under the key; the entry goes whatever the query answers.
    virtual HRESULT RemoveObject(REFGUID key, REFIID iid, void** object) = 0;
    virtual HRESULT GetObject(REFGUID key, REFIID iid, void** object) = 0;
    // An existing entry is kept; the new object is then not stored.
    virtual HRESULT AddObject(REFGUID key, IUnknown* object) = 0;
};
