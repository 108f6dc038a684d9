/*
 * Implements a value that carries its type at run time: a type word with a code and flags, beside
 * a holder for the matching C++ value. Assignments ask whether the type is fixed; an unfixed
 * variant often takes the type of the new value, a fixed one converts or refuses it. Compound
 * operators go by the left type and unpack a variant on the right into the overload for its type.
 * Binary operators apply the compound form to a copy, and comparisons end in CompareVariant. The
 * code can change without the value, so the holder functions cope with a mismatch.
 */
#include "report/core/ov_variant.h"

#include "report/core/decimal_text.h"
#include "report/core/exeption.h"

#include <cmath>
#include <limits>

namespace qx::report {

namespace {

// Keeps the low 32 bits, so results wrap around: 2147483647 + 1 gives -2147483648. Callers compute
// in 64 bits first, because signed overflow in 32 bits is undefined.
std::int32_t WrapInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t TruncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The text of a long value: plain decimal in the raw format mode, else as a number in the
// process-wide number format.
ov_string LongText(std::int32_t value)
{
    if (ov_number::GetFormatMode() == -1)
        return ov_string(static_cast<long>(value));
    return static_cast<ov_string>(ov_number(static_cast<long>(value)));
}

ov_date InvalidDate()
{
    return ov_date(0, 0, 0, 0, 0);
}

} // namespace

// --- lifetime and type word ---

ov_variant::ov_variant(unsigned short type, int fixed)
{
    Reset(type, fixed);
}

ov_variant::ov_variant(const ov_variant& src)
{
    CopyFrom(src);
}

ov_variant::ov_variant(ov_variant&& src) noexcept : m_type(src.m_type), m_value(std::move(src.m_value))
{
    // The source is cleared too. Otherwise it would keep a code such as vtArray with no array
    // behind it, or a second pointer to the shared object.
    src.m_type = 0;
    src.m_value = std::monostate();
}

ov_variant::~ov_variant() = default;

void ov_variant::Reset(unsigned short type, int fixed)
{
    // SetType clears the flags, so the fixed bit has to be set after it. An empty variant has no
    // type to hold on to and stays unfixed.
    SetType(type);
    if (fixed && GetType() != vtEmpty)
        m_type |= kFixed;
}

void ov_variant::Clear()
{
    m_type = 0;
    m_value = std::monostate();
}

void ov_variant::SetType(unsigned short type)
{
    Clear();
    m_type = type & kCodeBits;
    switch (GetType()) {
    case vtString: m_value = ov_string(); break;
    case vtNumber: m_value = ov_number(); break;
    case vtCurrency: {
        // Clear has left m_value without a number, so the assignment below copy-constructs this
        // one with its currency flag. Assigned over a held ov_number, it would lose the flag,
        // because that assignment keeps the flag of its target.
        ov_number currency;
        currency.FormatAsCurrency(1);
        m_value = currency;
        break;
    }
    case vtDate: m_value = ov_date(); break;
    case vtArray: m_value = std::make_unique<variant_array>(); break;
    case vtShared: m_value = static_cast<ov_shared_object*>(nullptr); break;
    // The codes not listed, vtEmpty and the integer kinds among them, hold an int32 of 0.
    default: m_value = std::int32_t{0}; break;
    }
}

void ov_variant::CopyFrom(const ov_variant& src)
{
    if (&src == this)
        return;
    // The copy is built aside because src may be an element of the array held here. Writing
    // straight into m_value would destroy that array, and src with it, halfway through.
    Value value;
    if (const auto* array = std::get_if<std::unique_ptr<variant_array>>(&src.m_value)) {
        auto copy = std::make_unique<variant_array>();
        if (*array)
            copy->CopyElements(**array);
        value = std::move(copy);
    } else if (const auto* shared = std::get_if<ov_shared_object*>(&src.m_value)) {
        // The copy points at the same object, so the count goes up by one. An array, by contrast,
        // is copied element by element.
        if (*shared)
            ++(*shared)->refCount;
        value = *shared;
    } else {
        std::visit(
            [&](const auto& held) {
                using Held = std::decay_t<decltype(held)>;
                // A unique_ptr cannot be copied, yet the visitor has to compile for it as well.
                // Arrays were dealt with above.
                if constexpr (!std::is_same_v<Held, std::unique_ptr<variant_array>>)
                    value = held;
            },
            src.m_value);
    }
    // The whole type word is taken, the fixed bit included. It must be read before the move below,
    // which may destroy the array that src lives in.
    m_type = src.m_type;
    m_value = std::move(value);
    if (GetType() == vtShared)
        m_type &= ~kAssignedBit;
}

// Changes the code and leaves the value unconverted; the next write through a holder function
// replaces a value of the wrong kind by an initial one. The fixed argument can set the fixed bit
// but not remove it, which is the task of UnFixType. Returns the previous code.
unsigned short ov_variant::SetTypeFlag(unsigned short type, int fixed)
{
    const unsigned short previous = GetType();
    m_type = static_cast<std::uint16_t>((m_type & kFlagBits) | (type & kCodeBits));
    if (fixed && GetType() != vtEmpty)
        m_type |= kFixed;
    return previous;
}

unsigned short ov_variant::UnFixType()
{
    const unsigned short was = m_type & kFixed;
    m_type &= ~kFixed;
    return was;
}

void ov_variant::SetFlag(unsigned short bits, int on)
{
    // Bits of the type code are masked out, so the type cannot be changed by way of a flag.
    bits &= kFlagBits;
    m_type = on ? (m_type | bits) : (m_type & ~bits);
}

void ov_variant::SetFlags(unsigned short flags)
{
    m_type = static_cast<std::uint16_t>((m_type & kCodeBits) | (flags & kFlagBits));
}

void ov_variant::SetSharedObject(ov_shared_object* object)
{
    // The pointer is stored without raising refCount, unlike in CopyFrom, which raises it for the
    // copy.
    SetType(vtShared);
    m_value = object;
}

int ov_variant::IsNumeric() const
{
    const unsigned short t = GetType();
    return (t >= 1 && t <= 8) || t == vtNumber || t == vtNumericInt || t == vtCurrency;
}

// Must not return: several operators below call it in their last branch and have no return
// statement after it.
void ov_variant::TypeError()
{
    throw_basic_exeption(ovErrTypeMismatch);
}

void ov_variant::AfterFixedAssignment()
{
    if (IsTypeFixed())
        m_type &= ~kAssignedBit;
}

// --- value holders: a code changed by SetTypeFlag may find another holder, which is replaced ---

std::int32_t& ov_variant::IntValue()
{
    // A value of another kind is replaced by 0, not converted. IntValueOr0 gives the same answer
    // for reading, without changing the variant.
    if (!std::holds_alternative<std::int32_t>(m_value))
        m_value = std::int32_t{0};
    return std::get<std::int32_t>(m_value);
}

std::int32_t ov_variant::IntValueOr0() const
{
    const auto* value = std::get_if<std::int32_t>(&m_value);
    return value ? *value : 0;
}

ov_string& ov_variant::StringHolder()
{
    if (!std::holds_alternative<ov_string>(m_value))
        m_value = ov_string();
    return std::get<ov_string>(m_value);
}

ov_number& ov_variant::NumberHolder()
{
    if (!std::holds_alternative<ov_number>(m_value))
        m_value = ov_number();
    return std::get<ov_number>(m_value);
}

ov_date& ov_variant::DateHolder()
{
    if (!std::holds_alternative<ov_date>(m_value))
        m_value = ov_date();
    return std::get<ov_date>(m_value);
}

variant_array& ov_variant::ArrayHolder()
{
    auto* array = std::get_if<std::unique_ptr<variant_array>>(&m_value);
    if (!array || !*array) {
        m_value = std::make_unique<variant_array>();
        // The earlier pointer was null or led to an empty holder, so it is fetched again after the
        // assignment.
        array = std::get_if<std::unique_ptr<variant_array>>(&m_value);
    }
    return **array;
}

const ov_number* ov_variant::NumberOrNull() const
{
    return std::get_if<ov_number>(&m_value);
}

// --- assignments ---

ov_variant& ov_variant::operator=(const ov_variant& src)
{
    if (&src == this)
        return *this;
    // Without a fixed type the variant becomes a copy of src, type and flags included. The switch
    // below is for fixed types and mostly converts the value instead.
    if (!IsTypeFixed()) {
        CopyFrom(src);
        return *this;
    }
    switch (GetType()) {
    case vtEmpty:
    case vtPlainInt: CopyFrom(src); break;
    case vtLong:
    // The conversion does not parse text: a fixed vtLong given the string "12" becomes 0.
    case vtNumericInt: IntValue() = static_cast<std::int32_t>(static_cast<long>(src)); break;
    case vtString: StringHolder() = static_cast<ov_string>(src); break;
    case vtNumber:
    case vtCurrency: NumberHolder() = static_cast<ov_number>(src); break;
    case vtDate:
        // Text goes to the ov_date constructor. Any other type that is not a date gives the
        // InvalidDate value rather than an error.
        DateHolder() = src.GetType() == vtString ? ov_date(static_cast<ov_string>(src)) : static_cast<ov_date>(src);
        break;
    case vtArray:
    {
        if (src.GetType() != vtArray)
            TypeError();
        const ov_variant source(src); // src may be one of our own elements
        const auto* array = std::get_if<std::unique_ptr<variant_array>>(&source.m_value);
        if (array && *array)
            ArrayHolder().CopyElements(**array);
        else
            ArrayHolder().DeleteAll();
        break;
    }
    default: TypeError();
    }
    m_type &= ~kAssignedBit;
    return *this;
}

ov_variant& ov_variant::operator=(ov_variant&& src)
{
    // Copies instead of moving, because a fixed target may have to convert. src keeps its value.
    return *this = static_cast<const ov_variant&>(src);
}

ov_variant& ov_variant::operator=(long value)
{
    const unsigned short t = GetType();
    // An empty variant turns into vtLong, and so does an unfixed one that is an integer of these
    // two kinds or not numeric. An unfixed number or currency keeps its type and takes the value
    // in the switch.
    if (t == vtEmpty || (!IsTypeFixed() && (t == vtLong || t == vtNumericInt || !IsNumeric()))) {
        SetType(vtLong);
        IntValue() = static_cast<std::int32_t>(value);
        return *this;
    }
    switch (t) {
    case vtLong:
    case vtPlainInt:
    case vtNumericInt: IntValue() = static_cast<std::int32_t>(value); break;
    // The exact value: a pass through float would turn 123456789 into 123456792.
    case vtNumber:
    case vtCurrency: return *this = ov_number(value);
    case 6: case 7: case 8: TypeError();
    default: break; // the other numeric codes and fixed non-numeric kinds keep their value
    }
    AfterFixedAssignment();
    return *this;
}

ov_variant& ov_variant::operator=(int value)
{
    const unsigned short t = GetType();
    if (t == vtEmpty || (!IsTypeFixed() && (t == vtLong || t == vtNumericInt || !IsNumeric()))) {
        // An unfixed vtNumericInt keeps its code here, whereas the long overload turns it into
        // vtLong.
        if (t != vtNumericInt)
            SetType(vtLong);
        IntValue() = value;
        return *this;
    }
    switch (t) {
    case vtLong:
    case vtNumericInt: IntValue() = value; break;
    case vtNumber:
    case vtCurrency: return *this = ov_number(static_cast<long>(value));
    default: TypeError();
    }
    AfterFixedAssignment();
    return *this;
}

ov_variant& ov_variant::operator=(double value)
{
    const unsigned short t = GetType();
    // An empty variant, an unfixed number or an unfixed non-numeric value becomes a number with
    // the default factor: 1.25 is held as the mantissa 12500 over 10000.
    if (t == vtEmpty || (t == vtNumber && !IsTypeFixed()) || (!IsTypeFixed() && !IsNumeric())) {
        SetType(vtNumber);
        NumberHolder() = ov_number(value, ov_number::kDefaultFactor, ov_number::kDefaultDigits);
        return *this;
    }
    switch (t) {
    // Takes the integer part within the 32-bit range, so 2.9 gives 2.
    case vtLong: IntValue() = TruncToInt32(value); break;
    case vtNumber:
    case vtCurrency: NumberHolder() = value; break;
    default: TypeError();
    }
    AfterFixedAssignment();
    return *this;
}

ov_variant& ov_variant::operator=(const ov_string& text)
{
    const unsigned short t = GetType();
    if (t == vtEmpty || (t == vtString && !IsTypeFixed())) {
        // The argument may refer to the string held here, which SetType destroys, so it is copied
        // first. The copy shares the characters and costs little.
        const ov_string copy(text);
        SetType(vtString);
        StringHolder() = copy;
        return *this;
    }
    // Other types refuse text even when they are not fixed; a date is the exception and is built
    // from it.
    switch (t) {
    case vtString: StringHolder() = text; break;
    case vtDate: DateHolder() = ov_date(text); break;
    default: TypeError();
    }
    AfterFixedAssignment();
    return *this;
}

ov_variant& ov_variant::operator=(const char* text)
{
    // A null pointer assigns an empty string, not an empty variant.
    return *this = ov_string(text);
}

ov_variant& ov_variant::operator=(const ov_number& number)
{
    const unsigned short t = GetType();
    if (t == vtEmpty || (!IsTypeFixed() && (t == vtNumber || !IsNumeric()))) {
        const ov_number copy(number);
        SetType(vtNumber);
        NumberHolder() = copy; // the default factor takes the value
        return *this;
    }
    switch (t) {
    case vtLong:
    // Cuts toward zero and leaves the rest to the long overload, which writes these two integer
    // kinds itself and so does not call back here.
    case vtNumericInt: return *this = static_cast<long>(number);
    case vtNumber:
    case vtCurrency: NumberHolder() = number; break;
    default: TypeError();
    }
    AfterFixedAssignment();
    return *this;
}

ov_variant& ov_variant::operator=(const ov_date& date)
{
    const unsigned short t = GetType();
    if (t == vtEmpty || (t == vtDate && !IsTypeFixed())) {
        const ov_date copy(date);
        SetType(vtDate);
        DateHolder() = copy;
        return *this;
    }
    if (t != vtDate)
        TypeError();
    DateHolder() = date;
    AfterFixedAssignment();
    return *this;
}

ov_variant& ov_variant::operator=(const variant_array& array)
{
    const unsigned short t = GetType();
    if (t != vtEmpty && t != vtArray)
        TypeError();
    const variant_array copy(array); // the array may be one of our own elements' holder
    // An empty or unfixed variant starts over with a new vtArray and no flags. A fixed array keeps
    // its type word and has just its elements replaced.
    if (t == vtEmpty || !IsTypeFixed())
        SetType(vtArray);
    ArrayHolder().CopyElements(copy);
    AfterFixedAssignment();
    return *this;
}

// --- conversions ---

ov_variant::operator long() const
{
    // Numbers lose their fraction, so 2.9 gives 2 and -2.9 gives -2. Text and dates give 0 without
    // an error, so a caller that must tell them from a real 0 has to look at the type first.
    switch (GetType()) {
    case vtLong:
    case vtPlainInt:
    case vtNumericInt: return IntValueOr0();
    case vtNumber:
    case vtCurrency: return NumberOrNull() ? static_cast<long>(*NumberOrNull()) : 0;
    default: return 0;
    }
}

ov_variant::operator ov_string() const
{
    switch (GetType()) {
    case vtLong: return LongText(IntValueOr0());
    case vtString: {
        const auto* text = std::get_if<ov_string>(&m_value);
        return text ? *text : ov_string();
    }
    case vtNumber:
    case vtCurrency: {
        if (!NumberOrNull())
            return {};
        ov_number number(*NumberOrNull());
        // The type code decides the format, not the flag stored in the number, because SetTypeFlag
        // can switch between vtNumber and vtCurrency without touching the number. The flag is set
        // on a copy, as this variant is const.
        number.FormatAsCurrency(GetType() == vtCurrency);
        return static_cast<ov_string>(number);
    }
    case vtDate: {
        const auto* date = std::get_if<ov_date>(&m_value);
        return date ? ov_string(static_cast<const char*>(*date)) : ov_string();
    }
    // vtNumericInt and vtPlainInt have no text form here and give an empty string, as arrays do.
    default: return {};
    }
}

ov_variant::operator ov_number() const
{
    switch (GetType()) {
    case vtLong:
    case vtNumericInt: return ov_number(static_cast<long>(IntValueOr0()));
    case vtNumber:
    case vtCurrency: return NumberOrNull() ? *NumberOrNull() : ov_number();
    // Text is not parsed here either and gives 0.
    default: return ov_number();
    }
}

ov_variant::operator ov_date() const
{
    const auto* date = std::get_if<ov_date>(&m_value);
    return GetType() == vtDate && date ? *date : InvalidDate();
}

ov_variant::operator variant_array&()
{
    if (GetType() != vtArray)
        TypeError();
    return ArrayHolder();
}

ov_variant& ov_variant::operator[](int i)
{
    return static_cast<variant_array&>(*this).Element(i);
}

ov_variant ov_variant::operator[](int i) const
{
    const auto* array = std::get_if<std::unique_ptr<variant_array>>(&m_value);
    // A const variant cannot have its holder filled in, so an array code without an array is an
    // error here, while the writing form creates one. The result is a copy of the element, not a
    // reference.
    if (GetType() != vtArray || !array || !*array)
        TypeError();
    return (*array)->Get(i);
}

// --- compound operators ---

void ov_variant::ApplyIntOp(IntOp op, std::int32_t operand)
{
    std::int32_t& value = IntValue();
    // The 64-bit step also covers the one quotient that does not fit: -2147483648 / -1 is
    // 2147483648 and wraps back to -2147483648.
    switch (op) {
    case IntOp::multiply: value = WrapInt32(static_cast<std::int64_t>(value) * operand); break;
    // Division by 0 gives 0, as dividing a number by zero does.
    case IntOp::divide: value = operand == 0 ? 0 : WrapInt32(static_cast<std::int64_t>(value) / operand); break;
    // The result takes the sign of the left side: -7 % 3 gives -1.
    case IntOp::remainder: value = operand == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(value) % operand); break;
    }
}

ov_variant& ov_variant::operator+=(long value)
{
    switch (GetType()) {
    // An empty left side takes the operand together with its type, so a sum can start from an
    // empty variant.
    case vtEmpty: return *this = value;
    case vtLong: IntValue() = WrapInt32(static_cast<std::int64_t>(IntValue()) + static_cast<std::int32_t>(value)); break;
    case vtString: StringHolder() += LongText(static_cast<std::int32_t>(value)); break;
    case vtNumber:
    case vtCurrency: NumberHolder() += ov_number(value); break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator-=(long value)
{
    switch (GetType()) {
    // Empty counts as 0, so the result is the negated operand.
    case vtEmpty: return *this = -value;
    case vtLong: IntValue() = WrapInt32(static_cast<std::int64_t>(IntValue()) - static_cast<std::int32_t>(value)); break;
    case vtNumber:
    case vtCurrency: NumberHolder() -= ov_number(value); break;
    default: TypeError();
    }
    return *this;
}

// An empty variant is refused here, and likewise in the long forms of division and remainder. With
// an ov_number operand, NumberOp leaves it empty instead.
ov_variant& ov_variant::operator*=(long value)
{
    switch (GetType()) {
    case vtLong: ApplyIntOp(IntOp::multiply, static_cast<std::int32_t>(value)); break;
    case vtNumber:
    case vtCurrency: NumberHolder() *= ov_number(value); break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator/=(long value)
{
    switch (GetType()) {
    case vtLong: ApplyIntOp(IntOp::divide, static_cast<std::int32_t>(value)); break;
    case vtNumber:
    case vtCurrency: NumberHolder() /= ov_number(value); break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator%=(long value)
{
    switch (GetType()) {
    case vtLong: ApplyIntOp(IntOp::remainder, static_cast<std::int32_t>(value)); break;
    case vtNumber:
    case vtCurrency: NumberHolder() %= ov_number(value); break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator+=(char c)
{
    switch (GetType()) {
    case vtEmpty: return *this = ov_string(c, 1);
    // The character's code is added as a signed byte, whether plain char is signed or not: 'A'
    // adds 65, and a byte above 127 makes the sum smaller.
    case vtLong: IntValue() = WrapInt32(static_cast<std::int64_t>(IntValue()) + static_cast<signed char>(c)); break;
    case vtString: StringHolder() += c; break;
    case vtNumber: NumberHolder() += ov_number(static_cast<long>(static_cast<signed char>(c))); break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator+=(const ov_string& text)
{
    switch (GetType()) {
    case vtEmpty: return *this = text;
    case vtString: StringHolder() += text; break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator+=(const ov_number& number)
{
    switch (GetType()) {
    case vtEmpty: return *this = number;
    // The integer on the left keeps its type, and the operand loses its fraction before the
    // addition: 5 += 2.9 gives 7.
    case vtLong: IntValue() = WrapInt32(static_cast<std::int64_t>(IntValue()) + static_cast<long>(number)); break;
    case vtString: StringHolder() += static_cast<ov_string>(number); break;
    case vtNumber:
    case vtCurrency: NumberHolder() += number; break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator-=(const ov_number& number)
{
    switch (GetType()) {
    case vtEmpty:
        // Builds the negative from the operand's own factor and digits, so no decimals are lost in
        // negating it. The assignment then scales it to the default factor.
        return *this = ov_number(-number.GetNumber(), number.GetFactor(), number.GetDigits());
    case vtLong: IntValue() = WrapInt32(static_cast<std::int64_t>(IntValue()) - static_cast<long>(number)); break;
    case vtNumber:
    case vtCurrency: NumberHolder() -= number; break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::NumberOp(IntOp op, const ov_number& number)
{
    switch (GetType()) {
    case vtEmpty: break;
    // Cutting the operand to an integer can turn a divisor into 0: 7 /= 0.5 divides by 0 and gives
    // 0.
    case vtLong: ApplyIntOp(op, static_cast<std::int32_t>(static_cast<long>(number))); break;
    case vtNumber:
    case vtCurrency: {
        ov_number& held = NumberHolder();
        switch (op) {
        case IntOp::multiply: held *= number; break;
        case IntOp::divide: held /= number; break;
        case IntOp::remainder: held %= number; break;
        }
        break;
    }
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator*=(const ov_number& number)
{
    return NumberOp(IntOp::multiply, number);
}

ov_variant& ov_variant::operator/=(const ov_number& number)
{
    return NumberOp(IntOp::divide, number);
}

ov_variant& ov_variant::operator%=(const ov_number& number)
{
    return NumberOp(IntOp::remainder, number);
}

ov_variant& ov_variant::operator+=(const ov_date& date)
{
    switch (GetType()) {
    case vtEmpty: return *this = date;
    case vtString: StringHolder() += static_cast<const char*>(date); break;
    case vtDate:
        // The operand's fields are passed one by one as the amounts to add, minutes being the
        // finest.
        DateHolder() = DateHolder().AddDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                                                date.GetMinute());
        break;
    default: TypeError();
    }
    return *this;
}

ov_variant& ov_variant::operator-=(const ov_date& date)
{
    if (GetType() != vtDate)
        TypeError();
    DateHolder() = DateHolder().SubDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                                            date.GetMinute());
    return *this;
}

ov_variant& ov_variant::operator+=(const ov_variant& other)
{
    // Decided before the switch on the other type, because an empty left side can take an array
    // too, which the switch would refuse.
    if (GetType() == vtEmpty)
        return *this = other;
    switch (other.GetType()) {
    case vtEmpty: return *this;
    case vtLong: return *this += static_cast<long>(other);
    case vtString: return *this += static_cast<ov_string>(other);
    case vtNumber:
    case vtCurrency: {
        ov_number number = static_cast<ov_number>(other);
        // The number's own flag may not match the type code. It is set here so that a string on
        // the left receives the text in the format of the operand's type.
        number.FormatAsCurrency(other.GetType() == vtCurrency);
        return *this += number;
    }
    case vtDate: return *this += static_cast<ov_date>(other);
    default: TypeError();
    }
}

ov_variant& ov_variant::operator-=(const ov_variant& other)
{
    // A date on the right is refused in this form. The binary minus subtracts dates through the
    // ov_date overload instead.
    switch (other.GetType()) {
    case vtEmpty: return *this;
    case vtLong: return *this -= static_cast<long>(other);
    case vtNumber:
    case vtCurrency: return *this -= static_cast<ov_number>(other);
    default: TypeError();
    }
}

ov_variant& ov_variant::VariantOp(IntOp op, const ov_variant& other)
{
    switch (other.GetType()) {
    // An empty operand counts as absent, not as 0, so multiplying or dividing by it changes
    // nothing.
    case vtEmpty: return *this;
    case vtLong: {
        const long value = static_cast<long>(other);
        switch (op) {
        case IntOp::multiply: return *this *= value;
        case IntOp::divide: return *this /= value;
        default: return *this %= value;
        }
    }
    case vtNumber:
    case vtCurrency: return NumberOp(op, static_cast<ov_number>(other));
    default: TypeError();
    }
}

ov_variant& ov_variant::operator*=(const ov_variant& other)
{
    return VariantOp(IntOp::multiply, other);
}

ov_variant& ov_variant::operator/=(const ov_variant& other)
{
    return VariantOp(IntOp::divide, other);
}

ov_variant& ov_variant::operator%=(const ov_variant& other)
{
    return VariantOp(IntOp::remainder, other);
}

// --- comparisons ---

namespace {

enum Cmp { eq, ne, lt, le, gt, ge };

bool FromSign(int op, int sign)
{
    switch (op) {
    case eq: return sign == 0;
    case ne: return sign != 0;
    case lt: return sign < 0;
    case le: return sign <= 0;
    case gt: return sign > 0;
    default: return sign >= 0;
    }
}

// Invalid dates compare false under every operator.
bool DateCompare(int op, const ov_date& a, const ov_date& b)
{
    switch (op) {
    case eq: return a == b;
    case ne: return a != b;
    // Built from two tests that must both hold. Writing it as the opposite of a >= b would make a
    // comparison with an invalid date true.
    case lt: return (a <= b) && (a != b);
    case le: return a <= b;
    case gt: return (a >= b) && (a != b);
    default: return a >= b;
    }
}

// Sign of a - b, with b scaled to a's factor.
int NumberSign(const ov_number& a, const ov_number& b)
{
    // The left number sets the precision. For 1.00 at factor 100 against 1.004 at factor 1000 the
    // mantissas are 100 and 100, so the result is 0. The other way round 1004 stands against 1000
    // and the result is 1.
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool IntegerKind(int op, unsigned short type)
{
    // vtNumericInt can be tested for equality but not for order: with the other four operators it
    // ends in a type mismatch.
    return type == ov_variant::vtLong || ((op == eq || op == ne) && type == ov_variant::vtNumericInt);
}

[[noreturn]] void CompareTypeError()
{
    throw_basic_exeption(ovErrTypeMismatch);
}

} // namespace

// The variant a against a plain value b; reversed means the value stands on the left.
int CompareVariant(int op, const ov_variant& a, const ov_string& b, bool reversed)
{
    const auto* text = std::get_if<ov_string>(&a.m_value);
    if (a.GetType() != ov_variant::vtString || !text)
        CompareTypeError();
    const int sign = string_compare(*text, b);
    // string_compare yields -1, 0 or 1, so negating it swaps the sides when the plain text stands
    // on the left.
    return FromSign(op, reversed ? -sign : sign);
}

int CompareVariant(int op, const ov_variant& a, const ov_date& b, bool reversed)
{
    const auto* date = std::get_if<ov_date>(&a.m_value);
    if (a.GetType() != ov_variant::vtDate || !date)
        CompareTypeError();
    // The operands change places here instead of a sign being negated, because an invalid date is
    // neither below, equal to nor above another and so has no sign.
    return reversed ? DateCompare(op, b, *date) : DateCompare(op, *date, b);
}

int CompareVariant(int op, const ov_variant& a, const ov_number& b, bool reversed)
{
    if (IntegerKind(op, a.GetType())) {
        // The integer becomes a number with the default factor. In this branch the operand written
        // on the left sets the factor of the comparison.
        const ov_number value(static_cast<long>(a.IntValueOr0()));
        return FromSign(op, reversed ? NumberSign(b, value) : NumberSign(value, b));
    }
    const ov_number* number = a.NumberOrNull();
    if ((a.GetType() != ov_variant::vtNumber && a.GetType() != ov_variant::vtCurrency) || !number)
        CompareTypeError();
    const int sign = NumberSign(*number, b); // the variant's number sets the factor
    return FromSign(op, reversed ? -sign : sign);
}

int CompareVariant(int op, const ov_variant& a, long b, bool reversed)
{
    if (a.GetType() == ov_variant::vtNumber || a.GetType() == ov_variant::vtCurrency)
        return CompareVariant(op, a, ov_number(b), reversed);
    if (!IntegerKind(op, a.GetType()))
        CompareTypeError();
    const std::int32_t value = a.IntValueOr0();
    const auto other = static_cast<std::int32_t>(b);
    // Two comparisons take the place of a subtraction, which could overflow for large values of
    // opposite sign.
    const int sign = (value > other) - (value < other);
    return FromSign(op, reversed ? -sign : sign);
}

int CompareVariant(int op, const ov_variant& a, const ov_variant& b)
{
    // The answer is false under all six operators, so an empty variant is neither equal nor
    // unequal to anything, another empty one included.
    if (a.GetType() == ov_variant::vtEmpty || b.GetType() == ov_variant::vtEmpty)
        return 0;
    // The left variant is unpacked and passed on as the plain value, hence reversed is true. The
    // overload then checks the type of b, so a vtLong against a vtString ends in a type mismatch.
    if (IntegerKind(op, a.GetType()))
        return CompareVariant(op, b, static_cast<long>(a.IntValueOr0()), true);
    switch (a.GetType()) {
    case ov_variant::vtString: return CompareVariant(op, b, static_cast<ov_string>(a), true);
    case ov_variant::vtNumber:
    case ov_variant::vtCurrency: return CompareVariant(op, b, static_cast<ov_number>(a), true);
    case ov_variant::vtDate: return CompareVariant(op, b, static_cast<ov_date>(a), true);
    default: CompareTypeError();
    }
}

// Defines nine overloads for an operator. With the plain value on the left the arguments are
// swapped and reversed is true, so op keeps its written meaning: 3 < v becomes CompareVariant(lt,
// v, 3, true).
#define QX_OV_VARIANT_COMPARISON(symbol, op)                                                                   \
    bool operator symbol(const ov_variant& a, const ov_variant& b) { return CompareVariant(op, a, b); }        \
    bool operator symbol(const ov_variant& a, long b) { return CompareVariant(op, a, b, false); }              \
    bool operator symbol(long a, const ov_variant& b) { return CompareVariant(op, b, a, true); }               \
    bool operator symbol(const ov_variant& a, const ov_string& b) { return CompareVariant(op, a, b, false); }  \
    bool operator symbol(const ov_string& a, const ov_variant& b) { return CompareVariant(op, b, a, true); }   \
    bool operator symbol(const ov_variant& a, const ov_number& b) { return CompareVariant(op, a, b, false); }  \
    bool operator symbol(const ov_number& a, const ov_variant& b) { return CompareVariant(op, b, a, true); }   \
    bool operator symbol(const ov_variant& a, const ov_date& b) { return CompareVariant(op, a, b, false); }    \
    bool operator symbol(const ov_date& a, const ov_variant& b) { return CompareVariant(op, b, a, true); }
QX_OV_VARIANT_COMPARISON(==, eq)
QX_OV_VARIANT_COMPARISON(!=, ne)
QX_OV_VARIANT_COMPARISON(<, lt)
QX_OV_VARIANT_COMPARISON(<=, le)
QX_OV_VARIANT_COMPARISON(>, gt)
QX_OV_VARIANT_COMPARISON(>=, ge)
#undef QX_OV_VARIANT_COMPARISON

// --- arithmetic that makes new variants ---

namespace {

// Assigning to a fresh variant lets operator= choose the type to suit the value.
ov_variant FromLong(long x)
{
    ov_variant v;
    v = x;
    return v;
}

ov_variant FromNumber(const ov_number& x)
{
    ov_variant v;
    v = x;
    return v;
}

ov_variant FromDate(const ov_date& x)
{
    ov_variant v;
    v = x;
    return v;
}

} // namespace

// Works on a copy, so v stays unchanged, and pastes the symbol to the = that follows, making +=
// out of +. The left type decides the result: a vtLong 5 plus the number 2.9 gives the integer 7.
// A plain value on the left is first made a variant, and the operators for two variants take over.
#define QX_OV_VARIANT_ARITHMETIC(symbol)                                                                          \
    ov_variant operator symbol(const ov_variant& v, long x)                                                       \
    {                                                                                                             \
        ov_variant r(v);                                                                                          \
        return r symbol## = x;                                                                                    \
    }                                                                                                             \
    ov_variant operator symbol(const ov_variant& v, const ov_number& x)                                           \
    {                                                                                                             \
        ov_variant r(v);                                                                                          \
        return r symbol## = x;                                                                                    \
    }                                                                                                             \
    ov_variant operator symbol(long x, const ov_variant& v) { return FromLong(x) symbol v; }                      \
    ov_variant operator symbol(const ov_number& x, const ov_variant& v) { return FromNumber(x) symbol v; }
QX_OV_VARIANT_ARITHMETIC(+)
QX_OV_VARIANT_ARITHMETIC(-)
QX_OV_VARIANT_ARITHMETIC(*)
QX_OV_VARIANT_ARITHMETIC(/)
QX_OV_VARIANT_ARITHMETIC(%)
#undef QX_OV_VARIANT_ARITHMETIC

ov_variant operator+(const ov_variant& v, const ov_date& x)
{
    ov_variant r(v);
    return r += x;
}

ov_variant operator-(const ov_variant& v, const ov_date& x)
{
    ov_variant r(v);
    return r -= x;
}

ov_variant operator+(const ov_date& x, const ov_variant& v)
{
    // The date becomes the left variant, so v has to be empty or a date; other types end in a type
    // mismatch.
    return FromDate(x) + v;
}

ov_variant operator-(const ov_date& x, const ov_variant& v)
{
    return FromDate(x) - v;
}

ov_variant operator+(const ov_variant& v, const ov_string& x)
{
    // Text can be added to an empty variant or a string; other types raise a type mismatch.
    ov_variant r(v);
    return r += x;
}

namespace {

enum class Arith { add, subtract, multiply, divide, remainder };

// v op w goes by w's type: strings only add, dates only add and subtract.
ov_variant VariantArith(Arith op, const ov_variant& v, const ov_variant& w)
{
    switch (w.GetType()) {
    // An empty right side returns v unchanged under all five operators, division included.
    case ov_variant::vtEmpty: return v;
    case ov_variant::vtLong: {
        // The operand is unpacked to a plain long, so the operators below resolve to the overloads
        // for long and not back to this function.
        const long x = static_cast<long>(w);
        switch (op) {
        case Arith::add: return v + x;
        case Arith::subtract: return v - x;
        case Arith::multiply: return v * x;
        case Arith::divide: return v / x;
        default: return v % x;
        }
    }
    case ov_variant::vtString:
        // The break leads to the exception after the switch, as it does for dates that are
        // multiplied or divided.
        if (op != Arith::add)
            break;
        return v + static_cast<ov_string>(w);
    case ov_variant::vtNumber:
    case ov_variant::vtCurrency: {
        const ov_number x = static_cast<ov_number>(w);
        switch (op) {
        case Arith::add: return v + x;
        case Arith::subtract: return v - x;
        case Arith::multiply: return v * x;
        case Arith::divide: return v / x;
        default: return v % x;
        }
    }
    case ov_variant::vtDate:
        if (op == Arith::add)
            return v + static_cast<ov_date>(w);
        if (op == Arith::subtract)
            return v - static_cast<ov_date>(w);
        break;
    default: break;
    }
    throw_basic_exeption(ovErrTypeMismatch);
}

} // namespace

ov_variant operator+(const ov_variant& v, const ov_variant& w)
{
    return VariantArith(Arith::add, v, w);
}

ov_variant operator-(const ov_variant& v, const ov_variant& w)
{
    return VariantArith(Arith::subtract, v, w);
}

ov_variant operator*(const ov_variant& v, const ov_variant& w)
{
    return VariantArith(Arith::multiply, v, w);
}

ov_variant operator/(const ov_variant& v, const ov_variant& w)
{
    return VariantArith(Arith::divide, v, w);
}

ov_variant operator%(const ov_variant& v, const ov_variant& w)
{
    return VariantArith(Arith::remainder, v, w);
}

ov_variant operator|(const ov_variant& a, const ov_variant& b)
{
    // Both sides must be exactly vtLong; a number is not cut to an integer for a bit operation. 6
    // | 1 gives 7.
    if (a.GetType() != ov_variant::vtLong || b.GetType() != ov_variant::vtLong)
        throw_basic_exeption(ovErrTypeMismatch);
    return FromLong(static_cast<long>(a) | static_cast<long>(b));
}

ov_variant operator&(const ov_variant& a, const ov_variant& b)
{
    // The same strict test as for the | operator, with no special case for an empty side. 6 & 3
    // gives 2.
    if (a.GetType() != ov_variant::vtLong || b.GetType() != ov_variant::vtLong)
        throw_basic_exeption(ovErrTypeMismatch);
    return FromLong(static_cast<long>(a) & static_cast<long>(b));
}

} // namespace qx::report
