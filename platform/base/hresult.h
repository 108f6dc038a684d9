/*
 * Packs, tests and unpacks 32-bit result codes and names a set of them. The sign bit tells failure
 * from success, the bits below it hold a facility, and the low 16 bits hold the code within that
 * facility. A system error number enters through HRESULT_FROM_WIN32, which builds its value with
 * MAKE_HRESULT; HRESULT_FACILITY and HRESULT_CODE take a value apart again.
 */
#pragma once
// COM result codes at their Windows values: stored formats, peers and the system's own error
// tables compare them numerically.

#include <cstdint>

using HRESULT = std::int32_t;

// The sign alone decides, so S_FALSE (1) counts as success; a comparison with S_OK would take it
// for a failure.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr int FACILITY_NULL = 0;
constexpr int FACILITY_RPC = 1;
constexpr int FACILITY_DISPATCH = 2;
constexpr int FACILITY_STORAGE = 3;
constexpr int FACILITY_ITF = 4;
constexpr int FACILITY_WIN32 = 7;
constexpr int SEVERITY_SUCCESS = 0;
constexpr int SEVERITY_ERROR = 1;

constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code)
{
    // Only the code is cut to its field; a facility that is too wide would run into the severity
    // bit. Severity 1, facility 7 and code 5 give 0x80070005, which is E_ACCESSDENIED.
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | (code & 0xFFFFu));
}
constexpr unsigned HRESULT_CODE(HRESULT hr) { return static_cast<std::uint32_t>(hr) & 0xFFFFu; }
// The mask drops the severity bit: 0x80030005 shifts to 0x8003 and leaves 3, FACILITY_STORAGE.
constexpr unsigned HRESULT_FACILITY(HRESULT hr) { return (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFFu; }
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t error)
{
    // Zero stays S_OK, and a value with the top bit set passes as an HRESULT already, so
    // converting twice changes nothing.
    return error == 0 || (error & 0x80000000u) ? static_cast<HRESULT>(error)
                                                : MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, error);
}

// Literals from 0x80000000 up do not fit a signed 32-bit integer, hence the explicit casts.
// Undefined again below, so the macro does not reach files that include this one.
#define QX_HR(value) static_cast<HRESULT>(static_cast<std::uint32_t>(value))

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = QX_HR(0x8000FFFF);
constexpr HRESULT E_NOTIMPL = QX_HR(0x80004001);
constexpr HRESULT E_NOINTERFACE = QX_HR(0x80004002);
constexpr HRESULT E_POINTER = QX_HR(0x80004003);
constexpr HRESULT E_ABORT = QX_HR(0x80004004);
constexpr HRESULT E_FAIL = QX_HR(0x80004005);
constexpr HRESULT E_PENDING = QX_HR(0x8000000A);
constexpr HRESULT E_ACCESSDENIED = QX_HR(0x80070005);
constexpr HRESULT E_HANDLE = QX_HR(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = QX_HR(0x8007000E);
constexpr HRESULT E_INVALIDARG = QX_HR(0x80070057);

constexpr HRESULT CLASS_E_NOAGGREGATION = QX_HR(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = QX_HR(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = QX_HR(0x80040154);
constexpr HRESULT REGDB_E_READREGDB = QX_HR(0x80040150);
constexpr HRESULT CO_E_CLASSSTRING = QX_HR(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = QX_HR(0x8004018B);
constexpr HRESULT CO_E_ERRORINDLL = QX_HR(0x800401F9);
constexpr HRESULT CO_E_NOTINITIALIZED = QX_HR(0x800401F0);
constexpr HRESULT RPC_E_DISCONNECTED = QX_HR(0x80010108);

constexpr HRESULT CONNECT_E_NOCONNECTION = QX_HR(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = QX_HR(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = QX_HR(0x80040202);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = QX_HR(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = QX_HR(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = QX_HR(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = QX_HR(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = QX_HR(0x80020006);
constexpr HRESULT DISP_E_BADVARTYPE = QX_HR(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = QX_HR(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = QX_HR(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = QX_HR(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = QX_HR(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = QX_HR(0x8002000E);
constexpr HRESULT DISP_E_DIVBYZERO = QX_HR(0x80020012);

constexpr HRESULT STG_E_INVALIDFUNCTION = QX_HR(0x80030001);
constexpr HRESULT STG_E_FILENOTFOUND = QX_HR(0x80030002);
constexpr HRESULT STG_E_PATHNOTFOUND = QX_HR(0x80030003);
// Shares its low half, 5, with E_ACCESSDENIED and differs only in the facility, so compare whole
// values, not HRESULT_CODE.
constexpr HRESULT STG_E_ACCESSDENIED = QX_HR(0x80030005);
constexpr HRESULT STG_E_INVALIDPOINTER = QX_HR(0x80030009);
constexpr HRESULT STG_E_MEDIUMFULL = QX_HR(0x80030070);
constexpr HRESULT STG_E_READFAULT = QX_HR(0x8003001E);
constexpr HRESULT STG_E_WRITEFAULT = QX_HR(0x8003001D);
constexpr HRESULT STG_E_INVALIDPARAMETER = QX_HR(0x80030057);


#undef QX_HR
