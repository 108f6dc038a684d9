/*
 * Checks how the office connection helpers treat a host that holds a connection, holds none,
 * fails, or is no data factory at all. The fixture passes a scripted factory as the host and
 * diverts Qt's messages into a list, so each case can check both the outcome and whether anything
 * was logged. The helpers that require a connection are expected to raise, while the IfAny forms
 * return null; only a failing factory is expected to leave a warning.
 */
#include "interfaces/officeconnection.h"

#include "interfaces/testing/datafactorystandin.h"
#include "platform/com/object.h"
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <string>
#include <vector>

using namespace qx;
using interfaces::OfficeLink;

namespace {

// A data factory whose main connection, own connection and failure the test chooses.
class Factory : public com::Implements<interfaces::testing::DataFactoryStandIn> {
public:
    std::shared_ptr<ado::Connection> main;
    std::shared_ptr<ado::Connection> own;
    // Anything but a success code makes both kinds of connection fail, even when one is held.
    HRESULT failure = S_OK;

    HRESULT GetDefaultConnection(IDispatch** connection) override { return handOut(main, connection); }
    HRESULT OpenConnection(IDispatch** connection) override { return handOut(own, connection); }

private:
    // Scripts three outcomes in this order: failure, nothing held, connection. The out-pointer is
    // cleared first, so it is null on both early returns.
    HRESULT handOut(const std::shared_ptr<ado::Connection>& held, IDispatch** connection)
    {
        *connection = nullptr;
        if (FAILED(failure))
            return com::reportError(failure, "Serwer bazy danych nie odpowiada.");
        // A success code with a null pointer: holding no connection is a state of its own, not an
        // error.
        if (!held)
            return S_FALSE;
        *connection = ado::wrapConnection(held).detach();
        // detach passes the wrapper's reference to the caller, who then has to release it.
        return S_OK;
    }
};

// At namespace scope because Qt takes a plain function pointer as handler, which cannot carry a
// fixture with it.
std::vector<std::string> warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings.push_back(text.toStdString());
}

class OfficeConnectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        warnings.clear();
        // The list is emptied before the handler goes in, so a case sees only its own warnings.
        previous_ = qInstallMessageHandler(keepWarning);
    }
    // The handler is process-wide; left installed, it would go on swallowing the messages of later
    // tests.
    void TearDown() override { qInstallMessageHandler(previous_); }

    com::ComPtr<com::ComObject<Factory>> factory_ = com::makeObject<Factory>();
    IUnknown* host() { return static_cast<IFlgDataFactory*>(factory_.get()); }

private:
    QtMessageHandler previous_ = nullptr;
};

// Runs the call and returns the ComError it threw, so that a case can check code and text. Another
// exception type passes through. If nothing is thrown, the test is marked as failed and an S_OK
// error comes back, so the caller's checks still have an object to look at.
template <class Call>
com::ComError raised(Call call)
{
    try {
        call();
    } catch (const com::ComError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return com::ComError(S_OK);
}

TEST_F(OfficeConnectionTest, HandsOutTheFactorysConnectionOfTheAskedKind)
{
    factory_->main = ado::Connection::create();
    factory_->own = ado::Connection::create();

    EXPECT_EQ(interfaces::RequireOfficeConnection(host()), factory_->main);
    EXPECT_EQ(interfaces::RequireOfficeConnection(host(), OfficeLink::own), factory_->own);
    EXPECT_EQ(interfaces::OfficeConnection(host()), factory_->main);
    EXPECT_EQ(interfaces::OfficeConnectionIfAny(host()), factory_->main);
    // The object form hands out a wrapper, so it is unwrapped before the comparison with the
    // connection itself.
    EXPECT_EQ(ado::connectionOf(interfaces::OfficeConnectionObject(host()).get()), factory_->main);
    EXPECT_TRUE(warnings.empty());
}

// Nobody logged in: only the callers that cannot do without the database fail, and they say why.
TEST_F(OfficeConnectionTest, NoConnectionHeldRaisesOnlyWhereOneIsRequired)
{
    const com::ComError error = raised([&] { interfaces::RequireOfficeConnection(host()); });
    EXPECT_EQ(error.hr(), E_FAIL);
    EXPECT_EQ(error.description(), "Brak połączenia z bazą danych biura.");

    EXPECT_EQ(interfaces::OfficeConnection(host()), nullptr);
    EXPECT_EQ(interfaces::OfficeConnectionObject(host()), nullptr);
    EXPECT_EQ(interfaces::OfficeConnectionIfAny(host()), nullptr);
    EXPECT_TRUE(warnings.empty());
}

// A failing factory's own description travels with the error, or reaches the log where the caller
// carries on without the database.
TEST_F(OfficeConnectionTest, FailingFactoryKeepsItsCause)
{
    // A connection is held as well, which shows that the failure wins over it.
    factory_->main = ado::Connection::create();
    factory_->failure = E_UNEXPECTED;

    for (const OfficeLink link : {OfficeLink::shared, OfficeLink::own}) {
        const com::ComError error = raised([&] { interfaces::RequireOfficeConnection(host(), link); });
        EXPECT_EQ(error.hr(), E_UNEXPECTED);
        EXPECT_EQ(error.description(), "Serwer bazy danych nie odpowiada.");
    }
    EXPECT_EQ(raised([&] { interfaces::OfficeConnection(host()); }).description(), "Serwer bazy danych nie odpowiada.");

    EXPECT_EQ(interfaces::OfficeConnectionIfAny(host()), nullptr);
    // The three raising calls above must have logged nothing, so the one warning comes from the
    // IfAny call. ASSERT stops here on an empty list, before warnings[0] is read.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Serwer bazy danych nie odpowiada."), std::string::npos) << warnings[0];
}

TEST_F(OfficeConnectionTest, HostWithoutADataFactory)
{
    // A live COM object that is no data factory, so that the E_NOINTERFACE case differs from the
    // null host.
    const com::ComPtr<IStream> stranger = com::createMemoryStream({});
    struct Case {
        IUnknown* host;
        HRESULT raised;
    };
    for (const Case& c : {Case{nullptr, E_POINTER}, Case{stranger.get(), E_NOINTERFACE}}) {
        EXPECT_EQ(raised([&] { interfaces::RequireOfficeConnection(c.host); }).hr(), c.raised);
        EXPECT_EQ(raised([&] { interfaces::OfficeConnectionObject(c.host); }).hr(), c.raised);
        EXPECT_EQ(interfaces::OfficeConnectionIfAny(c.host), nullptr);
        EXPECT_EQ(interfaces::OfficeConnectionObjectIfAny(c.host), nullptr);
    }
    // A host without a factory is not worth a warning, unlike a factory that fails.
    EXPECT_TRUE(warnings.empty());
}

} // namespace
