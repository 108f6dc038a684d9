#pragma once
// What the login asks of the program it serves.

#include <string>
#include <string_view>

namespace qx::dbman {

inline constexpr std::string_view kProgramName = "Quillon QX";
// The marker property of the program's company databases.
inline constexpr std::string_view kPdmType = "velqvpdm";
// The program works with one company database per server: the office database.
inline constexpr std::string_view kSinglePdmName = "Quillon QX";
inline constexpr std::string_view kSinglePdmDbName = "VelQuillonQX";

// The query of the rights (qupr_Id, qupr_Nazwa) the user has not been granted; none for the head user.
std::string permissionsSql(long userId);

} // namespace qx::dbman
