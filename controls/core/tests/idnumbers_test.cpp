#include "controls/core/idnumbers.h"

#include <gtest/gtest.h>

using namespace qx::controls;

struct NumberCase {
    const char* text;
    bool valid;
};

TEST(PoprawnyPESEL, ElevenDigitsWithTheirCheckDigit)
{
    const NumberCase cases[] = {
        {"44051401359", true},  // the example of the official description
        {"02270803624", true},
        {"44023001233", true},  // 30 February: only the digits and the check digit count
        {"44130101237", true},  // month 13 likewise
        {"44051401358", false}, // wrong check digit
        {"44051401350", false},
        {"4405140135", false},
        {"440514013590", false},
        {"4405140135a", false},
        {" 4405140135", false},
        {"", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(PoprawnyPESEL(c.text), c.valid) << c.text;
}

TEST(PoprawnyREGON, NineDigitNumbersOnly)
{
    const NumberCase cases[] = {
        {"610188201", true},       // a listed company's number
        {"000002217", true},
        {"123456785", true},
        {"610188202", false},
        {"100000050", true},       // remainder 10 counts as 0
        {"100000051", false},
        {"12345678512347", false}, // 14 digits, even with a right check digit of their own
        {"61018820100010", false},
        {"6101882010001", false},
        {"61018820a", false},
        {"123456785\t", false},    // a tab or a new line is no digit, wherever it stands
        {"\n123456785", false},
        {"12345678\n", false},
        {"1234567851234\t", false},
        {"000000000", true},       // zeros carry a right check digit
        {"", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(PoprawnyREGON(c.text), c.valid) << c.text;
}

TEST(PoprawnyNIP, VerifiedNumbersInEveryAcceptedForm)
{
    const NumberCase cases[] = {
        {"5260250995", true},    // the finance ministry
        {"7740001454", true},
        {"526-025-09-95", true},
        {"526-02-50-995", true},
        {"PL 5260250995", true},
        {"pl 7740001454", true},
        {"5260250994", false},
        {"1000000160", false},   // remainder 10: no last digit matches
        {"1000000161", false},
        {"52-6025-0995", false}, // dashes elsewhere
        {"526-025-09-9", false},
        {"PL5260250995", false},
        {"DE 5260250995", false},
        {"PL 526-025-0", false},
        {"526025099a", false},
        {"0000000000", false},   // zeros carry a right check digit but are no number
        {"000-000-00-00", false},
        {"", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(PoprawnyNIP(c.text, true), c.valid) << c.text;
    EXPECT_TRUE(PoprawnyNIP("5260250995")) << "the check digit is verified unless waived";
    EXPECT_FALSE(PoprawnyNIP("5260250994"));
}

TEST(PoprawnyNIP, WithoutVerificationTheCheckDigitIsWaivedButNotTheDigits)
{
    const NumberCase cases[] = {
        {"PL 1234567899", true},  {"5260250994", true}, {"526-025-09-94", true}, {"526-02-50-994", true},
        {"pL abcdefghij", false}, {"abcdefghij", false}, {"526025099a", false}, {"526-025-09-9a", false},
        {"PL 526-025-0", false},  {"52602509", false},   {"5260-250-99-4", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(PoprawnyNIP(c.text, false), c.valid) << c.text;
}

TEST(PoprawnyKodPocztowy, FiveDigitsWithADashThird)
{
    EXPECT_TRUE(PoprawnyKodPocztowy("00-950", 1));
    EXPECT_TRUE(PoprawnyKodPocztowy("", 0));
    EXPECT_FALSE(PoprawnyKodPocztowy("", 1));
    EXPECT_FALSE(PoprawnyKodPocztowy("00950", 0));
    EXPECT_FALSE(PoprawnyKodPocztowy("00-9500", 0));
    EXPECT_FALSE(PoprawnyKodPocztowy("0a-950", 0));
    EXPECT_FALSE(PoprawnyKodPocztowy("00-9-5", 0));
    EXPECT_FALSE(PoprawnyKodPocztowy("00–950", 0)); // an en dash
}

TEST(PoprawnyAdresEmail, ANameAtADomainWithADot)
{
    const NumberCase cases[] = {
        {"zaneta@biuro.pl", true},       {"żaneta.gęś@biuro-rachunkowe.com.pl", true},
        {"zaneta@", false},              {"@biuro.pl", false},
        {"zaneta", false},               {"zaneta@biuro", false},
        {"zaneta@@biuro.pl", false},     {"zaneta@biuro.pl@x.pl", false},
        {"zaneta @biuro.pl", false},     {"zaneta@.pl", false},
        {"zaneta@biuro.", false},        {"zaneta@biuro..pl", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PoprawnyAdresEmail(c.text), c.valid) << c.text;
}
