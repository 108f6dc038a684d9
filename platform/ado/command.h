#pragma once
// Commands with positional parameters, as the system builds them: text with `?` markers, or the name
// of a stored procedure.
//
// PostgreSQL has no assignment to a marker ("SELECT ? = COUNT(*) …" of SQL Server); its statements
// are written as a one-row SELECT instead. So: the `?` markers take the input and input-output
// parameters in order, and the output, input-output and return-value parameters take the columns of
// the first row the statement returns, in order. A stored procedure is a function called as
// SELECT * FROM name(inputs…), whose result columns are its outputs by the same rule.

#include "platform/ado/connection.h"
#include "platform/ado/enums.h"
#include "platform/com/variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::ado {

class Recordset;

struct Parameter {
    std::string name;
    DataTypeEnum type = adEmpty;
    ParameterDirectionEnum direction = adParamInput;
    long size = 0;
    com::Variant value;
};

class Parameters {
public:
    long count() const { return static_cast<long>(items_.size()); }
    // Throws DbException(ItemNotFound); names are compared without case.
    Parameter& item(long index);
    Parameter& item(std::string_view name);
    void append(std::shared_ptr<Parameter> parameter);
    void remove(long index);

private:
    friend class Command;
    std::vector<std::shared_ptr<Parameter>> items_;
};

class Command {
public:
    static std::shared_ptr<Command> create();

    std::shared_ptr<Connection> activeConnection() const { return connection_; }
    // Also takes the connection's CommandTimeout, as the system's helpers do after attaching.
    void setActiveConnection(std::shared_ptr<Connection> connection);
    const std::string& commandText() const { return text_; }
    void setCommandText(std::string text) { text_ = std::move(text); }
    CommandTypeEnum commandType() const { return type_; }
    void setCommandType(CommandTypeEnum type) { type_ = type; }
    long commandTimeout() const { return timeout_; }
    void setCommandTimeout(long seconds) { timeout_ = seconds; }
    // True: the server keeps the statement parsed and planned for the connection's next run of the
    // same text (the layer prepares it once per connection). For statements run again and again.
    bool prepared() const { return prepared_; }
    void setPrepared(bool prepared) { prepared_ = prepared; }

    static std::shared_ptr<Parameter> createParameter(std::string name, DataTypeEnum type,
                                                      ParameterDirectionEnum direction = adParamInput,
                                                      long size = 0, com::Variant value = {});
    Parameters& parameters() { return parameters_; }

    // The rows of the statement in a static read-only recordset, or nullptr with adExecuteNoRecords.
    // Output parameters are filled before it returns. Throws DbException.
    std::shared_ptr<Recordset> execute(long* recordsAffected = nullptr, long options = adOptionUnspecified);

    // The statement and its bound input values, as run (for Recordset::open on a command).
    struct Prepared {
        std::string sql;
        std::vector<BoundValue> params;
    };
    Prepared prepare() const;
    // Fills the output parameters from the first row of a result.
    void readOutputs(const PGresult* result);

private:
    Command() = default;

    std::shared_ptr<Connection> connection_;
    std::string text_;
    CommandTypeEnum type_ = adCmdText;
    long timeout_ = 30;
    bool prepared_ = false;
    Parameters parameters_;
};

// `?` markers outside quotes and comments become $1, $2, …; the number of markers in `count`.
std::string numberMarkers(std::string_view sql, std::size_t& count);

} // namespace qx::ado
