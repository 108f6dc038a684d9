/*
 * Turns a RowStore into ADO's persisted XML rowset format and back. One type table and one set of
 * attribute names tie the schema part of the text to its rows. Writing describes the fields first,
 * then gives each row an element chosen by its added, deleted and modified flags. Reading goes the
 * same way round: the schema must become fields before any row is read, because a value's text is
 * decoded by its field's type, and the element around a row then sets the flags again. Malformed
 * input is raised as a BadPersistedRowset error, so the caller gets a complete rowset or none.
 */
#include "platform/ado/rowset_xml.h"

#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/ado/value_codec.h"
#include "platform/base/textcase.h"
#include "platform/xml/document.h"

#include <array>
#include <charconv>

namespace qx::ado {

namespace {

using com::Variant;

// Leaves the root element open; writeRowsetXml closes it with its last line. The z namespace
// refers to the id given to the s:Schema element, so the two must change together.
constexpr const char* kHeader =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
    "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
    "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
    "\txmlns:z='#RowsetSchema'>\n";

// One pair of dt:type and rs:dbtype values for an ADO type. Several types may share a pair, so a
// type need not survive the round trip: adChar is written as string/str and read back as
// adVarChar.
struct XmlType {
    DataTypeEnum type;
    std::string_view dtType;
    std::string_view dbType; // rs:dbtype, empty for none
};

// The format's data type of every ADO type, both ways (the first entry of a dt:type/dbtype pair wins
// when reading).
constexpr std::array kXmlTypes{
    XmlType{adInteger, "int", ""},          XmlType{adSmallInt, "i2", ""},
    XmlType{adBigInt, "i8", ""},            XmlType{adTinyInt, "i1", ""},
    XmlType{adUnsignedTinyInt, "ui1", ""},  XmlType{adUnsignedSmallInt, "ui2", ""},
    XmlType{adUnsignedInt, "ui4", ""},      XmlType{adUnsignedBigInt, "ui8", ""},
    XmlType{adBoolean, "boolean", ""},      XmlType{adCurrency, "number", "currency"},
    XmlType{adNumeric, "number", "numeric"}, XmlType{adDecimal, "number", "decimal"},
    XmlType{adDouble, "float", ""},         XmlType{adSingle, "r4", ""},
    XmlType{adDBTimeStamp, "dateTime", "timestamp"}, XmlType{adDate, "dateTime", "variantdate"},
    XmlType{adDBDate, "date", ""},          XmlType{adDBTime, "time", ""},
    XmlType{adGUID, "uuid", ""},            XmlType{adVarChar, "string", "str"},
    XmlType{adLongVarChar, "string", "str"}, XmlType{adChar, "string", "str"},
    XmlType{adVarWChar, "string", ""},      XmlType{adLongVarWChar, "string", ""},
    XmlType{adWChar, "string", ""},         XmlType{adVarBinary, "bin.hex", ""},
    XmlType{adLongVarBinary, "bin.hex", ""}, XmlType{adBinary, "bin.hex", ""},
};

const XmlType& xmlTypeOf(DataTypeEnum type)
{
    for (const auto& entry : kXmlTypes)
        if (entry.type == type)
            return entry;
    // Static because the function returns a reference, which must outlive the call.
    static constexpr XmlType kUnicodeText{adVarWChar, "string", ""}; // what has no type of its own
    return kUnicodeText;
}

// Being noreturn lets typeOf end in this call without a return value, and lets callers use a
// checked node or number straight after it.
[[noreturn]] void badRowset(const std::string& what) { fail(ErrorClass::BadPersistedRowset, what); }

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns a raw line break or tab inside an attribute into a space; a
        // character reference keeps it as it was.
        case '\n': out += "&#xa;"; break;
        case '\r': out += "&#xd;"; break;
        case '\t': out += "&#x9;"; break;
        default: out += c;
        }
    }
    return out;
}

// A column name is the attribute's name when it is one; otherwise c<n> with the name in rs:name.
bool plainName(std::string_view name)
{
    // An XML name may not begin with a digit, a hyphen or a dot, and names beginning with xml in
    // any case are reserved. The empty test comes first because name[0] is read after it.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name[0] == '-' || name[0] == '.' ||
        base::toLower(name).starts_with("xml"))
        return false;
    // Bytes from 0x80 up are accepted, so the letters of a UTF-8 name outside ASCII pass. The cast
    // matters: isalnum is undefined for a negative char.
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
              static_cast<unsigned char>(c) >= 0x80))
            return false;
    return true;
}

// The result runs parallel to store.fields, and the schema and the rows must both use it. A third
// field called "order id" gets c2, since the index counts from zero.
std::vector<std::string> attributeNames(const RowStore& store)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < store.fields.size(); ++i)
        names.push_back(plainName(store.fields[i].name) ? store.fields[i].name : "c" + std::to_string(i));
    return names;
}

// The server's text form of a value, shaped as the format writes it.
std::string valueText(const FieldInfo& field, const Variant& value)
{
    // The field is copied so that pgType can be cleared for encodeValue without altering the
    // store. The resulting text is dereferenced without a test: writeRow has already skipped null
    // and empty values.
    FieldInfo typed = field;
    typed.pgType = 0;
    std::string text = *encodeValue(typed, value).text;
    switch (field.type) {
    case adBoolean: return text == "true" ? "True" : "False";
    case adDBTimeStamp:
    case adDate:
        // Index 10 is the blank between date and time: "2024-03-05 14:30:00.000" becomes
        // "2024-03-05T14:30:00". Milliseconds other than .000 are kept.
        text[10] = 'T';
        return text.ends_with(".000") ? text.substr(0, text.size() - 4) : text;
    case adDBTime: return text.ends_with(".000") ? text.substr(0, text.size() - 4) : text;
    case adGUID: return "{" + text + "}";
    case adBinary:
    case adVarBinary:
    // Drops the two characters of the \x prefix, which valueOf puts back before decoding.
    case adLongVarBinary: return text.substr(2);
    default: return text;
    }
}

// The reverse of valueText: restores the server's text form and lets decodeValue parse it. It
// accepts more than valueText writes, such as 1 and -1 for true; any other boolean text is false.
Variant valueOf(const FieldInfo& field, std::string text)
{
    switch (field.type) {
    case adBoolean: {
        const std::string lower = base::toLower(text);
        return Variant(lower == "true" || lower == "1" || lower == "-1");
    }
    case adDBTimeStamp:
    case adDate:
        // The length test lets a bare date of ten characters through unchanged.
        if (text.size() > 10 && text[10] == 'T')
            text[10] = ' ';
        break;
    case adGUID:
        // 38 characters are the 36 of the GUID and its two braces. A GUID in another shape goes to
        // decodeValue as it stands.
        if (text.size() == 38 && text.front() == '{')
            text = text.substr(1, 36);
        break;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: text = "\\x" + text; break;
    default: break;
    }
    return decodeValue(field, text);
}

// Mostly writes an attribute just where the field differs from what readField assumes without it,
// so the defaults of the two functions must stay in step. For instance, a missing rs:write or
// rs:maybenull reads as true, a missing rs:nullable as false.
void writeField(std::string& out, const FieldInfo& field, const std::string& attributeName, std::size_t number)
{
    out += "\t\t<s:AttributeType name='" + escaped(attributeName) + "'";
    if (attributeName != field.name)
        out += " rs:name='" + escaped(field.name) + "'";
    out += " rs:number='" + std::to_string(number) + "'";
    if (field.attributes & adFldIsNullable)
        out += " rs:nullable='true'";
    if (field.attributes & adFldUnknownUpdatable)
        out += " rs:writeunknown='true'";
    // Written when the field has neither updatable flag; a field with adFldUnknownUpdatable has
    // already been described by rs:writeunknown.
    if (!(field.attributes & (adFldUpdatable | adFldUnknownUpdatable)))
        out += " rs:write='false'";
    if (!field.baseTableName.empty()) {
        out += " rs:basetable='" + escaped(field.baseTableName) + "' rs:basecolumn='" + escaped(field.baseColumnName) + "'";
    }
    if (field.keyColumn)
        out += " rs:keycolumn='true'";
    if (field.autoIncrement)
        out += " rs:autoincrement='true'";
    const XmlType& type = xmlTypeOf(field.type);
    out += ">\n\t\t\t<s:datatype dt:type='" + std::string(type.dtType) + "'";
    if (!type.dbType.empty())
        out += " rs:dbtype='" + std::string(type.dbType) + "'";
    out += " dt:maxLength='" + std::to_string(field.definedSize) + "'";
    if (field.type == adNumeric || field.type == adDecimal || field.type == adDBTimeStamp)
        out += " rs:scale='" + std::to_string(field.numericScale) + "'";
    // Both 0 and 255 stand for no precision here, and readField gives 255 when the attribute is
    // missing.
    if (field.precision != 0 && field.precision != 255)
        out += " rs:precision='" + std::to_string(field.precision) + "'";
    if (field.attributes & adFldFixed)
        out += " rs:fixedlength='true'";
    if (field.attributes & adFldLong)
        out += " rs:long='true'";
    if (!(field.attributes & adFldMayBeNull))
        out += " rs:maybenull='false'";
    out += "/>\n\t\t</s:AttributeType>\n";
}

// Writes one z:row from the original or the current values. `only`, when given, has one entry per
// field and limits the output to the marked ones; null means no limit.
void writeRow(std::string& out, const RowStore& store, const std::vector<std::string>& names, const Row& row,
              bool original, const std::vector<bool>* only, const char* indent)
{
    out += indent;
    out += "<z:row";
    for (std::size_t i = 0; i < store.fields.size(); ++i) {
        if (only && !(*only)[i])
            continue;
        const Variant value = original ? store.original(row, i) : store.current(row, i);
        // In a plain row a NULL is expressed by leaving its attribute out, as rowValues starts
        // such a row with NULL in each column.
        if (value.isNull() || value.isEmpty())
            continue;
        out += " " + names[i] + "='" + escaped(valueText(store.fields[i], value)) + "'";
    }
    out += "/>\n";
}

// Removes the quotes and the default schema: public."Orders" becomes Orders, while
// "sales"."orders" becomes sales.orders. quotedTable adds public again on reading.
std::string plainTableName(const std::string& quoted)
{
    std::string out;
    for (const char c : quoted)
        if (c != '"')
            out += c;
    return out.starts_with("public.") ? out.substr(7) : out;
}

} // namespace

std::string writeRowsetXml(const RowStore& store, const std::vector<const Row*>& rows, bool updatable)
{
    const std::vector<std::string> names = attributeNames(store);
    std::string out = kHeader;
    out += "<s:Schema id='RowsetSchema'>\n\t<s:ElementType name='row' content='eltOnly'";
    out += updatable ? " rs:updatable='true'>\n" : ">\n";
    for (std::size_t i = 0; i < store.fields.size(); ++i) {
        // A copy, because the store keeps its base names quoted while the file gets them plain.
        FieldInfo field = store.fields[i];
        field.baseTableName = plainTableName(field.baseTableName);
        field.baseColumnName = plainTableName(field.baseColumnName);
        writeField(out, field, names[i], i + 1);
    }
    out += "\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    for (const Row* row : rows) {
        // The order of the tests decides for rows with several flags: an added row that was also
        // modified is still an insert, and a deleted one that was modified is a delete with its
        // original values. A row both added and deleted, and not marked modified, leaves no trace.
        if (row->added && !row->deleted) {
            out += "\t<rs:insert>\n";
            writeRow(out, store, names, *row, false, nullptr, "\t\t");
            out += "\t</rs:insert>\n";
        } else if (row->deleted && !row->added) {
            out += "\t<rs:delete>\n";
            writeRow(out, store, names, *row, true, nullptr, "\t\t");
            out += "\t</rs:delete>\n";
        } else if (row->modified) {
            // A comparison without an answer counts as a change, so the column is written rather
            // than dropped.
            std::vector<bool> changed(store.fields.size());
            for (std::size_t i = 0; i < changed.size(); ++i)
                changed[i] = !com::exactlyEqual(store.current(*row, i), store.original(*row, i)).value_or(false);
            // The original row carries its values in full, the row after it just the changed
            // columns; readRowsetXml lays the second over the first.
            out += "\t<rs:update>\n\t\t<rs:original>\n";
            writeRow(out, store, names, *row, true, nullptr, "\t\t\t");
            out += "\t\t</rs:original>\n";
            writeRow(out, store, names, *row, false, &changed, "\t\t");
            out += "\t</rs:update>\n";
        } else if (!row->deleted) {
            writeRow(out, store, names, *row, false, nullptr, "\t");
        }
    }
    out += "</rs:data>\n</xml>\n";
    return out;
}

namespace {

// schema.table or table (then in public), each part quoted as the layer keeps base tables.
std::string quotedTable(const std::string& plain)
{
    // The first dot separates schema from table, so sales.2024.q1 is table 2024.q1 in schema
    // sales.
    const std::size_t dot = plain.find('.');
    if (dot == std::string::npos)
        return "public." + quotedIdentifier(plain);
    return quotedIdentifier(plain.substr(0, dot)) + "." + quotedIdentifier(plain.substr(dot + 1));
}

long numberAttribute(const xml::Node& node, std::string_view name, long fallback)
{
    const auto text = node.attribute(name);
    if (!text)
        return fallback;
    long value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The number must take up the whole text: "12px", an empty text and a value too big for long
    // are refused rather than cut short.
    if (ec != std::errc() || end != text->data() + text->size())
        badRowset("atrybut " + std::string(name) + "=„" + *text + "” nie jest liczbą.");
    return value;
}

// A missing attribute is false. Attributes that default to true are therefore not read with this
// function but compared with "false" in readField.
bool flagAttribute(const xml::Node& node, std::string_view name)
{
    const auto text = node.attribute(name);
    return text && (base::toLower(*text) == "true" || *text == "1");
}

DataTypeEnum typeOf(const std::string& dtType, const std::string& dbType, bool isLong)
{
    for (const auto& entry : kXmlTypes) {
        // An empty dbType matches any entry of the dt:type, so the table's order picks the
        // default: "number" alone gives adCurrency, "dateTime" alone adDBTimeStamp. A dbType that
        // is given must match exactly.
        if (entry.dtType != dtType || (!dbType.empty() && entry.dbType != dbType))
            continue;
        // Text and binary types are worked out from dbType and isLong, not taken from the entry. A
        // "string" without dbType first meets the adVarChar entry, yet must become adVarWChar.
        if (entry.dtType == "string" || entry.dtType == "bin.hex") {
            const bool ansi = dbType == "str";
            if (entry.dtType == "bin.hex")
                return isLong ? adLongVarBinary : adVarBinary;
            return ansi ? (isLong ? adLongVarChar : adVarChar) : (isLong ? adLongVarWChar : adVarWChar);
        }
        return entry.type;
    }
    badRowset("nieznany typ danych „" + dtType + "”.");
}

FieldInfo readField(const xml::Node& attributeType, std::string& attributeName)
{
    FieldInfo field;
    attributeName = attributeType.attribute("name").value_or("");
    if (attributeName.empty())
        badRowset("pole bez nazwy.");
    // rs:name is present when the column name could not serve as an attribute name; attributeName
    // still goes back to the caller, which needs it to find the values in the rows.
    field.name = attributeType.attribute("rs:name").value_or(attributeName);
    const xml::Node datatype = attributeType.selectSingleNode("*[local-name()='datatype']");
    if (!datatype)
        badRowset("pole „" + field.name + "” bez typu danych.");
    const bool isLong = flagAttribute(datatype, "rs:long");
    field.type = typeOf(datatype.attribute("dt:type").value_or("string"), datatype.attribute("rs:dbtype").value_or(""), isLong);
    field.definedSize = numberAttribute(datatype, "dt:maxLength", 0);
    field.precision = static_cast<unsigned char>(numberAttribute(datatype, "rs:precision", 255));
    field.numericScale = static_cast<unsigned char>(numberAttribute(datatype, "rs:scale", 255));
    // For adNumeric a missing scale means no decimal places; other types keep 255 as the mark of
    // an unknown scale.
    if (field.type == adNumeric && field.numericScale == 255)
        field.numericScale = 0;
    if (isLong)
        field.attributes |= adFldLong;
    if (flagAttribute(datatype, "rs:fixedlength"))
        field.attributes |= adFldFixed;
    if (datatype.attribute("rs:maybenull").value_or("true") != "false")
        field.attributes |= adFldMayBeNull;
    if (flagAttribute(attributeType, "rs:nullable"))
        field.attributes |= adFldIsNullable;
    // rs:writeunknown takes precedence, so a field gets at most one of the two updatable flags.
    if (flagAttribute(attributeType, "rs:writeunknown"))
        field.attributes |= adFldUnknownUpdatable;
    else if (attributeType.attribute("rs:write").value_or("true") != "false")
        field.attributes |= adFldUpdatable;
    if (const auto table = attributeType.attribute("rs:basetable")) {
        field.baseTableName = quotedTable(*table);
        field.baseColumnName = quotedIdentifier(attributeType.attribute("rs:basecolumn").value_or(field.name));
    }
    field.keyColumn = flagAttribute(attributeType, "rs:keycolumn");
    if (field.keyColumn)
        field.attributes |= adFldKeyColumn;
    field.autoIncrement = flagAttribute(attributeType, "rs:autoincrement");
    return field;
}

// A missing attribute is NULL, except in a new row, where it is a value never set (the server's default).
Values rowValues(const xml::Node& row, const RowStore& store, const std::vector<std::string>& names,
                 const Values* base, bool added = false)
{
    // Starts from a copy of `base` when there is one, so columns without an attribute keep its
    // values. The loop goes over the known names, so attributes that match no column are ignored.
    Values values = base ? *base : Values(store.fields.size(), added ? Variant() : Variant::null());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const auto text = row.attribute(names[i])) {
            try {
                values[i] = valueOf(store.fields[i], *text);
            } catch (const DbException& e) {
                // A value that cannot be decoded is reported as a fault of the rowset, keeping the
                // decoder's message.
                badRowset(e.what());
            }
        }
    }
    return values;
}

// Looks at direct children and keeps document order, on which the pairing of original and changed
// rows depends. Matching by local name makes the prefix irrelevant.
std::vector<xml::Node> childElements(const xml::Node& node, std::string_view localName)
{
    std::vector<xml::Node> out;
    for (const auto& child : node.children())
        if (child.type() == xml::NodeType::Element && child.localName() == localName)
            out.push_back(child);
    return out;
}

} // namespace

PersistedRowset readRowsetXml(std::string_view text)
{
    xml::Document document;
    try {
        document = xml::Document::parse(text);
    } catch (const base::Error& e) {
        badRowset(e.what());
    }
    const xml::Node elementType = document.root().selectSingleNode("*[local-name()='Schema']/*[local-name()='ElementType']");
    const xml::Node data = document.root().selectSingleNode("*[local-name()='data']");
    if (!elementType || !data)
        badRowset("brak schematu lub danych.");

    PersistedRowset result;
    result.updatable = flagAttribute(elementType, "rs:updatable");
    std::vector<FieldInfo> fields;
    std::vector<std::string> names;
    for (const auto& attributeType : childElements(elementType, "AttributeType")) {
        std::string name;
        fields.push_back(readField(attributeType, name));
        names.push_back(std::move(name));
    }
    if (fields.empty())
        badRowset("zestaw bez pól.");
    // The store must exist before the first row is read: rowValues takes the column count and
    // types from it.
    result.store = std::make_shared<RowStore>(std::move(fields));
    RowStore& store = *result.store;

    // For rows that already exist in the base table: a row fresh from the store counts as added,
    // so the flag is cleared. Callers set deleted or modified on the returned row themselves.
    const auto addRow = [&store](Values original, std::optional<Values> current) -> Row& {
        Row& row = store.addRow();
        row.added = false;
        row.setOriginal(std::move(original));
        row.setCurrent(std::move(current));
        return row;
    };
    for (const auto& node : data.children()) {
        // Skips the whitespace between elements, which the parser may deliver as text nodes.
        if (node.type() != xml::NodeType::Element)
            continue;
        const std::string kind = node.localName();
        if (kind == "row") {
            addRow(rowValues(node, store, names, nullptr), std::nullopt);
        } else if (kind == "insert" || kind == "delete") {
            for (const auto& rowNode : childElements(node, "row")) {
                Values values = rowValues(rowNode, store, names, nullptr, kind == "insert");
                if (kind == "insert") {
                    // The row keeps its added flag, and the values go into its current set; it has
                    // no original values to restore.
                    Row& row = store.addRow();
                    *row.current() = std::move(values);
                } else {
                    addRow(std::move(values), std::nullopt).deleted = true;
                }
            }
        } else if (kind == "update") {
            const auto originals = childElements(node, "original");
            const auto changes = childElements(node, "row");
            const auto originalRows = originals.empty() ? std::vector<xml::Node>{} : childElements(originals[0], "row");
            // Originals and changes are paired by position, so unequal counts would match a row
            // with another's values.
            if (originalRows.size() != changes.size())
                badRowset("zmiana wiersza bez jego pierwotnych wartości.");
            for (std::size_t i = 0; i < changes.size(); ++i) {
                Values original = rowValues(originalRows[i], store, names, nullptr);
                // Must run before `original` is moved into the row below, as the current values
                // begin as a copy of it.
                Values current = rowValues(changes[i], store, names, &original);
                addRow(std::move(original), std::move(current)).modified = true;
            }
        } else {
            // An unknown element is refused rather than skipped, so that rows inside it are not
            // lost silently.
            badRowset("nieznany element danych „" + kind + "”.");
        }
    }
    store.changed();
    return result;
}

} // namespace qx::ado
