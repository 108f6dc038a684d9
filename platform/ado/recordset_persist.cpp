// Saving a recordset in the XML rowset format and opening a saved one.

#include "platform/ado/recordset.h"

#include "platform/ado/error.h"
#include "platform/ado/rowset_xml.h"
#include "platform/base/files.h"

namespace qx::ado {

// Turns the rows a cursor shows into XML text and builds a disconnected recordset from such text.
// Both save() overloads go through saveXml(), which first finishes an open edit, and both ways of
// reading end in openXml(). Whether the rows could be edited travels with the text and decides the
// lock type after opening.
std::string Recordset::saveXml()
{
    requireOpen();
    leaveRow();
    ensureView();
    // These keep the view's order, and deleted rows are put after them. Under a group filter the
    // view alone decides what is saved.
    std::vector<const Row*> rows(view_.begin(), view_.end());
    // Deleted rows wait in the store for the batch; the saved file keeps them too.
    if (!std::holds_alternative<FilterGroupEnum>(filter_))
        for (std::size_t i = 0; i < store_->size(); ++i)
            if (store_->row(i).deleted && !store_->row(i).gone && !store_->row(i).added)
                rows.push_back(&store_->row(i));
    return writeRowsetXml(*store_, rows, lockType_ != adLockReadOnly);
}

void Recordset::save(const std::filesystem::path& file, PersistFormatEnum format)
{
    if (format != adPersistXML)
        fail(ErrorClass::FeatureNotAvailable, "Dostępny jest tylko zapis w formacie XML.");
    // Built outside the try, so only errors of writing the file are reported as a failed save
    // here.
    const std::string xml = saveXml();
    try {
        base::writeFileAtomically(file, xml, 0644);
    } catch (const base::Error& e) {
        fail(ErrorClass::IllegalOperation, e.what());
    }
}

void Recordset::save(IStream* stream, PersistFormatEnum format)
{
    if (format != adPersistXML)
        fail(ErrorClass::FeatureNotAvailable, "Dostępny jest tylko zapis w formacie XML.");
    if (!stream)
        fail(ErrorClass::InvalidArgument, "Brak strumienia.");
    const std::string xml = saveXml();
    ULONG written = 0;
    // A stream may accept fewer bytes without failing, so the count is checked as well.
    if (FAILED(stream->Write(xml.data(), static_cast<ULONG>(xml.size()), &written)) || written != xml.size())
        fail(ErrorClass::IllegalOperation, "Nie można zapisać zestawu rekordów do strumienia.");
}

void Recordset::openXml(std::string_view xml)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    // Parsed before any member changes, so unreadable text leaves the closed recordset as it was.
    auto persisted = readRowsetXml(xml);
    store_ = std::move(persisted.store);
    connection_.reset();
    source_.clear();
    sourceParams_.clear();
    cursorLocation_ = adUseClient;
    cursorType_ = adOpenStatic;
    // With no connection, changes can only collect in the store, which is what the batch lock
    // stands for.
    lockType_ = persisted.updatable ? adLockBatchOptimistic : adLockReadOnly;
    startCursor();
}

void Recordset::openFile(const std::filesystem::path& file)
{
    std::optional<std::string> content;
    try {
        content = base::readFileIfExists(file);
    } catch (const base::Error& e) {
        fail(ErrorClass::BadPersistedRowset, e.what());
    }
    // A missing file gives no content rather than an exception, so it needs its own error.
    if (!content)
        fail(ErrorClass::BadPersistedRowset, "Brak pliku " + base::quotedPath(file) + ".");
    openXml(*content);
}

void Recordset::open(IStream* stream)
{
    if (!stream)
        fail(ErrorClass::InvalidArgument, "Brak strumienia.");
    std::vector<std::uint8_t> bytes;
    try {
        bytes = com::streamBytes(stream);
    } catch (const base::Error& e) {
        fail(ErrorClass::BadPersistedRowset, e.what());
    }
    openXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace qx::ado
