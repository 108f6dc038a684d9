/*
 * Runs the report's BASIC scripts by walking their parsed trees. Program text is cut into
 * sections, parsed once per distinct text and run statement by statement against one set of global
 * variables that lasts until Reset; functions add a frame of locals on top. A run's result is the
 * value of its last expression statement, passed on through hasValue and lastValue, and that is
 * what a cell prints or Evaluate returns. Fields, table declarations and the page number come from
 * the host, so it has to be set before scripts that use them.
 */
#include "report/runtime/interpreter.h"

#include "platform/base/files.h"
#include "platform/base/textcase.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1250.h"
#include "report/core/exeption.h"
#include "report/runtime/script_ast.h"
#include "report/runtime/script_sections.h"
#include "report/runtime/script_values.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace qx::report {

using namespace script;

namespace {

// One code can stand for several failures: kBadParameter covers a bad array size, division by zero
// and calls nested too deeply. The text passed to Fail tells them apart.
constexpr unsigned kUnknownModule = 12;
constexpr unsigned kWrongArgumentCount = 14;
constexpr unsigned kNoReturnValue = 15;
constexpr unsigned kUndeclared = 6;
constexpr unsigned kWrongSymbolKind = 5;
constexpr unsigned kUnknownAlias = 17;
constexpr unsigned kBadParameter = 19;
constexpr unsigned kBadControlVariable = 24;

// Rounds of all loops together in one Run, nested loops and called functions included, before the
// script is stopped as endless.
constexpr long long kMaxSteps = 10'000'000;
// Calls recurse on the C++ stack, so their nesting is bounded apart from the loop count, which
// recursion does not touch.
constexpr int kMaxDepth = 256;

// Raises the engine error with the place in the script as its comment, after `what` when there is
// one. It does not return, so callers can use what they have just checked without an else.
[[noreturn]] void Fail(unsigned code, const Token& at, std::string_view what = {})
{
    std::string comment = Place(at);
    if (!what.empty())
        comment = std::string(what) + " " + comment;
    throw_basic_exeption(code, ov_string(std::string_view(comment)));
}

bool IsInteger(const ov_variant& v)
{
    const unsigned short t = v.GetType();
    return t == ov_variant::vtLong || t == ov_variant::vtNumericInt || t == ov_variant::vtPlainInt;
}

ov_variant Long(long value)
{
    ov_variant v;
    v = value;
    return v;
}

// True is -1, as in BASIC, and it is an ordinary integer: 5 + (2 > 1) gives 4.
ov_variant Truth(bool value)
{
    return Long(value ? -1 : 0);
}

ov_variant Text(std::string_view text)
{
    ov_variant v;
    v = ov_string(text);
    return v;
}

// Characters of UTF-8 text: byte offsets of their starts, and the end.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    // Bytes of the form 10xxxxxx continue a character, so the others start one. A text of n
    // characters gives n + 1 entries: "aą" gives 0, 1, 3. The closing entry lets a caller take the
    // end of the last character without a special case.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Characters first .. first + count - 1 (0-based), clamped to the text.
std::string Characters(std::string_view text, long first, long count)
{
    const std::vector<std::size_t> starts = CharacterStarts(text);
    // The last entry is the end of the text, not a character, hence the minus one.
    const long n = static_cast<long>(starts.size()) - 1;
    first = std::clamp(first, 0L, n);
    // A negative count means up to the end of the text. For mid("abcdef", 2, 3) first is 1 and
    // last is 4, which cuts out "bcd".
    const long last = std::clamp(count < 0 ? n : first + count, first, n);
    return std::string(text.substr(starts[static_cast<std::size_t>(first)],
                                   starts[static_cast<std::size_t>(last)] - starts[static_cast<std::size_t>(first)]));
}

// Empty prints as no text here, before PlainText would hand it to the string conversion.
std::string Str(const ov_variant& v)
{
    return v.GetType() == ov_variant::vtEmpty ? std::string() : PlainText(v);
}

// A currency variant gets its type before the number goes in and is released by UnFixType
// afterwards, so the result is currency without staying tied to that type.
ov_variant Number(const ov_number& number, bool currency)
{
    ov_variant v(currency ? ov_variant::vtCurrency : ov_variant::vtNumber, currency);
    v = number;
    if (currency)
        v.UnFixType();
    return v;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3, which is why the two signs need
// ceil and floor. The result keeps the factor and digits of the number it came from.
ov_number RoundedNumber(const ov_number& number, long places)
{
    const double scale = std::pow(10.0, static_cast<double>(places));
    const double d = number.GetDouble() * scale;
    return ov_number((d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5)) / scale, number.GetFactor(), number.GetDigits());
}

} // namespace

// The text of a value without any display format: numbers get a point, no grouping and no trailing
// zeros. Numbers are held as an integer scaled by a factor, so the digits are taken by integer
// division and no rounding creeps in.
std::string PlainText(const ov_variant& value)
{
    switch (value.GetType()) {
    case ov_variant::vtLong:
    case ov_variant::vtNumericInt:
    case ov_variant::vtPlainInt: return std::to_string(static_cast<long>(value));
    case ov_variant::vtNumber:
    case ov_variant::vtCurrency: {
        const ov_number number = static_cast<ov_number>(value);
        std::string text = std::to_string(number.GetNumber() / number.GetFactor());
        std::int64_t fraction = number.GetNumber() % number.GetFactor();
        // Integer division drops the sign when the whole part is zero: -50 with factor 100 gives
        // 0, and the minus has to be put back to print -0.5.
        if (number.GetNumber() < 0 && number.GetNumber() / number.GetFactor() == 0)
            text = "-" + text;
        if (fraction != 0) {
            std::string digits = std::to_string(fraction < 0 ? -fraction : fraction);
            // The factor without its leading 1 is as long as the fraction must be. With factor 100
            // a remainder of 5 is padded to "05", so 0.05 does not print as 0.5.
            std::string zeros = std::to_string(number.GetFactor()).substr(1);
            digits.insert(0, zeros.size() - digits.size(), '0');
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
            text += "." + digits;
        }
        return text;
    }
    // An array has no text of its own; joined to a string it adds nothing.
    case ov_variant::vtArray: return {};
    default: return std::string(static_cast<ov_string>(value).View());
    }
}

class CBasicInterpreter::Impl {
public:
    using Scope = std::unordered_map<std::string, ov_variant>;
    // One running call of a script function. It lives on the C++ stack of CallFunction, and
    // `frames` only points to it. resultSet tells a function that returned a value from one that
    // ended without any.
    struct Frame {
        const Function* function;
        Scope locals;
        ov_variant result;
        bool resultSet = false;
    };
    // A stretch of a cell's expression: a script when `block` is set, otherwise `literal` is
    // printed as it stands.
    struct CellPart {
        std::string literal;
        std::shared_ptr<Program> block;
    };
    using Builtin = ov_variant (*)(Impl&, std::vector<ov_variant>&);
    // The argument counts are inclusive limits checked by Call before the function runs, so a
    // builtin may index its required arguments without looking at the size.
    struct BuiltinEntry {
        std::string_view name;
        int minArgs;
        int maxArgs;
        Builtin call;
    };
    // `returned` travels up through nested blocks and loops until the function call or the program
    // ends.
    enum class Flow { normal, returned };

    ov_string modulesPath;
    // Not owned. Without a host, field references fail, pageno gives 0 and declare sections are
    // passed over.
    CScriptHost* host = nullptr;
    Clock clock = [] { return std::time(nullptr); };
    Scope globals;
    std::unordered_map<std::string, std::shared_ptr<Function>> functions;
    // Parsed programs by their exact text. They hold no run state, so they stay valid across
    // Reset.
    std::unordered_map<std::string, std::shared_ptr<Program>> programs;
    std::unordered_map<std::string, std::shared_ptr<std::vector<CellPart>>> cells;
    // Innermost call last; empty while top-level statements run. Only the last frame's locals are
    // visible to a script.
    std::vector<Frame*> frames;
    long long steps = 0;
    // Whether the statement run last was an expression; lastValue means something only while this
    // is true.
    bool hasValue = false;
    ov_variant lastValue;

    static const std::unordered_map<std::string, BuiltinEntry>& Builtins();

    // Parses a text the first time it is seen and shares the tree after that. A text that fails to
    // parse throws before it is stored, so it fails again at the next use.
    std::shared_ptr<Program> Parsed(std::string_view text)
    {
        const std::string key(text);
        auto found = programs.find(key);
        if (found != programs.end())
            return found->second;
        auto program = std::make_shared<Program>(Parse(text));
        programs.emplace(key, program);
        return program;
    }

    // A later definition under the same key replaces the earlier one. This happens on every run,
    // not on parsing, because Reset forgets the functions while the parsed program stays cached.
    void Register(const Program& program)
    {
        for (const std::shared_ptr<Function>& function : program.functions)
            functions[function->key] = function;
    }

    // Functions are registered before the first statement, so a program can call one defined
    // further down. The loop count and the result start afresh with each run.
    void Run(const Program& program)
    {
        Register(program);
        steps = 0;
        hasValue = false;
        Execute(program.statements);
    }

    // --- variables ---

    Scope& CurrentScope() { return frames.empty() ? globals : frames.back()->locals; }

    // Looks in the innermost call, then in the globals; the locals of the calling function are not
    // searched. Null when the name is no variable, which lets the caller try it as a function.
    ov_variant* Find(const std::string& key)
    {
        if (!frames.empty()) {
            auto local = frames.back()->locals.find(key);
            if (local != frames.back()->locals.end())
                return &local->second;
        }
        auto global = globals.find(key);
        return global != globals.end() ? &global->second : nullptr;
    }

    // Builds the whole value before touching the scope, so a bound that fails leaves an earlier
    // variable as it was.
    void Declare(const Declaration& declaration)
    {
        ov_variant value = TypedValue(declaration.type);
        if (declaration.bound) {
            const long upper = ToLong(Evaluate(*declaration.bound), true);
            if (upper < 0 || upper > 1'000'000)
                Fail(kBadParameter, declaration.bound->at, "rozmiar tablicy");
            // The bound is the highest index, not the size: Dim a(3) makes the elements 0 to 3,
            // each starting as the declared type's own value.
            variant_array elements(variant_array::kDefaultStep, 0, static_cast<int>(upper) + 1);
            for (int i = 0; i <= upper; ++i)
                elements.Element(i) = TypedValue(declaration.type);
            ov_variant array;
            array = elements;
            Replace(value, array);
        }
        Scope& scope = CurrentScope();
        auto existing = scope.find(declaration.key);
        // A second Dim keeps a value set before it (the engine's own variables come first).
        if (existing != scope.end() && !declaration.bound && existing->second.GetType() != ov_variant::vtArray &&
            existing->second.GetType() != ov_variant::vtEmpty) {
            // The earlier value is passed through the newly declared type. One that does not
            // convert is let go without an error, so a Dim does not stop the script over it.
            try {
                AssignInto(value, existing->second);
            } catch (const basic_exeption&) {
            }
        }
        Replace(scope[declaration.key], value);
    }

    void Store(const Expression& target, const ov_variant& value)
    {
        if (target.kind == ExpressionKind::name) {
            // Inside a function, assigning to its own name sets the result, as in BASIC. A
            // parameter, local or global of the same name comes first and is assigned instead.
            if (!frames.empty() && frames.back()->function->key == target.key && !Find(target.key)) {
                Replace(frames.back()->result, value);
                frames.back()->resultSet = true;
                return;
            }
            if (ov_variant* variable = Find(target.key)) {
                AssignInto(*variable, value);
                return;
            }
            // Assigning to an unknown name creates the variable in the current scope. Inside a
            // function that is a local which goes away with the call, so a function can change a
            // global only if it already exists.
            ov_variant created;
            AssignInto(created, value);
            Replace(CurrentScope()[target.key], created);
            return;
        }
        ov_variant* array = Find(target.key);
        if (!array || array->GetType() != ov_variant::vtArray)
            Fail(kWrongSymbolKind, target.at, "nie jest tablicą:");
        if (target.operands.size() != 1)
            Fail(kWrongArgumentCount, target.at);
        // The value to store was worked out before this call, so in a(f()) = g() the function g
        // runs before f.
        const long index = ToLong(Evaluate(*target.operands[0]), true);
        AssignInto((*array)[static_cast<int>(index)], value);
    }

    // --- statements ---

    Flow Execute(const Block& block)
    {
        for (const StatementPtr& statement : block)
            if (ExecuteStatement(*statement) == Flow::returned)
                return Flow::returned;
        return Flow::normal;
    }

    // Called once per loop round. A For whose step is 0 would not end by itself and is stopped
    // here.
    void Step(const Token& at)
    {
        if (++steps > kMaxSteps)
            Fail(kBadControlVariable, at, "pętla bez końca:");
    }

    Flow ExecuteStatement(const Statement& statement)
    {
        // Every statement clears the result first, so an assignment after an expression leaves the
        // program without a value, and a cell made of such a script prints nothing.
        hasValue = false;
        switch (statement.kind) {
        case StatementKind::expression:
            Replace(lastValue, Evaluate(*statement.value));
            hasValue = true;
            return Flow::normal;
        case StatementKind::assignment:
            Store(*statement.target, Evaluate(*statement.value));
            return Flow::normal;
        case StatementKind::dim:
            for (const Declaration& declaration : statement.declarations)
                Declare(declaration);
            return Flow::normal;
        case StatementKind::conditional:
            for (std::size_t i = 0; i < statement.conditions.size(); ++i)
                if (ToBool(Evaluate(*statement.conditions[i])))
                    return Execute(statement.blocks[i]);
            // Each condition has the block at its own index, and one block more is the Else: If,
            // ElseIf and Else give two conditions and three blocks.
            if (statement.blocks.size() > statement.conditions.size())
                return Execute(statement.blocks.back());
            return Flow::normal;
        case StatementKind::forLoop: {
            Store(*statement.target, Evaluate(*statement.value));
            // Limit and step are taken once, before the first round, so changing their variables
            // in the body has no effect on the loop.
            const ov_variant limit = Evaluate(*statement.limit);
            const ov_variant step = statement.step ? Evaluate(*statement.step) : Long(1);
            const bool down = ToNumber(step, true).GetNumber() < 0;
            for (;;) {
                Step(statement.at);
                // The variable is read again each round, so the body may move it. For i = 1 To 3
                // runs with 1, 2 and 3 and leaves i at 4; with a negative step the test turns
                // round and the loop ends below the limit.
                const ov_variant current = Evaluate(*statement.target);
                if (down ? current < limit : current > limit)
                    return Flow::normal;
                if (Execute(statement.blocks[0]) == Flow::returned)
                    return Flow::returned;
                Store(*statement.target, Arithmetic("+", Evaluate(*statement.target), step, statement.at));
            }
        }
        case StatementKind::whileLoop:
            while (ToBool(Evaluate(*statement.limit))) {
                Step(statement.at);
                if (Execute(statement.blocks[0]) == Flow::returned)
                    return Flow::returned;
            }
            return Flow::normal;
        case StatementKind::returnValue:
            // At the top level Return just ends the program, and its value is not even evaluated.
            if (frames.empty())
                return Flow::returned;
            // A Return without a value keeps a result already assigned to the function's name.
            if (statement.value) {
                Replace(frames.back()->result, Evaluate(*statement.value));
                frames.back()->resultSet = true;
            }
            return Flow::returned;
        }
        return Flow::normal;
    }

    // --- expressions ---

    ov_variant Evaluate(const Expression& expression)
    {
        switch (expression.kind) {
        case ExpressionKind::literal: return expression.value;
        case ExpressionKind::name: {
            if (const ov_variant* variable = Find(expression.key))
                return *variable;
            // A name that is no variable is called without arguments, so date, now and pageno work
            // without brackets.
            std::vector<ov_variant> none;
            return Call(expression, none);
        }
        case ExpressionKind::member: {
            ov_variant value;
            if (!host || !host->FieldValue(expression.name, expression.field, value))
                Fail(kUnknownAlias, expression.at);
            return value;
        }
        case ExpressionKind::call: {
            // Brackets after a name mean an index if a variable of that name exists, and a call
            // otherwise. A plain variable named like a function therefore hides it, and the call
            // fails.
            if (ov_variant* array = Find(expression.key)) {
                if (array->GetType() != ov_variant::vtArray || expression.operands.size() != 1)
                    Fail(kWrongSymbolKind, expression.at, "nie jest tablicą:");
                const long index = ToLong(Evaluate(*expression.operands[0]), true);
                return (*array)[static_cast<int>(index)];
            }
            // All arguments are evaluated before the call, left to right and in the caller's
            // scope. This holds for iif as well: both of its branches are worked out whichever one
            // is chosen.
            std::vector<ov_variant> arguments;
            for (const ExpressionPtr& operand : expression.operands)
                arguments.push_back(Evaluate(*operand));
            return Call(expression, arguments);
        }
        case ExpressionKind::unary: {
            const ov_variant operand = Evaluate(*expression.operands[0]);
            if (expression.name == "not")
                return Truth(!ToBool(operand));
            if (expression.name == "+")
                return operand;
            // Negation is subtraction from zero, so it follows the rules of Arithmetic: currency
            // stays currency and empty gives 0.
            return Arithmetic("-", Long(0), operand, expression.at);
        }
        case ExpressionKind::binary: return Binary(expression);
        }
        return ov_variant();
    }

    ov_variant Call(const Expression& call, std::vector<ov_variant>& arguments)
    {
        // Script functions come before the builtins, so a module can replace a builtin by defining
        // a function of the same name.
        auto user = functions.find(call.key);
        if (user != functions.end())
            return CallFunction(*user->second, call, arguments);
        const auto& builtins = Builtins();
        auto builtin = builtins.find(call.key);
        if (builtin == builtins.end())
            Fail(kUndeclared, call.at);
        const BuiltinEntry& entry = builtin->second;
        const int count = static_cast<int>(arguments.size());
        if (count < entry.minArgs || count > entry.maxArgs)
            Fail(kWrongArgumentCount, call.at);
        return entry.call(*this, arguments);
    }

    // Runs the body with a fresh frame whose locals start as the arguments, matched to the
    // parameters by position; their number must be exact.
    ov_variant CallFunction(const Function& function, const Expression& call, std::vector<ov_variant>& arguments)
    {
        if (arguments.size() != function.parameters.size())
            Fail(kWrongArgumentCount, call.at);
        // 256 calls may be open at once, and the next one fails with an error the report can show
        // instead of exhausting the stack.
        if (frames.size() >= kMaxDepth)
            Fail(kBadParameter, call.at, "zbyt głębokie wywołania:");
        Frame frame{&function, {}, ov_variant(), false};
        for (std::size_t i = 0; i < arguments.size(); ++i)
            Replace(frame.locals[function.parameters[i]], arguments[i]);
        frames.push_back(&frame);
        // The body's statements overwrite hasValue and lastValue. They belong to the statement
        // that made the call, so they are kept here and put back afterwards.
        const bool outerValue = hasValue;
        const ov_variant outerLast = lastValue;
        try {
            Execute(function.body);
        } catch (...) {
            // The frame is a local variable: it must leave the list on an error too, or the list
            // would keep a pointer to a dead object.
            frames.pop_back();
            throw;
        }
        frames.pop_back();
        hasValue = outerValue;
        Replace(lastValue, outerLast);
        if (!frame.resultSet)
            Fail(kNoReturnValue, call.at);
        return frame.result;
    }

    ov_variant Binary(const Expression& expression)
    {
        const std::string& op = expression.name;
        // The right side is evaluated only when the left does not settle the answer, so a test on
        // the left can guard the right. The result is -1 or 0, not a bitwise combination.
        if (op == "and" || op == "or") {
            const bool left = ToBool(Evaluate(*expression.operands[0]));
            if (op == "and" ? !left : left)
                return Truth(left);
            return Truth(ToBool(Evaluate(*expression.operands[1])));
        }
        const ov_variant a = Evaluate(*expression.operands[0]);
        const ov_variant b = Evaluate(*expression.operands[1]);
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
            return Compare(op, a, b, expression.at);
        return Arithmetic(op, a, b, expression.at);
    }

    // An empty value compares as the other side's zero: an empty field equals 0 and "".
    static ov_variant ZeroLike(const ov_variant& other)
    {
        if (other.GetType() == ov_variant::vtString)
            return Text("");
        if (other.GetType() == ov_variant::vtDate)
            return other;
        return Long(0);
    }

    ov_variant Compare(const std::string& op, ov_variant a, ov_variant b, const Token& at)
    {
        // Two empty values are equal, so exactly the operators that accept equality are true.
        if (a.GetType() == ov_variant::vtEmpty && b.GetType() == ov_variant::vtEmpty)
            return Truth(op == "=" || op == "<=" || op == ">=");
        if (a.GetType() == ov_variant::vtEmpty)
            a = ZeroLike(b);
        if (b.GetType() == ov_variant::vtEmpty)
            b = ZeroLike(a);
        // Text read from a field compares with a number as the number it holds.
        if (a.GetType() == ov_variant::vtString && IsNumericType(b.GetType()))
            a = Number(ToNumber(a, true), false);
        if (b.GetType() == ov_variant::vtString && IsNumericType(a.GetType()))
            b = Number(ToNumber(b, true), false);
        // The conversions are done by now, with empty replaced first so that the type tests above
        // see a real type. An error from comparing types that do not match is raised again under
        // its own code with the place in the script added.
        try {
            if (op == "=")
                return Truth(a == b);
            if (op == "<>")
                return Truth(a != b);
            if (op == "<")
                return Truth(a < b);
            if (op == ">")
                return Truth(a > b);
            if (op == "<=")
                return Truth(a <= b);
            return Truth(a >= b);
        } catch (const basic_exeption& error) {
            Fail(error.GetError(nullptr), at);
        }
    }

    ov_variant Arithmetic(const std::string& op, const ov_variant& a, const ov_variant& b, const Token& at)
    {
        const unsigned short ta = a.GetType(), tb = b.GetType();
        // "&" joins anything, while "+" joins only when one side is text: "2" + 3 is "23", but "2"
        // * 3 goes on to the numeric part. Joining is tested before the date rules, so a date plus
        // text is text.
        if (op == "&" || (op == "+" && (ta == ov_variant::vtString || tb == ov_variant::vtString)))
            return Text(Str(a) + Str(b));
        // A date on the left takes a number of days, or another date for the days between them. A
        // date that is only on the right, as in 5 + date, reaches the error below.
        if (ta == ov_variant::vtDate && (op == "+" || op == "-")) {
            if (tb == ov_variant::vtDate && op == "-")
                return Long(DaysBetween(static_cast<ov_date>(b), static_cast<ov_date>(a)));
            ov_date date = static_cast<ov_date>(a);
            const long days = ToLong(b, true);
            date.AddDay(op == "+" ? static_cast<int>(days) : -static_cast<int>(days));
            ov_variant result;
            result = date;
            return result;
        }
        if (ta == ov_variant::vtArray || tb == ov_variant::vtArray || ta == ov_variant::vtDate ||
            tb == ov_variant::vtDate)
            Fail(4, at);
        // An empty value counts as the integer 0, so empty + 1 is still an integer.
        const bool integers = (IsInteger(a) || ta == ov_variant::vtEmpty) && (IsInteger(b) || tb == ov_variant::vtEmpty);
        if (op == "mod" || op == "\\") {
            const long x = ToLong(a, true), y = ToLong(b, true);
            if (y == 0)
                Fail(kBadParameter, at, "dzielenie przez zero:");
            return Long(op == "mod" ? x % y : x / y);
        }
        // "/" is left out because it gives a fraction even for two integers.
        if (integers && op != "/") {
            const long long x = ToLong(a, true), y = ToLong(b, true);
            // Worked out in long long and then tested against 32 bits: 2000000000 + 2000000000
            // does not fit, so it comes back as the number 4000000000 with no decimals.
            const long long r = op == "+" ? x + y : op == "-" ? x - y : x * y;
            if (r >= INT32_MIN && r <= INT32_MAX)
                return Long(static_cast<long>(r));
            return Number(ov_number(static_cast<double>(r), 1, 0), false);
        }
        const ov_number x = ToNumber(a, true), y = ToNumber(b, true);
        // One currency operand is enough to make the result currency.
        const bool currency = ta == ov_variant::vtCurrency || tb == ov_variant::vtCurrency;
        if (op == "/") {
            if (y.GetNumber() == 0)
                Fail(kBadParameter, at, "dzielenie przez zero:");
            return Number(x / y, currency);
        }
        if (op == "+")
            return Number(x + y, currency);
        if (op == "-")
            return Number(x - y, currency);
        return Number(x * y, currency);
    }

    static long DaysBetween(const ov_date& from, const ov_date& to)
    {
        // Counts days in years that start in March, so the leap day falls at the end and needs no
        // test of its own. January and February belong to the year before. From 28 February to 1
        // March 2024 the serials differ by 2. The time of day plays no part.
        const auto serial = [](const ov_date& d) {
            // GetMonth counts from 0; the formula needs 1 to 12.
            long y = d.GetYear(), m = d.GetMonth() + 1;
            y -= m <= 2;
            const long era = (y >= 0 ? y : y - 399) / 400;
            const long yoe = y - era * 400;
            const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d.GetDay() - 1;
            return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
        };
        return serial(to) - serial(from);
    }

    // Takes the time from the clock set by SetClock, so a fixed clock makes date and now
    // repeatable.
    ov_date Today(bool withTime) const
    {
        ov_date now(clock());
        if (!withTime)
            now.SetMinuteofDay(0);
        return now;
    }

    // Splits a cell into literal text and scripts once, then prints the parts in order. Each
    // script is a run of its own over the same globals, so one block can set a variable that a
    // later block prints.
    std::string EvaluateCell(std::string_view expression, const ValueText& text)
    {
        const std::string key(expression);
        auto found = cells.find(key);
        if (found == cells.end()) {
            auto parts = std::make_shared<std::vector<CellPart>>();
            for (const Segment& segment : CellSegments(expression))
                parts->push_back(segment.script ? CellPart{{}, std::make_shared<Program>(Parse(segment.text))}
                                                : CellPart{std::string(segment.text), nullptr});
            found = cells.emplace(key, parts).first;
        }
        std::string printed;
        for (const CellPart& part : *found->second) {
            if (!part.block) {
                printed += part.literal;
                continue;
            }
            Run(*part.block);
            // `text` formats the value when the caller gave one; without it the value prints
            // plainly. A block that ends in something other than an expression adds nothing.
            if (hasValue)
                printed += text ? text(lastValue) : PlainText(lastValue);
        }
        return printed;
    }
};

// The table is built at the first call and shared by all interpreters. The entries are plain
// functions, so whatever they need from the interpreter, such as the clock or the host, comes
// through the Impl argument.
const std::unordered_map<std::string, CBasicInterpreter::Impl::BuiltinEntry>& CBasicInterpreter::Impl::Builtins()
{
    using Args = std::vector<ov_variant>;
    static const BuiltinEntry entries[] = {
        {"chr", 1, 1, [](Impl&, Args& a) {
             const long code = ToLong(a[0], true);
             // Scripts count characters in Windows-1250 while text is held in UTF-8: chr(185)
             // gives "ą" in its two bytes. Codes outside one byte give no text.
             if (code < 0 || code > 255)
                 return Text("");
             const char byte = static_cast<char>(code);
             return Text(code < 128 ? std::string(1, byte) : base::windows1250ToUtf8(std::string_view(&byte, 1)));
         }},
        {"asc", 1, 1, [](Impl&, Args& a) {
             const std::string text = Str(a[0]);
             if (text.empty())
                 return Long(0);
             // The reverse of chr: the whole first character is converted, not its first byte, so
             // asc("ą") is 185.
             const std::string byte = base::utf8ToWindows1250(Characters(text, 0, 1));
             return Long(byte.empty() ? 0 : static_cast<unsigned char>(byte[0]));
         }},
        {"len", 1, 1, [](Impl&, Args& a) { return Long(static_cast<long>(CharacterStarts(Str(a[0])).size()) - 1); }},
        {"left", 2, 2, [](Impl&, Args& a) { return Text(Characters(Str(a[0]), 0, ToLong(a[1], true))); }},
        {"right", 2, 2, [](Impl&, Args& a) {
             const std::string text = Str(a[0]);
             const long n = static_cast<long>(CharacterStarts(text).size()) - 1;
             // Limited before the subtraction, so that the start n - count stays inside the text:
             // right("abc", 5) takes all 3 characters from 0.
             const long count = std::clamp(ToLong(a[1], true), 0L, n);
             return Text(Characters(text, n - count, count));
         }},
        {"mid", 2, 3, [](Impl&, Args& a) {
             // Scripts count from 1 and Characters from 0. Without a length, -1 asks for the rest
             // of the text.
             return Text(Characters(Str(a[0]), ToLong(a[1], true) - 1, a.size() > 2 ? ToLong(a[2], true) : -1));
         }},
        {"ucase", 1, 1, [](Impl&, Args& a) { return Text(base::toUpper(Str(a[0]))); }},
        {"lcase", 1, 1, [](Impl&, Args& a) { return Text(base::toLower(Str(a[0]))); }},
        {"trim", 1, 1, [](Impl&, Args& a) { return Text(std::string(ov_string(Str(a[0]).c_str()).Trim().View())); }},
        {"ltrim", 1, 1, [](Impl&, Args& a) { return Text(std::string(ov_string(Str(a[0]).c_str()).LTrim().View())); }},
        {"rtrim", 1, 1, [](Impl&, Args& a) { return Text(std::string(ov_string(Str(a[0]).c_str()).RTrim().View())); }},
        {"space", 1, 1, [](Impl&, Args& a) { return Text(std::string(std::clamp(ToLong(a[0], true), 0L, 10000L), ' ')); }},
        {"str", 1, 1, [](Impl&, Args& a) { return Text(Str(a[0])); }},
        {"cstr", 1, 1, [](Impl&, Args& a) { return Text(Str(a[0])); }},
        {"val", 1, 1, [](Impl&, Args& a) { return Number(ToNumber(a[0], false), false); }},
        {"clng", 1, 1, [](Impl&, Args& a) { return Long(ToLong(a[0], true)); }},
        {"cint", 1, 1, [](Impl&, Args& a) { return Long(ToLong(a[0], true)); }},
        {"cdbl", 1, 1, [](Impl&, Args& a) { return Number(ToNumber(a[0], true), false); }},
        {"ccur", 1, 1, [](Impl&, Args& a) { return AnythingToCurrency(ov_variant(Number(ToNumber(a[0], true), false))); }},
        {"cdate", 1, 1, [](Impl&, Args& a) {
             ov_variant v;
             v = ToDate(a[0]);
             return v;
         }},
        {"anythingtocurrency", 1, 1, [](Impl&, Args& a) { return AnythingToCurrency(a[0]); }},
        {"abs", 1, 1, [](Impl&, Args& a) {
             if (IsInteger(a[0]))
                 return Long(std::labs(static_cast<long>(a[0])));
             const ov_number n = ToNumber(a[0], true);
             return Number(n.GetNumber() < 0 ? ov_number(0L) - n : n, a[0].GetType() == ov_variant::vtCurrency);
         }},
        {"int", 1, 1, [](Impl&, Args& a) { return Long(ToNumber(a[0], true).GetInteger()); }},
        {"round", 1, 2, [](Impl&, Args& a) {
             return Number(RoundedNumber(ToNumber(a[0], true), a.size() > 1 ? ToLong(a[1], true) : 0),
                           a[0].GetType() == ov_variant::vtCurrency);
         }},
        {"iif", 3, 3, [](Impl&, Args& a) { return ToBool(a[0]) ? a[1] : a[2]; }},
        {"isempty", 1, 1, [](Impl&, Args& a) { return Truth(a[0].GetType() == ov_variant::vtEmpty); }},
        {"date", 0, 0, [](Impl& self, Args&) {
             ov_variant v;
             v = self.Today(false);
             return v;
         }},
        {"now", 0, 0, [](Impl& self, Args&) {
             ov_variant v;
             v = self.Today(true);
             return v;
         }},
        {"year", 1, 1, [](Impl&, Args& a) { return Long(ToDate(a[0]).GetYear()); }},
        {"month", 1, 1, [](Impl&, Args& a) { return Long(ToDate(a[0]).GetMonth() + 1); }},
        {"day", 1, 1, [](Impl&, Args& a) { return Long(ToDate(a[0]).GetDay()); }},
        {"format", 2, 2, [](Impl&, Args& a) {
             const ov_string pattern(std::string_view(Str(a[1])));
             // A date takes the pattern as a date pattern; any other value is turned into a number
             // first.
             if (a[0].GetType() == ov_variant::vtDate)
                 return Text(std::string(ToDate(a[0]).FormatDateByStr(pattern).View()));
             const ov_string format = ov_number::GetFormatString(), separators = ov_number::GetFormatSeparators();
             ov_number::SetFormatString(pattern, separators);
             const std::string text(ToNumber(a[0], true).GetFormattedString().View());
             ov_number::SetFormatString(format, separators);
             return Text(text);
         }},
        {"pageno", 0, 0, [](Impl& self, Args&) { return Long(self.host ? self.host->PageNumber() : 0); }},
    };
    static const std::unordered_map<std::string, BuiltinEntry> table = [] {
        std::unordered_map<std::string, BuiltinEntry> byName;
        for (const BuiltinEntry& entry : entries)
            byName.emplace(std::string(entry.name), entry);
        return byName;
    }();
    return table;
}

CBasicInterpreter::CBasicInterpreter() : d(std::make_unique<Impl>()) {}
CBasicInterpreter::~CBasicInterpreter() = default;

void CBasicInterpreter::SetDefaultModulesPath(const ov_string& folder)
{
    d->modulesPath = folder;
}

ov_string CBasicInterpreter::GetDefaultModulesPath() const
{
    return d->modulesPath;
}

// The interpreter keeps only the pointer, so the host must live as long as scripts may run, or be
// replaced by null.
void CBasicInterpreter::SetHost(CScriptHost* host)
{
    d->host = host;
}

void CBasicInterpreter::SetClock(Clock clock)
{
    d->clock = std::move(clock);
}

// Forgets variables and functions, including values given by SetVariable, so modules have to be
// loaded and variables set again afterwards. The parsed programs stay, as they depend only on
// their text.
void CBasicInterpreter::Reset()
{
    d->globals.clear();
    d->functions.clear();
    d->frames.clear();
}

// Loading a module means running it: its functions are registered and its statements set globals.
// A text given by the caller is used as it is, and the folder is searched only when it is empty.
void CBasicInterpreter::LoadModule(std::string_view name, std::string_view text)
{
    if (!text.empty()) {
        d->Run(*d->Parsed(text));
        return;
    }
    // A module name is a file name in the modules folder, never a path.
    const bool plainName = !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
    if (plainName && !d->modulesPath.IsEmpty()) {
        const std::filesystem::path folder(std::string(d->modulesPath.View()));
        // The name is tried as given before ".bas" is added. An existing but empty file counts as
        // found and ends the search.
        for (const std::string& file : {std::string(name), std::string(name) + ".bas"}) {
            if (std::optional<std::string> content = base::readFileIfExists(folder / file)) {
                d->Run(*d->Parsed(*content));
                return;
            }
        }
    }
    throw_basic_exeption(kUnknownModule, ov_string(name));
}

// Sections run in order over the same globals, each as a run of its own. A function defined in a
// later section is not yet known to an earlier one, and a table must be declared ahead of the
// section that reads it.
void CBasicInterpreter::RunProgram(std::string_view program)
{
    for (const Segment& section : ProgramSections(program)) {
        std::string_view text = section.text;
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos && base::equalNoCase(text.substr(first, 7), "declare")) {
            // The host gets the declaration from its first word, without the blanks before it.
            if (d->host)
                d->host->DeclareTable(text.substr(first));
            continue;
        }
        d->Run(*d->Parsed(text));
    }
}

std::string CBasicInterpreter::EvaluateCell(std::string_view expression, const ValueText& text)
{
    return d->EvaluateCell(expression, text);
}

// The value of one expression, or empty when the text is blank or its last statement is not an
// expression. It runs like any program, so it can also change globals.
ov_variant CBasicInterpreter::Evaluate(std::string_view expression)
{
    std::string_view text = expression;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return ov_variant();
    text = text.substr(first, last - first + 1);
    // The outer braces are dropped only when they belong together: "{a}" loses them, while in
    // "{a}+{b}" the first brace closes at index 2, not at the last index 6, and the text stays
    // whole.
    if (text.front() == '{' && ClosingBrace(text, 1) == text.size() - 1)
        text = text.substr(1, text.size() - 2);
    const std::shared_ptr<Program> program = d->Parsed(text);
    d->Run(*program);
    return d->hasValue ? d->lastValue : ov_variant();
}

// Reads globals only. When the name is unknown, `value` is left untouched. Names are put in lower
// case because the variables are stored that way.
bool CBasicInterpreter::GetVariable(std::string_view name, ov_variant& value) const
{
    auto found = d->globals.find(base::toLower(name));
    if (found == d->globals.end())
        return false;
    Replace(value, found->second);
    return true;
}

// Creates the global when it is missing; an existing one is assigned as a script would do it. A
// value set here before a program runs is kept by the program's own Dim, as long as it converts to
// the declared type and the Dim has no bound.
void CBasicInterpreter::SetVariable(std::string_view name, const ov_variant& value)
{
    ov_variant& variable = d->globals[base::toLower(name)];
    AssignInto(variable, value);
}

} // namespace qx::report
