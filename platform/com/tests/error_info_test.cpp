/*
 * Checks how a failure's description travels beside its HRESULT. reportError leaves the
 * description on the current thread, check turns a failed result into a ComError that may carry
 * it, and guarded turns an exception back into an HRESULT at a boundary. Reading the information
 * also removes it, so tests and loops here take what they caused before going on. When there is no
 * description, ComError falls back to a text made from the code.
 */
#include "platform/base/guid.h"
#include "platform/com/class_factory.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace qx::com;

namespace {

// Asks through the raw interface, so the string arrives in an out parameter that Bstr then holds.
std::string description(IErrorInfo* info)
{
    Bstr text;
    EXPECT_EQ(info->GetDescription(&text), S_OK);
    return text.str();
}

// A callee that fails with a description, and says so for IFirst only.
class Failing : public Implements<IFirst, ISecond, SupportsErrorInfo<IFirst>> {
public:
    int first() override { return reportError(E_ACCESSDENIED, "Brak uprawnień do klienta.", IFirst::iid); }
    // This reports just as first() does. The difference lies in the base list, where
    // SupportsErrorInfo names IFirst alone, so a caller has to ignore this description.
    int second() override { return reportError(E_ACCESSDENIED, "Nieaktualny opis.", ISecond::iid); }
};

// A caller in the middle: lets the callee's failure travel as ComError and answers at its boundary.
HRESULT middle(IUnknown* callee)
{
    // Both checks throw on failure, and guarded catches the ComError and returns its code. The
    // description must survive that round trip for the outer caller to find it.
    return guarded([&] {
        ComPtr<IFirst> first;
        check(callee->QueryInterface(IFirst::iid, first.putVoid()));
        // The object and the interface are passed so that check can ask whether the description on
        // the thread may be believed for this call.
        check(first->first(), callee, IFirst::iid);
    });
}

} // namespace

TEST(ErrorInfo, GettingHandsTheInformationOverAndClearsIt)
{
    reportError(E_FAIL, "Opis błędu.", IFirst::iid);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(getErrorInfo(info.put()), S_OK);
    EXPECT_EQ(description(info.get()), "Opis błędu.");
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IFirst::iid);

    // The first call emptied the slot, so the second answers S_FALSE, a success code, and sets the
    // pointer to null.
    EXPECT_EQ(getErrorInfo(info.put()), S_FALSE);
    EXPECT_EQ(info, nullptr);
}

// The source is the ProgID of the class named; a class without one leaves it empty.
TEST(ErrorInfo, TheSourceIsTheProgIdOnlyWhenTheClassHasOne)
{
    constexpr CLSID kNamed = qx::base::guid("{51000000-0000-0000-0000-000000000001}");
    constexpr CLSID kUnnamed = qx::base::guid("{51000000-0000-0000-0000-000000000002}");
    const auto named = registerClass(kNamed, {"Test.Zrodlo.1"}, makeObject<ClassFactory<Failing>>());
    const auto unnamed = registerClass(kUnnamed, {}, makeObject<ClassFactory<Failing>>());
    // The same report is made for both classes, with just the class identifier changed, so a
    // difference in the source can come from the registration alone.
    for (const auto& [clsid, expected] : {std::pair{kNamed, "Test.Zrodlo.1"}, std::pair{kUnnamed, ""}}) {
        reportError(E_FAIL, "Opis.", IFirst::iid, clsid);
        Bstr source;
        takeErrorInfo()->GetSource(&source);
        EXPECT_EQ(source.str(), expected);
    }
}

TEST(ErrorInfo, BelongsToTheThreadThatSetIt)
{
    reportError(E_FAIL, "Wątek główny.");
    // Starts as S_OK so that the S_FALSE checked later must come from the thread. The join makes
    // the value ready to read.
    HRESULT seenElsewhere = S_OK;
    std::thread([&] {
        ComPtr<IErrorInfo> info;
        seenElsewhere = getErrorInfo(info.put());
    }).join();
    EXPECT_EQ(seenElsewhere, S_FALSE);
    EXPECT_EQ(description(takeErrorInfo().get()), "Wątek główny.");
}

TEST(ErrorInfo, TravelsFromTheCalleeThroughTheMiddleToTheCaller)
{
    ComPtr<IFirst> callee = makeObject<Failing>();
    EXPECT_EQ(middle(callee.get()), E_ACCESSDENIED);
    const auto info = takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(description(info.get()), "Brak uprawnień do klienta.");
}

TEST(ErrorInfo, IsIgnoredForAnInterfaceTheObjectDoesNotVouchFor)
{
    ComPtr<ISecond> callee = makeObject<Failing>();
    const auto error = raisedBy([&] { check(callee->second(), callee.get(), ISecond::iid); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error(), E_ACCESSDENIED);
    // The code survives but the description is dropped, and the general text for the code takes
    // its place.
    EXPECT_EQ(error->errorInfo(), nullptr);
    EXPECT_EQ(error->description(), errorText(E_ACCESSDENIED));
    // Empties the thread's slot, so that nothing reported here reaches a later test.
    takeErrorInfo();
}

TEST(ComError, DescriptionWithoutErrorInformationComesFromTheTextProvider)
{
    EXPECT_STREQ(ComError(E_FAIL).what(), "Błąd 0x80004005.");
    // An empty string from the provider means it has no text for that code. E_POINTER therefore
    // still gets the hexadecimal form.
    setErrorTextProvider([](HRESULT hr) { return hr == E_FAIL ? std::string("Nieokreślony błąd.") : std::string(); });
    EXPECT_EQ(ComError(E_FAIL).description(), "Nieokreślony błąd.");
    EXPECT_EQ(ComError(E_POINTER).description(), "Błąd 0x80004003.");
    // Takes the provider away again; otherwise it would keep answering for E_FAIL in tests that
    // run afterwards.
    setErrorTextProvider(nullptr);
}

TEST(ComError, GuardedTurnsEveryExceptionIntoAnHresultWithItsText)
{
    struct Case {
        std::function<void()> raise;
        HRESULT expected;
        const char* text; // null: no error information expected
    };
    // Exceptions with a text of their own leave error information behind. A bare ComError,
    // bad_alloc and a thrown int yield just a code, and the int, which is no std::exception,
    // becomes E_UNEXPECTED.
    const Case cases[] = {
        {[] { throw ComError(DISP_E_OVERFLOW); }, DISP_E_OVERFLOW, nullptr},
        {[] { throw qx::base::Error(E_ACCESSDENIED, "Odmowa dostępu."); }, E_ACCESSDENIED, "Odmowa dostępu."},
        {[] { throw std::runtime_error("Coś poszło źle."); }, E_FAIL, "Coś poszło źle."},
        {[] { throw std::bad_alloc(); }, E_OUTOFMEMORY, nullptr},
        {[] { throw 42; }, E_UNEXPECTED, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guarded(c.raise), c.expected);
        // Taking the information also clears it, so one case can't pass on what the case before it
        // left.
        const auto info = takeErrorInfo();
        if (c.text)
            EXPECT_EQ(info ? description(info.get()) : "", c.text);
        else
            EXPECT_EQ(info, nullptr);
    }
    // Without an exception the returned code passes through as it is, even a success code other
    // than S_OK.
    EXPECT_EQ(guarded([] { return S_FALSE; }), S_FALSE);
}
