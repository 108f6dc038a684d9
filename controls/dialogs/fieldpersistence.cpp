/*
 * Moves the content of a recordset field to and from streams, XML documents and files, and writes
 * or reads typed child elements of an XML node. Writing to a field goes through appendPiece in
 * bounded pieces; StreamFromRs and RsToFile share the checks in readField, while XMLFromRs fetches
 * the content itself. The overloads that take a field name only look the field up through
 * withNamedField and then call the field form. COM failures inside com::guarded become the
 * returned HRESULT, which callers have to check, since S_FALSE and kEmptyFieldResult also mean
 * that nothing was delivered.
 */
#include "controls/dialogs/fieldpersistence.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/com/com_error.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <vector>

namespace qx::controls {

using com::Variant;

namespace {

// The upper limit of one piece, not a fixed size: 150000 bytes go in as 65535, 65535 and 18930.
constexpr std::size_t kPiece = 0xFFFF;
constexpr std::string_view kDataTypes = "urn:schemas-microsoft-com:datatypes";

// Narrower than isText: adVarChar, adChar and the wide text types can be written piecewise, but
// readField answers E_INVALIDARG for them.
bool isReadable(ado::DataTypeEnum type)
{
    return type == ado::adBinary || type == ado::adLongVarBinary || type == ado::adLongVarChar;
}

bool isText(ado::DataTypeEnum type)
{
    return type == ado::adLongVarChar || type == ado::adVarChar || type == ado::adChar ||
           type == ado::adLongVarWChar || type == ado::adVarWChar || type == ado::adWChar;
}

// One piece as AppendChunk takes it: bytes for binary fields, the same bytes as text for text fields.
void appendPiece(ado::Field& field, const std::uint8_t* data, std::size_t size)
{
    if (isText(field.type()))
        field.appendChunk(Variant(std::string(reinterpret_cast<const char*>(data), size)));
    else
        field.appendChunk(Variant(com::ByteArray(data, data + size)));
}

// The field's content as bytes: the text's bytes of a long text, the array of a binary value.
std::vector<std::uint8_t> fieldBytes(ado::Field& field)
{
    const Variant value = field.value();
    if (value.vt() == VT_BSTR) {
        const std::string& text = value.get<VT_BSTR>().str();
        return {text.begin(), text.end()};
    }
    if (value.vt() == (VT_ARRAY | VT_UI1))
        return value.get<VT_ARRAY | VT_UI1>();
    // Any other variant type, null included, gives no bytes rather than an error.
    return {};
}

// The readers: the field's bytes handed to `write`, unless the field is missing (E_POINTER), of a type
// that is not read (E_INVALIDARG) or without data (S_FALSE).
template <class Writer>
HRESULT readField(ado::Field* field, Writer&& write)
{
    if (!field)
        return E_POINTER;
    return com::guarded([&]() -> HRESULT {
        if (!isReadable(field->type()))
            return E_INVALIDARG;
        // S_FALSE is a success code, so FAILED() does not catch it; a caller that needs data must
        // compare with S_OK.
        if (field->actualSize() <= 0)
            return S_FALSE;
        return write(fieldBytes(*field));
    });
}

// The name forms: the field looked up by name, then the field form; a failed look-up is the result.
template <class FieldForm>
HRESULT withNamedField(const RecordsetPtr& recordset, std::string_view name, FieldForm&& fieldForm)
{
    ado::Field* field = nullptr;
    const HRESULT hr = com::guarded([&] {
        // Thrown inside the guard, so a null recordset comes back as E_POINTER just as a failed
        // look-up comes back as its own code, and fieldForm is not run.
        if (!recordset)
            com::throwComError(E_POINTER);
        field = &recordset->fields()[name];
    });
    return FAILED(hr) ? hr : fieldForm(field);
}

xml::Node typedElement(xml::Document& document, xml::Node& parent, std::string_view name, std::string_view type,
                       std::string_view text)
{
    xml::Node element = document.createElement(name);
    element.setAttribute("dt:dt", type, kDataTypes);
    element.setText(text);
    return parent.appendChild(element);
}

xml::Node requiredElement(const xml::Node& parent, std::string_view name)
{
    // A null node is turned into an exception here, so the From functions can use the result
    // unchecked and leave their output untouched when the element is missing.
    const xml::Node node = parent.selectSingleNode(name);
    if (!node)
        com::throwComError(E_POINTER);
    return node;
}

} // namespace

HRESULT StreamToRs(com::ComPtr<IStream> stream, ado::Field* field)
{
    if (!stream || !field)
        return E_POINTER;
    return com::guarded([&] {
        std::uint64_t position = 0;
        // A seek by zero from the current place only reports the position, which is needed to put
        // the stream back after the copy.
        stream->Seek(0, STREAM_SEEK_CUR, &position);
        stream->Seek(0, STREAM_SEEK_SET, nullptr);
        std::vector<std::uint8_t> piece(kPiece);
        std::size_t total = 0;
        for (;;) {
            ULONG read = 0;
            if (FAILED(stream->Read(piece.data(), static_cast<ULONG>(piece.size()), &read)) || read == 0)
                break;
            total += read;
            // Only the bytes just read are passed on; the rest of the buffer may still hold the
            // previous piece.
            appendPiece(*field, piece.data(), read);
        }
        stream->Seek(static_cast<std::int64_t>(position), STREAM_SEEK_SET, nullptr);
        // With no piece appended the field would keep its old content, so an empty stream has to
        // clear it explicitly.
        if (total == 0)
            field->setValue(Variant::null());
    });
}

HRESULT StreamToRs(com::ComPtr<IStream> stream, RecordsetPtr recordset, std::string_view fieldName)
{
    // Moving out of the captured stream is sound because withNamedField calls the lambda at most
    // once.
    return withNamedField(recordset, fieldName, [&](ado::Field* field) { return StreamToRs(std::move(stream), field); });
}

HRESULT StreamFromRs(com::ComPtr<IStream>& stream, ado::Field* field)
{
    return readField(field, [&](const std::vector<std::uint8_t>& bytes) -> HRESULT {
        if (!stream) {
            stream = com::createMemoryStream(bytes);
        } else {
            // Cutting the stream to the new size first removes any old tail: 40 bytes written over
            // 100 would otherwise leave 60 stale ones. SetSize does not move the position, hence
            // the seek before the write.
            com::check(stream->SetSize(bytes.size()));
            com::check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
            com::check(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr));
        }
        // Writing leaves the position at the end, where a caller's first read would return
        // nothing.
        com::check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        return S_OK;
    });
}

HRESULT StreamFromRs(com::ComPtr<IStream>& stream, RecordsetPtr recordset, std::string_view fieldName)
{
    return withNamedField(recordset, fieldName, [&](ado::Field* field) { return StreamFromRs(stream, field); });
}

HRESULT XMLToRs(const xml::Document& document, ado::Field* field)
{
    std::string text;
    // Serialized under its own guard before the field is touched, so a failure here leaves the
    // field as it was.
    const HRESULT hr = com::guarded([&] { text = document.serialize(); });
    if (FAILED(hr))
        return hr;
    return StreamToRs(com::createMemoryStream(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
                      field);
}

HRESULT XMLToRs(const xml::Document& document, RecordsetPtr recordset, std::string_view fieldName)
{
    return withNamedField(recordset, fieldName, [&](ado::Field* field) { return XMLToRs(document, field); });
}

HRESULT XMLFromRs(xml::Document& document, ado::Field* field)
{
    if (!field)
        return E_POINTER;
    return com::guarded([&]() -> HRESULT {
        // There is no type check as in readField: whatever the field's type, the content is asked
        // for as a single chunk of its actual size.
        const long size = field->actualSize();
        if (size == 0)
            return kEmptyFieldResult;
        const Variant chunk = field->getChunk(size);
        std::string text;
        if (chunk.vt() == VT_BSTR)
            text = chunk.get<VT_BSTR>().str();
        else if (chunk.vt() == (VT_ARRAY | VT_UI1))
            text.assign(chunk.get<VT_ARRAY | VT_UI1>().begin(), chunk.get<VT_ARRAY | VT_UI1>().end());
        try {
            // The assignment happens only after a successful parse, so malformed text leaves the
            // caller's document unchanged.
            document = xml::Document::parse(text);
        } catch (const base::Error& e) {
            // Caught here so that the parser's message travels with the E_FAIL.
            return com::reportError(E_FAIL, e.what());
        }
        return S_OK;
    });
}

HRESULT XMLFromRs(xml::Document& document, RecordsetPtr recordset, std::string_view fieldName)
{
    return withNamedField(recordset, fieldName, [&](ado::Field* field) { return XMLFromRs(document, field); });
}

HRESULT FileToRs(const std::filesystem::path& path, ado::Field* field)
{
    if (!field)
        return E_POINTER;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return com::reportError(E_FAIL, base::describeErrno("Nie można otworzyć pliku " + path.string(), errno));
    std::vector<std::uint8_t> piece(kPiece);
    for (;;) {
        // A failed read is the file layer's error and leaves as such; only the field's errors are answered.
        errno = 0;
        // A short last read sets the end and fail bits but not the bad bit, so its bytes still
        // count. A file of 70000 bytes gives 65535, then 4465, then 0, which ends the loop; an
        // empty file gives 0 at once and no piece is appended.
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        if (in.bad())
            throw base::systemError("Nie można odczytać pliku " + base::quotedPath(path), errno ? errno : EIO);
        const auto read = static_cast<std::size_t>(in.gcount());
        if (read == 0)
            return S_OK;
        if (const HRESULT hr = com::guarded([&] { appendPiece(*field, piece.data(), read); }); FAILED(hr))
            return hr;
    }
}

HRESULT RsToFile(const std::filesystem::path& path, ado::Field* field)
{
    std::vector<std::uint8_t> content;
    // The content is collected before the file is opened, because opening truncates: a missing,
    // unsuitable or empty field leaves an existing file intact.
    const HRESULT hr = readField(field, [&](std::vector<std::uint8_t> bytes) -> HRESULT {
        content = std::move(bytes);
        return S_OK;
    });
    // Compared with S_OK so that S_FALSE, a field without data, also stops here.
    if (hr != S_OK)
        return hr;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return com::reportError(E_FAIL, base::describeErrno("Nie można utworzyć pliku " + path.string(), errno));
    // Cleared so that an old error code is not blamed for this write; if the failure sets none,
    // EIO is reported.
    errno = 0;
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a full disk may show up only now; the stream is therefore
    // tested after the close and not before.
    out.close();
    // A failed write is the file layer's error and leaves as such.
    if (!out)
        throw base::systemError("Nie można zapisać pliku " + base::quotedPath(path), errno ? errno : EIO);
    return S_OK;
}

void Into(xml::Document& document, xml::Node& parent, std::string_view name, std::uint32_t value)
{
    typedElement(document, parent, name, "ui4", std::to_string(value));
}

void Into(xml::Document& document, xml::Node& parent, std::string_view name, std::string_view value)
{
    typedElement(document, parent, name, "string", value);
}

// The argument's type picks the overload: a plain literal such as 5 is an int, lands here and is
// written as boolean "0". Numbers must be passed as std::uint32_t to become "ui4".
void Into(xml::Document& document, xml::Node& parent, std::string_view name, int value)
{
    typedElement(document, parent, name, "boolean", value == 1 ? "1" : "0");
}

void From(const xml::Node& parent, std::string_view name, int& value)
{
    const std::string text = requiredElement(parent, name).text();
    // The comparison is exact, so "TRUE" or " 1" gives 0.
    value = text == "1" || text == "true" || text == "-1" ? 1 : 0;
}

void From(const xml::Node& parent, std::string_view name, std::uint32_t& value)
{
    const std::string text = requiredElement(parent, name).text();
    std::uint32_t read = 0;
    // The result of from_chars is not examined: "12abc" gives 12, while text without leading
    // digits, or a number beyond 32 bits such as 4294967296, leaves `read` at 0.
    std::from_chars(text.data(), text.data() + text.size(), read);
    value = read;
}

void From(const xml::Node& parent, std::string_view name, com::Bstr& value)
{
    value = com::Bstr(requiredElement(parent, name).text());
}

void From(const xml::Node& parent, std::string_view name, std::string& value)
{
    com::Bstr text;
    From(parent, name, text);
    value = text.str();
}

} // namespace qx::controls
