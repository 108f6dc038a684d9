/*
 * Helpers shared by services: they bind values to ADO commands, fetch single values, show errors
 * and messages as tips, and probe what a host is. Both ways of running SQL append their inputs
 * through one routine, so type and size are derived alike. The tip functions take their title from
 * the instance's own text and do nothing visible when there is no instance. COM failures that are
 * more than a missing interface are thrown by the probing functions.
 */
#include "framework/plugin/service/flgutil.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/dialogtemplates.h"
#include "platform/base/format.h"
#include "platform/ado/recordset.h"
#include "platform/com/error_info.h"

#include <QtWidgets/QApplication>

#include <array>

namespace qx::flg {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

qx::ado::DataTypeEnum parameterType(const Variant& value)
{
    switch (value.vt()) {
    case VT_I2: return qx::ado::adSmallInt;
    case VT_I4: case VT_INT: return qx::ado::adInteger;
    case VT_I8: return qx::ado::adBigInt;
    case VT_BOOL: return qx::ado::adBoolean;
    case VT_R8: return qx::ado::adDouble;
    case VT_CY: return qx::ado::adCurrency;
    case VT_DATE: return qx::ado::adDBTimeStamp;
    case VT_ARRAY | VT_UI1: return qx::ado::adLongVarBinary;
    // Strings end up here, and so does every variant type not listed above, empty and null values
    // included.
    default: return qx::ado::adVarChar;
    }
}

long sizeOf(const Variant& value)
{
    // Only strings and byte arrays vary in length: "abc" gives 3, while a number or date gives 0
    // because its type fixes the size.
    if (value.vt() == VT_BSTR) return static_cast<long>(value.get<VT_BSTR>().size());
    if (value.vt() == (VT_ARRAY | VT_UI1)) return static_cast<long>(value.get<VT_ARRAY | VT_UI1>().size());
    return 0;
}

// The `?` markers' values, in order. Unnamed: a name made up here would reach the user in a refusal
// of the value.
void appendInputs(qx::ado::Command& command, const std::vector<Variant>& inputs)
{
    for (const Variant& input : inputs)
        command.parameters().append(qx::ado::Command::createParameter({}, parameterType(input), qx::ado::adParamInput,
                                                                      sizeOf(input), input));
}

} // namespace

std::shared_ptr<qx::ado::Command> boundCommand(std::shared_ptr<qx::ado::Connection> connection, std::string_view sql,
                                               const std::vector<Variant>& inputs)
{
    auto command = qx::ado::Command::create();
    command->setActiveConnection(std::move(connection));
    command->setCommandType(qx::ado::adCmdText);
    command->setCommandText(std::string(sql));
    // Inputs are matched to the `?` markers by position, so their order in the vector must be that
    // of the markers in the text.
    appendInputs(*command, inputs);
    return command;
}

CFlgScalarQuery::CFlgScalarQuery(std::shared_ptr<qx::ado::Connection> connection, qx::ado::DataTypeEnum type, long size)
    : m_pCmd(qx::ado::Command::create())
{
    m_pCmd->setActiveConnection(std::move(connection));
    m_pCmd->setCommandType(qx::ado::adCmdText);
    m_pParam = qx::ado::Command::createParameter("Output", type, qx::ado::adParamOutput, size);
    // Appended before any input, so the first `?` of a statement belongs to the output and the
    // inputs take the markers after it. Execute relies on it staying at index 0.
    m_pCmd->parameters().append(m_pParam);
}

Variant CFlgScalarQuery::Execute(std::string_view sql, const std::vector<Variant>& inputs)
{
    // The inputs of the previous run go; the output parameter stays the first.
    while (m_pCmd->parameters().count() > 1) m_pCmd->parameters().remove(1);
    // After a run with two inputs the collection holds three parameters; the loop removes index 1
    // twice, and the new inputs again follow the output.
    appendInputs(*m_pCmd, inputs);
    m_pCmd->setCommandText(std::string(sql));
    // The parameter object is reused between runs; clearing it keeps the previous result from
    // passing for this one.
    m_pParam->value.clear();
    const auto rows = m_pCmd->execute();
    // Without a row the output keeps no value: empty, not the NULL of a row's empty column.
    if (!rows || rows->eof()) return Variant();
    return m_pParam->value;
}

// Qt stacks override cursors, so these objects may nest as long as each is destroyed once; the
// destructor also restores the cursor when an exception unwinds the scope.
FlgWaitCursor::FlgWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

FlgWaitCursor::~FlgWaitCursor() { QApplication::restoreOverrideCursor(); }

std::string programName(IUnknown* instance)
{
    if (!instance) return {};
    ComPtr<IFlgText> text;
    if (const HRESULT hr = instance->QueryInterface(IFlgText::iid, text.putVoid()); FAILED(hr)) {
        // An instance without IFlgText simply has no name. Other failures of the query are thrown,
        // whereas a failing GetText below again gives an empty name.
        if (hr == E_NOINTERFACE) return {};
        qx::com::throwComError(hr);
    }
    qx::com::Bstr name;
    if (FAILED(text->GetText(0, &name))) return {};
    return name.str();
}

HRESULT FlgShowComError(IFlgInstance* instance, QWidget* window, HRESULT hr, IUnknown* object, REFIID iid)
{
    return FlgShowComError(instance, qx::controls::TipAnchor{window, std::nullopt}, hr, object, iid);
}

HRESULT FlgShowComError(IFlgInstance* instance, const qx::controls::TipAnchor& anchor, HRESULT hr, IUnknown* object,
                        REFIID iid)
{
    // Constructed first, because programName makes COM calls on the instance and a thread's error
    // information can be replaced by a later call.
    const qx::controls::CGetErrorInfo error(hr, object, iid);
    if (!instance) return hr;
    const std::string title = programName(instance);
    if (anchor.point)
        instance->ShowTipAt(title.c_str(), error.Description().c_str(), anchor.point->x(), anchor.point->y());
    else
        instance->ShowTip(title.c_str(), error.Description().c_str(), anchor.window);
    // The code comes back unchanged, with or without a tip, so a caller can show an error and
    // return it in one statement.
    return hr;
}

void FlgMessageBox(IFlgInstance* instance, QWidget* window, const std::string& text)
{
    if (instance) instance->ShowTip(programName(instance).c_str(), text.c_str(), window);
}

void FlgMessageBoxV(IFlgInstance* instance, QWidget* window, const char* format, std::va_list arguments)
{
    FlgMessageBox(instance, window, qx::base::formatV(format, arguments));
}

std::string FlgGetDialogCaption(const std::string& name)
{
    const auto found = qx::controls::FindDialogTemplate(name);
    return found ? found->caption : std::string();
}

HRESULT FlgSetErrorInfoV(REFCLSID clsid, REFIID iid, HRESULT hr, const std::vector<std::string>& inserts)
{
    qx::controls::CVelSmartMessage message;
    const std::string text =
        message.FormatMessage(qx::controls::FORMAT_MESSAGE_FROM_HMODULE, hr, inserts) > 0 ? message.Text() : std::string();
    // The text was looked up under the original code; only the reported one changes. With S_OK the
    // message becomes DISP_E_EXCEPTION, so the caller still sees a failure.
    const HRESULT reported = hr == S_OK ? DISP_E_EXCEPTION : hr;
    return qx::com::reportError(reported, text, iid, clsid);
}

long FlgGetHostKind(IUnknown* instance)
{
    struct HostKind {
        long kind;
        IID marker;
    };
    // The order decides: the first marker the instance answers wins, so one that answers both 2
    // and 8 is reported as 2. The kinds are distinct bits, and the result holds exactly one of
    // them or 0.
    static constexpr std::array<HostKind, 7> kinds{{
        {1, qx::base::guid("{696DCC40-452E-4E32-8A05-AE73AFC75F1E}")},
        {2, qx::base::guid("{CC3C63A5-B3BF-4F93-9353-A9AA9EDB7A14}")},
        {4, qx::base::guid("{F82AC4C3-7072-4532-9F31-0C7DF69DE7F6}")},
        {8, qx::base::guid("{C8838AC8-22BB-4BB1-9D10-CC33BA3D754B}")},
        {16, qx::base::guid("{19B9BAB1-6DDE-462C-90BE-78765D9B3F1F}")},
        {32, qx::base::guid("{D92C144A-CCFC-44F6-84ED-A6705DDAAF88}")},
        {64, qx::base::guid("{05156425-44CE-4B6D-B335-E56292CEDEBD}")},
    }};
    if (!instance) return 0;
    for (const HostKind& entry : kinds) {
        ComPtr<IUnknown> marker;
        const HRESULT hr = instance->QueryInterface(entry.marker, marker.putVoid());
        if (SUCCEEDED(hr)) return entry.kind;
        // Only a plain "no such interface" moves on to the next marker; another failure is thrown,
        // so it cannot pass for an unknown host.
        if (hr != E_NOINTERFACE) qx::com::throwComError(hr);
    }
    return 0;
}

} // namespace qx::flg
