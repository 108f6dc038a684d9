/*
 * Helpers shared by the database tests: reading a single value, building recordset XML and keeping
 * a scratch folder for the lifetime of an object.
 */
#include "fixture.h"

#include "platform/ado/recordset.h"
#include "platform/base/paths.h"

#include <unistd.h>

#include <atomic>

namespace qx::dbman::testing {

std::string scalar(ado::Connection& connection, const std::string& sql)
{
    return connection.execute(sql)->fields()[0].value().toText();
}

// The names go into single-quoted attributes as they stand, so pass none with an apostrophe, an
// ampersand or a less-than sign.
std::string rowset(const std::vector<std::pair<int, std::string>>& rows)
{
    std::string xml = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
                      "<s:AttributeType name='Id' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>"
                      "<s:AttributeType name='Nazwa' rs:number='2'><s:datatype dt:type='string' dt:maxLength='50'/>"
                      "</s:AttributeType><s:AttributeType name='Zbedne' rs:number='3'>"
                      "<s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>"
                      "</s:ElementType></s:Schema><rs:data>";
    for (const auto& [id, name] : rows)
        xml += "<z:row Id='" + std::to_string(id) + "' Nazwa='" + name + "' Zbedne='1'/>";
    return xml + "</rs:data></xml>";
}

TempFolder::TempFolder()
{
    // The process number keeps test programs running side by side apart, and the counter keeps
    // folders within one process apart, even when made from several threads.
    static std::atomic<int> counter{0};
    path_ = base::temporaryFolder() / ("qx-dbman-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not report a failed removal by throwing, which would
    // end the program from inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace qx::dbman::testing
