/*
 * Checks the plug-in's shared helpers, mostly by running tables of inputs and expected results
 * through them. Where a helper creates a COM object, the test first registers its own class under
 * the same CLSID and holds the registration in a local for as long as the calls last. The
 * dictionary class takes its answers from a global that the test sets before each call and resets
 * at the end. The log-in test needs a running database server, and the directory test builds a
 * real tree under the temporary directory.
 */
#include "plugins/clients/common/dictionaries.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/storedpassword.h"

#include "interfaces/login.h"
#include "interfaces/services.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/object.h"

#include "platform/base/machine.h"
#include "platform/base/textcase.h"
#include "platform/com/oledatetime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qx::entara {
namespace {

namespace fs = std::filesystem;

// The dictionaries' hub, failing where a case asks it to.
struct DictionaryFailures {
    // `choose` is the answer to setting the dictionary's id, `create` the answer to opening its
    // window, and `view` tells whether the object admits to having a view. The defaults make
    // everything succeed, so `{}` is the plain success case.
    HRESULT choose = S_OK, create = S_OK;
    bool view = true;
};
// Global because the helper creates the object itself through its CLSID, which leaves the test no
// instance to configure beforehand.
DictionaryFailures g_dictionaryFailures;
class FailingDictionary : public com::ObjectRoot, public IAdministracja, public IFlgView {
public:
    static constexpr CLSID clsid = CLSID_CoAdministracja;
    HRESULT put_IdSlownik(long) override { return g_dictionaryFailures.choose; }
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IUnknown*, IFlgInstance*) override { return g_dictionaryFailures.create; }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // With `view` off, only IAdministracja and IUnknown are answered, so the object can still
        // be made and given its id, but the request for its view finds nothing.
        if (!g_dictionaryFailures.view && iid != IAdministracja::iid && iid != IID_IUnknown)
            return nullptr;
        using com::AnsweredBy;
        // IFlgWnd and IOleWindow are answered through the IFlgView base, which leaves one
        // unambiguous pointer for each.
        return com::interfaceFromMap<IAdministracja, IFlgView, AnsweredBy<IFlgWnd, IFlgView>,
                                     AnsweredBy<IOleWindow, IFlgView>>(this, iid);
    }
};

// A dictionary that cannot be made or told which one it is raises the failure for the command that
// asked; only its dialog's own failure comes back, for the view to show.
TEST(OfficeDictionary, FailuresBeforeTheDialogAreRaisedAndTheDialogsOwnIsAnswered)
{
    // `raised` is the code expected in an exception, `answered` the one expected in the returned
    // result. No case fails in both ways; a missing view is raised as E_POINTER.
    const struct {
        DictionaryFailures failures;
        HRESULT raised, answered;
    } cases[] = {
        {{E_ACCESSDENIED, S_OK, true}, E_ACCESSDENIED, S_OK},
        {{S_OK, S_OK, false}, E_POINTER, S_OK},
        {{S_OK, E_OUTOFMEMORY, true}, S_OK, E_OUTOFMEMORY},
        {{}, S_OK, S_OK},
    };
    const com::ClassRegistration registration = com::registerClass<FailingDictionary>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised);
        g_dictionaryFailures = c.failures;
        // Both start as S_OK in every pass, so the path not taken compares as success. When
        // choosing fails with E_ACCESSDENIED, the call throws and `answered` keeps its S_OK.
        HRESULT raised = S_OK;
        HRESULT answered = S_OK;
        try {
            answered = OpenOfficeDictionary(nullptr, nullptr, com::Variant(std::int32_t(1001))).hr;
        } catch (const com::ComError& e) {
            raised = e.error();
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(answered, c.answered);
    }
    // Later tests in the same process would otherwise inherit the last case's answers.
    g_dictionaryFailures = {};
}

TEST(ClientKind, FlagsAndTheirConditions)
{
    struct Case {
        int bookkeeping, payroll;
        unsigned flags;
        const char* where;
    };
    // Each form contributes one flag and the two are combined: bookkeeping 2 gives 2 and payroll 2
    // gives 16, together 18. Flag 1 stands alone when neither form gives one.
    const Case cases[] = {
        {0, 0, 1, ""},
        {1, 0, 2, "qkh_FormaKsieg IN (1,2)"},
        {2, 0, 2, "qkh_FormaKsieg IN (1,2)"},
        {3, 0, 8, "qkh_FormaKsieg=3"},
        {0, 1, 4, "qkh_FormaKdrPl=1"},
        {0, 2, 16, "qkh_FormaKdrPl=2"},
        {2, 2, 18, ""},  // only single flags have a condition
        {3, 2, 24, ""},
        {7, 9, 1, ""},   // forms the system does not know count as none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bookkeeping << "/" << c.payroll);
        const unsigned flags = GetClientKindFlags(c.bookkeeping, c.payroll);
        EXPECT_EQ(flags, c.flags);
        // The condition is built from the flags just returned, so a row checks both functions as a
        // chain.
        EXPECT_EQ(GetClientKindWhere(flags), c.where);
    }
}

TEST(ClientConditions, UserRestrictionJoinsOtherConditions)
{
    EXPECT_EQ(GetUserClientsWhere(kNoneId), "");
    // The parentheses matter once conditions are joined: AND binds tighter than OR, so without
    // them "qkh_Aktywny AND ... OR ..." would let inactive clients without a user through.
    EXPECT_EQ(GetUserClientsWhere(7), "(qkh_IdUzytkownik=7 OR qkh_IdUzytkownik IS NULL)");

    std::string where;
    AppendWhere(where, "");
    EXPECT_EQ(where, "");
    // Appending an empty condition must leave the text alone, or a dangling AND would break the
    // query.
    AppendWhere(where, GetUserClientsWhere(kNoneId));
    EXPECT_EQ(where, "");
    AppendWhere(where, "qkh_Aktywny");
    EXPECT_EQ(where, "qkh_Aktywny");
    AppendWhere(where, GetUserClientsWhere(7));
    EXPECT_EQ(where, "qkh_Aktywny AND (qkh_IdUzytkownik=7 OR qkh_IdUzytkownik IS NULL)");
    EXPECT_STREQ(GetUserClientsWhereBstr(7).c_str(), "(qkh_IdUzytkownik=7 OR qkh_IdUzytkownik IS NULL)");
    EXPECT_STREQ(GetUserClientsWhereBstr(kNoneId).c_str(), "");
}

TEST(SqlLiterals, DatesAndQuarters)
{
    EXPECT_EQ(DateToSql(com::OleDateTime(2004, 3, 31)), "CAST('2004-03-31 00:00:00' AS timestamp)");
    EXPECT_EQ(DateToSql(com::OleDateTime(2004, 3, 31, 23, 5, 9)), "CAST('2004-03-31 23:05:09' AS timestamp)");
    EXPECT_EQ(DateToSql(com::OleDateTime::null()), "NULL");
    // 2023 has no 29 February, and an invalid date is written as NULL just like a null one.
    EXPECT_EQ(DateToSql(com::OleDateTime(2023, 2, 29)), "NULL");
    EXPECT_STREQ(DateToSqlBstr(com::OleDateTime(2004, 3, 31)).c_str(), "CAST('2004-03-31 00:00:00' AS timestamp)");
    EXPECT_STREQ(DateToSqlBstr(com::OleDateTime::null()).c_str(), "NULL");

    // Indexed by month. Month 0 is answered as the first quarter; month 5, for example, gives 4.
    const int firstMonths[13] = {1, 1, 1, 1, 4, 4, 4, 7, 7, 7, 10, 10, 10};
    for (int month = 0; month <= 12; ++month)
        EXPECT_EQ(QuarterFirstMonth(month), firstMonths[month]) << month;
}

TEST(ServerName, LocalBecomesTheComputerInAnyCase)
{
    struct Case {
        const char* given;
        const char* normalised;
        bool replaced;
    };
    const Case cases[] = {
        {"(local)", "BIURO-7", true},
        {"(Local)\\Sql2", "BIURO-7\\SQL2", true},
        {"serwer.łódź", "SERWER.ŁÓDŹ", false},
        {"", "", false},
        {"(LOCAL);(local)", "BIURO-7;BIURO-7", true},
    };
    for (const auto& c : cases) {
        std::string server = c.given;
        // The result tells whether "(local)" was replaced and not whether the text changed:
        // "serwer.łódź" is upper-cased and still answers false.
        EXPECT_EQ(NormalizeServerName(server, "biuro-7"), c.replaced) << c.given;
        EXPECT_EQ(server, c.normalised);
    }
    // A computer whose name itself holds "(local)" does not loop.
    std::string server = "(local)";
    // The inserted name contains the searched text again, so the search has to go on behind the
    // insertion; starting over would never end.
    EXPECT_TRUE(NormalizeServerName(server, "x(local)"));
    EXPECT_EQ(server, "X(LOCAL)");

    com::Bstr text("Biuro\\(local)");
    EXPECT_TRUE(NormalizeServerNameW(text));
    // This variant takes no computer name, so the expectation is built from the name of the
    // machine running the test.
    EXPECT_EQ(std::string(text.c_str()), "BIURO\\" + base::toUpper(base::computerName()));
    com::Bstr other("serwer");
    EXPECT_FALSE(NormalizeServerNameW(other));
    EXPECT_STREQ(other.c_str(), "SERWER");
}

// The log-in test reaches the test run's own server and fails, with no exception, where no server is.
TEST(ServerLogin, ReachesAServerAndFailsQuietlyWithoutOne)
{
    EXPECT_TRUE(TestServerLoginDmo("(local)", "", "", true));
    // The ".invalid" domain is reserved and never resolves, so this fails on any network.
    EXPECT_FALSE(TestServerLoginDmo("nie-ma-takiego-serwera.invalid", "szef", "haslo", false));
}

// A scrambler whose decoding fails, yet gives its output.
struct FailingScrambler : com::Implements<IScrambler2> {
    // The same CLSID as the real scrambler's, so the decoding creates this class while it is
    // registered.
    static constexpr CLSID clsid = CLSID_CoQvScrambler;
    HRESULT Encode(const char*, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT Decode(const char* scrambled, com::Bstr* text) override
    {
        *text = com::Bstr(("[" + std::string(scrambled) + "]").c_str());
        // The output is set before failing, and the brackets prove that the text really went
        // through Decode: "abc" comes back as "[abc]".
        return E_FAIL;
    }
};
struct UnavailableScrambler : FailingScrambler {
    // Throwing in the constructor makes the creation itself fail, before any Decode.
    UnavailableScrambler() { throw base::Error(E_OUTOFMEMORY, "Brak obiektu."); }
};

// A stored password is decoded into whatever the scrambler gives, whatever it answers, and the
// scrambler is asked also for an empty one. Only a scrambler that cannot be made fails the decoding.
TEST(StoredPassword, DecodedAsTheScramblerGivesItWhateverItAnswers)
{
    {
        // The inner block ends this registration before the next class is registered under the
        // CLSID it inherits.
        const com::ClassRegistration scrambler = com::registerClass<FailingScrambler>();
        EXPECT_EQ(DecodeStoredPassword("abc"), "[abc]");
        EXPECT_EQ(DecodeStoredPassword(""), "[]");
    }
    const com::ClassRegistration unavailable = com::registerClass<UnavailableScrambler>();
    EXPECT_THROW(DecodeStoredPassword("abc"), base::Error);
}

// The destination takes the source's fields in place of its own, closed and without rows.
TEST(ChoiceRecordset, TakesTheSourcesFieldsWithoutItsRows)
{
    auto source = ado::Recordset::create();
    source->fields().append("qkh_Id", ado::adInteger, 4, ado::adFldMayBeNull);
    source->fields().append("qkh_Nazwa", ado::adVarWChar, 128, ado::adFldUpdatable | ado::adFldMayBeNull);
    source->open();
    source->addNew();
    source->fields()["qkh_Id"].setValue(com::Variant(std::int32_t{1}));
    source->update();
    auto destination = ado::Recordset::create();
    // The destination begins open, with a field and a row of its own, so the test also covers
    // closing it and discarding both.
    destination->fields().append("stare", ado::adBoolean, 1, ado::adFldMayBeNull);
    destination->open();
    destination->addNew();
    destination->update();

    BuildChoiceRecordset(*source, *destination);
    EXPECT_FALSE(destination->state() & ado::adStateOpen);
    ASSERT_EQ(destination->fields().count(), 2);
    for (long i = 0; i < 2; ++i) {
        const ado::Field& made = destination->fields()[i];
        const ado::Field& from = source->fields()[i];
        EXPECT_EQ(made.name(), from.name());
        EXPECT_EQ(made.type(), from.type());
        EXPECT_EQ(made.definedSize(), from.definedSize());
        EXPECT_EQ(made.attributes(), from.attributes());
    }
    // It comes back closed and must be opened before its position can be read. Being at the
    // beginning and the end at once means it has no rows.
    destination->open();
    EXPECT_TRUE(destination->bof() && destination->eof()) << "no rows are copied";
}

TEST(ResultText, OwnTextsAndProviderCodes)
{
    EXPECT_EQ(GetResultText(S_OK), "Operacja zakończona pomyślnie.");
    EXPECT_EQ(GetResultText(E_FAIL), "Operacja zakończona niepowodzeniem.");
    EXPECT_NE(GetResultText(HRESULT(0x80041328)).find("zakładce Baza danych."), std::string::npos);

    // Pairs of a provider's code and the plug-in's own code it is translated to.
    const std::pair<std::uint32_t, std::uint32_t> providerCodes[] = {
        {0x80040E38, 0x80040F1A}, {0x80040E21, 0x80040F1B}, {0x80040E2F, 0x80040F1C}, {0x80040E09, 0x80040F1D},
        {0x80040E14, 0x80040F34}, {0x800A0BCD, 0x80040F2F}, {0x80040E31, 0x80040F1E}, {0x80040E97, 0x80040F1F},
    };
    for (const auto& [provider, own] : providerCodes)
        EXPECT_EQ(TranslateProviderError(HRESULT(provider)), HRESULT(own)) << std::hex << provider;
    // The search from position 0 answers 0 only when the text begins with the phrase.
    EXPECT_EQ(GetResultText(HRESULT(0x80040E2F)).rfind("Nie można usunąć obiektu, gdyż jest on używany.", 0), 0u);
    // Codes without a translation, among them the plug-in's own and a success code, pass through
    // unchanged.
    EXPECT_EQ(TranslateProviderError(HRESULT(0x80040F19)), HRESULT(0x80040F19));
    EXPECT_EQ(TranslateProviderError(E_OUTOFMEMORY), E_OUTOFMEMORY);
    EXPECT_EQ(TranslateProviderError(S_FALSE), S_FALSE);

    // A text always comes back, and never ends in a line break.
    for (HRESULT code : {HRESULT(0x80040E14), HRESULT(0x8004DEAD), E_OUTOFMEMORY}) {
        const std::string text = GetResultText(code);
        // Must stop the test here, since back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '\n');
        EXPECT_NE(text.back(), '\r');
    }
}

TEST(RemoveDirectoryTree, RemovesProtectedEntriesButNotWhatLinksLeadTo)
{
    // The process id keeps test runs going on at the same time out of each other's directories.
    const fs::path root = fs::temp_directory_path() / ("qx-entara-" + std::to_string(::getpid()));
    const fs::path outside = root / "poza";
    const fs::path tree = root / "drzewo";
    fs::create_directories(outside);
    std::ofstream(outside / "zostaje.txt") << "x";
    fs::create_directories(tree / "a" / "b");
    std::ofstream(tree / "a" / "b" / "tylko-do-odczytu.txt") << "x";
    fs::permissions(tree / "a" / "b" / "tylko-do-odczytu.txt", fs::perms::owner_read);
    // Comes after the file is written, because nothing can be created in a directory without write
    // permission. Deleting needs that permission too, so the removal has to restore it first.
    fs::permissions(tree / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(outside, tree / "a" / "link");

    EXPECT_TRUE(RemoveDirectoryTree(tree));
    EXPECT_FALSE(fs::exists(tree));
    // The link inside the tree is deleted as an entry; following it would have emptied this
    // directory.
    EXPECT_TRUE(fs::exists(outside / "zostaje.txt"));
    EXPECT_FALSE(RemoveDirectoryTree(root / "brak"));
    fs::remove_all(root);
}

} // namespace
} // namespace qx::entara
