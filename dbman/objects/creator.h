#pragma once
// A new company database: made on the connection's server with the Polish comparison of text, its
// structure built by the scripts of the program's version, its starting rows written, its tables
// joined by the relation scripts and its properties set. A creation that fails leaves nothing behind.

#include "dbman/core/dbmanager.h"
#include "dbman/core/schema_versions.h"
#include "dbman/objects/default_data.h"

#include <string>
#include <vector>

namespace qx::dbman {

struct CreateRequest {
    std::string dbName;
    std::string companyName;
    std::string markerName;   // the program's marker property
    std::string markerValue;  // "true"
    std::string nameProperty; // "nazwa"
    std::string programVersion;
    std::string dbVersion;
};

class CDbCreator : public CDbManager {
public:
    CDbCreator(CDbEvents& events, const VersionedSchema& schema = officeSchema(),
              std::vector<DefaultTable> defaultData = officeDefaultData());

    // Leaves the connection on the server alone ("master") with its command time-out as it was.
    // Throws qx::base::Error with the failing step's HRESULT; the new database is gone then.
    void create(const CreateRequest& request);

private:
    void build(const CreateRequest& request, const std::vector<sql::SchemaScript>& scripts);
    // The scripts one after another, reported as one process.
    void runScripts(const std::vector<sql::SchemaScript>& scripts);

    const VersionedSchema& schema_;
    std::vector<DefaultTable> defaultData_;
};

} // namespace qx::dbman
