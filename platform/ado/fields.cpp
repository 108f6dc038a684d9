/*
 * Gives each column of a recordset an object to read and write through, and keeps the collection
 * of those objects in step with the field list of the recordset's store. A Field keeps no
 * description of its own: it looks up its index in the owner's current store at each call, so it
 * follows a store that is replaced. Lookups by position or name first build the missing objects,
 * then pick one. Appending and removing need a closed recordset, and take an unshared store before
 * the list is edited.
 */
#include "platform/ado/recordset.h"

#include "platform/ado/error.h"
#include "platform/base/textcase.h"

#include <algorithm>

namespace qx::ado {

using com::Variant;

namespace {

// Fields change only while the recordset is closed, when its store is shared with no clone: a
// shared one is the empty store new recordsets start on, and is copied before the change.
void ownStore(std::shared_ptr<RowStore>& store)
{
    // The new store is built from the field list alone. Copying a FieldList shares it, so a change
    // still has to go through edit().
    if (store.use_count() > 1)
        store = std::make_shared<RowStore>(store->fields);
}

} // namespace

const FieldInfo& Field::info() const { return owner_->store_->fields[index_]; }
const std::string& Field::name() const { return info().name; }
DataTypeEnum Field::type() const { return info().type; }
long Field::definedSize() const { return info().definedSize; }
unsigned char Field::precision() const { return info().precision; }
unsigned char Field::numericScale() const { return info().numericScale; }
long Field::attributes() const { return info().attributes; }

Variant Field::value() const { return owner_->fieldValue(index_); }
void Field::setValue(const Variant& value) { owner_->setFieldValue(index_, value); }

Variant Field::originalValue() const { return owner_->store_->original(owner_->requireCurrentRow(), index_); }
Variant Field::underlyingValue() const { return originalValue(); }

long Field::actualSize() const
{
    const Variant current = value();
    switch (current.vt()) {
    case VT_EMPTY:
    case VT_NULL: return 0;
    case VT_BSTR: return static_cast<long>(current.get<VT_BSTR>().str().size());
    case VT_ARRAY | VT_UI1: return static_cast<long>(current.get<VT_ARRAY | VT_UI1>().size());
    default: return definedSize();
    }
}

void Field::appendChunk(const Variant& data) { owner_->appendChunk(index_, data); }
Variant Field::getChunk(long length) { return owner_->getChunk(index_, length); }

// made_ counts the objects built, shown_ those that stand for a field now. When the list shrinks,
// shown_ drops and the surplus objects stay for a later, longer list.
void Fields::sync()
{
    const std::size_t count = owner_.store_->fields.size();
    if (shown_ == count)
        return; // every access passes here: the usual case costs one comparison
    for (; made_ < count && made_ < kInline; ++made_)
        inline_[made_] = Field(owner_, made_);
    // Each growth past the inline slots gets one block reserved to its full size, so push_back
    // moves no Field and references handed out earlier stay valid.
    if (made_ < count) {
        auto& block = blocks_.emplace_back();
        block.reserve(count - made_);
        for (; made_ < count; ++made_)
            block.push_back(Field(owner_, made_));
    }
    shown_ = count;
}

Field& Fields::at(std::size_t index)
{
    if (index < kInline)
        return inline_[index];
    // Blocks differ in length. With blocks of 3 and 2, the fifth object past the inline ones
    // starts as index 4, becomes 1 after the first block, and is the second object of the second.
    index -= kInline;
    auto block = blocks_.begin();
    for (; index >= block->size(); ++block)
        index -= block->size();
    return (*block)[index];
}

long Fields::count() const { return static_cast<long>(owner_.store_->fields.size()); }

Field& Fields::item(long index)
{
    sync();
    if (index < 0 || index >= static_cast<long>(shown_))
        fail(ErrorClass::ItemNotFound, "Brak pola o numerze " + std::to_string(index) + ".");
    return at(static_cast<std::size_t>(index));
}

Field* Fields::find(std::string_view name)
{
    sync();
    const std::size_t index = owner_.fieldIndex(name);
    // Any index at or past shown_ means that no field has the name.
    return index < shown_ ? &at(index) : nullptr;
}

Field& Fields::item(std::string_view name)
{
    if (Field* field = find(name))
        return *field;
    fail(ErrorClass::ItemNotFound, "Brak pola „" + std::string(name) + "”.");
}

void Fields::append(std::string name, DataTypeEnum type, long definedSize, long attributes)
{
    std::vector<FieldDefinition> one;
    one.push_back({std::move(name), type, definedSize, attributes});
    append(std::move(one));
}

void Fields::append(std::vector<FieldDefinition> definitions)
{
    if (owner_.open_)
        fail(ErrorClass::ObjectOpen, "Pola można dodawać tylko do zamkniętego zestawu rekordów.");
    // Every name is checked, against the list and the earlier names of the batch, before anything
    // changes: a refused batch adds no field.
    for (auto it = definitions.begin(); it != definitions.end(); ++it) {
        const auto sameName = [&](const FieldDefinition& other) { return base::equalNoCase(other.name, it->name); };
        if (find(it->name) || std::any_of(definitions.begin(), it, sameName))
            fail(ErrorClass::IllegalOperation, "Pole „" + it->name + "” już istnieje.");
    }
    ownStore(owner_.store_);
    auto& fields = owner_.store_->fields.edit();
    // Fields are often appended one by one, most recordsets having a few: room for several at once.
    const std::size_t needed = fields.size() + definitions.size();
    // The first field reserves room for 8, a ninth for 16.
    if (needed > fields.capacity())
        fields.reserve(std::max<std::size_t>({8, 2 * fields.size(), needed}));
    for (auto& definition : definitions) {
        FieldInfo field;
        field.name = std::move(definition.name);
        field.type = definition.type;
        field.definedSize = definition.definedSize;
        field.attributes = definition.attributes == adFldUnspecified ? adFldUpdatable | adFldIsNullable
                                                                     : definition.attributes;
        if (field.type == adLongVarChar || field.type == adLongVarBinary || field.type == adLongVarWChar)
            field.attributes |= adFldLong;
        if (field.type == adCurrency) {
            field.precision = 19;
            field.numericScale = 4;
        }
        fields.push_back(std::move(field));
    }
    sync();
}

void Fields::remove(long index)
{
    if (owner_.open_)
        fail(ErrorClass::ObjectOpen, "Pola można usuwać tylko z zamkniętego zestawu rekordów.");
    ownStore(owner_.store_);
    auto& fields = owner_.store_->fields.edit();
    if (index < 0 || index >= static_cast<long>(fields.size()))
        fail(ErrorClass::ItemNotFound, "Brak pola o numerze " + std::to_string(index) + ".");
    fields.erase(fields.begin() + index);
    // Field objects past the inline slots end here, and references to them with it. made_ must
    // drop to match, and shown_ is zeroed so that sync() cannot return early on an equal count
    // while blocks are missing.
    blocks_.clear();
    made_ = std::min(made_, kInline);
    shown_ = 0;
    sync();
}

} // namespace qx::ado
