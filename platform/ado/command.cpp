/*
 * Runs a command with parameters on a PostgreSQL connection. The input parameters are encoded in
 * list order and the text is turned into SQL with numbered placeholders, either from its ? markers
 * or as a call of a stored procedure. After the run, the first row's columns are written back to
 * the output parameters by position, and the result then becomes a read-only recordset unless the
 * caller wants no rows. Parameter names serve for lookup only; the order of the list decides what
 * goes where.
 */
#include "platform/ado/command.h"

#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"
#include "platform/ado/value_codec.h"
#include "platform/base/textcase.h"

namespace qx::ado {

namespace {

// A parameter of unknown direction counts as input. An input-output one passes both this test and
// `isOutput`, so it is sent and also takes a result column.
bool isInput(ParameterDirectionEnum direction)
{
    return direction == adParamInput || direction == adParamInputOutput || direction == adParamUnknown;
}

bool isOutput(ParameterDirectionEnum direction)
{
    return direction == adParamOutput || direction == adParamInputOutput || direction == adParamReturnValue;
}

// Describes a parameter as if it were a column, so that the codec for field values also serves to
// encode inputs and to coerce outputs.
FieldInfo fieldOf(const Parameter& parameter)
{
    FieldInfo field;
    field.name = parameter.name;
    field.type = parameter.type;
    field.definedSize = parameter.size;
    field.pgType = serverTypeOf(parameter.type);
    return field;
}

// Skips a quoted run starting at `pos` (on its opening quote); a doubled quote stays inside.
std::size_t skipQuoted(std::string_view sql, std::size_t pos)
{
    const char quote = sql[pos++];
    while (pos < sql.size()) {
        if (sql[pos] == quote) {
            if (pos + 1 < sql.size() && sql[pos + 1] == quote) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return pos;
}

// Must name the first character of everything `numberMarkers` treats apart, as it skips over the
// rest unseen. A lone minus or slash also stops the run there and is copied as a single character.
bool startsSpecial(char c)
{
    return c == '\'' || c == '"' || c == '-' || c == '/' || c == '?';
}

} // namespace

// Turns each ? into $1, $2 and so on, and leaves those in quotes and comments alone: "a = ? AND b
// = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2" with a count of 2. A quote or block
// comment left open runs to the end of the text.
std::string numberMarkers(std::string_view sql, std::size_t& count)
{
    std::string out;
    out.reserve(sql.size() + 8);
    count = 0;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        // Text without quotes, comments or markers is copied as one run.
        std::size_t special = pos;
        while (special < sql.size() && !startsSpecial(sql[special]))
            ++special;
        out.append(sql, pos, special - pos);
        pos = special;
        if (pos == sql.size())
            break;
        const char c = sql[pos];
        std::size_t next = pos + 1;
        if (c == '\'' || c == '"') {
            next = skipQuoted(sql, pos);
        } else if (c == '-' && pos + 1 < sql.size() && sql[pos + 1] == '-') {
            // Stops on the line break, which the next round copies as ordinary text; without one
            // the comment takes the rest.
            next = std::min(sql.find('\n', pos), sql.size());
        } else if (c == '/' && pos + 1 < sql.size() && sql[pos + 1] == '*') {
            const std::size_t end = sql.find("*/", pos + 2);
            next = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++count);
            pos = next;
            continue;
        }
        out.append(sql, pos, next - pos);
        pos = next;
    }
    return out;
}

Parameter& Parameters::item(long index)
{
    if (index < 0 || index >= count())
        fail(ErrorClass::ItemNotFound, "Brak parametru o numerze " + std::to_string(index) + ".");
    return *items_[static_cast<std::size_t>(index)];
}

Parameter& Parameters::item(std::string_view name)
{
    // Names may repeat, as `append` does not check them; the first match in list order wins.
    for (const auto& parameter : items_)
        if (base::equalNoCase(parameter->name, name))
            return *parameter;
    fail(ErrorClass::ItemNotFound, "Brak parametru „" + std::string(name) + "”.");
}

void Parameters::append(std::shared_ptr<Parameter> parameter)
{
    if (!parameter)
        fail(ErrorClass::InvalidArgument, "Brak parametru.");
    items_.push_back(std::move(parameter));
}

void Parameters::remove(long index)
{
    // Called only for its range check, so that a bad index fails before the erase.
    item(index);
    items_.erase(items_.begin() + index);
}

std::shared_ptr<Command> Command::create() { return std::shared_ptr<Command>(new Command()); }

void Command::setActiveConnection(std::shared_ptr<Connection> connection)
{
    // The command takes over the connection's timeout, replacing one set earlier, so a timeout of
    // its own must be set after the connection. A null connection leaves it as it was.
    if (connection)
        timeout_ = connection->commandTimeout();
    connection_ = std::move(connection);
}

// The parameter is only created here; it takes part in the command once it is appended to the
// list.
std::shared_ptr<Parameter> Command::createParameter(std::string name, DataTypeEnum type,
                                                    ParameterDirectionEnum direction, long size, com::Variant value)
{
    auto parameter = std::make_shared<Parameter>();
    parameter->name = std::move(name);
    parameter->type = type;
    parameter->direction = direction;
    parameter->size = size;
    parameter->value = std::move(value);
    return parameter;
}

Command::Prepared Command::prepare() const
{
    Prepared prepared;
    for (const auto& parameter : parameters_.items_)
        if (isInput(parameter->direction))
            prepared.params.push_back(encodeValue(fieldOf(*parameter), parameter->value));
    // Only inputs become arguments: two inputs and one output give "SELECT * FROM name($1, $2)",
    // and the output is read from the result later.
    if (type_ == adCmdStoredProc) {
        std::string call = "SELECT * FROM " + quotedObjectName(text_) + "(";
        for (std::size_t i = 0; i < prepared.params.size(); ++i)
            call += (i ? ", $" : "$") + std::to_string(i + 1);
        prepared.sql = call + ")";
        return prepared;
    }
    std::size_t markers = 0;
    prepared.sql = numberMarkers(text_, markers);
    // Checked before anything is sent: two markers with one input parameter fail here with both
    // counts in the message.
    if (markers != prepared.params.size())
        fail(ErrorClass::InvalidArgument, "Polecenie ma " + std::to_string(markers) + " znaczników ?, a parametrów "
                                              "wejściowych " + std::to_string(prepared.params.size()) + ".");
    return prepared;
}

void Command::readOutputs(const PGresult* result)
{
    // Counts output parameters only. With the list in, out, in-out, the second parameter reads
    // column 0 and the third column 1.
    int column = 0;
    for (const auto& parameter : parameters_.items_) {
        if (!isOutput(parameter->direction))
            continue;
        // With no row, or fewer columns than outputs, the parameter becomes null instead of
        // keeping its former value, which for an in-out one is the value sent.
        if (column >= PQnfields(result) || PQntuples(result) == 0) {
            parameter->value = com::Variant::null();
        } else {
            FieldInfo field;
            // The value is decoded by the type the server returned and then coerced to the
            // declared type, as the two may differ. Null is kept as it is.
            mapServerType(field, PQftype(result, column), PQfmod(result, column), 0, 0);
            field.name = parameter->name;
            const com::Variant read = decodeValue(field, result, 0, column);
            const FieldInfo target = fieldOf(*parameter);
            parameter->value = read.isNull() ? read : coerceToField(target, read);
        }
        ++column;
    }
}

std::shared_ptr<Recordset> Command::execute(long* recordsAffected, long options)
{
    if (!connection_)
        fail(ErrorClass::IllegalOperation, "Polecenie nie ma aktywnego połączenia.");
    const Prepared prepared = prepare();
    // The connection is shared, so the command's timeout is only lent to it for this run and the
    // former one is put back on success and on failure alike.
    const long previousTimeout = connection_->commandTimeout();
    connection_->setCommandTimeout(timeout_);
    PgResultPtr result;
    try {
        result = connection_->run(prepared.sql, prepared.params, false, prepared_);
    } catch (...) {
        connection_->setCommandTimeout(previousTimeout);
        throw;
    }
    connection_->setCommandTimeout(previousTimeout);
    // Has to come before the result is moved into the recordset below.
    readOutputs(result.get());
    if (recordsAffected) {
        // PQcmdTuples gives an empty string for a statement that has no row count, which is
        // reported as -1.
        const char* tuples = PQcmdTuples(result.get());
        *recordsAffected = tuples && *tuples ? std::strtol(tuples, nullptr, 10) : -1;
    }
    // adOptionUnspecified is -1, with all bits set, so it would pass the bit test and lose the
    // rows if it were not excluded first.
    if (options != adOptionUnspecified && (options & adExecuteNoRecords))
        return nullptr;
    auto recordset = Recordset::create();
    recordset->setCursorLocation(adUseClient);
    recordset->openResult(std::move(result), connection_, prepared.sql, adOpenStatic, adLockReadOnly);
    return recordset;
}

} // namespace qx::ado
