/*
 * Runs one SQL text with its values appended as unnamed input parameters, so their order alone
 * ties them to the placeholders; the connection must already be owned by a shared_ptr, or
 * shared_from_this throws.
 */
#include "dbman/core/statement.h"

#include "platform/ado/command.h"

namespace qx::dbman {

std::shared_ptr<ado::Recordset> runStatement(ado::Connection& connection, const std::string& sql,
                                             std::initializer_list<com::Variant> values)
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection.shared_from_this());
    command->setCommandText(sql);
    for (const auto& value : values)
        command->parameters().append(ado::Command::createParameter(
            "", value.vt() == VT_I4 ? ado::adInteger : ado::adVarChar, ado::adParamInput, 0, value));
    return command->execute();
}

} // namespace qx::dbman
