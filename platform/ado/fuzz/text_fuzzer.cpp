// The layer's readers of outside text: criteria strings, connection strings and saved recordsets.
// Each must answer bad input with its DbException and nothing else.

#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/ado/filter_criteria.h"
#include "platform/ado/rowset_xml.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        qx::ado::parseCriteria(text);
    } catch (const qx::ado::DbException&) {
    }
    try {
        qx::ado::ConnectionString::parse(text);
    } catch (const qx::ado::DbException&) {
    }
    try {
        qx::ado::readRowsetXml(text);
    } catch (const qx::ado::DbException&) {
    }
    return 0;
}
