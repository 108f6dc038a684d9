#pragma once
// One field of a recordset's current row to and from a byte stream, an XML document or a file (the
// configuration blobs, rich texts and XML documents that live in single fields), and single typed
// values as child elements of an XML node. The field functions answer an HRESULT, except for the
// file system's errors while a file is read or written, which leave as the file layer's
// base::Error; Into and From let failures through.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "platform/com/stream.h"
#include "platform/xml/document.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qx::controls {

// The result of XMLFromRs for a field without content.
inline constexpr HRESULT kEmptyFieldResult = static_cast<HRESULT>(0x80040F47u);

// The whole stream from its start into the field, in pieces of at most 65535 bytes; an empty stream
// makes the field NULL. The stream is left where it stood.
QV_EXPORT HRESULT StreamToRs(com::ComPtr<IStream> stream, ado::Field* field);
QV_EXPORT HRESULT StreamToRs(com::ComPtr<IStream> stream, RecordsetPtr recordset, std::string_view fieldName);
// The field's bytes into the stream (a new memory stream when the pointer is empty), the stream left
// at its start. E_INVALIDARG unless the field is binary or long text; S_FALSE for a field without data.
QV_EXPORT HRESULT StreamFromRs(com::ComPtr<IStream>& stream, ado::Field* field);
QV_EXPORT HRESULT StreamFromRs(com::ComPtr<IStream>& stream, RecordsetPtr recordset, std::string_view fieldName);
QV_EXPORT HRESULT XMLToRs(const xml::Document& document, ado::Field* field);
QV_EXPORT HRESULT XMLToRs(const xml::Document& document, RecordsetPtr recordset, std::string_view fieldName);
// Loads the document from the field: kEmptyFieldResult without content, E_FAIL when it is not
// well-formed XML.
QV_EXPORT HRESULT XMLFromRs(xml::Document& document, ado::Field* field);
QV_EXPORT HRESULT XMLFromRs(xml::Document& document, RecordsetPtr recordset, std::string_view fieldName);
// E_FAIL when the file cannot be opened; an empty file leaves the field as it was. A failed read throws.
QV_EXPORT HRESULT FileToRs(const std::filesystem::path& path, ado::Field* field);
// The tests of StreamFromRs, then the field's bytes into the file (replaced). E_FAIL when it cannot
// be created; a failed write throws.
QV_EXPORT HRESULT RsToFile(const std::filesystem::path& path, ado::Field* field);

// A child element `name` of `parent` with a data type (dt:dt of urn:schemas-microsoft-com:datatypes)
// and the value: "ui4", "string", or "boolean", true only for exactly 1.
QV_EXPORT void Into(xml::Document& document, xml::Node& parent, std::string_view name, std::uint32_t value);
QV_EXPORT void Into(xml::Document& document, xml::Node& parent, std::string_view name, std::string_view value);
QV_EXPORT void Into(xml::Document& document, xml::Node& parent, std::string_view name, int value);
// The value of the first element `name` under `parent` (an XPath relative to it); a missing element
// raises qx::com::ComError(E_POINTER). The int form gives 1 for true and 0 otherwise.
QV_EXPORT void From(const xml::Node& parent, std::string_view name, int& value);
QV_EXPORT void From(const xml::Node& parent, std::string_view name, std::uint32_t& value);
QV_EXPORT void From(const xml::Node& parent, std::string_view name, com::Bstr& value);
QV_EXPORT void From(const xml::Node& parent, std::string_view name, std::string& value);

} // namespace qx::controls
