/*
 * Sends statements to a company database by two routes: a command with typed parameters that
 * yields a recordset, and a direct run that decodes only the first cell of the server's result.
 */
#include "sim/companydb/statements.h"

#include "platform/ado/command.h"
#include "platform/ado/field_info.h"
#include "platform/ado/value_codec.h"

namespace qx::sim {

namespace {

qx::ado::DataTypeEnum typeOf(const qx::com::Variant& value)
{
    switch (value.vt()) {
    case VT_I2:
    case VT_I4:
        return qx::ado::adInteger;
    case VT_BOOL:
        return qx::ado::adBoolean;
    case VT_DATE:
        return qx::ado::adDBTimeStamp;
    case VT_R8:
        return qx::ado::adDouble;
    default:
        // Texts land here, and so does an empty or null Variant, which is then bound as text.
        return qx::ado::adVarChar;
    }
}

} // namespace

std::shared_ptr<qx::ado::Recordset> runBound(const std::shared_ptr<qx::ado::Connection>& connection,
                                             std::string_view sql, std::initializer_list<qx::com::Variant> values)
{
    auto command = qx::ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(std::string(sql));
    for (const auto& value : values)
        command->parameters().append(
            qx::ado::Command::createParameter("", typeOf(value), qx::ado::adParamInput, 0, value));
    return command->execute();
}

std::optional<qx::com::Variant> readFirstValue(qx::ado::Connection& connection, std::string_view sql)
{
    const auto result = connection.run(sql, {}, false);
    // A statement without a result set has no columns, so there is no type to map. A NULL in the
    // first cell still counts as a row and goes on to the decoder.
    if (PQntuples(result.get()) == 0 || PQnfields(result.get()) == 0)
        return std::nullopt;
    qx::ado::FieldInfo field;
    qx::ado::mapServerType(field, PQftype(result.get(), 0), PQfmod(result.get(), 0), 0, 0);
    return qx::ado::decodeValue(field, result.get(), 0, 0);
}

} // namespace qx::sim
