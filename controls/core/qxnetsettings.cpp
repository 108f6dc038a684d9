/*
 * Keeps one process-wide set of values behind plain get and set functions, which all go through
 * the single object in settings().
 */
#include "controls/core/qxnetsettings.h"

#include <atomic>
#include <string>

namespace qx::controls {

namespace {

struct Settings {
    std::atomic<int> test{0};
    std::atomic<int> askedForAgreement{0};
    std::string address;
    std::string testCertificateFile;
};

// The object is built on the first call, so code running during static initialisation can use it
// too.
Settings& settings()
{
    static Settings instance;
    return instance;
}

} // namespace

int GetQxNetTest()
{
    return settings().test;
}

void SetQxNetTest(int test)
{
    settings().test = test;
}

int GetQxNetAskedForAgreement()
{
    return settings().askedForAgreement;
}

void SetQxNetAskedForAgreement(int asked)
{
    settings().askedForAgreement = asked;
}

const char* GetQxNetAddress()
{
    return settings().address.c_str();
}

void SetQxNetAddress(const char* address)
{
    // Assigning a null pointer to std::string is undefined, hence the test.
    settings().address = address ? address : "";
}

const char* GetQxNetTestCertificateFile()
{
    return settings().testCertificateFile.c_str();
}

void SetQxNetTestCertificateFile(const char* path)
{
    settings().testCertificateFile = path ? path : "";
}

} // namespace qx::controls
