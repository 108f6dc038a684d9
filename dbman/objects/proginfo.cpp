#include "dbman/objects/proginfo.h"

#include "dbman/objects/users.h"

namespace qx::dbman {

std::string permissionsSql(long userId)
{
    const std::string id = std::to_string(userId);
    // The head user lacks none: he holds every right by being the head.
    return "SELECT qupr_Id,qupr_Nazwa FROM qpd_Uprawnienie WHERE " + id + "<>" + std::to_string(kHeadUserId) +
           " AND qupr_Id NOT IN(SELECT quup_IdUprawnienie FROM qpd_UzytkUpraw WHERE quup_IdUzytkownik=" + id +
           " AND quup_IdUprawnienie=qupr_Id)";
}

} // namespace qx::dbman
