/*
 * Both configuration SELECTs come from one helper, so an absent section and the quoting of its
 * text are handled the same way for either table.
 */
#include "controls/core/configsql.h"

#include "controls/core/sqlliterals.h"
#include "platform/base/format.h"

namespace qx::controls {

namespace {

std::string makeSql(const char* pattern, const char* section, long user)
{
    // Stopping here keeps a null pointer from reaching SqlOkString.
    if (!section || !*section)
        return {};
    // The %ld in both patterns requires the user argument to stay a long.
    return base::format(pattern, SqlOkString(section).c_str(), user);
}

} // namespace

std::string MakeSQLForViewCfg(const char* section, long user)
{
    return makeSql("SELECT vwcg_Section, vwcg_User, vwcg_Data FROM vw__Konfiguracja WHERE vwcg_Section='%s' AND "
                   "vwcg_User=%ld",
                   section, user);
}

std::string MakeSQLForCtxInfo(const char* section, long user)
{
    return makeSql("SELECT ctx_Section, ctx_User, ctx_Data FROM ctx__Konfiguracja WHERE ctx_Section='%s' AND "
                   "ctx_User=%ld",
                   section, user);
}

} // namespace qx::controls
