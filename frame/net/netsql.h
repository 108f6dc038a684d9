#pragma once
// The online services' statements with their values bound, never written into the text: the
// services' texts (versions, titles, names) may hold any character.

#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/variant.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::frame {

struct NetSqlValue {
    qx::ado::DataTypeEnum type;
    qx::com::Variant value;
};

inline NetSqlValue BoundInt(long value)
{
    return {qx::ado::adInteger, qx::com::Variant(static_cast<std::int32_t>(value))};
}

inline NetSqlValue BoundText(const std::optional<std::string>& text)
{
    return {qx::ado::adVarWChar, text ? qx::com::Variant(*text) : qx::com::Variant::null()};
}

inline NetSqlValue BoundTime(const qx::com::Variant& time)
{
    return {qx::ado::adDBTimeStamp, time};
}

inline NetSqlValue BoundTime(const qx::com::OleDateTime& time)
{
    return BoundTime(qx::com::Variant(time));
}

// Runs the statement with its ? placeholders bound in order; the rows it returns, if any.
inline std::shared_ptr<qx::ado::Recordset> RunBound(const std::shared_ptr<qx::ado::Connection>& connection,
                                                    const std::string& sql, const std::vector<NetSqlValue>& values)
{
    auto command = qx::ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(sql);
    for (const NetSqlValue& value : values)
        command->parameters().append(
            qx::ado::Command::createParameter("", value.type, qx::ado::adParamInput, 0, value.value));
    return command->execute();
}

} // namespace qx::frame
