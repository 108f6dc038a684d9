#pragma once
// Small routines every part of the plug-in framework uses: one value read from the database with a
// bound statement, balloon messages titled with the program's name, the framework's own errors as
// COM error information, and which of the maker's host programs a plug-in runs in.

#include "controls/core/errorinfo.h"
#include "interfaces/services.h"
#include "platform/ado/command.h"
#include "platform/com/com_ptr.h"

#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::flg {

// One value of the first row of a statement. The statement carries its inputs as `?` markers, bound
// in order ("SELECT qat_Okres FROM qsl_Atrybut WHERE qat_Id = ?"); values never enter the text.
class CFlgScalarQuery {
public:
    // The value's ADO type (adInteger, adBoolean, ...) and size (-1 for the type's own).
    CFlgScalarQuery(std::shared_ptr<qx::ado::Connection> connection, qx::ado::DataTypeEnum type, long size);

    // The first column of the first row; an empty Variant when there is no row. Throws
    // qx::ado::DbException on a database failure.
    qx::com::Variant Execute(std::string_view sql, const std::vector<qx::com::Variant>& inputs = {});

private:
    std::shared_ptr<qx::ado::Command> m_pCmd;
    std::shared_ptr<qx::ado::Parameter> m_pParam;
};

// A command of `sql` on the connection with its `?` markers bound to `inputs` in order.
std::shared_ptr<qx::ado::Command> boundCommand(std::shared_ptr<qx::ado::Connection> connection, std::string_view sql,
                                               const std::vector<qx::com::Variant>& inputs);

// The application's wait cursor for the length of a scope.
class FlgWaitCursor {
public:
    FlgWaitCursor();
    ~FlgWaitCursor();
    FlgWaitCursor(const FlgWaitCursor&) = delete;
    FlgWaitCursor& operator=(const FlgWaitCursor&) = delete;
};

// The program's name (text 0 of the host's IFlgText); empty when the host has no texts or gives
// none. Any other failure of the question for them raises.
std::string programName(IUnknown* instance);

// Shows the description of a failed call (the object's own error information, else the message
// table's text of `hr`) as a balloon at the window; answers `hr`.
HRESULT FlgShowComError(IFlgInstance* instance, QWidget* window, HRESULT hr, IUnknown* object, REFIID iid);
// The same at an anchor: its screen point when it has one, else its window.
HRESULT FlgShowComError(IFlgInstance* instance, const qx::controls::TipAnchor& anchor, HRESULT hr, IUnknown* object,
                        REFIID iid);

// A message as a balloon at the window, titled with the program's name. The text is the caller's,
// already formatted: a '%' in it is shown as it stands.
void FlgMessageBox(IFlgInstance* instance, QWidget* window, const std::string& text);
// The same with the text formatted by printf rules from `format` and its arguments.
void FlgMessageBoxV(IFlgInstance* instance, QWidget* window, const char* format, std::va_list arguments)
    __attribute__((format(printf, 3, 0)));

// Makes the message of `hr` (the message table's text with the arguments in its placeholders) the
// thread's error information, with the class's ProgID as its source; answers `hr` (DISP_E_EXCEPTION
// for 0).
HRESULT FlgSetErrorInfoV(REFCLSID clsid, REFIID iid, HRESULT hr, const std::vector<std::string>& arguments);
inline HRESULT FlgSetErrorInfo(REFCLSID clsid, REFIID iid, HRESULT hr, const std::vector<std::string>& inserts = {})
{
    return FlgSetErrorInfoV(clsid, iid, hr, inserts);
}

// The caption of the dialog template `name`; empty for a missing template or one without a caption.
std::string FlgGetDialogCaption(const std::string& name);

// The kind of the maker's host program that `instance` is (1, 2, 4, 8, 16, 32 or 64), by the marker
// interface it answers; 0 for none.
long FlgGetHostKind(IUnknown* instance);

} // namespace qx::flg
