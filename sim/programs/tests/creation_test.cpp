// The database names the stand-in programs give a new company.

#include "sim/programs/creation.h"

#include <gtest/gtest.h>

namespace qx::sim {
namespace {

// Runs of other characters become one underscore, and none is left at the end. A name that would
// start with a digit, or has nothing left, gets "firma_" in front. The last case is cut to 40
// characters.
TEST(CompanyDatabaseName, KeepsPlainLettersDigitsAndSingleUnderscores)
{
    const struct {
        const char* company;
        const char* database;
    } cases[] = {
        {"Młyn „Żytni” 100%", "mlyn_zytni_100"},
        {"ÓSEMKA Sp. z o.o.", "osemka_sp_z_o_o"},
        {"2026 Biuro'; DROP DATABASE x; --", "firma_2026_biuro_drop_database_x"},
        {"../..", "firma_"},
        {"Przedsiębiorstwo Handlowo-Usługowe Źdźbło Łukasz Gęś", "przedsiebiorstwo_handlowo_uslugowe_zdzbl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companyDatabaseName(c.company), c.database) << c.company;
}

} // namespace
} // namespace qx::sim
